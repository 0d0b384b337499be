// The walk of a nurse who works the lists by keyboard, through the program's own windows: a
// period typed into a list, the keys in the list whatever brought its window up, the window
// menu's cascade and closing, the menu arrows of the month grid's buttons and the report
// variant chosen by the keys.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QStyleHints>
#include <QStyleOptionToolButton>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

#include "core/seams.h"
#include "core/setting_keys.h"
#include "core/ui/child_window.h"
#include "core/ui/lookup_lists.h"
#include "hand_answers.h"
#include "registers/grid/ui/frozen_table.h"
#include "registers/list/list_command_seams.h"
#include "registers/list/ui/frm_sprav.h"
#include "reports/report.h"
#include "walk_support.h"

using kv::registers::grid::ui::FrozenTable;
using kv::registers::ui::frmSprav;
using kv::test::Hand;
using kv::test::KeyboardLayout;
using kv::test::TypeAsKeyboard;

namespace {

// Stock keeping on, so the issues and write-offs are in the menu; a child in a group.
const char* const kFixture[] = {
    "UPDATE INF SET VestSkl = -1",
    "INSERT INTO type_group (tgname, status, yj) VALUES (\"Младшая\", 0, 3)",
    "INSERT INTO groupp (IDG, num, gname, IDTG) VALUES (1, 1, \"Солнышко\", 1)",
    "INSERT INTO J_TGROUP (IDTG1, IDTG2, IDG, jtgdate) VALUES (0, 1, 1, #01/01/2020#)",
    ("INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, IDG, pol, date_arrival, status) "
     "VALUES (1, \"Иванов\", \"Петя\", #03/15/2021#, 1, -1, #09/01/2023#, 0)"),
    "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (1, 0, 1, #09/01/2023#)",
    // The rooms and fridges, for the grids of the hygiene registers.
    "INSERT INTO room (IDR, rname) VALUES (1, \"Кухня\")",
    "INSERT INTO fridge (IDFRG, name) VALUES (1, \"Холодильник 1\")",
};

// The menu a key opens, as she sees it and as `act` then works it, while `press` sends the key:
// each shown entry by its text, "*" after a ticked one, "(нет)" after one she cannot choose, "-"
// for a separator; empty when no menu opened.
QStringList MenuByKey(const std::function<void()>& press, const std::function<void(QMenu&)>& act) {
    QStringList seen;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        poll.stop();
        for (QAction* a : menu->actions()) {
            if (!a->isVisible()) continue;
            QString entry = a->isSeparator() ? QStringLiteral("-") : a->text();
            if (a->isChecked()) entry += QStringLiteral(" *");
            if (!a->isSeparator() && !a->isEnabled()) entry += QStringLiteral(" (нет)");
            seen << entry;
        }
        act(*menu);
    });
    poll.start(5);
    press();
    Settle();
    return seen;
}

// Her choice of the entry `text` of `menu`, by the arrows and Enter.
void Choose(QMenu& menu, const QString& text) {
    for (QAction* a : menu.actions())
        if (a->isVisible() && a->text() == text) {
            menu.setActiveAction(a);
            QTest::keyClick(&menu, Qt::Key_Return);
            return;
        }
    QTest::keyClick(&menu, Qt::Key_Escape);
}

// The Menu key, or Shift+F10 with Shift pressed as a key of its own, to the frame's window; after
// the double-click interval, in which no window takes a key after a question has come or gone.
void PressMenuKey(bool shiftF10) {
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    QWindow* window = MainWindow()->windowHandle();
    if (!shiftF10) {
        kv::test::KeyToWindow(window, Qt::Key_Menu);
        return;
    }
    QTest::sendKeyEvent(QTest::Press, window, Qt::Key_Shift, QString(), Qt::ShiftModifier);
    kv::test::KeyToWindow(window, Qt::Key_F10, Qt::ShiftModifier);
    QTest::sendKeyEvent(QTest::Release, window, Qt::Key_Shift, QString(), Qt::NoModifier);
}

// The attendance grid's entries in "Действия": its toolbar's commands, the print's items after
// the print, no row command.
const QStringList kAttendanceCommands{"Заполнить текущий день по умолчанию",
                                      "-",
                                      "Пришел *",
                                      "Пропуск по болезни",
                                      "Пропуск по другим причинам",
                                      "-",
                                      "Печать журнала",
                                      "Журнал учета посещаемости детей",
                                      "Табель учета ежедневной посещаемости детей",
                                      "Табель учета по форме 0504608"};

}  // namespace

class TestListKeys : public QObject {
    Q_OBJECT
    kv::test::TestEnvironment env;

    QMdiArea* area() const { return MainWindow()->mdiArea(); }
    frmSprav* openList(const char* item) {
        frmSprav* w = OpenByMenu<frmSprav>(item);
        if (w) w->FinishFill();
        return w;
    }

  private slots:
    void initTestCase() {
        QVERIFY(StartProgram(env, QStringLiteral("keys.mdb"), kFixture));
        MainWindow()->resize(1366, 740);
        MainWindow()->show();
        QVERIFY(QTest::qWaitForWindowExposed(MainWindow()));
        QApplication::setActiveWindow(MainWindow());
    }
    void cleanup() { CloseAll(); }

    // She types the period of the issues as dates, digit by digit, as a keyboard sends them (a
    // Shift before the Russian layout's comma and slash, a Backspace after a year): the start
    // stays what she typed, the list and the print cover her period, and a start typed after
    // the end changes places with it once she goes on, not while its year may still lose a
    // digit.
    void periodTypedIntoTheList() {
        frmSprav* w = openList("mnuExpense");
        QVERIFY(w);
        QCOMPARE(int(w->WindowRegisterCode()), 25);
        w->DTPicker2()->setFocus();
        TypeAsKeyboard(w->DTPicker2(), QStringLiteral("01,12,2026"), KeyboardLayout::Ru);
        w->DTPicker3()->setFocus();
        TypeAsKeyboard(w->DTPicker3(), QStringLiteral("15.12.2026"));
        Settle();
        QCOMPARE(w->DTPicker2()->date(), QDate(2026, 12, 1));
        QCOMPARE(w->DTPicker3()->date(), QDate(2026, 12, 15));
        QCOMPARE(w->Filter().from, QDate(2026, 12, 1));
        QCOMPARE(w->Filter().to, QDate(2026, 12, 15));
        QCOMPARE(kv::settings::FindSetting(kv::core::kUserSection, "DTP25_1"),
                 std::optional<QString>("2026-12-01"));

        QStringList printed;
        frmSprav::ReportShower() = [&](const kv::reports::Report& r) {
            printed << r.lines.join(u'|');
        };
        // Back in the box she has just typed a date into: a click on its day, and a new date
        // typed from there.
        QLineEdit* end = w->DTPicker3()->findChild<QLineEdit*>();
        QTest::mouseClick(end, Qt::LeftButton, {}, QPoint(3, end->height() / 2));
        TypeAsKeyboard(w->DTPicker3(), QStringLiteral("20/01/2028\b7"), KeyboardLayout::Ru);
        MainWindow()->item(QStringLiteral("mnuFilePrint"))->trigger();
        Settle();
        QCOMPARE(printed.size(), 1);
        QVERIFY2(printed[0].contains(QStringLiteral("с 01.12.2026 по 20.01.2027")),
                 qPrintable(printed[0]));

        w->DTPicker2()->setFocus();
        TypeAsKeyboard(w->DTPicker2(), QStringLiteral("25,01,2027"), KeyboardLayout::Ru);
        QCOMPARE(w->DTPicker3()->date(), QDate(2027, 1, 20));
        TypeAsKeyboard(w->DTPicker2(), QStringLiteral("\t"), KeyboardLayout::Ru);
        QCOMPARE(w->DTPicker2()->date(), QDate(2027, 1, 20));
        QCOMPARE(w->DTPicker3()->date(), QDate(2027, 1, 25));
        frmSprav::ReportShower() = [](const kv::reports::Report&) {};
    }

    // The issues open on the last 30 days and the stock on today. She widens the period to find
    // an older document; another window and the return to the list keep her period and the
    // document in the list for as long as the window stays open.
    void periodKeptWhileOpen() {
        QTime clock(9, 0, 0);
        const auto restoreClock =
            qScopeGuard([] { frmSprav::Clock() = [] { return QTime::currentTime(); }; });
        // Every activation comes in a second of its own: none is skipped as a repeat.
        frmSprav::Clock() = [&] { return clock = clock.addSecs(1); };
        const QDate today = QDate::currentDate();
        kv::core::App().AppDb->Execute(
            QStringLiteral("INSERT INTO expence_docum (№docum, ddate, sum, status) "
                           "VALUES ('17', ?, 0, 0)"),
            {today.addDays(-33)});
        const auto removeDocument = qScopeGuard(
            [] { kv::core::App().AppDb->Execute(QStringLiteral("DELETE FROM expence_docum")); });
        frmSprav* w = openList("mnuExpense");
        QVERIFY(w);
        QCOMPARE(w->DTPicker2()->date(), today.addDays(-30));
        QCOMPARE(w->RowCount(kv::registers::ListPart::Upper), 0);
        const QDate start = today.addDays(-40);
        w->DTPicker2()->setFocus();
        QTest::keyClicks(w->DTPicker2(), start.toString(QStringLiteral("ddMMyyyy")));
        w->Спр()->setFocus();
        Settle();
        QCOMPARE(w->DTPicker2()->date(), start);
        QCOMPARE(w->RowCount(kv::registers::ListPart::Upper), 1);

        frmSprav* stock = openList("mnuOstatok");
        QVERIFY(stock && stock != w);
        QCOMPARE(stock->DTPicker2()->date(), today);
        const QDate stockDay = today.addDays(-5);
        stock->DTPicker2()->setFocus();
        QTest::keyClicks(stock->DTPicker2(), stockDay.toString(QStringLiteral("ddMMyyyy")));
        stock->Спр()->setFocus();
        Settle();

        QCOMPARE(openList("mnuExpense"), w);
        QCOMPARE(w->DTPicker2()->date(), start);
        QCOMPARE(w->DTPicker3()->date(), today);
        QCOMPARE(w->RowCount(kv::registers::ListPart::Upper), 1);
        QCOMPARE(openList("mnuOstatok"), stock);
        QCOMPARE(stock->DTPicker2()->date(), stockDay);
        // A window opened anew starts on the fixed period again.
        CloseAll();
        w = openList("mnuExpense");
        QCOMPARE(w->DTPicker2()->date(), today.addDays(-30));
    }

    // The stock list shows one day, and a day after today typed there is the day it shows the
    // remainders on, the first time as the second, left by Enter or by Tab.
    void stockOnADayAhead_data() {
        QTest::addColumn<QString>("leave");
        QTest::newRow("Enter") << QStringLiteral("\r");
        QTest::newRow("Tab") << QStringLiteral("\t");
    }
    void stockOnADayAhead() {
        QFETCH(QString, leave);
        CloseAll();
        frmSprav* stock = openList("mnuOstatok");
        QVERIFY(stock);
        const QDate today = QDate::currentDate();
        QCOMPARE(stock->DTPicker2()->date(), today);
        kv::messages::ScriptedAnswerer answers;
        for (const QDate day : {today.addDays(15), today.addDays(40)}) {
            stock->DTPicker2()->setFocus(Qt::TabFocusReason);
            TypeAsKeyboard(stock->DTPicker2(), day.toString(QStringLiteral("dd.MM.yyyy")) + leave);
            Settle();
            // The list is on her day as soon as she has given it.
            QCOMPARE(kv::settings::FindSetting(kv::core::kUserSection, "DTP27_1"),
                     std::optional<QString>(day.toString(Qt::ISODate)));
            // Then she clicks the list to read the remainders.
            kv::test::ClickOver(stock->Спр()->viewport(), QPoint(20, 8));
            Settle();
            stock->FinishFill();
            QCOMPARE(stock->DTPicker2()->date(), day);
            QCOMPARE(stock->Filter().from, day);
        }
        QVERIFY(answers.messages().isEmpty());
        CloseAll();
    }

    // She dismisses a staff member in the record editor: the list sorts him among the
    // dismissed, and the row selected is still his.
    void dismissedStaffStaysSelected() {
        const QStringList names{
            "Белова Анна", "Гришина Ольга",  "Дмитриева Вера",  "Егорова Нина", "Жукова Лена",
            "Зайцева Ира", "Волков Тимофей", "Алексеев Матвей", "Иванова Катя", "Климова Юля"};
        for (const QString& name : names)
            kv::core::App().AppDb->Execute(
                QStringLiteral("INSERT INTO personal (pname, pdate, status) VALUES (?, ?, 0)"),
                {name, QDate(2020, 9, 1)});
        const auto removeStaff = qScopeGuard(
            [] { kv::core::App().AppDb->Execute(QStringLiteral("DELETE FROM personal")); });
        frmSprav* w = openList("mnuPersonal1");
        QVERIFY(w);
        const qint32 volkov =
            Value("SELECT IDP FROM personal WHERE pname = 'Волков Тимофей'").toInt();
        QVERIFY(w->SelectRowByKey(kv::registers::ListPart::Upper, volkov));
        const int before = w->Спр()->currentIndex().row();
        // She double-clicks his row, as she opens a row to edit it.
        const QPoint at = w->Спр()->visualRect(w->Спр()->currentIndex()).center();
        kv::messages::ScriptedAnswerer answers;
        const QStringList problems =
            EditThrough(answers,
                        {{QStringLiteral("Уволен"), true},
                         {QStringLiteral("Дата увольнения"), QDate::currentDate()}},
                        [&] {
                            QTest::mouseClick(w->Спр()->viewport(), Qt::LeftButton, {}, at);
                            QTest::mouseDClick(w->Спр()->viewport(), Qt::LeftButton, {}, at);
                        });
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u',')));
        w->FinishFill();
        QVERIFY(w->Спр()->currentIndex().row() != before);  // sorted among the dismissed
        QCOMPARE(w->CurrentRowKey(kv::registers::ListPart::Upper), std::optional<qint32>(volkov));
        QCOMPARE(w->SelectedRowKeys(kv::registers::ListPart::Upper), std::vector<qint32>{volkov});
    }

    // A name typed in the staff list with its space finds the person: «козлов ф» lands on
    // Козлов Фёдор, not on the first Козлов.
    void typedNameWithItsSpace() {
        for (const char* name : {"Козлов Артём", "Козлов Фёдор", "Белова Анна"})
            kv::core::App().AppDb->Execute(
                QStringLiteral("INSERT INTO personal (pname, pdate, status) VALUES (?, ?, 0)"),
                {QString::fromUtf8(name), QDate(2020, 9, 1)});
        const auto removeStaff = qScopeGuard(
            [] { kv::core::App().AppDb->Execute(QStringLiteral("DELETE FROM personal")); });
        frmSprav* staff = openList("mnuPersonal1");
        QVERIFY(staff);
        staff->Спр()->setFocus();
        kv::test::TypeAsKeyboard(staff->Спр(), QStringLiteral("козлов ф"),
                                 kv::test::KeyboardLayout::Ru);
        QCOMPARE(staff->Спр()->currentIndex().siblingAtColumn(1).data().toString(),
                 QStringLiteral("Козлов Фёдор"));
        QCOMPARE(staff->SelectedRowKeys(kv::registers::ListPart::Upper).size(), std::size_t(1));
        CloseAll();
    }

    // The status line counts the list of the active window: after typing a name, after
    // another list comes forward and after the return; a window without rows does not keep a
    // list's figures.
    void statusLineFollowsTheList() {
        for (const char* name : {"Белова Анна", "Волков Тимофей", "Громова Ирина"})
            kv::core::App().AppDb->Execute(
                QStringLiteral("INSERT INTO personal (pname, pdate, status) VALUES (?, ?, 0)"),
                {QString::fromUtf8(name), QDate(2020, 9, 1)});
        const auto removeStaff = qScopeGuard(
            [] { kv::core::App().AppDb->Execute(QStringLiteral("DELETE FROM personal")); });
        const auto status = [] { return MainWindow()->StatusText(); };
        frmSprav* staff = openList("mnuPersonal1");
        QVERIFY(staff);
        QCOMPARE(status(), QStringLiteral("Строка: 1. Всего строк: 3. Выделено строк: 1."));
        Type(staff->Спр(), QStringLiteral("гр"));
        QCOMPARE(staff->Спр()->currentIndex().siblingAtColumn(1).data().toString(),
                 QStringLiteral("Громова Ирина"));
        QCOMPARE(status(), QStringLiteral("Строка: 3. Всего строк: 3. Выделено строк: 1."));

        frmSprav* groups = openList("mnuGroup");
        QVERIFY(groups && groups != staff);
        QCOMPARE(status(), QStringLiteral("Строка: 1. Всего строк: 1. Выделено строк: 1."));
        // Back, the list is on the row she left and the line says so.
        QCOMPARE(openList("mnuPersonal1"), staff);
        const QString back = QStringLiteral("Строка: 3. Всего строк: 3. Выделено строк: 1.");
        QCOMPARE(status(), back);

        QVERIFY(OpenByMenu<frmHPos>("mnuPlan"));
        QVERIFY(status() != back);
        // Every window closed, no list's figures stay behind.
        QCOMPARE(openList("mnuPersonal1"), staff);
        QCOMPARE(status(), back);
        CloseAll();
        QVERIFY2(!status().contains(QStringLiteral("строк")), qPrintable(status()));
    }

    // She leaves the staff list on its tenth row and brings it back to the front by the
    // "Окно" menu, by Ctrl+Tab and by a click on its title: each time the list reads its rows
    // again (a staff member added meanwhile is there) and the row she left is the one selected,
    // the status line and Delete's question telling so.
    void rowKeptWhenBroughtBack() {
        QTime clock(10, 0, 0);
        const auto restoreClock =
            qScopeGuard([] { frmSprav::Clock() = [] { return QTime::currentTime(); }; });
        // Every activation comes in a second of its own: none is skipped as a repeat.
        frmSprav::Clock() = [&] { return clock = clock.addSecs(1); };
        const QStringList names{"Абрамова Анна", "Авдеева Нина", "Агапова Ира",    "Адамова Юля",
                                "Азарова Лена",  "Акимова Оля",  "Алексеева Катя", "Андреева Вера",
                                "Антонова Ира",  "Волков Егор"};
        auto& db = *kv::core::App().AppDb;
        for (const QString& name : names)
            db.Execute(
                QStringLiteral("INSERT INTO personal (pname, pdate, status) VALUES (?, ?, 0)"),
                {name, QDate(2020, 9, 1)});
        const auto removeStaff =
            qScopeGuard([&db] { db.Execute(QStringLiteral("DELETE FROM personal")); });
        const qint32 volkov = Value("SELECT IDP FROM personal WHERE pname = 'Волков Егор'").toInt();
        QApplication::setActiveWindow(MainWindow());
        frmSprav* staff = openList("mnuPersonal1");
        QVERIFY(staff);
        QMdiSubWindow* staffSub = area()->activeSubWindow();
        QCOMPARE(QApplication::focusWidget(), staff->Спр());
        for (int i = 0; i < 9; ++i)
            QTest::keyClick(staff->Спр(), Qt::Key_Down);
        QCOMPARE(staff->CurrentRowKey(kv::registers::ListPart::Upper),
                 std::optional<qint32>(volkov));
        QVERIFY(openList("mnuGroup"));
        QMdiSubWindow* groupsSub = area()->activeSubWindow();
        MainWindow()->item(QStringLiteral("mnuWindowTileVertical"))->trigger();
        Settle();

        kv::messages::ScriptedAnswerer answers;
        const auto rowKept = [&](const char* how, int row, int rows) {
            QCOMPARE(area()->activeSubWindow(), staffSub);
            staff->FinishFill();
            QCOMPARE(staff->RowCount(kv::registers::ListPart::Upper), rows);
            QVERIFY2(staff->CurrentRowKey(kv::registers::ListPart::Upper) == volkov, how);
            QCOMPARE(staff->SelectedRowKeys(kv::registers::ListPart::Upper),
                     std::vector<qint32>{volkov});
            QCOMPARE(MainWindow()->StatusText(),
                     QStringLiteral("Строка: %1. Всего строк: %2. Выделено строк: 1.")
                         .arg(row)
                         .arg(rows));
            answers.answer(kv::messages::Answer::No);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
            QCOMPARE(answers.messages().last().text,
                     QStringLiteral("Удалить выделенную строку?\r\n\r\n\"Волков Егор\""));
            area()->setActiveSubWindow(groupsSub);
            Settle();
        };
        // A staff member added meanwhile sorts above her row.
        db.Execute(QStringLiteral("INSERT INTO personal (pname, pdate, status) VALUES (?, ?, 0)"),
                   {QStringLiteral("Ааронова Ия"), QDate(2020, 9, 1)});
        MainWindow()->UpdateWindowMenu();
        QAction* entry = nullptr;
        for (QAction* a : MainWindow()->item(QStringLiteral("mnuWindow"))->menu()->actions())
            if (a->text().endsWith(staff->windowTitle())) entry = a;
        QVERIFY(entry);
        entry->trigger();
        Settle();
        rowKept("the window menu", 11, 11);

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        Settle();
        rowKept("Ctrl+Tab", 11, 11);

        QTest::mouseClick(staffSub, Qt::LeftButton, {}, QPoint(staffSub->width() / 2, 8));
        Settle();
        rowKept("a click on its title", 11, 11);
    }

    // «Прививочный журнал»: she clicks Соколов's second record, types the period's end digit by
    // digit without Tab, and the list is read again at the last digit with her row still
    // selected; «Удалить» names that record by its date and deletes it, not his other one. A
    // Ctrl selection of two rows stays through a typed period and F5, and the question names
    // both.
    void refillKeepsHerRows() {
        auto& db = *kv::core::App().AppDb;
        const char* const rows[] = {
            "INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, IDG, pol, date_arrival, status) "
            "VALUES (2, \"Соколов\", \"Артём\", #05/07/2023#, 1, -1, #09/01/2023#, 0)",
            "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (2, 0, 1, #09/01/2023#)",
            "INSERT INTO priviv (IDPR, pname, type_priv) VALUES (90, \"Корь\", 1)",
            "INSERT INTO j_priviv (IDJPR, IDCH, IDPR, jpdate1, jpdate2, done, vac) VALUES (91, 2, "
            "90, #11/29/2025#, #11/29/2025#, -1, 0)",
            "INSERT INTO j_priviv (IDJPR, IDCH, IDPR, jpdate1, done, vac) VALUES (92, 2, 90, "
            "#08/13/2026#, 0, 0)",
            "INSERT INTO j_priviv (IDJPR, IDCH, IDPR, jpdate1, done, vac) VALUES (93, 1, 90, "
            "#10/01/2026#, 0, 0)",
        };
        kv::test::ExecuteAll(db, rows);
        const auto remove = qScopeGuard([&db] {
            for (const char* sql :
                 {"DELETE FROM j_priviv", "DELETE FROM priviv WHERE IDPR=90",
                  "DELETE FROM J_GCHILD WHERE IDCH=2", "DELETE FROM child WHERE IDCH=2"})
                db.Execute(QString::fromUtf8(sql));
        });
        frmSprav* w = openList("mnuJPriviv");
        QVERIFY(w);
        using kv::registers::ListPart;
        w->SetFilterIndex(0, w->Cm1(0)->findData(1, kv::core::kItemDataRole));
        w->SetFilterIndex(1, w->Cm1(1)->findData(90, kv::core::kItemDataRole));
        w->DTPicker2()->setFocus();
        QTest::keyClicks(w->DTPicker2(), QStringLiteral("01012025"));
        w->DTPicker3()->setFocus();
        QTest::keyClicks(w->DTPicker3(), QStringLiteral("31122026"));
        w->Спр()->setFocus();
        Settle();
        const auto keys = [&] {
            std::vector<qint32> all;
            for (const auto& row : w->Rows(ListPart::Upper))
                all.push_back(row.key.value_or(0));
            return all;
        };
        QCOMPARE(keys(), (std::vector<qint32>{93, 91, 92}));
        const auto click = [&](int row, Qt::KeyboardModifiers modifiers = {}) {
            QTest::mouseClick(w->Спр()->viewport(), Qt::LeftButton, modifiers,
                              w->Спр()->visualRect(w->UpperModel()->index(row, 2)).center());
        };
        const auto typeEnd = [&](const char* digits) {
            w->DTPicker3()->setFocus();
            QTest::keyClicks(w->DTPicker3(), QString::fromLatin1(digits));
            Settle();
        };
        click(2);
        typeEnd("14122026");
        QCOMPARE(w->DTPicker3()->date(), QDate(2026, 12, 14));
        QCOMPARE(w->CurrentRowKey(ListPart::Upper), std::optional<qint32>(92));
        QCOMPARE(w->SelectedRowKeys(ListPart::Upper), std::vector<qint32>{92});
        kv::messages::ScriptedAnswerer answers;
        answers.answer(kv::messages::Answer::Yes);
        w->Toolbar1_ButtonClick(w->Toolbar1()->findChild<QAction*>(QStringLiteral("keyDel")));
        Settle();
        QCOMPARE(answers.messages().value(0).text,
                 QStringLiteral("Удалить выделенную строку?\r\n\r\n\"Соколов Артём "
                                "(07.05.2023): прививка «Корь», план 13.08.2026\""));
        QCOMPARE(Value("SELECT count(*) FROM j_priviv WHERE IDJPR=92").toInt(), 0);
        QCOMPARE(Value("SELECT count(*) FROM j_priviv WHERE IDJPR=91").toInt(), 1);

        // Two rows by Ctrl, kept through a typed period and F5.
        click(0);
        click(1, Qt::ControlModifier);
        typeEnd("15122026");
        QCOMPARE(w->SelectedRowKeys(ListPart::Upper), (std::vector<qint32>{93, 91}));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
        Settle();
        QCOMPARE(w->SelectedRowKeys(ListPart::Upper), (std::vector<qint32>{93, 91}));
        answers.answer(kv::messages::Answer::No);
        QTest::keyClick(w->Спр(), Qt::Key_Delete);
        QCOMPARE(answers.messages().value(1).text,
                 QStringLiteral("Удалить выделенные строки (2)?\r\n\r\n\"Иванов Петя "
                                "(15.03.2021): прививка «Корь», план 01.10.2026\"\r\n\"Соколов "
                                "Артём (07.05.2023): прививка «Корь», вакцинация, план 29.11.2025, "
                                "выполнена 29.11.2025\""));
        QCOMPARE(Value("SELECT count(*) FROM j_priviv").toInt(), 2);
        // A start that leaves out her current row keeps the other one she selected, current now.
        db.Execute(
            QStringLiteral("INSERT INTO j_priviv (IDJPR, IDCH, IDPR, jpdate1, done, vac) "
                           "VALUES (94, 2, 90, #02/01/2026#, 0, 0)"));
        QTest::keyClick(w->Спр(), Qt::Key_F5);
        Settle();
        QCOMPARE(keys(), (std::vector<qint32>{93, 91, 94}));
        click(2);
        click(1, Qt::ControlModifier);
        w->DTPicker2()->setFocus();
        QTest::keyClicks(w->DTPicker2(), QStringLiteral("01012026"));
        Settle();
        QCOMPARE(keys(), (std::vector<qint32>{93, 94}));
        QCOMPARE(w->CurrentRowKey(ListPart::Upper), std::optional<qint32>(94));
        QCOMPARE(w->SelectedRowKeys(ListPart::Upper), std::vector<qint32>{94});
    }

    // A new child "Кулага Никита": the names make "Пол" offer «жен». She clicks into the box,
    // types "м" on the Russian layout and Tab: «муж» is chosen and stored.
    void newChildSexByClick() {
        QApplication::setActiveWindow(MainWindow());
        frmSprav* children = openList("mnuChild1");
        QVERIFY(children);
        kv::messages::ScriptedAnswerer answers;
        QString offered, chosen;
        QStringList problems;
        answers.onDialog([&](QDialog& d) {
            auto* e = qobject_cast<frmSD1*>(&d);
            if (!e) return int(QDialog::Rejected);
            for (const auto& [caption, value] :
                 Entries{{QStringLiteral("Фамилия"), QStringLiteral("Кулага")},
                         {QStringLiteral("Имя"), QStringLiteral("Никита")},
                         {QStringLiteral("Дата рождения"), QDate(2022, 5, 4)},
                         {QStringLiteral("Дата зачисления"), QDate(2024, 9, 2)}})
                if (!Enter(*e, caption, value)) problems << caption;
            QComboBox* sex = e->Cm1[size_t(e->FieldIndexByCaption(QStringLiteral("Пол")))];
            QLineEdit* text = sex->lineEdit();
            QTest::mouseClick(text, Qt::LeftButton, {},
                              QPoint(text->width() - 4, text->height() / 2));
            QTest::qWait(0);
            offered = sex->currentText();
            kv::test::TypeAsKeyboard(sex, QStringLiteral("м\t"), KeyboardLayout::Ru);
            chosen = sex->currentText();
            ConfirmOrGiveUp(*e, problems);
            return int(QDialog::Accepted);
        });
        QTest::keyClick(children->Спр(), Qt::Key_Insert);
        Settle();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u',')));
        QCOMPARE(offered, QStringLiteral("жен"));
        QCOMPARE(chosen, QStringLiteral("муж"));
        QCOMPARE(Value("SELECT pol FROM child WHERE fam = 'Кулага'"), QStringLiteral("-1"));
        kv::core::App().AppDb->Execute(QStringLiteral("DELETE FROM child WHERE fam = 'Кулага'"));
    }

    // The empty list of vaccines of a new vaccination, clicked, offers the book of
    // vaccinations; once the book is closed, the status line says again what it said of the
    // register she works in, not the book's figures.
    void bookFiguresGoWithTheBook() {
        QApplication::setActiveWindow(MainWindow());
        kv::core::App().AppDb->Execute(QStringLiteral("DELETE FROM med_priv"));
        frmSprav* journal = openList("mnuJPriviv");
        QVERIFY(journal);
        const QString figures = MainWindow()->StatusText();
        kv::messages::ScriptedAnswerer answers;
        QString inTheBook, afterTheBook;
        answers.onDialog([&](QDialog& d) {
            auto* e = qobject_cast<frmSD1*>(&d);
            if (!e) return int(QDialog::Rejected);
            e->Cm1[0]->setCurrentIndex(e->Cm1[0]->findData(5));
            e->Ch1[5]->setChecked(true);
            answers.answer(kv::messages::Answer::Yes);
            answers.onDialog([&](QDialog&) {
                inTheBook = MainWindow()->StatusText();
                return int(QDialog::Rejected);
            });
            QTest::mouseClick(e->Cm1[8]->lineEdit(), Qt::LeftButton);
            Settle();
            afterTheBook = MainWindow()->StatusText();
            return int(QDialog::Rejected);
        });
        QTest::keyClick(journal->Спр(), Qt::Key_Insert);
        Settle();
        QCOMPARE(answers.dialogs().size(), 2);
        QVERIFY2(inTheBook.startsWith(QStringLiteral("Строка: ")), qPrintable(inTheBook));
        QCOMPARE(afterTheBook, figures);
    }

    // Opened beside a maximised window, from the menu, each register's list takes Insert at
    // once: the record window comes up. Brought forward again from the menu, likewise.
    void listTakesTheKeys() {
        QVERIFY(openList("mnuChild1"));
        area()->activeSubWindow()->showMaximized();
        Settle();
        kv::messages::ScriptedAnswerer answers;
        QStringList editors;
        answers.onDialog([&](QDialog& d) {
            editors << d.windowTitle();
            return int(QDialog::Rejected);
        });
        // The program's own add command runs, recorded on its way.
        auto& add = kv::registers::ListCommands().AddRecord;
        const auto programAdd = add;
        QList<int> added;
        const auto restore = qScopeGuard([&] { add = programAdd; });
        add = [&](kv::registers::ListWindow& w, kv::registers::ListPart list) {
            added << int(w.WindowRegisterCode());
            programAdd(w, list);
        };
        for (const char* item :
             {"mnuExpense", "mnuSpisanie", "mnuJPriviv", "mnuJReaction", "mnuSanacia"}) {
            frmSprav* w = openList(item);
            QVERIFY2(w, item);
            QVERIFY(area()->activeSubWindow()->isMaximized());
            QVERIFY2(QApplication::focusWidget() == w->Спр(), item);
            const qsizetype before = added.size();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert);
            Settle();
            QCOMPARE(added.size(), before + 1);
            QCOMPARE(added.last(), int(w->WindowRegisterCode()));
            for (QMdiSubWindow* sub : area()->subWindowList())
                if (qobject_cast<frmSprav*>(sub->widget()) == nullptr) sub->close();
            Settle();
        }
        frmSprav* w = openList("mnuExpense");
        w->DTPicker3()->setFocus();
        QVERIFY(openList("mnuJReaction"));
        QCOMPARE(openList("mnuExpense"), w);
        QCOMPARE(QApplication::focusWidget(), w->Спр());
    }

    // "Окно – Каскад" leaves the keys in the month grid, so Down moves in the grid and not the
    // month; closing a window brings back the one she came from.
    void cascadeAndClosing() {
        frmHPos* grid = OpenByMenu<frmHPos>("mnuPlan");
        QVERIFY(grid);
        QMdiSubWindow* gridSub = area()->activeSubWindow();
        gridSub->showMaximized();
        Settle();
        grid->HF1()->setFocus();
        const int month = grid->Cm1()->currentIndex();
        MainWindow()->item(QStringLiteral("mnuWindowCascade"))->trigger();
        Settle();
        QVERIFY(QApplication::focusWidget() != grid->Cm1());
        QCOMPARE(QApplication::focusWidget(), grid->HF1());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(grid->Cm1()->currentIndex(), month);

        QVERIFY(openList("mnuChild1"));
        QMdiSubWindow* children = area()->activeSubWindow();
        QVERIFY(openList("mnuGroup"));
        area()->setActiveSubWindow(gridSub);
        Settle();
        QVERIFY(openList("mnuJReaction"));
        MainWindow()->item(QStringLiteral("mnuFileClose"))->trigger();
        Settle();
        QCOMPARE(area()->activeSubWindow(), gridSub);
        area()->setActiveSubWindow(children);
        Settle();
        MainWindow()->item(QStringLiteral("mnuFileClose"))->trigger();
        Settle();
        QCOMPARE(area()->activeSubWindow(), gridSub);
    }

    // The prints of the attendance grid and the fills of the days off are behind a menu arrow
    // that opens on a click.
    void menuArrowsOpenOnClick() {
        for (auto [item, key] : {std::pair{"mnuPlan", "Den"}, std::pair{"mnuVih", "keyFiltr"},
                                 std::pair{"mnuVih", "Den"}}) {
            frmHPos* grid = OpenByMenu<frmHPos>(item);
            QVERIFY(grid);
            auto* button =
                qobject_cast<QToolButton*>(grid->Toolbar1()->widgetForAction(grid->Button(key)));
            QVERIFY2(button, key);
            QCOMPARE(button->popupMode(), QToolButton::MenuButtonPopup);
            QStyleOptionToolButton option;
            option.initFrom(button);
            option.subControls = QStyle::SC_ToolButton | QStyle::SC_ToolButtonMenu;
            option.features = QStyleOptionToolButton::MenuButtonPopup;
            const QRect arrow = button->style()->subControlRect(QStyle::CC_ToolButton, &option,
                                                                QStyle::SC_ToolButtonMenu, button);
            QVERIFY2(arrow.width() >= 8, key);
            QTimer::singleShot(0, [] {
                if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
            });
            QMenu* menu = grid->Button(key)->menu();
            QSignalSpy shown(menu, &QMenu::aboutToShow);
            QTest::mouseClick(button, Qt::LeftButton, {}, arrow.center());
            QCOMPARE(shown.size(), 1);
            CloseAll();
        }
    }

    // In the attendance grid the Menu key and Shift+F10 open "Действия" at her cell, with the
    // toolbar's commands as the buttons stand; a day of hers out of sight comes into view
    // first. The mark chosen there is the mode the buttons show.
    void gridCommandsByMenuKey() {
        frmHPos* grid = OpenByMenu<frmHPos>("mnuPlan");
        QVERIFY(grid);
        // The frame wholly on the screen, as small as a small screen makes it: her cell at the
        // grid's right edge is on the screen, past the grid's view.
        const QRect frame = MainWindow()->geometry();
        const auto keep = qScopeGuard([frame] { MainWindow()->setGeometry(frame); });
        MainWindow()->setGeometry(QRect(QPoint(0, 30), QSize(800, 570)));
        area()->activeSubWindow()->showMaximized();
        ShowMonth2024(grid, 3);
        QTableWidget* cells = grid->HF1();
        const int row = RowOf(grid, QStringLiteral("Иванов Петя"));
        QVERIFY(row > 0);
        cells->setFocus();
        cells->setCurrentCell(row, grid->Grid().DayColumn(28));
        cells->horizontalScrollBar()->setValue(0);
        Settle();
        const QModelIndex day = cells->currentIndex();
        QVERIFY(!static_cast<FrozenTable*>(cells)->InView(day));
        QRect opened;
        QRect cell;
        QCOMPARE(MenuByKey([] { PressMenuKey(false); },
                           [&](QMenu& menu) {
                               opened = menu.geometry();
                               const QRect at = cells->visualRect(day);
                               cell =
                                   QRect(cells->viewport()->mapToGlobal(at.topLeft()), at.size());
                               Choose(menu, QStringLiteral("Пропуск по болезни"));
                           }),
                 kAttendanceCommands);
        QVERIFY(static_cast<FrozenTable*>(cells)->InView(day));
        // Under her cell, beside it as far as the screen's edge lets it.
        QVERIFY2(opened.top() == cell.bottom() && opened.left() <= cell.left() &&
                     cell.left() < opened.right(),
                 qPrintable(QStringLiteral("menu at %1,%2, cell at %3,%4")
                                .arg(opened.left())
                                .arg(opened.top())
                                .arg(cell.left())
                                .arg(cell.bottom())));
        QVERIFY(grid->Button(QStringLiteral("prop_ill"))->isChecked());
        QVERIFY(!grid->Button(QStringLiteral("prishel"))->isChecked());
        // Shift+F10 shows the mode she chose; Esc closes the menu and changes nothing.
        QStringList again = kAttendanceCommands;
        again[2] = QStringLiteral("Пришел");
        again[3] = QStringLiteral("Пропуск по болезни *");
        QCOMPARE(MenuByKey([] { PressMenuKey(true); },
                           [](QMenu& menu) { QTest::keyClick(&menu, Qt::Key_Escape); }),
                 again);
        QVERIFY(grid->Button(QStringLiteral("prop_ill"))->isChecked());
        // The keys go back to her cell.
        QCOMPARE(MainWindow()->focusWidget(), cells);
    }

    // The day fill chosen by Shift+F10 asks first, naming her day; only ОК fills it.
    void gridDayFillByMenuKey_data() {
        QTest::addColumn<int>("hand");
        for (Hand hand : {Hand::Ok, Hand::Cancel, Hand::Esc, Hand::Close})
            QTest::addRow("%s", qPrintable(kv::test::HandName(hand))) << int(hand);
    }
    void gridDayFillByMenuKey() {
        QFETCH(int, hand);
        App().AppDb->Execute(QStringLiteral("DELETE * FROM j_attend"));
        frmHPos* grid = OpenByMenu<frmHPos>("mnuPlan");
        QVERIFY(grid);
        ShowMonth2024(grid, 3);
        const int row = RowOf(grid, QStringLiteral("Иванов Петя"));
        QVERIFY(row > 0);
        grid->HF1()->setFocus();
        grid->HF1()->setCurrentCell(row, grid->Grid().DayColumn(4));
        Settle();
        const QStringList before = kv::test::WholeDatabase();
        kv::test::HandAnswers answers;
        answers.queue({Hand(hand)});
        MenuByKey([] { PressMenuKey(true); },
                  [](QMenu& menu) {
                      Choose(menu, QStringLiteral("Заполнить текущий день по умолчанию"));
                  });
        QVERIFY2(answers.missed().isEmpty(), qPrintable(answers.missed()));
        QCOMPARE(
            answers.asked,
            QStringList{QStringLiteral("Заполнить выбранный день (04.03.2024) по умолчанию?")});
        const QString days = QStringLiteral("SELECT IDCH, jdate FROM j_attend ORDER BY jdate");
        if (Hand(hand) == Hand::Ok)
            QCOMPARE(Rows(days), QStringList{QStringLiteral("1|2024-03-04")});
        else
            QCOMPARE(kv::test::WholeDatabase(), before);
    }

    // In the vaccination register the Menu key opens "Действия" at her row: the row commands,
    // then the rest of the toolbar's; the plan ("Прививочный план") chosen there opens the group
    // entry as its button does.
    void listCommandsByMenuKey() {
        frmSprav* list = openList("mnuJPriviv");
        QVERIFY(list);
        list->Спр()->setFocus();
        kv::messages::ScriptedAnswerer windows;
        QString entry;
        windows.onDialog([&](QDialog& d) {
            entry = d.objectName();
            return int(QDialog::Rejected);
        });
        const QStringList seen =
            MenuByKey([] { PressMenuKey(false); },
                      [](QMenu& menu) { Choose(menu, QStringLiteral("Прививочный план")); });
        QCOMPARE(seen.mid(0, 5), (QStringList{"Новая строка", "Изменить (открыть)",
                                              "Копировать строку", "Удалить строку", "-"}));
        QVERIFY2(seen.contains(QStringLiteral("Прививочный план")) &&
                     seen.contains(QStringLiteral("Выполнить прививочный план")) &&
                     seen.contains(QStringLiteral("Печать")),
                 qPrintable(seen.join(u'|')));
        QCOMPARE(entry, QStringLiteral("frmPriv"));
    }

    // Every command of a register window's toolbar is in its "Действия", whatever window it
    // is: each button shown, with the items of its drop-down list, by its name, and chosen only
    // where the button may be pressed; each once (an item named as its button is the button's
    // command: «Заполнить текущий месяц по умолчанию» of the days off). The staff examinations'
    // lower list offers the toolbar above it.
    void everyToolbarCommandInTheMenu_data() {
        QTest::addColumn<QString>("item");
        for (const char* item : {"mnuDayMenu", "mnuPlan", "mnuVih", "mnuJtempRej", "mnuJTempVlR",
                                 "mnuZdorSotr", "mnuChild1", "mnuGroup", "mnuJPriviv",
                                 "mnuTypeMenu", "mnuDays", "mnuReceip", "mnuMeds"})
            QTest::newRow(item) << QString::fromLatin1(item);
    }
    void everyToolbarCommandInTheMenu() {
        QFETCH(QString, item);
        // A member of the staff, for the staff's grid; the lists of staff are tried without.
        App().AppDb->Execute(
            QStringLiteral("INSERT INTO personal (pname, pdate, status) VALUES (\"Белова Анна\", "
                           "#01/10/2020#, 0)"));
        const auto leave =
            qScopeGuard([] { App().AppDb->Execute(QStringLiteral("DELETE FROM personal")); });
        kv::core::frmMain* main = MainWindow();
        main->item(item)->trigger();
        Settle();
        QMdiSubWindow* sub = area()->currentSubWindow();
        QVERIFY(sub);
        auto* child = kv::core::AsRegisterChild(sub);
        QVERIFY(child);
        // Shown where the window has a command: the illness grid has none.
        bool commands = false;
        for (QAction* a : child->Toolbar1()->actions())
            commands = commands || (a->isVisible() && qobject_cast<QToolButton*>(
                                                          child->Toolbar1()->widgetForAction(a)));
        QCOMPARE(main->mnuDeySpr()->menuAction()->isVisible(), commands);
        QCOMPARE(commands, item != QStringLiteral("mnuDayMenu"));
        const auto check = [&](QToolBar* toolbar) {
            emit main->mnuDeySpr()->aboutToShow();
            QHash<QString, QAction*> entries;
            QStringList texts;
            for (QAction* a : main->mnuDeySpr()->actions())
                if (a->isVisible() && !a->isSeparator()) {
                    QVERIFY2(!a->text().isEmpty(), qPrintable(a->objectName()));
                    QVERIFY2(!texts.contains(a->text()), qPrintable(item + u' ' + a->text()));
                    texts << a->text();
                    entries.insert(a->objectName(), a);
                }
            const std::map<QString, QString> rows{{"keyAdd", "mnuDS1"},
                                                  {"keyEdit", "mnuDS2"},
                                                  {"keyCopy", "mnuDS3"},
                                                  {"keyDel", "mnuDS4"}};
            for (QAction* button : toolbar->actions()) {
                if (!button->isVisible() || button->isSeparator() ||
                    !qobject_cast<QToolButton*>(toolbar->widgetForAction(button)))
                    continue;
                QList<QAction*> commands{button};
                if (button->menu())
                    for (QAction* a : button->menu()->actions())
                        if (a->isVisible()) commands << a;
                for (QAction* command : commands) {
                    // An item named as its button is the button's entry.
                    const QAction* own = entries.value(button->objectName());
                    const QString key = command != button && own && command->text() == own->text()
                                            ? button->objectName()
                                            : command->objectName();
                    const auto row = rows.find(key);
                    QAction* e = entries.value(row != rows.end() ? row->second : key);
                    QVERIFY2(e, qPrintable(item + u' ' + key));
                    if (row == rows.end())
                        QVERIFY2(e->isEnabled() == command->isEnabled(),
                                 qPrintable(item + u' ' + key));
                }
            }
        };
        check(child->Toolbar1());
        if (auto* staff = qobject_cast<frmSprav*>(sub->widget());
            staff && staff->WindowRegisterCode() == kv::core::RegStaffMedicalExams) {
            // Opened by the Menu key over the lower list.
            QToolBar* lower = staff->findChild<QToolBar*>(QStringLiteral("Toolbar_spr2"));
            QVERIFY(lower);
            staff->Спр2()->setFocus();
            const QStringList seen =
                MenuByKey([] { PressMenuKey(false); },
                          [](QMenu& menu) { QTest::keyClick(&menu, Qt::Key_Escape); });
            QCOMPARE(seen, (QStringList{"Новая строка", "Изменить (открыть)", "Копировать строку",
                                        "Удалить строку", "-", "Печать"}));
        }
    }

    // "Выберите вид отчета": a box ticked by the keys and Enter start the report; the title
    // shows no mark of unsaved changes.
    void reportVariantByKeys() {
        QList<int> started;
        kv::core::MainSeams().StartReport = [&](const QString&, int variant) {
            started << variant;
        };
        kv::messages::ScriptedAnswerer answers;
        QString title;
        answers.onDialog([&](QDialog& d) {
            d.show();
            QApplication::setActiveWindow(&d);
            const QList<QCheckBox*> boxes = d.findChildren<QCheckBox*>();
            QCheckBox* last = nullptr;
            for (QCheckBox* b : boxes)
                if (b->text().contains(QStringLiteral("за 1 год по группам")) ||
                    b->toolTip().contains(QStringLiteral("за 1 год по группам")))
                    last = b;
            if (!last && boxes.size() >= 4) last = boxes.at(3);
            if (!last) return int(QDialog::Rejected);
            last->setFocus();
            if (!last->isChecked()) QTest::keyClick(last, Qt::Key_Space);
            title = d.windowTitle();
            QTest::keyClick(last, Qt::Key_Return);
            return d.isVisible() ? int(QDialog::Rejected) : d.result();
        });
        MainWindow()->item(QStringLiteral("mnuChis"))->trigger();
        Settle();
        QCOMPARE(started, QList<int>{3});
        QVERIFY2(!title.contains(u'*'), qPrintable(title));
        QVERIFY(title.startsWith(QStringLiteral("Выберите вид отчета")));
    }
};

QTEST_MAIN(TestListKeys)
#include "test_list_keys.moc"
