/*
 * Tests the group entry of vaccinations and the other child registers: screen fields and window
 * geometry, birth-date bounds for a year of life, building the children list into the fakt table,
 * the checks run at OK, and posting an entry into the register tables. Before each slot, init
 * copies the template database, opens the copy as AppDb and runs kFixture on it, so no test sees
 * another's rows. Tests build an EntryTask with Task, set its values with Choose and At, and fill
 * the fakt table directly with Fill when the list itself is not under test. Results are read back
 * through SQL counts, so every expected number follows from the fixture rows.
 */
#include <QFile>
#include <QTest>

#include "core/app_state.h"
#include "database/create.h"
#include "database/db_procedures.h"
#include "group_entry_fixture.h"
#include "platform/dao/database.h"
#include "platform/error.h"
#include "platform/settings.h"
#include "registers/editor/editor_save.h"
#include "testsupport.h"
#include "vaccination/group_entry/children_list.h"
#include "vaccination/group_entry/entry_layout.h"
#include "vaccination/group_entry/entry_screens.h"
#include "vaccination/group_entry/posting.h"

using namespace kv::vaccination::group_entry;
using namespace kv::core;
using kv::registers::editor::EditorField;
using kv::registers::editor::FieldKind;

namespace {

// A fixed base date keeps ages and default dates off the clock: child 1, born 15.06.2022,
// completes exactly two years on it.
const QDate kToday(2024, 6, 15);

// Two groups; children 1-4 current, 5 left on 31.05.2024; child 2 has no first name but a
// patronymic. Vaccination 10 with vaccines 100 and 101; reaction test 20 with vaccine 102. Open
// plan rows of vaccination 10 on 01.06.2024: child 1 twice, children 2 and 5 once; child 3 on
// 01.07.2024.
const char* const kFixture[] = {
    "DELETE FROM groupp",
    "DELETE FROM child",
    "DELETE FROM priviv",
    "DELETE FROM meds",
    "DELETE FROM med_priv",
    "DELETE FROM type_group",
    "INSERT INTO type_group (IDTG, tgname, yj) VALUES (1, 'Ясельная', 2)",
    "INSERT INTO groupp (IDG, num, gname, IDTG) VALUES (1, 1, 'Солнышко', 1)",
    "INSERT INTO groupp (IDG, num, gname, IDTG) VALUES (2, 2, 'Берёзка', 0)",
    "INSERT INTO child (IDCH, fam, name_sh, otch, date_ofbirth, status, idg) VALUES "
    "(1, 'Иванов', 'Пётр', 'Ильич', '2022-06-15', 0, 1)",
    "INSERT INTO child (IDCH, fam, name_sh, otch, date_ofbirth, status, idg) VALUES "
    "(2, 'Петрова', NULL, 'Ивановна', '2022-06-16', 0, 1)",
    "INSERT INTO child (IDCH, fam, name_sh, otch, date_ofbirth, status, idg) VALUES "
    "(3, 'Сидоров', 'Олег', NULL, '2021-06-15', 0, 2)",
    "INSERT INTO child (IDCH, fam, name_sh, otch, date_ofbirth, status, idg) VALUES "
    "(4, 'Орлова', 'Ада', NULL, '2020-01-01', 0, 2)",
    "INSERT INTO child (IDCH, fam, name_sh, otch, date_ofbirth, status, idg, date_direction) "
    "VALUES (5, 'Ушедший', 'Ян', NULL, '2022-01-01', -1, 1, '2024-05-31')",
    "INSERT INTO priviv (IDPR, pname, type_priv) VALUES (10, 'Корь', 1)",
    "INSERT INTO priviv (IDPR, pname, type_priv) VALUES (20, 'Манту', 0)",
    "INSERT INTO meds (IDM, mname, status) VALUES (100, 'Вакцина А', 0)",
    "INSERT INTO meds (IDM, mname, status) VALUES (101, 'Вакцина Б', 0)",
    "INSERT INTO meds (IDM, mname, status) VALUES (102, 'Туберкулин', 0)",
    "INSERT INTO med_priv (idpr, idm) VALUES (10, 100)",
    "INSERT INTO med_priv (idpr, idm) VALUES (10, 101)",
    "INSERT INTO med_priv (idpr, idm) VALUES (20, 102)",
    "INSERT INTO j_priviv (idch, idpr, jpdate1, done, isplan) VALUES (1, 10, '2024-06-01', 0, -1)",
    "INSERT INTO j_priviv (idch, idpr, jpdate1, done, isplan) VALUES (1, 10, '2024-06-01', 0, -1)",
    "INSERT INTO j_priviv (idch, idpr, jpdate1, done, isplan) VALUES (2, 10, '2024-06-01', 0, -1)",
    "INSERT INTO j_priviv (idch, idpr, jpdate1, done, isplan) VALUES (5, 10, '2024-06-01', 0, -1)",
    "INSERT INTO j_priviv (idch, idpr, jpdate1, done, isplan) VALUES (3, 10, '2024-07-01', 0, -1)",
};

// Every child by plan, with no year or group chosen; the two empty members are the year and the
// group, in that order, as {YearOfLife, 2, {}} and {Group, {}, 2} show further down.
ChildSelection All() {
    return {ChildOption::AllByPlan, {}, {}};
}

// A task on the screen of `code` with every field empty.
EntryTask Task(RegisterCode code, bool fact, bool stock, bool listMode = true) {
    // Built in list mode by default, so posting reads the children from the fakt table; pass
    // listMode false to post by selection instead.
    EntryTask t;
    t.code = code;
    t.listMode = listMode;
    t.vaccinationFactMode = fact;
    t.stockKeeping = stock;
    // Dereferences the optional unchecked, so `code` must be one that has a group entry screen;
    // the illness register gives an empty optional.
    t.fields = *DefineEntryFields(code, fact, stock);
    t.values.resize(t.fields.size());
    // Every value is marked present but left blank, so a required field stays blank until the test
    // fills it.
    for (auto& v : t.values)
        v.exists = true;
    t.selection = All();
    t.today = kToday;
    // One list row keeps the "no children" refusal away; refusals sets it to 0 to reach that
    // message.
    t.listRowCount = 1;
    return t;
}
FieldState& At(EntryTask& t, const QString& caption) {
    // The index is used unchecked, and EntryFieldIndex gives -1 for an unknown caption, so
    // `caption` must be on the task's screen.
    return t.values[size_t(EntryFieldIndex(t.fields, caption))];
}
// Sets a list field the way a pick does: position 0 marks a row as chosen and key is the picked
// record. For the plan-date list the text carries the date as dd.MM.yyyy, and the fact-before-plan
// check reads that text.
void Choose(EntryTask& t, const QString& caption, qint32 key, const QString& text = "x") {
    At(t, caption).position = 0;
    At(t, caption).key = key;
    At(t, caption).text = text;
}

}  // namespace

// Each private slot is one Qt test; a slot named with _data feeds rows to the slot of the same
// name.
class TestGroupEntry : public QObject {
    Q_OBJECT

    kv::test::TestEnvironment env_;
    // Valid only between init and cleanup, since App().AppDb is set by OpenFreshCopy and dropped
    // by Reset.
    kv::dao::Database& db() { return *App().AppDb; }
    // Number of rows the query returns; the assertions on register tables use it.
    int Count(const QString& sql) { return kv::database::CountRows(db(), sql); }
    // The named field of the row the query selects, read through the database's lookup helper.
    QVariant Value(const QString& sql, const char* field) {
        return kv::database::LookupValue(db(), sql, QString::fromUtf8(field));
    }
    // Keys in the order ReadFakt returns the rows; listNamesAndProblems compares that order, other
    // tests sort first.
    std::vector<qint32> FaktChildren() {
        std::vector<qint32> keys;
        for (const FaktRow& r : ReadFakt(db()))
            keys.push_back(r.idch);
        return keys;
    }
    // Replaces the list with exactly these children without BuildChildrenList; rows get only IDCH,
    // so fio and gname stay unset unless a test updates them.
    void Fill(const std::vector<qint32>& children) {
        db().Execute(QStringLiteral("DELETE FROM fakt"));
        for (qint32 c : children)
            db().Execute(QStringLiteral("INSERT INTO fakt (IDCH) VALUES (?)"), {c});
    }

  private slots:
    // The template is made once per run; each test then starts from a copy of it.
    void initTestCase() { QVERIFY(kv::test::MakeTemplateDatabase(env_)); }
    void init() { kv::test::OpenFreshCopy(env_, kFixture); }
    // Drops App's database handle after each test; OpenFreshCopy resets App again before it
    // replaces the file.
    void cleanup() { App().Reset(); }

    // Every screen: its size, its fields numbered in order; the captions are found in any case.
    void screens_data() {
        // Columns: register code, fact mode, stock keeping, expected field count and the expected
        // bottom of the second frame.
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("fact");
        QTest::addColumn<bool>("stock");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("frame2Height");
        // The heights follow 340 + 360 per field: 2 fields give 340 + 720 = 1060, 9 give 340 +
        // 3240 = 3580.
        QTest::newRow("19 plan") << 19 << false << true << 2 << 1060;
        // Fact mode turns the 2-field plan screen into 9 fields; without stock keeping one fewer,
        // since there is then no use-by field.
        QTest::newRow("19 fact, stock") << 19 << true << true << 9 << 3580;
        QTest::newRow("19 fact") << 19 << true << false << 8 << 3220;
        QTest::newRow("20 stock") << 20 << true << true << 7 << 2860;
        QTest::newRow("20") << 20 << false << false << 6 << 2500;
        // Codes 44 and 49 have screens of the same size, so they share one height.
        QTest::newRow("44") << 44 << false << false << 3 << 1420;
        QTest::newRow("49") << 49 << false << false << 3 << 1420;
        QTest::newRow("52") << 52 << false << false << 2 << 1060;
    }
    void screens() {
        QFETCH(int, code);
        QFETCH(bool, fact);
        QFETCH(bool, stock);
        QFETCH(int, count);
        QFETCH(int, frame2Height);
        // The int column is converted back to the register code type here.
        const auto fields = DefineEntryFields(RegisterCode(code), fact, stock);
        QVERIFY(fields);
        QCOMPARE(int(fields->size()), count);
        for (int i = 0; i < count; ++i) {
            // Each field's index equals its position on the screen.
            QCOMPARE((*fields)[size_t(i)].index, i);
            // Lookup ignores case and returns the first field with the caption, so a repeated
            // caption could give an index below i but never above.
            QCOMPARE(EntryFieldIndex(*fields, (*fields)[size_t(i)].Caption().toLower()) <= i, true);
        }
        QCOMPARE(EntryFieldIndex(*fields, QStringLiteral("нет такого")), -1);
        // ComputeLayout takes list mode and field count; plan mode is used here, so the heights
        // match the table above.
        QCOMPARE(ComputeLayout({false, count}).frame2.bottom, frame2Height);
        // The illness register has no group entry screen in any mode.
        QVERIFY(!DefineEntryFields(RegIllnessRegister, fact, stock));
    }

    // With stock keeping the maker comes from the chosen batch: read-only text that is still
    // required. Without it the series is typed and there is no use-by date.
    void stockScreensDiffer() {
        const auto on = *DefineEntryFields(19, true, true);
        const auto off = *DefineEntryFields(19, true, false);
        const int makerOn = EntryFieldIndex(on, caption::Maker);
        QCOMPARE(int(on[size_t(makerOn)].kind), int(FieldKind::Text));
        QCOMPARE(on[size_t(makerOn)].locked, 1);
        QCOMPARE(int(on[size_t(makerOn)].requirement), 1);
        QCOMPARE(int(off[size_t(EntryFieldIndex(off, caption::Series))].kind),
                 int(FieldKind::Text));
        QCOMPARE(EntryFieldIndex(off, caption::UseBy), -1);
        const auto r20 = *DefineEntryFields(20, false, true);
        // On screen 20 with stock keeping the maker is shown but not required.
        QCOMPARE(int(r20[size_t(EntryFieldIndex(r20, caption::Maker))].requirement), 0);
    }

    // Plan mode with 2 fields: frame1 starts 50 below frame2's bottom, 1060 + 50 = 1110, and the
    // OK button sits 1215 + 100 left of the other command button.
    void layout() {
        const WindowLayout plan = ComputeLayout({false, 2});
        QCOMPARE(plan.width, 5140);
        QCOMPARE(plan.frame2.left, 0);
        QCOMPARE(plan.frame1.top, 1110);
        QCOMPARE(plan.cmd.left, 5040 - 1215 - 50);
        QCOMPARE(plan.ok.left, plan.cmd.left - 1215 - 100);
        // List mode with 9 fields: the children list of width 5415 is added to the window width,
        // and frame1 moves down by 360: 360 + 3580 + 50 = 3990.
        const WindowLayout list = ComputeLayout({true, 9});
        QCOMPARE(list.width, 5415 + 5040 + 300);
        QCOMPARE(list.frame1.top, 360 + 3580 + 50);
        QCOMPARE(list.ok.top, 3580 + 2055 + 360 + 100);
        // The list's height matches frame1's bottom less 315.
        QCOMPARE(list.list.bottom - list.list.top, list.frame1.bottom - 315);
        // Of the four columns of the list, only the middle two get width, 1805 + 3500 = 5305.
        QVERIFY(ChildrenColumnWidths(5415) == (std::array<int, 4>{0, 1805, 3500, 0}));
        // Rows are 360 apart: the label of field 1 sits one row lower, plus 340, less 120.
        QCOMPARE(LabelGeometry(FieldKind::Text, 1, true).top, 360 + 340 - 120);
        // A check box in field 8 sits 8 rows down plus 320.
        QCOMPARE(InputGeometry(FieldKind::CheckBox, 8, 2).top, 8 * 360 + 320);
    }

    // Year N gives births after base - (N+1) years and up to base - N years; a 29 February missing
    // in the target year becomes 1 March.
    void yearOfLifeBounds_data() {
        QTest::addColumn<QDate>("base");
        QTest::addColumn<int>("years");
        QTest::addColumn<QDate>("after");
        QTest::addColumn<QDate>("upTo");
        // Under one: after 01.03.2023, since 2023 has no 29 February, up to the base day itself.
        QTest::newRow("leap day, under one")
            << QDate(2024, 2, 29) << 0 << QDate(2023, 3, 1) << QDate(2024, 2, 29);
        QTest::newRow("leap day, two")
            << QDate(2024, 2, 29) << 2 << QDate(2021, 3, 1) << QDate(2022, 3, 1);
        QTest::newRow("plain day")
            << QDate(2024, 6, 15) << 1 << QDate(2022, 6, 15) << QDate(2023, 6, 15);
    }
    // Only the two bounds are compared; whether each end is inclusive shows in the list tests,
    // where a birth on `after` falls into the next year of life.
    void yearOfLifeBounds() {
        QFETCH(QDate, base);
        QFETCH(int, years);
        QFETCH(QDate, after);
        QFETCH(QDate, upTo);
        const BirthBounds b = YearOfLifeBounds(base, years);
        QCOMPARE(b.after, after);
        QCOMPARE(b.upTo, upTo);
    }

    // Register 19: children of the vaccination's open plan rows at the plan date, once each.
    void vaccinationList_data() {
        // On 01.06.2024 the open rows belong to children 1, 2 and 5; child 5 left on 31.05.2024
        // and is not listed, and child 1's two rows give one entry.
        QTest::addColumn<int>("option");
        QTest::addColumn<int>("choice");
        QTest::addColumn<QDate>("plan");
        QTest::addColumn<QList<int>>("children");
        const QDate june(2024, 6, 1);
        QTest::newRow("all by plan")
            << int(ChildOption::AllByPlan) << 0 << june << QList<int>{1, 2};
        // Base date 15.06.2024: child 1 born 15.06.2022 has completed 2 years, child 2 not.
        QTest::newRow("year of life 2")
            << int(ChildOption::YearOfLife) << 2 << june << QList<int>{1};
        // Bounds for year 1: after 15.06.2022, up to 15.06.2023; child 2, born 16.06.2022, is the
        // only child with a plan row in it.
        QTest::newRow("year of life 1")
            << int(ChildOption::YearOfLife) << 1 << june << QList<int>{2};
        // Group 2 holds children 3 and 4, neither planned on 01.06.2024.
        QTest::newRow("group 2") << int(ChildOption::Group) << 2 << june << QList<int>{};
        // The only open row on 01.07.2024 is child 3's.
        QTest::newRow("other plan date")
            << int(ChildOption::AllByPlan) << 0 << QDate(2024, 7, 1) << QList<int>{3};
        QTest::newRow("no plan at the date")
            << int(ChildOption::AllByPlan) << 0 << QDate(2024, 5, 1) << QList<int>{};
    }
    void vaccinationList() {
        QFETCH(int, option);
        QFETCH(int, choice);
        QFETCH(QDate, plan);
        QFETCH(QList<int>, children);
        // Child 4 is never a plan child at these dates, so finding it afterwards would mean the
        // old list was kept rather than replaced.
        Fill({4});
        BuildInputs in;
        in.code = RegVaccinationRegister;
        in.selection.option = ChildOption(option);
        if (in.selection.option == ChildOption::YearOfLife) in.selection.years = choice;
        if (in.selection.option == ChildOption::Group) in.selection.group = choice;
        in.base = kToday;
        in.vaccination = 10;
        in.planDate = plan;
        // For the vaccination register an empty result is no problem: the group 2 and no-plan rows
        // come out as empty lists without one.
        QVERIFY(!BuildChildrenList(db(), in).problem);
        std::vector<qint32> got = FaktChildren();
        // Sorted, since only who is listed matters here, not the order.
        std::sort(got.begin(), got.end());
        QCOMPARE(QList<int>(got.begin(), got.end()), children);
    }

    // The reaction register lists the current children without any plan: 1 to 4, not child 5, who
    // has left.
    void listNamesAndProblems() {
        BuildInputs in;
        in.code = RegReactionRegister;
        in.selection = All();
        in.base = kToday;
        QVERIFY(!BuildChildrenList(db(), in).problem);
        const std::vector<FaktRow> rows = ReadFakt(db());
        QCOMPARE(int(rows.size()), 4);
        // Listed by group, then by name, as the nurse looks for a child.
        QCOMPARE(FaktChildren(), (std::vector<qint32>{4, 3, 1, 2}));
        for (const FaktRow& r : rows) {
            if (r.idch == 1) QCOMPARE(r.fio, QStringLiteral("Иванов Пётр Ильич"));
            // Child 2 has no first name: the name is the surname alone and the patronymic is left
            // out too.
            if (r.idch == 2) QCOMPARE(r.fio, QStringLiteral("Петрова"));
            if (r.idch == 3) QCOMPARE(r.gname, QStringLiteral("Берёзка"));
        }
        // A refusal and an empty result leave the list empty.
        in.selection = {ChildOption::YearOfLife, {}, {}};
        std::optional<ListProblem> p = BuildChildrenList(db(), in).problem;
        QVERIFY(p);
        QCOMPARE(p->text, QStringLiteral("Пожалуйста, выберите возраст!"));
        QCOMPARE(int(p->focus), int(FocusTarget::AgeList));
        // The refusal also empties the list that held four children, so no stale list is left to
        // post.
        QCOMPARE(Count(QStringLiteral("select * from fakt")), 0);
        in.selection = {ChildOption::Group, {}, {}};
        QCOMPARE(BuildChildrenList(db(), in).problem->text,
                 QStringLiteral("Пожалуйста, выберите группу!"));
        // No option at all gets its own message.
        in.selection = {};
        QCOMPARE(BuildChildrenList(db(), in).problem->text,
                 QStringLiteral("Необходимо выбрать параметр выборки детей!"));
        // Nobody was born in the range of year 7, so the empty result is refused here, unlike the
        // vaccination case.
        in.selection = {ChildOption::YearOfLife, 7, {}};
        QCOMPARE(BuildChildrenList(db(), in).problem->text,
                 QStringLiteral("Нет детей, удовлетворяющих заданным условиям!"));
        in.selection = {ChildOption::YearOfLife, 2, {}};
        // 01.03.2022 lies in year 2 at 15.06.2024 (after 15.06.2021, up to 15.06.2022), so child 4
        // joins child 1 and comes first by group. The birth date is restored afterwards.
        db().Execute(QStringLiteral("UPDATE child SET date_ofbirth = '2022-03-01' WHERE idch = 4"));
        QVERIFY(!BuildChildrenList(db(), in).problem);
        QCOMPARE(FaktChildren(), (std::vector<qint32>{4, 1}));
        db().Execute(QStringLiteral("UPDATE child SET date_ofbirth = '2020-01-01' WHERE idch = 4"));
        // Group 2 gives children 4 and 3, in name order.
        in.selection = {ChildOption::Group, {}, 2};
        QVERIFY(!BuildChildrenList(db(), in).problem);
        QCOMPARE(FaktChildren(), (std::vector<qint32>{4, 3}));
        // Returns how many rows it removed; keys not on the list are ignored.
        QCOMPARE(DeleteFromFakt(db(), {3, 99}), 1);  // no row of 99 to delete
        QCOMPARE(FaktChildren(), std::vector<qint32>{4});
    }

    // The entry's date decides whom it lists, as the month grid would: on 05.03.2026 "Аленький"
    // (31) has Зуев, moved to "Березка" (32) only on 11.03 with the move dated back, Юдин, who
    // left on 11.03, and Янов, who stays; not Шилов, who arrives on 15.03. "Березка" has nobody
    // that day. On 20.03 the two groups have the children of that day.
    void listIsTheRollOfTheEntrysDay_data() {
        // Group 0 in this column means all children by plan rather than one group.
        QTest::addColumn<QDate>("day");
        QTest::addColumn<int>("group");  // 0: all by plan
        QTest::addColumn<QList<int>>("children");
        QTest::addColumn<QString>("groupOfZuev");
        QTest::newRow("Аленький, 05.03")
            << QDate(2026, 3, 5) << 31 << QList<int>{21, 22, 24} << "Аленький";
        // Child 21 is not listed that day, so its group is not checked.
        QTest::newRow("Березка, 05.03") << QDate(2026, 3, 5) << 32 << QList<int>{} << "";
        QTest::newRow("Аленький, 20.03") << QDate(2026, 3, 20) << 31 << QList<int>{23, 24} << "";
        QTest::newRow("Березка, 20.03") << QDate(2026, 3, 20) << 32 << QList<int>{21} << "Березка";
        QTest::newRow("all, 05.03")
            << QDate(2026, 3, 5) << 0 << QList<int>{21, 22, 24} << "Аленький";
        // Child 22 left on 11.03 and is still counted that day, while child 21 is already in the
        // second group.
        QTest::newRow("all, 11.03: a leaving day counts")
            << QDate(2026, 3, 11) << 0 << QList<int>{21, 22, 24} << "Березка";
    }
    // The roll is read from arrivals, leavings and group moves, not only the child's current group
    // field.
    void listIsTheRollOfTheEntrysDay() {
        QFETCH(QDate, day);
        QFETCH(int, group);
        QFETCH(QList<int>, children);
        QFETCH(QString, groupOfZuev);
        // Child 21's current group is 32, but its moves put it in 31 until 11.03.2026. Child 24
        // has no arrival and no move, so it is on every roll.
        const char* const roll[] = {
            "INSERT INTO groupp (IDG, num, gname, IDTG) VALUES (31, 31, 'Аленький', 1)",
            "INSERT INTO groupp (IDG, num, gname, IDTG) VALUES (32, 32, 'Березка', 1)",
            "INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, status, idg, date_arrival) "
            "VALUES (21, 'Зуев', 'Ян', '2022-01-01', 0, 32, '2025-09-01')",
            "INSERT INTO j_gchild (IDCH, IDG1, IDG2, jgcdate) VALUES (21, 0, 31, '2025-09-01')",
            "INSERT INTO j_gchild (IDCH, IDG1, IDG2, jgcdate) VALUES (21, 31, 32, '2026-03-11')",
            "INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, status, idg, date_arrival, "
            "date_direction) VALUES (22, 'Юдин', 'Лев', '2022-01-01', -1, 31, '2025-09-01', "
            "'2026-03-11')",
            "INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, status, idg, date_arrival) "
            "VALUES (23, 'Шилов', 'Иван', '2022-01-01', 0, 31, '2026-03-15')",
            "INSERT INTO j_gchild (IDCH, IDG1, IDG2, jgcdate) VALUES (23, 0, 31, '2026-03-15')",
            "INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, status, idg) VALUES "
            "(24, 'Янов', 'Петр', '2022-01-01', 0, 31)",
            "DELETE FROM j_priviv",
        };
        kv::test::ExecuteAll(db(), roll);
        // Every roll child gets an open plan row of vaccination 10 on 01.03.2026, so the plan does
        // not narrow the list and only the roll decides it.
        for (int child = 21; child <= 24; ++child)
            db().Execute(QStringLiteral("INSERT INTO j_priviv (idch, idpr, jpdate1, done, isplan) "
                                        "VALUES (?, 10, '2026-03-01', 0, -1)"),
                         {child});
        // Sorts the keys and turns them into a QList to compare with the data column.
        const auto sorted = [](std::vector<qint32> keys) {
            std::sort(keys.begin(), keys.end());
            return QList<int>(keys.begin(), keys.end());
        };
        // Group 0 selects everyone by plan; any other value selects that group.
        const ChildSelection selection =
            group ? ChildSelection{ChildOption::Group, {}, group} : All();
        // The execution of a plan, a register of its own, a new plan: one roll.
        for (const RegisterCode code : {RegVaccinationRegister, RegDeworming}) {
            BuildInputs in;
            in.code = code;
            in.selection = selection;
            // The base date is the entry's day, which decides the roll.
            in.base = day;
            in.vaccination = 10;
            in.planDate = QDate(2026, 3, 1);
            // The problem is not checked; an empty group is judged by the list alone.
            BuildChildrenList(db(), in);
            const std::vector<FaktRow> rows = ReadFakt(db());
            std::vector<qint32> keys;
            for (const FaktRow& r : rows) {
                if (r.idch >= 21) keys.push_back(r.idch);  // the fixture's own children too
                // The group shown is the one held on the entry's day, taken from the moves: 31 on
                // 05.03, 32 from 11.03.
                if (r.idch == 21) QCOMPARE(r.gname, groupOfZuev);
            }
            QCOMPARE(sorted(keys), children);
        }
        std::vector<qint32> planned;
        // A new plan made with the same selection for the same day takes the same children.
        for (qint32 c : SelectedChildren(db(), selection, kToday, day))
            if (c >= 21) planned.push_back(c);
        QCOMPARE(sorted(planned), children);
    }

    // A list made for another day is refused at OK, naming the children not on the roll then:
    // no record before an arrival or after a leaving.
    void listOffTheRollRefused() {
        // Both children are in group 1: one arrives on 15.03.2026, one left on 11.03.2026.
        const char* const roll[] = {
            "INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, status, idg, date_arrival) "
            "VALUES (23, 'Шилов', 'Иван', '2022-01-01', 0, 1, '2026-03-15')",
            "INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, status, idg, date_direction) "
            "VALUES (22, 'Юдин', 'Лев', '2022-01-01', -1, 1, '2026-03-11')",
        };
        kv::test::ExecuteAll(db(), roll);
        // The list is filled by hand, as if made for another day; the fio values are set because
        // the refusal names children by them.
        Fill({1, 23, 22});
        db().Execute(QStringLiteral("UPDATE fakt SET fio = 'Шилов Иван' WHERE idch = 23"));
        db().Execute(QStringLiteral("UPDATE fakt SET fio = 'Юдин Лев' WHERE idch = 22"));
        // Deworming: the first value is the date and the second the result. Today is set after
        // March 2026, so these March dates are in the past.
        EntryTask d = Task(RegDeworming, false, false);
        d.today = QDate(2026, 12, 1);
        d.values[1].text = QStringLiteral("отр.");
        d.values[0].date = QDate(2026, 3, 5);
        // On 05.03 the arrival of 15.03 is still ahead, while the leaving is not yet; only one
        // child is named.
        std::optional<Refusal> r = CheckEntry(db(), d);
        QVERIFY(r);
        QCOMPARE(r->text, QStringLiteral("На 05.03.2026 в детском саду не числятся: Шилов Иван. "
                                         "Удалите их из списка или измените дату."));
        // The focus goes to the list, where the named children are removed.
        QCOMPARE(int(r->focus), int(FocusTarget::List));
        d.values[0].date = QDate(2026, 3, 20);
        QCOMPARE(CheckEntry(db(), d)->text,
                 QStringLiteral("На 20.03.2026 в детском саду не числятся: Юдин Лев. Удалите их "
                                "из списка или измените дату."));
        // The leaving day still counts, so on 11.03 only the child not yet arrived is named.
        d.values[0].date = QDate(2026, 3, 11);
        QCOMPARE(CheckEntry(db(), d)->text,
                 QStringLiteral("На 11.03.2026 в детском саду не числятся: Шилов Иван. Удалите "
                                "их из списка или измените дату."));
        // Without that child the same day is accepted.
        Fill({1, 22});
        QVERIFY(!CheckEntry(db(), d));
    }

    // The plan executed before its day is refused at the entry with the editor's rule and says
    // why; on the plan's day it is accepted.
    void factBeforePlanRefused() {
        // Today is 14.12.2026, and the plan date picked is the next day, so the fact date comes
        // before the plan.
        EntryTask fact = Task(RegVaccinationRegister, true, false);
        fact.today = QDate(2026, 12, 14);
        Choose(fact, caption::Disease, 10);
        Choose(fact, caption::PlanDate, 10, QStringLiteral("15.12.2026"));
        Choose(fact, caption::Vaccine, 100);
        At(fact, caption::Dose).text = QStringLiteral("0,5");
        At(fact, caption::FactDate).date = QDate(2026, 12, 14);
        Fill({1});
        const std::optional<Refusal> r = CheckEntry(db(), fact);
        QVERIFY(r);
        QCOMPARE(r->text,
                 QStringLiteral("Значение поля \"Дата факта\" некорректно: прививка не может быть "
                                "выполнена раньше даты плана (15.12.2026)."));
        // The wording is the editor's own refusal, built from the caption and both dates.
        QCOMPARE(r->text, kv::registers::editor::FactBeforePlanRefusal(
                              caption::FactDate, QDate(2026, 12, 15), QDate(2026, 12, 14)));
        // The refusal points at the fact date field for the focus.
        QCOMPARE(r->field, EntryFieldIndex(fact.fields, caption::FactDate));
        // A fact on the plan's own day passes.
        Choose(fact, caption::PlanDate, 10, QStringLiteral("14.12.2026"));
        QVERIFY(!CheckEntry(db(), fact));
    }

    // Dose cases on the oral sanitation screen: a decimal comma is taken, even with nothing before
    // it.
    void refusals_data() {
        QTest::addColumn<QString>("dose");
        QTest::addColumn<bool>("emptyList");
        QTest::addColumn<QString>("message");
        const QString bad = QStringLiteral(
            "Значение \"%1\" поля \"Доза\" некорректно. Измените "
            "введенное значение.");
        QTest::newRow("fine") << "1,5" << false << "";
        QTest::newRow("leading comma") << ",5" << false << "";
        QTest::newRow("zero") << "0" << false << bad.arg("0");
        QTest::newRow("negative") << "-1" << false << bad.arg("-1");
        // Spaces around the text are dropped before the message quotes it.
        QTest::newRow("letters") << " a " << false << bad.arg("a");
        // Spaces alone count as empty, so the required-field message comes instead.
        QTest::newRow("blank") << "  " << false
                               << "Необходимо обязательно заполнить поле \"Доза\".";
        QTest::newRow("no children") << "1" << true
                                     << "Нет детей, которые удовлетворяют параметрам выполнения "
                                        "плана (факта). Сначала создайте список.";
    }
    // The solution is chosen and the date set, so the dose and the list are the only things left
    // to refuse.
    void refusals() {
        QFETCH(QString, dose);
        QFETCH(bool, emptyList);
        QFETCH(QString, message);
        EntryTask t = Task(RegOralSanitation, false, false);
        t.values[0].date = kToday;
        Choose(t, QStringLiteral("Наименование раствора"), 100);
        At(t, caption::Dose).text = dose;
        // An empty list is refused whatever the dose.
        if (emptyList) t.listRowCount = 0;
        const std::optional<Refusal> r = CheckEntry(db(), t);
        QCOMPARE(r ? r->text : QString(), message);
        // The dose is field 2 on this screen, the same slot otherRegisters fills; the list refusal
        // is not tied to a field.
        if (r && !emptyList) QCOMPARE(r->field, 2);
    }

    // Checks stop at the first blank required field in screen order, so Disease is named first.
    void otherRefusals() {
        // A required list without a choice; the batch's maker, read-only, still required.
        EntryTask t = Task(RegVaccinationRegister, true, true);
        std::optional<Refusal> r = CheckEntry(db(), t);
        QCOMPARE(r->text, QStringLiteral("Необходимо обязательно выбрать строку в списке "
                                         "\"Заболевание\"."));
        // Series is picked from a list here because stock keeping is on.
        for (const QString& c :
             {caption::Disease, caption::PlanDate, caption::Vaccine, caption::Series})
            Choose(t, c, 1);
        At(t, caption::Dose).text = QStringLiteral("1");
        r = CheckEntry(db(), t);
        QCOMPARE(r->text,
                 QStringLiteral("Необходимо обязательно заполнить поле \"Завод-изготовитель\"."));
        // With everything else filled, the read-only maker is the next blank required field, at
        // index 6.
        QCOMPARE(r->field, 6);
        // Selection mode: the option and its choice, then children to plan for.
        EntryTask plan = Task(RegVaccinationRegister, false, false, false);
        Choose(plan, caption::Disease, 10);
        At(plan, caption::PlanDate).date = kToday;
        plan.selection = {ChildOption::Group, {}, {}};
        QCOMPARE(int(CheckEntry(db(), plan)->focus), int(FocusTarget::GroupList));
        plan.selection = {};
        QCOMPARE(CheckEntry(db(), plan)->text,
                 QStringLiteral("Необходимо выбрать параметр выборки детей!"));
        // Group 77 does not exist, so the selection finds no children.
        plan.selection = {ChildOption::Group, {}, 77};
        QCOMPARE(CheckEntry(db(), plan)->text,
                 QStringLiteral("Нет детей, удовлятворяющих заданным условиям!"));
        // Group 1 has current children, so the plan passes.
        plan.selection = {ChildOption::Group, {}, 1};
        QVERIFY(!CheckEntry(db(), plan));
    }

    // A plan leaves out the children who have an open plan row of the vaccination (child 3 on
    // 01.07.2024), so making it twice plans each child once; executing marks each child's row
    // once, and an empty second row of the same plan (child 1 on 01.06.2024) goes.
    void planOncePerChildThenExecute() {
        // Group 2 is children 3 and 4; child 3 already has an open row of vaccination 10
        // (01.07.2024) and is skipped, so one row is written.
        EntryTask plan = Task(RegVaccinationRegister, false, false, false);
        Choose(plan, caption::Disease, 10);
        At(plan, caption::PlanDate).date = QDate(2024, 9, 1);
        plan.selection = {ChildOption::Group, {}, 2};
        PostingOutcome out = PostEntry(db(), plan);
        QCOMPARE(out.rowsWritten, 1);
        QCOMPARE(out.skipped, 1);
        // The document date is the plan date, and the period ends 7 days later: 01.09 + 7 =
        // 08.09.2024.
        QCOMPARE(out.documentDate, QDate(2024, 9, 1));
        QCOMPARE(out.periodEndDate, QDate(2024, 9, 8));
        // The second record is the chosen group and the filter is the vaccination; a plan has no
        // fact period.
        QCOMPARE(out.secondRecordId, std::optional<qint32>(2));
        QCOMPARE(out.secondFilterId, std::optional<qint32>(10));
        QVERIFY(!out.periodDate);
        // Posting the same plan again writes nothing: child 4 now has an open row too, and with
        // nothing written there is no document date.
        out = PostEntry(db(), plan);
        QCOMPARE(out.rowsWritten, 0);
        QCOMPARE(out.skipped, 2);
        QVERIFY(!out.documentDate);
        QCOMPARE(Count(QStringLiteral("select * from j_priviv where idch=4 and done=0 and "
                                      "isplan=-1 and idpr=10")),
                 1);
        QCOMPARE(Count(QStringLiteral("select * from j_priviv where idch=3")), 1);

        // Executes the plan of 01.09.2024 on 03.09 with vaccine 101 and the revaccination box
        // ticked.
        EntryTask fact = Task(RegVaccinationRegister, true, false);
        Choose(fact, caption::Disease, 10);
        Choose(fact, caption::PlanDate, 10, QStringLiteral("01.09.2024"));
        At(fact, caption::FactDate).date = QDate(2024, 9, 3);
        Choose(fact, caption::Vaccine, 101);
        At(fact, caption::Dose).text = QStringLiteral("0,5");
        At(fact, caption::Revaccination).checked = 1;
        Fill({4, 2});  // child 2 has no plan at that date: planned and executed at once
        // Child 4's open row is marked done; child 2 gets a row written as planned and done in one
        // step.
        out = PostEntry(db(), fact);
        QCOMPARE(out.rowsWritten, 2);
        QVERIFY(!out.nothingExecuted);
        // For a fact both the document date and the period end are the plan date; the fact date
        // goes to periodDate.
        QCOMPARE(out.documentDate, QDate(2024, 9, 1));
        QCOMPARE(out.periodEndDate, QDate(2024, 9, 1));
        QCOMPARE(out.periodDate, QDate(2024, 9, 3));
        // Dates are written #MM/DD/YYYY#. Both rows carry the plan date, the fact date, the
        // vaccine, revaccination -1, the dose 0,5 read as 0.5, and no series or maker without
        // stock keeping.
        QCOMPARE(Count(QStringLiteral("select * from j_priviv where jpdate1=#09/01/2024# and "
                                      "done=-1 and jpdate2=#09/03/2024# and idm=101 and vac=-1 "
                                      "and p_doza=0.5 and p_seria is null and p_id_zavod is null")),
                 2);

        // Child 1 has three rows of the plan of 01.06.2024, one of them with a comment.
        db().Execute(
            QStringLiteral("INSERT INTO j_priviv (idch, idpr, jpdate1, done, isplan, "
                           "comment) VALUES (1, 10, '2024-06-01', 0, -1, 'после болезни')"));
        Choose(fact, caption::PlanDate, 10, QStringLiteral("01.06.2024"));
        Fill({1});
        // One execution per child: one row is marked done, the empty duplicate is deleted, and the
        // row with the comment stays open, leaving 2 rows.
        QCOMPARE(PostEntry(db(), fact).rowsWritten, 1);
        QCOMPARE(Count(QStringLiteral("select * from j_priviv where idch=1 and done=-1")), 1);
        QCOMPARE(Count(QStringLiteral("select * from j_priviv where idch=1 and done=0 and "
                                      "comment='после болезни'")),
                 1);
        QCOMPARE(Count(QStringLiteral("select * from j_priviv where idch=1")), 2);
    }

    void executionWithStockAndNothingToExecute() {
        // With stock keeping, the chosen series key is stored as the row's storage id.
        EntryTask fact = Task(RegVaccinationRegister, true, true);
        Choose(fact, caption::Disease, 10);
        Choose(fact, caption::PlanDate, 10, QStringLiteral("01.06.2024"));
        At(fact, caption::FactDate).date = QDate(2024, 6, 2);
        Choose(fact, caption::Vaccine, 100);
        Choose(fact, caption::Series, 7);
        At(fact, caption::Dose).text = QStringLiteral("1");
        // Child 2 has an open row of the plan of 01.06.2024, which this execution marks.
        Fill({2});
        QCOMPARE(PostEntry(db(), fact).rowsWritten, 1);
        QCOMPARE(Value(QStringLiteral("select * from j_priviv where idch=2"), "id_storage").toInt(),
                 7);
        // An empty list is reported through nothingExecuted rather than refused or thrown.
        Fill({});
        QVERIFY(PostEntry(db(), fact).nothingExecuted);
    }

    void otherRegisters() {
        // Children 1 and 3 are listed, so each register below writes two rows.
        Fill({1, 3});
        // A reaction test on 28.02.2023 is checked on 03.03.2023; without stock keeping the
        // typed series and the maker are kept.
        EntryTask r = Task(RegReactionRegister, false, false);
        Choose(r, caption::Reaction, 20);
        At(r, caption::FactDate).date = QDate(2023, 2, 28);
        Choose(r, caption::Vaccine, 102);
        At(r, caption::Dose).text = QStringLiteral("0,1");
        At(r, caption::Series).text = QStringLiteral("С-12");
        Choose(r, caption::Maker, 4);
        PostingOutcome out = PostEntry(db(), r);
        // For the reaction register the document date and period end are the test date itself, and
        // the filter is the test.
        QCOMPARE(out.documentDate, QDate(2023, 2, 28));
        QCOMPARE(out.periodEndDate, QDate(2023, 2, 28));
        QCOMPARE(out.secondFilterId, std::optional<qint32>(20));
        // The check date is three days after the test: 28.02.2023 + 3 = 03.03.2023, as 2023 has no
        // 29 February. The dose 0,1 is stored as 0.1 and there is no storage id without stock
        // keeping.
        QCOMPARE(Count(QStringLiteral("select * from j_priviv_reaction where date_pri=#02/28/2023# "
                                      "and kontrol=#03/03/2023# and idpr=20 and idm=102 and "
                                      "doza=0.1 and pr_seria='С-12' and pr_id_zavod=4 and "
                                      "id_storage is null")),
                 2);

        // Parasite screening: the second value is the date, and the period ends 7 days on, 31.01 +
        // 7 = 07.02.2024.
        EntryTask p = Task(RegParasiteScreening, false, false);
        Choose(p, QStringLiteral("Вид возбудителя"), 3);
        p.values[1].date = QDate(2024, 1, 31);
        out = PostEntry(db(), p);
        QCOMPARE(out.periodEndDate, QDate(2024, 2, 7));
        QCOMPARE(out.secondFilterId, std::optional<qint32>(3));
        QVERIFY(!out.periodDate);
        // The result, not entered, is stored as a single space; idiag is the chosen agent.
        QCOMPARE(Count(QStringLiteral("select * from J_REG_PAR where result1=' ' and idiag=3")), 2);

        // The list comes from fakt; the year-of-life selection only sets the second record of the
        // outcome.
        EntryTask d = Task(RegDeworming, false, false);
        d.values[0].date = kToday;
        d.values[1].text = QStringLiteral(" отр ");
        d.selection = {ChildOption::YearOfLife, 2, {}};
        // The first posting writes both children; the second then finds both recorded.
        PostEntry(db(), d);
        out = PostEntry(db(), d);
        QCOMPARE(out.secondRecordId, std::optional<qint32>(1));  // the group of year 2
        QVERIFY(!out.secondFilterId);
        // Entered twice, each child keeps one deworming of the day.
        QCOMPARE(out.skipped, 2);
        // The result text is stored with its spaces as typed.
        QCOMPARE(Count(QStringLiteral("select * from J_DEG where res=' отр '")), 2);

        EntryTask s = Task(RegOralSanitation, false, false);
        s.values[0].date = kToday;
        Choose(s, QStringLiteral("Наименование раствора"), 100);
        // The dose of oral sanitation is the third value, and "2" is stored as the number 2.
        s.values[2].text = QStringLiteral("2");
        QCOMPARE(PostEntry(db(), s).rowsWritten, 2);
        QCOMPARE(Count(QStringLiteral("select * from J_SAN where doza=2 and idm=100")), 2);
    }

    // An entry made again for the same day leaves out the children it already recorded (one
    // examination, test or treatment recorded twice), and says how many; another day, test or
    // agent is a record of its own.
    void repeatedEntrySkipsRecordedChildren_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("table");
        QTest::newRow("reaction") << int(RegReactionRegister) << "j_priviv_reaction";
        QTest::newRow("oral sanitation") << int(RegOralSanitation) << "J_SAN";
        QTest::newRow("parasites") << int(RegParasiteScreening) << "J_REG_PAR";
        QTest::newRow("deworming") << int(RegDeworming) << "J_DEG";
    }
    void repeatedEntrySkipsRecordedChildren() {
        QFETCH(int, code);
        QFETCH(QString, table);
        // Fills every field by its kind: dates with `d`, list fields with the key `kind`, text
        // with "1", so the same entry fits each register.
        const auto entry = [&](const QDate& d, qint32 kind) {
            EntryTask t = Task(RegisterCode(code), false, false);
            for (size_t i = 0; i < t.fields.size(); ++i) {
                const EditorField& f = t.fields[i];
                if (f.kind == FieldKind::Date) t.values[i].date = d;
                if (f.kind == FieldKind::List) {
                    t.values[i].position = 0;
                    t.values[i].key = kind;
                    t.values[i].text = QStringLiteral("x");
                }
                if (f.kind == FieldKind::Text) t.values[i].text = QStringLiteral("1");
            }
            return t;
        };
        // The first entry records children 1 and 3.
        Fill({1, 3});
        QCOMPARE(PostEntry(db(), entry(kToday, 20)).rowsWritten, 2);
        // Child 2 is new, so one row is written and the two recorded children are skipped, giving
        // 3 rows.
        Fill({1, 2, 3});
        PostingOutcome again = PostEntry(db(), entry(kToday, 20));
        QCOMPARE(again.rowsWritten, 1);
        QCOMPARE(again.skipped, 2);
        QCOMPARE(Count(QStringLiteral("select * from ") + table), 3);
        // The next day is a new record for all three, giving 6 rows.
        QCOMPARE(PostEntry(db(), entry(kToday.addDays(1), 20)).skipped, 0);
        QCOMPARE(Count(QStringLiteral("select * from ") + table), 6);
        // Deworming is not checked for a second kind.
        if (code != RegDeworming) {
            // Another list key, the test or agent, is a record of its own for all three, giving 9
            // rows.
            QCOMPARE(PostEntry(db(), entry(kToday, 21)).skipped, 0);
            QCOMPARE(Count(QStringLiteral("select * from ") + table), 9);
        }
    }

    // A failure part-way keeps nothing of the posting.
    void failureKeepsNothing() {
        // ExecNative passes the SQLite trigger through untranslated; it aborts the insert of child
        // 3, which is in the middle of the list.
        db().ExecNative(QStringLiteral(
            "CREATE TRIGGER refuse BEFORE INSERT ON J_DEG WHEN NEW.idch = 3 BEGIN SELECT "
            "RAISE(ABORT, 'refused'); END"));
        Fill({1, 2, 3, 4});
        EntryTask d = Task(RegDeworming, false, false);
        d.values[0].date = kToday;
        d.values[1].text = QStringLiteral("x");
        // The failure comes out as kv::Error, not as an outcome value.
        QVERIFY_THROWS_EXCEPTION(kv::Error, PostEntry(db(), d));
        // No row survives, including those of children inserted before child 3, so the posting is
        // undone as a whole.
        QCOMPARE(Count(QStringLiteral("select * from J_DEG")), 0);
    }

    // The saved period of register 20 is kept as two user settings, start and end, as ISO date
    // text.
    void widenSavedPeriod_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("newFrom");
        QTest::addColumn<QString>("newTo");
        QTest::newRow("before") << "2024-05-01"
                                << "2024-05-31" << QDate(2024, 4, 2) << "2024-04-02"
                                << "2024-05-31";
        QTest::newRow("after") << "2024-05-01"
                               << "2024-05-31" << QDate(2024, 6, 2) << "2024-05-01"
                               << "2024-06-02";
        // A date inside the period leaves both ends as they are.
        QTest::newRow("inside") << "2024-05-01"
                                << "2024-05-31" << QDate(2024, 5, 2) << "2024-05-01"
                                << "2024-05-31";
        // With nothing saved, only the end is set to the date and the start stays empty.
        QTest::newRow("none saved") << ""
                                    << "" << QDate(2024, 5, 2) << ""
                                    << "2024-05-02";
    }
    void widenSavedPeriod() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QDate, date);
        QFETCH(QString, newFrom);
        QFETCH(QString, newTo);
        const QString user = QStringLiteral("User");
        // Settings live outside the copied database, so both are deleted first to keep earlier
        // rows from leaking in.
        kv::settings::DeleteSetting(user, QStringLiteral("DTP20_1"));
        kv::settings::DeleteSetting(user, QStringLiteral("DTP20_2"));
        if (!from.isEmpty()) kv::settings::SaveSetting(user, QStringLiteral("DTP20_1"), from);
        if (!to.isEmpty()) kv::settings::SaveSetting(user, QStringLiteral("DTP20_2"), to);
        WidenSavedPeriod(20, date);
        QCOMPARE(kv::settings::GetSetting(user, QStringLiteral("DTP20_1")), newFrom);
        QCOMPARE(kv::settings::GetSetting(user, QStringLiteral("DTP20_2")), newTo);
    }
};

// Runs the tests without a GUI application; the moc include is needed because the Q_OBJECT class
// is defined in this .cpp.
QTEST_GUILESS_MAIN(TestGroupEntry)
#include "test_group_entry.moc"
