// Reading the active sheet of a workbook into import rows: header row by captions, two-row
// headings, headings that stand in for a column, merged data, cut texts.

#include <QFile>
#include <QTest>
#include <memory>
#include <type_traits>

#include "../platform/test_workbook_writer.h"
#include "core/app_state.h"
#include "database/create.h"
#include "import/column_sets.h"
#include "import/import_pass.h"
#include "import/sheet_reading.h"
#include "platform/convert.h"
#include "platform/dao/database.h"
#include "platform/workbook/workbook.h"
#include "testsupport.h"

using namespace kv::import;
using kv::core::App;

// The list makes a row's texts when asked: nothing turns it into a list of all rows unseen.
static_assert(!std::is_convertible_v<ImportRows, std::vector<QStringList>>);

namespace {

// A committed workbook by its name, or any by its full path.
ImportRows read(const char* file, RegisterCode code) {
    const ImportColumnSet columns = ColumnSetOf(code);
    const auto types = ReadFieldTypes(*App().AppDb, code, columns);
    const QString path = QString::fromUtf8(file);
    const auto book = kv::workbook::OpenWorkbook(
        path.startsWith(u'/') ? path : QStringLiteral(KV_WORKBOOKS "/") + path);
    return ReadImportRows(book.ActiveSheet(), code, columns, types);
}

// The row's text of the column with that caption.
QString cell(const QStringList& row, RegisterCode code, const QString& caption) {
    const ImportColumnSet columns = ColumnSetOf(code);
    for (size_t k = 0; k < columns.size(); ++k)
        if (columns[k].ImportCaption == caption) return row.value(qsizetype(k));
    return QStringLiteral("<no column>");
}

// The check of `rows` judges each row as the check and the import of the same rows' texts do
// (the import undone).
void judgedAsItsTexts(const ImportRows& rows, RegisterCode code) {
    QVERIFY(!rows.empty());
    std::vector<QStringList> texts;
    for (size_t i = 0; i < rows.size(); ++i)
        texts.push_back(rows[i]);
    const ImportColumnSet columns = ColumnSetOf(code);
    const auto types = ReadFieldTypes(*App().AppDb, code, columns);
    ImportPass pass(*App().AppDb, code, columns, types);
    const CheckOutcome fromSheet = pass.Check(rows);
    const CheckOutcome fromTexts = pass.Check(texts);
    QCOMPARE(fromSheet.keep, fromTexts.keep);
    QCOMPARE(fromSheet.problems, fromTexts.problems);
    QCOMPARE(fromSheet.knownPerson, fromTexts.knownPerson);
    QCOMPARE(fromSheet.count, fromTexts.count);
    kv::dao::Transaction undone(*App().AppDb);
    const ImportOutcome imported = pass.Import(texts);
    QCOMPARE(imported.failure, QString());
    QCOMPARE(imported.keep, fromSheet.keep);
    QCOMPARE(imported.problems, fromSheet.problems);
}

// A sheet from its rows, cells separated by "|"; a row that starts with ">" is one merged
// heading over the sheet's first three columns.
kv::workbook::Sheet sheetOf(const QStringList& rows) {
    kv::workbook::Sheet sheet;
    auto texts = std::make_shared<kv::workbook::CellTexts>();
    for (int r = 0; r < rows.size(); ++r) {
        if (rows[r].startsWith(u'>')) {
            sheet.SetText(r + 1, 1, texts->Add(rows[r].mid(1)));
            sheet.AddMergedArea({r + 1, 1, r + 1, 3});
            continue;
        }
        const QStringList cells = rows[r].split(u'|');
        for (int c = 0; c < cells.size(); ++c)
            if (!cells[c].isEmpty()) sheet.SetText(r + 1, c + 1, texts->Add(cells[c]));
    }
    sheet.Finish(texts);
    return sheet;
}

}  // namespace

class TestSheetReading : public QObject {
    Q_OBJECT

    kv::test::TestEnvironment env_;

  private slots:
    void initTestCase() {
        QVERIFY(kv::database::CreateDatabaseFile(env_.path("import.mdb"), false));
        App().AppDb->Execute(
            QStringLiteral("INSERT INTO groupp (num, gname, IDTG) VALUES (1, 'Ромашка', 1)"));
    }

    void sheets_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("rowCount");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");
        using namespace kv::core;
        // Header row 3 (under the two-row headings), data from row 4.
        QTest::newRow("children: first data row")
            << "children.xls" << int(RegChildren) << 3 << 0 << "Фамилия"
            << "Иванов";
        QTest::newRow("children: group from the heading")
            << "children.xls" << int(RegChildren) << 3 << 1 << "Группа"
            << "Ромашка 3";
        QTest::newRow("children: under Диагноз")
            << "children.xls" << int(RegChildren) << 3 << 2 << "2"
            << "ОчДлинноеИмя";
        QTest::newRow("children: under Выпустился")
            << "children.xls" << int(RegChildren) << 3 << 1 << "Направлен в:"
            << "школа №5";
        QTest::newRow("children: date cell as text")
            << "children.xls" << int(RegChildren) << 3 << 0 << "Дата рождения"
            << "14.03.2019";
        QTest::newRow("children: merged group cell repeats")
            << "children_merged.xls" << int(RegChildren) << 5 << 2 << "Группа"
            << "Ромашка";
        QTest::newRow("children: next merged group")
            << "children_merged.xls" << int(RegChildren) << 5 << 4 << "Группа"
            << "Солнышко";
        // Post heading above the captions: data right below them.
        QTest::newRow("staff: post from the heading")
            << "staff.xls" << int(RegStaff) << 2 << 1 << "Должность"
            << "Воспитатель";
        QTest::newRow("staff: first row kept") << "staff.xls" << int(RegStaff) << 2 << 0 << "ФИО"
                                               << "Петрова Мария Ивановна";
        // No heading: the row of column numbers under the captions is skipped.
        QTest::newRow("staff without heading")
            << "staff_plain.xls" << int(RegStaff) << 1 << 0 << "ФИО"
            << "Кузнецова Нина";
        QTest::newRow("medicines: kind from the heading")
            << "medicines.xls" << int(RegMedicines) << 4 << 3 << "Вид средства"
            << "Вакцины";
        QTest::newRow("medicines: period as typed")
            << "medicines.xls" << int(RegMedicines) << 4 << 1 << "Срок хранения"
            << "1,5 мес.";
        QTest::newRow("diseases: kind from the heading")
            << "diseases.xls" << int(RegDiseases) << 2 << 0 << "Вид заболевания"
            << "Инфекционные";
        QTest::newRow("diseases: short name cut to the column's 10")
            << "diseases.xls" << int(RegDiseases) << 2 << 0 << "Краткое наименование"
            << "Ветрянка-о";
        QTest::newRow("diseases: number with a decimal comma")
            << "diseases.xls" << int(RegDiseases) << 2 << 0 << "Ср. продолж-ть, сут."
            << "10,5";
        QTest::newRow("active second sheet")
            << "second_sheet_active.xls" << int(RegRooms) << 2 << 1 << "Наименование"
            << "Игровая";
    }
    void sheets() {
        QFETCH(QString, file);
        QFETCH(int, code);
        QFETCH(int, rowCount);
        QFETCH(int, row);
        QFETCH(QString, caption);
        QFETCH(QString, text);
        const auto rows = read(file.toUtf8().constData(), RegisterCode(code));
        QCOMPARE(int(rows.size()), rowCount);
        QCOMPARE(cell(rows[size_t(row)], RegisterCode(code), caption), text);
    }

    // The row under the captions is skipped when it numbers the columns (1, 2, 3 …), in any
    // register's sheet, and only then: no sheet loses its first data row.
    void columnNumbersRow_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("first");  // the first list row's first cell (by set order)
        QTest::addColumn<int>("rowCount");
        using namespace kv::core;
        const int S = RegStaff, R = RegRooms;
        const QString staff = "Должность|ФИО|Уволен";
        QTest::newRow("staff without numbers row keeps its first person")
            << S << QStringList{staff, "Медсестра|Кузнецова|нет", "Повар|Орлова|нет"} << "Медсестра"
            << 2;
        QTest::newRow("staff with numbers row")
            << S << QStringList{staff, "1|2|3", "Медсестра|А|"} << "Медсестра" << 1;
        QTest::newRow("staff with post heading and numbers row")
            << S << QStringList{">Должность: Повар", "ФИО|Уволен", "1|2", "Орлова|нет"} << "Повар"
            << 1;
        QTest::newRow("staff with post heading, no numbers row")
            << S << QStringList{">Должность: Повар", "ФИО|Уволен", "Орлова|нет"} << "Повар" << 1;
        QTest::newRow("rooms with numbers row and a № column")
            << R << QStringList{"№|Наименование|Примечание", "1|2|3", "1|Зал|"} << "Зал" << 1;
        QTest::newRow("numbers out of order are data")
            << R << QStringList{"Наименование|Примечание", "2|1"} << "2" << 1;
        QTest::newRow("a lone 1 is data")
            << R << QStringList{"Наименование", "1", "Зал"} << "1" << 2;
        QTest::newRow("a caption without its number: data")
            << R << QStringList{"№|Наименование|Примечание", "1||2", "1|Зал|"} << "" << 2;
    }
    void columnNumbersRow() {
        QFETCH(int, code);
        QFETCH(QStringList, rows);
        QFETCH(QString, first);
        QFETCH(int, rowCount);
        const ImportColumnSet columns = ColumnSetOf(RegisterCode(code));
        const auto read = ReadImportRows(sheetOf(rows), RegisterCode(code), columns,
                                         ReadFieldTypes(*App().AppDb, RegisterCode(code), columns));
        QCOMPARE(int(read.size()), rowCount);
        QCOMPARE(read.front().front(), first);
    }

    // Captions are read as she reads them: in any letter case, with blanks around, merged or
    // not; the two-row headings too. Every column no caption reads is named: a heading of its
    // own (a caption given twice: the left one), or data below the header row without one.
    void captionsAndColumnsNotRead_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");  // the first row's text under the caption
        QTest::addColumn<QString>("unread");
        using namespace kv::core;
        const int C = RegChildren, S = RegStaff, R = RegRooms;
        QTest::newRow("capitals") << C
                                  << QStringList{"Фамилия|Имя|ДАТА РОЖДЕНИЯ",
                                                 "Иванов|Иван|01.01.2020"}
                                  << "Дата рождения"
                                  << "01.01.2020"
                                  << "";
        QTest::newRow("small letters and blanks around")
            << S << QStringList{"  фио |  дАТА ПРИЕМА НА РАБОТУ", "Орлова Ольга|01.09.2020"}
            << "Дата приема на работу"
            << "01.09.2020"
            << "";
        QTest::newRow("merged, with blanks around")
            << R << QStringList{"> наименование ", "||Зал"} << "Наименование"
            << "Зал"
            << "";
        QTest::newRow("two-row heading in capitals")
            << C << QStringList{"Фамилия|ДИАГНОЗ", "|1", "Иванов|ОРВИ"} << "1"
            << "ОРВИ"
            << "";
        QTest::newRow("headings no caption reads")
            << C << QStringList{"№|Фамилия|Дата рожд.|Имя|Возраст", "1|Иванов|01.01.2020|Иван|5"}
            << "Фамилия"
            << "Иванов"
            << "«№» (столбец A), «Дата рожд.» (столбец C), «Возраст» (столбец E)";
        QTest::newRow("a caption twice: the first is read, the other named with it")
            << R << QStringList{"Наименование|Примечание|Наименование", "Зал|Тихо|Спальня"}
            << "Наименование"
            << "Зал"
            << "«Наименование» (столбец C, заголовок повторяет столбец A, который импорт читает)";
        QTest::newRow("data without a heading")
            << R << QStringList{"Наименование||Примечание", "Зал||", "Спальня|ремонт|", "|||x"}
            << "Наименование"
            << "Зал"
            << "столбец B без заголовка, столбец D без заголовка";
        QTest::newRow("blank cells under no heading name nothing")
            << R << QStringList{"Наименование", "Зал| "} << "Наименование"
            << "Зал"
            << "";
    }
    void captionsAndColumnsNotRead() {
        QFETCH(int, code);
        QFETCH(QStringList, rows);
        QFETCH(QString, caption);
        QFETCH(QString, text);
        QFETCH(QString, unread);
        const ImportColumnSet columns = ColumnSetOf(RegisterCode(code));
        const ImportRows read =
            ReadImportRows(sheetOf(rows), RegisterCode(code), columns,
                           ReadFieldTypes(*App().AppDb, RegisterCode(code), columns));
        ImportRows::Reader reader(read, true);
        for (size_t i = 0; i < read.size(); ++i)
            (void)reader.Row(i);
        QCOMPARE(cell(read[0], RegisterCode(code), caption), text);
        QCOMPARE(UnreadColumnsText(read.UnreadColumns(&reader)), unread);
    }

    // A text column's blanks go before its text is cut to the column's size: the cut keeps
    // the characters typed, not the blanks.
    void textTrimmedBeforeItIsCut() {
        using namespace kv::core;
        const ImportColumnSet columns = ColumnSetOf(RegDiseases);
        const auto rows = ReadImportRows(
            sheetOf({"Вид заболевания|Наименование|Краткое наименование",
                     "Инфекционные|  Ветряная оспа  |  Ветрянк12",
                     "Инфекционные|Корь|Ветрянка-оспа"}),
            RegDiseases, columns, ReadFieldTypes(*App().AppDb, RegDiseases, columns));
        QCOMPARE(cell(rows[0], RegDiseases, "Краткое наименование"), QStringLiteral("Ветрянк12"));
        QCOMPARE(cell(rows[0], RegDiseases, "Наименование"), QStringLiteral("Ветряная оспа"));
        QCOMPARE(cell(rows[1], RegDiseases, "Краткое наименование"), QStringLiteral("Ветрянка-о"));
    }

    // Medical policies typed as numbers, sixteen digits from 91 on (above 2^53): each reads as
    // its digits, so two policies that differ in their last digits are two, not a repetition.
    void policiesTypedAsNumbersStayApart() {
        using namespace kv::core;
        namespace xls = kv::test::xls;
        App().AppDb->Execute(
            QStringLiteral("INSERT INTO groupp (num, gname, IDTG) VALUES (1, 'Ромашка', 1)"));
        QByteArray cells;
        const QStringList captions{"Фамилия", "Имя", "Дата зачисления", "Группа",
                                   "Медицинский полис"};
        for (int c = 0; c < captions.size(); ++c)
            cells += xls::Label(1, c + 1, captions[c]);
        const double policies[] = {9812345678901234.0, 9812345678901236.0, 9912345678901238.0};
        for (int r = 0; r < 3; ++r)
            cells += xls::Label(r + 2, 1, QStringLiteral("Иванов")) +
                     xls::Label(r + 2, 2, QStringList{"Петр", "Павел", "Прохор"}[r]) +
                     xls::Label(r + 2, 3, QStringLiteral("01.09.2024")) +
                     xls::Label(r + 2, 4, QStringLiteral("Ромашка")) +
                     xls::Number(r + 2, 5, policies[r]);
        xls::Book book;
        book.sheets.push_back(cells);
        QFile file(env_.path("policies.xls"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(xls::File(book));
        file.close();
        const auto rows = read(qPrintable(file.fileName()), RegChildren);
        QCOMPARE(int(rows.size()), 3);
        QCOMPARE(cell(rows[0], RegChildren, "Медицинский полис"), "9812345678901234");
        QCOMPARE(cell(rows[1], RegChildren, "Медицинский полис"), "9812345678901236");
        QCOMPARE(cell(rows[2], RegChildren, "Медицинский полис"), "9912345678901238");
        const ImportColumnSet columns = ColumnSetOf(RegChildren);
        const CheckOutcome check = ImportPass(*App().AppDb, RegChildren, columns,
                                              ReadFieldTypes(*App().AppDb, RegChildren, columns))
                                       .Check(rows);
        QCOMPARE(check.count, 3);
    }

    // Every used row is a list row, empty or not: a sheet whose last used cell lies far below
    // its data gives thousands of empty rows, which share one list of texts.
    void emptyRowsShareTheirTexts() {
        using namespace kv::core;
        QStringList sheetRows{"Наименование|Примечание", "Зал|светлый"};
        for (int i = 0; i < 3000; ++i)
            sheetRows << "";
        sheetRows << "Кухня|";
        const ImportColumnSet columns = ColumnSetOf(RegRooms);
        const auto rows = ReadImportRows(sheetOf(sheetRows), RegRooms, columns,
                                         ReadFieldTypes(*App().AppDb, RegRooms, columns));
        QCOMPARE(int(rows.size()), 3002);
        QCOMPARE(rows[0], QStringList({"Зал", "светлый"}));
        QCOMPARE(rows[1], QStringList({"", ""}));
        QCOMPARE(rows[3000].constData(), rows[1].constData());
        QCOMPARE(rows[3001], QStringList({"Кухня", ""}));
    }

    void noCaptionFoundReadsEveryRow() {
        // Rooms have no caption in the staff's sheet: every used row is a row, all empty.
        const auto rows = read("staff_plain.xls", kv::core::RegRooms);
        QCOMPARE(int(rows.size()), 3);
        QCOMPARE(rows[0], QStringList({"", ""}));
    }

    // A pass makes the rows one after another in one walk over the sheet: they are the rows
    // asked for one by one, merged areas and cut texts alike, and so again out of order.
    void rowsOfAPassAreTheRowsAsked() {
        using namespace kv::core;
        for (const char* file : {"children.xls", "children_merged.xls", "children_scattered.xls",
                                 "staff.xls", "medicines.xls", "diseases.xls"}) {
            for (const RegisterCode code : {RegChildren, RegStaff, RegMedicines, RegDiseases}) {
                const ImportRows rows = read(file, code);
                ImportRows::Reader reader(rows);
                for (size_t i = 0; i < rows.size(); ++i)
                    QCOMPARE(reader.Row(i), rows[i]);
                for (size_t i = rows.size(); i-- > 0;)
                    QCOMPARE(reader.Row(i), rows[i]);
            }
        }
    }

    // One merged area over the whole sheet holding a long heading, no captions: the sheet is
    // searched, listed and checked once per area, not once per covered cell (16.7 million).
    // Every row stands empty but for the group the heading names, and is refused for it.
    void areaOverTheWholeSheet() {
        using namespace kv::core;
        namespace xls = kv::test::xls;
        const QString group = QStringLiteral("Ромашка ").repeated(3750).trimmed();
        xls::Book book;
        book.sheets.push_back(xls::Label(1, 1, QStringLiteral("Группа: ") + group) +
                              xls::MergedCells({{1, 1, 65536, 256}}));
        const auto workbook = kv::workbook::ReadWorkbook(xls::File(book));
        const ImportColumnSet columns = ColumnSetOf(RegChildren);
        const auto types = ReadFieldTypes(*App().AppDb, RegChildren, columns);
        const ImportRows rows = ReadImportRows(workbook.ActiveSheet(), RegChildren, columns, types);
        QCOMPARE(int(rows.size()), 65536);
        ImportRows::Reader reader(rows);
        QCOMPARE(cell(reader.Row(65535), RegChildren, "Группа"), group);
        QCOMPARE(cell(reader.Row(0), RegChildren, "Фамилия"), QString());
        const CheckOutcome check =
            ImportPass(*App().AppDb, RegChildren, columns, types).Check(rows);
        QCOMPARE(check.count, 0);
        QCOMPARE(check.problems.back(), QStringLiteral("не заполнено поле «Фамилия»"));
    }

    // A long text under a tall merged area is judged once for its rows, and each row still
    // counts: the rows after the first repeat its unique name.
    void longTextUnderAMergedAreaRepeats() {
        using namespace kv::core;
        const QString name = QStringLiteral("Очень длинное наименование помещения ").repeated(4);
        kv::workbook::Sheet sheet;
        auto texts = std::make_shared<kv::workbook::CellTexts>();
        sheet.SetText(1, 1, texts->Add(u"Наименование"));
        sheet.SetText(1, 2, texts->Add(u"Примечание"));
        sheet.SetText(2, 1, texts->Add(name));
        sheet.AddMergedArea({2, 1, 5, 1});
        for (int r = 2; r <= 6; ++r)
            sheet.SetText(r, 2, texts->Add(QString::number(r)));
        sheet.Finish(texts);
        const ImportColumnSet columns = ColumnSetOf(RegRooms);
        const auto types = ReadFieldTypes(*App().AppDb, RegRooms, columns);
        const ImportRows rows = ReadImportRows(sheet, RegRooms, columns, types);
        QCOMPARE(int(rows.size()), 5);
        const QString kept = rows[0].front();
        QVERIFY(kept.size() > 64 && name.startsWith(kept));  // cut to the column, long still
        const CheckOutcome check = ImportPass(*App().AppDb, RegRooms, columns, types).Check(rows);
        QCOMPARE(check.keep, std::vector<bool>({true, false, false, false, false}));
        QVERIFY(check.problems[3].endsWith(QStringLiteral("повторяет строку 1")));
        QCOMPARE(rows[4].front(), QString());  // below the area: no name of its own
    }

    // The check of a list read from its sheet (which makes only the texts it judges and takes
    // a date cell's date for its text) judges every row as the check of the same rows' texts,
    // and as the import of them does (undone here).
    void checkOfTheSheetAsOfItsTexts_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("code");
        using namespace kv::core;
        for (const char* file : {"children.xls", "children_merged.xls", "children_scattered.xls",
                                 "persons_as_read_children.xls", "cell_values.xls"})
            QTest::newRow(file) << file << int(RegChildren);
        for (const char* file : {"staff.xls", "staff_plain.xls", "persons_as_read_staff.xls"})
            QTest::newRow(file) << file << int(RegStaff);
        QTest::newRow("medicines.xls") << "medicines.xls" << int(RegMedicines);
        QTest::newRow("diseases.xls") << "diseases.xls" << int(RegDiseases);
    }
    void checkOfTheSheetAsOfItsTexts() {
        QFETCH(QString, file);
        QFETCH(int, code);
        judgedAsItsTexts(read(qPrintable(file), RegisterCode(code)), RegisterCode(code));
    }
    // The same where the optional columns hold what is refused, or long texts with blanks
    // around them.
    void checkOfTheSheetWithRefusedCells() {
        using namespace kv::core;
        const QString longText = QStringLiteral(" Очень длинный адрес ").repeated(5);
        const auto rows = ReadImportRows(
            sheetOf(
                {"Фамилия|Имя|Группа|Дата зачисления|Дата рождения|Адрес|Телефоны|Пол|"
                 "Дата выдачи документов на руки",
                 "Иванов|Петр|Ромашка|01.09.2021|31.02.2019|" + longText + "|" + longText + "|М|",
                 "Петров|Иван|Ромашка|01.09.2021|не дата| у дома |8 900|Ж|",
                 "Сидоров|Иван|Ромашка|01.09.2021|01.02.2019||" + longText + "||не дата",
                 "Сидоров|Иван|Ромашка|01.09.2021|01.02.2019||||01.06.2023"}),
            RegChildren, ColumnSetOf(RegChildren),
            ReadFieldTypes(*App().AppDb, RegChildren, ColumnSetOf(RegChildren)));
        QCOMPARE(int(rows.size()), 4);
        judgedAsItsTexts(rows, RegChildren);
    }

    // The date a row gives beside a text is the one the text reads as, wherever the sheet
    // holds a date: its own cell, a date and time, a merged area over several rows, rows read
    // backwards; none for a text, a plain number, a text column or an empty cell. The check and
    // the import take it for the text.
    void datesBesideTheTexts() {
        using namespace kv::core;
        kv::workbook::Sheet sheet;
        auto texts = std::make_shared<kv::workbook::CellTexts>();
        const ImportColumnSet columns = ColumnSetOf(RegChildren);
        const auto column = [&columns](const char* caption) {
            for (size_t k = 0; k < columns.size(); ++k)
                if (columns[k].ImportCaption == QString::fromUtf8(caption)) return int(k);
            return -1;
        };
        const int born = column("Дата рождения"), arrival = column("Дата зачисления"),
                  note = column("Телефоны");
        for (size_t k = 0; k < columns.size(); ++k)
            sheet.SetText(1, int(k) + 1, texts->Add(columns[k].ImportCaption));
        for (int r = 2; r <= 7; ++r) {
            sheet.SetText(r, column("Фамилия") + 1, texts->Add(QStringLiteral("Иванов%1").arg(r)));
            sheet.SetText(r, column("Имя") + 1, texts->Add(u"Петр"));
            sheet.SetText(r, column("Группа") + 1, texts->Add(u"Ромашка"));
        }
        sheet.SetNumber(2, born + 1, 43831, true);     // 01.01.2020
        sheet.SetNumber(3, born + 1, 43831.75, true);  // with 18:00:00
        sheet.SetText(4, born + 1, texts->Add(u"02.01.2020"));
        sheet.SetNumber(5, born + 1, 43831, false);       // a plain number
        sheet.SetRk(6, born + 1, 43832u << 2 | 2, true);  // 02.01.2020, an RK value
        sheet.SetNumber(2, arrival + 1, 44075, true);     // 01.09.2020 over three rows
        sheet.AddMergedArea({2, arrival + 1, 4, arrival + 1});
        sheet.SetNumber(2, note + 1, 43831, true);  // a text column
        sheet.Finish(texts);
        const auto types = ReadFieldTypes(*App().AppDb, RegChildren, columns);
        const ImportRows rows = ReadImportRows(sheet, RegChildren, columns, types);
        QCOMPARE(int(rows.size()), 6);
        const std::vector<QDate> expectBorn = {
            QDate(2020, 1, 1), QDate(2020, 1, 1), {}, {}, QDate(2020, 1, 2), {}};
        ImportRows::Reader reader(rows);
        for (const bool backwards : {false, true})
            for (size_t n = 0; n < rows.size(); ++n) {
                const size_t i = backwards ? rows.size() - 1 - n : n;
                const QStringList& cells = reader.Row(i);
                const std::vector<QDate>& dates = reader.Dates();
                QCOMPARE(dates.size(), columns.size());
                for (size_t k = 0; k < columns.size(); ++k)
                    if (dates[k].isValid())
                        QCOMPARE(dates[k], kv::convert::ParseDate(cells[qsizetype(k)]));
                QCOMPARE(dates[size_t(born)], expectBorn[i]);
                QCOMPARE(dates[size_t(arrival)], i < 3 ? QDate(2020, 9, 1) : QDate());
                QCOMPARE(dates[size_t(note)], QDate());
                QCOMPARE(cells[note], i == 0 ? QStringLiteral("01.01.2020") : QString());
            }
        // Stored as the texts read: the date of a date and time, the text's own date.
        kv::dao::Database& db = *App().AppDb;
        db.Execute(QStringLiteral("DELETE FROM child"));
        ImportPass pass(db, RegChildren, columns, types);
        const CheckOutcome check = pass.Check(rows);
        QCOMPARE(check.keep, std::vector<bool>({true, true, true, false, false, false}));
        QCOMPARE(check.problems[3],
                 QStringLiteral("в поле «Дата рождения» не удается прочитать дату «43831»"));
        const ImportOutcome imported = pass.Import(rows);
        QCOMPARE(imported.count, 3);
        kv::dao::Recordset rs = db.OpenRecordset(
            QStringLiteral("SELECT fam, date_ofbirth, date_arrival FROM child ORDER BY fam"));
        QStringList stored;
        for (; !rs.Eof(); rs.MoveNext())
            stored << rs.Text(0) + u' ' + rs.Date(1).toString(u"dd.MM.yyyy") + u' ' +
                          rs.Date(2).toString(u"dd.MM.yyyy");
        QCOMPARE(stored,
                 QStringList({"Иванов2 01.01.2020 01.09.2020", "Иванов3 01.01.2020 01.09.2020",
                              "Иванов4 02.01.2020 01.09.2020"}));
    }

    void groupHeadings_data() {
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("group");
        QTest::newRow("usual") << "Группа: Ромашка 3 год жизни"
                               << "Ромашка 3";
        QTest::newRow("no year words") << "Группа: Ромашка"
                                       << "Ромашка";
        QTest::newRow("text before") << "Список. Группа: Ромашка 3 год жизни"
                                     << "Ромашка 3";
        QTest::newRow("no colon") << "Группа Ромашка"
                                  << "Группа Ромашка";
    }
    void groupHeadings() {
        QFETCH(QString, heading);
        QFETCH(QString, group);
        QCOMPARE(GroupFromHeading(heading), group);
    }
};

QTEST_GUILESS_MAIN(TestSheetReading)
#include "test_sheet_reading.moc"
