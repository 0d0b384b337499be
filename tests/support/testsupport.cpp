/*
 * Builds the throwaway environment that the widget tests run the program in, plus helpers that act
 * on the program the way a user's hardware would. TestEnvironment points every settings, data and
 * cache path at its own folder, installs the program's input rules, and puts Unanswered beneath
 * the message handlers a test adds. The scoped guards (UnwritableStore, OwnPermissionsOnly,
 * FullDisk, RealBoxCloser) change process-wide state in their constructors and put it back in
 * their destructors. The input helpers build wheel, click, drop, menu and key events as the
 * platform sends them. SendTyped turns text into key presses for both TypeAsKeyboard and
 * TypeToWindow, and a static initializer sizes the headless screen before main runs.
 */
#include "testsupport.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sqlite3.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <set>

#include <QtTest/qtestspontaneevent.h>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDialog>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QSettings>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTemporaryFile>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>
#include <QWindow>

#include "platform/dao/database.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/settings.h"
#include "platform/ui/box_rules.h"
#include "platform/ui/closing_click.h"
#include "platform/ui/message_boxes.h"
#include "platform/ui/question_keys.h"

namespace kv::test {

namespace messages = kv::messages;

// The fallback under every ScriptedAnswerer: answers as a user who only presses Enter or Esc
// would, and says so, so a forgotten answer shows up in the output instead of a hung test.
class TestEnvironment::Unanswered : public messages::Handler {
  public:
    // Makes itself the current handler and keeps the one it replaced. The destructor puts that one
    // back, so any handler set after this one must be undone first.
    Unanswered() : previous_(messages::SetHandler(this)) {}
    ~Unanswered() override { messages::SetHandler(previous_); }

    // The warning names the box's text, and the answer returned is exactly the message's
    // defaultButton.
    messages::Answer message(const messages::Message& m) override {
        qWarning("Unanswered message box: %s", qPrintable(m.text));
        return m.defaultButton;
    }
    // An empty path is returned, so the request ends with no file chosen.
    QString fileDialog(messages::FileRequest& r) override {
        qWarning("Unanswered file dialog: %s", qPrintable(r.caption));
        return QString();
    }
    // The dialog is rejected before returning, so it is not left open behind the test.
    int dialog(QDialog& d) override {
        qWarning("Unanswered modal window: %s", qPrintable(d.windowTitle()));
        d.reject();
        return QDialog::Rejected;
    }

  private:
    // The handler that was current when this one was installed; the destructor restores it.
    messages::Handler* previous_;
};

// The environment variables and QSettings paths are set before any rule or handler is installed.
// Unanswered comes last, so the window handler installed just before it becomes the one it saves
// and restores.
TestEnvironment::TestEnvironment() {
    // KVARION_HOME is the root of this environment's folder; the three subfolders below and
    // env.path() all lie under it.
    qputenv("KVARION_HOME", dir_.path().toUtf8());
    const QString settingsDir = dir_.filePath(QStringLiteral("settings"));
    const QString dataDir = dir_.filePath(QStringLiteral("data"));
    const QString cacheDir = dir_.filePath(QStringLiteral("cache"));
    // mkpath creates missing parents and also succeeds when a folder already exists.
    for (const QString& folder : {settingsDir, dataDir, cacheDir})
        QDir().mkpath(folder);
    // kv::settings finds its file through XDG_CONFIG_HOME; setPath covers any QSettings made
    // the default way. The data and cache folders keep QStandardPaths out of the real home.
    qputenv("XDG_CONFIG_HOME", settingsDir.toUtf8());
    qputenv("XDG_DATA_HOME", dataDir.toUtf8());
    qputenv("XDG_CACHE_HOME", cacheDir.toUtf8());
    // Both formats point at the same folder, because a QSettings built from only a scope may use
    // either.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir);
    // No session bus, so no keyring: the user's own keyring is never touched by a test.
    qputenv("DBUS_SESSION_BUS_ADDRESS",
            QByteArray("unix:path=") + QFile::encodeName(dir_.filePath(QStringLiteral("no-bus"))));
    // The real boxes stand under the fallback, as in the program, for tests that show one.
    kv::messages::InstallWindowHandler();
    // The program's rules for the wheel, the middle button and Enter in an open list.
    kv::boxes::InstallBoxRules();
    // The rest of a double-click whose first click closed a window reaches nothing behind it.
    kv::clicks::InstallClosingClickRule();
    // A key pressed before a question showed, or just after one closed, reaches nothing.
    kv::keys::InstallQuestionKeyRule();
    // Constructed last so that SetHandler inside Unanswered records the window handler installed
    // above as its predecessor.
    unanswered_ = std::make_unique<Unanswered>();
}

// Defined here, where Unanswered is a complete type, because std::unique_ptr needs that to delete
// it.
TestEnvironment::~TestEnvironment() = default;

// Path of the program file named "logger", as kv::files resolves it under the current home.
QString LogPath() {
    return kv::files::ProgramFile(QStringLiteral("logger"));
}

// Returns the message part of each log line, which is everything after its first "): ". Lines
// without that marker, including the empty piece after a final newline, are dropped, and a missing
// file gives an empty list. Example: "12:00 (main.cpp:40): saved" yields "saved". The \r is
// removed so that CRLF lines compare equal.
QStringList LogTexts() {
    QFile f(LogPath());
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList texts;
    for (QString line : QString::fromUtf8(f.readAll()).split(u'\n')) {
        line.remove(u'\r');
        const qsizetype at = line.indexOf(QStringLiteral("): "));
        if (at >= 0) texts << line.mid(at + 3);
    }
    return texts;
}

// Copies the whole main database with SQLite's online backup. A step of -1 copies every page at
// once, and finish returns the first error the step met, so only its result is checked. Returns
// false when the backup cannot be started.
bool CopyDatabase(sqlite3* from, sqlite3* to) {
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (!backup) return false;
    sqlite3_backup_step(backup, -1);
    return sqlite3_backup_finish(backup) == SQLITE_OK;
}

// Runs the statements in order through Database::Execute; nothing here looks at a result.
void ExecuteAll(kv::dao::Database& db, std::span<const char* const> statements) {
    for (const char* sql : statements)
        db.Execute(QString::fromUtf8(sql));
}

// Builds a small stock database: two medicines, one maker, three receipts, five storage rows, and
// expense and write-off rows that point at them. The statements use the dialect Execute takes:
// COUNTER keys, dates between #, and BIT values True, False or -1. Storage row 2 leaves out
// quantity1 and rddate, so both stay null. Expense row 4 draws on storage row 4 (B1). Storage row
// 1 (10 in, 12 in quantity1) loses 3 to an expense and 1 to a write-off.
void CreateStockFixture(kv::dao::Database& db) {
    static const char* const kStock[] = {
        "CREATE TABLE meds ([IDM] COUNTER, [mname] STRING(255), [status] SMALLINT)",
        "CREATE TABLE zavod ([IDZ] COUNTER, [zname] STRING(255), [zshname] STRING(50))",
        "CREATE TABLE receipt ([id] COUNTER, [rdate] DATETIME, [status] BIT, [№docum] STRING(20))",
        "CREATE TABLE storage ([id] COUNTER, [IDM] INTEGER, [quantity] SINGLE, [status] BIT, "
        "[rddate] DATETIME, [id_receipt] INTEGER, [seria] STRING(50), [cost] SINGLE, "
        "[date_realization] DATETIME, [IDZ] INTEGER, [quantity1] DOUBLE)",
        "CREATE TABLE expence_docum ([id] COUNTER, [ddate] DATETIME, [Status] BIT)",
        "CREATE TABLE expense ([id] COUNTER, [id_storage] INTEGER, [id_expence_docum] INTEGER, "
        "[quantity] SINGLE)",
        "CREATE TABLE spisanie ([id] COUNTER, [wdate] DATETIME, [Status] BIT)",
        "CREATE TABLE spisanie_point ([id] COUNTER, [id_storage] INTEGER, [id_spisanie] INTEGER, "
        "[quantity] SINGLE)",
        "INSERT INTO meds (mname, status) VALUES (\"Анальгин\", 0)",
        "INSERT INTO meds (mname, status) VALUES (\"Бинт\", 0)",
        "INSERT INTO zavod (zname, zshname) VALUES (\"Фармстандарт\", \"ФС\")",
        "INSERT INTO receipt (rdate, status, №docum) VALUES (#04/10/2024#, True, \"15\")",
        "INSERT INTO receipt (rdate, status, №docum) VALUES (#04/15/2024#, False, \"16\")",
        "INSERT INTO receipt (rdate, status, №docum) VALUES (#05/10/2024#, True, \"17\")",
        "INSERT INTO storage (IDM, quantity, quantity1, status, rddate, id_receipt, seria, IDZ) "
        "VALUES (1, 10, 12, -1, Null, 0, \"A1\", 1)",
        "INSERT INTO storage (IDM, quantity, status, id_receipt, seria, IDZ) VALUES (1, 20, 0, 1, "
        "\"A2\", 1)",
        "INSERT INTO storage (IDM, quantity, quantity1, status, id_receipt, seria, IDZ) VALUES (1, "
        "30, 30, 0, 2, \"A3\", 1)",
        "INSERT INTO storage (IDM, quantity, quantity1, status, id_receipt, seria, IDZ) VALUES (2, "
        "40, 40, 0, 3, \"B1\", 1)",
        "INSERT INTO storage (IDM, quantity, quantity1, status, rddate, id_receipt, seria, IDZ) "
        "VALUES (2, 5, 5, -1, #05/20/2024#, 0, \"B2\", 1)",
        "INSERT INTO expence_docum (ddate, Status) VALUES (#04/20/2024#, -1)",
        "INSERT INTO expence_docum (ddate, Status) VALUES (#04/21/2024#, 0)",
        "INSERT INTO expence_docum (ddate, Status) VALUES (#05/15/2024#, -1)",
        "INSERT INTO expense (id_storage, id_expence_docum, quantity) VALUES (1, 1, 3)",
        "INSERT INTO expense (id_storage, id_expence_docum, quantity) VALUES (2, 2, 7)",
        "INSERT INTO expense (id_storage, id_expence_docum, quantity) VALUES (2, 3, 4)",
        "INSERT INTO expense (id_storage, id_expence_docum, quantity) VALUES (4, 3, 10)",
        "INSERT INTO spisanie (wdate, Status) VALUES (#04/25/2024#, -1)",
        "INSERT INTO spisanie (wdate, Status) VALUES (#05/25/2024#, -1)",
        "INSERT INTO spisanie_point (id_storage, id_spisanie, quantity) VALUES (2, 1, 2)",
        "INSERT INTO spisanie_point (id_storage, id_spisanie, quantity) VALUES (1, 2, 1)",
    };
    ExecuteAll(db, kStock);
}

namespace {
// The handler that UnwritableStore replaced; every message DropUnwrittenWarnings keeps goes on to
// it. There is only one slot, so only one UnwritableStore may be alive at a time.
QtMessageHandler previousHandler = nullptr;
// Only warnings whose text contains "could not be written" are swallowed. Every other message
// passes through unchanged.
void DropUnwrittenWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtWarningMsg && text.contains(QLatin1String("could not be written"))) return;
    previousHandler(type, context, text);
}
}  // namespace

// Makes the settings store unwritable in one of two ways. With otherFilesWritable, the file turns
// read-only, its folder loses write permission, and OwnPermissionsOnly keeps a privileged process
// from overriding that, so writes elsewhere still work. Otherwise the process-wide file size limit
// drops to 1 byte, so any write reaching past the first byte of any file fails.
UnwritableStore::UnwritableStore(bool otherFilesWritable)
    : file_(kv::settings::OpenStore()->fileName()) {
    // Saved before any change, so the destructor can restore the exact previous mode.
    permissions_ = QFile::permissions(file_);
    QFile::setPermissions(file_, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    // The limit is read in both cases, but it is changed, and so restored, only in the second.
    getrlimit(RLIMIT_FSIZE, &limit_);
    const QString folder = QFileInfo(file_).absolutePath();
    folderPermissions_ = QFile::permissions(folder);
    if (otherFilesWritable) {
        // Read and search permission for the owner only: files stay readable, but no entry can be
        // added, removed or renamed. Writing a new file and renaming it over the store therefore
        // fails as well.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        ownOnly_ = std::make_unique<OwnPermissionsOnly>();
    } else {
        rlimit low = limit_;
        low.rlim_cur = 1;
        // With SIGXFSZ ignored, a write over the limit fails with EFBIG instead of taking the
        // signal's default action, which ends the process.
        signal_ = std::signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &low);
    }
    previousHandler = qInstallMessageHandler(&DropUnwrittenWarnings);
}

// Undoes the constructor in reverse order: first the message handler, then the capabilities or the
// size limit and signal, then the folder's mode and the file's mode.
UnwritableStore::~UnwritableStore() {
    qInstallMessageHandler(previousHandler);
    if (ownOnly_) {
        ownOnly_.reset();
    } else {
        setrlimit(RLIMIT_FSIZE, &limit_);
        std::signal(SIGXFSZ, signal_);
    }
    QFile::setPermissions(QFileInfo(file_).absolutePath(), folderPermissions_);
    QFile::setPermissions(file_, permissions_);
}

// Fills the root page of `table` in the database at `path` with noise, damaging the table while
// leaving the rest of the file alone. The read-only connection closes at the end of its block,
// before the file is opened for writing. Returns false when no table or index has that name, when
// the root page is 0 or 1, or when the file cannot be read or written.
bool OverwritePage(const QString& path, const QString& table) {
    int page = 0;
    {
        auto db = kv::dao::Database::OpenReadOnly(path);
        auto rs = db->OpenRecordset(
            QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = ?"), {table});
        // No row means sqlite_master holds nothing by that name.
        if (rs.Eof()) return false;
        page = rs.Value(0).toInt();
    }
    QFile file(path);
    if (page < 2 || !file.open(QIODevice::ReadWrite)) return false;
    // The page size stands in the header, big-endian at offset 16; 1 means 65536.
    const QByteArray header = file.read(18);
    if (header.size() < 18) return false;
    // Example: bytes 0x10 and 0x00 give 4096.
    int pageSize = (uchar(header[16]) << 8) | uchar(header[17]);
    if (pageSize == 1) pageSize = 65536;
    QByteArray noise(pageSize, Qt::Uninitialized);
    // Seeded with the page number, so the same page always gets the same noise.
    QRandomGenerator random(page);
    for (char& c : noise)
        c = char(random.bounded(256));
    // Pages are numbered from 1. With 4096-byte pages and root page 3, bytes 8192 to 12287 are
    // overwritten.
    return file.seek(qint64(page - 1) * pageSize) && file.write(noise) == pageSize;
}

// Hex SHA-256 of the file's bytes. A file that cannot be opened gives an empty array, which
// differs from the hash of an empty file.
QByteArray FileHash(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QByteArray();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result().toHex();
}

namespace {

// Whether another process finds a write lock on `length` bytes of `file` from `start`.
bool WriteLockedFromChild(const QString& file, off_t start, off_t length) {
    const QByteArray name = QFile::encodeName(file);
    // POSIX record locks belong to a process, and F_GETLK never reports the caller's own locks, so
    // the probe runs in a forked child, to which the test's own locks count as another's.
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(name.constData(), O_RDONLY);
        struct flock probe {};
        probe.l_type = F_RDLCK;
        probe.l_whence = SEEK_SET;
        probe.l_start = start;
        probe.l_len = length;
        // A read lock conflicts only with a write lock, so getting F_WRLCK back means some other
        // process holds one in the range. A free range comes back as F_UNLCK.
        const bool locked = fd >= 0 && ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type == F_WRLCK;
        ::_exit(locked ? 0 : 1);
    }
    int status = 0;
    // A failed fork or wait reads as "not locked", the same as a child that exits with 1.
    if (child < 0 || ::waitpid(child, &status, 0) != child) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

// True while any process other than the child, the test itself included, holds a write lock on
// some byte of the 512 from offset 0x40000000.
bool WriteLockedForOthers(const QString& file) {
    return WriteLockedFromChild(file, 0x40000000, 512);
}

// The same probe, on the single byte at 0x40001000.
bool GuardedForOthers(const QString& file) {
    return WriteLockedFromChild(file, 0x40001000, 1);
}

// A snapshot for comparing before and after: the size (-1 when missing), the hash, and the sorted
// names of the files beside it. A stray new file in the folder therefore shows up as a change too.
FileState StateOf(const QString& path) {
    const QFileInfo info(path);
    return {info.exists() ? info.size() : -1, FileHash(path),
            info.absoluteDir().entryList(QDir::Files, QDir::Name)};
}

// Creates folder `name` under the environment and returns the path of `file` inside it; the file
// itself is not created.
QString FileInNewFolder(const TestEnvironment& env, const QString& name, const QString& file) {
    const QString folder = env.path(name);
    QDir().mkpath(folder);
    return folder + u'/' + file;
}

// The message handler is set to null for this object's lifetime and the replaced one is restored
// on destruction. Meanwhile a 10 ms timer accepts each visible modal QMessageBox and adds its text
// to `texts`. poll_ stops when the object goes.
RealBoxCloser::RealBoxCloser() : saved_(kv::messages::SetHandler(nullptr)) {
    QObject::connect(&poll_, &QTimer::timeout, [this] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        texts << box->text();
        box->accept();
        if (box->isVisible()) box->done(0);  // never leave a box waiting
    });
    poll_.start(10);
}

RealBoxCloser::~RealBoxCloser() {
    kv::messages::SetHandler(saved_);
}

// ---- Permissions as any user has them --------------------------------------------------------

struct OwnPermissionsOnly::Saved {
    // Version 3 capability sets span _LINUX_CAPABILITY_U32S_3 words, and pid 0 names the calling
    // thread.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    bool dropped = false;
};

// Removes only the effective CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH, so a process running as
// root meets permission bits as an ordinary user does. The permitted set is untouched, which lets
// the destructor raise them again. If capget fails, nothing changes. capset acts on the calling
// thread only, so other threads keep their rights.
OwnPermissionsOnly::OwnPermissionsOnly() : saved_(std::make_unique<Saved>()) {
    if (syscall(SYS_capget, &saved_->header, saved_->data) != 0) return;
    __user_cap_data_struct lowered[_LINUX_CAPABILITY_U32S_3];
    std::memcpy(lowered, saved_->data, sizeof lowered);
    // Both capability numbers are below 32, so they live in word 0.
    lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    saved_->dropped = syscall(SYS_capset, &saved_->header, lowered) == 0;
}

OwnPermissionsOnly::~OwnPermissionsOnly() {
    // Restores the saved sets only when the drop took effect.
    if (saved_->dropped) syscall(SYS_capset, &saved_->header, saved_->data);
}

// ---- A full disk ----------------------------------------------------------------------------

namespace {

// The layer stands in for the default file system of the engine: its files are the real ones,
// only their writes pass through it.
bool g_diskFull = false;
// The default VFS when FullDisk was made, and a copy of it that differs only in name and xOpen.
sqlite3_vfs* g_realVfs = nullptr;
sqlite3_vfs g_fullDiskVfs;
// One copy of the real methods per kind of file, with the write replaced.
std::map<const sqlite3_io_methods*, sqlite3_io_methods> g_methods;

// Only growth of files in g_onDisk counts against it; rewriting bytes within a file's current size
// costs nothing.
qint64 g_room = -1;  // bytes the disk still takes; -1 for as many as asked
// The files on that disk: databases and their journals. The engine's temporary files (a sort's,
// a statement's journal) lie in the system's temporary folder, elsewhere.
std::set<const sqlite3_file*> g_onDisk;

// The room a write needs on the disk: what it adds past the file's end.
qint64 growthOf(const sqlite3_io_methods* real, sqlite3_file* file, qint64 end) {
    // Returns 0, meaning no room is needed, when room is unlimited, the file is not on the disk,
    // or its size cannot be read. Otherwise it returns `end` minus the current size, which is
    // negative for a write or truncate that ends inside the file. Example: a file of 8192 bytes
    // and a 4096-byte write at 6144 give 2048.
    sqlite3_int64 size = 0;
    if (g_room < 0 || !g_onDisk.count(file) || real->xFileSize(file, &size) != SQLITE_OK) return 0;
    return end - size;
}

// Maps a wrapped file back to its real methods by finding which copy in g_methods its pMethods
// points to. Returns nullptr when it points to none of them.
const sqlite3_io_methods* realMethods(sqlite3_file* file) {
    for (const auto& [original, copy] : g_methods)
        if (&copy == file->pMethods) return original;
    return nullptr;
}

// Example with g_room at 1000: a 4096-byte write starting at a file's end grows it by 4096. So
// 4096 - (4096 - 1000) = 1000 bytes are written, room drops to 0, and SQLITE_FULL is returned.
// After that, only the part of a write inside the file's size is written.
int writeUnlessFull(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
    if (g_diskFull) return SQLITE_FULL;
    const sqlite3_io_methods* real = realMethods(file);
    if (!real) return SQLITE_IOERR_WRITE;
    if (const qint64 growth = growthOf(real, file, offset + amount); growth > 0) {
        if (growth > g_room) {
            // As the system does: what fits is written, the rest refused.
            const qint64 fits = amount - (growth - g_room);
            if (fits > 0) real->xWrite(file, data, int(fits), offset);
            g_room = 0;
            return SQLITE_FULL;
        }
        g_room -= growth;
    }
    return real->xWrite(file, data, amount, offset);
}

// Shrinking gives the removed bytes back to the room; a truncate that grows the file takes none.
int truncateGivingRoom(sqlite3_file* file, sqlite3_int64 to) {
    const sqlite3_io_methods* real = realMethods(file);
    if (!real) return SQLITE_IOERR_TRUNCATE;
    if (const qint64 growth = growthOf(real, file, to); growth < 0) g_room -= growth;
    return real->xTruncate(file, to);
}

// The file leaves g_onDisk whether or not the real close succeeds.
int closeLeavingDisk(sqlite3_file* file) {
    const sqlite3_io_methods* real = realMethods(file);
    g_onDisk.erase(file);
    return real ? real->xClose(file) : SQLITE_IOERR_CLOSE;
}

// Opens with the real VFS, then swaps in a copy of the file's methods in which write, truncate and
// close pass through this layer. One copy is made for each distinct methods table and reused after
// that. Only main databases and main journals count against the room. A failed open, or one that
// set no methods, is returned untouched.
int openThroughLayer(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* out) {
    const int rc = g_realVfs->xOpen(g_realVfs, name, file, flags, out);
    if (rc != SQLITE_OK || file->pMethods == nullptr) return rc;
    auto [it, made] = g_methods.try_emplace(file->pMethods, *file->pMethods);
    if (made) {
        it->second.xWrite = writeUnlessFull;
        it->second.xTruncate = truncateGivingRoom;
        it->second.xClose = closeLeavingDisk;
    }
    file->pMethods = &it->second;
    if (flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_MAIN_JOURNAL)) g_onDisk.insert(file);
    return rc;
}

}  // namespace

// Registers the layer as the default VFS, so connections opened from now on use it; a connection
// already open keeps the VFS it was opened with. Starts with no fault and unlimited room. The
// state is global, so there is one FullDisk at a time.
FullDisk::FullDisk() {
    g_realVfs = sqlite3_vfs_find(nullptr);
    g_fullDiskVfs = *g_realVfs;
    g_fullDiskVfs.zName = "kv-full-disk";
    g_fullDiskVfs.xOpen = openThroughLayer;
    g_diskFull = false;
    g_room = -1;
    sqlite3_vfs_register(&g_fullDiskVfs, 1);
}

// Makes the real VFS the default again and removes the layer. Files opened through it still use
// the copies in g_methods, and with the fault and room reset those writes pass straight through.
FullDisk::~FullDisk() {
    g_diskFull = false;
    g_room = -1;
    sqlite3_vfs_register(g_realVfs, 1);
    sqlite3_vfs_unregister(&g_fullDiskVfs);
}

// Takes effect on the next write, including writes from connections already open through the
// layer.
void FullDisk::setFull(bool full) {
    g_diskFull = full;
}

// Bytes counted from now, and -1 removes the limit. At 0, writes inside a file still succeed but
// any growth fails.
void FullDisk::setRoom(qint64 bytes) {
    g_room = bytes;
}

// Hiding first lets the new modality take effect, since Qt applies modality when a window is
// shown. Returns whether the window became active within QTest's default timeout.
bool ShowActive(QWidget& window, bool modal) {
    if (modal) {
        window.hide();
        window.setWindowModality(Qt::ApplicationModal);
    }
    window.show();
    QApplication::setActiveWindow(&window);
    return QTest::qWaitForWindowActive(&window);
}

// Clicks the centre of the arrow as the widget's own style lays it out. `editable` changes that
// layout, so it is copied into the option.
void ClickListArrow(QComboBox& list) {
    QStyleOptionComboBox option;
    option.initFrom(&list);
    option.editable = list.isEditable();
    const QRect at =
        list.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, &list);
    QTest::mouseClick(&list, Qt::LeftButton, {}, at.center());
}

// F4, or Alt+Down with Alt pressed before and released after, sent to the window's handle, so the
// keys take the platform path to the focused widget.
void PressOpenKey(QWidget& widget, bool f4) {
    QWindow* handle = widget.window()->windowHandle();
    if (f4) {
        kv::test::KeyToWindow(handle, Qt::Key_F4);
        return;
    }
    QTest::keyPress(handle, Qt::Key_Alt, Qt::AltModifier);
    kv::test::KeyToWindow(handle, Qt::Key_Down, Qt::AltModifier);
    QTest::keyRelease(handle, Qt::Key_Alt);
}

// The calendar inside the visible popup, or nullptr when no popup is open or it holds no calendar.
QCalendarWidget* OpenCalendar() {
    QWidget* popup = QApplication::activePopupWidget();
    if (!popup || !popup->isVisible()) return nullptr;
    return popup->findChild<QCalendarWidget*>();
}

// Each notch is its own spontaneous wheel event of ±120, sent to the deepest child under the
// point. notify is called directly because sendEvent would clear the spontaneous flag, which the
// program's wheel rule may look at. Example: -2 sends two events of -120, and 0 sends none. A
// point of (0,0) counts as null and means the widget's centre.
void WheelOver(QWidget* widget, int notches, QPoint at, Qt::KeyboardModifiers modifiers) {
    QWidget* top = widget->window();
    const QPoint inTop = widget->mapTo(top, at.isNull() ? widget->rect().center() : at);
    QWidget* target = top->childAt(inTop);
    if (!target) target = top;
    const QPointF local = target->mapFrom(top, inTop);
    const QPointF global = top->mapToGlobal(inTop);
    for (int i = 0; i < std::abs(notches); ++i) {
        QWheelEvent notch(local, global, QPoint(), QPoint(0, notches > 0 ? 120 : -120),
                          Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&notch);
        QCoreApplication::instance()->notify(target, &notch);
    }
    QCoreApplication::processEvents();
}

// The click goes to the top window's handle, so the platform path picks the widget under the
// point.
void MiddleClickOver(QWidget* widget, QPoint at) {
    QWidget* top = widget->window();
    const QPoint inTop = widget->mapTo(top, at.isNull() ? widget->rect().center() : at);
    // Apart in time from any click before, so that two are not taken for a double click.
    QTest::mouseClick(top->windowHandle(), Qt::MiddleButton, {}, inTop,
                      QApplication::doubleClickInterval() + 1);
    QCoreApplication::processEvents();
}

// Wraps the text as plain-text mime data and drops it as DropOver does.
Qt::DropAction DropTextOver(QWidget* widget, const QString& text, QPoint at) {
    QMimeData data;
    data.setText(text);
    return DropOver(widget, data, at);
}

// Sends enter, move and drop to the first widget, from the point upward, that accepts drops and is
// enabled, stopping at the window. Each event starts unaccepted. The drop ends with IgnoreAction
// as soon as one stays unaccepted, as a refused drag does. Otherwise it returns the action the
// target settled on.
Qt::DropAction DropOver(QWidget* widget, const QMimeData& given, QPoint at) {
    auto* data = const_cast<QMimeData*>(&given);
    QWidget* top = widget->window();
    const QPoint inTop = widget->mapTo(top, at.isNull() ? widget->rect().center() : at);
    QWidget* target = top->childAt(inTop);
    if (!target) target = top;
    while (target && !(target->acceptDrops() && target->isEnabled()))
        target = target->isWindow() ? nullptr : target->parentWidget();
    if (!target) return Qt::IgnoreAction;
    const QPointF point = target->mapFrom(top, inTop);
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(point.toPoint(), offered, data, Qt::LeftButton, Qt::NoModifier);
    enter.setAccepted(false);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) return Qt::IgnoreAction;
    QDragMoveEvent move(point.toPoint(), offered, data, Qt::LeftButton, Qt::NoModifier);
    move.setAccepted(false);
    QApplication::sendEvent(target, &move);
    if (!move.isAccepted()) return Qt::IgnoreAction;
    QDropEvent drop(point, offered, data, Qt::LeftButton, Qt::NoModifier);
    // A drag without keys held is a move where the platform runs drags.
    drop.setDropAction(Qt::MoveAction);
    drop.setAccepted(false);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}

// A label for each Held case. The empty string after the switch is reached only for a value
// outside the enum.
const char* NameOf(Held held) {
    switch (held) {
        case Held::Nothing:
            return "nothing held";
        case Held::EmptyText:
            return "empty text";
        case Held::Picture:
            return "picture";
        case Held::Files:
            return "files";
        case Held::Html:
            return "formatted text";
        case Held::Text:
            return "text";
    }
    return "";
}

// Mime data for each case, as the clipboard would hold it. Nothing gives null, so the caller
// clears the clipboard instead.
std::unique_ptr<QMimeData> HeldData(Held held, const QString& text) {
    if (held == Held::Nothing) return nullptr;
    auto data = std::make_unique<QMimeData>();
    switch (held) {
        case Held::Nothing:
            break;
        case Held::EmptyText:
            data->setText(QString());
            break;
        case Held::Picture: {
            QImage picture(8, 8, QImage::Format_RGB32);
            picture.fill(Qt::red);
            data->setImageData(picture);
            break;
        }
        case Held::Files:
            data->setUrls({QUrl::fromLocalFile(QStringLiteral("/home/nurse/Справка.pdf"))});
            break;
        case Held::Html:
            data->setHtml(QStringLiteral("<p><b>Жирный</b> текст</p>"));
            break;
        case Held::Text:
            data->setText(text);
            break;
    }
    return data;
}

// setMimeData takes ownership of the data, hence release().
void HoldOnClipboard(Held held, const QString& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (held == Held::Nothing) {
        clipboard->clear();
        return;
    }
    clipboard->setMimeData(HeldData(held, text).release());
}

namespace {

// Her right click at `at` of `widget` (its middle by default), as the platform sends it, and
// `act` on the menu it opens, which is closed after; false when no menu opened.
bool OnMenuOfRightClick(QWidget* widget, QPoint at, const std::function<void(QMenu&)>& act) {
    // The answer is queued before the click, because the menu may open in a nested loop inside the
    // click, where only a timer can still reach it. It polls every 10 ms until a popup menu shows,
    // acts on it, and closes it unless the action already did. The caller waits up to 5 s for
    // that, and up to 2 s more for the window to become active again.
    QWidget* top = widget->window();
    const QPoint inTop = widget->mapTo(top, at.isNull() ? widget->rect().center() : at);
    bool opened = false;
    bool done = false;
    // A box's menu may be run modal, returning when it closes: it is answered as it opens.
    std::function<void()> answer = [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible()) {
            QTimer::singleShot(10, answer);
            return;
        }
        opened = true;
        act(*menu);
        if (menu->isVisible()) menu->close();
        done = true;
    };
    QTimer::singleShot(0, answer);
    QTest::mouseClick(top->windowHandle(), Qt::RightButton, {}, inTop);
    // If no menu appears within 5 s, `opened` stays false.
    for (int waited = 0; !done && waited < 5000; waited += 10)
        QTest::qWait(10);
    // The window has the keyboard back once the menu is gone, as on her screen.
    QTest::qWait(20);
    for (int waited = 0; QApplication::activeWindow() != top && waited < 2000; waited += 20) {
        top->activateWindow();
        QTest::qWait(20);
    }
    return opened;
}

}  // namespace

// Clicks the first enabled item whose text ends with a tab and the platform's Paste shortcut, the
// form the standard context menus use, for example "…\tCtrl+V". Returns false when no menu opened
// or no such item was found.
bool PasteByMenu(QWidget* widget, QPoint at) {
    bool clicked = false;
    OnMenuOfRightClick(widget, at, [&](QMenu& menu) {
        const QString key =
            u'\t' + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
        for (QAction* action : menu.actions()) {
            if (!action->text().endsWith(key) || !action->isEnabled()) continue;
            QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(action).center());
            clicked = true;
            break;
        }
    });
    return clicked;
}

// Lists the visible items that are not separators, with ampersands removed and " (недоступно)"
// appended to disabled ones. Example: a disabled "&Copy\tCtrl+C" becomes "Copy\tCtrl+C
// (недоступно)". Returns nullopt when no menu opened, so an empty menu and no menu differ.
std::optional<QStringList> MenuOfRightClick(QWidget* widget, QPoint at) {
    QStringList items;
    const bool opened = OnMenuOfRightClick(widget, at, [&](QMenu& menu) {
        for (QAction* action : menu.actions())
            if (action->isVisible() && !action->isSeparator())
                items << action->text().remove(u'&') +
                             (action->isEnabled() ? QString() : QStringLiteral(" (недоступно)"));
    });
    if (!opened) return std::nullopt;
    return items;
}

// One step of typing into a file dialog, to be called again until it returns true. Each call fixes
// at most one obstacle, activating the dialog and then focusing the name box, and returns false.
// Only when both hold does it type and report whether the box shows `name`. Also false when the
// dialog has no visible fileNameEdit.
bool TypeFileName(QFileDialog& dialog, const QString& name) {
    auto* box = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!box || !box->isVisible()) return false;
    if (!dialog.isActiveWindow()) {
        QApplication::setActiveWindow(&dialog);  // as the window manager does
        return false;
    }
    if (!box->hasFocus()) {
        QTest::mouseClick(box, Qt::LeftButton);
        return false;
    }
    TypeOver(box, name);
    return box->text() == name;
}

// Selects everything with Ctrl+A so the typed text replaces what was there. It then types on the
// Russian layout if any character is Cyrillic, otherwise on the US one.
void TypeOver(QLineEdit* box, const QString& text) {
    QTest::sendKeyEvent(QTest::Press, box, Qt::Key_Control, QString(), Qt::ControlModifier);
    QTest::sendKeyEvent(QTest::Click, box, Qt::Key_A, QStringLiteral("\x01"), Qt::ControlModifier);
    QTest::sendKeyEvent(QTest::Release, box, Qt::Key_Control, QString(), Qt::NoModifier);
    const bool russian = std::any_of(text.begin(), text.end(),
                                     [](QChar c) { return c.script() == QChar::Script_Cyrillic; });
    TypeAsKeyboard(box, text, russian ? KeyboardLayout::Ru : KeyboardLayout::Us);
}

namespace {

// Text standing for what a box shows, used to spot changes: a combo's index and text, a spin box's
// displayed text, or an editor's plain text. Empty for any other widget.
QString ShownIn(const QWidget* box) {
    if (auto* c = qobject_cast<const QComboBox*>(box))
        return QString::number(c->currentIndex()) + u' ' + c->currentText();
    if (auto* s = qobject_cast<const QAbstractSpinBox*>(box)) return s->text();
    if (auto* e = qobject_cast<const QLineEdit*>(box)) return e->text();
    if (auto* p = qobject_cast<const QPlainTextEdit*>(box)) return p->toPlainText();
    if (auto* t = qobject_cast<const QTextEdit*>(box)) return t->toPlainText();
    return {};
}

// A line edit counts only when it is not the inner editor of a combo or spin box, so each box is
// tried once, through its outer widget. qobject_cast on a null parent gives null.
bool IsBox(const QWidget* w) {
    if (qobject_cast<const QLineEdit*>(w))
        return !qobject_cast<const QComboBox*>(w->parentWidget()) &&
               !qobject_cast<const QAbstractSpinBox*>(w->parentWidget());
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w);
}

}  // namespace

// Takes each visible box that belongs directly to `window`, not to a child window. It plays one
// wheel notch up, two down, and a middle click near the box's left edge. Each box whose shown
// value changed, or after which focus moved, is reported, for example "kind: 0 A -> 1 B". Boxes
// are tried one after another, so a change one leaves is the starting point for the next.
QStringList BoxesTheMouseChanged(QWidget& window) {
    QStringList changed;
    for (QWidget* box : window.findChildren<QWidget*>()) {
        if (!IsBox(box) || !box->isVisible() || box->window() != &window) continue;
        const QWidget* focus = QApplication::focusWidget();
        const QString before = ShownIn(box);
        WheelOver(box, 1);
        WheelOver(box, -2);
        MiddleClickOver(box, QPoint(4, box->height() / 2));
        const QString after = ShownIn(box);
        const QString name = box->objectName().isEmpty()
                                 ? QString::fromLatin1(box->metaObject()->className())
                                 : box->objectName();
        if (after != before)
            changed << name + QStringLiteral(": ") + before + QStringLiteral(" -> ") + after;
        if (QApplication::focusWidget() != focus)
            changed << name + QStringLiteral(": took the focus");
    }
    return changed;
}

// A spontaneous close event, as from the title bar button, so close handling sees a user's close.
// notify keeps the flag that sendEvent would clear.
void CloseByItsButton(QWidget& window) {
    QCloseEvent close;
    QSpontaneKeyEvent::setSpontaneous(&close);
    QCoreApplication::instance()->notify(&window, &close);
}

// `at` is in the widget's coordinates, with no centre default here. The delay exceeds the
// double-click interval, so the click never joins an earlier one; `twice` sends a double click
// instead.
void ClickOver(QWidget* widget, QPoint at, bool twice) {
    QWidget* top = widget->window();
    const QPoint inTop = widget->mapTo(top, at);
    const int apart = QApplication::doubleClickInterval() + 1;
    if (twice)
        QTest::mouseDClick(top->windowHandle(), Qt::LeftButton, {}, inTop, apart);
    else
        QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, inTop, apart);
    QCoreApplication::processEvents();
}

// A point inside part `k` of a text split at ':' or '.', for clicking into that part. A negative k
// gives the left edge, and a k past the end gives the right edge. The target position is the
// part's start, moved one in for parts longer than one character. The first x whose cursor
// position matches is used, plus a pixel. Example: "12:45" with k 1 gives 3, moved to 4. (0, y)
// when no x matches.
QPoint PointAtPart(QLineEdit& edit, int k) {
    const QString text = edit.text();
    const QChar separator = text.contains(u':') ? u':' : u'.';
    const QStringList parts = text.split(separator);
    const int y = edit.height() / 2;
    if (k < 0) return {1, y};
    if (k >= parts.size()) return {edit.width() - 3, y};
    int at = 0;
    for (int i = 0; i < k; ++i)
        at += int(parts.value(i).size()) + 1;
    if (parts.value(k).size() > 1) ++at;
    for (int x = 0; x < edit.width(); ++x)
        if (edit.cursorPositionAt(QPoint(x, y)) == at) return {x + 1, y};
    return {0, y};
}

// Clicks into part k of the box's inner line edit; `select` double-clicks instead. Nothing happens
// when the box has no line edit.
void PointAtPart(QWidget& box, int k, bool select) {
    QLineEdit* edit = box.findChild<QLineEdit*>();
    if (!edit) return;
    ClickOver(edit, PointAtPart(*edit, k), select);
}

namespace {

// The characters typed with Shift held, besides the capitals.
constexpr char16_t kShiftedUs[] = u"~!@#$%^&*()_+{}|:\"<>?";
// The digits' row, and "," and "/" on the keys of "." and the backslash.
constexpr char16_t kShiftedRu[] = u"!\"№;%:?*()_+/,";

// A key pressed and released alone, and the keys that characters stand for.
struct NamedKey {
    char16_t c;
    Qt::Key key;
};
// Symbols in typed text that stand for keys with no character of their own. The modifier symbols
// are pressed and released alone, and \b, \t and \n give Backspace, Tab and Return.
constexpr NamedKey kNamedKeys[] = {
    {u'\b', Qt::Key_Backspace}, {u'\t', Qt::Key_Tab},     {u'\n', Qt::Key_Return},
    {u'⇧', Qt::Key_Shift},      {u'⇪', Qt::Key_CapsLock}, {u'⌃', Qt::Key_Control},
    {u'⌥', Qt::Key_Alt},        {u'⇮', Qt::Key_AltGr},    {u'◆', Qt::Key_Meta},
};

}  // namespace

// Us gives every printable ASCII character from '!' to '~', space excluded. Ru gives the 33
// lower-case letters, their capitals, the unshifted digit-row and punctuation keys, and the
// shifted characters.
QString PrintableKeys(KeyboardLayout layout) {
    if (layout == KeyboardLayout::Us) {
        QString keys;
        for (char16_t c = 0x21; c < 0x7f; ++c)
            keys += QChar(c);
        return keys;
    }
    const QString letters = QStringLiteral("йцукенгшщзхъфывапролджэячсмитьбюё");
    return letters + letters.toUpper() + QStringLiteral("1234567890-=\\.") +
           QString::fromUtf16(kShiftedRu);
}

namespace {

// Each key of `text` as a keyboard sends it on `layout`, given to `send` (see TypeAsKeyboard).
void SendTyped(const QString& text, KeyboardLayout layout,
               const std::function<bool(QTest::KeyAction, Qt::Key, const QString&,
                                        Qt::KeyboardModifiers)>& send) {
    // When `send` returns false, typing stops at once and the rest of the text is dropped.
    const QStringView shifted = layout == KeyboardLayout::Ru ? QStringView(kShiftedRu) : kShiftedUs;
    for (const QChar c : text) {
        const auto named = std::find_if(std::begin(kNamedKeys), std::end(kNamedKeys),
                                        [c](const NamedKey& k) { return k.c == c.unicode(); });
        if (named != std::end(kNamedKeys)) {
            // Backspace, Tab and Enter carry their control character, as a keyboard's do.
            const bool modifier = named->key != Qt::Key_Backspace && named->key != Qt::Key_Tab &&
                                  named->key != Qt::Key_Return;
            // Modifier keys carry no text, and Return is sent as \r, the character Enter produces,
            // even though \n is written.
            const QString sent = modifier                       ? QString()
                                 : named->key == Qt::Key_Return ? QStringLiteral("\r")
                                                                : QString(c);
            if (!send(QTest::Click, named->key, sent, Qt::NoModifier)) return;
            continue;
        }
        // A letter's key is its capital; other keys are named by their character. Shift is a key
        // of its own, pressed before the character and released after it.
        const Qt::Key key = c.isLetter() ? Qt::Key(c.toUpper().unicode()) : Qt::Key(c.unicode());
        // Example on Us: 'A' sends a Shift press, a click of Key_A with "A" and Shift, then a
        // Shift release; 'a' sends one click of Key_A with "a". A Cyrillic letter's key is its own
        // capital's code.
        const bool shift = c.isUpper() || shifted.contains(c);
        if (shift && !send(QTest::Press, Qt::Key_Shift, QString(), Qt::ShiftModifier)) return;
        if (!send(QTest::Click, key, QString(c), shift ? Qt::ShiftModifier : Qt::NoModifier))
            return;
        if (shift && !send(QTest::Release, Qt::Key_Shift, QString(), Qt::NoModifier)) return;
    }
}

}  // namespace

// Focuses `widget` first, then sends each key to whichever widget has focus at that moment, so
// keys after a focus move reach the new widget. With no focus widget, keys go to `widget`; with
// neither, typing stops. Events go straight to widgets, not through a window.
void TypeAsKeyboard(QWidget* widget, const QString& text, KeyboardLayout layout) {
    if (widget && !widget->hasFocus()) widget->setFocus();
    SendTyped(text, layout,
              [widget](QTest::KeyAction action, Qt::Key key, const QString& sent,
                       Qt::KeyboardModifiers modifiers) {
                  QWidget* target =
                      QApplication::focusWidget() ? QApplication::focusWidget() : widget;
                  if (!target) return false;
                  QTest::sendKeyEvent(action, target, key, sent, modifiers);
                  return true;
              });
}

// QuietForMs tells how long the question key rule still holds keys back. The loop waits one
// millisecond past that and asks again, until it reports none.
void WaitTillKeysTaken() {
    // A window that reaches her screen while she pauses starts her reading again.
    for (int left = kv::keys::QuietForMs(); left > 0; left = kv::keys::QuietForMs())
        QTest::qWait(left + 1);
}

void KeyToWindow(QWindow* window, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(window, key, modifiers);
}

// The char form lets QTest derive both key and text from an ASCII character.
void KeyToWindow(QWindow* window, char key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(window, key, modifiers);
}

// Keys go to the window, so the application routes them to its focus as from a keyboard. `between`
// runs after each click and each release, but not after a Shift press, letting a test run the
// program between keys. Typing stops when `window` is null.
void TypeToWindow(QWindow* window, const QString& text, KeyboardLayout layout,
                  const std::function<void()>& between) {
    // Her hand types at once, as she goes, not waiting for the program.
    SendTyped(text, layout,
              [window, &between](QTest::KeyAction action, Qt::Key key, const QString& sent,
                                 Qt::KeyboardModifiers modifiers) {
                  if (!window) return false;
                  QTest::sendKeyEvent(action, window, key, sent, modifiers);
                  if (action != QTest::Press && between) between();
                  return true;
              });
}

// Acts only on the offscreen platform, plain or already given a config file by an earlier call;
// other platforms are left as they are. The platform reads this setting when the application
// starts, so it must be set before that.
void UseScreenSize(int width, int height) {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    static const QByteArray kConfigured = "offscreen:configfile=";
    if (platform != "offscreen" && !platform.startsWith(kConfigured)) return;
    // The headless platform reads its screens from a file named in its options; the file lives
    // until the program ends, and a later size for this program is written over it.
    static QTemporaryFile file(QDir::tempPath() + QStringLiteral("/kv-screen-XXXXXX.json"));
    if (!file.isOpen() && !file.open()) return;
    // Emptied before writing, so a shorter text does not leave the tail of a longer one.
    file.resize(0);
    file.seek(0);
    file.write(
        QStringLiteral(R"({"synchronousWindowSystemEvents": false, "windowFrameMargins": true,
        "screens": [{"name": "laptop", "x": 0, "y": 0, "width": %1, "height": %2,
        "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1.0}]})")
            .arg(width)
            .arg(height)
            .toUtf8());
    // Flushed so that the platform, which reads the file by name, sees all of it.
    file.flush();
    qputenv("QT_QPA_PLATFORM", kConfigured + file.fileName().toLocal8Bit());
}

namespace {

// The headless platform's own screen (800×600) is smaller than the frame the tests give the
// program (1280×900): a key's judgement of what she sees ends at the screen's edge, so every
// test's screen holds its windows, unless the test names a size of its own.
const bool kScreenHoldsTheFrame = [] {
    UseScreenSize(1920, 1200);
    return true;
}();

}  // namespace

}  // namespace kv::test
