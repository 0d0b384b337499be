// The workbook reader on thousands of damaged workbooks made from the committed ones: bytes
// changed, fields set to extreme values, files cut short. Every file is either read or refused
// with kv::Error; nothing else may happen (the sanitizer build catches reads out of bounds).
// Fixed seed and a time bound, so a run is repeatable and short.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>

#include "platform/error.h"
#include "platform/workbook/workbook.h"
#include "testsupport.h"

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
        QRandomGenerator random(20240517);
        QElapsedTimer timer;
        timer.start();
        int read = 0, refused = 0;
        const int wanted = 20000;
        for (int i = 0; i < wanted && timer.elapsed() < 60000; ++i) {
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
                ++read;
            } catch (const kv::Error& e) {
                QVERIFY(!e.description().isEmpty());
                ++refused;
            }
        }
        qInfo("%d read, %d refused in %lld ms", read, refused, qint64(timer.elapsed()));
        QVERIFY(read + refused >= 1000);
        QVERIFY(refused > 0);
    }
};

QTEST_GUILESS_MAIN(TestWorkbookFuzz)
#include "test_workbook_fuzz.moc"
