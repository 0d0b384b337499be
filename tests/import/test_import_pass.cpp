// The check run and the import run on a real database: conversions, references, uniqueness,
// the staff's date rule, history rows, and one transaction for the whole import.

#include <QTest>

#include "core/app_state.h"
#include "core/stock_balance.h"
#include "database/create.h"
#include "import/import_pass.h"
#include "platform/convert.h"
#include "testsupport.h"

using namespace kv::import;
using namespace kv::core;

namespace {

// Every helper and test case reaches the database only through this call. The full-disk case swaps
// App().AppDb for a copy, and this redirects all of them to it.
kv::dao::Database& db() {
    return *App().AppDb;
}

// A row of the code's set from "caption=text" pairs separated by "|".
QStringList rowOf(RegisterCode code, const QString& cells) {
    // The row gets one cell per column of the register's set, in the set's order. Check and Import
    // then find each value where the column set places it.
    const ImportColumnSet columns = ColumnSetOf(code);
    QStringList row;
    // A caption named in cells fills its column. Any other column gets an empty cell, so the row
    // length always equals the column count.
    for (const ImportColumn& c : columns) {
        QString text;
        // SkipEmptyParts drops the empty piece after a trailing "|", so prefixes such as the child
        // prefixes in the tests can end with one and be followed by more pairs.
        for (const QString& pair : cells.split(u'|', Qt::SkipEmptyParts)) {
            // A pair without "=" gives -1 here. left(-1) then returns the whole pair, and mid(0)
            // returns it too, so such a pair only matches a caption equal to its whole text.
            const qsizetype eq = pair.indexOf(u'=');
            // The scan runs over every pair, so a later pair with the same caption overrides an
            // earlier one. For example, child + "Группа=Нет" replaces the prefix's
            // "Группа=Ромашка" with "Нет".
            if (pair.left(eq) == c.ImportCaption) text = pair.mid(eq + 1);
        }
        // The cell is appended even when empty, so positions stay aligned with the column set.
        row.append(text);
    }
    return row;
}

// The cases that are not about children already there store one child in many rows: they
// keep such rows, as she does when she answers «Да».
ImportPass passOf(RegisterCode code, bool keepKnownPersons = true) {
    // Field types come from the database for this register's columns, so a pass built after a
    // table change sees the new types.
    const ImportColumnSet columns = ColumnSetOf(code);
    ImportPass pass(db(), code, columns, ReadFieldTypes(db(), code, columns));
    // With true, rows naming a child or staff member that is already known are stored instead of
    // refused. Tests that count on refusal pass false.
    pass.SetKeepKnownPersons(keepKnownPersons);
    return pass;
}

qint64 count(const QString& table) {
    // The whole table is opened and RecordCount is read. Tests compare this value before and after
    // a run to see how many rows were added.
    return db().OpenRecordset(table).RecordCount();
}

// A column of the row stored last, as text ("" for Null).
QString lastStored(const QString& table, const QString& field) {
    // "Stored last" here means last in the recordset's order, which is taken after MoveLast.
    kv::dao::Recordset rs = db().OpenRecordset(table);
    rs.MoveLast();
    // kv::convert::ToText turns dates into "dd.MM.yyyy" text, as the expected values show, and a
    // Null into "".
    return kv::convert::ToText(rs.Value(field));
}

// The rows left out as she reads them: "Строка N: why.".
QStringList linesOf(const std::vector<RowNote>& notes) {
    QStringList lines;
    // sheetRow and why come from each note as given; no numbering is added here, so the row
    // numbers are whatever LeftOutRows or ImportedRowNotes put in.
    for (const RowNote& n : notes)
        lines << QStringLiteral("Строка %1: %2.").arg(n.sheetRow).arg(n.why);
    return lines;
}

qint64 keyOf(const QString& sql) {
    // Only the first column of the first row is read as an integer. Callers use it for count(*),
    // max(...) and single-key lookups.
    return db().OpenRecordset(sql).Int(0);
}

}  // namespace

// The test cases share one database file created in initTestCase, and most of them leave their
// rows behind. Cases that must not see each other use names and values no other case stores, or
// remove their rows in a scope guard.
class TestImportPass : public QObject {
    Q_OBJECT

    kv::test::TestEnvironment env_;

  private slots:
    void initTestCase() {
        // The file is created in the test environment's folder, and the rows below are the
        // reference data the later cases look names up in.
        QVERIFY(kv::database::CreateDatabaseFile(env_.path("import.mdb"), false));
        // The cases expect «Ромашка» to have key 1 and the quoted «"Солнце"» to have key 2. The
        // quotes are part of the stored group name.
        db().Execute("INSERT INTO groupp (num, gname, IDTG) VALUES (1, 'Ромашка', 1)");
        db().Execute("INSERT INTO groupp (num, gname, IDTG) VALUES (2, '\"Солнце\"', 1)");
        // The clinic is found by its short name in the "clinic without its quotes" case, which
        // expects key 1.
        db().Execute("INSERT INTO clinic (cname, chname) VALUES ('Поликлиника', 'Пол-ка №1')");
        // The illness has a full name and a short name. The "illness short name" case finds it as
        // «орви», which expects key 1.
        db().Execute("INSERT INTO ill (IDTI, iname, siname) VALUES (1, 'Грипп', 'ОРВИ')");
        // The post «Воспитатель» is used by every staff row in the tests.
        db().Execute("INSERT INTO work (wname) VALUES ('Воспитатель')");
        // The SNILS «111» and policy «П1» are what the uniqueness cases collide with or narrowly
        // miss.
        db().Execute(
            "INSERT INTO child (fam, name_sh, snils, police) "
            "VALUES ('Старый', 'Сергей', '111', 'П1')");
        db().Execute("INSERT INTO room (rname) VALUES ('Спальня')");
    }

    // Each row of data imports one row into an empty pass and names the field to read back. The
    // word "rejected" in the last column means the check drops the row and nothing is added.
    void storedValues_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("cells");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("stored");  // "rejected": no row added
        // The child prefix fills the required child cells, and each case appends the cells it is
        // about. A later pair with the same caption overrides the prefix.
        const QString child = "Фамилия=Иванов|Имя=Петр|Дата зачисления=01.09.2021|Группа=Ромашка|";
        // The codes are streamed as plain ints because the data column is declared as int.
        const int C = RegChildren, S = RegStaff, M = RegMedicines;
        // Yes/no fields are stored as -1 for yes and 0 for no, as the expected values here and in
        // the status cases show.
        QTest::newRow("sex М") << C << child + "Пол=муж"
                               << "pol"
                               << "-1";
        QTest::newRow("sex Ж") << C << child + "Пол=Ж"
                               << "pol"
                               << "0";
        // «нет» leaves status 0. The next case shows that «-» with a release date reads as
        // released, -1.
        QTest::newRow("left: нет") << C << child + "Выпущен=нет"
                                   << "status"
                                   << "0";
        QTest::newRow("left: -, with its date") << C << child + "Выпущен=-|Дата выпуска=01.06.2022"
                                                << "status"
                                                << "-1";
        // Not released: these words, 0 and an empty cell.
        for (const char* word : {"не выпущен", "Не выпущена", "НЕТ", "0", ""})
            QTest::addRow("left: «%s»", word)
                << C << child + "Выпущен=" + QString::fromUtf8(word) << "status"
                << "0";
        // A released child keeps the release date in date_direction, read back as «31.05.2022».
        QTest::newRow("released with its date")
            << C << child + "Выпущен=выпущен|Дата выпуска=31.05.2022|Направлен в:=Школа 5"
            << "date_direction"
            << "31.05.2022";
        // «выпущен» needs its date, as the child's card asks.
        QTest::newRow("released without a date")
            << C << child + "Выпущен=выпущен|Направлен в:=Школа 5"
            << ""
            << "rejected";
        // The prefix's arrival date alone is enough for a stored row, and it reads back in the
        // same dd.MM.yyyy form.
        QTest::newRow("arrival date") << C << child << "date_arrival"
                                      << "01.09.2021";
        // A cell copied with its line break: one line in a field of one line, as her box keeps
        // it; a note keeps its lines.
        QTest::newRow("line break in a one-line field")
            << C << child + "Свидетельство о рождении=II-АБ\r\n\t000003"
            << "svid_ofbirth"
            << "II-АБ 000003";
        // The note keeps its "\n". Compare the case above, where "\r\n\t" inside a one-line field
        // became a single blank.
        QTest::newRow("line break in a note") << C << child + "Примечание=аллергия\nна цитрусовые"
                                              << "comment"
                                              << "аллергия\nна цитрусовые";
        // The group cell differs from «Ромашка» only in letter case. fam is read back only to
        // prove that the row was stored.
        QTest::newRow("group in any letter case")
            << C << "Фамилия=А|Имя=Б|Дата зачисления=01.09.2021|Группа=РОМАШКА"
            << "fam"
            << "А";
        // The cell carries the same quotes as the stored name, so it resolves to key 2.
        QTest::newRow("group written in quotes")
            << C << "Фамилия=В|Имя=Г|Дата зачисления=01.09.2021|Группа=\"Солнце\""
            << "IDG"
            << "2";
        // A single stray quote inside the name does not match «Ромашка», so the row is refused.
        QTest::newRow("group with a stray quote")
            << C << "Фамилия=Д|Имя=Е|Дата зачисления=01.09.2021|Группа=Ром\"ашка"
            << ""
            << "rejected";
        QTest::newRow("unknown group")
            << C << "Фамилия=Д|Имя=Е|Дата зачисления=01.09.2021|Группа=Нет"
            << ""
            << "rejected";
        // Without the surname cell, the required-field rule refuses the row before anything is
        // looked up.
        QTest::newRow("missing required name") << C << "Дата зачисления=01.09.2021|Группа=Ромашка"
                                               << ""
                                               << "rejected";
        QTest::newRow("unreadable required date")
            << C << "Фамилия=Ж|Имя=З|Дата зачисления=весна|Группа=Ромашка"
            << ""
            << "rejected";
        // An unreadable date refuses the row even when the column is optional. Only an empty cell
        // is allowed to leave it unset.
        QTest::newRow("unreadable optional date") << C << child + "Дата рождения=весна"
                                                  << ""
                                                  << "rejected";
        // A cell of one blank counts as empty: the row is stored and the date reads back as Null,
        // so the expected text is "".
        QTest::newRow("optional date left empty") << C << child + "Дата рождения= "
                                                  << "date_ofbirth"
                                                  << "";
        // A clinic or an illness the book lacks would be stored as none: refused, as a group.
        QTest::newRow("unknown clinic") << C << child + "Обслуживающая поликлиника=Нет"
                                        << ""
                                        << "rejected";
        // "2" is the caption of an illness column in the children's set. An illness missing from
        // the book refuses the row rather than storing none.
        QTest::newRow("unknown illness") << C << child + "2=Корь"
                                         << ""
                                         << "rejected";
        // Both the quotes and the letter case differ from the stored short name 'Пол-ка №1', and
        // the row still resolves to clinic key 1.
        QTest::newRow("clinic without its quotes")
            << C << child + "Обслуживающая поликлиника=\"пол-ка №1\""
            << "IDC"
            << "1";
        // "1" is another illness column. «орви» matches the short name 'ОРВИ' regardless of case
        // and stores key 1 in idi1.
        QTest::newRow("illness short name") << C << child + "1=орви"
                                            << "idi1"
                                            << "1";
        // «111» equals the SNILS stored in initTestCase, so the uniqueness rule refuses the row.
        QTest::newRow("SNILS stored already") << C << child + "СНИЛС=111"
                                              << ""
                                              << "rejected";
        // «П 1» differs from the stored «П1» only by an inner blank. Only blanks around a cell are
        // ignored, so it is a new value and it is stored.
        QTest::newRow("policy differs by a blank inside") << C << child + "Медицинский полис=П 1"
                                                          << "police"
                                                          << "П 1";
        // A dismissed staff member with a dismissal day is stored with status -1.
        QTest::newRow("staff dismissed: Да")
            << S << "Должность=Воспитатель|ФИО=Ф1|Уволен=Да|Дата увольнения=10.10.2025"
            << "status"
            << "-1";
        // Dismissed needs its day, as released does.
        QTest::newRow("staff dismissed without its day")
            << S << "Должность=Воспитатель|ФИО=Ф1|Уволен=Да"
            << "status"
            << "rejected";
        // A staff group missing from the book refuses the row, as it does for a child.
        QTest::newRow("staff group not found")
            << S << "Должность=Воспитатель|ФИО=Ф2|Работает на группе=Нет"
            << ""
            << "rejected";
        // The quoted «"Солнце"» that resolves for a child's group is expected here to refuse the
        // staff row.
        QTest::newRow("staff group with a quote")
            << S << "Должность=Воспитатель|ФИО=Ф3|Работает на группе=\"Солнце\""
            << ""
            << "rejected";
        // A hiring date one day after the dismissal date breaks the staff date rule.
        QTest::newRow("staff hired after dismissal")
            << S
            << "Должность=Воспитатель|ФИО=Ф4|Дата приема на работу=02.02.2020|"
               "Дата увольнения=01.02.2020"
            << ""
            << "rejected";
        // Equal hiring and dismissal dates pass, so the rule refuses only a hiring date later than
        // the dismissal date.
        QTest::newRow("staff hired and dismissed the same day")
            << S
            << "Должность=Воспитатель|ФИО=Ф5|Дата приема на работу=01.02.2020|"
               "Уволен=да|Дата увольнения=01.02.2020"
            << "pname"
            << "Ф5";
        // The medicines prefix fills the kind and the yes/no column. «TRUE» is read as yes and
        // stored as -1, as the "yes/no TRUE" case checks.
        const QString med = "Вид средства=Вакцины|Серия и завод-изготовитель=TRUE|";
        // A period with the unit «г.» goes into time_period. The expected value is what the test
        // requires, taken as it stands.
        QTest::newRow("period in years") << M << med + "Наименование=М1|Срок хранения=2 г."
                                         << "time_period"
                                         << "5";
        // «2,5 мес.» is read with a comma as the decimal mark and rounded half to even, so 2.5
        // becomes 2 in time_storage. By the same rule, 3,5 would become 4.
        QTest::newRow("half a month rounds to even")
            << M << med + "Наименование=М2|Срок хранения=2,5 мес."
            << "time_storage"
            << "2";
        // An unknown unit leaves time_period empty but does not refuse the row.
        QTest::newRow("unknown unit") << M << med + "Наименование=М3|Срок хранения=10 лет"
                                      << "time_period"
                                      << "";
        // A number without a unit is stored with time_storage 0.
        QTest::newRow("no unit") << M << med + "Наименование=М4|Срок хранения=10"
                                 << "time_storage"
                                 << "0";
        // The kind «Вакцины» is expected to give status 2.
        QTest::newRow("vaccines") << M << med + "Наименование=М5|Срок хранения=1 г."
                                  << "status"
                                  << "2";
        // The lower-case kind and «нет» in the yes/no column are expected to give status 0 here.
        // The row is still stored.
        QTest::newRow("kind in lower case")
            << M
            << "Вид средства=вакцины|Наименование=М6|Срок хранения=1 г.|"
               "Серия и завод-изготовитель=нет"
            << "status"
            << "0";
        QTest::newRow("yes/no TRUE") << M << med + "Наименование=М7|Срок хранения=1 г."
                                     << "seriazav"
                                     << "-1";
        // The group kind «ясли» is expected to store status -1 in the age-group register.
        QTest::newRow("age group Я")
            << int(RegAgeGroups) << "Наименование=Ясельная|Вид группы=ясли|Год жизни=2"
            << "status"
            << "-1";
        // The stored room name must equal the cell character for character, quotes and parentheses
        // included.
        QTest::newRow("text that looks like SQL is stored as it is")
            << int(RegRooms) << "Наименование=x\") OR (\"1\"=\"1"
            << "rname"
            << "x\") OR (\"1\"=\"1";
    }
    // Each case uses one pass for both the check and the import of a one-row list, so the check's
    // verdict and the import's result are compared on the same state.
    void storedValues() {
        QFETCH(int, code);
        QFETCH(QString, cells);
        QFETCH(QString, field);
        QFETCH(QString, stored);
        // The table count is taken before the pass is built, so the difference afterwards is
        // exactly what Import added.
        const QString table = RegisterTables(RegisterCode(code));
        const qint64 before = count(table);
        ImportPass pass = passOf(RegisterCode(code));
        const QStringList row = rowOf(RegisterCode(code), cells);
        // Check runs first on purpose: the same pass must still import correctly after a check.
        const CheckOutcome check = pass.Check({row});
        const ImportOutcome outcome = pass.Import({row});
        // A refused row is a per-row verdict, not a failure of the run, so failure must be empty
        // in every case, "rejected" ones included.
        QVERIFY2(outcome.failure.isEmpty(), qPrintable(outcome.failure));
        QCOMPARE(check.keep[0], stored != "rejected");
        QCOMPARE(outcome.count, stored == "rejected" ? 0 : 1);
        // The table must grow by exactly the count Import reports, which also catches rows written
        // but not counted.
        QCOMPARE(count(table), before + outcome.count);
        // For refused rows the field is "" and nothing is read back.
        if (stored != "rejected") QCOMPARE(lastStored(table, field), stored);
    }

    // Repetitions are judged as the database compares names: blanks around a cell and letter
    // case do not make another name. The check keeps exactly the rows the import then adds,
    // and one pass may check and then import. Each case stores what it relies on first and
    // uses values no other case stores, so that it runs alone with the same verdicts.
    void checkPredictsImport_data() {
        // The code is carried as an int because QTest data columns are declared by type here.
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("stored");  // rows imported before the check
        QTest::addColumn<QStringList>("cells");   // one row per entry
        // The check's verdicts are written one character per row in list order, for example "+--+"
        // for kept, refused, refused, kept.
        QTest::addColumn<QString>("kept");        // the check's verdict per row, "+" or "-"
        const QString child = "Фамилия=П|Имя=Р|Дата зачисления=01.09.2021|Группа=Ромашка|";
        // « Зал » (with blanks) and «ЗАЛ» repeat «Зал» in the same list, while «Зал 2» is a
        // different name, so the expected verdicts are "+--+".
        QTest::newRow("repeated room, blanks and case")
            << int(RegRooms) << QStringList()
            << QStringList{"Наименование=Зал", "Наименование= Зал ", "Наименование=ЗАЛ",
                           "Наименование=Зал 2"}
            << "+--+";
        // «Детская» is imported first by a separate pass. The check then sees «детская» as already
        // in the database.
        QTest::newRow("a room stored in another case")
            << int(RegRooms) << QStringList{"Наименование=Детская"}
            << QStringList{"Наименование=детская"} << "-";
        // «п77 » repeats «П77» through case and a trailing blank. The third row has no policy at
        // all, and an empty value is never a repeat, so the verdicts are "+-+".
        QTest::newRow("unique when filled, repeated within the list")
            << int(RegChildren) << QStringList()
            << QStringList{child + "Медицинский полис=П77", child + "Медицинский полис=п77 ", child}
            << "+-+";
        // «7,0» is the number 7, so it repeats the first row. In the next case the stored Г30 has
        // 8: 5,4 stores 5 (kept), 5 repeats it, 6,5 rounds half to even to 6 (kept), 6 repeats
        // that, and 8,4 stores 8, which is already in the database, giving "+-+--".
        QTest::newRow("one number written two ways")
            << int(RegAgeGroups) << QStringList()
            << QStringList{"Наименование=Г1|Вид группы=ясли|Год жизни=7",
                           "Наименование=Г2|Вид группы=ясли|Год жизни=7,0"}
            << "+-";
        // A whole-number column stores a fraction rounded (a half to the even one): the
        // repetition is judged on the number stored, in the list and in the database.
        QTest::newRow("a fraction in a whole-number column")
            << int(RegAgeGroups) << QStringList{"Наименование=Г30|Вид группы=ясли|Год жизни=8"}
            << QStringList{"Наименование=Г3|Вид группы=ясли|Год жизни=5,4",
                           "Наименование=Г4|Вид группы=ясли|Год жизни=5",
                           "Наименование=Г5|Вид группы=ясли|Год жизни=6,5",
                           "Наименование=Г6|Вид группы=ясли|Год жизни=6",
                           "Наименование=Г7|Вид группы=ясли|Год жизни=8,4"}
            << "+-+--";
    }
    // Each case first imports its own rows, then checks and imports the list on a fresh pass, and
    // requires the check to predict exactly what the import adds.
    void checkPredictsImport() {
        QFETCH(int, code);
        QFETCH(QStringList, stored);
        QFETCH(QStringList, cells);
        QFETCH(QString, kept);
        const QString table = RegisterTables(RegisterCode(code));
        std::vector<QStringList> setup;
        for (const QString& c : stored)
            setup.push_back(rowOf(RegisterCode(code), c));
        // The setup import must store every setup row, or later verdicts would rest on a database
        // that differs from the case's premise. An empty setup imports 0.
        QCOMPARE(passOf(RegisterCode(code)).Import(setup).count, int(setup.size()));
        std::vector<QStringList> rows;
        for (const QString& c : cells)
            rows.push_back(rowOf(RegisterCode(code), c));
        const qint64 before = count(table);
        // The pass is built after the setup, so the values it knows include the setup rows.
        ImportPass pass = passOf(RegisterCode(code));
        const CheckOutcome check = pass.Check(rows);
        QString verdicts;
        for (bool keep : check.keep)
            verdicts += keep ? u'+' : u'-';
        QCOMPARE(verdicts, kept);
        // check.count must equal the number of '+' verdicts, which ties the count to the per-row
        // keep flags.
        QCOMPARE(check.count, int(kept.count(u'+')));
        QCOMPARE(count(table), before);  // the check writes nothing
        // The same pass imports after checking, and must add as many rows as the check kept.
        QCOMPARE(pass.Import(rows).count, check.count);
        QCOMPARE(count(table), before + check.count);
    }

    // Every row the check removes is told with its list row and the field that refuses it.
    void removedRowsNameTheField() {
        // The prefix fills every required cell. Each row below breaks one rule, by an added pair
        // or an override.
        const QString child = "Фамилия=Н|Имя=О|Дата зачисления=01.09.2021|Группа=Ромашка|";
        // The rows are numbered 1 to 7 in the expected lines. Row 2 lacks the surname, row 3
        // overrides the group with «Нет», and row 4 hits the stored SNILS 111. Rows 5 and 6 share
        // «222»: row 5 is kept and absent from the list, and row 6 is named as repeating it.
        // «31.02.2023» in row 7 is not a real day.
        const std::vector<QStringList> rows{
            rowOf(RegChildren, child + "Дата рождения=весна"),
            rowOf(RegChildren, "Имя=О|Дата зачисления=01.09.2021|Группа=Ромашка"),
            rowOf(RegChildren, child + "Группа=Нет"),
            rowOf(RegChildren, child + "СНИЛС=111"),
            rowOf(RegChildren, child + "СНИЛС=222"),
            rowOf(RegChildren, child + "СНИЛС=222"),
            rowOf(RegChildren, child + "Дата выпуска=31.02.2023")};
        // Without sheet rows, LeftOutRows numbers the rows by their place in the list, starting at
        // 1.
        const CheckOutcome check = passOf(RegChildren).Check(rows);
        QCOMPARE(linesOf(LeftOutRows(check)),
                 QStringList({"Строка 1: в поле «Дата рождения» не удается прочитать дату "
                              "«весна».",
                              "Строка 2: не заполнено поле «Фамилия».",
                              "Строка 3: в поле «Группа» значение «Нет» не найдено в "
                              "справочнике «Группы»: добавьте его в справочник или "
                              "исправьте файл.",
                              "Строка 4: значение «111» поля «СНИЛС» уже есть в базе данных.",
                              "Строка 6: значение «222» поля «СНИЛС» повторяет строку 5.",
                              "Строка 7: в поле «Дата выпуска» не удается прочитать дату "
                              "«31.02.2023»."}));
        // Any stored illness kind serves, so the first name type_ill returns is used, whatever it
        // is.
        const QString kind =
            "Вид заболевания=" + db().OpenRecordset("SELECT tiname FROM type_ill").Text(0) +
            "|Краткое наименование=Б|Наименование=";
        // The two rows separate an unreadable number («долго») from one that reads but is out of
        // the allowed range («1e40»). problems holds one message per row, without the row prefix.
        const CheckOutcome numbers =
            passOf(RegDiseases)
                .Check({rowOf(RegDiseases, kind + "Б1|Ср. продолж-ть, сут.=долго"),
                        rowOf(RegDiseases, kind + "Б2|Ср. продолж-ть, сут.=1e40")});
        QCOMPARE(numbers.problems,
                 std::vector<QString>(
                     {"в поле «Ср. продолж-ть, сут.» не удается прочитать число «долго»",
                      "в поле «Ср. продолж-ть, сут.» число «1e40» вне допустимых пределов"}));
        // A single staff row whose hiring date is later than its dismissal date. Its problem text
        // is compared without the row prefix.
        const CheckOutcome staff = passOf(RegStaff).Check(
            {rowOf(RegStaff,
                   "Должность=Воспитатель|ФИО=Ф9|Дата приема на работу=02.02.2020|"
                   "Дата увольнения=01.02.2020")});
        QCOMPARE(staff.problems[0], QStringLiteral("дата приема на работу позже даты увольнения"));
        // An outcome whose only row is kept, with an empty problem, lists nothing: only rows not
        // kept are told.
        QVERIFY(LeftOutRows(CheckOutcome{{true}, {QString()}, 1, {false}, {false}, {}, {}, {}})
                    .empty());
    }

    // A child stored already (surname, name, patronymic, birth date, as she reads names; a blank
    // cell unknown) or given by an earlier row is named by its sheet row and left out, unless
    // she keeps such rows; the check and the import agree.
    void knownChildrenAreNamedAndLeftOut() {
        // Every row shares the arrival date and the group, so only the name parts and the birth
        // date decide.
        const QString arrival = "|Дата зачисления=01.09.2021|Группа=Ромашка";
        // The Access-style literal #03/02/2020# is month first, so the stored child is born
        // 02.03.2020, as the expected messages print it.
        db().Execute(
            "INSERT INTO child (fam, name_sh, otch, date_ofbirth) VALUES ('Двойнов', "
            "'Лев', 'Ильич', #03/02/2020#)");
        // In list order: row 1 is the stored child written with blanks and other case; row 2 has
        // another birth date, so it is new; row 3 has a blank patronymic, which is unknown and
        // still matches; row 4 repeats row 2; row 5 has an unreadable date.
        const std::vector<QStringList> rows{
            rowOf(RegChildren,
                  "Фамилия= двойнов |Имя=ЛЕВ|Отчество=Ильич|Дата рождения=02.03.2020" + arrival),
            rowOf(RegChildren,
                  "Фамилия=Двойнов|Имя=Лев|Отчество=Ильич|Дата рождения=03.03.2020" + arrival),
            rowOf(RegChildren, "Фамилия=Двойнов|Имя=Лев|Дата рождения=02.03.2020" + arrival),
            rowOf(RegChildren,
                  "Фамилия=Двойнов|Имя=Лев|Отчество=Ильич|Дата рождения=03.03.2020" + arrival),
            rowOf(RegChildren,
                  "Фамилия=Двойнов|Имя=Лев|Отчество=Ильич|Дата рождения=весна" + arrival)};
        // These are the sheet's row numbers for the five list rows, so the messages say 4, 5, 7, 9
        // and 10 rather than 1 to 5.
        const std::vector<int> sheetRows{4, 5, 7, 9, 10};
        const qint64 before = count("child");
        // Known persons are refused here, so rows 1, 3 and 4 are left out rather than stored.
        ImportPass pass = passOf(RegChildren, false);
        pass.NumberRows(sheetRows);
        const CheckOutcome check = pass.Check(rows);
        QCOMPARE(check.keep, std::vector<bool>({false, true, false, false, false}));
        // Row 5 is refused for its date, not as a known child, so its knownPerson flag stays
        // false.
        QCOMPARE(check.knownPerson, std::vector<bool>({true, false, true, true, false}));
        const QStringList named{
            "Строка 4: ребенок «двойнов ЛЕВ Ильич, 02.03.2020» уже есть в базе данных: «Двойнов "
            "Лев Ильич, 02.03.2020».",
            "Строка 7: ребенок «Двойнов Лев, 02.03.2020» уже есть в базе данных: «Двойнов Лев "
            "Ильич, 02.03.2020».",
            "Строка 9: ребенок «Двойнов Лев Ильич, 03.03.2020» повторяет строку 5.",
            "Строка 10: в поле «Дата рождения» не удается прочитать дату «весна»."};
        QCOMPARE(linesOf(LeftOutRows(check, sheetRows)), named);
        // Import on the same pass must agree with the check: one row stored and the same four
        // lines told.
        const ImportOutcome imported = pass.Import(rows);
        QCOMPARE(imported.count, 1);
        QCOMPARE(linesOf(LeftOutRows(imported.keep, imported.problems, sheetRows)), named);
        QCOMPARE(count("child"), before + 1);
        // Asked for, they are stored as read.
        pass.SetKeepKnownPersons(true);
        const ImportOutcome again = pass.Import(rows);
        QCOMPARE(again.count, 4);
        QCOMPARE(count("child"), before + 5);
    }

    // The stored children and unique values are read in one pass over the table; a file whose
    // table lacks a unique column (an old one) has each read alone, and the rest still known.
    void storedValuesOfATableWithoutAColumn() {
        // This stored child's policy «П-17» and SNILS «С-17» are what rows 1, 2 and 4 collide
        // with. Row 3 is the same person with a patronymic he lacks.
        db().Execute(
            "INSERT INTO child (fam, name_sh, police, snils) VALUES ('Старожилов', 'Иван', "
            "'П-17', 'С-17')");
        const QString child = "Дата зачисления=01.09.2021|Группа=Ромашка|";
        const std::vector<QStringList> rows{
            rowOf(RegChildren, child + "Фамилия=Новиков|Имя=Иван|Медицинский полис=п-17"),
            rowOf(RegChildren, child + "Фамилия=Новиков|Имя=Петр|СНИЛС=С-17"),
            rowOf(RegChildren, child + "Фамилия=Старожилов|Имя=Иван|Отчество=Ильич"),
            rowOf(RegChildren, child + "Фамилия=Новиков|Имя=Олег|СНИЛС=С-17")};
        ImportPass pass = passOf(RegChildren, false);
        // Each call checks the same pass again, so the column renames below show that the pass
        // reads the table again for every check.
        const auto checked = [&] { return linesOf(LeftOutRows(pass.Check(rows))); };
        // The stored spelling is appended only where it differs from the cell: «п-17» shows
        // «П-17», while the equal «С-17» messages show nothing.
        const QString police =
            "Строка 1: значение «п-17» поля «Медицинский полис» уже есть в базе данных: «П-17».";
        const QString known =
            "Строка 3: ребенок «Старожилов Иван Ильич» уже есть в базе данных: "
            "«Старожилов Иван».";
        // Row 4 is named against the database, not as a repeat of row 2, which was refused itself.
        QCOMPARE(checked(), QStringList({police,
                                         "Строка 2: значение «С-17» поля «СНИЛС» уже есть в "
                                         "базе данных.",
                                         known,
                                         "Строка 4: значение «С-17» поля «СНИЛС» уже есть в "
                                         "базе данных."}));
        // Without the column, a row that fills it cannot be stored: it is named, the others
        // are judged and stored as before.
        db().ExecNative("ALTER TABLE child RENAME COLUMN snils TO snils_old");
        // With snils renamed, rows that fill the SNILS cell are named as having nowhere to go. The
        // policy and known-child verdicts are unchanged.
        const QStringList withoutColumn = checked();
        const qint64 before = count("child");
        // A row filling SNILS and a new child are imported with the column still missing: the
        // first is refused, the second stored.
        const ImportOutcome imported =
            pass.Import({rows[1], rowOf(RegChildren, child + "Фамилия=Новиков|Имя=Ян")});
        // The column is renamed back before any comparison, so a failing QCOMPARE, which returns
        // at once, does not leave the table altered for later cases.
        db().ExecNative("ALTER TABLE child RENAME COLUMN snils_old TO snils");
        const QString missing =
            ": значение «С-17» поля «СНИЛС» некуда сохранить: в таблице «child» базы данных нет "
            "столбца «snils».";
        QCOMPARE(withoutColumn,
                 QStringList({police, "Строка 2" + missing, known, "Строка 4" + missing}));
        QVERIFY2(imported.failure.isEmpty(), qPrintable(imported.failure));
        QCOMPARE(imported.keep, std::vector<bool>({false, true}));
        QCOMPARE(count("child"), before + 1);
        // A column the persons are read by: the check says what it cannot read, and judges
        // nothing.
        db().ExecNative("ALTER TABLE child RENAME COLUMN otch TO otch_old");
        // otch is one of the columns persons are compared by, so without it the check reports a
        // failure and judges no row.
        const CheckOutcome unread = pass.Check(rows);
        // The rename is undone first, for the same reason as above.
        db().ExecNative("ALTER TABLE child RENAME COLUMN otch_old TO otch");
        QVERIFY2(unread.failure.contains("otch"), qPrintable(unread.failure));
        QCOMPARE(unread.count, 0);
        // With the run failed, no row is kept and none is listed as left out.
        QVERIFY(LeftOutRows(unread).empty());
    }

    // A name is stored as she reads it: a letter of another alphabet that is the very Russian
    // letter she reads, in a word otherwise Russian, is written as that letter, and the run says
    // so for the row; a word of another alphabet stays as written; the check changes nothing. A
    // near look-alike («r» for «г», «b» for «ь», a digit) is never written so: the row is refused
    // naming it, and stored as written when she takes it.
    void namesStoredAsSheReadsThem() {
        const QString at = "|Дата зачисления=01.09.2023|Группа=Ромашка";
        // Row 1 has a Latin «e» and «o» in otherwise Cyrillic words. Row 2 has a Latin «O» in a
        // Cyrillic surname plus a wholly Latin first name. Row 3 is clean. Row 4 has near
        // look-alikes: «r», «b» and a digit zero.
        const std::vector<QStringList> children{
            rowOf(RegChildren, "Фамилия=Бeлов|Имя=Бoрис|Отчество=Ильич" + at),
            rowOf(RegChildren, "Фамилия=Oрехова|Имя=Smith" + at),
            rowOf(RegChildren, "Фамилия=Чистов|Имя=Иван" + at),
            rowOf(RegChildren, "Фамилия=Петrова|Имя=Ильbина|Отчество=0легова" + at)};
        const qint64 before = count("child");
        ImportPass pass = passOf(RegChildren);
        // The check runs first but must change nothing. The rewriting shows only in the import's
        // changes.
        QVERIFY(pass.Check(children).failure.isEmpty());
        const ImportOutcome imported = pass.Import(children);
        // changes holds one entry per row, "" where nothing was rewritten. Row 4 is refused, so
        // its entry is "" as well.
        QCOMPARE(imported.changes,
                 std::vector<QString>(
                     {"в поле «Фамилия» «Бeлов» записано как «Белов» (в книге: латинская буква "
                      "«e»); в поле «Имя» «Бoрис» записано как «Борис» (в книге: латинская "
                      "буква «o»)",
                      "в поле «Фамилия» «Oрехова» записано как «Орехова» (в книге: латинская буква "
                      "«O»)",
                      "", ""}));
        const QString near =
            "в поле «Фамилия» «Петrова» есть латинская буква «r»; в поле «Имя» «Ильbина» есть "
            "латинская буква «b»; в поле «Отчество» «0легова» есть цифра «0»";
        // The given numbers are the sheet rows of the four list rows. Sheet row 6 was stored
        // unchanged and gets no note, while sheet row 7 was refused and gets its reason.
        QCOMPARE(linesOf(ImportedRowNotes(imported, {4, 5, 6, 7})),
                 QStringList({"Строка 4: импортирована: " + imported.changes[0] + ".",
                              "Строка 5: импортирована: " + imported.changes[1] + ".",
                              "Строка 7: " + near + "."}));
        // Once stray letters are kept, row 4 is stored exactly as written and reported with no
        // change.
        pass.SetKeepStrayLetters(true);
        const ImportOutcome taken = pass.Import({children[3]});
        QCOMPARE(taken.count, 1);
        QCOMPARE(taken.changes, std::vector<QString>({""}));
        kv::dao::Recordset rs = db().OpenRecordset(
            "SELECT fam, name_sh, otch FROM child WHERE IDCH > ? ORDER BY IDCH", {before});
        // The three name parts are joined with blanks, and trimmed drops the blank an empty
        // patronymic leaves at the end.
        QStringList stored;
        for (; !rs.Eof(); rs.MoveNext())
            stored << QStringList{rs.Text(0), rs.Text(1), rs.Text(2)}.join(u' ').trimmed();
        QCOMPARE(stored, QStringList({"Белов Борис Ильич", "Орехова Smith", "Чистов Иван",
                                      "Петrова Ильbина 0легова"}));
        // A staff member has one full-name field, and the same look-alike rule rewrites the Latin
        // «e» in it.
        const ImportOutcome staff =
            passOf(RegStaff).Import({rowOf(RegStaff, "Должность=Воспитатель|ФИО=Сeмёнова Ольга")});
        QCOMPARE(staff.changes, std::vector<QString>({"в поле «ФИО» «Сeмёнова Ольга» записано как "
                                                      "«Семёнова Ольга» (в книге: латинская "
                                                      "буква «e»)"}));
        QCOMPARE(lastStored("personal", "pname"), QStringLiteral("Семёнова Ольга"));
    }

    // A row whose head is off while fields under it are filled (a child not released with where
    // he went, a staff member not dismissed with a dismissal date) is refused naming them, by the
    // check and the import alike; stored as the sheet has it, or with those fields empty, as she
    // chooses. A head on, or nothing under it, stores as before.
    void headOffWithFieldsUnderIt_data() {
        // The three HeadOff choices are passed as ints and cast back in the case.
        QTest::addColumn<int>("way");
        QTest::newRow("refused") << int(HeadOff::Refused);
        QTest::newRow("as written") << int(HeadOff::AsWritten);
        QTest::newRow("emptied") << int(HeadOff::Emptied);
    }
    void headOffWithFieldsUnderIt() {
        QFETCH(int, way);
        // The guard removes the «Голова» rows on every exit, failed comparisons included, so each
        // of the three data rows starts without them.
        const auto cleanup = qScopeGuard([] {
            db().Execute("DELETE FROM child WHERE fam LIKE 'Голова%'");
            db().Execute("DELETE FROM personal WHERE pname LIKE 'Голова%'");
        });
        const QString child = "Дата зачисления=01.09.2023|Группа=Ромашка|Имя=Ян|Фамилия=";
        // Child 1 has no «Выпущен» cell, which counts as off, yet its release fields are filled.
        // Child 2 has «нет» and a documents date. Child 3 is released, so its fields are allowed.
        // Child 4 is off with nothing under it.
        const std::vector<QStringList> children{
            rowOf(RegChildren, child + "Голова1|Направлен в:=СОШ 12|Дата выпуска=31.05.2024"),
            rowOf(RegChildren,
                  child + "Голова2|Выпущен=нет|Дата выдачи документов на руки=01.06.2024"),
            rowOf(RegChildren,
                  child + "Голова3|Выпущен=да|Направлен в:=СОШ 5|Дата выпуска=31.05.2024"),
            rowOf(RegChildren, child + "Голова4|Выпущен=нет")};
        const QString staff = "Должность=Воспитатель|Дата приема на работу=01.02.2020|ФИО=";
        // The staff rows mirror the children: no mark with a date, «нет» with a date, «да» with a
        // date, and «нет» alone.
        const std::vector<QStringList> members{
            rowOf(RegStaff, staff + "Голова Ия|Дата увольнения=20.10.2026"),
            rowOf(RegStaff, staff + "Голова Ян|Уволен=нет|Дата увольнения=20.10.2026"),
            rowOf(RegStaff, staff + "Голова Лев|Уволен=да|Дата увольнения=20.10.2026"),
            rowOf(RegStaff, staff + "Голова Ким|Уволен=нет")};
        ImportPass childPass = passOf(RegChildren), staffPass = passOf(RegStaff);
        // Each register names the one head field whose fields below it are judged.
        QCOMPARE(childPass.HeadCaptions(), QStringList({"Выпущен"}));
        QCOMPARE(staffPass.HeadCaptions(), QStringList({"Уволен"}));
        // The first two lines are the children's and the last two the staff's, each list numbered
        // from 1 because no sheet rows are given. The expected order of lines is what the check
        // produces.
        const QStringList refused{
            "Строка 1: поле «Выпущен» не отмечено, а поля «Дата выпуска», «Направлен в:» "
            "заполнены: «31.05.2024», «СОШ 12».",
            "Строка 2: поле «Выпущен» не отмечено, а поле «Дата выдачи документов на руки» "
            "заполнено: «01.06.2024».",
            "Строка 1: поле «Уволен» не отмечено, а поле «Дата увольнения» заполнено: "
            "«20.10.2026».",
            "Строка 2: поле «Уволен» не отмечено, а поле «Дата увольнения» заполнено: "
            "«20.10.2026»."};
        const CheckOutcome checkedChildren = childPass.Check(children);
        const CheckOutcome checkedStaff = staffPass.Check(members);
        QCOMPARE(linesOf(LeftOutRows(checkedChildren)) + linesOf(LeftOutRows(checkedStaff)),
                 refused);
        // Only the first two rows of each list have a head off with fields filled. Rows 3 and 4
        // are stored as before whatever way is chosen.
        QCOMPARE(checkedChildren.headOff, std::vector<bool>({true, true, false, false}));
        QCOMPARE(checkedStaff.headOff, std::vector<bool>({true, true, false, false}));
        // The way is set after the check, so the check's verdicts above do not depend on it.
        childPass.SetHeadOff(HeadOff(way));
        staffPass.SetHeadOff(HeadOff(way));
        const ImportOutcome importedChildren = childPass.Import(children);
        const ImportOutcome importedStaff = staffPass.Import(members);
        const bool refusedWay = HeadOff(way) == HeadOff::Refused;
        // Only the Refused way leaves rows out. AsWritten and Emptied store all four rows, so
        // nothing is listed.
        QCOMPARE(linesOf(LeftOutRows(importedChildren.keep, importedChildren.problems)) +
                     linesOf(LeftOutRows(importedStaff.keep, importedStaff.problems)),
                 refusedWay ? refused : QStringList());
        // What is stored, row by row.
        QStringList stored;
        // Statuses are printed as 1 or 0 through toBool, and dates through ToText, so an empty
        // field gives "" between the "|" marks.
        kv::dao::Recordset rs = db().OpenRecordset(
            "SELECT fam, status, direction, date_direction, date_issue FROM child WHERE fam LIKE "
            "'Голова%' ORDER BY fam");
        for (; !rs.Eof(); rs.MoveNext())
            stored << QStringList{rs.Text(0), QString::number(rs.Value(1).toBool()), rs.Text(2),
                                  kv::convert::ToText(rs.Value(3)),
                                  kv::convert::ToText(rs.Value(4))}
                          .join(u'|');
        // ORDER BY pname sorts the staff as Ия, Ким, Лев, Ян, which is the order the expected list
        // is built in.
        rs = db().OpenRecordset(
            "SELECT pname, status, pdate2 FROM personal WHERE pname LIKE 'Голова%' ORDER BY pname");
        for (; !rs.Eof(); rs.MoveNext())
            stored << QStringList{rs.Text(0), QString::number(rs.Value(1).toBool()),
                                  kv::convert::ToText(rs.Value(2))}
                          .join(u'|');
        const bool written = HeadOff(way) == HeadOff::AsWritten;
        QStringList expected;
        // Example: with AsWritten, Голова1 keeps «СОШ 12» and «31.05.2024» with status 0. With
        // Emptied, both fields are blank, giving "Голова1|0|||".
        if (!refusedWay)
            expected << (written ? "Голова1|0|СОШ 12|31.05.2024|" : "Голова1|0|||")
                     << (written ? "Голова2|0|||01.06.2024" : "Голова2|0|||");
        // Голова3 (released) and Голова4 (nothing filled) store the same under every way.
        expected << "Голова3|1|СОШ 5|31.05.2024|"
                 << "Голова4|0|||";
        if (!refusedWay) expected << (written ? "Голова Ия|0|20.10.2026" : "Голова Ия|0|");
        expected << "Голова Ким|0|"
                 << "Голова Лев|1|20.10.2026";
        if (!refusedWay) expected << (written ? "Голова Ян|0|20.10.2026" : "Голова Ян|0|");
        QCOMPARE(stored, expected);
    }

    // A group's name is read as a name is read («ё» as «е», a Latin letter as the Russian one
    // it is, letter case aside): a child's or staff member's group written so is that group, and
    // a group imported so is a repeat of it, named with what she cannot see. Two stored groups
    // that read alike are named rather than one taken on a guess.
    void groupNamesAsSheReadsThem() {
        // The stored group is written with «е». The rows below write it with «Ё», a Latin «a»,
        // capitals or surrounding blanks.
        db().Execute("INSERT INTO groupp (num, gname, IDTG) VALUES (7, 'Елочка', 1)");
        // fir is the key every one of those spellings must resolve to.
        const qint64 fir = keyOf("SELECT IDG FROM groupp WHERE gname = 'Елочка'");
        // num >= 7 also removes the groups this case imports (8 to 12) and the second «Ёлочка»
        // added at the end.
        const auto cleanup = qScopeGuard([] {
            db().Execute("DELETE FROM groupp WHERE num >= 7");
            db().Execute("DELETE FROM type_group WHERE tgname = 'Хвоя'");
            db().Execute("DELETE FROM child WHERE fam = 'Хвоин'");
            db().Execute("DELETE FROM personal WHERE pname LIKE 'Хвоина%'");
        });
        const QString child = "Фамилия=Хвоин|Дата зачисления=01.09.2023|Группа=";
        const std::vector<QStringList> children{rowOf(RegChildren, child + "Ёлочкa|Имя=Ян"),
                                                rowOf(RegChildren, child + "ЁЛОЧКА|Имя=Лев"),
                                                rowOf(RegChildren, child + " елочка |Имя=Ким")};
        // All three spellings read as «Елочка», so all three children are stored, each with key
        // fir.
        ImportOutcome imported = passOf(RegChildren).Import(children);
        QCOMPARE(imported.count, 3);
        QCOMPARE(keyOf("SELECT count(*) FROM child WHERE fam = 'Хвоин' AND IDG = " +
                       QString::number(fir)),
                 3);
        // A staff member's group is resolved by the same reading.
        imported = passOf(RegStaff).Import(
            {rowOf(RegStaff, "Должность=Воспитатель|ФИО=Хвоина Ия|Работает на группе=Ёлочка")});
        QCOMPARE(imported.count, 1);
        QCOMPARE(lastStored("personal", "idg"), QString::number(fir));
        // Imported groups: the twins are refused, a new group is stored.
        db().Execute("INSERT INTO type_group (tgname, status, yj) VALUES ('Хвоя', -1, 9)");
        const QString group = "|Существует с=01.09.2024|Возрастная группа=Хвоя";
        const qint64 groups = count("groupp");
        // Rows 1 and 2 repeat the stored «Елочка». Row 3 «Берёзка» is new. Row 4 «Березка» repeats
        // row 3 because «ё» reads as «е».
        imported =
            passOf(RegGroups).Import({rowOf(RegGroups, "Номер=8|Наименование=Ёлочкa" + group),
                                      rowOf(RegGroups, "Номер=9|Наименование=ёлочка" + group),
                                      rowOf(RegGroups, "Номер=10|Наименование=Берёзка" + group),
                                      rowOf(RegGroups, "Номер=11|Наименование=Березка" + group)});
        // Only row 1's message adds the Latin letter the user cannot see. Row 2 differs only by
        // «ё» and case, and is named without a note.
        QCOMPARE(linesOf(LeftOutRows(imported.keep, imported.problems)),
                 QStringList({"Строка 1: значение «Ёлочкa» (в книге: латинская буква «a») поля "
                              "«Наименование» уже есть в базе данных: «Елочка».",
                              "Строка 2: значение «ёлочка» поля «Наименование» уже есть в базе "
                              "данных: «Елочка».",
                              "Строка 4: значение «Березка» поля «Наименование» повторяет "
                              "строку 3."}));
        QCOMPARE(count("groupp"), groups + 1);
        // Two stored groups she reads alike: neither is taken.
        db().Execute("INSERT INTO groupp (num, gname, IDTG) VALUES (12, 'Ёлочка', 1)");
        const CheckOutcome checked =
            passOf(RegChildren).Check({rowOf(RegChildren, child + "Ёлочкa|Имя=Ия")});
        // With two matches, the cell resolves to neither, and both stored names are listed.
        QCOMPARE(linesOf(LeftOutRows(checked)),
                 QStringList({"Строка 1: в поле «Группа» значение «Ёлочкa» (в книге: латинская "
                              "буква «a») читается как несколько записей справочника: «Елочка», "
                              "«Ёлочка»."}));
    }

    // A name is read as ICU's skeleton reads it, whatever letters that reaches, and written
    // otherwise only in a word whose other letters are all Cyrillic. A word of one alphabet with
    // letters of another (a Latin name begun on the Russian layout, a Latin «i» in a Cyrillic
    // name) is refused by the check and the import alike, naming them, and stored as written when
    // she takes it; a person the skeleton finds stored is then asked about (children) or refused
    // as a repeat (staff), whichever alphabet each is written in.
    void namesAsIcuReadsThem_data() {
        // Each case stores at most one person, then runs the row through the stray-letter verdict,
        // the known-person verdict and the final store.
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("stored");   // the stored person's name cells, "" for none
        QTest::addColumn<QString>("cells");    // the row's
        // When stray is empty, the first refusal expected is the known-person one.
        QTest::addColumn<QString>("stray");    // why the check refuses the row first, or ""
        QTest::addColumn<QString>("known");    // why it refuses it once she takes her letters
        // For staff, a repeat stays refused even when known persons are kept, so "written" is ""
        // wherever a staff person is stored.
        QTest::addColumn<QString>("written");  // the name stored when she takes both; "" none
        const int C = RegChildren, S = RegStaff;
        const QString born = "01.02.2021";
        // Builds the child message with the shared birth date, adding «(в книге: …)» only when a
        // hidden letter is named.
        const auto child = [&](const QString& who, const QString& hidden, const QString& stored) {
            return "ребенок «" + who + ", " + born + "»" +
                   (hidden.isEmpty() ? QString() : " (в книге: " + hidden + ")") +
                   " уже есть в базе данных: «" + stored + ", " + born + "»";
        };
        // Staff repeats are worded as a uniqueness refusal of the «ФИО» field, not as a known
        // person.
        const auto staff = [](const QString& who, const QString& hidden, const QString& stored) {
            return "значение «" + who + "»" +
                   (hidden.isEmpty() ? QString() : " (в книге: " + hidden + ")") +
                   " поля «ФИО» уже есть в базе данных: «" + stored + "»";
        };
        const auto u = [](const char16_t* text) { return QString::fromUtf16(text); };
        // A Cyrillic «С» starting a Latin word is refused as stray. Once taken, the name is stored
        // as written, since nobody is stored to match.
        QTest::newRow("Latin name, Russian С")
            << C << "" << u(u"Smith|\u0421ora")
            << u(u"в поле «Имя» «\u0421ora» есть кириллическая буква «\u0421»") << ""
            << u(u"Smith \u0421ora");
        QTest::newRow("Latin names, Russian С and А")
            << C << "" << u(u"\u0421arry|\u0410bby")
            << u(u"в поле «Фамилия» «\u0421arry» есть кириллическая буква «\u0421»; в поле «Имя» "
                 u"«\u0410bby» есть кириллическая буква «\u0410»")
            << "" << u(u"\u0421arry \u0410bby");
        QTest::newRow("Latin name, Russian Т")
            << C << "" << u(u"Brown|\u0422oby")
            << u(u"в поле «Имя» «\u0422oby» есть кириллическая буква «\u0422»") << ""
            << u(u"Brown \u0422oby");
        // Zeros inside a Cyrillic word are refused as digits, and once taken they are stored
        // unchanged.
        QTest::newRow("two digits read as letters") << C << ""
                                                    << "П0п0в|Ия"
                                                    << "в поле «Фамилия» «П0п0в» есть цифра «0»"
                                                    << ""
                                                    << "П0п0в Ия";
        // «ү» in an otherwise Cyrillic word is not stray, but the stored «Айгул» reads the same,
        // so the row is a known child.
        QTest::newRow("Tatar ү beside у")
            << C << "Хасанова|Айгул" << u(u"Хасанова|Айгүл") << ""
            << child(u(u"Хасанова Айгүл"), "", "Хасанова Айгул") << u(u"Хасанова Айгүл");
        QTest::newRow("Cyrillic і beside Latin i")
            << C << "Петренко|Олексiй" << u(u"Петренко|Олексій") << ""
            << child(u(u"Петренко Олексій"), "", "Петренко Олексiй") << u(u"Петренко Олексій");
        // A Latin «I» in Cyrillic words is refused first. Once taken, it still matches the stored
        // Cyrillic «І», so a known-child refusal follows.
        QTest::newRow("Latin I beside Cyrillic І")
            << C << u(u"Іваненко|Ірина") << "Iваненко|Iрина"
            << "в поле «Фамилия» «Iваненко» есть латинская буква «I»; в поле «Имя» «Iрина» есть "
               "латинская буква «I»"
            << child("Iваненко Iрина", "латинская буква «I»", u(u"Іваненко Ірина"))
            << "Iваненко Iрина";
        QTest::newRow("Cyrillic Ї beside Latin Ï")
            << C << u(u"\u00CFжакевич|Ия") << u(u"Їжакевич|Ия") << ""
            << child(u(u"Їжакевич Ия"), "", u(u"\u00CFжакевич Ия")) << u(u"Їжакевич Ия");
        // «ьi» with a Latin «i» is refused as stray, and then found to be the stored «Крылов».
        QTest::newRow("ьi beside ы")
            << C << "Крылов|Кирилл"
            << "Крьiлов|Кирилл"
            << "в поле «Фамилия» «Крьiлов» есть латинская буква «i»"
            << child("Крьiлов Кирилл", "латинская буква «i»", "Крылов Кирилл") << "Крьiлов Кирилл";
        // The staff full name follows the same stray rule as a child's name parts.
        QTest::newRow("staff: Latin name, Russian А")
            << S << "" << u(u"Smith \u0410bby")
            << u(u"в поле «ФИО» «Smith \u0410bby» есть кириллическая буква «\u0410»") << ""
            << u(u"Smith \u0410bby");
        QTest::newRow("staff: Tatar ү beside у")
            << S << "Хасанова Айгул" << u(u"Хасанова Айгүл") << ""
            << staff(u(u"Хасанова Айгүл"), "", "Хасанова Айгул") << "";
        QTest::newRow("staff: Cyrillic і beside Latin i")
            << S << "Петренко Олексiй" << u(u"Петренко Олексій") << ""
            << staff(u(u"Петренко Олексій"), "", "Петренко Олексiй") << "";
        // For this staff row the expected first refusal is the repeat, with no stray flag, unlike
        // the child case with the same letters.
        QTest::newRow("staff: Latin I beside Cyrillic І")
            << S << u(u"Іваненко Ірина") << "Iваненко Iрина"
            << "" << staff("Iваненко Iрина", "латинская буква «I»", u(u"Іваненко Ірина")) << "";
        QTest::newRow("staff: Cyrillic Ї beside Latin Ï")
            << S << u(u"\u00CFжакевич Ия") << u(u"Їжакевич Ия") << ""
            << staff(u(u"Їжакевич Ия"), "", u(u"\u00CFжакевич Ия")) << "";
        QTest::newRow("staff: ьi beside ы")
            << S << "Крылов Кирилл"
            << "Крьiлов Кирилл"
            << "" << staff("Крьiлов Кирилл", "латинская буква «i»", "Крылов Кирилл") << "";
    }
    // Each case walks the row through both refusals in turn: first with nothing kept, then keeping
    // stray letters, then, for children, keeping known persons too.
    void namesAsIcuReadsThem() {
        QFETCH(int, code);
        QFETCH(QString, stored);
        QFETCH(QString, cells);
        QFETCH(QString, stray);
        QFETCH(QString, known);
        QFETCH(QString, written);
        const bool children = code == RegChildren;
        const QString table = children ? "child" : "personal", key = children ? "IDCH" : "IDP";
        // Rows above this key are the ones the case adds, so the guard can remove exactly those.
        const qint64 before = keyOf("SELECT max(" + key + ") FROM " + table);
        // Children's imports also write history rows in j_gchild, which the guard removes along
        // with the children.
        const auto cleanup = qScopeGuard([&] {
            db().Execute("DELETE FROM " + table + " WHERE " + key + " > ?", {before});
            if (children) db().Execute("DELETE FROM j_gchild WHERE IDCH > ?", {before});
        });
        const QStringList names = stored.split(u'|');
        // The stored child is born on the same day as the row, so only the name decides whether it
        // is known.
        if (!stored.isEmpty() && children)
            db().Execute("INSERT INTO child (fam, name_sh, date_ofbirth) VALUES (?, ?, ?)",
                         {names[0], names[1], QDate(2021, 2, 1)});
        else if (!stored.isEmpty())
            db().Execute("INSERT INTO personal (idw, pname) VALUES (1, ?)", {stored});
        const qint64 storedRows = keyOf("SELECT count(*) FROM " + table);
        const QString at = "|Дата зачисления=01.09.2023|Группа=Ромашка|Дата рождения=01.02.2021";
        const QStringList parts = cells.split(u'|');
        // A child row is built from the surname and first name. A staff row puts the whole cell
        // into «ФИО».
        const QStringList row = children
                                    ? rowOf(code, "Фамилия=" + parts[0] + "|Имя=" + parts[1] + at)
                                    : rowOf(code, "ФИО=" + cells + "|Должность=Воспитатель");
        // Known persons are refused here, so both verdicts are seen before either is taken.
        ImportPass pass = passOf(RegisterCode(code), false);
        CheckOutcome check = pass.Check({row});
        QCOMPARE(check.problems[0], stray.isEmpty() ? known : stray);
        QCOMPARE(check.strayLetters[0], !stray.isEmpty());
        // Nothing is stored while either is refused.
        QCOMPARE(pass.Import({row}).count, 0);
        pass.SetKeepStrayLetters(true);
        check = pass.Check({row});
        QCOMPARE(check.problems[0], known);
        // Only children are marked as known persons. A staff match is a uniqueness refusal and
        // leaves the flag off.
        QCOMPARE(check.knownPerson[0], children && !known.isEmpty());
        ImportOutcome imported = pass.Import({row});
        QCOMPARE(imported.count, known.isEmpty() ? 1 : 0);
        // Keeping known persons applies to children. For staff, the import still adds nothing, as
        // "written" expects.
        if (!known.isEmpty()) {
            pass.SetKeepKnownPersons(true);
            imported = pass.Import({row});
        }
        // Stored as written, nothing written otherwise.
        QCOMPARE(imported.count, written.isEmpty() ? 0 : 1);
        // No case here rewrites a letter, so every change entry must be empty.
        QVERIFY(std::all_of(imported.changes.begin(), imported.changes.end(),
                            [](const QString& c) { return c.isEmpty(); }));
        const QString last = children ? "SELECT fam || ' ' || name_sh FROM child ORDER BY IDCH DESC"
                                      : "SELECT pname FROM personal ORDER BY IDP DESC";
        if (!written.isEmpty()) QCOMPARE(db().OpenRecordset(last).Text(0), written);
        // The table grows by one only when a name was expected to be written.
        QCOMPARE(keyOf("SELECT count(*) FROM " + table), storedRows + (written.isEmpty() ? 0 : 1));
    }

    // A child is known as she reads his name (PersonName): another alphabet's look-alike
    // letter, an invisible character, «ё», letter case (of Latin letters too), blanks, a trailing
    // dot; an initial for the name it begins; a blank cell, or a column the sheet lacks, unknown; a
    // part the stored child lacks no difference. The stored child is named beside the row where he
    // is written otherwise.
    void personsAsSheReadsThem_data() {
        // Each case checks the same row twice, so a new child also shows its repeat within the
        // list.
        QTest::addColumn<QString>("cells");
        QTest::addColumn<QString>("why");  // "" where the child is new
        const QString at = "|Дата зачисления=01.09.2023|Группа=Ромашка";
        const QString smirnov = "«Смирнов Лев Ильич, 03.03.2022»";
        // The row's «Артем» matches the stored «Артём», since «ё» reads as «е».
        QTest::newRow("е for ё in the name")
            << "Фамилия=Кузнецов|Имя=Артем|Дата рождения=07.09.2023" + at
            << "ребенок «Кузнецов Артем, 07.09.2023» уже есть в базе данных: «Кузнецов Артём, "
               "07.09.2023»";
        QTest::newRow("Е for Ё in the surname")
            << "Фамилия=Елкин|Имя=Лев|Дата рождения=01.01.2021" + at
            << "ребенок «Елкин Лев, 01.01.2021» уже есть в базе данных: «Ёлкин Лев, 01.01.2021»";
        QTest::newRow("case and blanks")
            << "Фамилия=КУЗНЕЦОВ |Имя= артём|Дата рождения=07.09.2023" + at
            << "ребенок «КУЗНЕЦОВ артём, 07.09.2023» уже есть в базе данных: «Кузнецов Артём, "
               "07.09.2023»";
        // The double blank inside the surname reads as one, and the message prints the row with a
        // single blank.
        QTest::newRow("blanks inside a double name")
            << "Фамилия=Римская  Корсакова|Имя=Ия|Дата рождения=02.02.2022" + at
            << "ребенок «Римская Корсакова Ия, 02.02.2022» уже есть в базе данных";
        // Same name, a different birth date: a different child.
        QTest::newRow("another birth date")
            << "Фамилия=Кузнецов|Имя=Артем|Дата рождения=08.09.2023" + at << "";
        QTest::newRow("Latin o in the surname")
            << "Фамилия=Петрoв|Имя=Пётр|Отчество=Ильич|Дата рождения=05.05.2020" + at
            << "ребенок «Петрoв Пётр Ильич, 05.05.2020» (в книге: латинская буква «o») уже есть в "
               "базе данных: «Петров Пётр "
               "Ильич, 05.05.2020»";
        QTest::newRow("Latin e in the name")
            << "Фамилия=Смирнов|Имя=Лeв|Отчество=Ильич|Дата рождения=03.03.2022" + at
            << "ребенок «Смирнов Лeв Ильич, 03.03.2022» (в книге: латинская буква «e») уже есть в "
               "базе данных: " +
                   smirnov;
        QTest::newRow("Latin C in the surname")
            << "Фамилия=Cмирнов|Имя=Лев|Отчество=Ильич|Дата рождения=03.03.2022" + at
            << "ребенок «Cмирнов Лев Ильич, 03.03.2022» (в книге: латинская буква «C») уже есть в "
               "базе данных: " +
                   smirnov;
        QTest::newRow("Latin K in the name")
            << "Фамилия=Волкова|Имя=Kсения|Дата рождения=04.04.2022" + at
            << "ребенок «Волкова Kсения, 04.04.2022» (в книге: латинская буква «K») уже есть в "
               "базе данных: «Волкова Ксения, "
               "04.04.2022»";
        // The soft hyphen is invisible in the sheet, so the message says «невидимые знаки».
        QTest::newRow("soft hyphen in the surname")
            << QString::fromUtf16(u"Фамилия=Ор\u00ADлова|Имя=Яна|Дата рождения=12.12.2023") + at
            << QString::fromUtf16(
                   u"ребенок «Ор\u00ADлова Яна, 12.12.2023» (в книге: невидимые знаки) уже есть в "
                   u"базе "
                   u"данных: «Орлова Яна, 12.12.2023»");
        // A trailing dot is dropped when names are compared.
        QTest::newRow("trailing dot")
            << "Фамилия=Смирнов|Имя=Лев.|Отчество=Ильич|Дата рождения=03.03.2022" + at
            << "ребенок «Смирнов Лев. Ильич, 03.03.2022» уже есть в базе данных: " + smirnov;
        // «Л.» is an initial of «Лев», so it matches. «М.» in the next case does not.
        QTest::newRow("an initial")
            << "Фамилия=Смирнов|Имя=Л.|Отчество=Ильич|Дата рождения=03.03.2022" + at
            << "ребенок «Смирнов Л. Ильич, 03.03.2022» уже есть в базе данных: " + smirnov;
        QTest::newRow("an initial of another name")
            << "Фамилия=Смирнов|Имя=М.|Отчество=Ильич|Дата рождения=03.03.2022" + at << "";
        // A blank patronymic is unknown, not different, so it still matches the stored «Ильич».
        QTest::newRow("«Отчество» blank beside a stored one")
            << "Фамилия=Смирнов|Имя=Лев|Дата рождения=03.03.2022" + at
            << "ребенок «Смирнов Лев, 03.03.2022» уже есть в базе данных: " + smirnov;
        QTest::newRow("«Дата рождения» blank")
            << "Фамилия=Смирнов|Имя=Лев|Отчество=Ильич" + at
            << "ребенок «Смирнов Лев Ильич» уже есть в базе данных: " + smirnov;
        // The stored child has no patronymic, so the row's «Игоревна» makes no difference.
        QTest::newRow("a patronymic the stored child lacks")
            << "Фамилия=Орлова|Имя=Яна|Отчество=Игоревна|Дата рождения=12.12.2023" + at
            << "ребенок «Орлова Яна Игоревна, 12.12.2023» уже есть в базе данных: «Орлова Яна, "
               "12.12.2023»";
        QTest::newRow("another patronymic")
            << "Фамилия=Смирнов|Имя=Лев|Отчество=Петрович|Дата рождения=03.03.2022" + at << "";
        // Latin letters are compared without regard to case too.
        QTest::newRow("Latin capitals for small letters")
            << "Фамилия=KIM|Имя=MIKHAIL|Дата рождения=06.06.2021" + at
            << "ребенок «KIM MIKHAIL, 06.06.2021» уже есть в базе данных: «Kim Mikhail, "
               "06.06.2021»";
        QTest::newRow("Latin small letters for capitals")
            << "Фамилия=bobrov|Имя=mira|Дата рождения=07.07.2021" + at
            << "ребенок «bobrov mira, 07.07.2021» уже есть в базе данных: «Bobrov Mira, "
               "07.07.2021»";
        // With the patronymic and the birth date both blank, the row matches two stored namesakes,
        // and both are named.
        QTest::newRow("both blank, two namesakes stored")
            << "Фамилия=Тихонов|Имя=Тимур" + at
            << "ребенок «Тихонов Тимур» уже есть в базе данных: «Тихонов Тимур, 01.02.2019», "
               "«Тихонов Тимур Ильич, 03.04.2020»";
    }
    void personsAsSheReadsThem() {
        QFETCH(QString, cells);
        QFETCH(QString, why);
        // The stored children are added once for the whole data set, using Ёлкин as the marker.
        // Dates are month first, so #09/07/2023# is 07.09.2023. Ёлкин's empty patronymic and the
        // others' Null both count as lacking one.
        if (keyOf("SELECT count(*) FROM child WHERE fam = 'Ёлкин'") == 0)
            for (const char* sql :
                 {"('Кузнецов', 'Артём', NULL, #09/07/2023#)", "('Ёлкин', 'Лев', '', #01/01/2021#)",
                  "('Римская Корсакова', 'Ия', NULL, #02/02/2022#)",
                  "('Петров', 'Пётр', 'Ильич', #05/05/2020#)",
                  "('Смирнов', 'Лев', 'Ильич', #03/03/2022#)",
                  "('Волкова', 'Ксения', NULL, #04/04/2022#)",
                  "('Орлова', 'Яна', NULL, #12/12/2023#)",
                  "('Тихонов', 'Тимур', NULL, #02/01/2019#)",
                  "('Тихонов', 'Тимур', 'Ильич', #04/03/2020#)",
                  "('Kim', 'Mikhail', NULL, #06/06/2021#)",
                  "('Bobrov', 'Mira', NULL, #07/07/2021#)"})
                db().Execute(QStringLiteral("INSERT INTO child (fam, name_sh, otch, date_ofbirth) "
                                            "VALUES ") +
                             QString::fromUtf8(sql));
        ImportPass pass = passOf(RegChildren, false);
        const QStringList row = rowOf(RegChildren, cells);
        // The row is passed twice. When the child is new, the second copy must be named as
        // repeating the first.
        const CheckOutcome check = pass.Check({row, row});
        QCOMPARE(check.problems[0], why);
        QCOMPARE(check.knownPerson[0], !why.isEmpty());
        // The same child twice in the sheet: the second row repeats the first.
        if (why.isEmpty()) QVERIFY(check.problems[1].endsWith(" повторяет строку 1"));
        const qint64 before = count("child");
        // A single row is stored only when the child is new.
        QCOMPARE(pass.Import({row}).count, why.isEmpty() ? 1 : 0);
        // The new child is deleted, so every case sees only the stored children above.
        if (why.isEmpty()) db().Execute("DELETE FROM child WHERE IDCH > ?", {before});
    }

    // A new child written twice in one book, once otherwise as she reads it, is a repeat: the
    // later row is named with the first, and only the first is stored.
    void newChildWrittenTwiceIsARepeat() {
        const QString at = "|Дата зачисления=01.09.2023|Группа=Ромашка";
        // Row 2 has a Latin «H». Row 3 has a trailing dot. Row 4 has an initial, a patronymic row
        // 1 lacks, and no birth date. Each reads as the child of row 1.
        const std::vector<QStringList> rows{
            rowOf(RegChildren, "Фамилия=Новикова|Имя=Нина|Дата рождения=01.06.2022" + at),
            rowOf(RegChildren, "Фамилия=Hовикова|Имя=Нина|Дата рождения=01.06.2022" + at),
            rowOf(RegChildren, "Фамилия=Новикова|Имя=Нина.|Дата рождения=01.06.2022" + at),
            rowOf(RegChildren, "Фамилия=Новикова|Имя=Н.|Отчество=Ивановна" + at)};
        const qint64 before = count("child");
        ImportPass pass = passOf(RegChildren, false);
        // Import alone, without a prior check, must find the repeats in the list.
        const ImportOutcome imported = pass.Import(rows);
        QCOMPARE(linesOf(LeftOutRows(imported.keep, imported.problems)),
                 QStringList({"Строка 2: ребенок «Hовикова Нина, 01.06.2022» (в книге: латинская "
                              "буква «H») повторяет строку 1.",
                              "Строка 3: ребенок «Новикова Нина., 01.06.2022» повторяет строку 1.",
                              "Строка 4: ребенок «Новикова Н. Ивановна» повторяет строку 1."}));
        QCOMPARE(count("child"), before + 1);
        // The rows are removed, so the name stays free for later runs of this case.
        db().Execute("DELETE FROM child WHERE IDCH > ?", {before});
    }

    // A staff member's full name is unique as she reads it; a stored member who agrees with the
    // row on all it holds (initials, a shorter name) is asked about, naming both.
    void staffNamesAsSheReadsThem() {
        // The stored staff members are what the rows are matched against. Козлов also has a birth
        // date, #01/02/1980#, which is 02.01.1980.
        db().Execute("INSERT INTO personal (idw, pname) VALUES (1, 'Волков Фёдор')");
        db().Execute("INSERT INTO personal (idw, pname) VALUES (1, 'Никитин Тимофей')");
        db().Execute("INSERT INTO personal (idw, pname) VALUES (1, 'Лебедев Лев')");
        db().Execute(
            "INSERT INTO personal (idw, pname, born) VALUES (1, 'Козлов Андрей Петрович', "
            "#01/02/1980#)");
        const QString post = "Должность=Воспитатель|ФИО=";
        // Rows 1 and 2 repeat «Волков Фёдор» through «е», case and blanks. Row 3 is new and row 4
        // repeats it. Rows 5 to 7 repeat through a Latin «o», a soft hyphen and a trailing dot.
        // Row 8's initial matches Козлов. Row 9 is new and row 10 repeats it. Row 11's initial
        // meets a different birth date.
        const CheckOutcome check =
            passOf(RegStaff, false)
                .Check({rowOf(RegStaff, post + "Волков Федор"),
                        rowOf(RegStaff, post + "волков  фёдор"),
                        rowOf(RegStaff, post + "Волкова Фёкла"),
                        rowOf(RegStaff, post + "ВОЛКОВА ФЕКЛА"),
                        rowOf(RegStaff, post + "Никитин Тимoфей"),
                        rowOf(RegStaff, post + QString::fromUtf16(u"Лебе\u00ADдев Лев")),
                        rowOf(RegStaff, post + "Лебедев Лев."), rowOf(RegStaff, post + "Козлов А."),
                        rowOf(RegStaff, post + "Новосотрудникова Яна"),
                        rowOf(RegStaff, post + "Hовосотрудникова Яна"),
                        rowOf(RegStaff, post + "Козлов А.|Дата рождения=03.01.1980")});
        QCOMPARE(check.problems,
                 std::vector<QString>(
                     {"значение «Волков Федор» поля «ФИО» уже есть в базе данных: «Волков Фёдор»",
                      "значение «волков  фёдор» поля «ФИО» уже есть в базе данных: «Волков Фёдор»",
                      "", "значение «ВОЛКОВА ФЕКЛА» поля «ФИО» повторяет строку 3",
                      "значение «Никитин Тимoфей» (в книге: латинская буква «o») поля «ФИО» уже "
                      "есть в базе данных: «Никитин "
                      "Тимофей»",
                      QString::fromUtf16(u"значение «Лебе\u00ADдев Лев» (в книге: невидимые знаки) "
                                         u"поля «ФИО» уже есть в базе "
                                         u"данных: «Лебедев Лев»"),
                      "значение «Лебедев Лев.» поля «ФИО» уже есть в базе данных: «Лебедев Лев»",
                      "сотрудник «Козлов А.» уже есть в базе данных: «Козлов Андрей Петрович, "
                      "02.01.1980»",
                      "",
                      "значение «Hовосотрудникова Яна» (в книге: латинская буква «H») поля «ФИО» "
                      "повторяет строку 9",
                      // Born on another day: another man.
                      ""}));
        // Only row 8, a match on initials, is a known person. Full-name matches are uniqueness
        // refusals.
        QCOMPARE(check.knownPerson, std::vector<bool>({false, false, false, false, false, false,
                                                       false, true, false, false, false}));
    }

    void historyOfImportedChildrenAndGroups() {
        // A child stored without any history row, arriving on 01.03.2020.
        db().Execute(
            "INSERT INTO child (fam, name_sh, IDG, date_arrival) "
            "VALUES ('Без', 'Истории', 1, #03/01/2020#)");
        // lonely is the key of that child, used for the history and attendance checks below.
        const qint64 lonely = keyOf("SELECT max(IDCH) FROM child");
        // Its marks, written in another group, follow the history it gets.
        db().Execute(
            "INSERT INTO j_attend (IDCH, jdate, status, IDG) VALUES (?, #03/05/2020#, 1, "
            "2)",
            {lonely});
        const qint64 historyBefore = count("j_gchild");
        const std::vector<QStringList> rows{
            rowOf(RegChildren, "Фамилия=Х1|Имя=И|Дата зачисления=01.09.2022|Группа=Ромашка"),
            rowOf(RegChildren, "Фамилия=Х2|Имя=И|Дата зачисления=02.09.2022|Группа=Ромашка"),
            rowOf(RegChildren, "Фамилия=Х3|Имя=И|Дата зачисления=03.09.2022|Группа=\"Солнце\"")};
        // Three children with arrival dates and groups to compare against the history rows written
        // for them.
        QCOMPARE(passOf(RegChildren).Import(rows).count, 3);
        kv::dao::Recordset h = db().OpenRecordset(
            "SELECT j_gchild.* FROM j_gchild, child WHERE j_gchild.IDCH = child.IDCH AND "
            "child.fam IN ('Х1', 'Х2', 'Х3') ORDER BY child.fam");
        QCOMPARE(h.RecordCount(), 3);
        const QStringList dates{"01.09.2022", "02.09.2022", "03.09.2022"};
        const QList<int> groups{1, 1, 2};
        // Each imported child gets one history row: from group 0 to its own group, dated on its
        // arrival.
        for (int i = 0; i < 3; ++i, h.MoveNext()) {
            QCOMPARE(h.Value("IDG1").toInt(), 0);
            QCOMPARE(h.Value("IDG2").toInt(), groups[i]);
            QCOMPARE(kv::convert::ToText(h.Value("JGCDATE")), dates[i]);
        }
        // Every child without history gets a row too, dated on its arrival.
        QVERIFY(count("j_gchild") >= historyBefore + 4);
        QCOMPARE(kv::convert::ToText(
                     db().OpenRecordset(
                             QString("SELECT JGCDATE FROM j_gchild WHERE IDCH = %1").arg(lonely))
                         .Value(0)),
                 QStringLiteral("01.03.2020"));
        // After the import, the lonely child's attendance mark has group 1, the group of its new
        // history row.
        QCOMPARE(keyOf(QString("SELECT IDG FROM j_attend WHERE IDCH = %1").arg(lonely)), 1);

        const qint64 groupHistory = count("j_tgroup");
        // The first stored age-group kind serves, whatever its name.
        const QStringList group = rowOf(
            RegGroups, "Номер=9|Наименование=Новая|Существует с=01.09.2020|Возрастная группа=" +
                           db().OpenRecordset("SELECT tgname FROM type_group").Text(0));
        QCOMPARE(passOf(RegGroups).Import({group}).count, 1);
        QCOMPARE(count("j_tgroup"), groupHistory + 1);
        // The new group's history row starts from kind 0, is dated on the group's first day, and
        // carries the group's key.
        QCOMPARE(lastStored("j_tgroup", "IDTG1"), QStringLiteral("0"));
        QCOMPARE(lastStored("j_tgroup", "JTGDATE"), QStringLiteral("01.09.2020"));
        QCOMPARE(lastStored("j_tgroup", "IDG"), lastStored("groupp", "IDG"));

        // A child may not arrive in the group before its first day, as in the child's editor.
        const CheckOutcome check =
            passOf(RegChildren)
                .Check(
                    {rowOf(RegChildren, "Фамилия=Х4|Имя=И|Дата зачисления=31.08.2020|Группа=Новая"),
                     rowOf(RegChildren, "Фамилия=Х5|Имя=И|Дата зачисления=01.09.2020|Группа=Новая"),
                     // A long cell, judged once for the rows that share it, names its group too.
                     rowOf(RegChildren, "Фамилия=Х6|Имя=И|Дата зачисления=31.08.2020|Группа=Новая" +
                                            QString(80, u' '))});
        QCOMPARE(check.keep, std::vector<bool>({false, true, false}));
        QCOMPARE(check.problems[0],
                 QStringLiteral("дата зачисления раньше 01.09.2020 - дня, с которого существует "
                                "группа \"Новая\""));
        // The blanks around the cell are ignored, so row 3 resolves to «Новая» and gets the same
        // message.
        QCOMPARE(check.problems[2], check.problems[0]);
    }

    // A history row already there for the key the next child gets, on its arrival day, is
    // taken over, not doubled.
    void historyRowAlreadyThereForANewChild() {
        // The next child's key is the table's SQLite sequence value plus one.
        const qint64 next = keyOf("SELECT seq + 1 FROM sqlite_sequence WHERE name = 'child'");
        // A history row for that key, on the day the child arrives, already points to group 99.
        db().Execute("INSERT INTO j_gchild (IDCH, IDG1, IDG2, JGCDATE) VALUES (?, 5, 99, ?)",
                     {next, QDate(2022, 9, 5)});
        const qint64 historyBefore = count("j_gchild");
        const QStringList child =
            rowOf(RegChildren, "Фамилия=Х9|Имя=И|Дата зачисления=05.09.2022|Группа=Ромашка");
        QCOMPARE(passOf(RegChildren).Import({child}).count, 1);
        // The imported child takes exactly the key the history row was written for.
        QCOMPARE(keyOf("SELECT max(IDCH) FROM child"), next);
        QCOMPARE(count("j_gchild"), historyBefore);
        // The count stays the same and IDG2 becomes the child's group 1: the row was taken over,
        // not duplicated.
        QCOMPARE(keyOf(QString("SELECT IDG2 FROM j_gchild WHERE IDCH = %1").arg(next)), 1);
    }

    // The table of unique values finds every key added, beyond the room reserved, and no other.
    void keyTableFindsWhatWasAdded() {
        KeyTable table;
        // Room for 4 keys is reserved and 3000 are added, so the table must grow past what was
        // reserved.
        table.Reserve(4);
        for (int i = 0; i < 3000; ++i) {
            const QByteArray key = QByteArray::number(i * 7919);
            // Each key's hash is passed along with the key. The stored value is i + 1, so a
            // returned 0 would show a wrong slot.
            table.Add(key, KeyTable::HashOf(key), i + 1);
        }
        for (int i = 0; i < 3000; ++i) {
            const QByteArray key = QByteArray::number(i * 7919);
            const int* found = table.Find(key, KeyTable::HashOf(key));
            QVERIFY(found);
            QCOMPARE(*found, i + 1);
            // Appending 'x' gives text that none of the number keys equals, so it must not be
            // found.
            const QByteArray other = key + 'x';
            QVERIFY(!table.Find(other, KeyTable::HashOf(other)));
        }
        // After Clear, even "0", which was the first key added, is gone.
        table.Clear();
        QVERIFY(!table.Find("0", KeyTable::HashOf("0")));
    }

    // Imported batches are the opening stock: they count in the balance as a batch added in the
    // stock register does (they counted for nothing: no receipt, and no quantity where the
    // balances read it).
    void importedBatchesAreInStock() {
        // The first medicine by key is used, whatever its name.
        const QString medicine = db().OpenRecordset("SELECT mname FROM meds ORDER BY IDM").Text(0);
        // The rows this case adds are those whose id is above this value.
        const qint64 before = keyOf("SELECT max(id) FROM storage");
        // «12,5» is read with a comma as the decimal mark.
        const std::vector<QStringList> rows{
            rowOf(RegStock,
                  "Средство=" + medicine + "|Количество=12,5|Цена=3|Реализовать до=31.12.2030"),
            rowOf(RegStock,
                  "Средство=" + medicine + "|Количество=4|Цена=1|Реализовать до=01.06.2031")};
        QCOMPARE(passOf(RegStock).Import(rows).count, 2);
        kv::dao::Recordset rs = db().OpenRecordset(
            QString("SELECT id, quantity, quantity1, status FROM storage WHERE id > %1 ORDER BY id")
                .arg(before));
        QCOMPARE(rs.RecordCount(), 2);
        for (const double quantity : {12.5, 4.0}) {
            // The imported quantity is written to both quantity columns, the status is -1, and
            // ExecutedBalance's remainder equals the quantity.
            QCOMPARE(rs.Value("quantity").toDouble(), quantity);
            QCOMPARE(rs.Value("quantity1").toDouble(), quantity);
            QCOMPARE(rs.Int(3), -1);
            QCOMPARE(kv::core::ExecutedBalance(db(), qint32(rs.Int(0))).Remainder(), quantity);
            rs.MoveNext();
        }
    }

    // An import of children on a disk with little room: done whole, or refused with the disk's
    // words and the file as it was (size, bytes, no journal), never a part of it written after
    // the engine ended its transaction.
    void importOnFullDisk_data() {
        QTest::addColumn<qint64>("room");
        // The room values range from none at all to enough for the whole import.
        for (const qint64 room : {0, 6000, 20000, 60000, 4000000})
            QTest::addRow("%lld bytes of room", room) << room;
    }
    void importOnFullDisk() {
        QFETCH(qint64, room);
        const QString path = kv::test::FileInNewFolder(env_, QStringLiteral("full%1").arg(room),
                                                       QStringLiteral("import.mdb"));
        // The database is copied into its own folder, so the full-disk limit affects only the
        // copy.
        QVERIFY(db().BackupTo(path));
        // The copy's state (size, bytes, journal) is taken before the import, to compare with
        // after.
        const kv::test::FileState before = kv::test::StateOf(path);
        std::vector<QStringList> rows;
        for (int i = 0; i < 400; ++i)
            rows.push_back(rowOf(RegChildren, QStringLiteral("Фамилия=Полный%1|Имя=Диск|Дата "
                                                             "зачисления=01.09.2022|Группа=Ромашка")
                                                  .arg(i)));
        // The application's database is moved aside, and the guard puts it back on any exit, a
        // failed check included.
        std::unique_ptr<kv::dao::Database> kept = std::move(App().AppDb);
        const auto restore = qScopeGuard([&] { App().AppDb = std::move(kept); });
        ImportOutcome outcome;
        {
            kv::test::FullDisk disk;
            // The copy becomes App().AppDb, so db() and passOf inside the block use it.
            App().AppDb = kv::dao::Database::Open(path);
            // The limit is set after the copy is open, so only the import meets it.
            disk.setRoom(room);
            outcome = passOf(RegChildren).Import(rows);
            // The copy is closed inside the block, while the limit still holds, so a write at
            // close is covered too.
            App().AppDb.reset();
        }
        // Success is accepted only with all 400 rows stored, and only for the largest room.
        if (outcome.failure.isEmpty()) {
            QCOMPARE(outcome.count, 400);
            QVERIFY(room > 60000);
            return;
        }
        QVERIFY2(outcome.failure.startsWith(QStringLiteral("На диске недостаточно места")),
                 qPrintable(outcome.failure));
        // A refused import must leave the file's state exactly as it was before.
        QVERIFY(kv::test::StateOf(path) == before);
    }

    void aFailureUndoesTheWholeImport() {
        // The trigger aborts the insert of «Сбой», which is the second row, after «Первая» has
        // been inserted.
        db().ExecNative(
            "CREATE TRIGGER refuse BEFORE INSERT ON room WHEN NEW.rname = 'Сбой' "
            "BEGIN SELECT RAISE(ABORT, 'отказ'); END");
        const qint64 before = count("room");
        const ImportOutcome outcome = passOf(RegRooms).Import(
            {rowOf(RegRooms, "Наименование=Первая"), rowOf(RegRooms, "Наименование=Сбой")});
        // The trigger is dropped before the checks, so a failing comparison does not leave it in
        // place for later cases.
        db().ExecNative("DROP TRIGGER refuse");
        QVERIFY(!outcome.failure.isEmpty());
        QCOMPARE(outcome.count, 0);
        // The first row is undone along with the failed one: the import is one transaction.
        QCOMPARE(count("room"), before);
    }
};

// The tests need no window, so the main function is built without a GUI application.
QTEST_GUILESS_MAIN(TestImportPass)
#include "test_import_pass.moc"
