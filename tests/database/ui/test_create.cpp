// New database files on disk: what a made file holds, what a refused or failed one leaves
// behind (nothing), the parameters window's ways out (each one confirms), and kvarion-sql --new.

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

#include "core/app_state.h"
#include "database/check.h"
#include "database/create.h"
#include "database/seams.h"
#include "database/ui/drive_commands.h"
#include "database/ui/frm_spros.h"
#include "platform/dao/database.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "testsupport.h"

using kv::dao::Database;
using kv::messages::ScriptedAnswerer;

namespace {

const QString kFailurePrefix =
    QStringLiteral("Произошла ошибка при создании файла базы данных. Ошибка: ");

}  // namespace

class TestCreate : public QObject {
    Q_OBJECT

    kv::test::TestEnvironment env_;
    int folderNumber_ = 0;
    QString folder_;

    // The first column of each row, Null as "<null>".
    static QStringList column(Database& db, const QString& sql) {
        QStringList out;
        for (auto rs = db.OpenRecordset(sql); !rs.Eof(); rs.MoveNext())
            out << (rs.Value(0).isValid() ? rs.Value(0).toString() : QStringLiteral("<null>"));
        return out;
    }
    QStringList filesInFolder() const {
        return QDir(folder_).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }
    // What every made file holds, whoever made it.
    static void verifyNewFile(Database& db, const QString& weekAndMonth) {
        QCOMPARE(column(db,
                        "select [5week] & \"|\" & mes & \"|\" & appMajor & \".\" & appMinor & "
                        "\".\" & appRevision & \"|\" & VestSkl from INF"),
                 QStringList{weekAndMonth + "|6.1.10|-1"});
        QCOMPARE(column(db, "select count(*) & \"/\" & max(IDTI) from type_ill"),
                 QStringList{"8/8"});
        QCOMPARE(column(db, "select count(*) & \"/\" & max(IDPR) from priviv"),
                 QStringList{"14/14"});
        QCOMPARE(column(db, "select count(*) & \"/\" & max(IDM) from meds"), QStringList{"30/30"});
        QCOMPARE(column(db, "select pname from priviv where IDPR = 1"), QStringList{"Манту"});
        QCOMPARE(column(db, "select mname from meds where IDM = 1"), QStringList{"Туберкулин"});
        QCOMPARE(column(db, "select count(*) from meds where SERIAZAV = -1"), QStringList{"26"});
        QCOMPARE(column(db, "select count(*) from child"), QStringList{"0"});
    }

  private slots:
    void init() {
        // The program wires its database windows at start; so does the test.
        kv::database::Seams().AskNewDatabaseParameters = kv::database::AskNewDatabaseParameters;
        folder_ = env_.path(QStringLiteral("f%1").arg(++folderNumber_));
        QVERIFY(QDir().mkpath(folder_));
        kv::core::App().Reset();
    }
    void cleanup() { kv::core::App().Reset(); }

    void defaultsWithoutWindow();
    void existingPathRefused();
    void window_data();
    void window();
    void failureLeavesNoFile();
    void fullDiskOneMessage();
    void unwritableFolder_data();
    void unwritableFolder();
    void staleWorkFilesRemoved();
    void toolMakesCheckedFile();
};

void TestCreate::defaultsWithoutWindow() {
    const QString path = folder_ + "/zolk.mdb";
    ScriptedAnswerer answers;
    QVERIFY(kv::database::CreateDatabaseFile(path, false));
    QVERIFY(answers.messages().isEmpty());
    QCOMPARE(filesInFolder(), QStringList{"zolk.mdb"});  // no work file left beside it

    auto& db = kv::core::App().AppDb;
    QVERIFY(db);
    QCOMPARE(QFileInfo(db->Path()).absoluteFilePath(), QFileInfo(path).absoluteFilePath());
    verifyNewFile(*db, "-1|9");
    // Text columns keep leading zeros (a document number is no number).
    db->Execute("INSERT INTO expence_docum ([№docum]) VALUES (?)", {QStringLiteral("0099")});
    QCOMPARE(column(*db, "select [№docum] from expence_docum"), QStringList{"0099"});
    // Held exclusively: no second opener.
    QVERIFY_THROWS_EXCEPTION(kv::Error, Database::Open(path));
    // The caller records the file; DbPath and DbOpen are its business.
    QVERIFY(kv::core::App().DbPath.isEmpty());
    QVERIFY(!kv::core::App().DbOpen);
}

void TestCreate::existingPathRefused() {
    // A database is open before the call; the existing file must come through untouched.
    QVERIFY(kv::database::CreateDatabaseFile(folder_ + "/open.mdb", false));
    const QString path = folder_ + "/zolk.mdb";
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("keep me");
    }
    ScriptedAnswerer answers;
    QVERIFY(!kv::database::CreateDatabaseFile(path, true));
    QVERIFY(!kv::core::App().AppDb);
    QVERIFY(answers.dialogs().isEmpty());
    // The create pass says why; no second box with nothing to add ("Ошибка: 0").
    QCOMPARE(answers.messages().size(), 1);
    QVERIFY(answers.messages()[0].text.startsWith(
        "Произошла непредвиденная ошибка при создании файла базы данных: "));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("keep me"));
    QCOMPARE(filesInFolder(), (QStringList{"open.mdb", "zolk.mdb"}));
}

void TestCreate::window_data() {
    QTest::addColumn<int>("way");
    QTest::addColumn<int>("year");  // index in the school-year list
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("ОК, six days from January") << 0 << 0 << "0|1"
                                               << "Январь-Декабрь";
    QTest::newRow("Отмена confirms as ОК") << 1 << 0 << "0|1"
                                           << "Январь-Декабрь";
    QTest::newRow("close box, six days from December") << 2 << 11 << "0|12"
                                                       << "Декабрь-Ноябрь";
}

void TestCreate::window() {
    QFETCH(int, way);
    QFETCH(int, year);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    const QString path = folder_ + "/zolk.mdb";
    ScriptedAnswerer answers;
    answers.onDialog([&](QDialog& d) {
        auto& w = dynamic_cast<kv::database::frmSpros&>(d);
        w.CmNed->setCurrentIndex(1);
        w.Cm1->setCurrentIndex(year);
        if (way == 0) w.Command1->click();
        if (way == 1) w.Command2->click();
        if (way == 2) w.close();
        return int(QDialog::Rejected);
    });
    QVERIFY(kv::database::CreateDatabaseFile(path));
    QCOMPARE(answers.dialogs(), QStringList{"Параметры:"});
    QCOMPARE(kv::core::App().RefreshAfterSave, 0);
    QCOMPARE(answers.messages().size(), 1);  // the summary only
    QVERIFY(
        answers.messages()[0].text.endsWith("Рабочая неделя: 6-дневная\r\nУчебный год: " + shown));
    verifyNewFile(*kv::core::App().AppDb, stored);
    QCOMPARE(filesInFolder(), QStringList{"zolk.mdb"});
}

void TestCreate::failureLeavesNoFile() {
    // The reference rows fail half-way: the engine's error is reported and nothing is left.
    const QString path = folder_ + "/zolk.mdb";
    ScriptedAnswerer answers;
    answers.onDialog([&](QDialog& d) {
        kv::core::App().AppDb->Execute("DROP TABLE meds");
        dynamic_cast<kv::database::frmSpros&>(d).Command1->click();
        return int(QDialog::Rejected);
    });
    QVERIFY(!kv::database::CreateDatabaseFile(path));
    QCOMPARE(answers.messages().size(), 2);
    const QString failure = answers.messages()[1].text;
    QVERIFY2(failure.startsWith(kFailurePrefix) && !failure.startsWith(kFailurePrefix + "0 "),
             qPrintable(failure));
    QVERIFY(!kv::core::App().AppDb);
    QVERIFY(filesInFolder().isEmpty());
}

void TestCreate::fullDiskOneMessage() {
    // One message, in the user's words, and nothing left behind.
    const QString path = folder_ + "/zolk.mdb";
    kv::test::FullDisk disk;
    disk.setFull(true);
    ScriptedAnswerer answers;
    QVERIFY(!kv::database::CreateDatabaseFile(path, false));
    disk.setFull(false);
    QCOMPARE(answers.messages().size(), 1);
    const QString text = answers.messages()[0].text;
    QVERIFY2(text.contains(QStringLiteral("На диске недостаточно места")) && text.contains(path) &&
                 !text.contains(".part"),
             qPrintable(text));
    QVERIFY(!kv::core::App().AppDb);
    QVERIFY(filesInFolder().isEmpty());
}

void TestCreate::unwritableFolder_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing folder") << "missing" << QStringLiteral("нельзя создавать файлы");
    QTest::newRow("read-only folder") << "read-only" << QStringLiteral("нельзя создавать файлы");
}

void TestCreate::unwritableFolder() {
    // One message that names the file as the user chose it, no second one without a reason.
    QFETCH(QString, folder);
    QFETCH(QString, message);
    const QString target = folder_ + u'/' + folder;
    if (folder == u"read-only") {
        QVERIFY(QDir().mkpath(target));
        QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }
    const QString path = target + "/zolk.mdb";
    ScriptedAnswerer answers;
    {
        // Held to the folder's permission bits on every machine, the administrator's too.
        const kv::test::OwnPermissionsOnly asAnyUser;
        QVERIFY(!kv::database::CreateDatabaseFile(path, false));
    }
    QFile::setPermissions(folder_ + u'/' + folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QCOMPARE(answers.messages().size(), 1);
    const QString text = answers.messages()[0].text;
    QVERIFY2(text.contains(message) && text.contains(path) && !text.contains(".part"),
             qPrintable(text));
    QVERIFY(!kv::core::App().AppDb);
    QVERIFY(!QFileInfo::exists(path));
    QVERIFY(!QFileInfo::exists(folder_ + "/missing"));
}

void TestCreate::staleWorkFilesRemoved() {
    // An earlier creation was cut off: its half-made file and journal are still there.
    const QString path = folder_ + "/zolk.mdb";
    for (const char* stale : {"/.zolk.mdb.part", "/.zolk.mdb.part-journal", "/.zolk.mdb.part1",
                              "/.zolk.mdb.part2-journal"}) {
        QFile f(folder_ + stale);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("half-made");
    }
    QFile other(folder_ + "/.other.mdb.part");  // another file's work: not ours to remove
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.close();
    ScriptedAnswerer answers;
    QVERIFY(kv::database::CreateDatabaseFile(path, false));
    QVERIFY(answers.messages().isEmpty());
    QCOMPARE(filesInFolder(), (QStringList{".other.mdb.part", "zolk.mdb"}));
}

void TestCreate::toolMakesCheckedFile() {
    // What the tool does: make the file without a window and let it go.
    const QString path = folder_ + "/made.mdb";
    QVERIFY(kv::database::CreateDatabaseFile(path, false));
    kv::core::App().AppDb.reset();
    {
        ScriptedAnswerer answers;
        QVERIFY(kv::database::CheckDatabase(path, false));
        QVERIFY(answers.messages().isEmpty());
    }
    verifyNewFile(*Database::Open(path), "-1|9");

    // The tool itself, as the build made it.
    const QString tool = QStringLiteral(KV_SQL_TOOL);
    QVERIFY2(QFileInfo(tool).isExecutable(), qPrintable(tool));
    const QString byTool = folder_ + "/tool.mdb";
    QProcess p;
    p.start(tool, {"--new", byTool});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    {
        ScriptedAnswerer answers;
        QVERIFY(kv::database::CheckDatabase(byTool, false));
    }
    verifyNewFile(*Database::Open(byTool), "-1|9");
    // A second --new on the same file is refused and says why.
    p.start(tool, {"--new", byTool});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 1);
    const QString refusal = QString::fromUtf8(p.readAllStandardError());
    QVERIFY2(refusal.contains(
                 QStringLiteral("%1 База данных уже существует.").arg(kv::err::DatabaseExists)) &&
                 !refusal.contains(kFailurePrefix),
             qPrintable(refusal));
    // The SQL mode still works.
    p.start(tool, {byTool, "select count(*) as n from priviv"});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()), QStringLiteral("n\n14\n"));
}

QTEST_MAIN(TestCreate)
#include "test_create.moc"
