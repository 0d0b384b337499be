// The workbook reader on thousands of damaged workbooks made from the committed ones: bytes
// changed, fields set to extreme values, files cut short. Every file is either read or refused
// with kv::Error; nothing else may happen (the sanitizer build catches reads out of bounds).
// The seeds include workbooks made to be hard. A fixed seed and a fixed count, so every run
// judges the same files whatever the machine's speed; KV_FUZZ_FILES asks for more by hand.

#include <algorithm>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>

#include "platform/error.h"
#include "platform/workbook/workbook.h"
#include "test_workbook_writer.h"
#include "testsupport.h"

namespace {

namespace xls = kv::test::xls;

// Workbooks made to be hard, small: many merged areas under a tall one, one area over the
// whole sheet with a long text, many cell formats sharing a long number format, many sheet
// entries of one sheet, and a chain of sheets each inside the one before.
QList<QByteArray> hardShapes() {
    QList<QByteArray> shapes;
    xls::Book covered;
    covered.sheets.push_back(xls::Label(1, 1, QStringLiteral("Ромашка ").repeated(3750)) +
                             xls::MergedCells({{1, 1, 65536, 256}}));
    shapes.append(xls::File(covered));

    std::vector<xls::Area> areas{{1, 200, 3000, 200}};
    for (int r = 1; r <= 60; ++r)
        for (int c = 1; c < 199; c += 2)
            areas.push_back({r, c, r + (c % 3), c + 1});
    xls::Book merged;
    merged.sheets.push_back(xls::Label(1, 1, QStringLiteral("Фамилия")) +
                            xls::Number(2, 1, 9812345678901234.0) + xls::MergedCells(areas));
    shapes.append(xls::File(merged));

    xls::Book formats;
    formats.globals = xls::Format(164, QStringLiteral("DD.MM.YYYY") + QString(2000, u'_'));
    for (int i = 0; i < 3000; ++i)
        formats.globals += xls::Xf(164);
    formats.sheets.push_back(xls::Number(1, 1, 45000, 2999) + xls::Number(1, 2, 1e18, 0));
    shapes.append(xls::File(formats));

    xls::Book aliases;
    QByteArray cells;
    for (int i = 0; i < 400; ++i)
        cells += xls::Label(i / 20 + 1, i % 20 + 1, QStringLiteral("текст %1").arg(i));
    aliases.sheets.push_back(cells);
    aliases.entries.assign(300, 0);
    aliases.activeTab = 299;
    shapes.append(xls::File(aliases));

    xls::Book nested;
    QByteArray chain;
    for (int i = 0; i < 200; ++i)
        chain += xls::Bof(0x0010);
    chain += cells;
    for (int i = 0; i < 200; ++i)
        chain += xls::Eof();
    nested.sheets.push_back(chain);
    for (int i = 0; i <= 200; ++i) {
        nested.entries.push_back(0);
        nested.entryShifts.push_back(20 * i);
    }
    shapes.append(xls::File(nested));
    return shapes;
}

// A walk over every row, as the passes over whole sheets make it: each part lies in the sheet.
void walkWholeSheet(const kv::workbook::Sheet& s) {
    kv::workbook::Sheet::Walk walk(s);
    std::vector<kv::workbook::Sheet::Part> parts;
    for (int r = walk.NextRow(parts); r > 0; r = walk.NextRow(parts))
        for (const kv::workbook::Sheet::Part& p : parts) {
            QVERIFY(r <= s.LastRow() && p.lastRow >= r && p.lastRow <= s.LastRow());
            QVERIFY(p.firstColumn >= 1 && p.lastColumn >= p.firstColumn &&
                    p.lastColumn <= s.LastColumn());
            QCOMPARE(walk.Text(p).toString(), walk.String(p));
        }
}

}  // namespace

class TestWorkbookFuzz : public QObject {
    Q_OBJECT

    kv::test::TestEnvironment env_;

  private slots:
    void damagedFilesAreReadOrRefused() {
        QList<QByteArray> seeds;
        for (const QString& name : QDir(QStringLiteral(KV_WORKBOOKS)).entryList({"*.xls"})) {
            QFile f(QStringLiteral(KV_WORKBOOKS "/") + name);
            QVERIFY(f.open(QIODevice::ReadOnly));
            seeds.append(f.readAll());
        }
        QVERIFY(seeds.size() >= 5);
        const QList<QByteArray> hard = hardShapes();
        for (const QByteArray& shape : hard) {
            try {
                walkWholeSheet(kv::workbook::ReadWorkbook(shape).ActiveSheet());
            } catch (const kv::Error& e) {
                QFAIL(qPrintable(e.description()));
            }
        }
        seeds += hard;
        QRandomGenerator random(20240517);
        QElapsedTimer timer;
        timer.start();
        int read = 0, refused = 0;
        const int wanted = std::max(3000, qEnvironmentVariableIntValue("KV_FUZZ_FILES"));
        for (int i = 0; i < wanted; ++i) {
            QByteArray bytes = seeds[int(random.bounded(seeds.size()))];
            switch (random.bounded(4)) {
                case 0:  // a few bytes changed
                    for (int n = int(random.bounded(1, 16)); n > 0; --n)
                        bytes[int(random.bounded(bytes.size()))] = char(random.bounded(256));
                    break;
                case 1: {  // a 16- or 32-bit field set to an extreme
                    static const quint32 extremes[] = {0,          1,          0x7FFF,    0xFFFF,
                                                       0xFFFFFFFE, 0xFFFFFFFF, 0x80000000};
                    const quint32 v = extremes[random.bounded(7)];
                    const int at = int(random.bounded(bytes.size() - 4));
                    const int width = random.bounded(2) ? 4 : 2;
                    for (int b = 0; b < width; ++b)
                        bytes[at + b] = char((v >> (8 * b)) & 0xFF);
                    break;
                }
                case 2:  // cut short
                    bytes.truncate(int(random.bounded(bytes.size())));
                    break;
                default:  // a run of bytes in the workbook stream zeroed or repeated
                {
                    const int at = int(random.bounded(512, bytes.size()));
                    const int len = int(random.bounded(1, 64));
                    for (int b = at; b < std::min<int>(bytes.size(), at + len); ++b)
                        bytes[b] = random.bounded(2) ? '\0' : bytes[at];
                }
            }
            try {
                const kv::workbook::Workbook book = kv::workbook::ReadWorkbook(bytes);
                const kv::workbook::Sheet& s = book.ActiveSheet();
                QVERIFY(s.LastRow() >= 0 && s.LastRow() <= 65536);
                QVERIFY(s.LastColumn() >= 0 && s.LastColumn() <= 256);
                for (int r = 1; r <= std::min(s.LastRow(), 100); ++r)
                    for (int c = 1; c <= std::min(s.LastColumn(), 40); ++c)
                        s.Value(r, c);
                walkWholeSheet(s);
                ++read;
            } catch (const kv::Error& e) {
                QVERIFY(!e.description().isEmpty());
                ++refused;
            }
        }
        qInfo("%d read, %d refused in %lld ms", read, refused, qint64(timer.elapsed()));
        QVERIFY(refused > 0);
    }
};

QTEST_GUILESS_MAIN(TestWorkbookFuzz)
#include "test_workbook_fuzz.moc"
