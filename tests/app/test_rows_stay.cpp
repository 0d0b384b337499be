// The list windows read their rows again without moving them from under her pointer: brought
// forward by her click on a row while scrolled near the end of a long list, and after a card
// closed by OK, «Нет» and Esc, the row under the same point is the one she saw, and her
// double-click there opens its card. Her current row gone meanwhile is told, and the row nearest
// to it takes its place; a row she deletes herself is no news. Each act is sent as the platform
// delivers a hand's: to the frame's window at the point.

#include <QCursor>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>
#include <QTreeView>

#include "children_fixture.h"
#include "core/ui/dispatcher.h"
#include "core/ui/lookup_lists.h"
#include "stock/ui/frm_pfsch.h"
#include "vaccination/card/ui/frm_sprav2.h"
#include "vaccination/group_entry/ui/frm_priv.h"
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
    // The first staff member's examination of 2023 and her 30 yearly flu shots («Грипп»),
    // 15.10.1994 to 15.10.2023; every medicine allowed for «Манту»; 20 opening batches of «Йод»,
    // Й01 to Й40; a plan of «Корь» for the first 100 children; an order of 40 lines of «Йод».
    sql << "INSERT INTO personal_med (pmdate, IDP) VALUES (#03/01/2023#, 1)";
    sql << "INSERT INTO supplier (sname) VALUES (\"Аптека\")";
    sql << "INSERT INTO orders (№docum, odate, IDS, status, status1) VALUES (\"1\", #05/01/2023#, "
           "1, 0, 0)";
    for (int line = 1; line <= 40; ++line)
        sql << QStringLiteral(
                   "INSERT INTO order_point (IDM, id_orders, quantity, cost) VALUES (3, 1, %1, 1)")
                   .arg(line)
                   .toUtf8();
    for (int year = 1994; year <= 2023; ++year)
        sql << QStringLiteral(
                   "INSERT INTO J_PRIVIV_PERS (jpdate1, jpdate2, IDPR, IDP, DONE, P_DOZA, VAC, "
                   "IDM, "
                   "isPlan) VALUES (#10/15/%1#, #10/15/%1#, 4, 1, -1, 1, 0, 27, 0)")
                   .arg(year)
                   .toUtf8();
    sql << "INSERT INTO MED_PRIV (idpr, idm) VALUES (4, 27)";
    for (int medicine = 1; medicine <= 30; ++medicine)
        sql << QStringLiteral("INSERT INTO MED_PRIV (idpr, idm) VALUES (1, %1)")
                   .arg(medicine)
                   .toUtf8();
    for (int batch = 1; batch <= 40; ++batch)
        sql << QStringLiteral(
                   "INSERT INTO storage (IDM, quantity, quantity1, cost, status, seria, rddate, "
                   "date_realization) VALUES (3, %1, %1, 1, -1, \"Й%2\", #12/01/2022#, "
                   "#01/01/2030#)")
                   .arg(batch + 9)
                   .arg(batch, 2, 10, QLatin1Char('0'))
                   .toUtf8();
    for (int child = 1; child <= 100; ++child)
        sql << QStringLiteral(
                   "INSERT INTO j_priviv (jpdate1, IDPR, IDCH, DONE, VAC, isPlan) VALUES "
                   "(#06/01/2024#, 8, %1, 0, -1, -1)")
                   .arg(child)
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

// Her double-click at `at` in the rows of `v`: the key of the record whose card opened (none: no
// card), closed by Esc.
std::optional<qint32> OpenedAt(kv::messages::ScriptedAnswerer& answers, QAbstractItemView* v,
                               QPoint at) {
    std::optional<qint32> opened;
    answers.onDialog([&](QDialog& d) {
        if (qobject_cast<frmSD1*>(&d)) opened = App().CurrentRecordId;
        return int(QDialog::Rejected);
    });
    kv::test::ClickOver(v->viewport(), at, true);
    Settle();
    if (auto* list = qobject_cast<frmSprav*>(v->parentWidget())) list->FinishFill();
    return opened;
}
std::optional<qint32> OpenedAt(kv::messages::ScriptedAnswerer& answers, frmSprav* list, QPoint at) {
    const std::optional<qint32> opened = OpenedAt(answers, list->Спр(), at);
    list->FinishFill();
    return opened;
}

// The windows whose lists she works in, each list read again under her eyes: the lower lists
// of «Журнал проведения медосмотров сотрудников» (a staff member's flu shots), «Остатки на
// складе» (the batches of «Йод») and «Прививки» (the vaccines of «Манту»), the list of the
// vaccination type card of «Манту», the children of «Выполнить прививочный план», the rows
// of a sheet she imports into «Дети», and the lines of an order.
enum class Window { Exams, Stock, Vaccines, Card, Entry, Import, Lines, Staff };

// A list she works in: the view, and the key of each of its rows.
struct Target {
    QTreeView* view = nullptr;
    std::function<std::optional<qint32>(int)> key;
    QToolBar* deleteBar = nullptr;  // the toolbar whose «Удалить» deletes its rows
    bool rowMenu = true;            // a right click on a row offers «Удалить строку»
    bool cards = true;              // a double click on a row opens its card

    std::optional<qint32> Under(QPoint at) const {
        const QModelIndex i = view->indexAt(at);
        return i.isValid() ? key(i.row()) : std::nullopt;
    }
    std::optional<qint32> Current() const {
        const QModelIndex i = view->currentIndex();
        return i.isValid() ? key(i.row()) : std::nullopt;
    }
    // The point on the row drawn at height `y`, in a column the list shows.
    QPoint At(int y) const {
        return {view->header()->sectionViewportPosition(kv::core::ShownColumn(*view)) + 8, y};
    }
    // The rectangle of the row `row`, in the viewport.
    QRect RowRect(int row) const { return kv::core::RowRect(*view, row); }
    int RowHeight() const { return RowRect(0).height(); }
    // Every line of the view shows the row of `lines`; a scroll bar that came across its
    // bottom (a column widened for a longer text) may hide the last.
    bool Keeps(const QStringList& lines) const {
        const QStringList now = Lines();
        const auto n = std::min(now.size(), lines.size());
        if (n + 1 < lines.size() || now.mid(0, n) != lines.mid(0, n)) {
            qWarning("lines %s, before %s", qPrintable(now.join(u' ')),
                     qPrintable(lines.join(u' ')));
            return false;
        }
        return true;
    }
    // The key of the row on each line of the view, from the top ("-" an empty line).
    QStringList Lines() const {
        QStringList lines;
        const int h = std::max(1, RowHeight());
        for (int y = h / 2; y < view->viewport()->height(); y += h) {
            const std::optional<qint32> k = Under(At(y));
            lines << (k ? QString::number(*k) : QStringLiteral("-"));
        }
        return lines;
    }
};

// The key of a column list's row from the text of its key column.
std::function<std::optional<qint32>(int)> ColumnKey(QTreeWidget* list, int column) {
    return [list, column](int row) -> std::optional<qint32> {
        const QTreeWidgetItem* item = list->topLevelItem(row);
        bool ok = false;
        const qint32 key = item ? item->text(column).trimmed().toInt(&ok) : 0;
        return ok && key > 0 ? std::optional<qint32>(key) : std::nullopt;
    };
}

// A press of `key` on the window of `widget`, as a keyboard sends it to the widget in focus. A
// modal window just shown takes no key through its window yet: there the key goes to `widget`.
void PressKey(QWidget* widget, Qt::Key key) {
    if (qobject_cast<QDialog*>(widget->window()))
        QTest::keyClick(widget, key);
    else
        kv::test::KeyToWindow(widget->window()->windowHandle(), key);
    Settle();
}

// Her click on the toolbar button `key` of `bar`.
void ClickTool(QToolBar* bar, const QString& key) {
    QWidget* button = bar->widgetForAction(bar->findChild<QAction*>(key));
    QVERIFY(button && button->isVisible() && button->isEnabled());
    kv::test::ClickOver(button, button->rect().center());
    Settle();
}

// Her right click on the row at `at` and «Удалить строку» in the menu it opens.
void DeleteByRowMenu(const Target& t, QPoint at) {
    QTimer pick;
    QObject::connect(&pick, &QTimer::timeout, [&] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!popup) return;
        pick.stop();
        for (QAction* a : popup->actions())
            if (a->text().remove(u'&') == QStringLiteral("Удалить строку"))
                popup->setActiveAction(a);
        QTest::keyClick(popup, Qt::Key_Return);
    });
    pick.start(10);
    QWidget* top = t.view->window();
    QTest::mouseClick(top->windowHandle(), Qt::RightButton, {}, t.view->viewport()->mapTo(top, at),
                      QApplication::doubleClickInterval() + 1);
    Settle();
    // A menu shown without its own loop is answered once it is up.
    for (int i = 0; i < 50 && pick.isActive(); ++i)
        QTest::qWait(10);
}

// Her right click on the row at `at`: whether a menu came up (it is closed, whether it runs a
// loop of its own or not).
bool MenuAt(const Target& t, QPoint at) {
    bool came = false;
    QTimer close;
    QObject::connect(&close, &QTimer::timeout, [&] {
        if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            came = true;
            popup->close();
        }
    });
    close.start(10);
    QWidget* top = t.view->window();
    QTest::mouseClick(top->windowHandle(), Qt::RightButton, {}, t.view->viewport()->mapTo(top, at),
                      QApplication::doubleClickInterval() + 1);
    Settle();
    QTest::qWait(50);
    return came;
}

}  // namespace

class TestRowsStay : public QObject {
    Q_OBJECT
    kv::test::TestEnvironment env;

    // Opens `window` as she does and hands its list to `body`; the list shows the rows of
    // the first staff member, of «Йод», of «Манту», of the plan of «Корь».
    void inWindow(kv::messages::ScriptedAnswerer& answers, Window window,
                  const std::function<void(Target&)>& body) {
        using kv::core::RegisterCode;
        const RegisterCode code = window == Window::Exams    ? kv::core::RegStaffMedicalExams
                                  : window == Window::Stock  ? kv::core::RegStock
                                  : window == Window::Entry  ? kv::core::RegVaccinationRegister
                                  : window == Window::Import ? kv::core::RegChildren
                                  : window == Window::Lines  ? kv::core::RegOrders
                                  : window == Window::Staff  ? kv::core::RegStaff
                                                             : kv::core::RegVaccinations;
        frmSprav* list = OpenList(code);
        QVERIFY(list);
        SubOf(list)->setGeometry(0, 0, 900, 640);
        Settle();
        // «Манту» is a reaction test.
        if (code == kv::core::RegVaccinations) {
            list->SetFilterIndex(0, list->Cm1(0)->findData(0, kv::core::kItemDataRole));
            list->ref();
            list->FinishFill();
        }
        const qint32 master = window == Window::Exams ? 1 : window == Window::Stock ? 3 : 1;
        int row = -1;
        for (int r = 0; r < list->RowCount(ListPart::Upper) && row < 0; ++r)
            if ((window == Window::Lines ? list->UpperModel()->RowKey(r)
                                         : list->UpperModel()->MasterKey(r)) == master)
                row = r;
        if (window != Window::Entry && window != Window::Import && window != Window::Staff) {
            QVERIFY(row >= 0);
            QTreeView* upper = list->Спр();
            upper->scrollTo(list->UpperModel()->index(row, 0));
            Settle();
            const int name = list->Layout()->NameColumn(ListPart::Upper);
            ClickRows(list, upper->visualRect(list->UpperModel()->index(row, name)).center());
            QTRY_VERIFY(!list->Filling());
        }
        bool ran = false;
        const auto run = [&](Target t) {
            ran = true;
            body(t);
        };
        switch (window) {
            case Window::Exams:
            case Window::Stock:
            case Window::Vaccines: {
                Target t{list->Спр2(), [list](int r) { return list->LowerModel()->RowKey(r); },
                         window == Window::Exams ? list->Toolbar_spr2() : list->Toolbar1(),
                         window != Window::Vaccines, window != Window::Vaccines};
                QCOMPARE(list->CurrentRowMaster(ListPart::Upper), std::optional<qint32>(master));
                run(t);
                break;
            }
            case Window::Lines:
            case Window::Card: {
                // Her double click on the upper row opens the window of its lines.
                answers.onDialog([&](QDialog& d) {
                    QApplication::setActiveWindow(&d);
                    if (auto* card = qobject_cast<kv::vaccination::card::ui::FrmSprav2*>(&d)) {
                        run(Target{card->Спр2, ColumnKey(card->Спр2, 2), card->Toolbar1});
                        kv::test::CloseByItsButton(*card);
                    } else if (auto* document = qobject_cast<kv::stock::ui::frmPFSch*>(&d)) {
                        QTreeWidget* lines = document->Спр;
                        run(Target{lines, ColumnKey(lines, lines->columnCount() - 1),
                                   document->Toolbar1, false});
                    }
                    return int(QDialog::Rejected);
                });
                const int name = list->Layout()->NameColumn(ListPart::Upper);
                ClickRows(list,
                          list->Спр()->visualRect(list->UpperModel()->index(row, name)).center(),
                          true);
                break;
            }
            case Window::Staff:
                run(Target{list->Спр(), [list](int r) { return list->UpperModel()->RowKey(r); },
                           list->Toolbar1()});
                break;
            case Window::Entry: {
                list->SetFilterIndex(1, list->Cm1(1)->findData(8, kv::core::kItemDataRole));
                list->ref();
                list->FinishFill();
                answers.onDialog([&](QDialog& d) {
                    auto* entry = qobject_cast<kv::vaccination::group_entry::ui::frmPriv*>(&d);
                    if (!entry) return int(QDialog::Rejected);
                    QApplication::setActiveWindow(entry);
                    run(Target{entry->Спр, ColumnKey(entry->Спр, 3), entry->Toolbar1, false,
                               false});
                    // Given up: her removals stay unwritten.
                    answers.answer(Answer::Yes);
                    return int(QDialog::Rejected);
                });
                ClickTool(list->Toolbar1(), QStringLiteral("keyPlan"));
                break;
            }
            case Window::Import: {
                // 60 children, the last without his name: the check takes his row away.
                QStringList names;
                for (int i = 1; i <= 60; ++i)
                    names << QStringLiteral("Ааа%1 Петя").arg(i, 2, 10, QLatin1Char('0'));
                names.back() = names.back().section(u' ', 0, 0);
                answers.chooseFile(ChildrenBook(env.path(QStringLiteral("children.xls")), names));
                answers.onDialog([&](QDialog& d) {
                    auto* rows = d.findChild<QTreeWidget*>(QStringLiteral("Спр"));
                    if (!rows) return int(QDialog::Rejected);
                    QApplication::setActiveWindow(&d);
                    // A row's key: the number in its child's surname.
                    int surname = 0;
                    while (surname < rows->columnCount() &&
                           rows->headerItem()->text(surname) != QStringLiteral("Фамилия"))
                        ++surname;
                    run(Target{rows,
                               [rows, surname](int r) -> std::optional<qint32> {
                                   bool ok = false;
                                   const int k =
                                       rows->topLevelItem(r)->text(surname).mid(3).toInt(&ok);
                                   return ok ? std::optional<qint32>(k) : std::nullopt;
                               },
                               nullptr, false, false});
                    return int(QDialog::Rejected);
                });
                ClickTool(list->Toolbar1(), QStringLiteral("keyImp"));
                break;
            }
        }
        QVERIFY2(ran, "the window did not open");
    }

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

    // Every list she works in, wheeled to its end, her row two thirds down the view clicked,
    // read again by every way: her row's card closed by Esc with nothing changed, «Отмена», OK
    // with nothing changed, OK with a change, Esc answered «Нет», its close button answered
    // «Да»; F5 (the card's list: brought forward again). Every line shows the row it showed,
    // her row is the current one, her change is stored on her row alone, and her next double
    // click at the same point opens that row.
    void rowsStayWhenReadAgain_data() {
        QTest::addColumn<int>("window");
        QTest::addColumn<QString>("way");
        for (const char* way : {"Esc", "Отмена", "OK", "OK, changed", "Esc, Нет", "×, Да", "F5"})
            QTest::newRow(qPrintable(QStringLiteral("flu shots, %1").arg(QString::fromUtf8(way))))
                << int(Window::Exams) << QString::fromUtf8(way);
        for (const char* way : {"Esc", "OK, changed", "F5"})
            QTest::newRow(qPrintable(QStringLiteral("batches, %1").arg(QString::fromUtf8(way))))
                << int(Window::Stock) << QString::fromUtf8(way);
        QTest::newRow("vaccines, F5") << int(Window::Vaccines) << "F5";
        for (const char* way : {"Esc", "OK", "F5"})
            QTest::newRow(qPrintable(QStringLiteral("card, %1").arg(QString::fromUtf8(way))))
                << int(Window::Card) << QString::fromUtf8(way);
        for (const char* way : {"Esc", "OK"})
            QTest::newRow(qPrintable(QStringLiteral("order lines, %1").arg(QString::fromUtf8(way))))
                << int(Window::Lines) << QString::fromUtf8(way);
    }
    void rowsStayWhenReadAgain() {
        QFETCH(int, window);
        QFETCH(QString, way);
        kv::messages::ScriptedAnswerer answers;
        // Her change, and where it is stored.
        const bool exams = Window(window) == Window::Exams;
        const QString caption =
            exams ? QStringLiteral("Реакция на прививку") : QStringLiteral("Серия");
        const QString typed = exams ? QStringLiteral("покраснение") : QStringLiteral("Й99");
        const QString stored =
            exams ? QStringLiteral("SELECT count(*) FROM J_PRIVIV_PERS WHERE comment = ?")
                  : QStringLiteral("SELECT count(*) FROM storage WHERE seria = ?");
        const QString storedOn =
            exams ? QStringLiteral(
                        "SELECT count(*) FROM J_PRIVIV_PERS WHERE comment = ? AND "
                        "IDJPRP = ?")
                  : QStringLiteral("SELECT count(*) FROM storage WHERE seria = ? AND id = ?");
        const auto putBack = qScopeGuard([] {
            App().AppDb->Execute(QStringLiteral("UPDATE J_PRIVIV_PERS SET comment = NULL"));
            App().AppDb->Execute(QStringLiteral("UPDATE storage SET seria = NULL WHERE seria = ?"),
                                 {QStringLiteral("Й99")});
        });
        inWindow(answers, Window(window), [&](Target& t) {
            QTreeView* v = t.view;
            kv::test::WheelOver(v->viewport(), -100);
            QScrollBar* bar = v->verticalScrollBar();
            QVERIFY2(bar->maximum() > 0 && bar->value() == bar->maximum(), "not scrolled");
            const QPoint at =
                t.At(v->visualRect(v->indexAt(t.At(v->viewport()->height() * 2 / 3))).center().y());
            const std::optional<qint32> seen = t.Under(at);
            QVERIFY(seen);
            kv::test::ClickOver(v->viewport(), at);
            Settle();
            QCOMPARE(t.Current(), seen);
            const QStringList lines = t.Lines();

            QStringList problems;
            std::optional<qint32> opened;
            if (way == u"F5") {
                if (Window(window) == Window::Card) {
                    // Another window in front, then the card again.
                    QWidget* card = v->window();
                    QApplication::setActiveWindow(MainWindow());
                    Settle();
                    QApplication::setActiveWindow(card);
                    Settle();
                } else {
                    PressKey(MainWindow(), Qt::Key_F5);
                }
            } else {
                answers.onDialog([&](QDialog& d) {
                    auto* e = qobject_cast<frmSD1*>(&d);
                    if (!e) return int(QDialog::Rejected);
                    opened = App().CurrentRecordId;
                    QApplication::setActiveWindow(e);
                    if (way.contains(QStringLiteral("changed")) || way.contains(u',')) {
                        if (!Enter(*e, caption, typed)) problems << caption;
                        LeaveEveryField(*e);
                    }
                    if (way.startsWith(QStringLiteral("OK"))) {
                        ConfirmOrGiveUp(*e, problems);
                    } else if (way == u"Отмена") {
                        kv::test::ClickOver(e->Cancel, e->Cancel->rect().center());
                    } else if (way.startsWith(u'×')) {
                        answers.answer(Answer::Yes);
                        kv::test::CloseByItsButton(*e);
                    } else {
                        if (way.contains(QStringLiteral("Нет"))) answers.answer(Answer::No);
                        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                    }
                    if (e->isVisible()) problems << QStringLiteral("the card stayed open");
                    return e->result();
                });
                kv::test::ClickOver(v->viewport(), at, true);
                Settle();
                QCOMPARE(opened, seen);
            }
            if (auto* list = qobject_cast<frmSprav*>(v->parentWidget())) list->FinishFill();
            for (const auto& m : answers.messages())
                if (m.text != QStringLiteral("Сохранить изменения?")) problems << m.text;
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u',')));
            QVERIFY(t.Keeps(lines));
            QCOMPARE(t.Under(at), seen);
            QCOMPARE(t.Current(), seen);
            if (Window(window) != Window::Card && way != u"F5") {
                const bool saved = way == u"OK, changed" || way.startsWith(u'×');
                QCOMPARE(Value(stored, {typed}), saved ? QStringLiteral("1") : QStringLiteral("0"));
                if (saved) QCOMPARE(Value(storedOn, {typed, *seen}), QStringLiteral("1"));
            }

            // Her next double click at the same point opens her row.
            if (!t.cards) return;
            QCOMPARE(OpenedAt(answers, v, at), seen);
            QVERIFY(t.Keeps(lines));
        });
    }

    // Her own edit moves her row in the list's order: a batch's «Количество» (the batches go by
    // quantity), a flu shot's dates (the shots go by the day given), an order line's «Средство»
    // (the lines go by name), a staff member's name in «Сотрудники», each list wheeled to its end
    // and her row double-clicked two thirds down the view, the card closed by OK or by Ctrl+Enter
    // with her pointer left on the list. Whether it went above the view or down to the list's end,
    // the rows above its line stay on their lines and the rows below close up, as when it is
    // deleted: the view follows it nowhere. It stays the current row; out of view, the status line
    // says where it went. Her next double click on a line whose row closed up, a row she has not
    // seen there, opens nothing and says so at her pointer (after Ctrl+Enter, her right click
    // there opens no menu); told once, her next double click at her record's line opens the row
    // that came up there, and one higher up the row she saw there.
    void herEditMovesHerRow_data() {
        QTest::addColumn<int>("window");
        QTest::addColumn<bool>("up");     // moved above the view, else to the list's end
        QTest::addColumn<bool>("byKey");  // Ctrl+Enter, her pointer left on the list; else OK
        QTest::newRow("batches, up, OK") << int(Window::Stock) << true << false;
        QTest::newRow("batches, up, Ctrl+Enter") << int(Window::Stock) << true << true;
        QTest::newRow("batches, to the end, Ctrl+Enter") << int(Window::Stock) << false << true;
        QTest::newRow("flu shots, up, OK") << int(Window::Exams) << true << false;
        QTest::newRow("flu shots, up, Ctrl+Enter") << int(Window::Exams) << true << true;
        QTest::newRow("flu shots, to the end, OK") << int(Window::Exams) << false << false;
        QTest::newRow("order lines, up, OK") << int(Window::Lines) << true << false;
        QTest::newRow("order lines, up, Ctrl+Enter") << int(Window::Lines) << true << true;
        QTest::newRow("order lines, to the end, OK") << int(Window::Lines) << false << false;
        QTest::newRow("staff, up, OK") << int(Window::Staff) << true << false;
        QTest::newRow("staff, up, Ctrl+Enter") << int(Window::Staff) << true << true;
        QTest::newRow("staff, to the end, OK") << int(Window::Staff) << false << false;
    }
    void herEditMovesHerRow() {
        QFETCH(int, window);
        QFETCH(bool, up);
        QFETCH(bool, byKey);
        kv::messages::ScriptedAnswerer answers;
        // What she changes, and where it is stored: a batch's quantity (Й01 to Й40 hold 10 to
        // 49), a shot's dates (15.10 of 1994 to 2023), an order line's medicine (every line
        // «Йод»: «Вата» goes before it, «Чистящее средство» after), a name among Сотрудникова01
        // to 60.
        const Window w = Window(window);
        const QDate day(up ? 1990 : 2024, 10, 15);
        QString table = QStringLiteral("storage");
        QString key = QStringLiteral("id");
        QStringList captions{QStringLiteral("Количество")};
        QStringList fields{QStringLiteral("quantity")};
        QVariantList typed{up ? 7 : 99};
        if (w == Window::Exams) {
            table = QStringLiteral("J_PRIVIV_PERS");
            key = QStringLiteral("IDJPRP");
            captions = QStringList{QStringLiteral("Дата плана"), QStringLiteral("Дата факта")};
            fields = QStringList{QStringLiteral("jpdate1"), QStringLiteral("jpdate2")};
            typed = QVariantList{day, day};
        } else if (w == Window::Lines) {
            table = QStringLiteral("order_point");
            captions = QStringList{QStringLiteral("Средство")};
            fields = QStringList{QStringLiteral("IDM")};
            typed = QVariantList{up ? 2 : 4};
        } else if (w == Window::Staff) {
            table = QStringLiteral("personal");
            key = QStringLiteral("IDP");
            captions = QStringList{QStringLiteral("ФИО сотрудника")};
            fields = QStringList{QStringLiteral("pname")};
            typed = QVariantList{up ? QStringLiteral("Аа Анна") : QStringLiteral("Яя Анна")};
        }
        const QString where = QStringLiteral(" WHERE ") + key + QStringLiteral(" = ?");
        std::optional<qint32> mine;
        QVariantList before;
        const auto putBack = qScopeGuard([&] {
            if (!mine || before.size() != fields.size()) return;
            App().AppDb->Execute(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") +
                                     fields.join(QStringLiteral(" = ?, ")) +
                                     QStringLiteral(" = ?") + where,
                                 before + QVariantList{*mine});
        });
        inWindow(answers, Window(window), [&](Target& t) {
            QTreeView* v = t.view;
            kv::test::WheelOver(v->viewport(), -100);
            QScrollBar* bar = v->verticalScrollBar();
            QVERIFY2(bar->maximum() > 0 && bar->value() == bar->maximum(), "not scrolled");
            const int h = t.RowHeight();
            const QPoint at =
                t.At(v->visualRect(v->indexAt(t.At(v->viewport()->height() * 2 / 3))).center().y());
            mine = t.Under(at);
            QVERIFY(mine);
            kv::dao::Recordset was =
                App().AppDb->OpenRecordset(QStringLiteral("SELECT ") + fields.join(u',') +
                                               QStringLiteral(" FROM ") + table + where,
                                           {*mine});
            QVERIFY(!was.Eof());
            for (int i = 0; i < was.FieldCount(); ++i)
                before << was.Value(i);
            const QStringList lines = t.Lines();
            const auto line = lines.indexOf(QString::number(*mine));
            QVERIFY(line >= 2 && line + 1 < lines.size());
            const QPoint above = t.At(at.y() - 2 * h);
            const std::optional<qint32> seenAbove = t.Under(above);
            const QPoint below = t.At(at.y() + h);
            const std::optional<qint32> seenBelow = t.Under(below);

            QStringList problems;
            std::optional<qint32> opened;
            answers.onDialog([&](QDialog& d) {
                auto* e = qobject_cast<frmSD1*>(&d);
                if (!e) return int(QDialog::Rejected);
                opened = App().CurrentRecordId;
                QApplication::setActiveWindow(e);
                for (int f = 0; f < captions.size(); ++f) {
                    // A text typed over the box's own; a date typed, a medicine chosen.
                    const int i = e->FieldIndexByCaption(captions[f]);
                    QLineEdit* box = i >= 0 && std::size_t(i) < e->Text1.size()
                                         ? e->Text1[std::size_t(i)]
                                         : nullptr;
                    if (box) {
                        box->setFocus(Qt::TabFocusReason);
                        kv::test::TypeOver(box, typed[f].toString());
                    } else if (!Enter(*e, captions[f], typed[f])) {
                        problems << captions[f];
                    }
                }
                if (byKey) {
                    kv::test::KeyToWindow(e->windowHandle(), Qt::Key_Return, Qt::ControlModifier);
                    Settle();
                } else {
                    kv::test::ClickOver(e->Ok, e->Ok->rect().center());
                }
                if (e->isVisible()) {
                    problems << QStringLiteral("refused");
                    e->Cancel->click();
                }
                return e->result();
            });
            kv::test::ClickOver(v->viewport(), at, true);
            Settle();
            if (auto* list = qobject_cast<frmSprav*>(v->parentWidget())) list->FinishFill();
            for (const auto& m : answers.messages())
                problems << m.text;
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u',')));
            QCOMPARE(opened, mine);
            QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM ") + table + where +
                               QStringLiteral(" AND ") + fields.join(QStringLiteral(" = ? AND ")) +
                               QStringLiteral(" = ?"),
                           QVariantList{*mine} + typed),
                     QStringLiteral("1"));

            // The rows above her row's line stay, those below close up; hers is current where
            // it went: at the list's end, which the view shows, or above the view, as the
            // status line says.
            QStringList expected = lines;
            expected.removeAt(line);
            const auto end = expected.indexOf(QStringLiteral("-"));
            expected.insert(end < 0 ? expected.size() : end,
                            up ? QStringLiteral("-") : QString::number(*mine));
            QVERIFY(t.Keeps(expected));
            QCOMPARE(t.Current(), mine);
            const QString status = MainWindow()->StatusText();
            QVERIFY2(status.contains(QStringLiteral("выше видимых строк")) == up,
                     qPrintable(status));

            // Her next double clicks: a line below, nothing and a word; at her record's line, the
            // row that came up there; higher up, the row she saw there.
            const std::optional<qint32> cameUp = expected[line].toInt();
            QCOMPARE(t.Under(at), cameUp);
            QVERIFY(t.Under(below) != seenBelow);
            QToolTip::hideText();
            if (byKey && t.rowMenu)
                QVERIFY(!MenuAt(t, below));
            else
                QCOMPARE(OpenedAt(answers, v, below), std::nullopt);
            QVERIFY2(
                QToolTip::text().startsWith(QStringLiteral("На этой строке теперь другая запись")),
                qPrintable(QToolTip::text()));
            QVERIFY(t.Keeps(expected));
            for (const auto& [point, key] : {std::pair{at, cameUp}, std::pair{above, seenAbove}}) {
                QCOMPARE(OpenedAt(answers, v, point), key);
                QVERIFY(t.Keeps(expected));
            }
        });
    }

    // Every list she takes rows out of, wheeled to its end: End, then the last row deleted by
    // the key, the toolbar's button or the row's menu, answered «Да»; the import's check taking
    // away the last row of the sheet. The row is gone, every row above it stays on its line,
    // its own line is empty, and the row above is the current one. The top row she sees
    // deleted, the rows below it come up a line each.
    void rowsTakenAwayKeepTheRowsAbove_data() {
        QTest::addColumn<int>("window");
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("top");
        const std::pair<Window, const char*> windows[] = {
            {Window::Exams, "flu shots"},   {Window::Stock, "batches"},
            {Window::Vaccines, "vaccines"}, {Window::Card, "card"},
            {Window::Entry, "entry"},       {Window::Lines, "order lines"}};
        for (const auto& [window, name] : windows)
            for (const char* way : {"Delete", "toolbar", "menu"}) {
                // The children's list takes her out by its «Удалить» alone; an order's lines
                // have no menu of their own.
                if (window == Window::Entry && QByteArray(way) != "toolbar") continue;
                if (window == Window::Lines && QByteArray(way) == "menu") continue;
                QTest::newRow(qPrintable(
                    QStringLiteral("%1, %2").arg(QString::fromUtf8(name), QString::fromUtf8(way))))
                    << int(window) << QString::fromUtf8(way) << false;
            }
        QTest::newRow("flu shots, Delete, top row") << int(Window::Exams) << "Delete" << true;
        QTest::newRow("card, Delete, top row") << int(Window::Card) << "Delete" << true;
        QTest::newRow("entry, toolbar, top row") << int(Window::Entry) << "toolbar" << true;
        QTest::newRow("import, «Проверка»") << int(Window::Import) << "Проверка" << false;
    }
    void rowsTakenAwayKeepTheRowsAbove() {
        QFETCH(int, window);
        QFETCH(QString, way);
        QFETCH(bool, top);
        kv::messages::ScriptedAnswerer answers;
        inWindow(answers, Window(window), [&](Target& t) {
            QTreeView* v = t.view;
            kv::test::WheelOver(v->viewport(), -100);
            QScrollBar* bar = v->verticalScrollBar();
            QVERIFY2(bar->maximum() > 0 && bar->value() == bar->maximum(), "not scrolled");
            const int h = t.RowHeight();
            kv::test::ClickOver(v->viewport(), t.At(top ? h / 2 : v->viewport()->height() / 2));
            Settle();
            if (!top) PressKey(v, Qt::Key_End);
            const int count = v->model()->rowCount();
            const std::optional<qint32> gone = top ? t.Under(t.At(h / 2)) : t.key(count - 1);
            QVERIFY(gone);
            QCOMPARE(t.Current(), gone);
            const QStringList lines = t.Lines();
            const auto line = lines.indexOf(QString::number(*gone));
            QVERIFY(line >= 0);
            const QPoint at = t.At(h / 2 + int(line) * h);

            const auto asked = answers.messages().size();
            if (way == u"Проверка") {
                answers.onDialog([](QDialog&) { return int(QDialog::Accepted); });
                auto* check = v->window()->findChild<QPushButton*>(QStringLiteral("CheckIt"));
                QVERIFY(check);
                kv::test::ClickOver(check, check->rect().center());
                Settle();
            } else {
                answers.answer(Answer::Yes);
                if (way == u"Delete") {
                    PressKey(v, Qt::Key_Delete);
                } else if (way == u"toolbar") {
                    ClickTool(t.deleteBar, QStringLiteral("keyDel"));
                } else if (t.rowMenu) {
                    DeleteByRowMenu(t, at);
                } else {
                    // The main window's menu «Удалить строку».
                    MainWindow()->item(QStringLiteral("mnuDS4"))->trigger();
                    Settle();
                }
                QCOMPARE(answers.messages().size(), asked + 1);
            }
            if (auto* list = qobject_cast<frmSprav*>(v->parentWidget())) list->FinishFill();
            QCOMPARE(v->model()->rowCount(), count - 1);
            QStringList expected = lines;
            expected.removeAt(line);
            expected << QStringLiteral("-");
            QCOMPARE(t.Lines(), expected);
            if (way != u"Проверка")
                QCOMPARE(t.Current(), t.Under(t.Under(at) ? at : at - QPoint(0, h)));
        });
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TestRowsStay test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_rows_stay.moc"
