// The database-file commands on real files in a temporary folder: which file is in use
// afterwards, what is remembered, and that copies are complete and refusals change nothing.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QProcess>
#include <QPushButton>
#include <QStorageInfo>
#include <QUrl>
#include <QXmlStreamReader>
#include <QtTest>

#include "core/app_state.h"
#include "core/desktop.h"
#include "core/ui/frm_main.h"
#include "database/create.h"
#include "database/file_commands.h"
#include "database/seams.h"
#include "database/ui/drive_commands.h"
#include "database/ui/frm_drive.h"
#include "database/ui/frm_spros.h"
#include "platform/dao/database.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/settings.h"
#include "testsupport.h"

using namespace kv::database;
using kv::core::App;
using kv::dao::Database;
using kv::messages::Answer;
using kv::messages::Icon;
using kv::messages::ScriptedAnswerer;
using kv::test::WriteLockedForOthers;

namespace {

// Every table with its rows, one text per table, for comparing a copy with its original.
QStringList Contents(Database& db) {
    QStringList out;
    for (const QString& table : db.TableNames()) {
        QStringList rows;
        for (auto rs = db.OpenRecordset(table); !rs.Eof(); rs.MoveNext()) {
            QStringList cells;
            for (int i = 0; i < rs.FieldCount(); ++i)
                cells << (rs.Value(i).isValid() ? rs.Value(i).toString() : QStringLiteral("<n>"));
            rows << cells.join(u'|');
        }
        out << table + u':' + rows.join(u';');
    }
    return out;
}

QStringList ContentsOfFile(const QString& path) {
    auto db = Database::Open(path);
    return Contents(*db);
}

QByteArray Bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList Files(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

QString LogText() {
    return QString::fromUtf8(Bytes(kv::files::ProgramFile(QStringLiteral("logger"))));
}

// Picks `drive` in frmDrive and presses OK.
std::function<int(QDialog&)> PickDrive(const QString& drive) {
    return [drive](QDialog& d) {
        auto& w = dynamic_cast<frmDrive&>(d);
        w.Drive1->setCurrentIndex(w.Drive1->findData(drive));
        w.OKButton->click();
        return int(QDialog::Accepted);
    };
}

// Answers the new database's parameters window with "ОК" or "Отмена" (both confirm).
std::function<int(QDialog&)> NewDbParameters(bool ok) {
    return [ok](QDialog& d) {
        auto& w = dynamic_cast<frmSpros&>(d);
        (ok ? w.Command1 : w.Command2)->click();
        return ok ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
}

// Whether a second program, as another copy of this one opens the file, may write into the
// database at `file`: its refusal is the lock this program holds.
bool SecondProgramWrites(const QString& file) {
    QProcess tool;
    tool.start(QStringLiteral(KV_SQL_TOOL),
               {file, QStringLiteral("INSERT INTO groupp (num, gname) VALUES (9, \"Вторая\")")});
    if (!tool.waitForFinished(60000)) return true;
    return tool.exitCode() == 0;
}

// A copy of `db` at `file` that has changed since it was made: a restore of the very same data
// has nothing to restore.
bool ChangedCopy(Database& db, const QString& file) {
    if (!BackupDatabase(db, file)) return false;
    Database::Open(file)->Execute(
        QStringLiteral("INSERT INTO groupp (num, gname) VALUES (2, \"На диске\")"));
    return true;
}

// "dd.MM.yyyy в HH:mm" of the file's last write, as the questions name it.
QString SavedText(const QString& file) {
    const QDateTime at = QFileInfo(file).lastModified();
    return at.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" в ") +
           at.toString(QStringLiteral("HH:mm"));
}

void SetWritten(const QString& file, const QDateTime& at) {
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(at, QFileDevice::FileModificationTime));
}

// The files of a folder other than the engine's journal of an open file.
QStringList DataFiles(const QString& folder) {
    QStringList files = Files(folder);
    files.removeIf([](const QString& f) { return f.endsWith(QStringLiteral("-journal")); });
    return files;
}

// The system's answer for a file that carries the attribute refusing every change, where the
// file system here keeps no such attribute.
class SimulatedUnchangeable {
  public:
    explicit SimulatedUnchangeable(const QString& file)
        : previous_(kv::files::SetAccessProbe([file](const QString& path, int mode) {
              if (mode == W_OK && QFileInfo(path).absoluteFilePath() == file) return EPERM;
              return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), mode, AT_EACCESS) ==
                             0
                         ? 0
                         : errno;
          })) {}
    ~SimulatedUnchangeable() { kv::files::SetAccessProbe(previous_); }
    SimulatedUnchangeable(const SimulatedUnchangeable&) = delete;
    SimulatedUnchangeable& operator=(const SimulatedUnchangeable&) = delete;

  private:
    kv::files::AccessProbe previous_;
};

// A folder she may not open: no right to search it, which binds this thread as it binds any
// user while `own` lives (the tests run as the administrator).
struct ClosedFolder {
    explicit ClosedFolder(const QString& folder) : folder_(folder) {
        QFile::setPermissions(folder_, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    ~ClosedFolder() {
        own_.reset();
        QFile::setPermissions(
            folder_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    ClosedFolder(const ClosedFolder&) = delete;
    ClosedFolder& operator=(const ClosedFolder&) = delete;
    void close() { own_ = std::make_unique<kv::test::OwnPermissionsOnly>(); }

  private:
    QString folder_;
    std::unique_ptr<kv::test::OwnPermissionsOnly> own_;
};

// Sets or clears the file system's attribute "immutable" of `file`; false where the file system
// or the user cannot.
bool SetImmutable(const QString& file, bool on) {
    QProcess tool;
    tool.start(QStringLiteral("chattr"), {on ? QStringLiteral("+i") : QStringLiteral("-i"), file});
    return tool.waitForFinished(10000) && tool.exitStatus() == QProcess::NormalExit &&
           tool.exitCode() == 0;
}

}  // namespace

class TestFileCommands : public QObject {
    Q_OBJECT
    kv::test::TestEnvironment env_;
    int caseNo_ = 0;
    QString folder_;  // this case's folder
    QString drive_;   // this case's removable disk
    QString main_;    // the file in use at the start of a case

    QString path(const QString& name) const { return QDir(folder_).filePath(name); }

    // A database file as the program makes it, with one row of our own.
    static void makeDatabase(const QString& file, const QString& groupName) {
        QVERIFY(CreateDatabaseFile(file, false));
        App().AppDb->Execute(QStringLiteral("INSERT INTO groupp (num, gname) VALUES (1, ?)"),
                             {groupName});
        App().AppDb.reset();
    }

    void expectInUse(const QString& file) {
        QVERIFY(App().DbOpen);
        QVERIFY(App().AppDb);
        QCOMPARE(QFileInfo(App().AppDb->Path()).absoluteFilePath(), file);
        QCOMPARE(App().DbPath, QDir::toNativeSeparators(file));
        QCOMPARE(kv::settings::GetSetting(QStringLiteral("User"), QStringLiteral("DB")),
                 QDir::toNativeSeparators(file));
    }

  private slots:
    void init() {
        // The program wires its database windows at start; so does the test.
        kv::database::Seams().AskNewDatabaseParameters = kv::database::AskNewDatabaseParameters;
        kv::dao::SetWorkingDatabase([] { return App().AppDb ? App().AppDb->Path() : QString(); });
        App().Reset();
        folder_ = env_.path(QStringLiteral("case%1").arg(++caseNo_));
        drive_ = env_.path(QStringLiteral("usb%1").arg(caseNo_));
        QDir().mkpath(folder_);
        QDir().mkpath(drive_);
        SetDriveSource([this] { return QList<DriveEntry>{{drive_, QStringLiteral("USB")}}; });
        SelectedDrive().clear();
        main_ = path(QStringLiteral("zolk.mdb"));
        makeDatabase(main_, QStringLiteral("Ромашка"));
        QVERIFY(SwitchDatabase(main_));
    }
    void cleanup() {
        SetDriveSource(nullptr);
        App().Reset();
    }

    // ---- create, switch, open ------------------------------------------------------------
    void createUsesTheNewFile() {
        const QByteArray old = Bytes(main_);
        ScriptedAnswerer answers;
        answers.chooseFile(path(QStringLiteral("новая")));  // the extension is added
        answers.onDialog(NewDbParameters(true));
        QVERIFY(CreateDatabaseCommand());
        expectInUse(path(QStringLiteral("новая.mdb")));
        QVERIFY(Contents(*App().AppDb).join(u'\n').contains(QStringLiteral("type_ill:1|")));
        App().AppDb.reset();
        QCOMPARE(Bytes(main_), old);  // the old file is kept as it was
        QVERIFY(LogText().contains(QStringLiteral("): &Создать базу данных...")));
    }

    // While she answers the new database's parameters, the file in use is still held: a second
    // copy of the program started meanwhile cannot take it. (Given up, it stays in use:
    // createRefusals.)
    void createHoldsTheFileInUse() {
        ScriptedAnswerer answers;
        const QString file = path(QStringLiteral("новая.mdb"));
        answers.chooseFile(file);
        bool held = false;
        answers.onDialog([&](QDialog& d) {
            held = kv::test::GuardedForOthers(main_);
            return NewDbParameters(true)(d);
        });
        QVERIFY(CreateDatabaseCommand());
        QVERIFY(held);
        expectInUse(file);
        QVERIFY(!kv::test::GuardedForOthers(main_));  // let go once the new one is open
    }

    void createRefusals() {
        {
            // An existing file is never replaced by a new database.
            const QString existing = path(QStringLiteral("копия.mdb"));
            QVERIFY(BackupDatabase(*App().AppDb, existing));
            ScriptedAnswerer answers;
            answers.chooseFile(existing);
            QVERIFY(!CreateDatabaseCommand());
            QCOMPARE(answers.messages().size(), 1);
            QCOMPARE(answers.messages()[0].icon, Icon::Exclamation);
            expectInUse(main_);
            // The dialog itself refuses that name with the same words, and offers no
            // replacing first.
            const auto& refusal = answers.fileRequests().at(0).existingRefusal;
            QVERIFY(refusal);
            QCOMPARE(refusal(existing), answers.messages()[0].text);
        }
        {
            // The file in use is refused as what it is.
            const kv::test::FileState before = kv::test::StateOf(main_);
            ScriptedAnswerer answers;
            answers.chooseFile(main_);
            QVERIFY(!CreateDatabaseCommand());
            QCOMPARE(answers.messages().size(), 1);
            QCOMPARE(answers.messages()[0].text, kv::dao::WorkingDatabaseRefusal(main_));
            expectInUse(main_);
            QCOMPARE(kv::test::StateOf(main_), before);
        }
        {
            // The new database fails while it is made: the old one stays in use.
            ScriptedAnswerer answers;
            answers.chooseFile(path(QStringLiteral("брошенная.mdb")));
            answers.onDialog([](QDialog& d) {
                App().AppDb->Execute(QStringLiteral("DROP TABLE meds"));
                return NewDbParameters(true)(d);
            });
            QVERIFY(!CreateDatabaseCommand());
            expectInUse(main_);
            QVERIFY(!QFileInfo::exists(path(QStringLiteral("брошенная.mdb"))));
        }
        {
            ScriptedAnswerer answers;  // the file dialog cancelled
            QVERIFY(!CreateDatabaseCommand());
            QCOMPARE(answers.messages().size(), 0);
            expectInUse(main_);
        }
    }

    void switchToNewWithoutDatabase() {
        // The state without a database: the new file is in use afterwards.
        App().AppDb.reset();
        App().DbOpen = false;
        ScriptedAnswerer answers;
        answers.chooseFile(path(QStringLiteral("вторая.mdb")));
        answers.onDialog(NewDbParameters(true));
        QVERIFY(SwitchToNewDatabaseCommand());
        expectInUse(path(QStringLiteral("вторая.mdb")));
        QVERIFY(QFileInfo::exists(main_));
        QVERIFY(LogText().contains(QStringLiteral("): Переход на новую &базу данных")));
    }

    void openAnotherFile() {
        const QString other = path(QStringLiteral("другая.mdb"));
        App().AppDb.reset();
        makeDatabase(other, QStringLiteral("Солнышко"));
        QVERIFY(SwitchDatabase(main_));
        ScriptedAnswerer answers;
        answers.chooseFile(other);
        QVERIFY(OpenDatabaseCommand());
        expectInUse(other);
        QVERIFY(Contents(*App().AppDb).join(u'\n').contains(QStringLiteral("Солнышко")));
    }

    void openRefusals_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        const QString notOurs = QStringLiteral("не является файлом базы данных программы");
        QTest::newRow("text file") << "text" << notOurs;
        QTest::newRow("zero-byte file") << "empty" << notOurs;
        QTest::newRow("page overwritten") << "page" << QStringLiteral("поврежден");
        QTest::newRow("read-only") << "readonly" << QStringLiteral("доступен только для чтения");
        QTest::newRow("the file in use") << "same" << QStringLiteral("уже открыта");
        QTest::newRow("missing") << "missing" << QStringLiteral("не найден!");
        const QString unchangeable = QStringLiteral(
            " защищен от изменений атрибутом файловой системы («неизменяемый» или «только "
            "добавление»), и права доступа тут ни при чем: снять атрибут может только "
            "администратор компьютера. Программе нужно записывать в этот файл: попросите "
            "администратора снять атрибут или откройте другой файл.");
        QTest::newRow("behind a closed folder")
            << "closed"
            << QStringLiteral(
                   " недоступен: нет доступа к папке %1 (ваша учетная запись не может "
                   "ее открыть). Попросите администратора компьютера открыть вам "
                   "доступ к этой папке или откройте другой файл.");
        QTest::newRow("unchangeable, as the system answers") << "unchangeable" << unchangeable;
        QTest::newRow("unchangeable, the attribute set") << "immutable" << unchangeable;
    }
    void openRefusals() {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QString file = main_;
        const QString closed = path(QStringLiteral("закрытая"));
        std::optional<SimulatedUnchangeable> unchangeable;
        std::optional<ClosedFolder> closing;
        if (kind == u"missing") {
            file = path(QStringLiteral("нет такой.mdb"));
        } else if (kind == u"closed") {
            QVERIFY(QDir().mkpath(closed));
            file = QDir(closed).filePath(QStringLiteral("база.mdb"));
            message = message.arg(closed);
        } else if (kind != u"same") {
            file = path(QStringLiteral("плохая.mdb"));
            if (kind == u"page" || kind == u"readonly" || kind == u"unchangeable" ||
                kind == u"immutable") {
                makeDatabase(file, QStringLiteral("Солнышко"));
                QVERIFY(SwitchDatabase(main_));
            }
            if (kind == u"page") QVERIFY(kv::test::OverwritePage(file, QStringLiteral("groupp")));
            if (kind == u"readonly") QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner));
            if (kind == u"unchangeable") unchangeable.emplace(file);
            if (kind == u"immutable" && !SetImmutable(file, true))
                QSKIP("the file system here keeps no attribute «immutable»");
            QFile f(file);
            if (kind == u"text" || kind == u"empty") QVERIFY(f.open(QIODevice::WriteOnly));
            if (kind == u"text") f.write("это не база данных, а текст");
        }
        if (kind == u"closed") {
            makeDatabase(file, QStringLiteral("Солнышко"));
            QVERIFY(SwitchDatabase(main_));
        }
        const QByteArray hash = kv::test::FileHash(file);
        if (kind == u"closed") closing.emplace(closed).close();
        ScriptedAnswerer answers;
        answers.chooseFile(file);
        QVERIFY(!OpenDatabaseCommand());
        closing.reset();
        unchangeable.reset();
        if (kind == u"immutable") QVERIFY(SetImmutable(file, false));
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(answers.messages().size(), 1);
        QVERIFY2(answers.messages()[0].text.contains(message),
                 qPrintable(answers.messages()[0].text));
        // Not the cause of another: a missing file, or permissions she could change.
        if (kind == u"closed" || kind == u"unchangeable" || kind == u"immutable") {
            QVERIFY(!answers.messages()[0].text.contains(QStringLiteral("не найден")));
            QVERIFY(!answers.messages()[0].text.contains(QStringLiteral("свойства")));
        }
        expectInUse(main_);
        App().AppDb->OpenRecordset(QStringLiteral("groupp"));  // still usable
        if (kind != u"same" && kind != u"missing") QCOMPARE(kv::test::FileHash(file), hash);
    }

    void switchToMissingFileKeepsTheCurrent() {
        ScriptedAnswerer answers;
        QVERIFY(!SwitchDatabase(path(QStringLiteral("нет такой.mdb"))));
        QCOMPARE(answers.messages().size(), 1);
        expectInUse(main_);
    }

    // ---- copies ----------------------------------------------------------------------------
    void saveAsUsesTheCopy() {
        const QStringList before = Contents(*App().AppDb);
        const QString copy = path(QStringLiteral("копия.mdb"));
        ScriptedAnswerer answers;
        answers.chooseFile(copy);
        QVERIFY(SaveDatabaseAsCommand());
        expectInUse(copy);
        // She is told that her work goes on in the copy.
        QCOMPARE(answers.messages().size(), 1);
        QCOMPARE(answers.messages()[0].text,
                 QStringLiteral("База данных сохранена в файле ") + QDir::toNativeSeparators(copy) +
                     QStringLiteral(". Теперь вы работаете в этом файле; в файл ") +
                     QDir::toNativeSeparators(main_) +
                     QStringLiteral(" изменения больше не записываются."));
        QCOMPARE(Contents(*App().AppDb), before);
        App().AppDb.reset();
        QCOMPARE(ContentsOfFile(main_), before);
        QCOMPARE(DataFiles(folder_), (QStringList{"zolk.mdb", "копия.mdb"}));
    }

    // The file in use under any of its names (itself, a hard link, a symbolic link) is refused
    // before any question about replacing it.
    void saveAsOverTheFileInUseIsRefused() {
        const QString hardLink = path(QStringLiteral("жесткая ссылка.mdb"));
        const QString symLink = path(QStringLiteral("ссылка.mdb"));
        QCOMPARE(::link(QFile::encodeName(main_), QFile::encodeName(hardLink)), 0);
        QCOMPARE(::symlink(QFile::encodeName(main_), QFile::encodeName(symLink)), 0);
        const QString refused =
            QStringLiteral("База данных уже хранится в этом файле. Укажите другое имя файла.");
        for (const QString& file : {main_, hardLink, symLink}) {
            ScriptedAnswerer answers;
            answers.chooseFile(file);
            QVERIFY(!SaveDatabaseAsCommand());
            QCOMPARE(answers.messages().size(), 1);
            QCOMPARE(answers.messages()[0].text, refused);
            expectInUse(main_);
            // The dialog itself refuses it, before its question about replacing the file.
            const auto& refusal = answers.fileRequests().at(0).targetRefusal;
            QVERIFY(refusal);
            QCOMPARE(refusal(file), refused);
            QCOMPARE(refusal(path(QStringLiteral("копия.mdb"))), QString());
        }
        QCOMPARE(DataFiles(folder_), (QStringList{"zolk.mdb", "жесткая ссылка.mdb", "ссылка.mdb"}));
    }

    // A database's name ends in ".mdb", also one typed with a dotted date, which is no
    // extension: a file without it is read by whatever shows its folder, to guess its type.
    void databaseNamesEndInMdb_data() {
        QTest::addColumn<QString>("command");
        QTest::newRow("save as") << "save as";
        QTest::newRow("create") << "create";
        QTest::newRow("switch to a new one") << "new";
    }
    void databaseNamesEndInMdb() {
        QFETCH(QString, command);
        ScriptedAnswerer answers;
        answers.chooseFile(path(QStringLiteral("zolk 14.12.2026")));
        answers.onDialog(NewDbParameters(true));
        QVERIFY(command == u"save as"  ? SaveDatabaseAsCommand()
                : command == u"create" ? CreateDatabaseCommand()
                                       : SwitchToNewDatabaseCommand());
        expectInUse(path(QStringLiteral("zolk 14.12.2026.mdb")));
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("zolk 14.12.2026"))));
    }

    // The settings' file takes no new name (a full disk, a file made read-only): the switch is
    // told and undone, and the file the next start opens stays in use, its setting untouched.
    // Her later work goes where the next start finds it.
    void switchNotRememberedStaysOnTheRememberedFile_data() {
        QTest::addColumn<QString>("command");
        QTest::newRow("open") << "open";
        QTest::newRow("create") << "create";
        QTest::newRow("save as") << "save as";
        QTest::newRow("switch to a new one") << "new";
    }
    void switchNotRememberedStaysOnTheRememberedFile() {
        QFETCH(QString, command);
        const QString target = path(QStringLiteral("вторая.mdb"));
        if (command == u"open") {
            App().AppDb.reset();
            makeDatabase(target, QStringLiteral("Солнышко"));
            QVERIFY(SwitchDatabase(main_));
        }
        ScriptedAnswerer answers;
        {
            kv::test::UnwritableStore store(true);
            answers.chooseFile(target);
            answers.onDialog(NewDbParameters(true));
            QVERIFY(!(command == u"open"      ? OpenDatabaseCommand()
                      : command == u"create"  ? CreateDatabaseCommand()
                      : command == u"save as" ? SaveDatabaseAsCommand()
                                              : SwitchToNewDatabaseCommand()));
        }
        QVERIFY(!answers.messages().isEmpty());
        const QString told = answers.messages().last().text;
        QVERIFY2(told.startsWith(QStringLiteral("Не удалось сохранить в настройках программы (")) &&
                     told.contains(QStringLiteral("), что работа идет с файлом ") +
                                   QDir::toNativeSeparators(target)) &&
                     told.endsWith(QStringLiteral("работа продолжается с базой данных ") +
                                   QDir::toNativeSeparators(main_) +
                                   QStringLiteral(": ее программа откроет и при следующем "
                                                  "запуске.")),
                 qPrintable(told));
        QCOMPARE(answers.messages().last().icon, Icon::Exclamation);
        expectInUse(main_);
        QVERIFY(QFileInfo::exists(target));  // a copy or a new file she made stays
        QVERIFY(WriteLockedForOthers(main_));
        QVERIFY(!HeldByAnother(target));
        App().AppDb->Execute(
            QStringLiteral("INSERT INTO groupp (num, gname) VALUES (8, \"Своя\")"));
    }

    // A name typed without its extension leads to an existing file only once ".mdb" is added:
    // it is replaced only after a Yes to a question about that file.
    void saveAsAsksBeforeReplacingByAddedExtension() {
        const QString other = path(QStringLiteral("копия.mdb"));
        App().AppDb.reset();
        makeDatabase(other, QStringLiteral("Солнышко"));
        QVERIFY(SwitchDatabase(main_));
        const QByteArray kept = Bytes(other);
        {
            ScriptedAnswerer answers;
            answers.chooseFile(path(QStringLiteral("копия")));
            answers.answer(Answer::No);
            QVERIFY(!SaveDatabaseAsCommand());
            QCOMPARE(answers.fileRequests()[0].defaultSuffix, QStringLiteral("mdb"));
            QCOMPARE(answers.messages().size(), 1);
            QVERIFY(answers.messages()[0].text.contains(QDir::toNativeSeparators(other)));
            QCOMPARE(answers.messages()[0].defaultButton, Answer::No);
        }
        QCOMPARE(Bytes(other), kept);
        expectInUse(main_);
        ScriptedAnswerer answers;
        answers.chooseFile(path(QStringLiteral("копия")));
        answers.answer(Answer::Yes);
        QVERIFY(SaveDatabaseAsCommand());
        expectInUse(other);
        QVERIFY(!Contents(*App().AppDb).join(u'\n').contains(QStringLiteral("Солнышко")));
    }

    // Copies are built in owner-only temporary files; the result keeps the permissions of the
    // file it replaces, else of the file it copies.
    void copiesKeepPermissions_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("targetMode");  // of a file already at the target; 0: none
        QTest::addColumn<int>("expected");
        QTest::newRow("save as") << "save as" << 0 << 0640;
        QTest::newRow("save as over a file") << "save as" << 0604 << 0604;
        QTest::newRow("archive") << "archive" << 0 << 0640;
        QTest::newRow("copy to disk") << "copy" << 0 << 0640;
        QTest::newRow("copy over a copy on disk") << "copy" << 0604 << 0604;
        QTest::newRow("restore over the file in use") << "restore" << 0 << 0640;
        QTest::newRow("file kept before restoring") << "kept" << 0 << 0640;
    }
    void copiesKeepPermissions() {
        QFETCH(QString, command);
        QFETCH(int, targetMode);
        QFETCH(int, expected);
        const auto mode = [](const QString& file) {
            struct stat st {};
            return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? int(st.st_mode & 07777)
                                                                         : -1;
        };
        const auto setMode = [](const QString& file, int m) {
            QVERIFY(::chmod(QFile::encodeName(file).constData(), mode_t(m)) == 0);
        };
        setMode(main_, 0640);
        const QString onDisk = QDir(drive_).filePath(QStringLiteral("zolk.mdb"));
        QString result;
        ScriptedAnswerer answers;
        answers.onDialog(PickDrive(drive_));
        answers.answer(Answer::Yes);
        if (command == "save as") {
            result = path(QStringLiteral("копия.mdb"));
            if (targetMode) {
                QVERIFY(BackupDatabase(*App().AppDb, result));
                setMode(result, targetMode);
            }
            answers.chooseFile(result);
            QVERIFY(SaveDatabaseAsCommand());
        } else if (command == "archive") {
            result = АрхивироватьБазу(true);
        } else if (command == "copy") {
            result = onDisk;
            if (targetMode) {
                QVERIFY(BackupDatabase(*App().AppDb, result));
                setMode(result, targetMode);
            }
            CopyToDriveCommand();
        } else {
            // A copy on read-only media: the restored file still is the user's as before.
            QVERIFY(ChangedCopy(*App().AppDb, onDisk));
            setMode(onDisk, 0444);
            QVERIFY(RestoreFromDriveCommand());
            result = main_;
            if (command == "kept") {
                const QStringList kept = QDir(folder_).entryList(
                    {QStringLiteral("zolk_до_восстановления_*.mdb")}, QDir::Files);
                QCOMPARE(kept.size(), 1);
                result = path(kept[0]);
            }
        }
        QVERIFY(QFileInfo::exists(result));
        QCOMPARE(mode(result), expected);
        if (command == "archive") QFile::remove(result);  // the archive folder is shared
    }

    void heldFileIsNotReplaced_data() {
        QTest::addColumn<bool>("restore");
        QTest::newRow("save as over it") << false;
        QTest::newRow("restore over it") << true;
    }
    void heldFileIsNotReplaced() {
        // Another copy of the program works on the target: replacing the file under it would
        // send all its later writes into a file nobody sees.
        QFETCH(bool, restore);
        QString target = path(QStringLiteral("другая.mdb"));
        if (restore) {
            QVERIFY(BackupDatabase(*App().AppDb, QDir(drive_).filePath("zolk.mdb")));
            App().AppDb.reset();  // this copy has no database open; the other holds ours
            App().DbOpen = false;
            target = main_;
        } else {
            makeDatabase(target, QStringLiteral("Солнышко"));
            QVERIFY(SwitchDatabase(main_));
        }
        const QStringList filesBefore = DataFiles(folder_);
        auto other = Database::Open(target, Database::Access::Exclusive);
        ScriptedAnswerer answers;
        answers.chooseFile(target);
        answers.onDialog(PickDrive(drive_));
        answers.answer(Answer::Yes);
        QVERIFY(!(restore ? RestoreFromDriveCommand() : SaveDatabaseAsCommand()));
        QVERIFY(!answers.messages().isEmpty());
        QVERIFY2(answers.messages().last().text.contains(
                     QStringLiteral("открыт в другой программе (возможно, в другой копии")),
                 qPrintable(answers.messages().last().text));
        QCOMPARE(answers.messages().last().icon, Icon::Exclamation);
        // The other copy still writes into the file that is there.
        other->Execute(QStringLiteral("INSERT INTO groupp (num, gname) VALUES (7, \"Её\")"));
        other.reset();
        QVERIFY(ContentsOfFile(target).join(u'\n').contains(QStringLiteral("Её")));
        QCOMPARE(DataFiles(folder_), filesBefore);  // no temporary file, no kept copy
        if (!restore) expectInUse(main_);

        // Once the other copy has let it go, the same command goes through.
        ScriptedAnswerer again;
        again.chooseFile(target);
        again.onDialog(PickDrive(drive_));
        again.answer(Answer::Yes);
        QVERIFY(restore ? RestoreFromDriveCommand() : SaveDatabaseAsCommand());
        expectInUse(target);
        QVERIFY(!Contents(*App().AppDb).join(u'\n').contains(QStringLiteral("Её")));
    }

    void copyToDrive() {
        const QStringList before = Contents(*App().AppDb);
        {
            ScriptedAnswerer answers;
            answers.onDialog(PickDrive(drive_));
            QVERIFY(!CopyToDriveCommand());  // the file in use stays
            QCOMPARE(answers.messages().size(), 1);
            QCOMPARE(answers.messages()[0].icon, Icon::Information);
        }
        expectInUse(main_);
        QCOMPARE(DataFiles(drive_), QStringList{"zolk.mdb"});
        QCOMPARE(ContentsOfFile(QDir(drive_).filePath("zolk.mdb")), before);
        QCOMPARE(SelectedDrive(), drive_);

        // A copy already on the disk is replaced only after a Yes.
        App().AppDb->Execute(
            QStringLiteral("INSERT INTO groupp (num, gname) VALUES (2, \"Новая\")"));
        const QByteArray onDisk = Bytes(QDir(drive_).filePath("zolk.mdb"));
        {
            ScriptedAnswerer answers;
            answers.onDialog(PickDrive(drive_));
            answers.answer(Answer::No);
            QVERIFY(!CopyToDriveCommand());
            QCOMPARE(answers.messages()[0].defaultButton, Answer::No);
        }
        QCOMPARE(Bytes(QDir(drive_).filePath("zolk.mdb")), onDisk);
        {
            ScriptedAnswerer answers;
            answers.onDialog(PickDrive(drive_));
            answers.answer(Answer::Yes);
            CopyToDriveCommand();
        }
        QVERIFY(ContentsOfFile(QDir(drive_).filePath("zolk.mdb")).join(u'\n').contains("Новая"));
        QCOMPARE(DataFiles(drive_), QStringList{"zolk.mdb"});
    }

    void restoreFromDrive() {
        const QStringList saved = Contents(*App().AppDb);
        QVERIFY(BackupDatabase(*App().AppDb, QDir(drive_).filePath("zolk.mdb")));
        App().AppDb->Execute(
            QStringLiteral("INSERT INTO groupp (num, gname) VALUES (2, \"После\")"));
        const QStringList changed = Contents(*App().AppDb);
        ScriptedAnswerer answers;
        answers.onDialog(PickDrive(drive_));
        answers.answer(Answer::Yes);
        QVERIFY(RestoreFromDriveCommand());
        expectInUse(main_);
        QCOMPARE(Contents(*App().AppDb), saved);
        // The file in use before is kept beside it.
        const QStringList kept =
            QDir(folder_).entryList({QStringLiteral("zolk_до_восстановления_*.mdb")}, QDir::Files);
        QCOMPARE(kept.size(), 1);
        QCOMPARE(ContentsOfFile(path(kept[0])), changed);
        QCOMPARE(DataFiles(folder_).size(), 2);
    }

    void restoreRefusals_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("answer");  // to the question; -1: not asked
        QTest::newRow("damaged file")
            << QByteArray("SQLite format 3\0garbage garbage", 32) << int(Answer::Yes);
        QTest::newRow("text file") << QByteArray("просто текст") << int(Answer::Yes);
        QTest::newRow("user says No") << QByteArray() << int(Answer::No);
        // A true copy whose inner pages were overwritten: the header still reads well.
        QTest::newRow("damaged pages") << QByteArray("corrupt") << int(Answer::Yes);
    }
    void restoreRefusals() {
        QFETCH(QByteArray, content);
        QFETCH(int, answer);
        const QString onDisk = QDir(drive_).filePath("zolk.mdb");
        if (content.isEmpty() || content == "corrupt") {
            QVERIFY(BackupDatabase(*App().AppDb, onDisk));
            if (content == "corrupt") {
                QFile f(onDisk);
                QVERIFY(f.open(QIODevice::ReadWrite));
                const qint64 size = f.size();
                for (qint64 at = 4096 * 2; at + 64 < size; at += 4096) {
                    f.seek(at);
                    f.write(QByteArray(64, '\xA5'));
                }
            }
        } else {
            QFile f(onDisk);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        App().AppDb->Execute(
            QStringLiteral("INSERT INTO groupp (num, gname) VALUES (2, \"После\")"));
        const QStringList current = Contents(*App().AppDb);
        const QByteArray bytes = Bytes(main_);
        ScriptedAnswerer answers;
        answers.onDialog(PickDrive(drive_));
        answers.answer(Answer(answer));
        QVERIFY(!RestoreFromDriveCommand());
        expectInUse(main_);
        QCOMPARE(Bytes(main_), bytes);
        QCOMPARE(Contents(*App().AppDb), current);
        QCOMPARE(DataFiles(folder_), QStringList{"zolk.mdb"});  // no copy, no temporary file
        if (!content.isEmpty()) QCOMPARE(answers.messages().last().icon, Icon::Stop);
    }

    void restoreFromAnotherDrive() {
        // The disk has no file of that name: the user picks the copy; Cancel does nothing.
        ScriptedAnswerer answers;
        answers.onDialog(PickDrive(drive_));
        QVERIFY(!RestoreFromDriveCommand());
        QCOMPARE(answers.fileRequests().size(), 1);
        QCOMPARE(answers.fileRequests()[0].directory, drive_);
        expectInUse(main_);
    }

    // A folder she may not open is named as such by every command that makes, copies or reads
    // a file in it, never as a missing folder or file; nothing is written, and the file in use
    // stays.
    void closedFolderNamed_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("message");  // %1: the closed folder, %2: the file
        const QString why = QStringLiteral(
            " Причина: нет доступа к папке %1 (ваша учетная запись не может ее открыть)");
        QTest::newRow("create") << "create"
                                << QStringLiteral("Не удалось создать базу данных %2.") + why;
        QTest::newRow("save as") << "save as"
                                 << QStringLiteral("Не удалось сохранить базу данных в файле %2.") +
                                        why;
        QTest::newRow("copy to a drive")
            << "copy" << QStringLiteral("Не удалось скопировать базу данных на диск %1.") + why;
        QTest::newRow("restore from a drive")
            << "restore"
            << QStringLiteral(
                   "Восстановление не выполнено, работа продолжается с текущей базой данных.") +
                   why;
    }
    void closedFolderNamed() {
        QFETCH(QString, command);
        QFETCH(QString, message);
        const bool onDrive = command == u"copy" || command == u"restore";
        const QString closed = onDrive ? drive_ : path(QStringLiteral("закрытая"));
        QVERIFY(QDir().mkpath(closed));
        const QString file = QDir(closed).filePath(QStringLiteral("zolk.mdb"));
        if (command == u"restore") QVERIFY(ChangedCopy(*App().AppDb, file));
        const QStringList before = DataFiles(closed);
        const QByteArray bytes = Bytes(main_);
        ScriptedAnswerer answers;
        answers.chooseFile(file);
        answers.onDialog(onDrive ? PickDrive(drive_) : NewDbParameters(true));
        {
            ClosedFolder closing(closed);
            closing.close();
            if (command == u"create")
                QVERIFY(!CreateDatabaseCommand());
            else if (command == u"save as")
                QVERIFY(!SaveDatabaseAsCommand());
            else if (command == u"copy")
                QVERIFY(!CopyToDriveCommand());
            else
                QVERIFY(!RestoreFromDriveCommand());
        }
        QCOMPARE(answers.messages().size(), 1);
        QCOMPARE(answers.messages()[0].text,
                 message.replace(QStringLiteral("%1"), QDir::toNativeSeparators(closed))
                     .replace(QStringLiteral("%2"), QDir::toNativeSeparators(file)));
        expectInUse(main_);
        QCOMPARE(Bytes(main_), bytes);
        QCOMPARE(DataFiles(closed), before);
        QCOMPARE(DataFiles(folder_), QStringList{"zolk.mdb"});
    }

    // A copy over a file the file system keeps from any change names that attribute, not a
    // permission or a property she could change; the file stays as it was.
    void unchangeableTargetNamed_data() {
        QTest::addColumn<bool>("toDrive");
        QTest::newRow("save as") << false;
        QTest::newRow("copy to a drive") << true;
    }
    void unchangeableTargetNamed() {
        QFETCH(bool, toDrive);
        const QString target =
            QDir(toDrive ? drive_ : folder_)
                .filePath(toDrive ? QStringLiteral("zolk.mdb") : QStringLiteral("копия.mdb"));
        QVERIFY(ChangedCopy(*App().AppDb, target));
        if (!SetImmutable(target, true))
            QSKIP("the file system here keeps no attribute «immutable»");
        const QByteArray bytes = Bytes(target);
        ScriptedAnswerer answers;
        answers.chooseFile(target);
        answers.onDialog(PickDrive(drive_));
        if (toDrive) answers.answer(Answer::Yes);  // to replace the file on the drive
        const bool done = toDrive ? CopyToDriveCommand() : SaveDatabaseAsCommand();
        QVERIFY(SetImmutable(target, false));
        QVERIFY(!done);
        const QString text = answers.messages().last().text;
        QVERIFY2(
            text.endsWith(QStringLiteral(" Причина: файл ") + QDir::toNativeSeparators(target) +
                          QStringLiteral(" защищен от изменений атрибутом файловой системы "
                                         "(«неизменяемый» или «только добавление»), и права "
                                         "доступа тут ни при чем: снять атрибут может только "
                                         "администратор компьютера")),
            qPrintable(text));
        QCOMPARE(Bytes(target), bytes);
        expectInUse(main_);
        QCOMPARE(DataFiles(folder_),
                 toDrive ? QStringList{"zolk.mdb"} : (QStringList{"zolk.mdb", "копия.mdb"}));
        QCOMPARE(DataFiles(drive_), toDrive ? QStringList{"zolk.mdb"} : QStringList{});
    }

    // ---- service commands ------------------------------------------------------------------
    void compact() {
        for (int i = 0; i < 300; ++i)
            App().AppDb->Execute(QStringLiteral("INSERT INTO groupp (num, gname) VALUES (?, ?)"),
                                 {i, QString(200, u'я')});
        App().AppDb->Execute(QStringLiteral("DELETE FROM groupp WHERE num >= 0 AND gname <> ?"),
                             {QStringLiteral("Ромашка")});
        const qint64 before = QFileInfo(main_).size();
        const QStringList contents = Contents(*App().AppDb);
        ScriptedAnswerer answers;
        QVERIFY(!CompactDatabaseCommand());
        QCOMPARE(answers.messages().size(), 1);
        QCOMPARE(answers.messages()[0].icon, Icon::Information);
        QVERIFY(QFileInfo(main_).size() < before);
        QCOMPARE(Contents(*App().AppDb), contents);
        expectInUse(main_);
        QVERIFY(IntegrityProblem(path("нет.mdb")).size() > 0);
    }

    // A copy is never moved into the place of the file in use, whatever name the target gives
    // it (a link, a second name): refused as the open database, the file as it was.
    void copyNeverReplacesTheFileInUse() {
        const QString symLink = path(QStringLiteral("ссылка.mdb"));
        const QString hardLink = path(QStringLiteral("второе имя.mdb"));
        QCOMPARE(::symlink(QFile::encodeName(main_), QFile::encodeName(symLink)), 0);
        QCOMPARE(::link(QFile::encodeName(main_), QFile::encodeName(hardLink)), 0);
        const kv::test::FileState before = kv::test::StateOf(main_);
        for (const QString& target : {main_, symLink, hardLink}) {
            QString why;
            QVERIFY(!BackupDatabase(*App().AppDb, target, &why));
            QCOMPARE(why, kv::dao::OpenDatabaseTargetReason());
            QCOMPARE(kv::test::StateOf(main_), before);
        }
        expectInUse(main_);
        QVERIFY(QFileInfo(symLink).isSymLink());
    }

    void archive() {
        const QStringList contents = Contents(*App().AppDb);
        ScriptedAnswerer answers;
        const QString copy = АрхивироватьБазу(true);
        QCOMPARE(answers.messages().size(), 0);
        QCOMPARE(QFileInfo(copy).absolutePath(),
                 QFileInfo(kv::files::ProgramFile(QStringLiteral("Архив"))).absoluteFilePath());
        QVERIFY(QFileInfo(copy).fileName().startsWith(QStringLiteral("zolk_")));
        QCOMPARE(ContentsOfFile(copy), contents);
        // The command: a second copy beside the first, named in a message.
        QVERIFY(!ArchiveDatabaseCommand());
        QCOMPARE(answers.messages().size(), 1);
        QCOMPARE(QDir(QFileInfo(copy).absolutePath()).entryList(QDir::Files).size(), 2);
        expectInUse(main_);
        QVERIFY(LogText().contains(QStringLiteral("): &Архивировать базу данных")));
    }

    void letter() {
        QStringList attached;
        kv::core::MainSeams().ShowSupportLetter = [&](const QStringList& files) {
            attached = files;
        };
        ScriptedAnswerer answers;
        QVERIFY(!MailDatabaseCommand());
        kv::core::MainSeams().ShowSupportLetter = nullptr;
        QCOMPARE(attached.size(), 1);
        QVERIFY(!QFileInfo(attached[0]).canonicalFilePath().isEmpty());
        QVERIFY(attached[0] != main_);
        QCOMPARE(ContentsOfFile(attached[0]), Contents(*App().AppDb));
        QCOMPARE(answers.messages().size(), 0);
    }

    void exportXml() {
        ScriptedAnswerer answers;
        QVERIFY(!ExportXmlCommand());
        const QStringList files = QDir(kv::files::ProgramFile(QStringLiteral("Экспорт")))
                                      .entryList({QStringLiteral("zolk_*.xml")}, QDir::Files);
        QVERIFY(!files.isEmpty());
        QFile f(QDir(kv::files::ProgramFile(QStringLiteral("Экспорт"))).filePath(files.last()));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&f);
        QStringList tables;
        int groupRows = 0;
        bool nameSeen = false;
        QString table;
        while (!xml.atEnd()) {
            if (!xml.readNext() || !xml.isStartElement()) continue;
            if (xml.name() == QStringLiteral("table")) {
                table = xml.attributes().value(QStringLiteral("name")).toString();
                tables << table;
            } else if (table != QStringLiteral("groupp")) {
                continue;
            } else if (xml.name() == QStringLiteral("row")) {
                ++groupRows;
            } else if (xml.name() == QStringLiteral("field") &&
                       xml.attributes().value(QStringLiteral("name")) == QStringLiteral("gname")) {
                nameSeen = xml.readElementText() == QStringLiteral("Ромашка");
            }
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(tables, App().AppDb->TableNames());
        QCOMPARE(groupRows, 1);
        QVERIFY(nameSeen);
        QCOMPARE(answers.messages().size(), 1);
    }

    void exportXmlControlCharacters() {
        // Text pasted from a word processor: characters XML cannot carry at all.
        App().AppDb->Execute(QStringLiteral("INSERT INTO groupp (num, gname) VALUES (2, ?)"),
                             {QStringLiteral("Сол\x01нышко\x0Bстаршая\tгруппа")});
        const QString target = path(QStringLiteral("выгрузка.xml"));
        QString why;
        QVERIFY2(ExportTablesToXml(*App().AppDb, target, &why), qPrintable(why));
        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&f);
        QStringList names;
        QStringList cleaned;
        while (!xml.atEnd()) {
            if (!xml.readNext() || !xml.isStartElement() || xml.name() != QStringLiteral("field"))
                continue;
            if (xml.attributes().value(QStringLiteral("name")) != QStringLiteral("gname")) continue;
            cleaned << xml.attributes().value(QStringLiteral("cleaned")).toString();
            names << xml.readElementText();
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(names, (QStringList{"Ромашка", "Солнышко\nстаршая\tгруппа"}));
        QCOMPARE(cleaned, (QStringList{"", "true"}));
        // The database keeps the text as it was typed.
        QCOMPARE(App()
                     .AppDb->OpenRecordset(QStringLiteral("SELECT gname FROM groupp WHERE num = 2"))
                     .Value(0)
                     .toString(),
                 QStringLiteral("Сол\x01нышко\x0Bстаршая\tгруппа"));

        // A file that cannot be written: the reason in Russian, and no file left behind.
        const QString nowhere = path(QStringLiteral("нет папки/выгрузка.xml"));
        QVERIFY(!ExportTablesToXml(*App().AppDb, nowhere, &why));
        QVERIFY2(why.startsWith(QStringLiteral("не удалось создать файл ")), qPrintable(why));
        QVERIFY(!QFileInfo::exists(nowhere));
    }

    void showLocation() {
        QList<QUrl> opened;
        auto previous = kv::core::SetUrlOpener([&](const QUrl& url) {
            opened << url;
            return true;
        });
        QVERIFY(!ShowDatabaseLocationCommand());
        QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(folder_)});
        QVERIFY(LogText().contains(QStringLiteral("): &Открыть расположение базы данных...")));
        // Where no program shows folders, she is told where the file is.
        kv::core::SetUrlOpener([](const QUrl&) { return false; });
        ScriptedAnswerer answers;
        QVERIFY(!ShowDatabaseLocationCommand());
        kv::core::SetUrlOpener(previous);
        QCOMPARE(answers.messages().size(), 1);
        QCOMPARE(answers.messages()[0].text,
                 QStringLiteral("Не удается открыть папку ") + folder_ +
                     QStringLiteral(": не найдена программа для просмотра папок. Файл базы "
                                    "данных: ") +
                     main_);
    }

    void commandsWithoutDatabase() {
        App().AppDb.reset();
        App().DbOpen = false;
        ScriptedAnswerer answers;
        QVERIFY(!SaveDatabaseAsCommand());
        QVERIFY(!CompactDatabaseCommand());
        QVERIFY(!ExportXmlCommand());
        QVERIFY(АрхивироватьБазу(true).isEmpty());
        QCOMPARE(answers.messages().size(), 4);
        QCOMPARE(answers.fileRequests().size(), 0);
    }

    // ---- the lock on the file in use ---------------------------------------------------------

    // Only the connection touches the file in use: after every file command a second program
    // is still refused the file the program works on. A check that opened the file with a
    // handle of its own and closed it again dropped the lock (so it did for a copy to the
    // drive the database itself sits on), and so did the copy brought in by a restore, whose
    // temporary file kept a descriptor of its own. The commands run one after another, each on
    // the file the one before left in use.
    void fileInUseStaysLocked() {
        const QString onDisk = QDir(drive_).filePath(QStringLiteral("zolk.mdb"));
        const QString other = path(QStringLiteral("другая.mdb"));
        App().AppDb.reset();
        makeDatabase(other, QStringLiteral("Солнышко"));
        QVERIFY(SwitchDatabase(main_));
        QVERIFY(WriteLockedForOthers(main_));
        struct Step {
            const char* name;
            std::function<void(ScriptedAnswerer&)> run;
        };
        const std::vector<Step> steps = {
            {"copy to the drive of the database itself",
             [&](ScriptedAnswerer& a) {
                 QVERIFY(!CopyDatabaseToDrive([this] { return folder_; }));
                 QCOMPARE(a.messages().size(), 1);
                 QCOMPARE(a.messages()[0].text,
                          QStringLiteral("На диске ") + QDir::toNativeSeparators(folder_) +
                              QStringLiteral(" хранится сама открытая база данных (") +
                              QDir::toNativeSeparators(main_) +
                              QStringLiteral("): копия не может заменить ее. Выберите другой "
                                             "диск."));
             }},
            {"copy to a drive",
             [&](ScriptedAnswerer& a) {
                 a.onDialog(PickDrive(drive_));
                 CopyToDriveCommand();
                 QVERIFY(QFileInfo::exists(onDisk));
             }},
            {"copy over a copy on the drive",
             [&](ScriptedAnswerer& a) {
                 a.onDialog(PickDrive(drive_));
                 a.answer(Answer::Yes);
                 CopyToDriveCommand();
             }},
            {"save as over the file in use",
             [&](ScriptedAnswerer& a) {
                 a.chooseFile(main_);
                 QVERIFY(!SaveDatabaseAsCommand());
             }},
            {"compact", [](ScriptedAnswerer&) { QVERIFY(!CompactDatabaseCommand()); }},
            {"archive", [](ScriptedAnswerer&) { QVERIFY(!АрхивироватьБазу(true).isEmpty()); }},
            {"letter", [](ScriptedAnswerer&) { QVERIFY(!MailDatabaseCommand()); }},
            {"export to XML", [](ScriptedAnswerer&) { QVERIFY(!ExportXmlCommand()); }},
            {"open the file in use",
             [&](ScriptedAnswerer& a) {
                 a.chooseFile(main_);
                 QVERIFY(!OpenDatabaseCommand());
             }},
            {"restore of the file in use",
             [&](ScriptedAnswerer& a) {
                 a.onDialog(PickDrive(drive_));
                 a.chooseFile(main_);
                 QVERIFY(!RestoreFromDriveCommand());
             }},
            {"restore",
             [&](ScriptedAnswerer& a) {
                 a.onDialog(PickDrive(drive_));
                 a.answer(Answer::Yes);
                 QVERIFY(RestoreFromDriveCommand());
             }},
            {"save as",
             [&](ScriptedAnswerer& a) {
                 a.chooseFile(path(QStringLiteral("копия.mdb")));
                 QVERIFY(SaveDatabaseAsCommand());
             }},
            {"open another file",
             [&](ScriptedAnswerer& a) {
                 a.chooseFile(other);
                 QVERIFY(OpenDatabaseCommand());
             }},
            {"create a new file",
             [&](ScriptedAnswerer& a) {
                 a.chooseFile(path(QStringLiteral("новая.mdb")));
                 a.onDialog(NewDbParameters(true));
                 QVERIFY(CreateDatabaseCommand());
             }},
        };
        for (const Step& step : steps) {
            {
                ScriptedAnswerer answers;
                step.run(answers);
            }
            if (QTest::currentTestFailed()) QFAIL(step.name);
            const QString inUse = App().AppDb->Path();
            QVERIFY2(WriteLockedForOthers(inUse), step.name);
            // A second copy of the program is refused.
            QVERIFY2(!SecondProgramWrites(inUse), step.name);
            // The program itself still writes.
            App().AppDb->Execute(
                QStringLiteral("INSERT INTO groupp (num, gname) VALUES (8, \"Своя\")"));
        }
        QCOMPARE(QFileInfo(App().AppDb->Path()).fileName(), QStringLiteral("новая.mdb"));
    }

    // Locks of the kind the engine keeps belong to the process: a handle of the file opened and
    // closed anywhere in the program drops them. The guard that refuses a second copy of the
    // program belongs to a descriptor of its own and stays.
    void secondCopyRefusedAfterAnyHandleCloses() {
        {
            QFile file(main_);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.read(6), QByteArray("SQLite"));
        }
        QVERIFY(!WriteLockedForOthers(main_));  // the engine's lock, as the system has it
        QVERIFY(!SecondProgramWrites(main_));
        App().AppDb->Execute(
            QStringLiteral("INSERT INTO groupp (num, gname) VALUES (8, \"Своя\")"));
        App().AppDb.reset();
        QVERIFY(SecondProgramWrites(main_));  // the guard goes with the connection
    }

    // Every file dialog shown over the database's folder leaves the file locked: it tells a
    // file's type by its name alone. The file's name has an extension the dialog does not know,
    // so that a dialog that read the file to guess its type would close a handle of it.
    void dialogsKeepTheFileLocked() {
        const QString file = path(QStringLiteral("zolk 14.12.2026"));
        QVERIFY(BackupDatabase(*App().AppDb, file));
        QVERIFY(SwitchDatabase(file));
        QVERIFY(WriteLockedForOthers(file));
        kv::messages::Handler* saved = kv::messages::SetHandler(nullptr);
        QTimer poll;
        bool listed = false;
        // Closed once the dialog has listed the folder, and a while after, time enough for its
        // list to tell each file's type.
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            auto* model = dialog ? dialog->findChild<QFileSystemModel*>() : nullptr;
            // A folder dialog lists no file.
            if (!model || (dialog->fileMode() != QFileDialog::Directory &&
                           model->rowCount(model->index(folder_)) == 0))
                return;
            poll.stop();
            listed = true;
            QTimer::singleShot(400, dialog, &QDialog::reject);
        });
        const QString filter = QStringLiteral("База данных (*.mdb)|*.mdb|Все файлы (*.*)|*.*");
        using namespace kv::messages;
        const std::vector<std::pair<const char*, std::function<void()>>> dialogs = {
            {"open", [&] { GetOpenFileName("Открыть базу данных", folder_, filter); }},
            {"save", [&] { GetSaveFileName("Сохранить базу данных как", folder_, filter); }},
            {"new file",
             [&] {
                 GetNewFileName("Создать базу данных", folder_, filter,
                                [](const QString&) { return QString(); });
             }},
            {"attachment", [&] { GetOpenFileName("Вложение", folder_, "Все файлы (*.*)|*.*"); }},
            {"folder", [&] { GetExistingDirectory("Папка", folder_); }},
        };
        for (const auto& [name, show] : dialogs) {
            listed = false;
            poll.start(10);
            show();
            QVERIFY2(listed, name);
            QVERIFY2(WriteLockedForOthers(file), name);
            QVERIFY2(!SecondProgramWrites(file), name);
        }
        kv::messages::SetHandler(saved);
    }

    // The questions before a file is replaced name when each file was written, and which one is
    // newer when the one to be replaced is.
    void questionsNameTheDates() {
        const QString onDisk = QDir(drive_).filePath(QStringLiteral("zolk.mdb"));
        QVERIFY(ChangedCopy(*App().AppDb, onDisk));
        const QDateTime earlier = QDateTime(QDate(2026, 12, 1), QTime(9, 5));
        const QDateTime later = QDateTime(QDate(2026, 12, 12), QTime(17, 40));
        struct Case {
            bool restore;
            bool copyNewer;
        };
        for (const Case c :
             {Case{false, false}, Case{false, true}, Case{true, false}, Case{true, true}}) {
            SetWritten(onDisk, c.copyNewer ? later : earlier);
            SetWritten(main_, c.copyNewer ? earlier : later);
            ScriptedAnswerer answers;
            answers.onDialog(PickDrive(drive_));
            answers.answer(Answer::No);
            QVERIFY(!(c.restore ? RestoreFromDriveCommand() : CopyToDriveCommand()));
            QCOMPARE(answers.messages().size(), 1);
            const QString& text = answers.messages()[0].text;
            const QString disk = QDir::toNativeSeparators(onDisk);
            const QString used = QDir::toNativeSeparators(main_);
            if (c.restore)
                QCOMPARE(text, QStringLiteral("База данных ") + used +
                                   QStringLiteral(" (последнее сохранение ") + SavedText(main_) +
                                   QStringLiteral(") будет заменена копией ") + disk +
                                   QStringLiteral(" (последнее сохранение ") + SavedText(onDisk) +
                                   QStringLiteral(").") +
                                   (c.copyNewer ? QString()
                                                : QStringLiteral(" Копия старее текущей базы "
                                                                 "данных.")) +
                                   QStringLiteral(" Текущий файл будет сохранен рядом с ней. "
                                                  "Продолжить?"));
            else
                QCOMPARE(text, QStringLiteral("На диске ") + QDir::toNativeSeparators(drive_) +
                                   QStringLiteral(" уже есть файл ") + disk +
                                   QStringLiteral(" (последнее сохранение ") + SavedText(onDisk) +
                                   QStringLiteral("). Заменить его копией текущей базы данных "
                                                  "(последнее сохранение ") +
                                   SavedText(main_) + QStringLiteral(")?") +
                                   (c.copyNewer ? QStringLiteral(" Файл на диске новее текущей "
                                                                 "базы данных.")
                                                : QString()));
            QVERIFY(text.contains(c.copyNewer ? QStringLiteral("12.12.2026 в 17:40")
                                              : QStringLiteral("01.12.2026 в 09:05")));
        }
    }

    // A copy on the drive of the same data as the database in use is no newer for being
    // written later: copying again, or restoring it, says that it is the same data and changes
    // nothing. Once the database changes, the copy is offered to be replaced again.
    void sameDataIsNotTakenForNewer() {
        const QString onDisk = QDir(drive_).filePath(QStringLiteral("zolk.mdb"));
        {
            ScriptedAnswerer answers;
            answers.onDialog(PickDrive(drive_));
            QVERIFY(!CopyToDriveCommand());
        }
        SetWritten(onDisk, QDateTime::currentDateTime().addSecs(3600));
        const QByteArray copied = Bytes(onDisk);
        const QString disk = QDir::toNativeSeparators(onDisk);
        const QString used = QDir::toNativeSeparators(main_);
        {
            ScriptedAnswerer answers;
            answers.onDialog(PickDrive(drive_));
            answers.onDialog(PickDrive(drive_));
            QVERIFY(!CopyToDriveCommand());
            QVERIFY(!RestoreFromDriveCommand());
            QCOMPARE(answers.messages().size(), 2);
            QCOMPARE(answers.messages()[0].text,
                     QStringLiteral("На диске ") + QDir::toNativeSeparators(drive_) +
                         QStringLiteral(" уже есть копия текущей базы данных: файл ") + disk +
                         QStringLiteral(" (последнее сохранение ") + SavedText(onDisk) +
                         QStringLiteral(") совпадает с ней. Копировать заново не нужно."));
            QCOMPARE(answers.messages()[1].text,
                     QStringLiteral("Копия ") + disk +
                         QStringLiteral(" совпадает с текущей базой данных ") + used +
                         QStringLiteral(": восстанавливать нечего, работа продолжается с "
                                        "текущей базой данных."));
            QCOMPARE(answers.messages()[1].icon, Icon::Information);
        }
        QCOMPARE(Bytes(onDisk), copied);
        expectInUse(main_);
        App().AppDb->Execute(
            QStringLiteral("INSERT INTO groupp (num, gname) VALUES (8, \"Своя\")"));
        ScriptedAnswerer answers;
        answers.onDialog(PickDrive(drive_));
        answers.answer(Answer::No);
        QVERIFY(!CopyToDriveCommand());
        QCOMPARE(answers.messages().size(), 1);
        QVERIFY(answers.messages()[0].text.endsWith(
            QStringLiteral(" Файл на диске новее текущей базы данных.")));
    }

    // A full disk is named as the disk the copy was to be written on: for a restore, that of
    // the database, where the copy is brought first; for a copy, the drive's.
    // An older copy is brought up to date beside the database: a disk that takes the copy but
    // not its upgrade is the database's disk too.
    void fullDiskIsNamedByItsDisk_data() {
        QTest::addColumn<bool>("restore");
        QTest::addColumn<bool>("older");
        QTest::newRow("restore") << true << false;
        QTest::newRow("restore of an older copy") << true << true;
        QTest::newRow("copy to a drive") << false << false;
    }
    void fullDiskIsNamedByItsDisk() {
        QFETCH(bool, restore);
        QFETCH(bool, older);
        const QString onDisk = QDir(drive_).filePath(QStringLiteral("zolk.mdb"));
        if (restore) QVERIFY(ChangedCopy(*App().AppDb, onDisk));
        if (older) {
            auto copy = kv::dao::Database::Open(onDisk);
            copy->ExecNative(QStringLiteral(
                "INSERT INTO j_attend (IDCH, jdate, status, statusUch, IDG) WITH RECURSIVE n(i) AS "
                "(SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) SELECT i % 300, "
                "date('2020-01-01', '+' || (i % 2000) || ' days'), 1, -1, i % 12 FROM n"));
            copy->Execute(QStringLiteral("DROP INDEX jdate ON j_attend"));
            copy->Execute(QStringLiteral("UPDATE INF SET appMinor = appMinor - 1"));
        }
        const QByteArray bytes = Bytes(main_);
        const QStringList onDrive = DataFiles(drive_);
        ScriptedAnswerer answers;
        answers.onDialog(PickDrive(drive_));
        answers.answer(Answer::Yes);
        {
            kv::test::FullDisk disk;
            if (older)
                disk.setRoom(QFileInfo(onDisk).size() + 16 * 1024);
            else
                disk.setFull(true);
            QVERIFY(!(restore ? RestoreFromDriveCommand() : CopyToDriveCommand()));
        }
        for (const auto& message : answers.messages())
            QVERIFY2(!message.text.contains(QStringLiteral(".part")), qPrintable(message.text));
        const QString written = restore ? main_ : onDisk;
        const QString reason =
            QStringLiteral("Причина: на диске ") +
            QDir::toNativeSeparators(QStorageInfo(QFileInfo(written).absolutePath()).rootPath()) +
            QStringLiteral(" недостаточно места для файла ") + QDir::toNativeSeparators(written);
        QVERIFY2(answers.messages().last().text.endsWith(reason),
                 qPrintable(answers.messages().last().text));
        QVERIFY(!answers.messages().last().text.contains(QStringLiteral("прочитать копию")));
        expectInUse(main_);
        QCOMPARE(Bytes(main_), bytes);
        QCOMPARE(DataFiles(folder_), QStringList{"zolk.mdb"});
        QCOMPARE(DataFiles(drive_), onDrive);
    }

    // ---- frmDrive --------------------------------------------------------------------------
    void driveWindow() {
        const QString second = env_.path(QStringLiteral("usb-second"));
        QDir().mkpath(second);
        const QString gone = env_.path(QStringLiteral("card-reader"));
        SetDriveSource([&] {
            return QList<DriveEntry>{{drive_, QStringLiteral("A")},
                                     {second, QStringLiteral("B")},
                                     {gone, QStringLiteral("C")}};
        });
        {
            // No medium: the message, and the window stays open.
            ScriptedAnswerer answers;
            frmDrive w;
            w.Drive1->setCurrentIndex(2);
            w.OKButton_Click();
            QCOMPARE(answers.messages().size(), 1);
            QCOMPARE(answers.messages()[0].text,
                     QStringLiteral("Выбранный диск не существует, либо не готов носитель. "
                                    "Выберите другой диск или нажмите Отмена."));
            QCOMPARE(w.result(), int(QDialog::Rejected));
            QCOMPARE(App().RefreshAfterSave, 0);
            QVERIFY(SelectedDrive().isEmpty());
            w.Drive1->setCurrentIndex(1);
            w.OKButton_Click();
            QCOMPARE(App().RefreshAfterSave, -1);
            QCOMPARE(SelectedDrive(), second);
        }
        {
            // Opened again: the drive chosen before is preselected; the close box keeps it.
            frmDrive w;
            QCOMPARE(w.currentDrive(), second);
            QCOMPARE(App().RefreshAfterSave, 0);
            w.show();
            w.close();
            QCOMPARE(SelectedDrive(), second);
        }
        {
            // Esc is Cancel: nothing is chosen and nothing preselected next time.
            frmDrive w;
            w.show();
            QTest::keyClick(&w, Qt::Key_Escape);
            QVERIFY(SelectedDrive().isEmpty());
            QCOMPARE(App().RefreshAfterSave, 0);
        }
        QCOMPARE(frmDrive().windowTitle(), QStringLiteral("Выбор диска"));
    }
};

QTEST_MAIN(TestFileCommands)
#include "test_file_commands.moc"
