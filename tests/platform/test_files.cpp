/*
 * Exercises the kv::files helpers on real files: cleaning file names from titles, finding the
 * program folder and resources, existence and size checks, creating folders, deleting, overwriting
 * copies, appending to logs and the permission modes of what gets created. Paths come from env_,
 * whose folders stand in for the program folder and the user's data folder. Tests that change
 * KVARION_HOME or the working directory restore them before comparing, since a failing QCOMPARE
 * returns at once and would otherwise carry the change into later tests.
 */
#include <QDir>
#include <QFile>
#include <QtTest>

#include <sys/stat.h>

#include "platform/files.h"
#include "testsupport.h"

using namespace kv::files;

namespace {

// True only when the file opened and every byte was written; WriteOnly truncates, so a shorter
// write replaces longer old content.
bool WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    // A marker rather than an empty array, so an unreadable file never matches an expected empty
    // content.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

}  // namespace

class TestFiles : public QObject {
    Q_OBJECT
    kv::test::TestEnvironment env_;

  private slots:
    // A name proposed from a title leaves out what FAT and NTFS refuse in a file name (and the
    // spaces and dots they drop at its end), keeping the rest as written.
    void fileNameFromTitle_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("name");
        QTest::newRow("colon") << "Расход: документ № 2 от 10.12.2026"
                               << "Расход документ № 2 от 10.12.2026";
        QTest::newRow("every refused character") << "a\\b/c:d*e?f\"g<h>i|j"
                                                 << "abcdefghij";
        QTest::newRow("around spaces") << "Акт / списание | март"
                                       << "Акт списание март";
        QTest::newRow("control characters") << "Строка\tодна\nдве"
                                            << "Строка одна две";
        QTest::newRow("end and start") << "  Журнал?. . "
                                       << "Журнал";
        QTest::newRow("nothing left") << ":*?"
                                      << "Документ";
        QTest::newRow("as it is") << "Журнал учета (ф. 060/у)"
                                  << "Журнал учета (ф. 060у)";
    }
    void fileNameFromTitle() {
        QFETCH(QString, title);
        QFETCH(QString, name);
        QCOMPARE(FileNameFromTitle(title), name);
    }

    void programFolder() {
        QCOMPARE(ProgramFolder(), QDir(env_.programFolder()).absolutePath());
        QCOMPARE(ProgramFile("zolk.mdb"), env_.programFolder() + "/zolk.mdb");

        // Another KVARION_HOME, missing and relative: created and made absolute.
        const QByteArray saved = qgetenv("KVARION_HOME");
        const QString cwd = QDir::currentPath();
        // Makes the relative KVARION_HOME below resolve inside the test folder rather than
        // wherever the runner started.
        QDir::setCurrent(env_.programFolder());
        qputenv("KVARION_HOME", "другая/папка");
        const QString other = ProgramFolder();
        // Restored before the comparison so a failure cannot leave the working directory changed.
        QDir::setCurrent(cwd);
        QCOMPARE(other, env_.path("другая/папка"));
        QVERIFY(FolderExists(other));

        // Unset or empty: the user's data folder (redirected by the test environment).
        qputenv("KVARION_HOME", "");
        const QString fallback = ProgramFolder();
        // Put back before checking, for the same reason as the working directory above.
        qputenv("KVARION_HOME", saved);
        QCOMPARE(fallback, QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
        // Shows the fallback lies inside the redirected folder and not in the real user profile.
        QVERIFY2(fallback.startsWith(env_.programFolder()), qPrintable(fallback));
        QVERIFY(FolderExists(fallback));
    }

    void resourcePath() {
        const QString name = QStringLiteral("Руководство пользователя.pdf");
        // Nowhere: the program-folder path.
        QCOMPARE(ResourcePath(name), ProgramFile(name));
        // Only in the program folder.
        QVERIFY(WriteBytes(ProgramFile(name), "pdf"));
        // A resource found nowhere and one found only in the program folder resolve to the same
        // path, so both checks expect ProgramFile(name).
        QCOMPARE(ResourcePath(name), ProgramFile(name));
        // Beside the executable too: that one wins.
        const QString beside = QCoreApplication::applicationDirPath() + '/' + name;
        QVERIFY(WriteBytes(beside, "pdf"));
        const QString found = ResourcePath(name);
        // Removed before the comparison, because this is the one file written outside the test
        // folder.
        QFile::remove(beside);
        QCOMPARE(found, beside);
        // Folders count as resources ("Помощник").
        QVERIFY(CreateFolder(ProgramFile("Помощник")));
        // The folder is created only in the program folder, so the program-folder path is
        // expected.
        QCOMPARE(ResourcePath("Помощник"), ProgramFile("Помощник"));
    }

    void existence_data() {
        QTest::addColumn<QString>("name");  // relative to the test folder; "" = empty path
        QTest::addColumn<bool>("file");
        QTest::addColumn<bool>("folder");
        QTest::addColumn<qint64>("size");
        QTest::newRow("file") << "logger" << true << false << qint64(5);
        QTest::newRow("empty file") << "пусто.txt" << true << false << qint64(0);
        QTest::newRow("folder") << "Экспорт" << false << true << qint64(-1);
        QTest::newRow("missing") << "нет такого" << false << false << qint64(-1);
        // An empty path counts as neither file nor folder, and its size is -1 like a missing one.
        QTest::newRow("empty path") << "" << false << false << qint64(-1);
    }
    void existence() {
        QFETCH(QString, name);
        QFETCH(bool, file);
        QFETCH(bool, folder);
        QFETCH(qint64, size);
        // Written again in every row, so each row stands on its own whatever order rows run in.
        QVERIFY(WriteBytes(env_.path("logger"), "12345"));
        QVERIFY(WriteBytes(env_.path("пусто.txt"), ""));
        QVERIFY(CreateFolder(env_.path("Экспорт")));
        // An empty name gives a null QString; env_.path("") would name the test folder itself.
        const QString path = name.isEmpty() ? QString() : env_.path(name);
        QCOMPARE(FileExists(path), file);
        QCOMPARE(FolderExists(path), folder);
        QCOMPARE(FileSize(path), size);
    }

    void createAndDelete() {
        const QString nested = env_.path("Архив/2024/май");
        QVERIFY(CreateFolder(nested));
        // Creating an existing folder counts as success, and intermediate folders are made along
        // the way.
        QVERIFY(CreateFolder(nested));  // already there: still true
        QVERIFY(FolderExists(nested));
        QVERIFY(!CreateFolder(QString()));
        const QString file = nested + "/a.txt";
        QVERIFY(WriteBytes(file, "x"));
        QVERIFY(!DeleteFile(nested));  // a folder is no file
        QVERIFY(DeleteFile(file));
        QVERIFY(!FileExists(file));
        // Deleting a file that is already gone reports failure rather than success.
        QVERIFY(!DeleteFile(file));  // already gone
    }

    void copyFile() {
        const QString from = env_.path("zolk.mdb");
        const QString to = env_.path("Архив/zolk.mdb");
        QVERIFY(CreateFolder(env_.path("Архив")));
        QVERIFY(WriteBytes(from, "new content"));
        QVERIFY(WriteBytes(to, "an older and longer content"));
        QVERIFY(CopyFileOverwrite(from, to));
        QCOMPARE(ReadBytes(to), QByteArray("new content"));
        QCOMPARE(ReadBytes(from), QByteArray("new content"));
        // Copying a file onto itself must succeed without truncating it.
        QVERIFY(CopyFileOverwrite(to, to));  // onto itself: nothing lost
        QCOMPARE(ReadBytes(to), QByteArray("new content"));
        // Into a new file, and a large file in several pieces.
        const QByteArray big(300 * 1024 + 7, 'z');
        QVERIFY(WriteBytes(from, big));
        QVERIFY(CopyFileOverwrite(from, env_.path("Архив/copy.mdb")));
        QCOMPARE(ReadBytes(env_.path("Архив/copy.mdb")), big);
        // Failures leave the target as it was and no stray files behind.
        QVERIFY(!CopyFileOverwrite(env_.path("нет.mdb"), to));
        QVERIFY(!CopyFileOverwrite(from, env_.path("нет папки/zolk.mdb")));
        QVERIFY(!CopyFileOverwrite(from, env_.path("Архив")));  // a folder
        // None of the three failed copies, whether from a missing source, into a missing folder or
        // onto a folder, changed the earlier target.
        QCOMPARE(ReadBytes(to), QByteArray("new content"));
        // Hidden is included so a leftover temporary dot-file from a failed copy would show up
        // here.
        QCOMPARE(QDir(env_.path("Архив")).entryList(QDir::Files | QDir::Hidden),
                 QStringList({"copy.mdb", "zolk.mdb"}));
    }

    void appendText() {
        const QString log = env_.path("logger");
        QFile::remove(log);
        // The log was just removed, so the first append must create it.
        QVERIFY(AppendText(log, "01.09.2024 (9:00:00): Открыто главное окно\r\n"));
        QVERIFY(AppendText(log, "второе\r\n"));
        QCOMPARE(QString::fromUtf8(ReadBytes(log)),
                 QStringLiteral("01.09.2024 (9:00:00): Открыто главное окно\r\nвторое\r\n"));
        // Appending does not create missing parent folders.
        QVERIFY(!AppendText(env_.path("нет папки/logger"), "x"));
    }

    // Health records: what the program creates (the program folder, its folders, the log, a
    // new database) is its owner's only; a file or folder that is there keeps its mode.
    void ownerOnlyModes() {
        const QString nested = env_.path("Документы/2024/май");
        QVERIFY(CreateFolder(env_.path("Документы")));
        QVERIFY(QFile::setPermissions(env_.path("Документы"),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                          QFile::ReadGroup | QFile::ExeGroup));
        QVERIFY(CreateFolder(nested));
        // A folder that was already there keeps its 0750, while the folders CreateFolder adds
        // below it get 0700.
        QCOMPARE(Mode(env_.path("Документы")), 0750);
        QCOMPARE(Mode(env_.path("Документы/2024")), 0700);
        QCOMPARE(Mode(nested), 0700);

        const QByteArray saved = qgetenv("KVARION_HOME");
        qputenv("KVARION_HOME", QFile::encodeName(env_.path("новая/программа")));
        const QString home = ProgramFolder();
        qputenv("KVARION_HOME", saved);
        // ProgramFolder creates the missing folder and its missing parent, both owner-only.
        QCOMPARE(Mode(home), 0700);
        QCOMPARE(Mode(env_.path("новая")), 0700);

        const QString log = nested + "/logger";
        QVERIFY(AppendText(log, "первая\r\n"));
        // A log created by AppendText is readable and writable by its owner only.
        QCOMPARE(Mode(log), 0600);
        QVERIFY(
            QFile::setPermissions(log, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        QVERIFY(AppendText(log, "вторая\r\n"));
        // Appending to an existing file leaves the mode set on it just before.
        QCOMPARE(Mode(log), 0640);
    }

  private:
    // Returns the permission bits of path, or -1 when stat fails; encodeName turns the Cyrillic
    // paths into the local file-name encoding.
    static int Mode(const QString& path) {
        struct stat st {};
        // The 07777 mask drops the file-type bits and keeps the setuid, setgid and sticky bits
        // along with rwx.
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    }
};

// A QCoreApplication is needed for applicationDirPath and QStandardPaths, and no GUI is.
QTEST_GUILESS_MAIN(TestFiles)
#include "test_files.moc"
