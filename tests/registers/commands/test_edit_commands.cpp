// Add, edit and copy from a list window on a small database: the entry window's presets and the
// window's follow-up after it (a scripted entry window), the refusals and questions, the receipt
// made from an order, and the document numbers.

#include <QtTest>

#include "core/app_state.h"
#include "database/create.h"
#include "database/db_procedures.h"
#include "platform/messages.h"
#include "platform/settings.h"
#include "registers/commands/document_numbers.h"
#include "registers/commands/edit_commands.h"
#include "testsupport.h"

using namespace kv::registers::commands;
using kv::core::App;
using kv::messages::Answer;
using kv::messages::ScriptedAnswerer;

namespace {

// Rows written once by initTestCase and shared by every test. QtTest runs the slots in declaration
// order, so later tests see what earlier ones changed: receipt 5's sum, the receipt made from
// order 1, and period_ozenki rows. Worked numbers used below: order 1's lines total 4·5 + 7·5 +
// 1·5 = 60 against its stored sum of 55. Batch 50 is worth 3·2 = 6 and batch 51 is worth 9·4 = 36.
// Vaccination 2 is dated 10 February, before the March period.
const char* const kFixture[] = {
    "INSERT INTO type_group (IDTG, tgname, status, yj) VALUES (1, \"Младшая\", 0, 3)",
    "INSERT INTO groupp (IDG, num, gname, IDTG) VALUES (1, 1, \"Солнышко\", 1)",
    "INSERT INTO groupp (IDG, num, gname, IDTG) VALUES (2, 2, \"Радуга\", 1)",
    "INSERT INTO child (IDCH, fam, name_sh, IDG, status) VALUES (10, \"Иванова\", \"Анна\", 1, 0)",
    "INSERT INTO j_priviv (IDJPR, jpdate1, IDPR, IDCH) VALUES (1, #03/10/2024#, 1, 10)",
    "INSERT INTO j_priviv (IDJPR, jpdate1, IDPR, IDCH) VALUES (2, #02/10/2024#, 1, 10)",
    "INSERT INTO meds (IDM, mname, time_storage, time_period) VALUES (100, \"Бинт\", 48, 1)",
    "INSERT INTO meds (IDM, mname, time_storage, time_period) VALUES (101, \"Йод\", 1, 4)",
    "INSERT INTO supplier (IDS, sname) VALUES (1, \"Фарм\")",
    "INSERT INTO orders (id, odate, №docum, IDS, status, status1, sum) "
    "VALUES (1, #01/31/2024#, \"З-1\", 1, -1, 0, 55)",
    "INSERT INTO order_point (id, id_orders, IDM, quantity, cost) VALUES (1, 1, 100, 4, 5)",
    "INSERT INTO order_point (id, id_orders, IDM, quantity, cost) VALUES (2, 1, 101, 7, 5)",
    "INSERT INTO order_point (id, id_orders, IDM, quantity, cost) VALUES (3, 1, 100, 1, 5)",
    "INSERT INTO receipt (id, rdate, №docum, IDS, status, sum) "
    "VALUES (5, #03/01/2024#, \"ПР-15\", 1, -1, 0)",
    "INSERT INTO storage (id, IDM, quantity, id_receipt, status, cost) VALUES (50, 100, 3, 5, 0, "
    "2)",
    "INSERT INTO storage (id, IDM, quantity, status, cost) VALUES (51, 101, 9, -1, 4)",
    "INSERT INTO personal (IDP, pname) VALUES (7, \"Петрова\")",
    // Rows whose filters differ from those of the rows above: another group, a graduate, a post,
    // another vaccination, a dispensary record begun in a later year.
    "INSERT INTO child (IDCH, fam, name_sh, IDG, status) VALUES (11, \"Петров\", \"Иван\", 2, 0)",
    "INSERT INTO child (IDCH, fam, name_sh, IDG, status) VALUES (12, \"Зуев\", \"Олег\", 1, -1)",
    "INSERT INTO work (IDW, wname) VALUES (2, \"Воспитатель\")",
    "INSERT INTO personal (IDP, pname, IDW) VALUES (8, \"Волкова\", 2)",
    "INSERT INTO j_priviv (IDJPR, jpdate1, IDPR, IDCH) VALUES (3, #03/12/2024#, 2, 11)",
    "INSERT INTO j_disp (IDJD, IDCH, IDI, DateBeg) VALUES (1, 10, 1, #02/01/2025#)",
};

// The entry window: records every request and answers with the result queued for it.
struct ScriptedEditor {
    // Every request the command sends, in order; tests read first() or last() when one editor
    // serves several commands.
    QList<EditorRequest> requests;
    // Returned by copy on every call, so a test can change it between commands on the same editor.
    EditorResult next;
    // The lambda captures this, so the ScriptedEditor must outlive every command that is given its
    // seam.
    EditorSeam seam() {
        return [this](const EditorRequest& r) {
            requests.append(r);
            return next;
        };
    }
};

// A result for a saved window: the saved record, its owner as the second record id and, for screen
// 19, the period end it reports.
EditorResult saved(qint32 id, qint32 owner, QDate end = {}) {
    EditorResult r;
    r.saved = true;
    r.recordId = id;
    r.secondRecordId = owner;
    r.periodEndDate = end;
    return r;
}
// An unsaved window that still carries values. A follow-up that read recordId 99, owner 2 or a
// late end would move the list, so the cases that use it catch any such read.
EditorResult closed(qint32 staleId = 99, QDate staleEnd = {}) {
    EditorResult r;
    r.recordId = staleId;  // a closed window's values are never read
    r.secondRecordId = 2;
    r.periodEndDate = staleEnd;
    return r;
}

// Which of AddRecord, EditRecord or CopyRecord a case calls.
enum class Cmd { Add, Edit, Copy };

// One run of an entry-window command. The fields after "Expected" are checked against the single
// request the editor receives and the outcome's follow-up.
struct EditorCase {
    const char* name;
    RegisterCode code;
    Cmd cmd;
    ListPart list;
    qint32 key;  // the selected row of the acted list (27: the lower list)
    EditorResult result;
    // Expected.
    EntryWindow window;
    // The register code the request must carry.
    RegisterCode screen;
    qint32 recordId;
    bool copyMode;
    // Empty when no filter may move; otherwise the index within the first filter's items {1, 2}.
    std::optional<int> firstFilterIndex;
    std::optional<qint32> selectUpperKey;
    bool focusOnly;
    // The follow-up period bounds; either one differing from kFrom/kTo must also raise the
    // matching changed flag.
    QDate from;
    QDate to;
};

// The period every ListState starts with; follow-up periods are compared against it.
const QDate kFrom(2024, 3, 1);
const QDate kTo(2024, 3, 31);
const auto RE = EntryWindow::RecordEditor;
const auto Up = ListPart::Upper;

// Worked cases. Child 11 is in group 2, which is index 1 of {1, 2}. End 7 April lies past the 31
// March end, so the period end moves to it. Vaccination 2 is dated 10 February, so the period
// start moves to the record's date rather than to its 17 February end. Copying batch 50 selects
// its medicine 100 above. Order 1's date of 31 January moves the start for register 23.
const EditorCase kEditorCases[] = {
    {"child moved to another group", 4, Cmd::Edit, Up, 11, saved(11, 2), RE, 4, 11, false, 1, 11,
     false, kFrom, kTo},
    {"closed edit keeps the filter",
     4,
     Cmd::Edit,
     Up,
     10,
     closed(),
     RE,
     4,
     10,
     false,
     {},
     10,
     false,
     kFrom,
     kTo},
    {"closed add selects no row",
     4,
     Cmd::Add,
     Up,
     0,
     closed(),
     RE,
     4,
     0,
     false,
     {},
     0,
     false,
     kFrom,
     kTo},
    {"19 end and date inside",
     19,
     Cmd::Edit,
     Up,
     1,
     saved(1, 1, {2024, 3, 20}),
     RE,
     19,
     1,
     false,
     {},
     1,
     false,
     kFrom,
     kTo},
    {"19 end after the period",
     19,
     Cmd::Edit,
     Up,
     1,
     saved(1, 1, {2024, 4, 7}),
     RE,
     19,
     1,
     false,
     {},
     1,
     false,
     kFrom,
     {2024, 4, 7}},
    {"19 date before the period",
     19,
     Cmd::Edit,
     Up,
     2,
     saved(2, 1, {2024, 2, 17}),
     RE,
     19,
     2,
     false,
     {},
     2,
     false,
     {2024, 2, 10},
     kTo},
    {"19 closed with a stale end",
     19,
     Cmd::Edit,
     Up,
     1,
     closed(1, {2024, 6, 30}),
     RE,
     19,
     1,
     false,
     {},
     1,
     false,
     kFrom,
     kTo},
    {"15 selects its saved row",
     15,
     Cmd::Add,
     Up,
     0,
     saved(3, 0),
     RE,
     15,
     0,
     false,
     {},
     3,
     false,
     kFrom,
     kTo},
    {"27 copies the batch below",
     27,
     Cmd::Copy,
     Up,
     50,
     saved(50, 0),
     RE,
     27,
     50,
     true,
     {},
     100,
     false,
     kFrom,
     kTo},
    {"23 opens the documents window",
     23,
     Cmd::Edit,
     Up,
     1,
     saved(1, 0),
     EntryWindow::DocumentsWindow,
     23,
     1,
     false,
     {},
     1,
     false,
     {2024, 1, 31},
     kTo},
};

}  // namespace

class TestEditCommands : public QObject {
    Q_OBJECT
    kv::test::TestEnvironment env;

    // Every test works on the database that initTestCase creates and fills.
    kv::dao::Database& db() { return *App().AppDb; }
    // A list with two upper rows and one lower row. Both filters offer items {1, 2} with the first
    // chosen, and the period is March 2024; each test overrides only what it varies.
    ListState state(RegisterCode code, ListPart list = ListPart::Upper) {
        ListState s;
        s.code = code;
        s.list = list;
        s.upperRowCount = 2;
        s.lowerRowCount = 1;
        s.first = {{1, 2}, 0};
        s.second = {{1, 2}, 0};
        s.period = {kFrom, kTo};
        return s;
    }

  private slots:
    void initTestCase() {
        // Creates the database file inside the test environment's directory before the fixture
        // rows go in.
        QVERIFY(kv::database::CreateDatabaseFile(env.path(QStringLiteral("c.mdb")), false));
        kv::test::ExecuteAll(db(), kFixture);
    }

    // One data row per entry of kEditorCases, named after it, so a failure names the case.
    void openRecordEditor_data() {
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(std::size(kEditorCases)); ++i)
            QTest::newRow(kEditorCases[i].name) << i;
    }
    void openRecordEditor() {
        QFETCH(int, index);
        const EditorCase& c = kEditorCases[index];
        ScriptedEditor editor;
        editor.next = c.result;
        ListState s = state(c.code, c.list);
        // The key is set as both upper and lower key, so a case acting on either list finds its
        // row.
        s.upperKey = c.key;
        s.lowerKey = c.key;
        // The third field is the date the commands receive; here it is 15 March, inside the
        // period.
        const CommandEnv cmdEnv{editor.seam(), {}, QDate(2024, 3, 15)};
        // Dispatches on the case's command; all three take the same database, list state and
        // environment.
        const CommandOutcome out = c.cmd == Cmd::Add    ? AddRecord(db(), s, cmdEnv)
                                   : c.cmd == Cmd::Edit ? EditRecord(db(), s, cmdEnv)
                                                        : CopyRecord(db(), s, cmdEnv);
        QVERIFY(!out.problem);
        // Exactly one window must open per command, and none of these cases may be refused
        // beforehand.
        QCOMPARE(editor.requests.size(), 1);
        const EditorRequest& r = editor.requests.first();
        QCOMPARE(r.window, c.window);
        QCOMPARE(r.registerCode, c.screen);
        QCOMPARE(r.recordId, c.recordId);
        QCOMPARE(r.copyMode, c.copyMode);
        QVERIFY(out.editorShown);
        QCOMPARE(out.followUp.firstFilterIndex, c.firstFilterIndex);
        QCOMPARE(out.followUp.selectUpperKey, c.selectUpperKey);
        QCOMPARE(out.followUp.focusOnly, c.focusOnly);
        QCOMPARE(out.followUp.period.from, c.from);
        QCOMPARE(out.followUp.period.to, c.to);
        // A changed flag is expected exactly when that bound differs from the starting period, so
        // a moved bound without its flag, or the reverse, fails.
        QCOMPARE(out.followUp.periodStartChanged, c.from != kFrom);
        QCOMPARE(out.followUp.periodEndChanged, c.to != kTo);
    }

    // A child's row opened while the list names no group hands over the child's group; closed
    // unsaved, the list still names none. A group named by the list is handed over as it is.
    void childRowWithoutGroup() {
        ScriptedEditor editor;
        const CommandEnv cmdEnv{editor.seam(), {}, QDate(2024, 3, 15)};
        // Screen 19 with no group chosen (index -1); row 1 is vaccination 1 of child 10, who is in
        // group 1.
        ListState s = state(19);
        s.upperKey = 1;
        s.first.index = -1;
        editor.next = closed();
        // Edit and copy are run through the same function-pointer loop, since both must hand over
        // the child's group the same way.
        for (const auto command : {&EditRecord, &CopyRecord}) {
            const CommandOutcome out = command(db(), s, cmdEnv);
            // requests.last() is read because the one editor accumulates requests across the loop.
            QCOMPARE(editor.requests.last().secondRecordId, std::optional<qint32>(1));
            QCOMPARE(out.followUp.firstFilterIndex, std::optional<int>());
        }
        // Once saved with owner 1, the filter moves to index 0, where group 1 sits in {1, 2}.
        editor.next = saved(1, 1);
        QCOMPARE(EditRecord(db(), s, cmdEnv).followUp.firstFilterIndex, std::optional<int>(0));
        // With group 2 chosen (index 1), the request carries 2 from the list even though the row's
        // child is in group 1.
        s.first.index = 1;
        EditRecord(db(), s, cmdEnv);
        QCOMPARE(editor.requests.last().secondRecordId, std::optional<qint32>(2));
    }

    // Every filter of a list moves to show the row she saved, where its choice hides it; a
    // filter that shows the row already stays.
    void everyFilterFollowsTheSavedRow_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<qint32>("row");
        QTest::addColumn<QList<qint32>>("firstItems");
        // Filter item data; the list state always starts on index 0 of each, or on no second
        // filter when its list is empty.
        QTest::addColumn<QList<qint32>>("secondItems");  // chosen: the first of each
        QTest::addColumn<int>("first");                  // -1: stays
        QTest::addColumn<int>("second");
        const QList<qint32> groups{1, 2};
        const QList<qint32> status{0, 1, -1};  // «Невыпущенные», «Выпущенные», «Все»
        // Row 3 is vaccination 3 of child 11 (group 2, vaccination type 2), so with 1 chosen in
        // both lists, both filters move to index 1.
        QTest::newRow("19 group and vaccination") << 19 << 3 << groups << groups << 1 << 1;
        QTest::newRow("19 both shown") << 19 << 1 << groups << groups << -1 << -1;
        // Child 12 is a graduate, with status -1 in group 1: the group filter stays, and the
        // status filter moves from «Невыпущенные» to index 1.
        QTest::newRow("4 graduate") << 4 << 12 << groups << status << -1 << 1;
        QTest::newRow("4 group") << 4 << 11 << groups << status << 1 << -1;
        QTest::newRow("4 «Все» shows a graduate")
            << 4 << 12 << groups << QList<qint32>{-1, 0} << -1 << -1;
        // Staff member 8 holds post 2, which is index 1 of {0, 2}. Staff member 7 has no post and
        // lands on item 0, which is index 1 of {2, 0}.
        QTest::newRow("6 post") << 6 << 8 << QList<qint32>{0, 2} << QList<qint32>{} << 1 << -1;
        QTest::newRow("6 without a post")
            << 6 << 7 << QList<qint32>{2, 0} << QList<qint32>{} << 1 << -1;
        // Dispensary record 1 began in February 2025. A year filter on 2024 moves to 2025, while
        // 2026 already shows it.
        QTest::newRow("61 a later year")
            << 61 << 1 << groups << QList<qint32>{2024, 2025} << -1 << 1;
        QTest::newRow("61 an earlier year shows it")
            << 61 << 1 << groups << QList<qint32>{2026, 2025} << -1 << -1;
        // Group 2 is of age group 1, which is index 1 of {2, 1}.
        QTest::newRow("3 age group") << 3 << 2 << QList<qint32>{2, 1} << QList<qint32>{} << 1 << -1;
    }
    void everyFilterFollowsTheSavedRow() {
        QFETCH(int, code);
        QFETCH(qint32, row);
        QFETCH(QList<qint32>, firstItems);
        QFETCH(QList<qint32>, secondItems);
        QFETCH(int, first);
        QFETCH(int, second);
        ScriptedEditor editor;
        editor.next = saved(row, 0);
        ListState s = state(RegisterCode(code));
        s.upperKey = row;
        s.first = {std::vector<qint32>(firstItems.begin(), firstItems.end()), 0};
        // An empty second list is given index -1, so the register runs with no second filter
        // chosen.
        s.second = {std::vector<qint32>(secondItems.begin(), secondItems.end()),
                    secondItems.isEmpty() ? -1 : 0};
        const CommandOutcome out = EditRecord(db(), s, {editor.seam(), {}, QDate(2024, 3, 15)});
        // value_or(-1) turns "no move" into the -1 that the data rows use for "stays".
        QCOMPARE(out.followUp.firstFilterIndex.value_or(-1), first);
        QCOMPARE(out.followUp.secondFilterIndex.value_or(-1), second);
    }

    // A cancel leaves the list as it was, whatever the closed window left in the hand-over: no
    // filter moves (the staff list on «Воспитатель» never turns to «Без должности», whose item
    // data 0 a closed window's owner would name), the period stays and the row she was on stays
    // selected, for add, edit and copy.
    void cancelLeavesTheList() {
        for (const RegisterCode code : {6, 4, 19, 61, 69})
            for (const Cmd cmd : {Cmd::Add, Cmd::Edit, Cmd::Copy}) {
                ScriptedEditor editor;
                // The stale end of 30 June lies past the period, and stale id 3 differs from staff
                // member 8, so a follow-up that read them would show it.
                editor.next = closed(3, {2024, 6, 30});
                // Owner 0 is the item data at index 1 of {2, 0, 1}, so reading it would move the
                // first filter.
                editor.next.secondRecordId = 0;
                ListState s = state(code);
                s.first = {{2, 0, 1}, 0};
                // Each register gets a row its list holds: staff member 8 for 6, dispensary record
                // 1 for 61, and row 3 for the rest.
                s.upperKey = code == 6 ? 8 : code == 61 ? 1 : 3;
                const CommandEnv e{editor.seam(), {}, QDate(2024, 3, 15)};
                const CommandOutcome out = cmd == Cmd::Add    ? AddRecord(db(), s, e)
                                           : cmd == Cmd::Edit ? EditRecord(db(), s, e)
                                                              : CopyRecord(db(), s, e);
                // Register and command number, attached to each failure message to tell the
                // fifteen runs apart.
                const QByteArray what =
                    QByteArray::number(code) + ' ' + QByteArray::number(int(cmd));
                QVERIFY2(out.editorShown, what);
                QVERIFY2(!out.followUp.firstFilterIndex && !out.followUp.secondFilterIndex, what);
                QVERIFY2(!out.followUp.periodStartChanged && !out.followUp.periodEndChanged, what);
                // The row the list was on stays selected, not the stale record id 3.
                QVERIFY2(out.followUp.selectUpperKey == s.upperKey, what);
            }
    }

    // A saved batch of a receipt sums the receipt again; an opening balance without one does
    // not.
    void stockBatchSumsItsReceipt() {
        // Clears receipt 5's stored total, so that only the saves below can set it.
        db().Execute(QStringLiteral("UPDATE receipt SET sum = 0 WHERE id = 5"));
        ScriptedEditor editor;
        ListState s = state(27, ListPart::Lower);
        // Batch 51 belongs to no receipt, so the total stays 0. Batch 50 then gives 3 · 2 = 6.
        for (qint32 batch : {51, 50}) {
            editor.next = saved(batch, 0);
            s.lowerKey = batch;
            // An empty date; these saves do not depend on it.
            EditRecord(db(), s, {editor.seam(), {}, {}});
            const double sum = kv::database::LookupValue(
                                   db(), QStringLiteral("select sum from receipt where id=5"),
                                   QStringLiteral("sum"))
                                   .toDouble();
            QCOMPARE(sum, batch == 51 ? 0.0 : 6.0);
        }
        // A batch entered as an opening balance that names a receipt counts in its total too:
        // its save stores the total, rather than leaving it for the receipt's next opening.
        db().Execute(QStringLiteral("UPDATE storage SET id_receipt = 5 WHERE id = 51"));
        editor.next = saved(51, 0);
        s.lowerKey = 51;
        EditRecord(db(), s, {editor.seam(), {}, {}});
        QCOMPARE(
            kv::database::LookupValue(db(), QStringLiteral("select sum from receipt where id=5"),
                                      QStringLiteral("sum"))
                .toDouble(),
            42.0);
    }

    // The staff member's vaccinations below: screen 70 for the staff member selected above.
    void staffVaccinationsBelow() {
        ScriptedEditor editor;
        editor.next = saved(4, 0);
        // Register 14's lower list, empty (no lower rows), under staff member 7 selected above.
        ListState s = state(14, ListPart::Lower);
        s.lowerRowCount = 0;
        s.upperMaster = 7;
        // A double click on the empty lower list opens screen 70 as a child of 7, and the
        // follow-up reselects 7 above.
        CommandOutcome out = LowerListDblClick(db(), s, {editor.seam(), {}, {}});
        QCOMPARE(editor.requests.size(), 1);
        QCOMPARE(editor.requests[0].registerCode, RegisterCode(70));
        QCOMPARE(editor.requests[0].parentRecordId, std::optional<qint32>(7));
        QCOMPARE(out.followUp.selectUpperMaster, std::optional<qint32>(7));

        // With no staff member above, adding is refused with the message below before any window
        // opens.
        s.upperMaster = 0;
        out = AddRecord(db(), s, {editor.seam(), {}, {}});
        QCOMPARE(out.problem->text,
                 QStringLiteral("Сначала необходимо заполнить верхний справочник!"));
        // Register 18's lower list opens nothing: no problem, no window, and the request count
        // stays at 1.
        s.code = 18;  // the lower list of vaccination types never opens anything
        out = LowerListDblClick(db(), s, {editor.seam(), {}, {}});
        QVERIFY(!out.problem && !out.editorShown);
        QCOMPARE(editor.requests.size(), 1);
    }

    void evaluationPeriodLimit() {
        // Group 1 gets twelve months of evaluation periods and group 2 gets eleven. These rows
        // stay for any later test.
        for (int m = 1; m <= 12; ++m)
            db().Execute(QStringLiteral("INSERT INTO period_ozenki (idg, mes) VALUES (1, ?)"), {m});
        for (int m = 1; m <= 11; ++m)
            db().Execute(QStringLiteral("INSERT INTO period_ozenki (idg, mes) VALUES (2, ?)"), {m});
        struct Case {
            Cmd cmd;
            int group;
            bool opens;
        };
        // With group 1 chosen (index 0, full at twelve months), add and copy are refused but edit
        // opens. Adding under group 2, with eleven months, opens.
        for (const Case c : {Case{Cmd::Add, 0, false}, Case{Cmd::Copy, 0, false},
                             Case{Cmd::Edit, 0, true}, Case{Cmd::Add, 1, true}}) {
            ScriptedEditor editor;
            ListState s = state(66);
            // The first filter's items are {1, 2}, so index 0 chooses group 1 and index 1 chooses
            // group 2.
            s.first.index = c.group;
            s.upperKey = 1;
            const CommandEnv e{editor.seam(), {}, {}};
            const CommandOutcome out = c.cmd == Cmd::Add    ? AddRecord(db(), s, e)
                                       : c.cmd == Cmd::Copy ? CopyRecord(db(), s, e)
                                                            : EditRecord(db(), s, e);
            QCOMPARE(editor.requests.size(), c.opens ? 1 : 0);
            QCOMPARE(bool(out.problem), !c.opens);
            // Only the opening word of the refusal is checked.
            if (out.problem) QVERIFY(out.problem->text.startsWith(QStringLiteral("Извините")));
        }
    }

    // Refusals and questions that end a command before any window opens.
    void refusals_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("cmd");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QList<int>>("firstItems");
        QTest::addColumn<QString>("problem");
        // Whether the outcome asks for focus on the first filter; only the "no group chosen" case
        // expects it.
        QTest::addColumn<bool>("focusFirst");
        const QString kinds =
            QStringLiteral("В справочник \"Виды заболеваний\" невозможно добавить новую запись!");
        const QString choose = QStringLiteral("Сначала выберите элемент из списка.");
        QTest::newRow("7 add") << 7 << int(Cmd::Add) << 3 << QList<int>{1} << kinds << false;
        QTest::newRow("7 copy") << 7 << int(Cmd::Copy) << 3 << QList<int>{1} << kinds << false;
        QTest::newRow("edit empty list")
            << 5 << int(Cmd::Edit) << 0 << QList<int>{}
            << QStringLiteral("Нет строк для редактирования!") << false;
        QTest::newRow("copy empty list") << 5 << int(Cmd::Copy) << 0 << QList<int>{}
                                         << QStringLiteral("Нет строк для копирования!") << false;
        QTest::newRow("4 no group chosen")
            << 4 << int(Cmd::Add) << 3 << QList<int>{1, 2} << choose << true;
        // Edit on register 45 ends without a window, a problem or a question.
        QTest::newRow("45 does nothing")
            << 45 << int(Cmd::Edit) << 3 << QList<int>{} << QString() << false;
    }
    void refusals() {
        QFETCH(int, code);
        QFETCH(int, cmd);
        QFETCH(int, rows);
        QFETCH(QList<int>, firstItems);
        QFETCH(QString, problem);
        QFETCH(bool, focusFirst);
        // Created before the command, so any question asked would be recorded; the test requires
        // none.
        ScriptedAnswerer answers;
        ScriptedEditor editor;
        ListState s = state(RegisterCode(code));
        s.upperRowCount = rows;
        s.upperKey = 3;
        // Index -1: no item of the first filter is chosen, whatever items it offers.
        s.first = {std::vector<qint32>(firstItems.begin(), firstItems.end()), -1};
        const CommandEnv e{editor.seam(), {}, {}};
        const CommandOutcome out = Cmd(cmd) == Cmd::Add    ? AddRecord(db(), s, e)
                                   : Cmd(cmd) == Cmd::Edit ? EditRecord(db(), s, e)
                                                           : CopyRecord(db(), s, e);
        // A missing problem is compared as an empty string, which the "45 does nothing" row
        // expects.
        QCOMPARE(out.problem ? out.problem->text : QString(), problem);
        QCOMPARE(out.focusFirstFilter, focusFirst);
        QVERIFY(editor.requests.isEmpty());
        QVERIFY(answers.messages().isEmpty());
    }

    // An empty reference book behind the first filter is offered, "Да" the default as on every
    // offer of a book from an empty list; Yes opens it.
    void emptyFilterOffersItsReferenceBook() {
        // The offer is made once per answer: No opens nothing, and Yes asks the outcome to open
        // register 2.
        for (const Answer a : {Answer::No, Answer::Yes}) {
            ScriptedAnswerer answers;
            answers.answer(a);
            ListState s = state(3);
            // An empty first filter stands for an empty reference book behind it.
            s.first = {};
            // A temporary editor suffices, since no window may open when the book is empty.
            const CommandOutcome out = AddRecord(db(), s, {ScriptedEditor().seam(), {}, {}});
            QCOMPARE(answers.messages().size(), 1);
            QCOMPARE(answers.messages()[0].text,
                     QStringLiteral("Cправочник \"Возрастные группы\" пуст. Сначала заполните "
                                    "справочник. Открыть справочник \"Возрастные группы\"?"));
            QCOMPARE(answers.messages()[0].defaultButton, Answer::Yes);
            QCOMPARE(out.openRegister,
                     a == Answer::Yes ? std::optional<RegisterCode>(2) : std::nullopt);
        }
        // After both offers, the test expects the User setting DG2 to read "-1".
        QCOMPARE(kv::settings::GetSetting(QStringLiteral("User"), QStringLiteral("DG2")),
                 QStringLiteral("-1"));
    }

    // Receipts: No opens an empty receipt (never a copy); Yes makes one from the chosen order.
    void receiptFromOrder() {
        ScriptedEditor editor;
        ListState s = state(24);
        QList<ChoiceRequest> asked;
        // What the order choice returns; changed between blocks to script a cancel, a missing
        // choice and a real one.
        std::optional<qint32> choice = 1;
        bool confirm = true;
        const ChoiceSeam choose = [&](const ChoiceRequest& r) {
            asked.append(r);
            return ChoiceResult{confirm, choice};
        };
        // The commands receive 31 January, which the new receipt takes as its date and from which
        // batch expiry is counted.
        const CommandEnv e{editor.seam(), choose, QDate(2024, 1, 31)};

        {
            ScriptedAnswerer answers;
            // Answering No opens the documents window on a new receipt (id 0) in plain mode; no
            // receipt row is written.
            answers.answer(Answer::No);
            editor.next = closed();
            AddRecord(db(), s, e);
            QCOMPARE(editor.requests.last().copyMode, false);
            QCOMPARE(editor.requests.last().recordId, 0);
            QCOMPARE(editor.requests.last().window, EntryWindow::DocumentsWindow);
        }
        {
            // Cancelled choice, then confirmed without a choice: nothing written.
            ScriptedAnswerer answers;
            // Two answers are queued because two AddRecord calls below each ask the question.
            answers.answer(Answer::Yes);
            answers.answer(Answer::Yes);
            confirm = false;
            QVERIFY(!AddRecord(db(), s, e).problem);
            confirm = true;
            choice.reset();
            QCOMPARE(
                AddRecord(db(), s, e).problem->text,
                QStringLiteral("Не выбран невыполненный заказ. Приход по заказу не выполнен."));
            // Still only fixture receipt 5: neither the cancel nor the missing choice wrote a row.
            QCOMPARE(kv::database::CountRows(db(), QStringLiteral("select * from receipt")), 1);
        }
        {
            ScriptedAnswerer answers;
            answers.answer(Answer::Yes);
            choice = 1;
            editor.next = closed();
            const CommandOutcome out = AddRecord(db(), s, e);
            QVERIFY(!out.problem);
            QCOMPARE(asked.last().caption, QStringLiteral("Приход по заказу"));
            // Only order 1 is offered, since it is the only order not yet fulfilled.
            QCOMPARE(asked.last().items.size(), size_t(1));
            const qint32 id = editor.requests.last().recordId;
            // The new receipt gets an id past 5, and the window opens on it as both record and
            // parent.
            QVERIFY(id > 5);
            QCOMPARE(editor.requests.last().parentRecordId, std::optional<qint32>(id));
            QCOMPARE(editor.requests.last().copyMode, false);
            kv::dao::Recordset r =
                db().OpenRecordset(QStringLiteral("select * from receipt where id=?"), {id});
            QCOMPARE(r.Value(QStringLiteral("rdate")).toDate(), QDate(2024, 1, 31));
            // The sum is the order's stored 55, not its lines' 4·5 + 7·5 + 1·5 = 60.
            QCOMPARE(r.Value(QStringLiteral("sum")).toDouble(), 55.0);
            // Following ПР-15, the number of the last receipt added.
            QCOMPARE(r.Value(QStringLiteral("№docum")).toString(), QStringLiteral("ПР-16"));
            QCOMPARE(r.Value(QStringLiteral("status")).toInt(), -1);
            kv::dao::Recordset b = db().OpenRecordset(
                QStringLiteral("select * from storage where id_receipt=? order by id"), {id});
            QCOMPARE(b.RecordCount(), 3);
            // 48 hours: two days; one month from 31 January: the last day of February.
            const QDate expiry[] = {{2024, 2, 2}, {2024, 2, 29}, {2024, 2, 2}};
            // One batch per order line, in line order, each with its quantity mirrored into
            // quantity1.
            for (int i = 0; i < 3; ++i, b.MoveNext()) {
                QCOMPARE(b.Value(QStringLiteral("status")).toInt(), 0);
                QCOMPARE(b.Value(QStringLiteral("quantity1")), b.Value(QStringLiteral("quantity")));
                QCOMPARE(b.Value(QStringLiteral("date_realization")).toDate(), expiry[i]);
            }
            // Order 1 is marked fulfilled, which empties the choice in the next block.
            QCOMPARE(kv::database::LookupValue(db(), QStringLiteral("select status1 from orders"),
                                               QStringLiteral("status1"))
                         .toInt(),
                     -1);
        }
        {
            // No open order is left.
            ScriptedAnswerer answers;
            answers.answer(Answer::Yes);
            QCOMPARE(
                AddRecord(db(), s, e).problem->text,
                QStringLiteral("Нет невыполненных заказов. Выбор заказа для прихода невозможен."));
        }
    }

    // A failure on a line leaves no receipt and the order open.
    void receiptFailureWritesNothing() {
        // A fresh open order 2 with one line, so that the receipt's single batch insert is the
        // step made to fail.
        db().Execute(
            QStringLiteral("INSERT INTO orders (id, odate, IDS, status, status1, sum) "
                           "VALUES (2, #02/01/2024#, 1, -1, 0, 1)"));
        db().Execute(
            QStringLiteral("INSERT INTO order_point (id, id_orders, IDM, quantity, cost) VALUES "
                           "(9, 2, 100, 1, 1)"));
        // A native trigger aborts every insert into storage with "disk full".
        db().ExecNative(
            QStringLiteral("CREATE TRIGGER no_batch BEFORE INSERT ON storage "
                           "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
        // Counted before the attempt, since earlier tests changed the number of receipts.
        const int receipts = kv::database::CountRows(db(), QStringLiteral("select * from receipt"));
        const ReceiptResult r = MakeReceiptFromOrder(db(), 2, QDate(2024, 2, 1));
        // Dropped before any check, so a failing check cannot leave the trigger to break later
        // inserts.
        db().ExecNative(QStringLiteral("DROP TRIGGER no_batch"));
        QVERIFY(r.problem);
        QVERIFY(r.problem->text.contains(QStringLiteral("disk full")));
        // The receipt row written before the failing batch is gone, and order 2 keeps status1 0.
        QCOMPARE(kv::database::CountRows(db(), QStringLiteral("select * from receipt")), receipts);
        QCOMPARE(
            kv::database::LookupValue(db(), QStringLiteral("select status1 from orders where id=2"),
                                      QStringLiteral("status1"))
                .toInt(),
            0);
    }

    void documentNumbers_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("next");
        // Worked numbers: width is kept ("0009" → "0010"), it grows on carry ("999" → "1000"), a
        // trailing letter gets "1" appended, and any prefix is kept.
        QTest::newRow("empty") << ""
                               << "1";
        QTest::newRow("7") << "7"
                           << "8";
        QTest::newRow("09") << "09"
                            << "10";
        QTest::newRow("0009") << "0009"
                              << "0010";
        QTest::newRow("999") << "999"
                             << "1000";
        QTest::newRow("letter at the end") << "12б"
                                           << "12б1";
        QTest::newRow("prefix") << "ПР-15"
                                << "ПР-16";
        QTest::newRow("prefix all nines") << "№99"
                                          << "№100";
    }
    void documentNumbers() {
        QFETCH(QString, number);
        QFETCH(QString, next);
        QCOMPARE(IncrementDocumentNumber(number), next);
    }

    // The number follows the document added last, not the highest; blanks are trimmed.
    void nextDocumentNumber() {
        // Register 26 numbers its documents from the spisanie table, which is still empty here, so
        // the first number is "1".
        QCOMPARE(NextDocumentNumber(db(), 26), QStringLiteral("1"));
        db().Execute(QStringLiteral("INSERT INTO spisanie (id, №docum) VALUES (1, \"20\")"));
        db().Execute(QStringLiteral("INSERT INTO spisanie (id, №docum) VALUES (2, \"5\")"));
        // "5" was added after "20", so the next number is "6", not "21".
        QCOMPARE(NextDocumentNumber(db(), 26), QStringLiteral("6"));
        db().Execute(QStringLiteral("INSERT INTO spisanie (id, №docum) VALUES (3, \"   \")"));
        // A blank number trims to empty, which starts again at "1".
        QCOMPARE(NextDocumentNumber(db(), 26), QStringLiteral("1"));
        // A number in use is passed over; one that would not fit its column starts again at 1.
        db().Execute(QStringLiteral("INSERT INTO spisanie (id, №docum) VALUES (4, \"7\")"));
        db().Execute(QStringLiteral("INSERT INTO spisanie (id, №docum) VALUES (5, \"6\")"));
        // The last number is "6", whose next "7" is taken, so "8" is the next one free.
        QCOMPARE(NextDocumentNumber(db(), 26), QStringLiteral("8"));
        db().Execute(QStringLiteral("INSERT INTO spisanie (id, №docum) VALUES (6, ?)"),
                     {QStringLiteral("99999999999999999999")});
        // Twenty nines would overflow the column on increment, so numbering restarts at "1".
        QCOMPARE(NextDocumentNumber(db(), 26), QStringLiteral("1"));
    }
};

// Runs without a GUI application; the entry window, choices and questions are all scripted by the
// tests.
QTEST_GUILESS_MAIN(TestEditCommands)
#include "test_edit_commands.moc"
