/*
 * Tests the helpers used when a register editor opens. They cover the SQL that loads a record for
 * a register code, the editor caption, the two-column screen layout, Enter-key movement and first
 * focus, default dates for new records, and conversions of stored values. They also cover preset
 * values read from the database and lookup lists that still give back entries their filters now
 * leave out. initTestCase creates the database file, and the database cases work through
 * App().AppDb. Qt runs the slots in the order they are declared, and rows inserted by one case
 * stay for the cases after it. That is why the filtering-list rows use their own keys, 701 to 718.
 */
#include <QTest>
#include <set>

#include "core/app_state.h"
#include "core/lookup_lists.h"
#include "database/create.h"
#include "platform/dao/database.h"
#include "platform/error.h"
#include "registers/editor/editor_field.h"
#include "registers/editor/editor_opening.h"
#include "testsupport.h"

using namespace kv::registers::editor;
using kv::core::App;

namespace {

// Builds a field that differs only in kind and caption. Every other member is fixed, so layout and
// navigation results depend only on the sequence of kinds.
EditorField Field(FieldKind kind, const char* caption = "") {
    return EditorField{0,
                       StockVariant::AnyStock,
                       0,
                       caption,
                       kind,
                       "",
                       0,
                       2,
                       0,
                       CheckKind::NoCheck,
                       Requirement::Optional};
}

// A screen from one letter per field: T text, M memo, H heading, P password, C check box.
std::vector<EditorField> Screen(const QString& pattern) {
    // Any letter outside T, M, H, P and C falls through to a text field, so an unknown letter
    // still adds a field.
    std::vector<EditorField> fields;
    for (QChar c : pattern)
        fields.push_back(Field(c == u'M'   ? FieldKind::Memo
                               : c == u'H' ? FieldKind::Heading
                               : c == u'P' ? FieldKind::Password
                               : c == u'C' ? FieldKind::CheckBox
                                           : FieldKind::Text));
    return fields;
}

}  // namespace

// All slots share env_, whose path() places the database file created in initTestCase.
class TestEditorOpening : public QObject {
    Q_OBJECT

    kv::test::TestEnvironment env_;

  private slots:
    // If the file cannot be created, the whole case fails here, before any database test runs.
    void initTestCase() {
        QVERIFY(kv::database::CreateDatabaseFile(env_.path(QStringLiteral("open.mdb")), false));
    }
    // Resets the application state so nothing opened during the run is left behind.
    void cleanupTestCase() { App().Reset(); }

    // Each row maps a register code, record id and type to the exact SQL that RecordQueryText must
    // return. The compare is exact, so casing, spacing and the trailing semicolon all count. An
    // empty string means the register has no table to load a record from. The type only appears in
    // the vaccine row, as a second condition on idpr.
    void recordQuery_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("sql");
        QTest::newRow("register") << 5 << 7 << 0 << "SELECT * FROM work WHERE ((work.IDW)=7);";
        QTest::newRow("document line")
            << 25 << 3 << 0 << "SeLECT * FROM expense WHERE ((expense.id)=3);";
        QTest::newRow("control visit")
            << 61 << 4 << 0 << "SELECT * FROM J_DISP_WAS WHERE ((J_DISP_WAS.IDJDW)=4);";
        // The users query names its columns rather than using *, so the password column is never
        // loaded into the editor.
        QTest::newRow("user without password")
            << 1 << 2 << 0 << "SELECT IDU, NAIM, ROLE, MEMO FROM USERS WHERE ((USERS.IDU)=2);";
        // A zero id for this code gives the whole table with no WHERE clause.
        QTest::newRow("child choice") << 58 << 0 << 0 << "SELECT * FROM fakt;";
        QTest::newRow("report variant: no table") << 34 << 0 << 0 << "";
        QTest::newRow("sanitation fill: no table") << 101 << 0 << 0 << "";
        QTest::newRow("development result: no table") << 100 << 0 << 0 << "";
        QTest::newRow("vaccine of a type") << 18 << 9 << 2
                                           << "SeLECT * FROM med_priv WHERE ((med_priv.idm)=9) "
                                              "AND ((med_priv.idpr)=2);";
    }
    void recordQuery() {
        QFETCH(int, code);
        QFETCH(int, id);
        QFETCH(int, type);
        QFETCH(QString, sql);
        // The int from the data row is cast to RegisterCode, just as the production callers pass
        // it.
        QCOMPARE(RecordQueryText(RegisterCode(code), id, type), sql);
    }

    // The vaccine allowed for two types opens the row of the type asked for.
    void vaccineRowOfItsOwnType() {
        // The same idm 5 is allowed for types 2 and 3, so the query for each type must match
        // exactly one row.
        auto& db = *App().AppDb;
        db.Execute(QStringLiteral("INSERT INTO med_priv (idpr, idm) VALUES (2, 5), (3, 5)"));
        for (int type : {2, 3}) {
            kv::dao::Recordset rs = db.OpenRecordset(RecordQueryText(18, 5, type));
            QCOMPARE(rs.RecordCount(), 1);
            QCOMPARE(rs.Value(QStringLiteral("idpr")).toInt(), type);
        }
        // Removes every med_priv row, so the later lists built on med_priv (kinds 37 and 39) start
        // from an empty table.
        db.Execute(QStringLiteral("DELETE FROM med_priv"));
    }

    // EditorCaption takes the register code, whether the record is new, a name, an optional second
    // name and an optional flag.
    void caption() {
        // For a new record the given name "x" is ignored and the fixed word for a new entry
        // follows the register title.
        QCOMPARE(EditorCaption(5, true, QStringLiteral("x")), QStringLiteral("Должности: Новая"));
        QCOMPARE(EditorCaption(5, false, QStringLiteral("Повар")),
                 QStringLiteral("Должности: Повар"));
        // When the third argument is empty, the fourth supplies the name.
        QCOMPARE(EditorCaption(7, false, {}, QStringLiteral("ОРВИ")),
                 QStringLiteral("Виды заболеваний: ОРВИ"));
        // The separator stays even with nothing after it.
        QCOMPARE(EditorCaption(34, true, {}), QStringLiteral("Выберите вид отчета: "));
        // For code 58 the fifth argument picks a different title from the default on the next
        // line.
        QCOMPARE(EditorCaption(58, true, {}, {}, true), QStringLiteral("Выполнение плана"));
        QCOMPARE(EditorCaption(58, true, {}), QStringLiteral("Заполнение журнала"));
        QCOMPARE(EditorCaption(101, true, {}),
                 QStringLiteral("Параметры заполнения дня по умолчанию"));
    }

    // Geometry is in the layout's own units. Each row is 360 high, plus 340 for the frame. One
    // column is 2000+4400+240 = 6640 wide, and a second column adds 6700.
    void layout_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<int>("lastInFirstColumn");  // index of the last field of column 0
        QTest::addColumn<int>("frameHeight");
        QTest::addColumn<int>("frameWidth");
        // One field: height 1*360+340 = 700.
        QTest::newRow("one field") << 5 << "T" << 0 << 700 << 2000 + 4400 + 240;
        // With 19 text fields, indices 0..17 fill 18 rows of column 0, so the height is 18*360+340
        // = 6820. The 19th field opens column 1.
        QTest::newRow("row 17 ends the column")
            << 5 << QString(19, u'T') << 17 << 18 * 360 + 340 << 2000 + 4400 + 240 + 6700;
        // Code 19 lets column 0 run to index 20, which is 21 rows: 21*360+340 = 7900.
        QTest::newRow("vaccinations switch after 19")
            << 19 << QString(22, u'T') << 20 << 21 * 360 + 340 << 2000 + 4400 + 240 + 6700;
        // The memo at index 16 takes rows 16 and 17. Column 0 then holds 17 fields in 18 rows, and
        // the last text field moves to column 1.
        QTest::newRow("memo on rows 16 and 17") << 5 << QString(16, u'T') + u'M' + u'T' << 16
                                                << 18 * 360 + 340 << 2000 + 4400 + 240 + 6700;
        // Code 34 is half the one-column width, computed from a 3000 base, plus 500:
        // (3000+4400+240)/2+500 = 3820+500 = 4320. Four check boxes give 4*360+340 = 1780.
        QTest::newRow("report dialog is half wide")
            << 34 << "CCCC" << 3 << 4 * 360 + 340 << (3000 + 4400 + 240) / 2 + 500;
    }
    // Checks the column of every field and that the first field of column 1 starts at row 0 of
    // that column. The second check is skipped when everything fits in column 0. It then checks
    // the frame size.
    void layout() {
        QFETCH(int, code);
        QFETCH(QString, pattern);
        QFETCH(int, lastInFirstColumn);
        QFETCH(int, frameHeight);
        QFETCH(int, frameWidth);
        const auto fields = Screen(pattern);
        const ScreenLayout l = LayOutScreen(RegisterCode(code), fields);
        for (int i = 0; i < int(fields.size()); ++i)
            QCOMPARE(l.places[size_t(i)].column, i <= lastInFirstColumn ? 0 : 1);
        if (lastInFirstColumn + 1 < int(fields.size()))
            QCOMPARE(l.controlRows[size_t(lastInFirstColumn + 1)], 0);
        QCOMPARE(l.frameHeight, frameHeight);
        QCOMPARE(l.frameWidth, frameWidth);
    }

    // Indices: 0 T, 1 H, 2 T, 3 P, 4 C, 5 H, 6 H, 7 T, 8 H. A result equal to fields.size() (9)
    // means Enter has moved past the last field.
    void enterOrder() {
        const auto fields = Screen(QStringLiteral("THTPCHHTH"));
        QCOMPARE(NextFieldIndex(fields, 0), 2);  // over the heading
        QCOMPARE(NextFieldIndex(fields, 2), 4);  // over the password caption
        QCOMPARE(NextFieldIndex(fields, 4), 6);  // one heading only: lands on the second
        QCOMPARE(NextFieldIndex(fields, 7), 9);  // past the last field: OK
        QCOMPARE(NextFieldIndex(fields, 8), 9);
    }

    // FirstFocus gives a value that can be empty, with index and kind. For code 4 the flag chooses
    // between a text field at index 1 and a list field. For code 5 a new record has no field to
    // focus first.
    void firstFocus() {
        QCOMPARE(FirstFocus(4, true)->index, 1);
        QCOMPARE(FirstFocus(4, true)->kind, FieldKind::Text);
        QCOMPARE(FirstFocus(4, false)->kind, FieldKind::List);
        QCOMPARE(FirstFocus(19, false)->index, 2);
        QCOMPARE(FirstFocus(63, true)->index, 2);
        QVERIFY(!FirstFocus(5, true));
    }

    // Every row runs with presetDate 2024-01-05 and documentDate 2024-01-09. The fridge and
    // illness rows expect exactly those dates back.
    void newRecordDates_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("field");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("ageYears");  // -1 none
        QTest::addColumn<bool>("copy");
        QTest::addColumn<QDate>("expected");
        const QDate leap(2024, 2, 29);
        const QDate march(2024, 3, 15);
        // Staff birth date is 18 years before today: 2024-03-15 gives 2006-03-15.
        QTest::newRow("staff birth") << 6 << 4 << march << -1 << false << QDate(2006, 3, 15);
        // 18 years before 29 Feb 2024 falls in 2006, which has no 29 February, so the expected
        // date rolls forward to 1 March.
        QTest::newRow("staff birth 29 Feb") << 6 << 4 << leap << -1 << false << QDate(2006, 3, 1);
        QTest::newRow("staff hired") << 6 << 3 << leap << -1 << false << leap;
        // With an age group of 3 years, 29 Feb 2024 gives 2021-03-01, the same roll to 1 March.
        // Without an age group, the child row gets today.
        QTest::newRow("child of age 3") << 4 << 4 << leap << 3 << false << QDate(2021, 3, 1);
        QTest::newRow("child without group") << 4 << 4 << march << -1 << false << march;
        // Three days after 2024-02-28 crosses 29 February and gives 2024-03-02. In copy mode the
        // same field takes today unchanged.
        QTest::newRow("reaction control")
            << 20 << 9 << QDate(2024, 2, 28) << -1 << false << QDate(2024, 3, 2);
        QTest::newRow("reaction control of a copy") << 20 << 9 << march << -1 << true << march;
        // The next examination is a year after today: 29 Feb 2024 gives 2025-03-01.
        QTest::newRow("next examination") << 14 << 3 << leap << -1 << false << QDate(2025, 3, 1);
        QTest::newRow("examination passed") << 14 << 2 << leap << -1 << false << leap;
        QTest::newRow("fridge cell") << 47 << 2 << march << -1 << false << QDate(2024, 1, 5);
        QTest::newRow("illness cell") << 9 << 3 << march << -1 << false << QDate(2024, 1, 9);
    }
    void newRecordDates() {
        QFETCH(int, code);
        QFETCH(int, field);
        QFETCH(QDate, today);
        QFETCH(int, ageYears);
        QFETCH(bool, copy);
        QFETCH(QDate, expected);
        // Fields come from the stock variant (true) of each register's screen, so the field index
        // refers to that list.
        const auto fields = ScreenFields(RegisterCode(code), true);
        NewDateInputs in;
        in.today = today;
        in.presetDate = QDate(2024, 1, 5);
        in.documentDate = QDate(2024, 1, 9);
        in.copyMode = copy;
        // ageGroupYears is set only when the row gives an age, so -1 leaves it at its default.
        if (ageYears >= 0) in.ageGroupYears = ageYears;
        QCOMPARE(NewRecordDate(RegisterCode(code), fields, field, in), expected);
    }

    // Here a year after 29 Feb 2024 is 28 Feb 2025, unlike the 1 March of the new-record case.
    // With a null first date, the year is counted from the second date.
    void nextExaminationDate() {
        QCOMPARE(NextExaminationDate(QDate(2024, 2, 29), QDate(2024, 5, 1)), QDate(2025, 2, 28));
        QCOMPARE(NextExaminationDate(QDate(), QDate(2024, 5, 1)), QDate(2025, 5, 1));
    }

    // A null or negative key reads as 0. Numbers use a decimal comma, dates dd.MM.yyyy, and times
    // are parsed from hh:mm:ss text.
    void storedForms() {
        QCOMPARE(StoredKey(QVariant()), 0);
        QCOMPARE(StoredKey(QVariant(-1)), 0);
        QCOMPARE(StoredKey(QVariant(12)), 12);
        QCOMPARE(StoredText(QVariant(2.5)), QStringLiteral("2,5"));
        QCOMPARE(StoredText(QVariant(QDate(2024, 3, 1))), QStringLiteral("01.03.2024"));
        QCOMPARE(StoredTime(QVariant(QStringLiteral("09:05:00"))), QTime(9, 5));
    }

    void presetReads() {
        auto& db = *App().AppDb;
        // With no groups yet, the next group number is "1".
        QCOMPARE(NextGroupNumber(db), QStringLiteral("1"));
        QVERIFY(!AgeGroupYears(db, 0));
        db.Execute(QStringLiteral(
            "INSERT INTO type_group (IDTG, tgname, status, yj) VALUES (1, 'Младшая', 0, 3)"));
        for (int n : {1, 2, 7})
            db.Execute(QStringLiteral("INSERT INTO groupp (num, gname, IDTG) VALUES (?, ?, 1)"),
                       {n, QStringLiteral("Г%1").arg(n)});
        // After numbers 1, 2 and 7 the next is 8, one past the highest number, not one past the
        // count.
        QCOMPARE(NextGroupNumber(db), QStringLiteral("8"));
        QCOMPARE(AgeGroupYears(db, 1), std::optional<int>(3));

        // Before any J_TEMP_VL_R rows exist, the expected values are 08:00, 60 and 20.
        QCOMPARE(MostFrequentTime(db, 71), QTime(8, 0));
        QCOMPARE(MostFrequentMeasurement(db, 1, QStringLiteral("vlj")), QStringLiteral("60"));
        QCOMPARE(MostFrequentMeasurement(db, 1, QStringLiteral("temp")), QStringLiteral("20"));
        for (const char* time : {"10:30:00", "10:30:00", "09:00:00"})
            db.Execute(QStringLiteral("INSERT INTO J_TEMP_VL_R (IDR, time, temp, tempS, vlj) "
                                      "VALUES (1, ?, 18, 19, 55)"),
                       {QString::fromLatin1(time)});
        // Two rows at 10:30 against one at 09:00 make 10:30 the most frequent time.
        QCOMPARE(MostFrequentTime(db, 71), QTime(10, 30));
        QCOMPARE(MostFrequentMeasurement(db, 1, QStringLiteral("temp")), QStringLiteral("18"));
        // The inserted rows belong to IDR 1 only, so IDR 2 still gets 20.
        QCOMPARE(MostFrequentMeasurement(db, 2, QStringLiteral("temp")), QStringLiteral("20"));
    }

    // Items the list queries no longer give: a released child, a used-up batch, a vaccine no
    // longer allowed.
    void storedItemsOutsideLists() {
        // The child has status -1 and the batch has quantity 0 with status -1. The lists drop
        // both, yet StoredListItem must still find them by key.
        auto& db = *App().AppDb;
        db.Execute(
            QStringLiteral("INSERT INTO child (IDCH, fam, name_sh, IDG, status) VALUES "
                           "(40, 'Петров', 'Ваня', 1, -1)"));
        db.Execute(
            QStringLiteral("INSERT INTO storage (id, IDM, quantity, seria, status) VALUES "
                           "(60, 1, 0, 'AB-1', -1)"));
        // The child's text is the family name and short name joined by a space.
        QCOMPARE(kv::core::StoredListItem(db, 21, 40)->text, QStringLiteral("Петров Ваня"));
        QCOMPARE(kv::core::StoredListItem(db, 22, 60)->text, QStringLiteral("AB-1"));
        // The batch text for kind 23 starts with the name of medicine 1, which kind 39 returns on
        // its own.
        QVERIFY(
            kv::core::StoredListItem(db, 23, 60)->text.startsWith(QStringLiteral("Туберкулин")));
        QCOMPARE(kv::core::StoredListItem(db, 39, 1)->text, QStringLiteral("Туберкулин"));
        // An unknown key, a key with no row, and kind 3 all give an empty result.
        QVERIFY(!kv::core::StoredListItem(db, 37, 999));
        QVERIFY(!kv::core::StoredListItem(db, 21, 41));
        QVERIFY(!kv::core::StoredListItem(db, 3, 1));
    }

    // Every list that leaves rows out (by status, type, stock, group, roll, join): an entry in
    // it leaves it, and a record that stored it still gets it back with the text the list
    // showed. Every such list a record's field uses is walked.
    void storedEntryBackInEveryFilteringList_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("group");   // the group handed over (SecondRecordId)
        QTest::addColumn<int>("parent");  // the parent key of a dependent list
        QTest::addColumn<QStringList>("enter");
        QTest::addColumn<QStringList>("leave");
        // The text given back where the list's own text named what the entry has lost (a
        // child's group, a group's age group); empty: the text the list showed.
        QTest::addColumn<QString>("back");
        // Each row is named after its list kind, so a failure names the list. The back argument
        // defaults to empty, which means the text shown before leaving.
        const auto row = [](int kind, int key, int group, int parent, QStringList enter,
                            QStringList leave, const char* back = "") {
            QTest::addRow("kind %d", kind)
                << kind << key << group << parent << enter << leave << QString::fromUtf8(back);
        };
        row(16, 701, 0, 0,
            {"INSERT INTO personal (IDP, pname, status) VALUES (701, 'Кравец Ира', 0)"},
            {"UPDATE personal SET status = -1 WHERE IDP = 701"});
        row(17, 702, 0, 0,
            {"INSERT INTO supplier (IDS, sname) VALUES (702, 'Фарм')",
             "INSERT INTO orders (id, odate, №docum, IDS, status, status1) VALUES (702, "
             "'2024-03-01', '7', 702, -1, 0)"},
            {"UPDATE orders SET status1 = -1 WHERE id = 702"});
        // The child has left (status -1 with a 2021 direction date), while the list is evaluated
        // for the current date.
        row(21, 703, 703, 0,
            {"INSERT INTO groupp (IDG, num, gname) VALUES (703, 703, 'Зайка')",
             "INSERT INTO J_TGROUP (IDG, jtgdate) VALUES (703, '2020-01-01')",
             "INSERT INTO child (IDCH, fam, name_sh, IDG, status, date_arrival) VALUES (703, "
             "'Лось', 'Ян', 703, 0, '2020-09-01')"},
            {"UPDATE child SET status = -1, date_direction = '2021-05-31' WHERE IDCH = 703"});
        row(22, 704, 0, 704,
            {"INSERT INTO meds (IDM, mname, status) VALUES (704, 'Вакцина 704', 2)",
             "INSERT INTO storage (id, IDM, quantity, status, seria, rddate) VALUES (704, 704, "
             "5, -1, 'S-704', '2020-01-01')"},
            {"UPDATE storage SET quantity = 0 WHERE id = 704"});
        row(23, 705, 0, 0,
            {"INSERT INTO meds (IDM, mname, status) VALUES (705, 'Вакцина 705', 2)",
             "INSERT INTO storage (id, IDM, quantity, status, seria, rddate, date_realization) "
             "VALUES (705, 705, 5, -1, 'S-705', '2020-01-01', '2030-01-01')"},
            {"UPDATE storage SET quantity = 0 WHERE id = 705"});
        row(24, 706, 0, 0, {"INSERT INTO priviv (IDPR, pname, type_priv) VALUES (706, 'Корь', 1)"},
            {"UPDATE priviv SET type_priv = 0 WHERE IDPR = 706"});
        row(25, 707, 0, 0, {"INSERT INTO meds (IDM, mname, status) VALUES (707, 'Приорикс', 2)"},
            {"UPDATE meds SET status = 0 WHERE IDM = 707"});
        row(27, 708, 0, 0,
            {"INSERT INTO groupp (IDG, num, gname) VALUES (708, 708, 'Ёлочка')",
             "INSERT INTO child (IDCH, fam, name_sh, IDG, status) VALUES (708, 'Жук', 'Лев', 708, "
             "0)"},
            {"UPDATE child SET IDG = Null WHERE IDCH = 708"}, "Жук Лев");
        row(34, 709, 0, 0,
            {"INSERT INTO type_group (IDTG, tgname, yj) VALUES (709, 'Старшая', 5)",
             "INSERT INTO groupp (IDG, num, gname, IDTG) VALUES (709, 709, 'Рябинка', 709)"},
            {"UPDATE groupp SET IDTG = Null WHERE IDG = 709"}, "Рябинка");
        row(35, 710, 0, 0,
            {"INSERT INTO priviv (IDPR, pname, type_priv) VALUES (710, 'Диаскинтест', 0)"},
            {"UPDATE priviv SET type_priv = 1 WHERE IDPR = 710"});
        row(37, 711, 0, 711,
            {"INSERT INTO priviv (IDPR, pname, type_priv) VALUES (711, 'Проба', 0)",
             "INSERT INTO meds (IDM, mname, status) VALUES (711, 'Туберкулин 711', 2)",
             "INSERT INTO med_priv (idpr, idm) VALUES (711, 711)"},
            {"DELETE * FROM med_priv WHERE idpr = 711"});
        row(38, 712, 0, 0, {"INSERT INTO priviv (IDPR, pname, type_priv) VALUES (712, 'Грипп', 1)"},
            {"UPDATE priviv SET type_priv = 0 WHERE IDPR = 712"});
        row(39, 713, 0, 713,
            {"INSERT INTO priviv (IDPR, pname, type_priv) VALUES (713, 'Гепатит', 1)",
             "INSERT INTO meds (IDM, mname, status) VALUES (713, 'Энджерикс 713', 2)",
             "INSERT INTO med_priv (idpr, idm) VALUES (713, 713)"},
            {"DELETE * FROM med_priv WHERE idpr = 713"});
        row(42, 714, 0, 0, {"INSERT INTO meds (IDM, mname, status) VALUES (714, 'Йод', 0)"},
            {"UPDATE meds SET status = 2 WHERE IDM = 714"});
        // Here leaving means a fakt row now exists for the child. Parent 715 is the group key
        // given to the child.
        row(44, 715, 0, 715,
            {"INSERT INTO child (IDCH, fam, name_sh, otch, IDG, status) VALUES (715, 'Рак', "
             "'Ия', 'Олеговна', 715, 0)"},
            {"INSERT INTO fakt (IDCH) VALUES (715)"});
        // Moving the child to group 1 takes it out of the list for group 716.
        row(45, 716, 716, 0,
            {"INSERT INTO groupp (IDG, num, gname) VALUES (716, 716, 'Сомик')",
             "INSERT INTO child (IDCH, fam, name_sh, IDG, status) VALUES (716, 'Сом', 'Ян', 716, "
             "0)"},
            {"UPDATE child SET IDG = 1 WHERE IDCH = 716"});
        row(51, 717, 717, 0,
            {"INSERT INTO child (IDCH, fam, otch, IDG, status) VALUES (717, 'Ёж', 'Петрович', "
             "717, 0)"},
            {"UPDATE child SET status = -1 WHERE IDCH = 717"});
        row(59, 718, 0, 0, {"INSERT INTO meds (IDM, mname, status) VALUES (718, 'Хлорамин', 1)"},
            {"UPDATE meds SET status = 0 WHERE IDM = 718"});
    }
    // Enter rows until the entry shows, check its text, then make it leave and check it is gone.
    // The list must report that it leaves rows out, and StoredListItem must still return the
    // entry's text.
    void storedEntryBackInEveryFilteringList() {
        QFETCH(int, kind);
        QFETCH(int, key);
        QFETCH(int, group);
        QFETCH(int, parent);
        QFETCH(QStringList, enter);
        QFETCH(QStringList, leave);
        QFETCH(QString, back);
        auto& db = *App().AppDb;
        // Lists for the current date and the row's group. The parent filter is applied only when
        // the row gives a nonzero parent.
        const auto shown = [&]() -> std::optional<QString> {
            const kv::core::LookupInputs in{QDate::currentDate(), 0, group};
            for (const kv::core::LookupItem& item :
                 kv::core::LookupItems(&db, kind, in, 0, parent != 0, parent))
                if (item.key == key) return item.text;
            return std::nullopt;
        };
        for (const QString& sql : enter)
            db.Execute(sql);
        const std::optional<QString> text = shown();
        QVERIFY(text && !text->isEmpty());
        for (const QString& sql : leave)
            db.Execute(sql);
        QVERIFY(!shown());
        QVERIFY(kv::core::ListLeavesRowsOut(kind));
        // A missing item becomes an empty LookupItem, so the compare fails instead of
        // dereferencing nothing.
        QCOMPARE(kv::core::StoredListItem(db, kind, key).value_or(kv::core::LookupItem{}).text,
                 back.isEmpty() ? *text : back);
        QVERIFY(!kv::core::StoredListItem(db, kind, 99999));
    }

    // The lists are told apart from the list definitions: every list a record's field uses
    // whose text chooses rows (a where clause) gives a stored entry back, and the walk above
    // covers each; the planned dates of the group entry are dates, not rows.
    void everyChoosingListGivesStoredEntriesBack() {
        // Collects every list kind used by a List field on any screen, in both stock variants. For
        // list fields, listOrLength holds the list kind.
        std::set<int> kinds;
        for (RegisterCode code : ScreenCodes())
            for (bool stock : {false, true})
                for (const EditorField& f : ScreenFields(code, stock))
                    if (f.kind == FieldKind::List) kinds.insert(f.listOrLength);
        const std::set<int> walked{16, 17, 21, 22, 23, 24, 25, 27, 34,
                                   35, 37, 38, 39, 42, 44, 45, 51, 59};
        for (int kind : kinds) {
            // Builds each list's SQL with fixed arguments and lowercases it, so the search for "
            // where " ignores case.
            const QString sql = kv::core::LookupSql(kind, 0, 0, 1, 1).toString().toLower();
            // Kind 43 is exempt from the where-clause rule. ChildrenOfGroupAtDate counts as
            // choosing even without " where " in its text.
            const bool chooses = kind == kv::core::list_kind::ChildrenOfGroupAtDate ||
                                 (sql.contains(QStringLiteral(" where ")) && kind != 43);
            QVERIFY2(!chooses || kv::core::ListLeavesRowsOut(kind),
                     qPrintable(QString::number(kind)));
        }
        // Every kind flagged as leaving rows out must be in walked. walked must list exactly the
        // kinds of the data rows above, and a newly flagged list needs a new row.
        for (int kind = 0; kind <= 101; ++kind)
            if (kv::core::ListLeavesRowsOut(kind))
                QVERIFY2(walked.count(kind), qPrintable(QString::number(kind)));
        QVERIFY(!kv::core::ListLeavesRowsOut(kv::core::list_kind::Groups));
    }

    // A database the program may only read cannot put a row into edit mode.
    void editModeOnReadOnlyFile() {
        // The application's own handle is released first. It is reopened writable after the
        // read-only handle leaves its scope, so cleanupTestCase still finds an open database.
        const QString path = App().AppDb->Path();
        App().AppDb.reset();
        {
            auto db = kv::dao::Database::OpenReadOnly(path);
            kv::dao::Recordset rs = db->OpenRecordset(QStringLiteral("SELECT * FROM INF;"));
            QVERIFY_THROWS_EXCEPTION(kv::Error, PutInEditMode(*db, rs));
        }
        App().AppDb = kv::dao::Database::Open(path);
        kv::dao::Recordset rs = App().AppDb->OpenRecordset(QStringLiteral("SELECT * FROM INF;"));
        // The same call on the writable database must not throw. This shows that the failure above
        // came from read-only mode.
        PutInEditMode(*App().AppDb, rs);
    }
};

// Runs without a GUI application. The moc include is needed because the Q_OBJECT class is defined
// in this .cpp file.
QTEST_GUILESS_MAIN(TestEditorOpening)
#include "test_editor_opening.moc"
