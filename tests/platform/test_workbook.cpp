// The workbook reader on the committed test workbooks: values as text, merged areas, the
// active sheet, the last used cell, and clear refusals of files it cannot read.

#include <QFile>
#include <QRandomGenerator>
#include <QTest>
#include <map>
#include <memory>

#include "platform/dao/database.h"
#include "platform/error.h"
#include "platform/workbook/biff8.h"
#include "platform/workbook/workbook.h"
#include "test_workbook_writer.h"
#include "testsupport.h"

using namespace kv::workbook;

namespace {

QString fixture(const char* name) {
    return QStringLiteral(KV_WORKBOOKS "/") + QLatin1String(name);
}

namespace xls = kv::test::xls;

bool operator==(const CellArea& a, const CellArea& b) {
    return a.firstRow == b.firstRow && a.firstColumn == b.firstColumn && a.lastRow == b.lastRow &&
           a.lastColumn == b.lastColumn;
}
bool overlap(const CellArea& a, const CellArea& b) {
    return a.firstRow <= b.lastRow && b.firstRow <= a.lastRow && a.firstColumn <= b.lastColumn &&
           b.firstColumn <= a.lastColumn;
}

// The values the walk gives, cell by cell: each cell and each merged area once, an area's
// value at its top-left cell, where the area's other cells are marked covered.
struct Walked {
    std::map<std::pair<int, int>, QString> values;
    std::vector<CellArea> areas;
    bool sound = true;  // rows going down, parts going right apart, strings as texts
};
Walked walk(const Sheet& s) {
    Walked out;
    Sheet::Walk walk(s);
    std::vector<Sheet::Part> parts;
    int last = 0;
    for (int r = walk.NextRow(parts); r > 0; r = walk.NextRow(parts)) {
        out.sound = out.sound && r > last;
        last = r;
        int column = 0;
        for (const Sheet::Part& p : parts) {
            out.sound = out.sound && p.firstColumn > column;
            column = p.lastColumn;
            out.values[{r, p.firstColumn}] = walk.Text(p).toString();
            out.sound = out.sound && walk.String(p) == walk.Text(p);
            if (p.merged) out.areas.push_back({r, p.firstColumn, p.lastRow, p.lastColumn});
        }
    }
    return out;
}

// Every cell of the sheet up to `rows` × `columns` against the areas it should find, cell by
// cell and by a walk over the sheet.
void compareMergedCells(const Sheet& s, const std::vector<CellArea>& expected, int rows,
                        int columns) {
    const Walked walked = walk(s);
    QVERIFY(walked.sound);
    QCOMPARE(walked.areas.size(), expected.size());
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= columns; ++c) {
            std::optional<CellArea> want;
            for (const CellArea& a : expected)
                if (a.contains(r, c)) want = a;
            const auto got = s.MergeArea(r, c);
            QVERIFY2(bool(got) == bool(want) && (!want || *got == *want),
                     qPrintable(QStringLiteral("cell %1, %2").arg(r).arg(c)));
            const QString value = want ? s.Text(want->firstRow, want->firstColumn) : s.Text(r, c);
            QCOMPARE(s.Value(r, c), value);
            const auto at = walked.values.find({r, c});
            const bool top = want && want->firstRow == r && want->firstColumn == c;
            if (want && !top)
                QVERIFY2(at == walked.values.end(),
                         qPrintable(QStringLiteral("covered cell %1, %2 walked").arg(r).arg(c)));
            else
                QCOMPARE(at == walked.values.end() ? QString() : at->second, value);
        }
    }
    for (const CellArea& a : expected)
        QVERIFY(std::any_of(walked.areas.begin(), walked.areas.end(),
                            [&a](const CellArea& b) { return a == b; }));
}

}  // namespace

class TestWorkbook : public QObject {
    Q_OBJECT

    kv::test::TestEnvironment env_;

  private slots:
    void cellValuesAsText_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::newRow("number, decimal comma") << 1 << 1 << "12,5";
        QTest::newRow("whole number") << 1 << 2 << "-3";
        QTest::newRow("date cell") << 1 << 3 << "29.02.2024";
        QTest::newRow("date and time") << 1 << 4 << "01.03.2024 8:30:00";
        QTest::newRow("time alone") << 1 << 5 << "14:05:00";
        QTest::newRow("currency format is a number") << 1 << 6 << "1234,5";
        QTest::newRow("Boolean") << 1 << 7 << "True";
        QTest::newRow("error cell") << 1 << 8 << "Error 2042";
        QTest::newRow("text") << 1 << 9 << "текст";
        QTest::newRow("formula, number") << 2 << 1 << "42,25";
        QTest::newRow("formula, text from STRING") << 2 << 2 << "итог";
        QTest::newRow("formula, Boolean") << 2 << 3 << "True";
        QTest::newRow("formula, error") << 2 << 4 << "Error 2007";
        QTest::newRow("formula, empty text") << 2 << 5 << "";
        QTest::newRow("MULRK first") << 3 << 1 << "7";
        QTest::newRow("MULRK last") << 3 << 3 << "9";
        QTest::newRow("outside the sheet") << 40 << 40 << "";
    }
    void cellValuesAsText() {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, text);
        const Workbook book = OpenWorkbook(fixture("cell_values.xls"));
        QCOMPARE(book.ActiveSheet().Text(row, column), text);
    }

    // A walk over the sheet gives the cells as they read one by one: numbers, dates, texts,
    // each merged area once with its value, the cells it covers left out.
    void walkReadsAsCellByCell() {
        for (const char* name : {"cell_values.xls", "children.xls", "children_merged.xls"}) {
            const Workbook book = OpenWorkbook(fixture(name));
            const Sheet& s = book.ActiveSheet();
            compareMergedCells(s, s.MergedAreas(), s.LastRow() + 1, s.LastColumn() + 1);
        }
    }

    void childrenSheet() {
        const Workbook book = OpenWorkbook(fixture("children.xls"));
        const Sheet& s = book.ActiveSheet();
        QCOMPARE(s.Name(), QStringLiteral("Дети"));
        QCOMPARE(s.LastRow(), 6);
        QCOMPARE(s.LastColumn(), 25);
        // The heading merged over the first row: every cell shows it, only the first holds it.
        QCOMPARE(s.Value(1, 10), QStringLiteral("Группа: Ромашка 3 год жизни"));
        QCOMPARE(s.Text(1, 10), QString());
        const auto area = s.MergeArea(1, 10);
        QVERIFY(area);
        QCOMPARE(area->lastColumn, 25);
        // Two-row headings: "Диагноз" over its three parts, captions merged down two rows.
        QCOMPARE(s.Value(2, 9), QStringLiteral("Диагноз"));
        QCOMPARE(s.Value(3, 9), QStringLiteral("2"));
        QCOMPARE(s.Value(3, 2), QStringLiteral("Фамилия"));
        QVERIFY(!s.MergeArea(3, 9));
        QCOMPARE(s.Value(4, 2), QStringLiteral("Иванов"));
        QCOMPARE(s.Value(4, 5), QStringLiteral("14.03.2019"));
        QCOMPARE(s.Value(5, 11), QStringLiteral("31.05.2023"));
        QCOMPARE(s.Value(6, 22), QStringLiteral("2,5"));
        // A medical policy typed as a number keeps its sixteen digits.
        QCOMPARE(s.Value(4, 17), QStringLiteral("7700000000000001"));
    }

    void mergedDataCellsRepeatTheirValue() {
        const Sheet s = OpenWorkbook(fixture("children_merged.xls")).ActiveSheet();
        const QStringList groups{"Ромашка", "Ромашка", "Ромашка", "Солнышко", "Солнышко"};
        for (int i = 0; i < groups.size(); ++i)
            QCOMPARE(s.Value(3 + i, 8), groups[i]);
    }

    void scatteredStreamReadsAsAContiguousOne() {
        // The same workbook with its stream's sectors in reverse order in the file.
        const Sheet a = OpenWorkbook(fixture("children.xls")).ActiveSheet();
        const Sheet b = OpenWorkbook(fixture("children_scattered.xls")).ActiveSheet();
        QCOMPARE(b.LastRow(), a.LastRow());
        QCOMPARE(b.LastColumn(), a.LastColumn());
        QCOMPARE(b.MergedAreas().size(), a.MergedAreas().size());
        for (int r = 1; r <= a.LastRow(); ++r)
            for (int c = 1; c <= a.LastColumn(); ++c)
                QCOMPARE(b.Value(r, c), a.Value(r, c));
        QCOMPARE(b.Value(4, 2), QStringLiteral("Иванов"));
    }

    void cellTextsOutliveTheWorkbookAndChangeAlone() {
        QString surname, name;
        {
            const Workbook book = OpenWorkbook(fixture("children.xls"));
            surname = book.ActiveSheet().Text(4, 2);
            name = book.ActiveSheet().Text(4, 3);
        }
        // The texts share one buffer: a change to one must leave its neighbours as they were.
        surname.append(QStringLiteral("-Петров"));
        name[0] = u'Ф';
        QCOMPARE(surname, QStringLiteral("Иванов-Петров"));
        QCOMPARE(name, QStringLiteral("Фетр"));
        QCOMPARE(surname.size(), qsizetype(13));
    }

    void handFilledSheet() {
        auto texts = std::make_shared<CellTexts>();
        const quint32 first = texts->Add(u"первый"), second = texts->Add(u"второй"),
                      third = texts->Add(u"");
        Sheet s(QStringLiteral("Лист"));
        s.SetText(2, 2, first);
        s.SetText(1, 5, second);  // out of order
        s.SetText(2, 2, second);  // the later value of a cell stays
        s.SetText(3, 1, third);
        s.SetText(70000, 1, first);  // beyond the format's rows: ignored
        // A tall area before short ones: the lookup must not stop at the short ones.
        s.AddMergedArea(CellArea{1, 1, 100, 1});
        s.AddMergedArea(CellArea{5, 3, 6, 4});
        s.AddMergedArea(CellArea{8, 3, 8, 3});
        s.Finish(texts);
        QCOMPARE(s.Text(2, 2), QStringLiteral("второй"));
        QCOMPARE(s.Text(1, 5), QStringLiteral("второй"));
        QCOMPARE(s.Text(1, 4), QString());
        QCOMPARE(s.Text(3, 1), QString());
        QCOMPARE(s.LastRow(), 100);
        QCOMPARE(s.LastColumn(), 5);
        QCOMPARE(s.MergeArea(50, 1)->firstRow, 1);
        QCOMPARE(s.MergeArea(6, 4)->firstColumn, 3);
        QCOMPARE(s.MergeArea(8, 3)->lastRow, 8);
        QVERIFY(!s.MergeArea(7, 3));
        QVERIFY(!s.MergeArea(101, 1));
        QCOMPARE(s.Value(60, 1), QString());  // the area's first cell is empty
    }

    // A walk that reads some columns only: the cells of the others are no parts, on either side
    // of a word of the column bits; the areas stay and still cover the cells under them.
    void walkOfSomeColumns() {
        auto texts = std::make_shared<CellTexts>();
        Sheet s;
        for (int r = 1; r <= 4; ++r)
            for (const int c : {1, 2, 64, 65, 66, 200})
                s.SetText(r, c, texts->Add(QStringLiteral("%1:%2").arg(r).arg(c)));
        s.AddMergedArea(CellArea{2, 1, 3, 1});    // over a column not read
        s.AddMergedArea(CellArea{3, 65, 4, 66});  // over one that is
        s.Finish(texts);
        Sheet::Walk walk(s);
        walk.ReadColumns({quint64(1) << 1, quint64(1) << 0, 0, 0});  // columns 2 and 65
        std::vector<Sheet::Part> parts;
        QStringList walked;
        for (int r = walk.NextRow(parts); r > 0; r = walk.NextRow(parts))
            for (const Sheet::Part& p : parts)
                walked << QStringLiteral("%1%2").arg(p.merged ? "area " : "").arg(walk.Text(p));
        QCOMPARE(walked, QStringList({"1:2", "1:65", "area 2:1", "2:2", "2:65", "3:2", "area 3:65",
                                      "4:2"}));
    }

    // Merged areas of every height side by side, a tall one first: each cell finds its own
    // area, and the top-left cell's value, by lookup and row by row.
    void mergedAreasFoundCellByCell() {
        QRandomGenerator random(7);
        std::vector<CellArea> areas{{1, 30, 300, 30}};  // the whole height of column 30
        auto texts = std::make_shared<CellTexts>();
        Sheet s;
        for (int r = 1; r <= 300; ++r) {
            int c = 1;
            while (c < 30) {
                const int width = int(random.bounded(1, 4)), height = int(random.bounded(1, 12));
                const CellArea a{r, c, std::min(300, r + height - 1), std::min(29, c + width - 1)};
                c = a.lastColumn + 1;
                bool free = true;
                for (const CellArea& b : areas)
                    free = free && !overlap(a, b);
                if (!free || random.bounded(3) == 0) continue;
                areas.push_back(a);
                s.SetText(a.firstRow, a.firstColumn, texts->Add(QString::number(areas.size())));
            }
        }
        s.SetText(150, 30, texts->Add(u"не первая ячейка"));
        s.SetText(2, 31, texts->Add(u"сама по себе"));
        for (auto a = areas.rbegin(); a != areas.rend(); ++a)  // in no helpful order
            s.AddMergedArea(*a);
        s.Finish(texts);
        QVERIFY(areas.size() > 600);
        QCOMPARE(s.MergedAreas().size(), areas.size());
        compareMergedCells(s, areas, 301, 32);
        QCOMPARE(s.Value(150, 30), QString());  // the tall area's first cell is empty
        QCOMPARE(s.Value(2, 31), QStringLiteral("сама по себе"));
    }

    // Areas that overlap: each cell belongs to one area at most, the one that starts higher
    // (then further left); the others are left out whole.
    void overlappingMergedAreas() {
        QRandomGenerator random(11);
        std::vector<CellArea> given;
        for (int i = 0; i < 400; ++i) {
            const int r = int(random.bounded(1, 60)), c = int(random.bounded(1, 20));
            given.push_back({r, c, r + int(random.bounded(0, 6)), c + int(random.bounded(0, 4))});
        }
        std::vector<CellArea> sorted = given, kept;
        std::sort(sorted.begin(), sorted.end(), [](const CellArea& a, const CellArea& b) {
            return std::tie(a.firstRow, a.firstColumn, a.lastRow, a.lastColumn) <
                   std::tie(b.firstRow, b.firstColumn, b.lastRow, b.lastColumn);
        });
        for (const CellArea& a : sorted) {
            bool free = true;
            for (const CellArea& b : kept)
                free = free && !overlap(a, b);
            if (free) kept.push_back(a);
        }
        auto texts = std::make_shared<CellTexts>();
        Sheet s;
        for (const CellArea& a : given) {
            s.AddMergedArea(a);
            s.SetText(a.firstRow, a.firstColumn,
                      texts->Add(QStringLiteral("%1,%2").arg(a.firstRow).arg(a.firstColumn)));
        }
        s.Finish(texts);
        QVERIFY(kept.size() < given.size());
        QCOMPARE(s.MergedAreas().size(), kept.size());
        compareMergedCells(s, kept, 70, 25);
    }

    // Many sheet entries that point at one sheet share its cells: its texts are read once.
    void sheetEntriesOfOneSheetShareIt() {
        xls::Book spec;
        spec.sheets.push_back(xls::Label(1, 1, QStringLiteral("Наименование")) +
                              xls::Label(2, 1, QStringLiteral("Спальня")) +
                              xls::MergedCells({{3, 1, 4, 2}}));
        spec.sheets.push_back(xls::Label(1, 1, QStringLiteral("другой лист")));
        spec.entries = {0, 0, 1, 0, 0};
        spec.activeTab = 4;
        const Workbook book = ReadWorkbook(xls::File(spec));
        QCOMPARE(int(book.sheets.size()), 5);
        QCOMPARE(book.sheets[3].Name(), QStringLiteral("Лист4"));
        QCOMPARE(book.sheets[2].Text(1, 1), QStringLiteral("другой лист"));
        const QString first = book.sheets[0].Text(2, 1);
        for (int i : {1, 3, 4}) {
            const Sheet& alias = book.sheets[size_t(i)];
            QCOMPARE(alias.Text(2, 1), QStringLiteral("Спальня"));
            QCOMPARE(alias.LastRow(), 4);
            QCOMPARE(alias.MergeArea(4, 2)->firstRow, 3);
            // Not a second copy of the text: the same characters.
            QCOMPARE(alias.Text(2, 1).constData(), first.constData());
        }
        QCOMPARE(book.ActiveSheet().Name(), QStringLiteral("Лист5"));
    }

    // Sheets are counted in 16 bits: a workbook with more sheet entries is damaged.
    void tooManySheetEntries() {
        xls::Book spec;
        spec.sheets.push_back(xls::Label(1, 1, QStringLiteral("текст")));
        spec.entries.assign(65536, 0);
        spec.entryNames.assign(65536, QString());
        QCOMPARE(int(ReadWorkbook(xls::File(spec)).sheets.size()), 65536);
        spec.entries.push_back(0);
        spec.entryNames.push_back(QString());
        try {
            ReadWorkbook(xls::File(spec));
            QFAIL("read");
        } catch (const kv::Error& e) {
            QCOMPARE(e.description(),
                     QStringLiteral("Файл книги поврежден (слишком много листов)."));
        }
    }

    // An entry that points at a chart within another sheet's records has no cells; the sheet
    // around it reads as it is.
    void sheetEntryInsideAnotherSheet() {
        xls::Book spec;
        const QByteArray before = xls::Label(1, 1, QStringLiteral("до"));
        spec.sheets.push_back(before + xls::Bof(0x0020) + xls::Label(1, 1, QStringLiteral("в")) +
                              xls::Eof() + xls::Label(2, 1, QStringLiteral("после")));
        spec.entries = {0, 0};
        spec.entryShifts = {0, int(xls::Bof(0x0010).size() + before.size())};
        spec.activeTab = 1;
        const Workbook book = ReadWorkbook(xls::File(spec));
        QCOMPARE(book.sheets[0].Text(1, 1), QStringLiteral("до"));
        QCOMPARE(book.sheets[0].Text(2, 1), QStringLiteral("после"));
        QCOMPARE(book.ActiveSheet().LastRow(), 0);
    }

    // Tens of thousands of cell formats sharing one long number format: each cell still reads
    // by its own format.
    void manyCellFormatsShareALongFormat() {
        xls::Book spec;
        spec.globals = xls::Format(164, QStringLiteral("DD.MM.YYYY") + QString(3000, u'_')) +
                       xls::Format(165, QStringLiteral("0") + QString(3000, u'0'));
        for (int i = 0; i < 20000; ++i)
            spec.globals += xls::Xf(i % 2 ? 165 : 164);
        spec.sheets.push_back(xls::Number(1, 1, 45000, 19998) + xls::Number(1, 2, 45000, 19999) +
                              xls::Number(1, 3, 45000, 14));
        const Sheet s = ReadWorkbook(xls::File(spec)).ActiveSheet();
        QCOMPARE(s.Text(1, 1), QStringLiteral("15.03.2023"));
        QCOMPARE(s.Text(1, 2), QStringLiteral("45000"));
        QCOMPARE(s.Text(1, 3), QStringLiteral("15.03.2023"));
    }

    void activeSheetIsNotAlwaysTheFirst() {
        const Workbook book = OpenWorkbook(fixture("second_sheet_active.xls"));
        QCOMPARE(int(book.sheets.size()), 2);
        QCOMPARE(book.activeSheet, 1);
        QCOMPARE(book.ActiveSheet().Value(2, 2), QStringLiteral("Спальня"));
        QCOMPARE(book.ActiveSheet().LastRow(), 3);
    }

    void refusals_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        QFile damaged(fixture("damaged.xls"));
        QVERIFY(damaged.open(QIODevice::ReadOnly));
        QTest::newRow("truncated") << damaged.readAll() << "Файл книги поврежден";
        QTest::newRow("text file") << QByteArray("Фамилия;Имя\n") << "не является книгой";
        QTest::newRow("empty") << QByteArray() << "не является книгой";
        QByteArray header(512, '\0');
        header.replace(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
        QTest::newRow("bare header") << header << "Файл книги поврежден";
    }
    void refusals() {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        try {
            ReadWorkbook(content);
            QFAIL("read");
        } catch (const kv::Error& e) {
            QCOMPARE(e.number(), kUnreadableWorkbook);
            QVERIFY2(e.description().contains(message), qPrintable(e.description()));
        }
    }

    void missingFile() {
        try {
            OpenWorkbook(env_.path("нет.xls"));
            QFAIL("opened");
        } catch (const kv::Error& e) {
            QCOMPARE(e.number(), kv::err::FileNotFound);
        }
    }

    // The database in use chosen as a workbook by mistake: refused as no workbook, and the
    // program keeps its lock on it (reading it with a descriptor of its own dropped the lock).
    void databaseInUseChosenKeepsItsLock() {
        const QString path = env_.path("zolk.mdb");
        const std::unique_ptr<kv::dao::Database> db = kv::dao::Database::Create(path);
        QVERIFY(kv::test::WriteLockedForOthers(path));
        try {
            OpenWorkbook(path);
            QFAIL("read");
        } catch (const kv::Error& e) {
            QCOMPARE(e.number(), kUnreadableWorkbook);
        }
        QVERIFY(kv::test::WriteLockedForOthers(path));
    }

    void formatKinds_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("kind");
        using K = NumberFormatKind;
        QTest::newRow("built-in date") << 14 << "" << int(K::Date);
        QTest::newRow("built-in time") << 20 << "" << int(K::Time);
        QTest::newRow("built-in number") << 2 << "" << int(K::Number);
        QTest::newRow("custom date") << 164 << "DD.MM.YYYY" << int(K::Date);
        QTest::newRow("minutes after hours") << 164 << "h:mm" << int(K::Time);
        QTest::newRow("month alone") << 164 << "mmmm" << int(K::Date);
        QTest::newRow("quoted letters") << 164 << "0\" дней\"" << int(K::Number);
        QTest::newRow("escaped letter") << 164 << "0\\d" << int(K::Number);
        QTest::newRow("locale and colour") << 164 << "[$-419][Red]0.00" << int(K::Number);
        QTest::newRow("elapsed hours") << 164 << "[h]:mm" << int(K::Time);
        QTest::newRow("scientific") << 164 << "0.00E+00" << int(K::Number);
        QTest::newRow("date in second section only") << 164 << "0;dd.mm" << int(K::Number);
    }
    void formatKinds() {
        QFETCH(int, index);
        QFETCH(QString, code);
        QFETCH(int, kind);
        QCOMPARE(int(FormatKindOf(index, code)), kind);
    }

    void serialNumbersAsText_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("date1904");
        QTest::addColumn<QString>("text");
        QTest::newRow("first day") << 1.0 << false << "01.01.1900";
        QTest::newRow("before the false leap day") << 59.0 << false << "28.02.1900";
        QTest::newRow("after it") << 61.0 << false << "01.03.1900";
        QTest::newRow("1904 system") << 0.0 << true << "01.01.1904";
        QTest::newRow("rounded to the next day") << 45000.999999999 << false << "16.03.2023";
        QTest::newRow("date and morning time") << 45000.25 << false << "15.03.2023 6:00:00";
        QTest::newRow("date and evening time") << 45000.7505 << false << "15.03.2023 18:00:43";
        QTest::newRow("time alone") << 0.5 << false << "12:00:00";
        QTest::newRow("midnight alone") << 0.0 << false << "0:00:00";
        QTest::newRow("last day") << 2958465.0 << false << "31.12.9999";
        QTest::newRow("beyond 9999 stays a number") << 3e6 << false << "3000000";
        QTest::newRow("negative stays a number") << -1.5 << false << "-1,5";
    }
    // Whole numbers a cell holds exactly keep every digit: policy, certificate and account
    // numbers are typed as numbers. Larger or fractional ones read as the number's text.
    void plainNumbersAsText_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("policy of sixteen digits") << 7700000000000001.0 << "7700000000000001";
        QTest::newRow("negative") << -4500000000000123.0 << "-4500000000000123";
        QTest::newRow("largest exact whole number") << 9007199254740991.0 << "9007199254740991";
        // Above 2^53 a double holds even numbers only, each exactly: its digits are read.
        QTest::newRow("policy beginning 98") << 9812345678901234.0 << "9812345678901234";
        QTest::newRow("policy beginning 99") << 9912345678901236.0 << "9912345678901236";
        QTest::newRow("seventeen digits") << 12345678901234568.0 << "12345678901234568";
        QTest::newRow("2^63") << 9223372036854775808.0 << "9223372036854775808";
        QTest::newRow("largest below 10^19") << 9999999999999997952.0 << "9999999999999997952";
        QTest::newRow("negative of nineteen digits") << -1e18 << "-1000000000000000000";
        QTest::newRow("twenty digits") << 1e19 << "1E+19";
        QTest::newRow("beyond exact whole numbers") << 1e20 << "1E+20";
        QTest::newRow("fraction") << 12.5 << "12,5";
        QTest::newRow("large with a fraction") << 123456789012.25 << "123456789012,25";
    }
    void plainNumbersAsText() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(CellNumberText(value, NumberFormatKind::Number, false), text);
    }

    void serialNumbersAsText() {
        QFETCH(double, value);
        QFETCH(bool, date1904);
        QFETCH(QString, text);
        QCOMPARE(CellNumberText(value, NumberFormatKind::Date, date1904), text);
        // The date it is said to show is the one its text reads as, or none where it reads as
        // none: the import takes it for the text.
        char16_t out[kCellNumberChars];
        QDate shown(2000, 1, 1);
        CellNumberTextTo(value, NumberFormatKind::Date, date1904, out, &shown);
        QCOMPARE(shown, kv::convert::ParseDate(text).value_or(QDate()));
        QCOMPARE(CellDate(value, date1904), shown);
    }

    // Every day of both counts, with and without a time of day, up to and past the last
    // year of four digits.
    void shownDateIsTheTextsDate() {
        for (const bool date1904 : {false, true})
            for (double day = 0; day < 2958470; day += day < 70 ? 1 : 997)
                for (const double time : {0.0, 0.25, 0.9999999999}) {
                    char16_t out[kCellNumberChars];
                    QDate shown;
                    const qsizetype size =
                        CellNumberTextTo(day + time, NumberFormatKind::Date, date1904, out, &shown);
                    const QString text = QStringView(out, size).toString();
                    QCOMPARE(shown, kv::convert::ParseDate(text).value_or(QDate()));
                    // The date alone, without its text, as the import reads a date cell.
                    QCOMPARE(CellDate(day + time, date1904), shown);
                    if (day >= 61 && day < 2950000) QVERIFY(shown.isValid());
                }
    }
};

QTEST_GUILESS_MAIN(TestWorkbook)
#include "test_workbook.moc"
