// The list windows read their rows again without moving them from under her pointer: brought
// forward by her click on a row while scrolled near the end of a long list, and after a card
// closed by OK, «Нет» and Esc, the row under the same point is the one she saw, and her
// double-click there opens its card. Her current row gone meanwhile is told, and the row nearest
// to it takes its place; a row she deletes herself is no news. Each act is sent as the platform
// delivers a hand's: to the frame's window at the point.

#include <QCursor>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>
#include <QTreeView>

#include "children_fixture.h"
#include "core/ui/dispatcher.h"
#include "core/ui/lookup_lists.h"
#include "walk_support.h"

using kv::messages::Answer;
using kv::registers::ListPart;
using kv::registers::ui::frmSprav;

namespace {

// 150 children of Солнышко (Теремок empty), admitted 01.09.2023, and 60 staff members without
// a post.
QList<QByteArray> Fixture() {
    QList<QByteArray> sql{
        "INSERT INTO type_group (IDTG, tgname, status, yj) VALUES (1, \"Младшая\", 0, 3)",
        "INSERT INTO groupp (IDG, num, gname, IDTG) VALUES (1, 1, \"Солнышко\", 1)",
        "INSERT INTO groupp (IDG, num, gname, IDTG) VALUES (2, 2, \"Теремок\", 1)",
        "INSERT INTO J_TGROUP (IDTG1, IDTG2, IDG, jtgdate) VALUES (0, 1, 1, #01/01/2020#)",
        "INSERT INTO J_TGROUP (IDTG1, IDTG2, IDG, jtgdate) VALUES (0, 1, 2, #01/01/2020#)",
    };
    sql << ChildrenOfOneGroup(150);
    for (int i = 1; i <= 60; ++i)
        sql << QStringLiteral(
                   "INSERT INTO personal (IDP, pname, pdate, status) VALUES (%1, "
                   "\"Сотрудникова%2 Анна\", #01/10/2020#, 0)")
                   .arg(i)
                   .arg(i, 2, 10, QLatin1Char('0'))
                   .toUtf8();
    return sql;
}

// The list window of `code` opened as its menu item opens it, on Солнышко (the staff without a
// post) and the year 2023.
frmSprav* OpenList(kv::core::RegisterCode code) {
    frmSprav* list = OpenRegisterList(code);
    if (!list) return nullptr;
    list->FinishFill();
    list->SetFilterIndex(
        0, list->Cm1(0)->findData(code == kv::core::RegStaff ? 0 : 1, kv::core::kItemDataRole));
    list->SetPeriod(QDate(2023, 1, 1), QDate(2023, 12, 31), false, false);
    list->ref();
    list->FinishFill();
    SubOf(list)->setGeometry(0, 0, 700, 420);
    Settle();
    return list;
}

// The record key of the row drawn at `at` of the list's viewport.
std::optional<qint32> Under(frmSprav* list, QPoint at) {
    return list->UpperModel()->RowKey(list->Спр()->indexAt(at).row());
}

// The list scrolled near its end; the point on the name of the row two thirds down its view.
QPoint ScrolledNearEnd(frmSprav* list) {
    QTreeView* rows = list->Спр();
    QScrollBar* bar = rows->verticalScrollBar();
    bar->setValue(bar->maximum() - 4);
    Settle();
    const int row =
        rows->indexAt(QPoint(rows->viewport()->width() / 2, rows->viewport()->height() * 2 / 3))
            .row();
    const int name = list->Layout()->NameColumn(ListPart::Upper);
    return rows->visualRect(list->UpperModel()->index(row, name)).center();
}

void ClickRows(frmSprav* list, QPoint at, bool twice = false) {
    QApplication::setActiveWindow(MainWindow());
    kv::test::ClickOver(list->Спр()->viewport(), at, twice);
    Settle();
}

// Her double-click at `at`: the key of the record whose card opened (none: no card), closed by
// Esc.
std::optional<qint32> OpenedAt(kv::messages::ScriptedAnswerer& answers, frmSprav* list, QPoint at) {
    std::optional<qint32> opened;
    answers.onDialog([&](QDialog& d) {
        if (qobject_cast<frmSD1*>(&d)) opened = App().CurrentRecordId;
        return int(QDialog::Rejected);
    });
    ClickRows(list, at, true);
    list->FinishFill();
    return opened;
}

}  // namespace

class TestRowsStay : public QObject {
    Q_OBJECT
    kv::test::TestEnvironment env;

  private slots:
    void initTestCase() {
        QVERIFY(kv::test::walk::StartProgram(env.path(QStringLiteral("rows.mdb")), Fixture()));
        // Every activation in a second of its own: each reads the rows again.
        frmSprav::Clock() = [] {
            static QTime t(8, 0);
            return t = t.addSecs(1);
        };
    }
    void cleanup() { CloseAll(); }

    // «Дети» and the admissions register scrolled near their ends, behind «Сотрудники»: her
    // click on a row brings the window forward, the list reads its rows again, and the row
    // under her pointer is still the child she clicked, also with a child added above it; her
    // double-click there opens that child's card.
    void clickThatBringsTheListForward_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("added");
        QTest::newRow("children") << int(kv::core::RegChildren) << false;
        QTest::newRow("children, one added above") << int(kv::core::RegChildren) << true;
        QTest::newRow("admissions") << int(kv::core::RegAdmissionRegister) << false;
        QTest::newRow("admissions, one added above") << int(kv::core::RegAdmissionRegister) << true;
    }
    void clickThatBringsTheListForward() {
        QFETCH(int, code);
        QFETCH(bool, added);
        kv::messages::ScriptedAnswerer answers;
        frmSprav* list = OpenList(kv::core::RegisterCode(code));
        QVERIFY(list);
        QVERIFY(list->RowCount(ListPart::Upper) >= 150);
        const QPoint at = ScrolledNearEnd(list);
        const std::optional<qint32> seen = Under(list, at);
        QVERIFY(seen);
        frmSprav* staff = OpenList(kv::core::RegStaff);
        QVERIFY(staff && staff != list);
        SubOf(staff)->move(720, 0);
        const auto removeChild = qScopeGuard(
            [] { App().AppDb->Execute(QStringLiteral("DELETE FROM child WHERE IDCH = 900")); });
        if (added)
            App().AppDb->Execute(QStringLiteral(
                "INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, IDG, pol, date_arrival, "
                "status) VALUES (900, \"Аа\", \"Ия\", #03/15/2021#, 1, 0, #09/01/2023#, 0)"));

        ClickRows(list, at);
        QCOMPARE(MainWindow()->mdiArea()->activeSubWindow(), SubOf(list));
        QTRY_VERIFY(!list->Filling());
        Settle();
        QCOMPARE(list->RowCount(ListPart::Upper), added ? 151 : 150);
        QCOMPARE(Under(list, at), seen);
        QCOMPARE(list->CurrentRowKey(ListPart::Upper), seen);
        if (code == kv::core::RegChildren) QCOMPARE(OpenedAt(answers, list, at), seen);
        QCOMPARE(Under(list, at), seen);
        QVERIFY(answers.messages().isEmpty());
    }

    // «Сотрудники» scrolled near its end: the card she double-clicked closed by OK (a telephone
    // stored), «Нет» to the question about her change, or Esc; the member stays under her
    // pointer, current, and her next double-click there opens the same card.
    void cardClosedEveryWay_data() {
        QTest::addColumn<QString>("way");
        QTest::newRow("OK") << "OK";
        QTest::newRow("«Нет»") << "Нет";
        QTest::newRow("Esc") << "Esc";
    }
    void cardClosedEveryWay() {
        QFETCH(QString, way);
        kv::messages::ScriptedAnswerer answers;
        frmSprav* list = OpenList(kv::core::RegStaff);
        QVERIFY(list);
        QCOMPARE(list->RowCount(ListPart::Upper), 60);
        const QPoint at = ScrolledNearEnd(list);
        const std::optional<qint32> seen = Under(list, at);
        QVERIFY(seen);
        const int top = list->Спр()->verticalScrollBar()->value();
        const QString phone = QStringLiteral("SELECT pfone FROM personal WHERE IDP = ?");
        QStringList problems;
        std::optional<qint32> opened;
        answers.onDialog([&](QDialog& d) {
            auto* e = qobject_cast<frmSD1*>(&d);
            if (!e) return int(QDialog::Rejected);
            opened = App().CurrentRecordId;
            if (way != u"Esc" && !Enter(*e, QStringLiteral("Телефоны"), QStringLiteral("12-34")))
                problems << QStringLiteral("Телефоны");
            if (way == u"OK") {
                ConfirmOrGiveUp(*e, problems);
            } else {
                if (way == u"Нет") answers.answer(Answer::No);
                QTest::keyClick(e, Qt::Key_Escape);
            }
            return e->result();
        });
        ClickRows(list, at, true);
        list->FinishFill();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u',')));
        QCOMPARE(opened, seen);
        QCOMPARE(Value(phone, {*seen}), way == u"OK" ? QStringLiteral("12-34") : QString());
        QCOMPARE(answers.messages().size(), way == u"Нет" ? 1 : 0);
        QCOMPARE(list->Спр()->verticalScrollBar()->value(), top);
        QCOMPARE(Under(list, at), seen);
        QCOMPARE(list->CurrentRowKey(ListPart::Upper), seen);
        QCOMPARE(OpenedAt(answers, list, at), seen);
        App().AppDb->Execute(QStringLiteral("UPDATE personal SET pfone = NULL"));
    }

    // Her child moved to another group while «Дети» was behind: brought forward, the list tells
    // her once that the child's row is gone, the child below takes her place under the pointer
    // and is the current one, and the rows above stay. Nothing changed, F5 and another
    // activation say nothing and move nothing; her own delete of the current row is no news.
    void herRowGoneIsTold() {
        kv::messages::ScriptedAnswerer answers;
        frmSprav* list = OpenList(kv::core::RegChildren);
        QVERIFY(list);
        QTreeView* rows = list->Спр();
        const QPoint at = ScrolledNearEnd(list);
        ClickRows(list, at);
        QTRY_VERIFY(!list->Filling());
        const std::optional<qint32> mine = Under(list, at);
        QCOMPARE(list->CurrentRowKey(ListPart::Upper), mine);
        const int row = rows->indexAt(at).row();
        const QString name = list->UpperModel()->Text(row, 1).trimmed();
        const std::optional<qint32> below = list->UpperModel()->RowKey(row + 1);
        const QPoint topPoint(at.x(), 2);
        const std::optional<qint32> topRow = Under(list, topPoint);
        QVERIFY(below && topRow && topRow != mine);

        // Nothing changed: F5, and an activation from another window.
        list->ref();
        list->FinishFill();
        frmSprav* staff = OpenList(kv::core::RegStaff);
        QVERIFY(staff);
        MainWindow()->mdiArea()->setActiveSubWindow(SubOf(list));
        Settle();
        list->FinishFill();
        QVERIFY(answers.messages().isEmpty());
        QCOMPARE(Under(list, at), mine);
        QCOMPARE(Under(list, topPoint), topRow);

        MainWindow()->mdiArea()->setActiveSubWindow(SubOf(staff));
        Settle();
        App().AppDb->Execute(QStringLiteral("UPDATE child SET IDG = 2 WHERE IDCH = ?"), {*mine});
        MainWindow()->mdiArea()->setActiveSubWindow(SubOf(list));
        Settle();
        list->FinishFill();
        QCOMPARE(answers.messages().size(), 1);
        const QString told = answers.messages()[0].text;
        QVERIFY2(told.contains(name) && told.contains(QStringLiteral("больше нет в списке")),
                 qPrintable(told));
        QCOMPARE(list->RowCount(ListPart::Upper), 149);
        QCOMPARE(list->CurrentRowKey(ListPart::Upper), below);
        QCOMPARE(list->SelectedRowKeys(ListPart::Upper), std::vector<qint32>{*below});
        QCOMPARE(Under(list, at), below);
        QCOMPARE(Under(list, topPoint), topRow);

        // Her own delete of that row: its question, and nothing more.
        const std::optional<qint32> next = list->UpperModel()->RowKey(rows->indexAt(at).row() + 1);
        answers.answer(Answer::Yes);
        rows->setFocus();
        QTest::keyClick(rows, Qt::Key_Delete);
        Settle();
        list->FinishFill();
        QCOMPARE(answers.messages().size(), 2);
        QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM child WHERE IDCH = ?"), {*below}),
                 QStringLiteral("0"));
        // The child after it came up into its line; the rows above stayed.
        QCOMPARE(Under(list, at), next);
        QCOMPARE(list->CurrentRowKey(ListPart::Upper), next);
        QCOMPARE(Under(list, topPoint), topRow);
        App().AppDb->Execute(QStringLiteral("UPDATE child SET IDG = 1 WHERE IDCH = ?"), {*mine});
    }

    // At the very end of «Дети», her delete by the key and by the row's own menu leaves the rows
    // above where they were: the row below comes up into her line and is the current one, an
    // empty line shows under the last row, and it closes once she scrolls up.
    void ownDeleteAtTheEnd_data() {
        QTest::addColumn<bool>("menu");
        QTest::newRow("Delete") << false;
        QTest::newRow("«Удалить строку»") << true;
    }
    void ownDeleteAtTheEnd() {
        QFETCH(bool, menu);
        kv::messages::ScriptedAnswerer answers;
        frmSprav* list = OpenList(kv::core::RegChildren);
        QVERIFY(list);
        QTreeView* rows = list->Спр();
        QScrollBar* bar = rows->verticalScrollBar();
        bar->setValue(bar->maximum());
        Settle();
        const int end = bar->maximum();
        const QPoint at =
            rows->visualRect(rows->indexAt(QPoint(5, rows->viewport()->height() / 2))).center();
        const QPoint topPoint(at.x(), 2);
        const QPoint lastPoint(at.x(), rows->visualRect(list->UpperModel()->index(
                                                            list->RowCount(ListPart::Upper) - 1, 0))
                                           .center()
                                           .y());
        ClickRows(list, at);
        QTRY_VERIFY(!list->Filling());
        const int row = rows->indexAt(at).row();
        const std::optional<qint32> mine = Under(list, at);
        const std::optional<qint32> next = list->UpperModel()->RowKey(row + 1);
        const std::optional<qint32> topRow = Under(list, topPoint);
        QVERIFY(mine && next && topRow);
        const int count = list->RowCount(ListPart::Upper);

        answers.answer(Answer::Yes);
        QTimer pick;
        if (menu) {
            // The row's own menu, as the main window gives it, answered by its item.
            QObject::connect(&pick, &QTimer::timeout, [&] {
                auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                if (!popup) return;
                pick.stop();
                popup->setActiveAction(MainWindow()->item(QStringLiteral("mnuDS4")));
                QTest::keyClick(popup, Qt::Key_Return);
            });
            pick.start(10);
            QTest::mouseClick(rows->viewport(), Qt::RightButton, {}, at);
        } else {
            // Her pointer rests on a row further down (where the question's «Да» was): her own
            // delete closes up the rows below, whichever row the pointer is on.
            rows->setFocus();
            QTest::mouseMove(rows->viewport(),
                             at + QPoint(0, 3 * rows->visualRect(rows->indexAt(at)).height()));
            QTest::keyClick(rows, Qt::Key_Delete);
        }
        Settle();
        list->FinishFill();
        QCOMPARE(answers.messages().size(), 1);
        QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM child WHERE IDCH = ?"), {*mine}),
                 QStringLiteral("0"));
        QCOMPARE(list->RowCount(ListPart::Upper), count - 1);
        QCOMPARE(Under(list, topPoint), topRow);
        QCOMPARE(Under(list, at), next);
        QCOMPARE(list->CurrentRowKey(ListPart::Upper), next);
        QVERIFY(!Under(list, lastPoint));

        // Her next click on a row above holds it so, also once the toolkit brings the clicked
        // row into view (when a double click can no longer come); so do F5 and a click that
        // brings the list forward again. A step up closes the empty line.
        const int line = rows->visualRect(rows->indexAt(at)).height();
        const QPoint second(at.x(), topPoint.y() + 4 * line);
        const std::optional<qint32> secondRow = Under(list, second);
        ClickRows(list, second);
        QTest::qWait(QApplication::doubleClickInterval() + 300);
        list->FinishFill();
        QCOMPARE(Under(list, topPoint), topRow);
        QCOMPARE(Under(list, second), secondRow);
        QCOMPARE(list->CurrentRowKey(ListPart::Upper), secondRow);
        list->ref();
        list->FinishFill();
        QCOMPARE(Under(list, topPoint), topRow);
        frmSprav* staff = OpenList(kv::core::RegStaff);
        QVERIFY(staff);
        SubOf(staff)->move(720, 0);
        const QPoint above(at.x(), topPoint.y() + 2 * line);
        const std::optional<qint32> clicked = Under(list, above);
        ClickRows(list, above);
        QCOMPARE(MainWindow()->mdiArea()->activeSubWindow(), SubOf(list));
        QTRY_VERIFY(!list->Filling());
        // The toolkit brings a clicked row into view once a double click can no longer come.
        QTest::qWait(QApplication::doubleClickInterval() + 300);
        list->FinishFill();
        QCOMPARE(Under(list, topPoint), topRow);
        QCOMPARE(Under(list, above), clicked);
        QCOMPARE(list->CurrentRowKey(ListPart::Upper), clicked);
        rows->setFocus();
        QTest::keyClick(rows, Qt::Key_PageUp);
        QTest::keyClick(rows, Qt::Key_End);
        Settle();
        QCOMPARE(bar->maximum(), end - 1);
        QVERIFY(Under(list, lastPoint));
    }

    // Two children deleted one after the other at the end of «Дети», her pointer resting on the
    // list: once she scrolls away and back, the rows end at the view's bottom as before, and a
    // row she clicks stays under her pointer.
    void endClosesAfterDeletesOneByOne() {
        kv::messages::ScriptedAnswerer answers;
        frmSprav* list = OpenList(kv::core::RegChildren);
        QVERIFY(list);
        QTreeView* rows = list->Спр();
        QScrollBar* bar = rows->verticalScrollBar();
        bar->setValue(bar->maximum());
        Settle();
        const int end = bar->maximum();
        const int count = list->RowCount(ListPart::Upper);
        const QPoint at(5, rows->viewport()->height() / 2);
        QCursor::setPos(rows->viewport()->mapToGlobal(at));
        QTest::mouseMove(rows->viewport(), at);
        rows->setFocus();
        for (int deleted = 1; deleted <= 2; ++deleted) {
            rows->setCurrentIndex(list->UpperModel()->index(count - deleted, 0));
            answers.answer(Answer::Yes);
            QTest::keyClick(rows, Qt::Key_Delete);
            Settle();
            list->FinishFill();
            QCOMPARE(list->RowCount(ListPart::Upper), count - deleted);
            QCOMPARE(bar->value(), end);
        }
        kv::test::WheelOver(rows->viewport(), 3, at);
        kv::test::WheelOver(rows->viewport(), -10, at);
        Settle();
        QCOMPARE(bar->value(), end - 2);
        QCOMPARE(bar->maximum(), end - 2);
        const std::optional<qint32> clicked = Under(list, at);
        QVERIFY(clicked);
        ClickRows(list, at);
        QTest::qWait(QApplication::doubleClickInterval() + 300);
        list->FinishFill();
        QCOMPARE(Under(list, at), clicked);
        QCOMPARE(list->CurrentRowKey(ListPart::Upper), clicked);
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TestRowsStay test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_rows_stay.moc"
