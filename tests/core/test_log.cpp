#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include "core/log.h"
#include "core/step.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "testsupport.h"

using namespace kv::core;

class TestLog : public QObject {
    Q_OBJECT
    kv::test::TestEnvironment env_;

    static QString LogPath() { return kv::files::ProgramFile(QStringLiteral("logger")); }
    static QString BackupPath() { return kv::files::ProgramFile(QStringLiteral("logger_backup")); }
    static QByteArray ReadAll(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The bytes of one entry written now.
    static qint64 EntrySize(const QString& text) {
        return LogLine(text, QDateTime::currentDateTime()).toUtf8().size();
    }
    void clean() {
        QFile::remove(LogPath());
        QDir(BackupPath()).removeRecursively();
        QFile::remove(BackupPath());
    }

  private slots:
    void init() { clean(); }
    void cleanupTestCase() { clean(); }

    void lineBytes() {
        const QDateTime when(QDate(2026, 12, 11), QTime(9, 3, 5));
        QCOMPARE(LogLine(QStringLiteral("Открыто главное окно"), when).toUtf8(),
                 QByteArray("11.12.2026 (9:03:05): ") +
                     QStringLiteral("Открыто главное окно").toUtf8() + "\n\r\n");
    }

    void writeAppendsUtf8Lines() {
        WriteLog(QStringLiteral("Открытие окна Дети (4)"));
        WriteLog(QStringLiteral("две\nстроки"));
        const QString written = QString::fromUtf8(ReadAll(LogPath()));
        static const QRegularExpression form(QStringLiteral(
            R"(^\d\d\.\d\d\.\d{4} \(\d{1,2}:\d\d:\d\d\): Открытие окна Дети \(4\)\n\r\n)"
            R"(\d\d\.\d\d\.\d{4} \(\d{1,2}:\d\d:\d\d\): две\nстроки\n\r\n$)"));
        QVERIFY2(form.match(written).hasMatch(), qPrintable(written));
    }

    // A step she asked for that fails is told, naming what was not done and why, and written to
    // the log; a window's step run at every activation is told once while the window lives (the
    // box activates the window again), a command's every time.
    void failedStepsTold() {
        kv::messages::ScriptedAnswerer answers;
        const auto fail = [] { throw kv::Error(3000, QStringLiteral("Причина.")); };
        QVERIFY(!Told(QStringLiteral("Отчет «Х» не сформирован."), fail));
        QVERIFY(Told(QStringLiteral("Не сказано."), [] {}));
        WindowSteps steps([] { return QStringLiteral("Окно «Дети»: действие не выполнено."); });
        for (int i = 0; i < 2; ++i) {
            QVERIFY(!steps.Once(fail));
            QVERIFY(!steps.Run(fail));
        }
        QStringList told;
        for (const auto& m : answers.messages())
            told << m.text;
        const QString window =
            QStringLiteral("Окно «Дети»: действие не выполнено.\r\n\r\nПричина.");
        QCOMPARE(told, (QStringList{QStringLiteral("Отчет «Х» не сформирован.\r\n\r\nПричина."),
                                    window, window, window}));
        const QString written = QString::fromUtf8(ReadAll(LogPath()));
        QCOMPARE(written.count(QStringLiteral("Окно «Дети»: действие не выполнено. Причина.")), 4);
    }

    // A log that cannot be written is said once, with the reason, and the work goes on; once
    // written again, a new failure is said again.
    void unwritableLogToldOnce() {
        kv::messages::ScriptedAnswerer answers;
        QVERIFY(QDir().mkpath(LogPath()));  // a folder where the file should be
        WriteLog(QStringLiteral("первое"));
        WriteLog(QStringLiteral("второе"));
        QCOMPARE(answers.messages().size(), 1);
        QCOMPARE(answers.messages()[0].text,
                 QStringLiteral("Не удается записать журнал действий в файл ") + LogPath() +
                     QStringLiteral(": на месте файла находится папка. Работа продолжается без "
                                    "записи в журнал."));
        QCOMPARE(answers.messages()[0].icon, kv::messages::Icon::Exclamation);
        QVERIFY(QDir(LogPath()).removeRecursively());
        WriteLog(QStringLiteral("третье"));
        QCOMPARE(answers.messages().size(), 1);
        QVERIFY(ReadAll(LogPath()).contains(QStringLiteral("третье").toUtf8()));
        QVERIFY(QFile::remove(LogPath()));
        QVERIFY(QDir().mkpath(LogPath()));
        WriteLog(QStringLiteral("четвертое"));
        QCOMPARE(answers.messages().size(), 2);
        QVERIFY(QDir(LogPath()).removeRecursively());
    }

    void rotationThreshold_data() {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("rotate");
        QTest::newRow("empty") << qint64(0) << false;
        QTest::newRow("15.00 MB exactly") << qint64(15728640) << false;
        QTest::newRow("rounds to 15.00") << qint64(15733882) << false;
        QTest::newRow("rounds to 15.01") << qint64(15733883) << true;
        QTest::newRow("far above") << qint64(40000000) << true;
    }
    void rotationThreshold() {
        QFETCH(qint64, size);
        QFETCH(bool, rotate);
        QCOMPARE(LogNeedsRotation(size), rotate);
    }

    // The file is brought (sparse, so cheaply) to just below its final size, then one entry
    // is written. The entry's length follows the clock (the hour has no leading zero), so the
    // file is sized from the entry as it reads now; should the clock pass 10:00 or midnight
    // during the write, the case is set up again.
    void rotation_data() {
        QTest::addColumn<qint64>("sizeAfterWrite");
        QTest::addColumn<bool>("backupIsFolder");  // the copy to the backup cannot succeed
        QTest::addColumn<bool>("rotated");
        QTest::newRow("just below the limit stays") << qint64(15733882) << false << false;
        QTest::newRow("at the limit moves to the backup") << qint64(15733883) << false << true;
        QTest::newRow("failed copy keeps the log") << qint64(15733883) << true << false;
    }
    void rotation() {
        QFETCH(qint64, sizeAfterWrite);
        QFETCH(bool, backupIsFolder);
        QFETCH(bool, rotated);
        const QString text = QStringLiteral("Кнопка тулбара Добавить (Дети)");
        for (int attempt = 1;; ++attempt) {
            clean();
            const qint64 entry = EntrySize(text);
            {
                QFile log(LogPath());
                QVERIFY(log.open(QIODevice::WriteOnly));
                QVERIFY(log.resize(sizeAfterWrite - entry));
            }
            if (backupIsFolder) {
                QVERIFY(QDir().mkpath(BackupPath()));
            } else {
                // An old backup is replaced.
                QVERIFY(kv::files::AppendText(BackupPath(), QStringLiteral("старая копия")));
            }
            WriteLog(text);
            if (EntrySize(text) == entry) break;
            QVERIFY2(attempt < 3, "the entry's length kept changing");
        }
        if (rotated) {
            QVERIFY(!QFile::exists(LogPath()));
            QCOMPARE(kv::files::FileSize(BackupPath()), sizeAfterWrite);
            QVERIFY(ReadAll(BackupPath()).endsWith((text + QStringLiteral("\n\r\n")).toUtf8()));
            // The next entry starts a new log.
            const qint64 before = EntrySize(text);
            WriteLog(text);
            const qint64 after = EntrySize(text);
            const qint64 size = kv::files::FileSize(LogPath());
            QVERIFY2(size == before || size == after, qPrintable(QString::number(size)));
        } else {
            QCOMPARE(kv::files::FileSize(LogPath()), sizeAfterWrite);
            QVERIFY(ReadAll(LogPath()).endsWith((text + QStringLiteral("\n\r\n")).toUtf8()));
            if (!backupIsFolder) {
                QCOMPARE(ReadAll(BackupPath()), QStringLiteral("старая копия").toUtf8());
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestLog)
#include "test_log.moc"
