// A month grid left behind another window while that window changes its rows: a child renamed
// in «Дети» moves down the list, a copied one comes first; so do staff members, fridges and
// rooms in their own lists. When she comes back to the grid, every command acts on the person
// she saw: the click that brings the window forward, its double click, the keys after it, the
// highlight kept through a click on the title bar, the mode buttons and «Изменить». Each act is
// sent as the platform delivers a hand's: to the frame's window at the point, activating the
// grid as a click does. The changes go through the list windows and the record editor. And the
// journals that list the attendance grid's days say where a day is entered.

#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QToolBar>

#include "core/ui/dispatcher.h"
#include "december_grids.h"
#include "walk_support.h"

using kv::messages::Answer;
using kv::registers::ListPart;
using kv::registers::ui::frmSprav;

namespace {

const auto& kFixture = kDecemberGrids;

// Each grid's register, the list that changes its rows, the row renamed to the end of the list
// and what it is renamed to (the caption of the editor's field), what a copy of it is called to
// come first, and the person she acts on.
struct GridRows {
    kv::core::RegisterCode grid, list;
    qint32 first;
    const char* field;
    const char* renamed;
    const char* copied;
    const char* seen;
    qint32 seenKey;
};
const GridRows kGrids[] = {
    {10, 4, 1, "Фамилия", "Яковлева", "Аксенова", "Кузнецова Дарья", 5},
    {9, 4, 1, "Фамилия", "Яковлева", "Аксенова", "Кузнецова Дарья", 5},
    {63, 6, 1, "ФИО сотрудника", "Яковлева Ирина", "Абрамова Анна", "Громова Вера", 2},
    {47, 46, 1, "Наименование", "Шкаф", "Витрина", "Холодильник 2", 2},
    {71, 11, 2, "Наименование", "Чулан", "Амбар", "Кухня", 1},
};

const GridRows& RowsOf(kv::core::RegisterCode grid) {
    for (const GridRows& g : kGrids)
        if (g.grid == grid) return g;
    return kGrids[0];
}

// The list window of `code` opened over the grid, both in view: the grid above, the list below.
frmSprav* OpenListBelow(kv::core::RegisterCode code, frmHPos* grid) {
    frmSprav* list = OpenRegisterList(code);
    if (!list) return nullptr;
    QMdiSubWindow* sub = SubOf(list);
    const QSize area = MainWindow()->mdiArea()->viewport()->size();
    SubOf(grid)->setGeometry(0, 0, area.width(), area.height() * 3 / 5);
    sub->setGeometry(0, area.height() * 3 / 5, area.width(), area.height() * 2 / 5);
    list->FinishFill();
    Settle();
    return list;
}

// In the list window: row `key` renamed, or copied, as `typed`. Gives what went wrong.
QStringList ChangeRow(kv::messages::ScriptedAnswerer& answers, frmSprav* list, qint32 key,
                      bool copy, const Entries& typed) {
    if (!list->SelectRowByKey(ListPart::Upper, key)) return {QStringLiteral("no row to change")};
    return EditThrough(answers, typed, [&] {
        kv::core::ToolbarButton(list->Toolbar1(), QLatin1String(copy ? "keyCopy" : "keyEdit"))
            ->trigger();
        Settle();
        list->FinishFill();
    });
}

// In the list window: the first row renamed to come last, or copied under a name that comes
// first. Gives what went wrong.
QStringList ChangeRows(kv::messages::ScriptedAnswerer& answers, frmSprav* list, const GridRows& g,
                       bool copy) {
    Entries typed{{QString::fromUtf8(g.field), QString::fromUtf8(copy ? g.copied : g.renamed)}};
    if (copy && g.list == 4)
        typed << std::pair{QStringLiteral("Имя"), QVariant(QStringLiteral("Алла"))};
    return ChangeRow(answers, list, g.first, copy, typed);
}

QString Name(frmHPos* w, int row) {
    return Cell(w, row, 1);
}

// The name drawn on the row under a point of the frame's window.
QString NameAt(frmHPos* w, QPoint at) {
    QTableWidget* t = w->HF1();
    return Name(w, t->rowAt(t->viewport()->mapFrom(MainWindow(), at).y()));
}

}  // namespace

Q_DECLARE_METATYPE(Entries)

class TestGridBehind : public QObject {
    Q_OBJECT
    kv::test::TestEnvironment env;
    int run_ = 0;

  private slots:
    // Each act on the attendance grid, after «Дети» moved the rows up (a child renamed) or down
    // (a copy come first). The row under her pointer, or highlighted, showed Кузнецова Дарья
    // as she saw it; afterwards her mark alone has changed.
    void attendance_data() {
        QTest::addColumn<QString>("act");
        QTest::addColumn<bool>("copy");
        QTest::addColumn<QStringList>("marks");  // the marks of the 5th to 7th afterwards
        // By child (1 Андреева to 7 Орлова; 4 Кузнецов Артём, 5 Кузнецова Дарья), day, mark.
        const QStringList five{"1 5:1", "2 5:1", "3 5:1", "4 5:1",
                               "5 5:1", "6 5:1", "7 5:1", "4 7:3/1"};
        QStringList deleted = five;
        deleted.removeAt(4);
        QStringList present = five;
        present.insert(7, QStringLiteral("5 6:1"));
        QStringList other = five;
        other.insert(7, QStringLiteral("5 6:3/1"));
        QStringList seventh = five;
        seventh << QStringLiteral("5 7:1");
        QStringList notCounted = five;
        notCounted.last() = QStringLiteral("4 7:3/0");
        for (const bool copy : {false, true}) {
            const char* change = copy ? ", a copy first" : ", a rename";
            QTest::addRow("click, Delete%s", change) << "click, Delete" << copy << deleted;
            QTest::addRow("click, Space%s", change) << "click, Space" << copy << present;
            QTest::addRow("double click%s", change) << "double click" << copy << seventh;
            QTest::addRow("title bar, Space%s", change) << "title bar, Space" << copy << present;
            QTest::addRow("right click%s", change) << "right click" << copy << notCounted;
            QTest::addRow("mode button, Enter%s", change) << "mode button, Enter" << copy << other;
            QTest::addRow("Изменить%s", change) << "Изменить" << copy << five;
        }
    }
    void attendance() {
        QFETCH(QString, act);
        QFETCH(bool, copy);
        QFETCH(QStringList, marks);
        QVERIFY(StartProgram(env, QStringLiteral("att%1.mdb").arg(++run_), kFixture));
        QApplication::setActiveWindow(MainWindow());
        kv::messages::ScriptedAnswerer answers;
        frmHPos* w = OpenGrid(10, 12);
        QVERIFY(w);
        const GridRows& g = RowsOf(10);
        // What she looks at: Кузнецова's days; Кузнецов Артём's «П» for the right click.
        const QString seen = QString::fromUtf8(act == u"right click" ? "Кузнецов Артём" : g.seen);
        const int row = RowOf(w, seen);
        QVERIFY(row >= 2);
        const int day = act == u"click, Delete" || act == u"Изменить"     ? 5
                        : act == u"double click" || act == u"right click" ? 7
                                                                          : 6;
        const int column = w->Grid().DayColumn(day);
        // Acts that begin from the highlight she set before leaving.
        if (act == u"title bar, Space" || act == u"mode button, Enter" || act == u"Изменить") {
            ClickAt(CellPoint(w, row, column));
            QCOMPARE(w->HF1()->currentRow(), row);
        }
        frmSprav* list = OpenListBelow(4, w);
        QVERIFY(list);
        QStringList problems = ChangeRows(answers, list, g, copy);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u',')));
        // The grid behind still shows the rows as she left them.
        QCOMPARE(Name(w, row), seen);
        const QPoint cell = CellPoint(w, row, column);
        const auto asked = answers.messages().size();
        qint32 opened = -1;
        if (act == u"click, Delete") {
            ClickAt(cell);
            Key(Qt::Key_Delete);
        } else if (act == u"click, Space") {
            ClickAt(cell);
            Key(Qt::Key_Space);
        } else if (act == u"double click") {
            DoubleClickAt(cell);
        } else if (act == u"title bar, Space") {
            QMdiSubWindow* sub = SubOf(w);
            ClickAt(InFrame(sub, QPoint(sub->width() / 2, w->geometry().top() / 2)));
            Key(Qt::Key_Space);
        } else if (act == u"right click") {
            ClickAt(cell, Qt::RightButton);
        } else if (act == u"mode button, Enter") {
            QWidget* button =
                w->Toolbar1()->widgetForAction(w->Button(QStringLiteral("prop_not_ill")));
            ClickAt(InFrame(button, button->rect().center()));
            Key(Qt::Key_Return);
        } else if (act == u"Изменить") {
            auto* change = w->findChild<QPushButton*>();
            QVERIFY(change && change->isVisible());
            answers.onDialog([&](QDialog&) {
                opened = App().CurrentRecordId;
                return int(QDialog::Rejected);
            });
            ClickAt(InFrame(change, change->rect().center()));
            QCOMPARE(opened, Value(QStringLiteral("SELECT IDJA FROM j_attend WHERE IDCH = 5 AND "
                                                  "jdate = #12/05/2024#"))
                                 .toInt());
        }
        QCOMPARE(answers.messages().size(), asked);
        QCOMPARE(Rows(QStringLiteral(
                     "SELECT IDCH & \" \" & Day(jdate) & \":\" & status & iif(status = 3, \"/\" & "
                     "iif(statusUch, 1, 0), \"\") FROM j_attend WHERE jdate BETWEEN #12/05/2024# "
                     "AND #12/07/2024# ORDER BY jdate, IDCH")),
                 marks);
        // The highlight she sees is on the person acted on.
        if (act != u"click, Delete" && act != u"right click")
            QCOMPARE(Name(w, w->HF1()->currentRow()), seen);
        CloseAll();
    }

    // The other grids: a double click opens the record of the person she saw, and Delete on a
    // cell clicked names that person's record.
    void otherGrids_data() {
        QTest::addColumn<int>("grid");
        QTest::addColumn<QString>("act");
        QTest::addColumn<bool>("copy");
        for (const int grid : {9, 63, 47, 71})
            for (const bool copy : {false, true}) {
                const char* change = copy ? "a copy first" : "a rename";
                QTest::addRow("%d, double click, %s", grid, change)
                    << grid << "double click" << copy;
                QTest::addRow("%d, click, Delete, %s", grid, change)
                    << grid << "click, Delete" << copy;
            }
    }
    void otherGrids() {
        QFETCH(int, grid);
        QFETCH(QString, act);
        QFETCH(bool, copy);
        QVERIFY(StartProgram(env, QStringLiteral("other%1.mdb").arg(++run_), kFixture));
        QApplication::setActiveWindow(MainWindow());
        kv::messages::ScriptedAnswerer answers;
        const GridRows& g = RowsOf(kv::core::RegisterCode(grid));
        frmHPos* w = OpenGrid(g.grid, 12);
        QVERIFY(w);
        // The illness grid's Delete is on Лебедева's illness, its double click on Кузнецова's
        // empty day; the others act on their row's 5th (a reading) and 6th (none).
        const bool illness = grid == 9;
        const QString seen =
            QString::fromUtf8(illness && act == u"click, Delete" ? "Лебедева Ева" : g.seen);
        const int row = RowOf(w, seen);
        QVERIFY(row >= 1);
        const int day = illness ? 10 : act == u"double click" ? 6 : 5;
        const int column = w->Grid().DayColumn(day);
        frmSprav* list = OpenListBelow(g.list, w);
        QVERIFY(list);
        const QStringList problems = ChangeRows(answers, list, g, copy);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u',')));
        QCOMPARE(Name(w, row), seen);
        const QPoint cell = CellPoint(w, row, column);
        const auto asked = answers.messages().size();
        if (act == u"double click") {
            qint32 person = -1;
            answers.onDialog([&](QDialog&) {
                person = illness ? App().SecondRecordId : App().PresetRowId;
                return int(QDialog::Rejected);
            });
            DoubleClickAt(cell);
            QCOMPARE(person, illness ? 5 : g.seenKey);
            QCOMPARE(answers.messages().size(), asked);
        } else {
            ClickAt(cell);
            answers.answer(Answer::No);
            Key(Qt::Key_Delete);
            QCOMPARE(answers.messages().size(), asked + 1);
            const QString question = answers.messages().last().text;
            QVERIFY2(question.contains(seen), qPrintable(question));
        }
        QCOMPARE(Name(w, w->HF1()->currentRow()), seen);
        CloseAll();
    }

    // A long group's grid scrolled near its end with «Дети» below it, and a long staff's
    // hygiene grid with «Сотрудники»: one renamed to sort last, one added to sort first, one
    // deleted, all above the rows in view. In «Дети» also one moved to another group or
    // released, within the month (her row stays, its later days outside) or before it (her row
    // goes); and an illness saved in the illness grid below, which marks her days and keeps its
    // own row. The one gone may also be in view, between her points: her row stays, empty, and
    // takes no act. One renamed in view, between her points, to sort last shows her new name in
    // her own row; one copied there under a name that sorts between her points comes last. Back in
    // the grid, she clicks two days at fixed points of the screen, each followed by Space: each
    // acts on the person drawn there before the change (a «+», or the record opened), the first
    // click bringing the grid forward and the second after the grid was built again. No other
    // stored mark changes.
    void rowsStayPut_data() {
        QTest::addColumn<int>("grid");
        QTest::addColumn<QString>("change");
        for (const int grid : {10, 63})
            for (const char* change : {"rename", "copy", "delete"})
                QTest::addRow("%d, %s", grid, change) << grid << change;
        for (const char* change : {"move in month", "move before month", "release in month",
                                   "release before month", "illness"})
            QTest::addRow("10, %s", change) << 10 << change;
        // The one gone is in view, between her two points.
        for (const char* change :
             {"delete, in view", "move before month, in view", "release before month, in view"})
            QTest::addRow("10, %s", change) << 10 << change;
        for (const int grid : {10, 63})
            for (const char* change : {"rename, in view", "copy, in view"})
                QTest::addRow("%d, %s", grid, change) << grid << change;
        QTest::addRow("63, delete, in view") << 63 << "delete, in view";
        // Brought forward by its title bar, her current cell out of sight: the grid built
        // again keeps the rows she sees.
        for (const int grid : {10, 63})
            QTest::addRow("%d, rename, in view, by its title bar", grid)
                << grid << "rename, in view, by its title bar";
    }
    void rowsStayPut() {
        QFETCH(int, grid);
        QFETCH(QString, change);
        const bool byTitleBar = change.endsWith(u", by its title bar");
        if (byTitleBar) change.chop(18);
        const GridRows& g = RowsOf(kv::core::RegisterCode(grid));
        std::vector<const char*> fixture(std::begin(kFixture), std::end(kFixture));
        // «Дети» opens on all its children, whatever group an earlier run left it on.
        for (const char* key : {"DG4", "DG4_0", "DG4_1", "DGK4_0", "DGK4_1"})
            kv::settings::DeleteSetting(QStringLiteral("User"), QString::fromLatin1(key));
        QList<QByteArray> more;
        for (int i = 1; i <= 40; ++i)
            more << QStringLiteral(
                        "INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, IDG, "
                        "pol, date_arrival, status) VALUES (%1, \"Тестов%2\", "
                        "\"Иван\", #03/15/2020#, 1, -1, #09/01/2023#, 0)")
                        .arg(100 + i)
                        .arg(i, 2, 10, QLatin1Char('0'))
                        .toUtf8()
                 << QStringLiteral(
                        "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES "
                        "(%1, 0, 1, #09/01/2023#)")
                        .arg(100 + i)
                        .toUtf8()
                 << QStringLiteral(
                        "INSERT INTO personal (IDP, pname, pdate, status) VALUES "
                        "(%1, \"Тестова%2 Анна\", #01/10/2020#, 0)")
                        .arg(100 + i)
                        .arg(i, 2, 10, QLatin1Char('0'))
                        .toUtf8();
        // Ромашка, of another age group, for the moves.
        more << QByteArray(
                    "INSERT INTO type_group (IDTG, tgname, status, yj) VALUES (2, "
                    "\"Ясельная\", 0, 6)")
             << QByteArray(
                    "INSERT INTO groupp (IDG, num, gname, IDTG) VALUES (2, 2, "
                    "\"Ромашка\", 2)")
             << QByteArray(
                    "INSERT INTO J_TGROUP (IDTG1, IDTG2, IDG, jtgdate) VALUES (0, 2, 2, "
                    "#01/01/2020#)");
        for (const QByteArray& sql : more)
            fixture.push_back(sql.constData());
        QVERIFY(StartProgram(env, QStringLiteral("still%1.mdb").arg(++run_), fixture));
        QApplication::setActiveWindow(MainWindow());
        // One with marks is not deleted, moved or released: the one changed here has none.
        if (change != u"rename" && change != u"copy")
            App().AppDb->Execute(grid == 10
                                     ? QStringLiteral("DELETE FROM j_attend WHERE IDCH=1")
                                     : QStringLiteral("DELETE FROM J_ZDOR_SOTRUD WHERE IDP=1"));
        kv::messages::ScriptedAnswerer answers;
        frmHPos* w = OpenGrid(g.grid, 12);
        QVERIFY(w);
        // The illness is saved in the illness grid below; everything else in the list.
        frmSprav* list = nullptr;
        frmHPos* ill = nullptr;
        if (change == u"illness") {
            ill = OpenGrid(9, 12);
            QVERIFY(ill && ill != w);
            const QSize area = MainWindow()->mdiArea()->viewport()->size();
            SubOf(w)->setGeometry(0, 0, area.width(), area.height() * 3 / 5);
            SubOf(ill)->setGeometry(0, area.height() * 3 / 5, area.width(), area.height() * 2 / 5);
            Settle();
        } else {
            list = OpenListBelow(g.list, w);
            QVERIFY(list);
        }
        QTableWidget* hf1 = w->HF1();
        QScrollBar* down = hf1->verticalScrollBar();
        // Near its end: at its very end a row gone above would take none from the view.
        QVERIFY(down->maximum() > 5 * hf1->rowHeight(2));
        // Her cell at the top, left there as she scrolls down; then «Дети» is where she works.
        if (byTitleBar) {
            ClickAt(CellPoint(w, 2, w->Grid().DayColumn(6)));
            QCOMPARE(hf1->currentRow(), 2);
        }
        down->setValue(down->maximum() - 5 * hf1->rowHeight(2));
        Settle();
        // The last row wholly in view and one three rows above it, on the 6th.
        int bottom = -1;
        const int end = grid == 10 ? w->Grid().childRowsEnd() : w->Grid().rows;
        for (int r = 1; r < end; ++r)
            if (hf1->rowViewportPosition(r) + hf1->rowHeight(r) <= hf1->viewport()->height())
                bottom = r;
        QVERIFY(bottom > 5);
        const int column = w->Grid().DayColumn(6);
        const QList<QPoint> points{CellPoint(w, bottom - 3, column), CellPoint(w, bottom, column)};
        const QStringList seen{QString::number(w->Grid().rowKeys[size_t(bottom - 3)]),
                               QString::number(w->Grid().rowKeys[size_t(bottom)])};
        // Whom the list changes: the first, above the view, or one between her points (one of
        // the forty added, with no marks).
        const bool inView = change.endsWith(u", in view");
        if (inView) change.chop(9);
        const qint32 changed = inView ? w->Grid().rowKeys[size_t(bottom - 1)] : 1;
        QVERIFY(changed > 100 || !inView);
        const QVariantList key{changed};
        const bool gone = change != u"rename" && change != u"copy";
        // In view: the one between her points renamed to sort last, or copied under the
        // surname of the next one with a first name that sorts before his.
        const QPoint between = CellPoint(w, bottom - 1, column);
        const QString next = Name(w, bottom - 2).section(u' ', 0, 0);
        const QString renamed =
            QString::fromUtf8(g.renamed) + (grid == 10 ? QStringLiteral(" Иван") : QString());
        const QString copied = next + QStringLiteral(" Алла");

        if (change == u"delete") {
            QVERIFY(list->SelectRowByKey(ListPart::Upper, changed));
            answers.answer(Answer::Yes);
            kv::core::ToolbarButton(list->Toolbar1(), QStringLiteral("keyDel"))->trigger();
            Settle();
            list->FinishFill();
            QCOMPARE(Rows(grid == 10 ? QStringLiteral("SELECT IDCH FROM child WHERE IDCH=?")
                                     : QStringLiteral("SELECT IDP FROM personal WHERE IDP=?"),
                          key),
                     QStringList());
            QCOMPARE(answers.pending(), 0);
        } else if (change.startsWith(u"move") || change.startsWith(u"release")) {
            // The child leaves Березка on the 10th or before December.
            const QDate day =
                change.endsWith(u"in month") ? QDate(2024, 12, 10) : QDate(2024, 11, 15);
            QVERIFY(list->SelectRowByKey(ListPart::Upper, changed));
            const bool move = change.startsWith(u"move");
            Entries typed;
            if (move)
                typed << std::pair{QStringLiteral("Группа"), QVariant(2)};
            else
                typed << std::pair{QStringLiteral("Статус"), QVariant(-1)}
                      << std::pair{QStringLiteral("Дата выпуска"), QVariant(day)};
            const QStringList problems = EditThrough(
                answers, typed,
                [&] {
                    kv::core::ToolbarButton(list->Toolbar1(), QStringLiteral("keyEdit"))->trigger();
                    Settle();
                    list->FinishFill();
                },
                move ? day : QDate());
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u',')));
            QCOMPARE(Value(move ? QStringLiteral("SELECT IDG FROM child WHERE IDCH=?")
                                : QStringLiteral("SELECT date_direction FROM child WHERE IDCH=?"),
                           key),
                     move ? QStringLiteral("2") : QStringLiteral("2024-") + day.toString(u"MM-dd"));
            QCOMPARE(answers.pending(), 0);
        } else if (change == u"illness") {
            // Андреева Мария ill on the 12th and 13th, entered from her day in the illness grid;
            // the attendance marks of those days are written on her word. The illness grid
            // keeps her row where she double-clicked it.
            const int row = RowOf(ill, QStringLiteral("Андреева Мария"));
            QVERIFY(row >= 2);
            const int column = ill->Grid().DayColumn(12);
            const int y = ill->HF1()->rowViewportPosition(row);
            answers.answer(Answer::Yes);
            const QStringList problems =
                EditThrough(answers,
                            {{QStringLiteral("Заболевание"), 900},
                             {QStringLiteral("С"), QDate(2024, 12, 12)},
                             {QStringLiteral("По"), QDate(2024, 12, 13)}},
                            [&] { DoubleClickAt(CellPoint(ill, row, column)); });
            // Her one word, the question of the attendance marks.
            QVERIFY2(problems.size() == 1 && problems[0].contains(QStringLiteral(
                                                 "Внести изменения в журнал посещаемости")),
                     qPrintable(problems.join(u',')));
            QCOMPARE(answers.pending(), 0);
            QCOMPARE(Rows(QStringLiteral("SELECT Day(jdate) & \":\" & status FROM j_attend "
                                         "WHERE IDCH=1 ORDER BY jdate")),
                     (QStringList{"12:2", "13:2"}));
            QCOMPARE(ill->HF1()->currentRow(), row);
            QCOMPARE(ill->HF1()->currentColumn(), column);
            QCOMPARE(ill->HF1()->rowViewportPosition(row), y);
            QCOMPARE(Name(ill, row), QStringLiteral("Андреева Мария"));
        } else if (inView) {
            const bool copy = change == u"copy";
            Entries typed{{QString::fromUtf8(g.field),
                           copy ? (grid == 10 ? next : copied) : QString::fromUtf8(g.renamed)}};
            if (copy && grid == 10)
                typed << std::pair{QStringLiteral("Имя"), QVariant(QStringLiteral("Алла"))};
            if (byTitleBar) {
                MainWindow()->mdiArea()->setActiveSubWindow(
                    qobject_cast<QMdiSubWindow*>(list->parentWidget()));
                Settle();
            }
            const QStringList problems = ChangeRow(answers, list, changed, copy, typed);
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u',')));
        } else {
            const QStringList problems = ChangeRows(answers, list, g, change == u"copy");
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u',')));
        }
        const QString others = grid == 10
                                   ? QStringLiteral(
                                         "SELECT IDCH & \" \" & jdate & \" \" & status & \" \" & "
                                         "statusUch & \" \" & IDG FROM j_attend WHERE jdate <> "
                                         "#12/06/2024# ORDER BY IDCH, jdate")
                                   : QStringLiteral(
                                         "SELECT IDP & \" \" & jdate & \" \" & IDZNACH FROM "
                                         "J_ZDOR_SOTRUD ORDER BY IDP, jdate");
        const QStringList before = Rows(others);
        const auto asked = answers.messages().size();
        if (byTitleBar) {
            QVERIFY(!hf1->viewport()->rect().intersects(
                hf1->visualRect(hf1->model()->index(hf1->currentRow(), hf1->currentColumn()))));
            const int at = down->value();
            MainWindow()->mdiArea()->setActiveSubWindow(SubOf(w));
            Settle();
            QCOMPARE(down->value(), at);
        }
        QStringList opened;
        for (const QPoint& p : points) {
            if (grid == 63)
                answers.onDialog([&](QDialog&) {
                    opened << QString::number(App().PresetRowId);
                    return int(QDialog::Rejected);
                });
            ClickAt(p);
            Key(Qt::Key_Space);
            QTest::qWait(QApplication::doubleClickInterval() + 100);
        }
        // The row of one gone in view stays, empty: a double click, Space and Delete there act
        // on no one.
        if (inView && gone) {
            if (grid == 63)
                answers.onDialog([&](QDialog&) {
                    opened << QStringLiteral("empty row");
                    return int(QDialog::Rejected);
                });
            const QPoint empty = CellPoint(w, bottom - 1, column);
            QCOMPARE(Name(w, bottom - 1), QString());
            DoubleClickAt(empty);
            Key(Qt::Key_Space);
            Key(Qt::Key_Delete);
            QCOMPARE(Name(w, bottom - 1), QString());
        }
        QCOMPARE(answers.messages().size(), asked);
        if (grid == 10)
            opened =
                Rows(QStringLiteral("SELECT IDCH FROM j_attend WHERE jdate=#12/06/2024# "
                                    "ORDER BY IDCH"));
        QCOMPARE(opened, seen);
        QCOMPARE(Rows(others), before);
        // The grid shows the one changed as long as she has a day of the month there.
        const std::vector<qint32>& keys = w->Grid().rowKeys;
        QCOMPARE(std::find(keys.begin(), keys.end(), changed) != keys.end(),
                 change != u"delete" && !change.endsWith(u"before month"));
        // The one renamed between her points shows her new name where she was; the copy comes
        // last.
        if (inView && change == u"rename") {
            QCOMPARE(NameAt(w, between), renamed);
            QCOMPARE(keys[size_t(bottom - 1)], changed);
        } else if (inView && change == u"copy") {
            const int last = (grid == 10 ? w->Grid().childRowsEnd() : w->Grid().rows) - 1;
            QCOMPARE(NameAt(w, between), Name(w, bottom - 1));
            QCOMPARE(keys[size_t(bottom - 1)], changed);
            QCOMPARE(Name(w, last), copied);
            QVERIFY(keys[size_t(last)] > changed);
        }
        CloseAll();
    }

    // The observation and head-lice journals list the attendance grid's days: «Действия»
    // takes no row in them and says where a day's examination is entered.
    void observationJournalSaysWhere() {
        QVERIFY(StartProgram(env, QStringLiteral("observation.mdb"), kFixture));
        kv::messages::ScriptedAnswerer answers;
        for (const auto& [menu, title] : {std::pair{"mnuJnabl", "Журнал наблюдения за детьми"},
                                          std::pair{"mnuJped", "Журнал осмотров на педикулез"}}) {
            QVERIFY(OpenByMenu<frmSprav>(menu));
            const QString rows = Rows(QStringLiteral("SELECT * FROM j_attend")).join(u'\n');
            for (const char* item : {"mnuDS1", "mnuDS2", "mnuDS3", "mnuDS4"}) {
                const auto asked = answers.messages().size();
                MainWindow()->item(QString::fromLatin1(item))->trigger();
                Settle();
                QCOMPARE(answers.messages().size(), asked + 1);
                QCOMPARE(answers.messages().last().text,
                         QString::fromUtf8(title) +
                             QStringLiteral(" составляется из записей журнала учета посещаемости "
                                            "детей: осмотр ребенка за день вносится там (день "
                                            "ребенка в журнале, кнопка «Изменить» под ним)."));
            }
            QCOMPARE(answers.dialogs().size(), 0);
            QCOMPARE(Rows(QStringLiteral("SELECT * FROM j_attend")).join(u'\n'), rows);
            CloseAll();
        }
    }
};

QTEST_MAIN(TestGridBehind)
#include "test_grid_behind.moc"
