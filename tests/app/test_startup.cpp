// Start-up as a user meets it: the password, the database made ready, the main window.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QIcon>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QThread>
#include <QtTest>
#include <array>
#include <optional>

#include "app/startup.h"
#include "core/app_state.h"
#include "core/stay_mends.h"
#include "core/ui/child_window.h"
#include "core/ui/frm_login.h"
#include "core/ui/frm_main.h"
#include "core/ui/frm_splash.h"
#include "database/create.h"
#include "database/file_commands.h"
#include "database/ui/frm_spros.h"
#include "platform/dao/database.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/settings.h"
#include "registers/list/list_command_seams.h"
#include "registers/list/ui/frm_sprav.h"
#include "testsupport.h"

using kv::core::App;
using kv::messages::ScriptedAnswerer;

namespace {

int closeSplash(QDialog&) {
    return QDialog::Rejected;
}

// The new-database parameters: keep the defaults.
int keepDefaults(QDialog& d) {
    if (auto* spros = qobject_cast<kv::database::frmSpros*>(&d)) spros->Command1->click();
    return QDialog::Accepted;
}

// The main windows, and the splashes that close by their own timer only later: one still
// open when the tests end would be reported as memory never given back.
void closeMainWindows() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<kv::core::frmMain*>(w) || qobject_cast<kv::core::frmSplash*>(w))
            w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A database file as the program makes it, closed again.
bool makeDatabase(const QString& path) {
    ScriptedAnswerer quiet;
    const bool made = kv::database::CreateDatabaseFile(path, false);
    App().AppDb.reset();
    return made;
}

kv::core::frmMain* mainWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* main = qobject_cast<kv::core::frmMain*>(w); main && main->isVisible())
            return main;
    return nullptr;
}

bool splashShown() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<kv::core::frmSplash*>(w) && w->isVisible()) return true;
    return false;
}

// Shows every message as a real box and closes it by a timer once the splash has closed (or
// after five seconds); modal windows go to the scripted answerer.
class RealBoxes : public kv::messages::Handler {
  public:
    explicit RealBoxes(kv::messages::Handler* windows)
        : windows_(windows), previous_(kv::messages::SetHandler(this)) {}
    ~RealBoxes() override { kv::messages::SetHandler(previous_); }

    QList<QWidget*> parents;
    bool splashGoneWhileOpen = false;

    kv::messages::Answer message(const kv::messages::Message& m) override {
        QElapsedTimer open;
        open.start();
        QTimer poll;
        poll.setInterval(50);
        bool seen = false;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            if (!seen) parents << box->parentWidget();
            seen = true;
            if (splashShown() && open.elapsed() < 5000) return;
            splashGoneWhileOpen = !splashShown();
            box->button(QMessageBox::Ok)->click();
        });
        poll.start();
        kv::messages::SetHandler(nullptr);
        const auto answer = kv::messages::Show(m.text, m.icon, m.buttons, m.defaultButton);
        kv::messages::SetHandler(this);
        return answer;
    }
    QString fileDialog(kv::messages::FileRequest& r) override { return windows_->fileDialog(r); }
    int dialog(QDialog& d) override { return windows_->dialog(d); }

  private:
    kv::messages::Handler* windows_;
    kv::messages::Handler* previous_;
};

}  // namespace

class TestStartup : public QObject {
    Q_OBJECT
    kv::test::TestEnvironment env;

    QString dbPath(const QString& name) { return env.path(name); }

  private slots:
    void init() {
        App().Reset();
        kv::settings::DeleteSetting(QStringLiteral("User"), QStringLiteral("Passw"));
    }
    void cleanup() {
        closeMainWindows();
        App().Reset();
    }

    void exclusiveSwitch_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("exclusive");
        QTest::newRow("none") << QStringList() << false;
        QTest::newRow("/m") << QStringList{QStringLiteral("/m")} << true;
        QTest::newRow("upper case") << QStringList{QStringLiteral("/M")} << false;
        QTest::newRow("inside a word") << QStringList{QStringLiteral("x/mode")} << true;
        QTest::newRow("among others")
            << QStringList{QStringLiteral("a"), QStringLiteral("/m")} << true;
    }
    void exclusiveSwitch() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, exclusive);
        QCOMPARE(kv::app::HasExclusiveSwitch(arguments), exclusive);
    }

    void newUserGetsDatabaseInProgramFolder() {
        kv::settings::DeleteSetting(QStringLiteral("User"), QStringLiteral("DB"));
        QApplication::setWindowIcon(QIcon());
        ScriptedAnswerer answers;
        answers.onDialog(closeSplash);
        // The first window of a first start already carries the program's icon, as every
        // later window and box without an owner does.
        bool parametersIconed = false;
        answers.onDialog([&](QDialog& d) {
            parametersIconed = !d.windowIcon().isNull();
            return keepDefaults(d);
        });
        QVERIFY(kv::app::Main({}));
        QVERIFY(parametersIconed);
        const QString path =
            QDir::toNativeSeparators(kv::files::ProgramFile(QStringLiteral("zolk.mdb")));
        QCOMPARE(App().DbPath, path);
        QVERIFY(App().DbOpen && App().AppDb);
        QCOMPARE(QDir::toNativeSeparators(App().AppDb->Path()), path);
        QVERIFY(answers.messages().size() == 1);  // only the new database's parameters
        QCOMPARE(App().MonthNames.size(), 14);
        QCOMPARE(App().MonthNames[0], QString());
        QCOMPARE(App().MonthNames[1], QStringLiteral("Январь"));
        QCOMPARE(App().MonthNames[12], QStringLiteral("Декабрь"));
        QCOMPARE(App().MonthNames[13], QString());
        QVERIFY(mainWindow());
    }

    void failureInDatabaseStepLeavesNoDatabase() {
        const QString path = dbPath(QStringLiteral("throws.mdb"));
        QVERIFY(makeDatabase(path));
        kv::settings::SaveSetting(QStringLiteral("User"), QStringLiteral("DB"), path);
        const auto previous =
            kv::app::SetDatabaseOpener([](const QString&) -> std::unique_ptr<kv::dao::Database> {
                throw kv::Error(kv::err::FileInUse, QStringLiteral("занят"));
            });
        ScriptedAnswerer answers;
        answers.onDialog(closeSplash);
        const bool running = kv::app::Main({});
        kv::app::SetDatabaseOpener(previous);
        QVERIFY(running);
        QVERIFY(!App().DbOpen);
        QVERIFY(!App().AppDb);
        QCOMPARE(answers.messages().size(), 1);
        QCOMPARE(answers.messages()[0].text,
                 QStringLiteral("Произошла непредвиденная ошибка. 3045 занят"));
        QCOMPARE(answers.messages()[0].icon, kv::messages::Icon::Stop);
        QVERIFY(mainWindow());
    }

    void parametersCancelledGivesNoDatabase() {
        // The parameters window confirms on every way out, so a new file is always made; what
        // matters here is that start-up then has the database in use.
        const QString path = dbPath(QStringLiteral("cancel/zolk.mdb"));
        kv::settings::SaveSetting(QStringLiteral("User"), QStringLiteral("DB"), path);
        ScriptedAnswerer answers;
        answers.onDialog(closeSplash);
        answers.onDialog([](QDialog&) { return QDialog::Rejected; });
        QVERIFY(kv::app::Main({}));
        QCOMPARE(App().DbOpen, QFileInfo::exists(path));
        QVERIFY(mainWindow());
    }

    void goodFileIsOpened() {
        const QString path = dbPath(QStringLiteral("good.mdb"));
        QVERIFY(makeDatabase(path));
        kv::settings::SaveSetting(QStringLiteral("User"), QStringLiteral("DB"), path);
        ScriptedAnswerer answers;
        answers.onDialog(closeSplash);
        QVERIFY(kv::app::Main({}));
        QVERIFY(App().DbOpen);
        QCOMPARE(App().AppDb->Path(), path);
        QVERIFY(answers.messages().isEmpty());
    }

    void refusedFileLeavesNoDatabase_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("structure damaged")
            << "structure" << QStringLiteral("Обнаружены ошибки в структуре файла базы данных!");
        QTest::newRow("page overwritten")
            << "page" << QStringLiteral("поврежден, работа с ним невозможна");
        QTest::newRow("text file")
            << "text" << QStringLiteral("не является файлом базы данных программы");
        QTest::newRow("zero-byte file")
            << "empty" << QStringLiteral("не является файлом базы данных программы");
        QTest::newRow("held by another program")
            << "held" << QStringLiteral("требуется монопольный доступ");
        QTest::newRow("read-only") << "readonly" << QStringLiteral("доступен только для чтения");
        QTest::newRow("a folder") << "folder" << QStringLiteral("указывает на папку");
        QTest::newRow("gone") << "gone" << QStringLiteral("не найден. Программа работает без базы");
        // Not a file gone: the check names the folder, and no new file is made for her.
        QTest::newRow("behind a folder she may not open")
            << "closed" << QStringLiteral(" недоступен: нет доступа к папке ");
    }
    void refusedFileLeavesNoDatabase() {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        const QString path = kind == u"closed"
                                 ? kv::test::FileInNewFolder(env, QStringLiteral("Закрытая"),
                                                             kind + QStringLiteral(".mdb"))
                                 : dbPath(kind + QStringLiteral(".mdb"));
        const QString folder = QFileInfo(path).absolutePath();
        std::unique_ptr<kv::dao::Database> other;
        QVERIFY(makeDatabase(path));
        if (kind == u"held") other = kv::dao::Database::Open(path);
        if (kind == u"structure")
            kv::dao::Database::Open(path)->Execute(QStringLiteral("DROP TABLE groupp"));
        if (kind == u"page") QVERIFY(kv::test::OverwritePage(path, QStringLiteral("groupp")));
        if (kind == u"text" || kind == u"empty") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            if (kind == u"text") f.write("Список группы: Иванов, Петров\n");
        }
        if (kind == u"readonly")
            QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        if (kind == u"gone") QVERIFY(QFile::remove(path));
        if (kind == u"folder") QVERIFY(QFile::remove(path) && QDir().mkdir(path));
        const QByteArray hash = kv::test::FileHash(path);
        kv::settings::SaveSetting(QStringLiteral("User"), QStringLiteral("DB"), path);
        ScriptedAnswerer answers;
        answers.onDialog(closeSplash);
        std::optional<kv::test::OwnPermissionsOnly> own;
        if (kind == u"closed") {
            QVERIFY(
                QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
            own.emplace();
        }
        const bool running = kv::app::Main({});
        own.reset();
        QFile::setPermissions(
            folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QVERIFY(running);
        QVERIFY(!App().DbOpen);
        QVERIFY(!App().AppDb);
        QCOMPARE(answers.messages().size(), 1);
        QVERIFY2(answers.messages()[0].text.contains(message),
                 qPrintable(answers.messages()[0].text));
        // The refused file is left byte for byte as it was; a gone one is not made again.
        other.reset();
        QCOMPARE(kv::test::FileHash(path), hash);
        QCOMPARE(QFileInfo::exists(path), kind != u"gone");
        kv::core::frmMain* main = mainWindow();
        QVERIFY(main);
        // The state without a database: only the file commands and help.
        QVERIFY(main->toolButton(QStringLiteral("keyNew"))->isEnabled());
        QVERIFY(!main->item(QStringLiteral("mnuFileSaveAs"))->isEnabled());
        QVERIFY(main->item(QStringLiteral("mnuNevDB"))->isVisible());
    }

    // Her file gone from its place while the program was closed, the default place too: the
    // start names where it looked, asks no new database's parameters and makes no file there.
    void fileGoneFromItsPlaceIsNamed_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("default place, removed") << "removed";
        QTest::newRow("default place, moved") << "moved";
        QTest::newRow("own folder, the folder gone") << "folder";
        QTest::newRow("default place, the program folder gone") << "program folder";
    }
    void fileGoneFromItsPlaceIsNamed() {
        QFETCH(QString, how);
        // The program folder of its own, which goes with its file.
        const QByteArray home = qgetenv("KVARION_HOME");
        const auto homeBack = qScopeGuard([&] { qputenv("KVARION_HOME", home); });
        if (how == u"program folder")
            qputenv("KVARION_HOME", QFile::encodeName(env.path(QStringLiteral("Кварион"))));
        const QString defaultFile =
            QDir::toNativeSeparators(kv::files::ProgramFile(QStringLiteral("zolk.mdb")));
        QFile::remove(defaultFile);
        QString path = defaultFile;
        if (how == u"folder") {
            path = kv::test::FileInNewFolder(env, QStringLiteral("Медкабинет"),
                                             QStringLiteral("zolk.mdb"));
            QVERIFY(makeDatabase(path));
            kv::settings::SaveSetting(QStringLiteral("User"), QStringLiteral("DB"), path);
        } else {
            kv::settings::DeleteSetting(QStringLiteral("User"), QStringLiteral("DB"));
        }
        {
            // The first start: a new user's file made in the default place, or her own opened.
            ScriptedAnswerer answers;
            answers.onDialog(closeSplash);
            answers.onDialog(keepDefaults);
            QVERIFY(kv::app::Main({}));
            QVERIFY(App().DbOpen);
            closeMainWindows();
            App().Reset();
        }
        const QString folder = QFileInfo(path).absolutePath();
        if (how == u"removed") QVERIFY(QFile::remove(path));
        if (how == u"moved")
            QVERIFY(QFile::rename(path, env.path(QStringLiteral("перенесенная.mdb"))));
        if (how == u"folder" || how == u"program folder") QVERIFY(QDir(folder).removeRecursively());

        ScriptedAnswerer answers;
        answers.onDialog(closeSplash);
        QVERIFY(kv::app::Main({}));
        QCOMPARE(answers.messages().size(), 1);
        QCOMPARE(answers.messages()[0].text,
                 QStringLiteral("Файл базы данных ") + path + QStringLiteral(" не найден") +
                     (how == u"folder"
                          ? QStringLiteral(": нет и папки ") + QDir::toNativeSeparators(folder)
                          : QString()) +
                     QStringLiteral(". Программа работает без базы данных: откройте файл базы "
                                    "данных или создайте новую (меню «Файл»)."));
        QCOMPARE(answers.dialogs().size(), 1);  // the splash: no new database's parameters
        QVERIFY(!QFileInfo::exists(path));
        // The program's own folder is made again, for its log and its copies; hers is not.
        QCOMPARE(QFileInfo(folder).isDir(), how != u"folder");
        QVERIFY(!App().DbOpen);
        QVERIFY(mainWindow());
    }

    // Two copies started together on the first day: the one that makes the file second is told
    // that the other has just made it, and leaves that file as the other made it.
    void secondCopyOnTheFirstDayIsTold() {
        const QString path =
            QDir::toNativeSeparators(kv::files::ProgramFile(QStringLiteral("zolk.mdb")));
        QFile::remove(path);
        kv::settings::DeleteSetting(QStringLiteral("User"), QStringLiteral("DB"));
        const QString others = dbPath(QStringLiteral("другой копии.mdb"));
        QVERIFY(makeDatabase(others));
        ScriptedAnswerer answers;
        answers.onDialog(closeSplash);
        bool madeByTheOther = false;
        answers.onDialog([&](QDialog& d) {
            madeByTheOther = QFile::copy(others, path);  // the other copy is quicker
            return keepDefaults(d);
        });
        QVERIFY(kv::app::Main({}));
        QVERIFY(madeByTheOther);
        QCOMPARE(answers.messages().size(), 2);  // the parameters taken, then the refusal
        QCOMPARE(answers.messages()[1].text,
                 QStringLiteral("Файл базы данных ") + path +
                     QStringLiteral(" только что создан другой копией программы, запущенной "
                                    "одновременно с этой. Новая база данных здесь не создана: "
                                    "работайте с этим файлом в той копии программы или закройте "
                                    "ее и откройте файл здесь (меню «Файл»)."));
        QVERIFY(!App().DbOpen);
        QCOMPARE(kv::test::FileHash(path), kv::test::FileHash(others));
        QCOMPARE(QDir(QFileInfo(path).absolutePath())
                     .entryList({QStringLiteral(".zolk.mdb.part*")}, QDir::Files | QDir::Hidden),
                 QStringList());
        QVERIFY(mainWindow());
    }

    // A copy killed half-way (a power cut, a kill) leaves its work file beside its target; the
    // next start removes it, and it alone: the target and the database are as they were.
    void killedCopyGoesAtNextStart_data() {
        QTest::addColumn<QString>("command");
        QTest::newRow("«Сохранить как»") << "save as";
        QTest::newRow("«Восстановить»") << "restore";
    }
    void killedCopyGoesAtNextStart() {
        QFETCH(QString, command);
        const QString path = kv::test::FileInNewFolder(
            env, QStringLiteral("killed-") + command.left(4), QStringLiteral("zolk.mdb"));
        const QString folder = QFileInfo(path).absolutePath();
        const QString drive = kv::test::FileInNewFolder(
            env, QStringLiteral("usb-") + command.left(4), QStringLiteral("zolk.mdb"));
        QVERIFY(makeDatabase(path));
        {
            // The copy on the disk differs.
            auto db = kv::dao::Database::Open(path);
            // Started once before: the start after the kill has nothing of its own to write.
            kv::core::KeepRecordsInStep(*db);
            db->ExecNative(QStringLiteral("CREATE TABLE filler (x)"));
            db->ExecNative(QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                "WHERE i < 4) INSERT INTO filler SELECT randomblob(1000000) FROM n"));
            QVERIFY(kv::database::BackupDatabase(*db, drive));
            kv::dao::Database::Open(drive)->ExecNative(
                QStringLiteral("INSERT INTO groupp (num, gname) VALUES (2, 'На диске')"));
        }
        kv::settings::SaveSetting(QStringLiteral("User"), QStringLiteral("DB"), path);
        const QString target =
            command == u"save as" ? QDir(folder).filePath(QStringLiteral("копия.mdb")) : path;
        const QByteArray hash = kv::test::FileHash(path);
        const QStringList before = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        const auto working = [&] {
            return QDir(folder)
                .entryList({QFileInfo(target).fileName() + QStringLiteral(".*.part")}, QDir::Files)
                .size();
        };
        const pid_t child = ::fork();
        if (child == 0) {
            // The copy holds still once its file is there, however fast the disk: the kill
            // comes in its middle.
            kv::dao::SetWriteHook([&] {
                if (working() > 0)
                    for (;;)
                        ::pause();
            });
            ScriptedAnswerer answers;
            answers.chooseFile(target);
            answers.answer(kv::messages::Answer::Yes);  // the database replaced by the copy
            App().DbPath = path;
            App().AppDb = kv::dao::Database::Open(path);
            App().DbOpen = true;
            if (command == u"save as")
                kv::database::SaveDatabaseAsCommand();
            else
                kv::database::RestoreDatabaseFromDrive(
                    [&] { return QFileInfo(drive).absolutePath(); });
            ::_exit(0);
        }
        QVERIFY(child > 0);
        QElapsedTimer waited;
        waited.start();
        while (working() == 0 && waited.elapsed() < 60000)
            QThread::usleep(200);
        ::kill(child, SIGKILL);
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY2(WIFSIGNALED(status), "the copy was done before it could be killed");
        QCOMPARE(working(), 1);

        ScriptedAnswerer answers;
        answers.onDialog(closeSplash);
        QVERIFY(kv::app::Main({}));
        QVERIFY(App().DbOpen);
        App().AppDb.reset();
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), before);
        QCOMPARE(kv::test::FileHash(path), hash);
        QCOMPARE(kv::dao::IntegrityProblem(path), QString());
        QCOMPARE(kv::settings::GetSetting(QStringLiteral("User"), QStringLiteral("WorkCopies")),
                 QString());
    }

    // What a killed copy of the database left beside its target goes at the next start: only
    // files noted while written, by their exact names, and none a running copy still writes.
    void leftoverCopiesGoAtStart() {
        const QString path = dbPath(QStringLiteral("leftovers/zolk.mdb"));
        QDir().mkpath(QFileInfo(path).absolutePath());
        QVERIFY(makeDatabase(path));
        kv::settings::SaveSetting(QStringLiteral("User"), QStringLiteral("DB"), path);
        const pid_t gone = ::fork();
        if (gone == 0) ::_exit(0);
        QCOMPARE(::waitpid(gone, nullptr, 0), gone);
        const auto beside = [&](const char* name) {
            return QDir(QFileInfo(path).absolutePath()).filePath(QString::fromUtf8(name));
        };
        const QStringList left{beside("zolk.mdb.Ab3xY9.part"),
                               beside("zolk.mdb.Ab3xY9.part-journal"),
                               beside("копия.mdb.q7Tz0K.part")};
        const QStringList kept{beside("zolk.mdb.Cd4eF5.part"),  // a running copy writes it
                               beside("zolk.mdb.Zz9zZ9.part"),  // never noted
                               beside("заметки.txt")};          // noted, not a copy's name
        for (const QString& file : left + kept) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        const QString running = QString::number(::getppid()) + u'\t' + kept[0];
        kv::settings::SaveSetting(QStringLiteral("User"), QStringLiteral("WorkCopies"),
                                  QStringList{QString::number(gone) + u'\t' + left[0], running,
                                              QString::number(gone) + u'\t' + left[2],
                                              QString::number(gone) + u'\t' + kept[2]}
                                      .join(u'\n'));
        ScriptedAnswerer answers;
        answers.onDialog(closeSplash);
        QVERIFY(kv::app::Main({}));
        QVERIFY(App().DbOpen);
        for (const QString& file : left)
            QVERIFY2(!QFileInfo::exists(file), qPrintable(file));
        for (const QString& file : kept)
            QVERIFY2(QFileInfo::exists(file), qPrintable(file));
        QCOMPARE(kv::settings::GetSetting(QStringLiteral("User"), QStringLiteral("WorkCopies")),
                 running);
        kv::settings::DeleteSetting(QStringLiteral("User"), QStringLiteral("WorkCopies"));
    }

    // The start-up pass of the group history on a disk with little room: the disk-full message,
    // the program without the file, and the file as it was (size, bytes, no journal). With room
    // again the next start does the pass whole.
    void historyPassOnFullDisk() {
        const QString path =
            kv::test::FileInNewFolder(env, QStringLiteral("full"), QStringLiteral("zolk.mdb"));
        QVERIFY(makeDatabase(path));
        {
            auto db = kv::dao::Database::Open(path);
            db->Execute(QStringLiteral("INSERT INTO groupp (gname, IDTG) VALUES (\"Ромашка\", 1)"));
            // A file of an earlier version: the group's only age-group row has no date, and
            // the first child is stored without a group.
            db->Execute(QStringLiteral(
                "INSERT INTO j_tgroup (IDTG1, IDTG2, IDG, jtgdate) VALUES (0, 1, 1, Null)"));
            // Eleven children without history, their marks stored in another group.
            db->ExecNative(QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 11) "
                "INSERT INTO child (fam, IDG, date_arrival, status) SELECT 'Ребенок ' || i, 1, "
                "'2015-09-01', 0 FROM n"));
            db->ExecNative(QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 3230) "
                "INSERT INTO j_attend (IDCH, jdate, status, statusUch, IDG) SELECT 1 + i % 11, "
                "date('2016-01-01', '+' || (i / 11) || ' days'), 1, -1, 9 FROM n"));
            db->ExecNative(QStringLiteral("UPDATE child SET IDG = NULL WHERE IDCH = 1"));
            db->ExecNative(QStringLiteral("UPDATE j_attend SET IDG = 1 WHERE IDCH = 1"));
        }
        const kv::test::FileState before = kv::test::StateOf(path);
        kv::settings::SaveSetting(QStringLiteral("User"), QStringLiteral("DB"), path);
        {
            kv::test::FullDisk disk;
            // Room for the check and the opening, not for the pass.
            const auto previous = kv::app::SetDatabaseOpener([&disk](const QString& file) {
                auto db = kv::dao::Database::Open(file);
                disk.setRoom(20000);
                return db;
            });
            ScriptedAnswerer answers;
            answers.onDialog(closeSplash);
            QVERIFY(kv::app::Main({}));
            kv::app::SetDatabaseOpener(previous);
            QCOMPARE(answers.messages().size(), 1);
            QCOMPARE(answers.messages()[0].text,
                     QStringLiteral("На диске недостаточно места для работы с файлом ") + path +
                         QStringLiteral(". Освободите место на диске и откройте файл снова."));
            QVERIFY(!App().DbOpen);
            QVERIFY(!App().AppDb);
            kv::core::frmMain* main = mainWindow();
            QVERIFY(main);
            QVERIFY(!main->item(QStringLiteral("mnuFileSaveAs"))->isEnabled());
            QVERIFY(main->item(QStringLiteral("mnuNevDB"))->isVisible());
            closeMainWindows();
        }
        QVERIFY(kv::test::StateOf(path) == before);

        ScriptedAnswerer answers;
        answers.onDialog(closeSplash);
        QVERIFY(kv::app::Main({}));
        QVERIFY(answers.messages().isEmpty());
        QVERIFY(App().DbOpen);
        QCOMPARE(App()
                     .AppDb
                     ->OpenRecordset(QStringLiteral(
                         "select count(*) from j_attend where IDG<>1 or IDCH not in (select "
                         "IDCH from j_gchild)"))
                     .Int(0),
                 0);
        QCOMPARE(App()
                     .AppDb
                     ->OpenRecordset(QStringLiteral(
                         "select (select count(*) from child where IDG is null) + (select "
                         "count(*) from j_tgroup where jtgdate is null)"))
                     .Int(0),
                 0);
    }

    // A file of an earlier version holds a child without a group whom nothing places in one:
    // the start names him once (not again at the next start), and he stands under "Без группы"
    // in the children's list; a second such child is named at the next start. Once she has given
    // the second one a group, the first is not named again.
    void childrenWithoutGroupAreNamedOnce() {
        const QString path = dbPath(QStringLiteral("no-group.mdb"));
        QVERIFY(makeDatabase(path));
        kv::dao::Database::Open(path)->Execute(
            QStringLiteral("INSERT INTO child (fam, name_sh, otch, date_ofbirth, IDG, status) "
                           "VALUES (\"Орлов\", \"Игорь\", \"Ильич\", #05/14/2021#, Null, 0)"));
        kv::settings::SaveSetting(QStringLiteral("User"), QStringLiteral("DB"), path);
        const QString named = QStringLiteral(
            "У этих детей в базе данных не указана группа, поэтому их записи не видны в "
            "журналах и не учитываются в отчетах:\nОрлов Игорь Ильич (14.05.2021)\n\nОни показаны "
            "в справочнике «Дети» в "
            "списке групп под строкой «Без группы». Откройте карточку каждого ребенка и выберите "
            "его группу.");
        {
            ScriptedAnswerer answers;
            answers.onDialog(closeSplash);
            QVERIFY(kv::app::Main({}));
            QCOMPARE(answers.messages().size(), 1);
            QCOMPARE(answers.messages()[0].text, named);
            QCOMPARE(answers.messages()[0].icon, kv::messages::Icon::Information);
            closeMainWindows();
        }
        {
            ScriptedAnswerer answers;
            answers.onDialog(closeSplash);
            QVERIFY(kv::app::Main({}));
            QVERIFY(answers.messages().isEmpty());
            App().AppDb->Execute(QStringLiteral(
                "INSERT INTO child (fam, name_sh, IDG, status) VALUES (\"Белов\", \"Ян\", "
                "Null, 0)"));
            closeMainWindows();
        }
        ScriptedAnswerer answers;
        answers.onDialog(closeSplash);
        QVERIFY(kv::app::Main({}));
        QCOMPARE(answers.messages().size(), 1);
        QVERIFY(answers.messages()[0].text.contains(
            QStringLiteral("отчетах:\nБелов Ян\nОрлов Игорь Ильич (14.05.2021)\n\n")));
        App().AppDb->Execute(QStringLiteral(
            "INSERT INTO type_group (IDTG, tgname, status, yj) VALUES (1, \"Младшая\", 0, 3)"));
        App().AppDb->Execute(QStringLiteral(
            "INSERT INTO groupp (IDG, num, gname, IDTG) VALUES (1, 1, \"Солнышко\", 1)"));
        App().AppDb->Execute(QStringLiteral("UPDATE child SET IDG=1 WHERE fam=\"Белов\""));
        closeMainWindows();
        {
            ScriptedAnswerer again;
            again.onDialog(closeSplash);
            QVERIFY(kv::app::Main({}));
            QVERIFY(again.messages().isEmpty());
            closeMainWindows();
        }
    }

    // A history the start-up pass puts in step is told of once, in one message naming what was
    // mended; the next start has nothing to tell.
    void mendedHistoryIsToldOnce() {
        const QString path = dbPath(QStringLiteral("mended.mdb"));
        QVERIFY(makeDatabase(path));
        kv::test::ExecuteAll(
            *kv::dao::Database::Open(path),
            std::array<const char*, 5>{
                "INSERT INTO type_group (IDTG, tgname, status, yj) VALUES (1, \"Младшая\", 0, 3)",
                "INSERT INTO groupp (IDG, num, gname, IDTG) VALUES (1, 1, \"Солнышко\", 1)",
                "INSERT INTO child (IDCH, fam, name_sh, IDG, date_arrival, status) VALUES (1, "
                "\"Орлов\", \"Игорь\", 1, #09/01/2025#, 0)",
                "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (1, 0, 1, #09/01/2025#)",
                "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (1, 1, 1, #09/01/2025#)"});
        kv::settings::SaveSetting(QStringLiteral("User"), QStringLiteral("DB"), path);
        {
            ScriptedAnswerer answers;
            answers.onDialog(closeSplash);
            QVERIFY(kv::app::Main({}));
            QCOMPARE(answers.messages().size(), 1);
            QVERIFY2(answers.messages()[0].text.startsWith(
                         QStringLiteral("В базе данных исправлены записи, оставшиеся")) &&
                         answers.messages()[0].text.endsWith(
                             QStringLiteral("\n- лишние переводы детей в один день (записей "
                                            "убрано: 1): остался последний перевод дня.")),
                     qPrintable(answers.messages()[0].text));
            QCOMPARE(answers.messages()[0].icon, kv::messages::Icon::Information);
            closeMainWindows();
        }
        ScriptedAnswerer again;
        again.onDialog(closeSplash);
        QVERIFY(kv::app::Main({}));
        QVERIFY(again.messages().isEmpty());
        closeMainWindows();
    }

    void messageOverSplashOutlivesIt() {
        // A real box stays open past the splash's own closing: it must not be the splash's
        // child, or it goes with it.
        const QString path = dbPath(QStringLiteral("held-real.mdb"));
        QVERIFY(makeDatabase(path));
        auto other = kv::dao::Database::Open(path);
        kv::settings::SaveSetting(QStringLiteral("User"), QStringLiteral("DB"), path);
        ScriptedAnswerer answers;
        answers.onDialog(closeSplash);
        RealBoxes boxes(&answers);
        QVERIFY(kv::app::Main({}));
        QCOMPARE(boxes.parents.size(), 1);
        QCOMPARE(boxes.parents[0], nullptr);
        QVERIFY(boxes.splashGoneWhileOpen);
        QVERIFY(!App().DbOpen);
        QVERIFY(mainWindow());
    }

    void passwordCancelledEndsProgram() {
        QVERIFY(kv::core::StorePassword(QStringLiteral("секрет")));
        QVERIFY(kv::settings::GetSetting(QStringLiteral("User"), QStringLiteral("Passw")) !=
                QStringLiteral("секрет"));
        const QString path = dbPath(QStringLiteral("never.mdb"));
        kv::settings::SaveSetting(QStringLiteral("User"), QStringLiteral("DB"), path);
        ScriptedAnswerer answers;
        answers.onDialog(closeSplash);
        answers.onDialog([](QDialog&) { return QDialog::Rejected; });
        QVERIFY(!kv::app::Main({}));
        QVERIFY(!QFileInfo::exists(path));  // no database step
        QVERIFY(!mainWindow());
    }

    void rightPasswordGoesOn() {
        QVERIFY(kv::core::StorePassword(QStringLiteral("секрет")));
        const QString path = dbPath(QStringLiteral("after-password.mdb"));
        QVERIFY(makeDatabase(path));
        kv::settings::SaveSetting(QStringLiteral("User"), QStringLiteral("DB"), path);
        ScriptedAnswerer answers;
        answers.onDialog(closeSplash);
        answers.onDialog([](QDialog& d) {
            auto* login = qobject_cast<kv::core::frmLogin*>(&d);
            if (!login) return QDialog::Rejected;
            login->txtPassword->setText(QStringLiteral("секрет"));
            login->cmdOK->click();
            return QDialog::Accepted;
        });
        QVERIFY(kv::app::Main({}));
        QVERIFY(App().DbOpen);
        QVERIFY(mainWindow());
    }

    // Every record command of the list windows reaches its work.
    void listCommandsWired() {
        kv::app::ConnectMainWindow();
        const kv::registers::ListCommandSeams& s = kv::registers::ListCommands();
        QVERIFY(s.AddRecord && s.EditRecord && s.CopyRecord && s.DeleteSelectedRows);
        QVERIFY(s.CopyRowsToGroups && s.MoveGroupToAgeGroup && s.FillSanitationRegister);
        QVERIFY(s.LowerListDblClick);
        QVERIFY(kv::registers::GroupEntrySeam());
    }

    // A list window of stock documents opens the documents window on its record commands.
    void documentsWindowWired() {
        App().Reset();
        QVERIFY(kv::database::CreateDatabaseFile(dbPath(QStringLiteral("docs.mdb")), false));
        kv::app::ConnectMainWindow();
        for (int code : {23, 61}) {
            App().CurrentRegisterCode = kv::core::RegisterCode(code);
            kv::registers::ui::frmSprav list;
            ScriptedAnswerer answers;
            QString title;
            answers.onDialog([&title](QDialog& d) {
                title = d.windowTitle();
                return QDialog::Rejected;
            });
            list.Toolbar1_ButtonClick(
                kv::core::ToolbarButton(list.Toolbar1(), QStringLiteral("keyAdd")));
            QCOMPARE(title, code == 23 ? QStringLiteral("Заказы: Новое")
                                       : QStringLiteral("Диспансерный журнал: Новое"));
        }
    }
};

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
