// The data layer on a real SQLite file: Jet texts as the program writes them, and what they give.

#include <QtTest>

#include <sqlite3.h>
#include <sys/stat.h>

#include <limits>
#include <optional>

#include "core/lookup_lists.h"
#include "platform/convert.h"
#include "platform/dao/database.h"
#include "platform/dao/jet_sql.h"
#include "platform/dao/row_reader.h"
#include "platform/dao/sqlite_util.h"
#include "platform/error.h"
#include "testsupport.h"

using kv::dao::Database;
using kv::dao::Recordset;

namespace {

// Rows as "a|b;c|d", values in the program's text form, Null as "<null>".
QString rowsText(Recordset& rs) {
    // Reads from wherever the recordset stands to Eof, so it uses the rows up. A recordset moved
    // elsewhere needs MoveFirst before it, as jumping does in incrementalOpen, and one already at
    // Eof gives an empty text.
    QStringList rows;
    for (; !rs.Eof(); rs.MoveNext()) {
        QStringList cells;
        for (int i = 0; i < rs.FieldCount(); ++i) {
            // Value(i) is an invalid QVariant for Null. Any valid value, an empty text included,
            // goes to the program's text form, so '' shows as nothing between two bars while Null
            // shows as <null>, as the rows '№-120|' and 'Радуга: Речь;<null>' expect.
            const QVariant v = rs.Value(i);
            cells << (v.isValid() ? kv::convert::ToText(v) : QStringLiteral("<null>"));
        }
        rows << cells.join(u'|');
    }
    // One row holding a single empty text and no rows at all both come out as "", which is why
    // changedValuesOnly can expect "" for a row that keeps an empty text.
    return rows.join(u';');
}

// Beside the stock tables of CreateStockFixture.
const char* const kFixture[] = {
    "CREATE TABLE INF ([IDLU] COUNTER, [5week] BIT, [mes] INTEGER)",
    "CREATE TABLE groupp ([IDG] COUNTER, [gname] STRING(50))",
    "CREATE TABLE j_tgroup ([idjtgr] COUNTER, [IDG] INTEGER, [jtgdate] DATETIME, [IDTG] INTEGER)",
    "CREATE TABLE ill ([IDI] COUNTER, [siname] STRING(15), [iname] STRING(255), [status] BIT)",
    "CREATE TABLE prog ([IDPROG] COUNTER, [progname] STRING(255))",
    "CREATE TABLE groupp_param ([IDGP] COUNTER, [IDPROG] INTEGER, [gpname] STRING(255))",
    "CREATE TABLE names ([id] COUNTER, [name] STRING(10), [ruka] STRING(50), [ruka2] STRING(50), "
    "[memo] MEMO)",
    "INSERT INTO INF ([5week], mes) VALUES (True, 9)",
    "INSERT INTO groupp (gname) VALUES (\"Солнышко\")",
    "INSERT INTO groupp (gname) VALUES (\"Ромашка\")",
    "INSERT INTO j_tgroup (IDG, jtgdate, IDTG) VALUES (1, #09/01/2023#, 1)",
    "INSERT INTO j_tgroup (IDG, jtgdate, IDTG) VALUES (1, #09/01/2024#, 2)",
    "INSERT INTO ill (siname, iname, status) VALUES (\"ОРЗ\", \"Острое респираторное\", 0)",
    "INSERT INTO ill (siname, iname, status) VALUES (\"Ветрянка\", \"Ветряная оспа\", 0)",
    "INSERT INTO prog (progname) VALUES (\"Радуга\")",
    "INSERT INTO groupp_param (IDPROG, gpname) VALUES (1, \"Речь\")",
    "INSERT INTO groupp_param (IDPROG, gpname) VALUES (1, Null)",
    "INSERT INTO names (name, ruka) VALUES (\"ёлка\", \"  левая \")",
    "INSERT INTO names (name) VALUES (\"Ежик\")",
    "INSERT INTO names (name) VALUES (\"елка\")",
    "INSERT INTO names (name) VALUES (\"Яна\")",
    "INSERT INTO names (name) VALUES (\"абв\")",
    "INSERT INTO names (name) VALUES (\"Ёж\")",
    "CREATE TABLE pos ([id] COUNTER, [v] INTEGER)",
    "INSERT INTO pos (v) VALUES (1)",
    "INSERT INTO pos (v) VALUES (2)",
    "INSERT INTO pos (v) VALUES (3)",
    "INSERT INTO pos (v) VALUES (4)",
    "INSERT INTO pos (v) VALUES (5)",
    "INSERT INTO pos (v) VALUES (6)",
    "CREATE TABLE typed ([id] COUNTER, [t] STRING(20), [n] INTEGER, [r] DOUBLE, [d] DATETIME, "
    "[b] BIT, [m] MEMO)",
    "INSERT INTO typed (t, n, r, d, b, m) VALUES (\"Ёжик № 5\", 42, 2.5, #03/15/2024#, True, "
    "\"x\")",
    "INSERT INTO typed (b) VALUES (False)",
    "CREATE TABLE yesno ([id] COUNTER, [Yes] INTEGER, [No] INTEGER, [On] INTEGER, Off LONG)",
    "INSERT INTO yesno ([Yes], [No], [On], [Off]) VALUES (Yes, No, On, Off)",
    "INSERT INTO yesno ([Yes], [No], [On], [Off]) VALUES (2, 3, 4, 5)",
    "INSERT INTO typed (t, n, r, d, b, m) VALUES (\"\", -7, 0, #03/15/2024 10:20:30#, False, "
    "\"12\")",
};

// The stock-balance stored queries for a cut-off date, built as the program builds them.
void makeStockQueries(Database& db, const QDate& cutOff) {
    // The other options keep their defaults; BuildStockBalanceQueries writes into db the stored
    // queries that stockBalances then selects from as ostatokStor and ost1.
    kv::core::StockQueryOptions options;
    options.cutOff = cutOff;
    kv::core::BuildStockBalanceQueries(db, options);
}

}  // namespace

// Runs every check on one shared database file built once in initTestCase. Slots run in the order
// they are declared, and later expectations assume the changes earlier slots keep: statements
// keeps the ruka2 it writes, definitions keeps its indexes, changedValuesOnly leaves the shown
// table and orderKeysOrderAsTheEngine the ord table. Slots that add rows they must not leave wrap
// them in a kv::dao::Transaction named undo; its end without a commit rolls them back.
class TestDao : public QObject {
    Q_OBJECT
    kv::test::TestEnvironment env;
    // Opened once and kept open for the whole run; exclusiveAccess relies on this file still being
    // held when it tries a second Open of the same path.
    std::unique_ptr<Database> db;

  private slots:
    void initTestCase() {
        // The COUNTER columns start empty, so kFixture's rows take ids 1, 2, 3 and on in insert
        // order; the 'order by column number' case (names ids 1 to 6) and the pos positions rely
        // on it.
        db = Database::Create(env.path(QStringLiteral("fixture.mdb")));
        // The stock tables come first because kFixture only adds tables beside them; the receipt,
        // storage and meds rows the Jet cases count come from here.
        kv::test::CreateStockFixture(*db);
        kv::test::ExecuteAll(*db, kFixture);
    }

    // Each data row is a Jet statement and what it must give: its rows in rowsText form, or '!'
    // followed by part of the expected error description. jetTexts tells the two apart by that
    // first character alone, so an expected result cannot begin with '!'.
    void jetTexts_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("rows");
        // Taken when the data rows are built, in the program's date form, as the expected text of
        // the date() row.
        const QString today = kv::convert::FormatDate(QDate::currentDate());
        // rows is a QString rather than a const char*, so the date() row can carry the date
        // computed at run time beside the fixed texts.
        struct Case {
            const char* name;
            const char* sql;
            QString rows;
        };
        // Expected texts follow the program's text form: a decimal comma (7 / 2 gives 3,5), dates
        // as dd.MM.yyyy, True as -1. For example 1 & 2.5 & #05/01/2024# joins 1, 2,5 and
        // 01.05.2024 into 12,501.05.2024, while + joins texts but carries Null on, so the
        // groupp_param row with a Null name gives <null>. Counts over receipt, storage and names
        // rest on the fixtures as initTestCase leaves them, since jetTexts is the first slot to
        // run.
        const Case cases[] = {
            {"& with Null", "select \"a\" & Null & \"b\", Null & Null, 1 & 2.5 & #05/01/2024#",
             "ab|<null>|12,501.05.2024"},
            {"& of whole numbers and texts", "select \"№\" & -12 & \"\" & 0, \"\" & Null",
             "№-120|"},
            {"+ joins texts, Null spreads",
             "select prog.progname + \": \" + groupp_param.gpname as n from prog, groupp_param "
             "order by IDGP",
             "Радуга: Речь;<null>"},
            {"+ - / on numbers", "select 1 + 2, 7 / 2, 7 - 10, 7 \\ 2, 7 mod 3, 2 * 3 + 1",
             "3|3,5|-3|3|1|7"},
            {"iif and isnull()",
             "select iif(isnull(rddate), \"нет\", \"да\") from storage order by id",
             "нет;нет;нет;нет;да"},
            {"not x is null", "select count(*) from storage where not rddate is null", "1"},
            {"Year, Month, Day",
             "select Year(rdate), Month(rdate), Day(rdate) from receipt where id=1", "2024|4|10"},
            {"IsDate: a day, a day and time, Null, a day no month has, a word, a day in figures",
             "select IsDate(#04/10/2024#), IsDate(\"2024-04-10 08:30:00\"), IsDate(Null), "
             "IsDate(\"2026-11-31\"), IsDate(\"2026-02-29\"), IsDate(\"утром\"), "
             "IsDate(20261124), IsDate(45358)",
             "-1|-1|0|0|0|0|0|-1"},
            {"Year, Month, Day of a text that names no day read none",
             "select Year(\"2026-11-31\"), Month(\"31.11.2026\"), Day(\"весна\"), "
             "Year(\"2026-11-30\")",
             "<null>|<null>|<null>|2026"},
            {"TimeValue and DateValue of a text that names no time or day read none",
             "select TimeValue(\"25:99\"), DateValue(\"2026-11-31\"), "
             "Format(TimeValue(\"весна\"), \"H:mm\"), TimeValue(\"9:05\")",
             "<null>|<null>|<null>|9:05:00"},
            {"IsDate keeps Month from a day no month has",
             "select count(*), min(Month(d)) from (select \"2026-11-31\" as d union all "
             "select \"2026-11-05\") as x where IsDate(d)",
             "1|11"},
            {"date() is the local date", "select date()", today},
            {"#MM/dd/yyyy# and #MM/dd/yy#",
             "select count(*) from receipt where rdate between #04/01/2024# and #04/30/24#", "2"},
            {"# with blanks and a time", "select # 05/01/2024 #, #9:05:00#, #05/01/2024 13:45:00#",
             "01.05.2024|9:05:00|01.05.2024 13:45:00"},
            {"double-quoted literals with ' and \"\"",
             "select \"O'Neil \"\"Ёж\"\"\", 'it''s', \"#&+\"", "O'Neil \"Ёж\"|it's|#&+"},
            {"№docum", "select №docum from receipt where [№docum] = \"16\"", "16"},
            {"5week and [5week]", "select 5week, [5week], INF.[5week] from INF", "-1|-1|-1"},
            {"parenthesised joins",
             "select mname, rdate from ((storage left join meds on storage.IDM=meds.IDM) left join "
             "receipt on "
             "storage.id_receipt=receipt.id) where storage.id=2",
             "Анальгин|10.04.2024"},
            {"Count AS [CountID]", "SELECT Count(IDG) AS [CountID] From groupp", "2"},
            {"lcase of Cyrillic",
             "select count(*) from ill where lcase(siname)=\"орз\" or lcase(siname)=\"орви\"", "1"},
            {"= ignores letter case",
             "select siname from ill where siname = \"орз\" and iname=\"острое РЕСПИРАТОРНОЕ\"",
             "ОРЗ"},
            {"Russian order", "select name from names order by name", "абв;Ёж;Ежик;елка;ёлка;Яна"},
            {"Russian order of an expression, descending",
             "select name & \"\" as n from names order by n desc", "Яна;ёлка;елка;Ежик;Ёж;абв"},
            {"order by column number", "select name, id from names order by 2 desc",
             "Ёж|6;абв|5;Яна|4;елка|3;Ежик|2;ёлка|1"},
            {"True and False", "select count(*) from receipt where status = True or status = false",
             "3"},
            {"Format, Left, Len, Val",
             "select Format(#05/01/2024#, \"dd/MM/yyyy\"), left(\"Кварион\", 3), len(\"Ёж\"), "
             "Val(\"12,5 кг\")",
             "01.05.2024|Ква|2|12"},
            {"a table named under its alias",
             "SELECT distinct j_tgroup.IDG, max(j.jtgdate) FROM j_tgroup as j GROUP BY "
             "j_tgroup.IDG",
             "1|01.09.2024"},
            {"between with the larger bound first",
             "select count(*) from receipt where rdate between #04/30/2024# and #04/01/2024#", "2"},
            {"a digit-first name after its table", "select INF.5week from INF", "-1"},
            {"AM/PM and a day above 12", "select #3:05 PM#, #13/05/2024#", "15:05:00|13.05.2024"},
            {"Russian order by the number of a joined column",
             "select id, name & \"\" from names order by 2",
             "5|абв;6|Ёж;2|Ежик;3|елка;1|ёлка;4|Яна"},
            {"= on a joined text ignores case",
             "select count(*) from names where name & \"\" = \"ЯНА\"", "1"},
            {"date arithmetic",
             "select #05/01/2024# + 1, #05/01/2024# - #04/01/2024#, DateSerial(2023, 2, 29)",
             "02.05.2024|30|01.03.2023"},
            {"TimeValue of short and AM/PM times",
             "select TimeValue(\"8:05\"), TimeValue(\"14:30\"), TimeValue(\"8:05:00\"), "
             "TimeValue(\"8:05 AM\"), TimeValue(\"2:30 PM\"), TimeValue(\"12:15 am\")",
             "8:05:00|14:30:00|8:05:00|8:05:00|14:30:00|0:15:00"},
            {"Format with \\ escapes and / as the date separator",
             "select format(#11/01/2026#, \"MM\\/dd\\/yyyy\"), format(#11/01/2026#, "
             "\"dd/mm/yy \\h\\h\"), format(#11/01/2026#, \"yyyy\\\\MM\")",
             "11/01/2026|01.11.26 hh|2026\\11"},
            {"Russian order of literals from a union",
             "select n from (select \"яма\" as n from INF union all select \"Ёж\" from INF union "
             "all select \"Аист\" from INF) order by n",
             "Аист;Ёж;яма"},
            {"literals beside expressions keep their meaning",
             "select \"б\" n, \"в\" & \"\", \"7\" mod 4, \"г\" is null, 1 union select \"Ё\", "
             "\"\", "
             "0, 0, 1 order by 1",
             "б|в|3|0|1;Ё||0|0|1"},
            // A comparison is -1 when true wherever its value is used; Not, And, Or, Xor, Eqv
            // and Imp work on the bits of whole numbers, so on True and False they are logical.
            {"comparisons as values",
             "select (1<2), 1>2, iif((1<2)=True, \"да\", \"нет\"), -(1=1), 2 = 2 = True, "
             "isnull(Null), \"ab\" like \"ab\", 3 between 1 and 5, 3 in (1, 3), Null = 1",
             "-1|0|да|1|-1|-1|-1|-1|-1|<null>"},
            {"Sum(-(x=1)) counts",
             "select Sum(-(v<3)), Sum(v>4), Sum(iif(v mod 2 = 0, 1, 0)) from pos", "2|-2|3"},
            {"logic on numbers is bitwise",
             "select 6 And 3, 6 Or 3, Not 0, Not -1, Not 5, 6 Xor 3, 6 Eqv 3, 0 Imp 0, -1 Imp 0, "
             "\"6\" And \"3,4\"",
             "2|7|-1|0|-6|5|-6|-1|0|2"},
            {"logic on comparisons and Null as in Jet",
             "select (1<2) And (2<3), (1<2) And Not (2<3), Null And False, Null And True, "
             "Null Or True, Null Or False, False Imp Null, Null Imp True, Null Xor True, Not Null",
             "-1|0|0|<null>|-1|<null>|-1|-1|<null>|<null>"},
            {"Xor, Eqv and Imp in a condition",
             "select count(*) from pos where (v < 3) Xor (v > 1) and not (v = 6 Eqv False)", "3"},
            {"conditions keep the engine's And, Or and Not",
             "select count(*) from pos where v = 3 or not v > 2 and v <> 1 or v in (select v "
             "from pos where v = 6)",
             "3"},
            {"(1 < 2) = True in a condition",
             "select b from typed where id = (select max(id) from typed where (1 < 2) = True)",
             "0"},
            // A rewritten condition keeps the blank before the clause after it.
            {"(x) = True before ORDER BY", "select v from pos where (v < 3) = True order by v desc",
             "2;1"},
            {"(x)=True before GROUP BY", "select v, count(*) from pos where (v=1)=True group by v",
             "1|1"},
            {"(x) = False before UNION",
             "select v from pos where (v > 1) = False union select 7 from INF", "1;7"},
            {"(x) = True after HAVING, before ORDER BY",
             "select v from pos group by v having (v > 4) = True\norder by v", "5;6"},
            // Yes and On are True, No and Off are False, as values; a column of that name
            // is named in brackets, after its table or as an alias.
            {"(x=1)=Yes in a condition", "select v from pos where (v=1)=Yes", "1"},
            {"Yes, No, On, Off as values",
             "select (1=1)=Yes, (1=2)=No, On, Off, iif(yes, \"да\", \"нет\"), Not ON, -off",
             "-1|-1|-1|0|да|0|0"},
            {"Yes in a list, On in a subquery",
             "select v from pos where (v=2) in (Yes) or (v>5) = on or "
             "v = (select count(*) + 2 from yesno where (1=1) = on) order by v",
             "2;4;6"},
            {"Yes inside texts stays text", "select \"Yes\" & 'On', \"No Off\"", "YesOn|No Off"},
            {"columns named Yes, No, On and Off",
             "select [Yes], yesno.No, [On], yesno!Off from yesno order by id", "-1|0|-1|0;2|3|4|5"},
            {"Yes as an alias and On of a join",
             "select p.v as Yes from pos as p inner join yesno on p.v = yesno.[Yes] order by [Yes]",
             "2"},
            {"(x) = False Or y before ORDER BY",
             "select v from pos where (v > 1) = False or v = 6 order by v", "1;6"},
            {"a text that is no number in And", "select \"abc\" And 3",
             "!Несоответствие типа данных в выражении."},
            {"Not past the Long range", "select Not 1e10", "!Переполнение."},
            // Sum and Avg read a text in the Russian form as its number.
            {"Sum and Avg of texts",
             "select (select Sum(\"12,5\") from INF), Avg(v & \",5\"), Sum(Null) from pos",
             "12,5|4|<null>"},
            {"Sum of a text that is no number", "select Sum(\"abc\") from pos",
             "!Несоответствие типа данных в выражении."},
            // The engine's last English words, in Russian.
            {"more values than columns", "insert into pos (v) values (1, 2)",
             "!Число значений (2) не совпадает с числом полей (1) в инструкции INSERT INTO."},
            {"fewer values than the table's columns", "insert into pos values (1)",
             "!В таблице «pos» полей: 2, а значений задано: 1."},
            {"a function out of its place", "select 1 match 2",
             "!Функцию «MATCH» нельзя использовать в этом выражении."},
            {"a subquery of too few columns",
             "select 1 from pos where (v, id) in (select v from pos)",
             "!Вложенный запрос возвращает столбцов: 1, а ожидается: 2."},
        };
        // Row names are the case descriptions; the SQL is read as UTF-8 because the literals hold
        // Cyrillic and other characters outside ASCII.
        for (const Case& c : cases)
            QTest::newRow(c.name) << QString::fromUtf8(c.sql) << c.rows;
        // Whole-number operators and conversions at the edges of their range: a result that
        // does not fit fails the statement with the engine's overflow error ("!" + its text).
        const Case edges[] = {
            {"Mod and \\ of whole numbers beyond a double's precision",
             "select 9007199254740993 mod 10, 9007199254740993 \\ 1, -7 mod -1, 7 \\ -1",
             "3|9007199254740993|0|-7"},
            {"1e19 Mod -1", "select 1e19 mod -1", "!Переполнение."},
            {"9.3e18 \\ -1", "select 9.3e18 \\ -1", "!Переполнение."},
            {"1e308 Mod True", "select 1e308 mod True", "!Переполнение."},
            {"the least 64-bit number \\ -1", "select -9223372036854775808 \\ -1",
             "!Переполнение."},
            {"the least 64-bit number Mod -1", "select -9223372036854775808 mod -1", "0"},
            {"overflow before division by zero", "select 1e19 \\ 0", "!Переполнение."},
            {"Int keeps a number beyond every whole type",
             "select Int(1e308) = 1e308, Int(-2.5), Int(2.5), Round(1e308) = 1e308", "-1|-3|2|-1"},
            {"CLng and CInt round half to even",
             "select CLng(2.5), CLng(-2147483648.4), CInt(-3.5)", "2|-2147483648|-4"},
            {"CLng(1e308)", "select CLng(1e308)", "!Переполнение."},
            {"CLng past the Long range", "select CLng(2147483647.5)", "!Переполнение."},
            {"CInt past the Integer range", "select CInt(32767.5)", "!Переполнение."},
            // + - * of whole numbers past 64 bits go on in a double, as Jet's do, never
            // wrapping their sign; within the range they stay exact.
            {"+ - * past 64 bits become a double",
             "select 9223372036854775807 + 1 > 0, -9223372036854775807 - 2 < 0, "
             "3037000500 * 3037000500 > 0, 9223372036854775807 + 1 - 1 > 0, "
             "9223372036854775807 + 0, -9223372036854775807 - 1 + 0",
             "-1|-1|-1|-1|9223372036854775807|-9223372036854775808"},
            {"+ - * past 64 bits in the columns of a table",
             "select n + 9223372036854775807, n * 9223372036854775807 < -6e19, 1 - n * "
             "9223372036854775807 > 0, n * 9223372036854775807 + 1 < 0 from typed where n = -7",
             "9223372036854775800|-1|-1|-1"},
            {"a date plus a huge number", "select #05/01/2024# + 1e10", "!Переполнение."},
            {"a date minus a huge number", "select #05/01/2024# - 9223372036854775807",
             "!Переполнение."},
            {"a huge number plus a date", "select 1e300 + #05/01/2024#", "!Переполнение."},
            {"a date past the last day", "select #12/31/9999# + 1", "!Переполнение."},
            {"a date before the first day", "select #01/01/0100# - 1", "!Переполнение."},
            {"dates to the edges of the range", "select #12/30/9999# + 1, #01/02/0100# - 1",
             "31.12.9999|01.01.0100"},
            // * reads its operands as + - / do: texts the Russian way, a date as its day number.
            {"* of texts, dates and Null",
             "select \"12,5\" * 2, \"12,5\" + 1, \"12\" * \"3\", #05/01/2024# * 2, #05/01/2024# / "
             "2, Null * 2, 2 * 3.5",
             "25|13,5|36|90826|22706,5|<null>|7"},
            {"* in columns, beside count(*) and t.*",
             "select count(*) * 2, sum(n * 2) from typed where n is not null", "4|70"},
            {"* of a text that is no number", "select \"abc\" * 2",
             "!Несоответствие типа данных в выражении."},
            {"/ of a text that is no number", "select \"abc\" / 2",
             "!Несоответствие типа данных в выражении."},
            // Beyond a double's range: the overflow error, never an infinity shown as a number.
            {"1e308 + 1e308", "select 1e308 + 1e308", "!Переполнение."},
            {"-1e308 - 1e308", "select -1e308 - 1e308", "!Переполнение."},
            {"1e308 * 10", "select 1e308 * 10", "!Переполнение."},
            {"1e308 / 0.1", "select 1e308 / 0.1", "!Переполнение."},
            {"10 ^ 400", "select 10 ^ 400", "!Переполнение."},
            {"Abs of the least 64-bit number", "select Abs(-9223372036854775808)",
             "!Переполнение."},
            {"Sum past 64 bits",
             "select Sum(v) from (select 9223372036854775807 as v from INF union all select 1 "
             "from INF)",
             "!Переполнение."},
            {"Sum past a double's range",
             "select Sum(v) from (select 1e308 as v from INF union all select 1e308 from INF)",
             "!Переполнение."},
            {"Avg past a double's range",
             "select Avg(v) from (select 1e308 as v from INF union all select 1e308 from INF)",
             "!Переполнение."},
            // Every function's result past a double's range is the same error, and a number
            // too large to read is refused in the same words; a text is read as a number only
            // where a number is wanted.
            {"Exp past a double's range", "select Exp(710)", "!Переполнение."},
            {"-Exp past a double's range", "select -Exp(710)", "!Переполнение."},
            {"Format of Exp past the range", "select Format(Exp(710), \"0.00\")", "!Переполнение."},
            {"Exp, Sqr, Log, Abs, Fix within the range",
             "select Exp(0), Exp(\"0\"), Exp(-1000), Exp(Null), Sqr(\"6,25\"), Round(Log(100), 4), "
             "Abs(-2.5), Abs(\"-4\"), Fix(-2.5), Int(-2.5)",
             "1|1|0|<null>|2,5|4,6052|2,5|4|-2|-3"},
            {"Exp of a text that is no number", "select Exp(\"abc\")",
             "!Несоответствие типа данных в выражении."},
            {"Log of 0", "select Log(0)", "!Недопустимый вызов процедуры или аргумент."},
            {"Sqr of a negative number", "select Sqr(-1)",
             "!Недопустимый вызов процедуры или аргумент."},
            {"a negative number to a fractional power", "select (-8) ^ (1 / 3)",
             "!Недопустимый вызов процедуры или аргумент."},
            {"a literal past a double's range", "select 1e400", "!Переполнение."},
            {"a negative literal past a double's range", "select -1.5E+999 + 1", "!Переполнение."},
            {"Val of a number past a double's range", "select Val(\"1e400\")", "!Переполнение."},
            {"Val of a hexadecimal past 32 bits", "select Val(\"&H100000000\")", "!Переполнение."},
            {"CDbl of a text past a double's range", "select CDbl(\"1e400\")", "!Переполнение."},
            {"CLng of a text past a double's range", "select CLng(\"-1e400\")", "!Переполнение."},
            {"Int of a text past a double's range", "select Int(\"1e400\")", "!Переполнение."},
            {"Abs of a text past a double's range", "select Abs(\"1e400\")", "!Переполнение."},
            {"* of a text past a double's range", "select \"1e400\" * 2", "!Переполнение."},
            {"+ of a text past a double's range", "select \"1e400\" + 1", "!Переполнение."},
            {"a text past a double's range stays a text", "select \"1e400\" & \"\", \"1e400\"",
             "1e400|1e400"},
            {"CSng past a Single's range", "select CSng(1e39)", "!Переполнение."},
            {"CSng within a Single's range", "select CSng(-3e38), CSng(\"2,5\")", "-3E+38|2,5"},
            {"Round to a negative number of places", "select Round(1.7e308, -308)",
             "!Недопустимый вызов процедуры или аргумент."},
            {"DateSerial with a part past an Integer", "select DateSerial(1e10, 1, 1)",
             "!Переполнение."},
            {"DateSerial past the last day", "select DateSerial(9999, 13, 1)", "!Переполнение."},
            {"DateSerial of texts, rolled over", "select DateSerial(\"2024\", 14, 0)",
             "31.01.2025"},
            {"a function the dialect has not", "select Nope(1)",
             "!Неопределенная функция «Nope» в выражении."},
            // A sign is Jet's negation: a text read the Russian way, a date as its day number,
            // True as -1; only ^ binds tighter.
            {"unary minus of texts, a date, True and Null",
             "select -'12,5', -\"7\", -#03/15/2024#, -True, -False, -Null, - -'12,5', --1",
             "-12,5|-7|-45366|1|0|<null>|12,5|1"},
            {"unary minus beside other operators",
             "select -2 ^ 2, 2 ^ -2, -3 * 2, 5 - -2, -(2 + 1), 2 * -'1,5', -1 & \"\"",
             "-4|0,25|-6|7|-3|-3|-1"},
            {"unary minus of columns, in a condition",
             "select -n, -r, -d, -b, -(-9223372036854775807 - 1) > 0 from typed where -n = -42",
             "-42|-2,5|-45366|1|-1"},
            {"unary minus of a text past a double's range", "select -'1e400'", "!Переполнение."},
            {"unary minus of a text that is no number", "select -'abc'",
             "!Несоответствие типа данных в выражении."},
            {"a sign with nothing after it", "select 1, -", "!Синтаксическая ошибка"},
            // A length, a position or a count is a Long: past it the overflow error, below its
            // least value the invalid argument, never a value wrapped around.
            {"Long arguments within their range",
             "select Left('abc', 2147483647), Right('abc', '2'), Mid('abcd', 2.5, 1.5), "
             "InStr(2, 'abcb', 'b'), Left(Null, 1), Round(2.567, '2'), Mid('abc', 5), "
             "InStr(9, 'abc', 'b')",
             "abc|bc|bc|2|<null>|2,57||0"},
            {"Left past a Long", "select Left('abc', 2147483648)", "!Переполнение."},
            {"Right past a Long", "select Right('abc', -2147483649)", "!Переполнение."},
            {"Mid from past a Long", "select Mid('abc', 4294967297)", "!Переполнение."},
            {"Mid's length past a Long", "select Mid('abc', 1, 1e10)", "!Переполнение."},
            {"InStr from past a Long", "select InStr(3e9, 'abc', 'b')", "!Переполнение."},
            {"Round's places past a Long", "select Round(1.5, 4294967296)", "!Переполнение."},
            {"a negative length", "select Left('abc', -1)",
             "!Недопустимый вызов процедуры или аргумент."},
            {"Right of a negative length", "select Right(Null, -1)",
             "!Недопустимый вызов процедуры или аргумент."},
            {"Mid from 0", "select Mid('abc', 0)", "!Недопустимый вызов процедуры или аргумент."},
            {"Mid of a negative length", "select Mid('abc', 1, -1)",
             "!Недопустимый вызов процедуры или аргумент."},
            {"InStr from 0", "select InStr(0, 'abc', 'b')",
             "!Недопустимый вызов процедуры или аргумент."},
            {"a Null length", "select Left('abc', Null)", "!Недопустимое использование Null."},
            {"a length that is no number", "select Left('abc', 'x')",
             "!Несоответствие типа данных в выражении."},
            // A call of the dialect with a count of arguments it does not take.
            {"too few arguments", "select Left('abc')",
             "!Неверное число аргументов функции «Left» в выражении."},
            {"too many arguments", "select Count(mes, mes) from INF",
             "!Неверное число аргументов функции «Count» в выражении."},
            {"$ on a function that has no such form", "select Len$('abc')",
             "!Неопределенная функция «Len$» в выражении."},
            // The engine's own words read in Russian.
            {"an unknown column", "select nope from INF",
             "!Неизвестное имя поля «nope» в выражении."},
            {"an unknown table", "select 1 from nope", "!Не найдена таблица или запрос «nope»."},
            {"a syntax error", "select 1 from from INF",
             "!Синтаксическая ошибка в выражении SQL около «from»."},
            {"an unfinished text", "select 1 +",
             "!Синтаксическая ошибка: выражение SQL не закончено."},
            {"an aggregate in WHERE", "select mes from INF where count(*) > 0",
             "!Статистическая функция «count» использована там, где она недопустима"},
            {"a column in two tables", "select IDG from groupp, j_tgroup",
             "!Поле «IDG» может относиться к нескольким таблицам"},
            {"a union of unequal selects", "select 1, 2 from INF union select 1 from INF",
             "!Число столбцов в запросах, объединенных запросом на объединение, не совпадает."},
            {"an order by a column past the last", "select mes from INF order by 2",
             "!Номер столбца 1 в предложении ORDER BY вне допустимых пределов (от 1 до 1)."},
        };
        for (const Case& c : edges)
            QTest::newRow(c.name) << QString::fromUtf8(c.sql) << c.rows;
        // The engine's own functions are not the dialect's, whatever they would answer.
        for (const char* name : {"Pow(2, 3)",
                                 "Power(2, 3)",
                                 "Sinh(1)",
                                 "Cosh(1)",
                                 "Degrees(1)",
                                 "Radians(1)",
                                 "Ceil('1e400')",
                                 "Floor('1e400')",
                                 "Trunc('1e400')",
                                 "Sqrt('1e400')",
                                 "Ln('1e400')",
                                 "Log10('1e400')",
                                 "Ceiling(1)",
                                 "Sign(1)",
                                 "Pi()",
                                 "Substr('abc', 1)",
                                 "Coalesce(1, 2)",
                                 "IfNull(1, 2)",
                                 "Printf('%d', 1)",
                                 "Typeof(1)",
                                 "Random()",
                                 "Replace('a', 'a', 'b')",
                                 "Upper('a')",
                                 "Length('a')",
                                 "Total(mes)",
                                 "Group_Concat(mes)",
                                 "First(mes)",
                                 "StDev(mes)",
                                 "jet_neg(1)",
                                 "jet_left('a', 1)"}) {
            // call.left(call.indexOf('(')) keeps the bare name, so Pow(2, 3) expects the error
            // naming «Pow»; the whole call also serves as the row's name.
            const QString call = QString::fromLatin1(name);
            // Every call runs against INF so that aggregates over its mes column, such as
            // Total(mes), have a column to read. All of them must be refused as unknown functions,
            // the jet_ names too.
            QTest::newRow(name) << QStringLiteral("select %1 from INF").arg(call)
                                << QStringLiteral("!Неопределенная функция «%1» в выражении.")
                                       .arg(call.left(call.indexOf(u'(')));
        }
    }

    // A row that expects an error must throw a kv::Error; an open that succeeds fails the row and
    // shows the rows it returned. The check is that the description contains the text after '!',
    // so a row may give only part of it, as the aggregate and ambiguous-column rows do.
    void jetTexts() {
        QFETCH(QString, sql);
        QFETCH(QString, rows);
        if (rows.startsWith(u'!')) {
            try {
                Recordset rs = db->OpenRecordset(sql);
                QFAIL(qPrintable(QStringLiteral("no error, rows: ") + rowsText(rs)));
            } catch (const kv::Error& e) {
                QVERIFY2(e.description().contains(rows.mid(1)), qPrintable(e.description()));
                // Every such refusal, from syntax through overflow to type mismatch, must carry
                // the one number kv::err::SqlError; only the text tells the kinds apart.
                QCOMPARE(e.number(), kv::err::SqlError);
            }
            return;
        }
        // Only here is the open unguarded: an unexpected kv::Error escapes the slot, and QtTest
        // reports the row as failed.
        Recordset rs = db->OpenRecordset(sql);
        QCOMPARE(rowsText(rs), rows);
    }

    // A text longer than the engine's limit is refused in the user's words, not the engine's.
    void tooLongInRussian() {
        // A separate file, so the length limit set below never reaches the shared fixture
        // database.
        auto small = Database::Create(env.path(QStringLiteral("limit.mdb")));
        // Each literal takes 6 bytes in UTF-8, below the 8 allowed here, while any join of two of
        // them takes 12 and all three take 18.
        sqlite3_limit(small->Handle(), SQLITE_LIMIT_LENGTH, 8);
        try {
            small->OpenRecordset(QStringLiteral("select \"абв\" & \"где\" & \"жзи\""));
            QFAIL("no error");
        } catch (const kv::Error& e) {
            // Only the start of the description is fixed; the rest is not checked.
            QVERIFY2(e.description().startsWith(QStringLiteral("Переполнение: значение длиннее")),
                     qPrintable(e.description()));
            QCOMPARE(e.number(), kv::err::SqlError);
        }
    }

    // A new database holds health records: readable by its owner only, its journal too.
    // The engine's words, each read in Russian with what it names, in one pass.
    void engineMessagesInRussian_data() {
        // Each row is an engine message and the Russian text RussianEngineMessage must turn it
        // into. Names and numbers are carried from the message into the Russian words, a text
        // already in Russian passes through unchanged, and a message it does not know gets a
        // Russian prefix with its own words after it.
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("russian");
        QTest::newRow("two names") << "table child has no column named fam2"
                                   << "В таблице «child» нет поля «fam2».";
        // The name holds %2, the form of a QString::arg placeholder; it must come out as written
        // and not be filled with another part of the message.
        QTest::newRow("a name holding %2") << "no such column: a%2b"
                                           << "Неизвестное имя поля «a%2b» в выражении.";
        // The ordinal 2nd is read as the number 2, and both bounds of the range, 1 and 1, are
        // carried over.
        QTest::newRow("numbers")
            << "2nd GROUP BY term out of range - should be between 1 and 1"
            << "Номер столбца 2 в предложении GROUP BY вне допустимых пределов (от 1 до 1).";
        // Here the whole description is compared, so the example in parentheses that the jetTexts
        // rows leave out is checked too.
        QTest::newRow("an aliased aggregate")
            << "misuse of aliased aggregate n"
            << "Статистическая функция «n» использована там, где она недопустима (например, в "
               "предложении WHERE).";
        // A message from the program's own functions is already Russian and must not get the
        // prefix for unknown messages.
        QTest::newRow("our own function's") << "Переполнение."
                                            << "Переполнение.";
        QTest::newRow("one not in the table") << "some new words"
                                              << "Ошибка базы данных: some new words";
    }

    // Calls the translation directly with the engine's text, without running any statement.
    void engineMessagesInRussian() {
        QFETCH(QString, engine);
        QFETCH(QString, russian);
        QCOMPARE(kv::dao::detail::RussianEngineMessage(engine), russian);
    }

    void newDatabaseOwnerOnly() {
        // Gives the permission bits of the file, or -1 when stat fails, so a missing file fails
        // the comparison instead of reading an undefined mode.
        const auto mode = [](const QString& path) {
            struct stat st {};
            return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777)
                                                                         : -1;
        };
        // A Cyrillic file name, which QFile::encodeName turns into the bytes stat expects.
        const QString path = env.path(QStringLiteral("новая.mdb"));
        auto created = Database::Create(path);
        // 0600: read and write for the owner, nothing for group or others.
        QCOMPARE(mode(path), 0600);
        created->BeginTrans();
        // Writing a table inside a transaction makes the engine keep its rollback journal beside
        // the file as path + "-journal"; it is checked while the transaction is still open, before
        // Rollback.
        created->ExecNative(QStringLiteral("CREATE TABLE t (x)"));
        QCOMPARE(mode(path + QStringLiteral("-journal")), 0600);
        created->Rollback();
    }

    // What the file system refuses is found as early as it can be, and said in the user's
    // words: a folder that takes no journal at open, a file moved or deleted while open, a
    // full disk at open and while writing.
    void fileSystemRefusals_data() {
        // kind picks the branch fileSystemRefusals takes, number is the kv::err code the error
        // must carry, and words is a part its description must hold beside the file's path.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<long>("number");
        QTest::addColumn<QString>("words");
        QTest::newRow("read-only folder at open")
            << "read-only folder" << kv::err::ReadOnlyFolder << "недоступна для записи";
        QTest::newRow("deleted while open")
            << "deleted" << kv::err::DatabaseNotFound << "был перемещен или удален";
        QTest::newRow("moved while open")
            << "moved" << kv::err::DatabaseNotFound << "был перемещен или удален";
        QTest::newRow("deleted within a transaction")
            << "deleted in transaction" << kv::err::DatabaseNotFound << "был перемещен или удален";
        QTest::newRow("full disk at open")
            << "full at open" << kv::err::DiskFull << "На диске недостаточно места";
        QTest::newRow("full disk while writing")
            << "full" << kv::err::DiskFull << "На диске недостаточно места";
        QTest::newRow("full disk making a file")
            << "full at create" << kv::err::DiskFull << "На диске недостаточно места";
        // The system refusing the writes of a file made read-only since it was opened (as a
        // share does): the engine's read or write error is said as the file's being read-only.
        QTest::newRow("made read-only while open")
            << "read-only" << kv::err::ReadOnlyDatabase << "доступен только для чтения";
    }
    void fileSystemRefusals() {
        QFETCH(QString, kind);
        QFETCH(long, number);
        QFETCH(QString, words);
        // Each row has its own folder named after its kind, so no row finds another row's file or
        // journal.
        const QString folder = env.path(kind);
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/zolk.mdb");
        // Every kind but 'full at create' first gets a database with table t while the disk is
        // still free. The Database is destroyed at the end of this statement, closing the file
        // before it is opened again below.
        if (kind != "full at create")
            Database::Create(path)->ExecNative(QStringLiteral("CREATE TABLE t (x)"));
        // Made before the try, so one object lives through every branch.
        kv::test::FullDisk disk;
        // Filled from whichever step throws, so the checks after the try run the same way for
        // every kind.
        std::optional<kv::Error> error;
        try {
            if (kind == "read-only folder") {
                // Read and search only: the file in the folder can be read, but no journal can be
                // made beside it.
                QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
                const kv::test::OwnPermissionsOnly asAnyUser;
                // Gives the folder its write permission back when the block ends, including when
                // Open throws, so the test environment can still remove it.
                const auto restore = qScopeGuard([&] {
                    QFile::setPermissions(folder,
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
                });
                // Opening writes nothing, yet it must already refuse, instead of letting the first
                // write be the one to fail.
                Database::Open(path);
            } else if (kind == "full at open") {
                disk.setFull(true);
                // The file exists and is whole; the open alone must notice the full disk.
                Database::Open(path);
            } else if (kind == "full at create") {
                disk.setFull(true);
                // With the disk full from the start, creating must fail and leave no file behind,
                // as the last check of the slot requires.
                Database::Create(path);
            } else {
                // The remaining kinds open a working connection first and then change the file
                // under it.
                auto db = Database::Open(path);
                if (kind == "deleted in transaction") {
                    // The commit is refused, and the rollback that follows runs through: the
                    // connection is left with no transaction open.
                    {
                        // The commit is made to fail by removing the file after the insert; the
                        // caught error is kept, and the Transaction's end then runs its rollback.
                        kv::dao::Transaction transaction(*db);
                        db->Execute(QStringLiteral("INSERT INTO t (x) VALUES (1)"));
                        // Removed while the connection is open and a change is pending.
                        QVERIFY(QFile::remove(path));
                        try {
                            transaction.commit();
                        } catch (const kv::Error& e) {
                            error = e;
                        }
                    }
                    QVERIFY(error);
                    db->BeginTrans();
                    db->Rollback();
                    // The kept error is thrown again so it reaches the outer catch and the common
                    // checks, as the errors of the other kinds do.
                    throw *error;
                }
                if (kind == "deleted") QVERIFY(QFile::remove(path));
                if (kind == "moved") QVERIFY(QFile::rename(path, path + QStringLiteral(".old")));
                if (kind == "full") disk.setFull(true);
                // The open connection can still write to a file whose mode has changed, so the
                // refusal is raised directly. throwSqlite gets the engine's write error code for
                // this connection and must describe it by the file now being read-only.
                if (kind == "read-only") {
                    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup));
                    kv::dao::detail::throwSqlite(db->Handle(), SQLITE_IOERR_WRITE);
                }
                // For deleted, moved and full this write must be refused; for read-only it is
                // never reached, since throwSqlite has already thrown.
                db->Execute(QStringLiteral("INSERT INTO t (x) VALUES (1)"));
            }
        } catch (const kv::Error& e) {
            error = e;
        }
        // Every kind must have failed somewhere above, with the expected number, and the
        // description must hold both the expected words and the file's full path.
        QVERIFY(error);
        QCOMPARE(error->number(), number);
        QVERIFY2(error->description().contains(words) && error->description().contains(path),
                 qPrintable(error->description()));
        // Only for a creation that failed: no empty or partial file may be left at the path.
        if (kind == "full at create") QVERIFY(!QFileInfo::exists(path));
    }

    // A transaction the disk stopped can only be rolled back, whether the engine ended it or
    // refused only the one statement: what the caller goes on to do inside it is refused with the
    // disk's error (with room again too), nothing is written outside it, its commit is refused,
    // and the rollback leaves the file as it was, with no journal beside it.
    void failedTransactionOnlyRollsBack_data() {
        // Room left for the long write, in bytes, from none to 200000; each amount makes the same
        // write fail at a different point.
        QTest::addColumn<qint64>("room");
        for (const qint64 room : {0, 3000, 9000, 20000, 60000, 200000})
            QTest::addRow("%lld bytes of room", room) << room;
    }
    void failedTransactionOnlyRollsBack() {
        QFETCH(qint64, room);
        // A new folder per row, so each row's file and journal start alone.
        const QString path = kv::test::FileInNewFolder(env, QStringLiteral("stopped%1").arg(room),
                                                       QStringLiteral("zolk.mdb"));
        Database::Create(path)->ExecNative(QStringLiteral("CREATE TABLE t (x)"));
        // The file as it stands before any transaction; the slot ends by requiring the same state
        // after the rollback.
        const kv::test::FileState before = kv::test::StateOf(path);
        const QString row = QStringLiteral("INSERT INTO t (x) VALUES (?)");
        // Runs a step and gives the number of the kv::Error it throws, or 0 when the step runs
        // through; any other exception passes out.
        const auto refusal = [](auto&& step) -> long {
            try {
                step();
            } catch (const kv::Error& e) {
                return e.number();
            }
            return 0;
        };
        kv::test::FullDisk disk;
        // Opened after disk is made, and released by hand at the end before the file's state is
        // compared.
        auto db = Database::Open(path);
        // A small cache: a long write goes into the file before its commit, and the engine ends
        // the transaction when that is refused.
        db->ExecNative(QStringLiteral("PRAGMA cache_size=4"));
        {
            // The outer transaction holds one row written while the disk is still free; the later
            // failure must undo it too.
            kv::dao::Transaction outer(*db);
            db->Execute(row, {1});
            // From here the disk takes only room more bytes.
            disk.setRoom(room);
            long failure = 0;
            {
                kv::dao::Transaction inner(*db);
                // At most 2000 rows of 400 letters, each 800 bytes in UTF-8, about 1.6 MB in all,
                // well past the largest room of 200000 bytes; the loop stops at the first refused
                // row.
                for (int i = 0; i < 2000 && failure == 0; ++i)
                    failure = refusal([&] { db->Execute(row, {QString(400, u'з')}); });
            }  // the inner unit's rollback leaves the whole to the outer one
            // Whatever the room, the long write must have ended in DiskFull, and the connection
            // must mark its transaction as failed.
            QCOMPARE(failure, kv::err::DiskFull);
            QVERIFY(db->TransactionFailed());
            // Room is given back, yet the failed transaction must still refuse everything but its
            // rollback.
            disk.setRoom(-1);
            // A write, a read and a new nested transaction inside the failed one are all refused
            // with the disk's error, not run.
            QCOMPARE(refusal([&] { db->Execute(row, {2}); }), kv::err::DiskFull);
            QCOMPARE(refusal([&] { db->OpenRecordset(QStringLiteral("SELECT count(*) FROM t")); }),
                     kv::err::DiskFull);
            QCOMPARE(refusal([&] { kv::dao::Transaction again(*db); }), kv::err::DiskFull);
            // The commit is refused too; the outer Transaction's end then rolls back.
            QCOMPARE(refusal([&] { outer.commit(); }), kv::err::DiskFull);
            // Both outcomes are allowed; which one the engine chose is only reported.
            qInfo("the engine %s the transaction",
                  sqlite3_get_autocommit(db->Handle()) ? "ended" : "kept");
        }
        // After the rollback there is no transaction and no failure mark, and the table is empty
        // again, the first row included.
        QVERIFY(!db->InTransaction());
        QVERIFY(!db->TransactionFailed());
        QCOMPARE(db->OpenRecordset(QStringLiteral("SELECT count(*) FROM t")).Int(0), 0);
        // Closed before the comparison, so the file's state is read with no connection holding it.
        db.reset();
        // The file must read as it did before the transaction began.
        QVERIFY(kv::test::StateOf(path) == before);
    }

    // Trim removes the blanks of '  левая ', the ruka of names row 1; this update is not rolled
    // back, so ruka2 stays filled for later slots.
    void statements() {
        // UPDATE with [t]![c] and a qualified target; DELETE *.
        db->Execute(QStringLiteral("UPDATE names SET names.ruka2 = Trim([names]![ruka]);"));
        // Reads back row 1, the only row given a ruka in kFixture.
        QCOMPARE(db->OpenRecordset(QStringLiteral("select ruka2 from names where id=1"))
                     .Value(0)
                     .toString(),
                 QStringLiteral("левая"));
        // Both deletes run inside a transaction so that the rollback restores the two rows for
        // later slots.
        db->BeginTrans();
        // Matches 'Яна' though written in capitals, since = ignores case; the * after DELETE and
        // the names.* below are Jet forms that must be accepted.
        QCOMPARE(db->Execute(QStringLiteral("DELETE * FROM names WHERE name=\"ЯНА\"")), 1);
        // Id 5 is 'абв'; the bound 5 takes the place of the ?.
        QCOMPARE(db->Execute(QStringLiteral("DELETE names.* FROM names WHERE id=?"), {5}), 1);
        db->Rollback();
        // All six names are back. The next checks bind values: a date-time at midnight must match
        // the receipt dated 10.04.2024, and the BETWEEN query binds its four values in order (0,
        // from, to, 100) and must give 2 whether the later date comes first or last.
        QCOMPARE(db->OpenRecordset(QStringLiteral("names")).RecordCount(), 6);
        // A date-time at midnight is bound as the date it is.
        QCOMPARE(db->OpenRecordset(QStringLiteral("select count(*) from receipt where rdate = ?"),
                                   {QDateTime(QDate(2024, 4, 10), QTime(0, 0))})
                     .Value(0)
                     .toInt(),
                 1);
        // BETWEEN with bound bounds: one value per "?", whichever bound is the larger, also
        // with parameters before and after it.
        for (const auto& [from, to] : {std::pair{QDate(2024, 4, 1), QDate(2024, 4, 30)},
                                       std::pair{QDate(2024, 4, 30), QDate(2024, 4, 1)}})
            QCOMPARE(db->OpenRecordset(QStringLiteral("select count(*) from receipt where id > ? "
                                                      "and rdate between ? and ? and id < ?"),
                                       {0, from, to, 100})
                         .Value(0)
                         .toInt(),
                     2);
        // A view keeps the text order of a joined column.
        db->CreateQueryDef(QStringLiteral("joined"),
                           QStringLiteral("select name & \"\" as n from names"));
        // The stored query joined turns names into texts through & "", and ordering by its n must
        // still follow the Russian collation.
        Recordset view = db->OpenRecordset(QStringLiteral("select n from joined order by n"));
        // Ё counts after Е only where all else is equal, so Ёж sorts before Ежик and ёлка after
        // елка. The check after this one shows TranslateJet's form of a double-quoted literal:
        // single quotes with COLLATE RUSSIAN after them, and the signs inside left alone.
        QCOMPARE(rowsText(view), QStringLiteral("абв;Ёж;Ежик;елка;ёлка;Яна"));
        // A text literal that holds the names of operators and dates stays a text.
        QCOMPARE(kv::dao::TranslateJet(QStringLiteral("select \"#1/2/3# & x + [y]\"")),
                 QStringLiteral("select '#1/2/3# & x + [y]' COLLATE RUSSIAN"));
    }

    // Long chains run as one call; deep nesting and a NUL are refused with an error.
    void longAndDeepTexts_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("rows");  // "" when the text must be refused
        // Joins count copies of term with op between them. A term holding % gets its copy number
        // through arg, so '%1 - %1 + 1' makes i - i + 1, which is 1 for every i.
        const auto chain = [](const QString& term, const QString& op, int count) {
            QStringList terms;
            for (int i = 0; i < count; ++i)
                terms << (term.contains(u'%') ? term.arg(i) : term);
            return QStringLiteral("select ") + terms.join(op);
        };
        // 30 ones give 30. The 16000-term chain below is the same without blanks, long enough for
        // the timer to catch a step whose cost grows with the chain's length.
        QTest::newRow("+ of 30 numbers")
            << chain(QStringLiteral("1"), QStringLiteral(" + "), 30) << "30";
        QTest::newRow("+ of 16000 numbers")
            << chain(QStringLiteral("1"), QStringLiteral("+"), 16000) << "16000";
        // 300 joins of "x" give a text of 300 x.
        QTest::newRow("& of 300 texts")
            << chain(QStringLiteral("\"x\""), QStringLiteral(" & "), 300) << QString(300, u'x');
        // Chains fold from the left: "1" + "2" joins to the text 12, and 12 + 3 then adds as
        // numbers to 15; 10 - 1 + 2 - 3 - 4 + 5 gives 9; the date minus 1 plus 2 gives 02.05.2024.
        QTest::newRow("texts then a number, folded from the left")
            << QStringLiteral(
                   "select \"1\" + \"2\" + 3, 10 - 1 + 2 - 3 - 4 + 5, #05/01/2024# "
                   "- 1 + 2")
            << "15|9|02.05.2024";
        // Each of the 300 terms is i - i + 1, so the chain sums to 300.
        QTest::newRow("+ and - over a 300-term chain")
            << chain(QStringLiteral("%1 - %1 + 1"), QStringLiteral(" + "), 300) << "300";
        // Nesting is refused already at 200 levels, while a flat chain of 16000 terms runs; the
        // expected "" marks a text that must throw.
        QTest::newRow("200 nested parentheses")
            << QStringLiteral("select ") + QString(200, u'(') + u'1' + QString(200, u')') << "";
        QTest::newRow("10000 nested parentheses")
            << QStringLiteral("select ") + QString(10000, u'(') + u'1' + QString(10000, u')') << "";
        // 10000 signs in a row nest as well, each applying to what follows, and are refused like
        // the parentheses.
        QTest::newRow("10000 signs")
            << QStringLiteral("select ") + QString(10000, u'-') + u'1' << "";
        // The NUL takes the place of the semicolon, so a second statement follows it; the whole
        // text must throw rather than give a result.
        QTest::newRow("a NUL inside")
            << QStringLiteral("select 1; drop table names").replace(u';', QChar(0)) << "";
    }

    // A row with "" must throw a kv::Error. Any other row must give its rows within the time
    // limit, which counts from before the open.
    void longAndDeepTexts() {
        QFETCH(QString, sql);
        QFETCH(QString, rows);
        QElapsedTimer timer;
        timer.start();
        if (rows.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(kv::Error, db->OpenRecordset(sql));
            return;
        }
        Recordset rs = db->OpenRecordset(sql);
        QCOMPARE(rowsText(rs), rows);
        // Generous: a quadratic chain takes minutes here, a linear one well under a second.
        QVERIFY2(timer.elapsed() < 30000, "a long chain takes linear time");
    }

    // For each cut-off date: the rows of ostatokStor (batch id and balance) and the rows of ost1
    // with stock left (medicine, series, balance). By 01.06.2024 batches 4 and 5 of medicine 2
    // appear with 30 and 5, and batches 1 and 2 have fallen from 7 and 18 to 6 and 14.
    void stockBalances_data() {
        QTest::addColumn<QDate>("cutOff");
        QTest::addColumn<QString>("balances");     // ostatokStor: batch|balance
        QTest::addColumn<QString>("perMedicine");  // ost1: medicine|batch|ost
        QTest::newRow("01.05.2024") << QDate(2024, 5, 1) << "1|7;2|18"
                                    << "1|A1|7;1|A2|18";
        QTest::newRow("01.06.2024") << QDate(2024, 6, 1) << "1|6;2|14;4|30;5|5"
                                    << "1|A1|6;1|A2|14;2|B1|30;2|B2|5";
    }

    // The stored queries are built anew from this row's cut-off before any of them is read.
    void stockBalances() {
        QFETCH(QDate, cutOff);
        QFETCH(QString, balances);
        QFETCH(QString, perMedicine);
        makeStockQueries(*db, cutOff);
        Recordset rs =
            db->OpenRecordset(QStringLiteral("select id, ostatok from ostatokStor order by id"));
        QCOMPARE(rowsText(rs), balances);
        Recordset ost = db->OpenRecordset(
            QStringLiteral("select idm, seria, ost from ost1 where ost>0 order by idm, seria"));
        QCOMPARE(rowsText(ost), perMedicine);
        Recordset one = db->OpenRecordset(
            QStringLiteral("select seria,id from ost1 where ost>0 and idm = 1 order by ost"));
        // Medicine 1 has two series with stock left, A1 and A2, at both dates.
        QCOMPARE(one.RecordCount(), 2);
    }

    // The * brings every column of groupp and of j_tgroup twice, once under its own name and once
    // as j2, so columns of the same name are told apart by their table or alias.
    void duplicateColumnNames() {
        Recordset rs = db->OpenRecordset(
            QStringLiteral("select * from (groupp as j left join j_tgroup on j.IDG = j_tgroup.IDG) "
                           "left join j_tgroup as j2 on "
                           "j2.IDG = j.IDG and j2.jtgdate > j_tgroup.jtgdate where j.IDG = 1"));
        // Group 1 has two j_tgroup rows; j2 finds a later one only for the 2023 row, and the left
        // join keeps the 2024 row with j2 empty, two rows in all.
        QCOMPARE(rs.RecordCount(), 2);
        // The row the recordset stands on is the 2023 one, whose later entry j2 is the 2024 one.
        QCOMPARE(rs.Value(QStringLiteral("j_tgroup.jtgdate")).toDate(), QDate(2023, 9, 1));
        QCOMPARE(rs.Value(QStringLiteral("j2.jtgdate")).toDate(), QDate(2024, 9, 1));
        // A name in brackets and a name in other letter case both find gname.
        QCOMPARE(rs.Value(QStringLiteral("[gname]")).toString(), QStringLiteral("Солнышко"));
        QCOMPARE(rs.Value(QStringLiteral("GNAME")).toString(), QStringLiteral("Солнышко"));
        // A name no column has throws instead of giving Null.
        QVERIFY_THROWS_EXCEPTION(kv::Error, rs.Value(QStringLiteral("nosuch")));

        // The select list names the alias, here in the other order than FROM.
        Recordset named = db->OpenRecordset(
            QStringLiteral("select j2.jtgdate, j_tgroup.jtgdate from (groupp as j left join "
                           "j_tgroup on j.IDG = j_tgroup.IDG) left join j_tgroup as j2 on "
                           "j2.IDG = j.IDG and j2.jtgdate > j_tgroup.jtgdate where j.IDG = 1 "
                           "and not j2.jtgdate is null"));
        // Only the 2023 row has a later j2 date.
        QCOMPARE(named.RecordCount(), 1);
        QCOMPARE(named.Value(QStringLiteral("j_tgroup.jtgdate")).toDate(), QDate(2023, 9, 1));
        QCOMPARE(named.Value(QStringLiteral("j2.jtgdate")).toDate(), QDate(2024, 9, 1));

        // Columns of a join inside parentheses keep their own names, also through "tg.*".
        Recordset nested = db->OpenRecordset(QStringLiteral(
            "select tg.IDTG, tg.*, groupp.gname from INF left join (groupp left join j_tgroup as "
            "tg on tg.IDG=groupp.IDG) on INF.IDLU=groupp.IDG order by tg.jtgdate"));
        QStringList names;
        for (int i = 0; i < nested.FieldCount(); ++i)
            names << nested.FieldName(i);
        // FieldName gives the bare column names, the duplicate IDTG included, in select-list
        // order.
        QCOMPARE(names.join(u'|'), QStringLiteral("IDTG|idjtgr|IDG|jtgdate|IDTG|gname"));
        // Only tg's IDG is in the select list. Ordering by date puts the 2023 entry, IDG 1 and
        // IDTG 1, first.
        QCOMPARE(nested.Value(QStringLiteral("IDG")).toInt(), 1);
        QCOMPARE(nested.Value(QStringLiteral("tg.IDTG")).toInt(), 1);
    }

    // A number past a double's range is never stored, as a field's value or as a parameter:
    // the overflow in Russian, the row as it was.
    void noInfinityStored() {
        // Three ways to give r a value past a double's range: positive and negative infinity and a
        // text too large to read. Each must be refused at SetValue with the Overflow number and a
        // text naming the field.
        const double inf = std::numeric_limits<double>::infinity();
        Recordset rs = db->OpenRecordset(QStringLiteral("select * from typed where n = 42"));
        rs.Edit();
        for (const QVariant& value : {QVariant(inf), QVariant(-inf), QVariant("1e400")}) {
            try {
                rs.SetValue(QStringLiteral("r"), value);
                QFAIL(qPrintable(value.toString()));
            } catch (const kv::Error& e) {
                QCOMPARE(e.number(), kv::err::Overflow);
                QCOMPARE(e.description(), QStringLiteral("Переполнение поля «r»."));
            }
        }
        // The edit is dropped, so the row keeps its r of 2.5.
        rs.CancelUpdate();
        try {
            // A bound infinity is refused when the statement runs, with the bare overflow text
            // rather than the field's.
            db->Execute(QStringLiteral("update typed set r = ? where n = 42"), {inf});
            QFAIL("no error");
        } catch (const kv::Error& e) {
            QCOMPARE(e.description(), QStringLiteral("Переполнение."));
        }
        // Neither way changed the stored value.
        QCOMPARE(db->OpenRecordset(QStringLiteral("select r from typed where n = 42")).Value(0),
                 QVariant(2.5));
    }

    void editing() {
        // A key no receipt row has gives an empty recordset that can still take new rows.
        Recordset rs = db->OpenRecordset(QStringLiteral("select * from receipt where id = 0"));
        QVERIFY(rs.Eof() && rs.Updatable());
        rs.AddNew();
        // The new row's counter is given at AddNew, before Update; with the fixture's three
        // receipts it is 4.
        const qlonglong key = rs.Value(QStringLiteral("id")).toLongLong();
        QCOMPARE(key, 4);  // numbered before Update
        // Values are given in the program's forms: true for the Yes/No field, a date as a Russian
        // text, and 0099 for a text field, where its leading zeros must stay.
        rs.SetValue(QStringLiteral("status"), true);
        rs.SetValue(QStringLiteral("rdate"), QStringLiteral("01.06.2024"));
        rs.SetValue(QStringLiteral("№docum"), QStringLiteral("0099"));
        rs.Update();
        // After Update the row reads back as stored: True as -1, and the date parsed from
        // 01.06.2024.
        QCOMPARE(rs.Value(QStringLiteral("status")).toInt(), -1);
        QCOMPARE(rs.Value(QStringLiteral("rdate")).toDate(), QDate(2024, 6, 1));
        // A name with a leading №, in brackets, finds the same column.
        QCOMPARE(rs.Value(QStringLiteral("[№docum]")).toString(), QStringLiteral("0099"));

        // The table opened by name shows the new row last.
        Recordset again = db->OpenRecordset(QStringLiteral("receipt"));
        again.MoveLast();
        QCOMPARE(again.Value(QStringLiteral("id")).toLongLong(), key);
        QCOMPARE(again.Value(QStringLiteral("status")).toInt(), -1);
        again.Edit();
        // A text one character too long for the field is refused at SetValue, before Update.
        QVERIFY_THROWS_EXCEPTION(kv::Error,
                                 again.SetValue(QStringLiteral("№docum"), QString(21, u'9')));
        // An empty text is stored as an empty text; the check below reads it as a valid value, not
        // Null.
        again.SetValue(QStringLiteral("№docum"), QString());
        again.Update();
        Recordset check =
            db->OpenRecordset(QStringLiteral("select [№docum] from receipt where id=?"), {key});
        QVERIFY(check.Value(0).isValid());  // "" stays "", not Null
        QCOMPARE(check.Value(0).toString(), QString());
        // Delete leaves no current row: reading it throws, and both this recordset and a fresh one
        // count three rows again.
        again.Delete();
        QCOMPARE(again.RecordCount(), 3);
        QVERIFY_THROWS_EXCEPTION(kv::Error, again.Value(0));
        QCOMPARE(db->OpenRecordset(QStringLiteral("receipt")).RecordCount(), 3);

        // A join or an expression cannot be edited.
        QVERIFY(
            !db->OpenRecordset(QStringLiteral("select mname, rdate from storage, meds, receipt"))
                 .Updatable());
    }

    // SetChangedValue writes only what would show otherwise: a row being edited keeps Null or ''
    // under an empty value, a text under the same text with other outer blanks, a date-time under
    // its day, a time under its time of day; any other value, and every value of a new row, is
    // written.
    void changedValuesOnly_data() {
        // Each row: the column, the value already stored (an SQL literal put in directly), the
        // value handed to SetChangedValue, and how the column reads afterwards in rowsText form.
        // Where after matches stored, the write was skipped; elsewhere it was made: 'a' becomes
        // <null> when emptied, and 0 becomes -1 when ticked.
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("stored");  // SQL literal
        QTest::addColumn<QVariant>("written");
        QTest::addColumn<QString>("after");  // the stored value as rowText shows it
        QTest::newRow("'' under Null") << "t"
                                       << "''" << QVariant() << "";
        QTest::newRow("Null under ''") << "t"
                                       << "NULL" << QVariant(QString()) << "<null>";
        QTest::newRow("outer blanks") << "t"
                                      << "' a '" << QVariant(QStringLiteral("a")) << " a ";
        QTest::newRow("another text") << "t"
                                      << "'a'" << QVariant(QStringLiteral("b")) << "b";
        QTest::newRow("text given") << "t"
                                    << "NULL" << QVariant(QStringLiteral("b")) << "b";
        QTest::newRow("text emptied") << "t"
                                      << "'a'" << QVariant() << "<null>";
        QTest::newRow("ticked") << "b"
                                << "0" << QVariant(true) << "-1";
        // The day written matches the day of the stored date-time, so nothing is written and its
        // time of 10:30 stays.
        QTest::newRow("day of a date-time")
            << "d"
            << "'2024-03-01 10:30:00'" << QVariant(QDate(2024, 3, 1)) << "01.03.2024 10:30:00";
        QTest::newRow("another day")
            << "d"
            << "'2024-03-01'" << QVariant(QDate(2024, 3, 2)) << "02.03.2024";
        // The time written matches the stored value's time of day, so the stored date-time stays
        // as it is.
        QTest::newRow("time of a date-time")
            << "d"
            << "'1899-12-30 10:30:00'" << QVariant(QTime(10, 30)) << "30.12.1899 10:30:00";
        // 0.1 is stored, and the text 0,1 is the same number in the Russian form.
        QTest::newRow("same number as text") << "n"
                                             << "0.1" << QVariant(QStringLiteral("0,1")) << "0,1";
    }
    // shown is dropped and made again for every row, so each row starts from one table row with id
    // 1; the table stays in the file after the last row.
    void changedValuesOnly() {
        QFETCH(QString, column);
        QFETCH(QString, stored);
        QFETCH(QVariant, written);
        QFETCH(QString, after);
        db->ExecNative(QStringLiteral("DROP TABLE IF EXISTS shown"));
        db->Execute(
            QStringLiteral("CREATE TABLE shown ([id] COUNTER, [t] STRING(20), [d] DATETIME, [b] "
                           "BIT, [n] DOUBLE)"));
        // The stored value goes in as an engine literal, without the conversions SetChangedValue
        // applies.
        db->ExecNative(
            QStringLiteral("INSERT INTO shown (id, %1) VALUES (1, %2)").arg(column, stored));
        Recordset rs = db->OpenRecordset(QStringLiteral("select * from shown"));
        rs.Edit();
        // Edit puts the row in the edit buffer; SetChangedValue compares written with what is
        // stored and writes it only where it would show otherwise.
        rs.SetChangedValue(column, written);
        rs.Update();
        Recordset back = db->OpenRecordset(QStringLiteral("select %1 from shown").arg(column));
        QCOMPARE(rowsText(back), after);
        // A new row takes every value.
        rs.AddNew();
        // A new row takes the empty text even though the column would otherwise be Null; rowsText
        // gives "" for it, where <null> would mean nothing was written.
        rs.SetChangedValue(QStringLiteral("t"), QString());
        rs.Update();
        Recordset added = db->OpenRecordset(QStringLiteral("select t from shown where id=2"));
        QCOMPARE(rowsText(added), QString());
    }

    // Positions count live rows only; deleting closes them up, wherever the rows were.
    void positionsAfterDeletes_data() {
        // Each row deletes at positions one after another, each on the rows left by the one
        // before, then moves and checks where it stands; pos holds v 1 to 6 in id order. For
        // 'scattered, last': deleting position 1 (v 2) leaves 1,3,4,5,6, position 3 (v 5) leaves
        // 1,3,4,6, position 0 (v 1) leaves 3,4,6, and MoveLast stands on v 6 at position 2.
        QTest::addColumn<QList<int>>("deletes");  // positions deleted one after another
        QTest::addColumn<QString>("move");        // next, previous, first, last or a position
        QTest::addColumn<int>("current");         // v of the row then current, 0 for none
        QTest::addColumn<int>("position");        // AbsolutePosition
        QTest::addColumn<bool>("eof");
        QTest::addColumn<QString>("live");  // v of the live rows, in order
        QTest::newRow("none deleted") << QList<int>{} << "last" << 6 << 5 << false << "1,2,3,4,5,6";
        // After a Delete there is no current row, yet AbsolutePosition already names the row that
        // followed, and MoveNext lands on that row rather than past it: after deleting position 2
        // (v 3), MoveNext gives v 4 at position 2.
        QTest::newRow("middle, next") << QList<int>{2} << "next" << 4 << 2 << false << "1,2,4,5,6";
        QTest::newRow("middle, previous")
            << QList<int>{2} << "previous" << 2 << 1 << false << "1,2,4,5,6";
        // From the first row, MovePrevious leaves the rows at the front: position -1 and no
        // current row, but not Eof.
        QTest::newRow("first, previous")
            << QList<int>{0} << "previous" << 0 << -1 << false << "2,3,4,5,6";
        // Deleting the last row leaves the position past the end; MoveNext then gives Eof at
        // position -1.
        QTest::newRow("last, next") << QList<int>{5} << "next" << 0 << -1 << true << "1,2,3,4,5";
        // Deleting position 0 twice removes v 1 and v 2; position 0 then holds v 3.
        QTest::newRow("twice at the front")
            << QList<int>{0, 0} << "0" << 3 << 0 << false << "3,4,5,6";
        QTest::newRow("scattered, last")
            << QList<int>{1, 3, 0} << "last" << 6 << 2 << false << "3,4,6";
        QTest::newRow("scattered, by position")
            << QList<int>{4, 1} << "3" << 6 << 3 << false << "1,3,4,6";
        // Deleting all six leaves an empty recordset; MoveFirst gives Eof at -1.
        QTest::newRow("all") << QList<int>{0, 0, 0, 0, 0, 0} << "first" << 0 << -1 << true << "";
    }

    void positionsAfterDeletes() {
        QFETCH(QList<int>, deletes);
        QFETCH(QString, move);
        QFETCH(int, current);
        QFETCH(int, position);
        QFETCH(bool, eof);
        QFETCH(QString, live);
        // Every delete and the row added below are rolled back when undo ends, so later slots see
        // pos as kFixture made it.
        kv::dao::Transaction undo(*db);
        Recordset rs = db->OpenRecordset(QStringLiteral("select v, id from pos order by id"));
        for (int p : deletes) {
            rs.SetAbsolutePosition(p);
            rs.Delete();
            // The position stays at p, now the place of the row after the deleted one, and reading
            // the deleted row throws.
            QCOMPARE(rs.AbsolutePosition(), p);  // where the next row now stands
            QVERIFY_THROWS_EXCEPTION(kv::Error, rs.Int(0));
        }
        if (move == u"next")
            rs.MoveNext();
        else if (move == u"previous")
            rs.MovePrevious();
        else if (move == u"first")
            rs.MoveFirst();
        else if (move == u"last")
            rs.MoveLast();
        else
            rs.SetAbsolutePosition(move.toInt());
        QCOMPARE(rs.AbsolutePosition(), position);
        QCOMPARE(rs.Eof(), eof);
        // current 0 means no row may be read at the place reached.
        if (current > 0)
            QCOMPARE(rs.Int(0), current);
        else
            QVERIFY_THROWS_EXCEPTION(kv::Error, rs.Value(0));
        // The live rows, the same by position, forwards and backwards.
        const QStringList expected = live.isEmpty() ? QStringList() : live.split(u',');
        // Every way of walking must see the same live rows: by position, forwards from the first
        // and backwards from the last.
        QCOMPARE(rs.RecordCount(), expected.size());
        QStringList byPosition, forwards, backwards;
        for (int i = 0; i < rs.RecordCount(); ++i) {
            rs.SetAbsolutePosition(i);
            byPosition << rs.Text(0);
        }
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
            forwards << rs.Text(0);
        // Walking back stops at Bof or when the position turns negative, whichever shows first
        // that the front has been passed.
        for (rs.MoveLast(); !rs.Bof() && rs.AbsolutePosition() >= 0; rs.MovePrevious())
            backwards.prepend(rs.Text(0));
        QCOMPARE(byPosition, expected);
        QCOMPARE(forwards, expected);
        QCOMPARE(backwards, expected);
        // Positions run from 0 to the count less one; both the count itself and -1 are refused.
        QVERIFY_THROWS_EXCEPTION(kv::Error, rs.SetAbsolutePosition(int(expected.size())));
        QVERIFY_THROWS_EXCEPTION(kv::Error, rs.SetAbsolutePosition(-1));
        // A row added after deletes is the last live row.
        rs.AddNew();
        rs.SetValue(QStringLiteral("v"), 9);
        rs.Update();
        QCOMPARE(rs.AbsolutePosition(), int(expected.size()));
        rs.SetAbsolutePosition(int(expected.size()));
        QCOMPARE(rs.Int(0), 9);
    }

    // The byte forms of the text collation order every pair of texts as the collation does, and
    // tell them equal where it does:
    // letter case, Ё beside Е (and after it only where all else is equal), prefixes, digits
    // before Latin before Cyrillic, signs and characters outside the alphabets.
    void russianSortKeyOrdersAsCollation() {
        // Texts compared pairwise: empty and blank, Е and Ё in both cases and in different places,
        // prefixes, digits, Latin, Cyrillic, signs, characters beyond 16 bits, and letters with
        // other case rules such as ß beside ẞ and the Kelvin sign beside K and k.
        const QStringList texts{"",      " ",     "ёж",   "Ёж",   "еж",  "Еж",  "ежа",    "ёжа",
                                "Ежик",  "ёлка",  "елка", "ЕЛКА", "Ё",   "е",   "ее",     "её",
                                "ёе",    "абв",   "Абв ", "абв1", "я",   "Яна", "яя",     "zebra",
                                "Zebra", "apple", "10",   "9",    "1,5", "-1",  "ИТОГО:", "итого",
                                "Ärger", "é",     "😀",    "a😀",   "a€",  "ж-",  "ж",      "Ω",
                                "ω",     "ա",     "Ա",    "ß",    "ẞ",   "k",   "\u212A", "K"};
        // The self-ending form orders alike whatever part of a longer key follows it.
        const auto orderKey = [](const QString& text, char after) {
            // The self-ending form, followed by one byte chosen by the caller.
            QByteArray key;
            kv::dao::AppendRussianOrderKey(text, key);
            return key.append(after);
        };
        // The equality form is the same for texts the collation takes for equal, and only there.
        const auto equalityKey = [](const QString& text) {
            // The equality form, compared as whole byte arrays.
            QByteArray key;
            kv::dao::AppendRussianEqualityKey(text, key);
            return key;
        };
        // Every ordered pair, a text paired with itself too, is checked in all three forms against
        // CompareRussian.
        for (const QString& a : texts) {
            const QByteArray ka = kv::dao::RussianSortKey(a);
            for (const QString& b : texts) {
                // Only the sign of each result counts, not its size.
                const int expected = kv::dao::CompareRussian(a, b);
                const int got = ka.compare(kv::dao::RussianSortKey(b));
                // A part that follows the text counts only where the texts are equal.
                const int gotInKey = expected == 0 ? orderKey(a, '\1').compare(orderKey(b, '\1'))
                                                   : orderKey(a, '\x7F').compare(orderKey(b, '\1'));
                // For texts that differ, a's key gets the highest byte after it and b's the
                // lowest; the order must still follow the texts, so the key has to end itself
                // before the added byte. Equal texts both get \1 and must stay equal. The equality
                // keys must match for equal texts and differ for all others.
                if ((expected > 0) != (got > 0) || (expected < 0) != (got < 0) ||
                    (expected > 0) != (gotInKey > 0) || (expected < 0) != (gotInKey < 0) ||
                    (expected == 0) != (equalityKey(a) == equalityKey(b)))
                    QFAIL(qPrintable(QStringLiteral("%1 / %2: %3 against %4, %5")
                                         .arg(a, b)
                                         .arg(expected)
                                         .arg(got)
                                         .arg(gotInKey)));
            }
        }
        // Ё counts after Е only where all else is equal: ёж sorts after еж but before ежа, where
        // the longer text decides first; case is ignored, so Ёж equals ёж.
        QVERIFY(kv::dao::CompareRussian(QStringLiteral("ёж"), QStringLiteral("еж")) > 0);
        QVERIFY(kv::dao::CompareRussian(QStringLiteral("ёж"), QStringLiteral("ежа")) < 0);
        QCOMPARE(kv::dao::CompareRussian(QStringLiteral("Ёж"), QStringLiteral("ёж")), 0);
    }

    // DetachOrderBy moves each ORDER BY term into the select list as kv_order1, kv_order2 and on,
    // drops the clause and any closing ';', and gives one descending flag per term. In the first
    // row x stands for b + 1, so that term is copied as the expression: 'b + 1 AS kv_order1, t.a
    // AS kv_order2', with flags 10. Rows with an empty detached text are ones it must decline.
    void detachedOrders_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("detached");  // "" for none
        QTest::addColumn<QString>("descending");
        QTest::newRow("alias and qualified name")
            << "SELECT a, b + 1 AS x FROM t WHERE c = ? ORDER BY x DESC, t.a;"
            << "SELECT a, b + 1 AS x, b + 1 AS kv_order1, t.a AS kv_order2 FROM t WHERE c = ?"
            << "10";
        // The double-quoted literal comes back single-quoted, and the term is copied as the whole
        // expression, not as the alias fio.
        QTest::newRow("expression of texts")
            << "select fam & \" \" & name_sh as fio from child order by  fam & \" \" & name_sh"
            << "select fam & ' ' & name_sh as fio, fam & ' ' & name_sh AS kv_order1 from child"
            << "0";
        // Only the outer ORDER BY is detached; ASC gives a 0 flag.
        QTest::newRow("the subquery's own order stays")
            << "SELECT * FROM (SELECT a FROM t ORDER BY a) ORDER BY a ASC"
            << "SELECT *, a AS kv_order1 FROM (SELECT a FROM t ORDER BY a)"
            << "0";
        QTest::newRow("no order") << "SELECT a FROM t"
                                  << ""
                                  << "";
        // DISTINCT, TOP, UNION, a column number, a parameter, an alias inside an expression, or
        // text after the order each make it return nothing.
        QTest::newRow("distinct") << "SELECT DISTINCT a FROM t ORDER BY b"
                                  << ""
                                  << "";
        QTest::newRow("top") << "SELECT TOP 5 a FROM t ORDER BY b"
                             << ""
                             << "";
        QTest::newRow("union") << "SELECT a FROM t UNION SELECT a FROM u ORDER BY a"
                               << ""
                               << "";
        QTest::newRow("column number") << "SELECT a, b FROM t ORDER BY 2"
                                       << ""
                                       << "";
        QTest::newRow("parameter in a term") << "SELECT a FROM t ORDER BY iif(a > ?, 1, 2)"
                                             << ""
                                             << "";
        QTest::newRow("alias inside an expression") << "SELECT a + 1 AS x FROM t ORDER BY x * 2"
                                                    << ""
                                                    << "";
        QTest::newRow("text after the order") << "SELECT a FROM t ORDER BY a LIMIT 3"
                                              << ""
                                              << "";
    }
    void detachedOrders() {
        QFETCH(QString, sql);
        QFETCH(QString, detached);
        QFETCH(QString, descending);
        // An empty optional and an empty expected text must go together.
        const auto got = kv::dao::DetachOrderBy(sql);
        QCOMPARE(got.has_value(), !detached.isEmpty());
        if (!got) return;
        QCOMPARE(got->sql, detached);
        QString flags;
        // One character per term, 1 for descending.
        for (const bool d : got->descending)
            flags += d ? u'1' : u'0';
        QCOMPARE(flags, descending);
    }

    // Rows ordered by their order keys come in the engine's order: Null, numbers, texts; the
    // text collation for texts and expressions, bytes for dates and columns of other types.
    void orderKeysOrderAsTheEngine_data() {
        // Queries over ord whose orders mix a Russian-collated text, a real with Null, -0.0 and
        // 1e10, date texts with and without a time, and a column of mixed kinds; every one ends
        // its order with id, so no two rows tie.
        QTest::addColumn<QString>("sql");
        for (const char* sql : {
                 "SELECT id FROM ord ORDER BY t, id",
                 "SELECT id FROM ord ORDER BY t DESC, id",
                 "SELECT id FROM ord ORDER BY n, t, id",
                 "SELECT id FROM ord ORDER BY n DESC, id DESC",
                 "SELECT id FROM ord ORDER BY d, id",
                 "SELECT id FROM ord ORDER BY d DESC, id",
                 "SELECT id FROM ord ORDER BY a, id",
                 "SELECT id, t & n AS tn FROM ord ORDER BY tn, id",
                 "SELECT id FROM ord ORDER BY t & \" \" & n DESC, id",
                 "SELECT o.id FROM ord AS o ORDER BY o.t, o.id;",
             })
            QTest::newRow(sql) << QString::fromUtf8(sql);
    }
    void orderKeysOrderAsTheEngine() {
        QFETCH(QString, sql);
        // Made only on the first row and left in the file; the engine itself collates the t column
        // as RUSSIAN.
        if (!db->TableExists(QStringLiteral("ord"))) {
            db->ExecNative(QStringLiteral(
                "CREATE TABLE ord (id INTEGER PRIMARY KEY, t VARCHAR(20) COLLATE RUSSIAN, n REAL, "
                "d DATETIME, a BLOB)"));
            // Several rows share a value in one column, so a later column or id decides between
            // them.
            db->ExecNative(QStringLiteral(
                "INSERT INTO ord VALUES (1, 'Елкин', 3, '2024-01-05', 12), "
                "(2, 'ёлкин', -1.5, '2024-01-05 10:00:00', '12'), (3, 'Ёлкин', 0, NULL, 'abc'), "
                "(4, NULL, -0.0, '2023-12-31', 'Abc'), (5, 'ан', 3, '2024-01-05', NULL), "
                "(6, 'Анна', NULL, '2024-01-05 09:00:00', 3.5), (7, '', 1e10, '10:00:00', x'00'), "
                "(8, 'анна', 3, '2024-01-05', 12), (9, 'Ан', -2, '2024-01-05', x'0001')"));
        }
        // The engine's order of ids, from the query as written.
        QStringList engine;
        for (Recordset rs = db->OpenRecordset(sql); !rs.Eof(); rs.MoveNext())
            engine << rs.Text(0);
        // The same query with its order moved into trailing columns; its rows come back in no set
        // order.
        const auto detached = kv::dao::DetachOrderBy(sql);
        QVERIFY(detached);
        Recordset rs = db->OpenRecordset(detached->sql);
        // The detached columns are the last ones, one per ORDER BY term.
        const int first = rs.FieldCount() - int(detached->descending.size());
        std::vector<std::pair<QByteArray, QString>> rows;
        for (; !rs.Eof(); rs.MoveNext())
            rows.emplace_back(rs.OrderKey(first, detached->descending), rs.Text(0));
        // Keys are unique, since every order ends with id, so the sort has one answer.
        std::stable_sort(rows.begin(), rows.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        QStringList ours;
        for (const auto& row : rows)
            ours << row.second;
        QCOMPARE(ours, engine);
    }

  private:
    // Beside the fixture's rows: a text with characters beyond 16 bits and a long one, and a row of
    // a text of malformed bytes (`hexBytes`), a number beyond 48 bits, a time in a date column and
    // a blob.
    void addValuesOfEveryKind(const QString& longText, const char* hexBytes) {
        // Bound as parameters: a text with characters beyond 16 bits, and the long text into the
        // memo column.
        db->Execute(QStringLiteral("INSERT INTO typed (t, m) VALUES (?, ?)"),
                    {QStringLiteral("a😀b€"), longText});
        // Put in as an engine statement so the malformed text bytes, the whole number, a time
        // alone in the date column and a blob in the memo column reach the file as given, without
        // the program's conversions.
        db->ExecNative(QStringLiteral("INSERT INTO typed (t, n, r, d, m) VALUES (CAST(X'%1' AS "
                                      "TEXT), 1125899906842624, -0.5, '10:20:30', X'0001')")
                           .arg(QLatin1String(hexBytes)));
    }

  private slots:
    // Every typed read gives what converting Value() gives (the display text what the program's
    // text form of it gives), for every kind of stored value.
    void typedReadsAgreeWithValue() {
        // 5000 letters followed by one character beyond 16 bits.
        const QString longText = QString(5000, u'ж') + QStringLiteral("😀");
        // The two added rows are rolled back when undo ends.
        kv::dao::Transaction undo(*db);
        addValuesOfEveryKind(longText, "41D0FF42");
        // Beside the table's columns, three expressions: e a joined text, f a sum, g the date
        // column passed through, so computed values are checked as well as stored ones.
        Recordset rs = db->OpenRecordset(
            QStringLiteral("select typed.*, t & \"\" as e, n + 0.5 as f, d as g from typed"));
        // The three typed rows of kFixture and the two added.
        QCOMPARE(rs.RecordCount(), 5);
        for (; !rs.Eof(); rs.MoveNext()) {
            for (int i = 0; i < rs.FieldCount(); ++i) {
                const QVariant v = rs.Value(i);
                const QByteArray where = QStringLiteral("row %1 %2")
                                             .arg(rs.AbsolutePosition())
                                             .arg(rs.FieldName(i))
                                             .toUtf8();
                // Each typed read must agree with converting Value(), and IsNull with Value()
                // being invalid.
                QVERIFY2(rs.IsNull(i) == !v.isValid(), where);
                QVERIFY2(rs.Text(i) == v.toString(), where);
                QVERIFY2(rs.Int(i) == v.toLongLong(), where);
                QVERIFY2(rs.Double(i) == v.toDouble(), where);
                QVERIFY2(rs.Date(i) == v.toDate(), where);
                QVERIFY2(rs.Bool(i) == v.toBool(), where);
                // DisplayText is the program's text form, not QVariant's.
                QVERIFY2(rs.DisplayText(i) == kv::convert::ToText(v), where);
            }
        }
        // The values themselves, decoded once at open.
        const int t = rs.FieldIndex(QStringLiteral("[T]")), n = rs.FieldIndex(QStringLiteral("n")),
                  d = rs.FieldIndex(QStringLiteral("D")), m = rs.FieldIndex(QStringLiteral("m"));
        // FieldIndex takes brackets, any letter case and the table name before the column; an
        // unknown name throws.
        QCOMPARE(rs.FieldIndex(QStringLiteral("typed.t")), t);
        QVERIFY_THROWS_EXCEPTION(kv::Error, rs.FieldIndex(QStringLiteral("nosuch")));
        // Position 0 is kFixture's first typed row; its b of True reads as -1.
        rs.SetAbsolutePosition(0);
        QCOMPARE(rs.Text(t), QStringLiteral("Ёжик № 5"));
        QCOMPARE(rs.Value(d), QVariant(QDate(2024, 3, 15)));
        QCOMPARE(rs.Int(rs.FieldIndex(QStringLiteral("b"))), -1);
        // Row 1 was inserted with only b, False: t and d are Null, b is not.
        rs.SetAbsolutePosition(1);
        QVERIFY(rs.IsNull(t) && rs.IsNull(d) && !rs.IsNull(rs.FieldIndex(QStringLiteral("b"))));
        // Row 2 holds an empty t, which is not Null, and a date with a time, which Value gives
        // whole and Date cuts to its day.
        rs.SetAbsolutePosition(2);
        QVERIFY(!rs.IsNull(t) && rs.Text(t).isEmpty());
        QCOMPARE(rs.Value(d), QVariant(QDateTime(QDate(2024, 3, 15), QTime(10, 20, 30))));
        QCOMPARE(rs.Date(d), QDate(2024, 3, 15));
        // Row 3 is the first added row, its texts read back whole.
        rs.SetAbsolutePosition(3);
        QCOMPARE(rs.Text(t), QStringLiteral("a😀b€"));
        QCOMPARE(rs.Text(m), longText);
        // Row 4 holds the bytes given as hex. Text must read them as QString::fromUtf8 does, a
        // time alone in the date column reads as a QTime, and the blob reads as its two bytes.
        rs.SetAbsolutePosition(4);
        QCOMPARE(rs.Text(t), QString::fromUtf8("A\xD0\xFF"
                                               "B"));
        // The whole number beyond 48 bits is read exactly.
        QCOMPARE(rs.Int(n), Q_INT64_C(1125899906842624));
        QCOMPARE(rs.Value(d), QVariant(QTime(10, 20, 30)));
        QCOMPARE(rs.Value(m), QVariant(QByteArray("\0\1", 2)));

        // A text read stays whole and apart from the recordset: terminated, unchanged by
        // changes made to the copy, alive after Close.
        rs.SetAbsolutePosition(0);
        QString text = rs.Text(t);
        // fromUtf16 reads up to the first zero, so it equals the text only if the text read ends
        // with one.
        QCOMPARE(QString::fromUtf16(reinterpret_cast<const char16_t*>(text.utf16())), text);
        // Changing the copy leaves the recordset's value as it was.
        text.append(u'!');
        QCOMPARE(rs.Text(t), QStringLiteral("Ёжик № 5"));
        const QString kept = rs.Text(t);
        // While a row is edited the reads give the buffer.
        rs.Edit();
        // While editing, reads of t give the buffer's new value; after Update, the stored one,
        // which is the same.
        rs.SetValue(QStringLiteral("t"), QStringLiteral("Ель"));
        QCOMPARE(rs.Text(t), QStringLiteral("Ель"));
        rs.Update();
        QCOMPARE(rs.Text(t), QStringLiteral("Ель"));
        // After Close, the text read earlier still holds its value.
        rs.Close();
        QCOMPARE(kept, QStringLiteral("Ёжик № 5"));
    }

    // The rows read one at a time read as a recordset's of the same query: every kind of stored
    // value (texts with malformed bytes, long ones, dates and times, a stored text date in a
    // date column, numbers beyond 48 bits, blobs, Nulls) and an expression's. Another
    // statement ends the reading, which then says so.
    void rowReaderReadsAsRecordsets() {
        // 5000 letters followed by one character beyond 16 bits.
        const QString longText = QString(5000, u'ж') + QStringLiteral("😀");
        kv::dao::Transaction undo(*db);
        // A longer hex text than typedReadsAgreeWithValue gives, with more bytes after the
        // malformed ones; all added rows are rolled back when undo ends.
        addValuesOfEveryKind(longText, "41D0FF42C080");
        // One more row: a date-like text in t, a whole number a double cannot hold exactly, and a
        // day February does not have, stored in the date column.
        db->ExecNative(
            QStringLiteral("INSERT INTO typed (t, n, d) VALUES "
                           "('2024-03-15', 9007199254740993, '2024-02-30')"));
        const QString sql =
            QStringLiteral("select typed.*, t & \"\" as e, n + 0.5 as f, d as g from typed");
        Recordset rs = db->OpenRecordset(sql);
        // A RowReader and a Recordset on the same query, read side by side.
        kv::dao::RowReader rows(*db, sql);
        QCOMPARE(rows.FieldCount(), rs.FieldCount());
        // Before the first Next there is no row, so reading throws.
        QVERIFY_THROWS_EXCEPTION(kv::Error, rows.IsNull(0));  // no row yet
        int read = 0;
        // Next moves the reader, MoveNext the recordset; both must reach the same rows.
        for (; rows.Next(); rs.MoveNext(), ++read) {
            for (int i = 0; i < rs.FieldCount(); ++i) {
                const QByteArray where = QStringLiteral("row %1 %2")
                                             .arg(rs.AbsolutePosition())
                                             .arg(rs.FieldName(i))
                                             .toUtf8();
                QVERIFY2(rows.Value(i) == rs.Value(i), where);
                QVERIFY2(rows.IsNull(i) == rs.IsNull(i), where);
                QVERIFY2(rows.Text(i) == rs.Text(i), where);
                QVERIFY2(rows.Double(i) == rs.Double(i), where);
                QVERIFY2(rows.Date(i) == rs.Date(i), where);
                // Utf8 must give bytes that decode to the same text as the recordset's.
                const QByteArray utf8 = rows.Utf8(i).toByteArray();
                QVERIFY2(QString::fromUtf8(utf8) == rs.Text(i), where);
            }
            // An index one past the last column throws.
            QVERIFY_THROWS_EXCEPTION(kv::Error, rows.Text(rs.FieldCount()));
        }
        // The reader read as many rows as the recordset holds, and Next stays false after the end.
        QCOMPARE(read, rs.RecordCount());
        QVERIFY(rs.Eof());
        QVERIFY(!rows.Next());
        // A stored text's own bytes, malformed ones too.
        kv::dao::RowReader bytes(*db,
                                 QStringLiteral("SELECT t FROM typed WHERE n > 1000000000000"));
        QVERIFY(bytes.Next());
        QCOMPARE(bytes.Utf8(0).toByteArray(), QByteArray("A\xD0\xFF"
                                                         "B\xC0\x80"));

        // A reader stands on its first row when another statement runs on the same connection: the
        // UPDATE changes nothing, since no id is below 0, yet it ends the reading, and the next
        // Next throws.
        kv::dao::RowReader cut(*db, QStringLiteral("SELECT id FROM typed"));
        QVERIFY(cut.Next());
        db->Execute(QStringLiteral("UPDATE typed SET n = 1 WHERE id < 0"));
        QVERIFY_THROWS_EXCEPTION(kv::Error, cut.Next());
        // A query that cannot be prepared throws from the constructor.
        QVERIFY_THROWS_EXCEPTION(
            kv::Error, kv::dao::RowReader(*db, QStringLiteral("SELECT nosuch FROM typed")));
    }

    // Texts are decoded at open several bytes at a time: every run length around the block
    // sizes, mixed scripts, and malformed bytes inside a run read as the full decoder reads them.
    void textsDecodedAtOpen() {
        // Twelve bytes of two-byte sequences, used as a run of non-ASCII text.
        const QByteArray ru = QByteArray("\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD\xD0\xBE\xD0\xB2");
        // Plain ASCII of lengths 0, 1, 7, 8, 9 and 17 sits around the block sizes; the other texts
        // mix runs with ASCII and with bytes that do not decode.
        QList<QByteArray> texts = {
            "", "a", "abcdefg", "abcdefgh", "abcdefghi", "abcdefghijklmnopq", ru, ru + "12345",
            ru + ru + ru, "x" + ru + ru, ru + "\xE2\x84\x96" + ru,  // No sign between runs
            "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0, \xD1\x83\xD0\xBB. 12",
            // Overlong, a lead without its continuation, a lone continuation, a cut-off lead,
            // a surrogate, a four-byte sequence, a byte order mark: inside and after a run.
            ru + "\xC0\x80" + ru, ru + "\xC1\xBF" + ru, ru + "\xD0\x41" + ru, ru + "\x80" + ru,
            ru + ru + "\xD0", ru + "\xED\xA0\x80" + ru, ru + "\xF0\x9F\x98\x80" + ru,
            "\xEF\xBB\xBF" + ru};
        // 1 to 7 ASCII bytes before the runs, so a run starts at every offset within an 8-byte
        // word.
        for (int shift = 1; shift < 8; ++shift)  // a run starting at each offset of a word
            texts << QByteArray(shift, 'a') + ru + ru + ru;
        // All inserted rows are rolled back when undo ends.
        kv::dao::Transaction undo(*db);
        // Each text goes in as hex cast to TEXT, so its bytes reach the column unchanged,
        // malformed ones too.
        for (const QByteArray& text : texts)
            db->ExecNative(QStringLiteral("INSERT INTO typed (t) VALUES (CAST(X'%1' AS TEXT))")
                               .arg(QString::fromLatin1(text.toHex())));
        // id > 3 leaves out the three typed rows of kFixture; ORDER BY id keeps insert order.
        Recordset rs =
            db->OpenRecordset(QStringLiteral("SELECT t FROM typed WHERE id > 3 ORDER BY id"));
        QCOMPARE(rs.RecordCount(), int(texts.size()));
        for (const QByteArray& text : texts) {
            // Each text must read as QString::fromUtf8 reads the same bytes; a failure names the
            // text by its hex.
            QVERIFY2(rs.Text(0) == QString::fromUtf8(text), text.toHex());
            rs.MoveNext();
        }
    }

    // Rows are kept whole in blocks of a few thousand: every row reads back its own values on
    // either side of a block's end, and an edit there changes that row alone.
    void rowsAcrossBlocks() {
        // The table and its 10000 rows are rolled back when undo ends.
        kv::dao::Transaction undo(*db);
        db->ExecNative(QStringLiteral(
            "CREATE TABLE wide (id INTEGER PRIMARY KEY, a INTEGER, b TEXT, c REAL, d INTEGER, "
            "e TEXT, f INTEGER)"));
        // Row i holds i, 2i, 'т' followed by i, i/2.0, -i, 'e' and i mod 7, so every value can be
        // checked from its position.
        db->ExecNative(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM n WHERE i < "
                           "9999) INSERT INTO wide SELECT i, i*2, 'т' || i, i/2.0, -i, 'e', i%7 "
                           "FROM n"));
        Recordset rs = db->OpenRecordset(QStringLiteral("SELECT * FROM wide ORDER BY id"));
        QCOMPARE(rs.RecordCount(), 10000);
        // Every row is reached by position and checked; a row read from the wrong place fails with
        // its number.
        for (int n = 0; n < 10000; ++n) {
            rs.SetAbsolutePosition(n);
            if (rs.Int(0) != n || rs.Int(1) != 2 * n ||
                rs.Text(2) != QStringLiteral("т%1").arg(n) || rs.Value(4).toInt() != -n ||
                rs.Int(6) != n % 7)
                QFAIL(qPrintable(QStringLiteral("row %1").arg(n)));
        }
        // Two neighbouring rows are edited; rows 4679 and 4682 beside them must keep 'e'.
        for (int n : {4680, 4681}) {
            rs.SetAbsolutePosition(n);
            rs.Edit();
            rs.SetValue(QStringLiteral("e"), QStringLiteral("edited"));
            rs.Update();
        }
        rs.SetAbsolutePosition(4679);
        QCOMPARE(rs.Text(5), QStringLiteral("e"));
        rs.MoveNext();
        QCOMPARE(rs.Text(5), QStringLiteral("edited"));
        // MoveNext from 4679 lands on id 4680, then 4681, then 4682, whose a is 2 × 4682 = 9364.
        QCOMPARE(rs.Int(0), 4680);
        rs.MoveNext();
        QCOMPARE(rs.Text(5), QStringLiteral("edited"));
        rs.MoveNext();
        QCOMPARE(rs.Text(5), QStringLiteral("e"));
        QCOMPARE(rs.Int(1), 2 * 4682);
    }

    // Rows read in pieces are the rows of a full open, whichever way they are reached; a pending
    // read is finished by the next statement on the connection, so a stored query it reads can
    // be dropped and a write runs after it; an incremental recordset can still be edited.
    void incrementalOpen() {
        // The 999 added rows, the deletes and the edit below are rolled back when undo ends.
        kv::dao::Transaction undo(*db);
        // v = 10, 20 … 9990 on top of kFixture's six rows, 1005 in all.
        db->ExecNative(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < 999) "
            "INSERT INTO pos (v) SELECT i * 10 FROM n"));
        const QString sql = QStringLiteral(
            "select id, v & \"\" as t, iif(v mod 3 = 0, Null, #03/15/2024#) as d from pos order "
            "by v desc");
        // The full open is the reference text for every incremental way below.
        Recordset full = db->OpenRecordset(sql);
        const QString expected = rowsText(full);
        QCOMPARE(full.RecordCount(), 1005);

        // By FetchMore in pieces, then by SetAbsolutePosition, then by MoveNext alone.
        Recordset pieces = db->OpenIncremental(sql, {}, 100);
        // The first piece is 100 rows.
        QCOMPARE(pieces.RecordCount(), 100);
        QVERIFY(!pieces.Complete());
        int calls = 0;
        // 100 rows and then three pieces of 300 reach 1000; the fourth call reads the last 5 and
        // returns false, so calls is 3.
        while (pieces.FetchMore(300))
            ++calls;
        QCOMPARE(calls, 3);
        QVERIFY(pieces.Complete());
        QCOMPARE(rowsText(pieces), expected);
        // With one row read at open, jumping to position 1004 reads up to the last row; ordered by
        // v descending, that row is v 1, with id 1.
        Recordset jumping = db->OpenIncremental(sql, {}, 1);
        jumping.SetAbsolutePosition(1004);
        QCOMPARE(jumping.Int(0), Q_INT64_C(1));
        jumping.MoveFirst();
        QCOMPARE(rowsText(jumping), expected);
        // MoveNext alone reads the rest a row at a time; at Eof all 1005 rows are there.
        Recordset walking = db->OpenIncremental(sql, {}, 1);
        QCOMPARE(rowsText(walking), expected);
        QCOMPARE(walking.RecordCount(), 1005);
        // An empty result is at Eof at once.
        QVERIFY(db->OpenIncremental(QStringLiteral("select * from pos where id < 0"), {}, 5).Eof());

        // A stored query dropped while a recordset on it is still reading.
        db->CreateQueryDef(QStringLiteral("posview"), sql);
        // The stored query posview, with 10 rows read.
        Recordset onView = db->OpenIncremental(QStringLiteral("posview"), {}, 10);
        Recordset other = db->OpenIncremental(sql, {}, 10);  // the first reads its rest
        // Opening other made onView read all its rows first; other is now the pending one.
        QVERIFY(onView.Complete() && !other.Complete());
        // Dropping the stored query is another statement, which makes other finish its read first;
        // onView, already read, still gives all rows.
        db->DeleteQueryDef(QStringLiteral("posview"));
        QVERIFY(other.Complete());
        QCOMPARE(rowsText(onView), expected);
        QCOMPARE(rowsText(other), expected);

        // A write waits for the pending read: the rows read are those before it.
        Recordset before = db->OpenIncremental(sql, {}, 10);
        // The DELETE waits for before to read its rest, so before still holds all 1005 rows; what
        // is left afterwards is v 1 to 6 and 10 to 90, 15 rows.
        db->Execute(QStringLiteral("DELETE FROM pos WHERE v >= 100"));
        QCOMPARE(rowsText(before), expected);
        QCOMPARE(db->OpenRecordset(sql).RecordCount(), 15);

        // Editing reads the rest first; a pending recordset closed early frees the connection.
        Recordset table = db->OpenIncremental(QStringLiteral("pos"), {}, 2);
        // An updatable open on the table is already complete.
        QVERIFY(table.Updatable());
        QVERIFY(table.Complete());
        // The last row is edited to 77.
        table.MoveLast();
        table.Edit();
        table.SetValue(QStringLiteral("v"), 77);
        table.Update();
        { Recordset dropped = db->OpenIncremental(sql, {}, 2); }
        // The recordset made and destroyed in the block above was still pending; this update must
        // run after it and find the one row of 77.
        QCOMPARE(db->Execute(QStringLiteral("UPDATE pos SET v = v WHERE v = 77")), 1);
    }

    void definitions() {
        // Looked up in another letter case, the definition gives the table's own name.
        const auto def = db->TableDefinition(QStringLiteral("RECEIPT"));
        QVERIFY(def);
        QCOMPARE(def->name, QStringLiteral("receipt"));
        // receipt has four fields: the second a date, the third a Yes/No, the fourth of size 20.
        QCOMPARE(def->fields.size(), 4);
        QCOMPARE(def->fields[0].attributes, short(17));
        QCOMPARE(def->fields[1].type, short(kv::dao::dbDate));
        QCOMPARE(def->fields[2].type, short(kv::dao::dbBoolean));
        QCOMPARE(def->fields[3].size, short(20));
        // TableExists, unlike TableDefinition, needs the name in its own letter case.
        QVERIFY(db->TableExists(QStringLiteral("receipt")));
        QVERIFY(!db->TableExists(QStringLiteral("RECEIPT")));
        // Jet's CREATE INDEX WITH PRIMARY, and a descending key on meds; both indexes stay in the
        // file.
        db->Execute(QStringLiteral("CREATE INDEX PrimaryKey ON receipt (id) WITH PRIMARY;"));
        db->Execute(QStringLiteral("CREATE INDEX PrimaryKey ON meds (IDM DESC)"));
        const auto withIndex = db->TableDefinition(QStringLiteral("receipt"));
        QCOMPARE(withIndex->indexes.size(), 1);
        // Index names are found in any letter case; fields lists each key column with + for
        // ascending and - for descending.
        QCOMPARE(withIndex->index(QStringLiteral("primarykey"))->fields, QStringLiteral("+id"));
        QCOMPARE(db->TableDefinition(QStringLiteral("meds"))->indexes[0].fields,
                 QStringLiteral("-IDM"));
    }

    // A table's definition read again is the table as it is now: after a column is added, after
    // that is rolled back (outermost, to a savepoint, or by the engine's own rollback), and after
    // another column is added in its place, which gives the schema a version it has had before.
    void definitionsFollowTheSchema() {
        db->ExecNative(QStringLiteral("CREATE TABLE shapes (id INTEGER)"));
        // Reads the definition anew on every call and lists its column names.
        const auto columns = [&] {
            QStringList names;
            const std::optional<kv::dao::TableDef> def =
                db->TableDefinition(QStringLiteral("shapes"));
            for (const kv::dao::FieldDef& f : def->fields)
                names << f.name;
            return names.join(u',');
        };
        QCOMPARE(columns(), QStringLiteral("id"));
        const auto add = [&](const char* column) {
            db->Execute(QStringLiteral("ALTER TABLE shapes ADD COLUMN %1 INTEGER")
                            .arg(QLatin1String(column)));
        };
        {
            // Ended without a commit, so a is gone afterwards.
            kv::dao::Transaction outer(*db);
            add("a");
            QCOMPARE(columns(), QStringLiteral("id,a"));
        }
        QCOMPARE(columns(), QStringLiteral("id"));
        {
            kv::dao::Transaction outer(*db);
            add("b");
            QCOMPARE(columns(), QStringLiteral("id,b"));
            {
                // An inner Transaction ended without a commit undoes c alone and leaves b.
                kv::dao::Transaction inner(*db);
                add("c");
                QCOMPARE(columns(), QStringLiteral("id,b,c"));
            }
            // d is added after c's rollback, giving id,b,d; the outer end then removes b and d as
            // well.
            add("d");
            QCOMPARE(columns(), QStringLiteral("id,b,d"));
        }
        // A transaction begun and rolled back by the engine's own statements, not through
        // Transaction; the definition must follow it all the same.
        db->ExecNative(QStringLiteral("BEGIN"));
        add("e");
        QCOMPARE(columns(), QStringLiteral("id,e"));
        db->ExecNative(QStringLiteral("ROLLBACK"));
        // f takes e's place, so the table has the same number of columns as before under another
        // name.
        add("f");
        QCOMPARE(columns(), QStringLiteral("id,f"));
        db->ExecNative(QStringLiteral("DROP TABLE shapes"));
        // A dropped table has no definition.
        QVERIFY(!db->TableDefinition(QStringLiteral("shapes")));
    }

    // A comparison written into a column stores Jet's True, -1: by UPDATE ... SET and by
    // INSERT ... VALUES and SELECT alike.
    void comparisonsStoredAsTrue() {
        // Row 1: f = (2 > 1) = -1. Row 2: f = (1 = 1) Or False = -1, one row since INF has one.
        // The UPDATE reads old values in both SETs: f = -1 + (5 > 2) = -2 and v = Not (5 = 5) =
        // Not -1 = 0, giving 1|-1;0|-2.
        db->Execute(QStringLiteral("CREATE TABLE flags ([id] COUNTER, [v] INTEGER, [f] INTEGER)"));
        db->Execute(QStringLiteral("INSERT INTO flags (v, f) VALUES (1, 2 > 1)"));
        db->Execute(QStringLiteral("INSERT INTO flags (v, f) SELECT 5, (1 = 1) Or False FROM INF"));
        db->Execute(
            QStringLiteral("UPDATE flags SET f = f + (v > 2), v = Not (v = 5) WHERE v = 5"));
        Recordset rs = db->OpenRecordset(QStringLiteral("select v, f from flags order by id"));
        QCOMPARE(rowsText(rs), QStringLiteral("1|-1;0|-2"));
        // Dropped so no later slot meets it.
        db->Execute(QStringLiteral("DROP TABLE flags"));
    }

    // Conditions keep the engine's own comparisons and And, Or, Not: an index on the column
    // still finds the rows, in WHERE and in JOIN ON alike. Where the value is used (a select
    // list, = True) the comparison is rewritten, and only there.
    void conditionsKeepTheirIndex() {
        // The index the plans must use; it is dropped at the end.
        db->ExecNative(QStringLiteral("CREATE INDEX pos_v ON pos (v)"));
        // Translates the Jet text and asks the engine how it would run it; column 3 of each plan
        // row is its detail text. A text that fails to prepare gives an empty plan, which fails
        // the check below with the text shown.
        const auto planOf = [&](const QString& jet) {
            sqlite3_stmt* st = nullptr;
            const QByteArray sql =
                (QStringLiteral("EXPLAIN QUERY PLAN ") + kv::dao::TranslateJet(jet)).toUtf8();
            QStringList details;
            if (sqlite3_prepare_v2(db->Handle(), sql.constData(), -1, &st, nullptr) == SQLITE_OK)
                while (sqlite3_step(st) == SQLITE_ROW)
                    details << QString::fromUtf8(
                        reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
            // Finalizing a null statement does nothing, so this runs whether or not the prepare
            // succeeded.
            sqlite3_finalize(st);
            return details.join(u';');
        };
        // A comparison in the select list, Or in parentheses with Not, a join condition, and =
        // True: each keeps a condition on v that the index can serve.
        for (const char* jet :
             {"select id, (v < 3) from pos where v = 3 and not v > 5",
              "select id from pos where (v = 3 or v = 4) and not isnull(v)",
              "select count(*) from pos as a inner join pos as b on b.v = a.id where a.id = 2",
              "select id from pos where v in (1, 2) and (v < 5) = True"}) {
            const QString plan = planOf(QString::fromUtf8(jet));
            QVERIFY2(plan.contains(QStringLiteral("INDEX pos_v")),
                     qPrintable(jet + (" -> " + plan)));
        }
        db->ExecNative(QStringLiteral("DROP INDEX pos_v"));
    }

    void exclusiveAccess() {
        // db still holds the fixture file, so a second Open of the same path is refused, with
        // FileInUse.
        QVERIFY_THROWS_EXCEPTION(kv::Error, Database::Open(db->Path()));
        try {
            Database::Open(db->Path());
        } catch (const kv::Error& e) {
            QCOMPARE(e.number(), kv::err::FileInUse);
        }
        try {
            // A path with no file is DatabaseNotFound.
            Database::Open(env.path(QStringLiteral("none.mdb")));
        } catch (const kv::Error& e) {
            QCOMPARE(e.number(), kv::err::DatabaseNotFound);
        }
        // 4096 bytes of x: a file of some size that is not a database must be refused as
        // NotADatabase, not opened.
        QFile text(env.path(QStringLiteral("text.mdb")));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write(QByteArray(4096, 'x'));
        text.close();
        try {
            Database::Open(text.fileName());
            QFAIL("a text file opened as a database");
        } catch (const kv::Error& e) {
            QCOMPARE(e.number(), kv::err::NotADatabase);
        }
    }
};

// Runs the slots in the order they are declared, without a GUI; the moc include below is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestDao)
#include "test_dao.moc"
