#include "database/file_commands.h"

#include <signal.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStorageInfo>
#include <QUrl>
#include <QXmlStreamWriter>
#include <cerrno>
#include <filesystem>
#include <memory>

#include "core/app_state.h"
#include "core/desktop.h"
#include "core/log.h"
#include "core/seams.h"
#include "core/setting_keys.h"
#include "database/check.h"
#include "database/create.h"
#include "platform/convert.h"
#include "platform/dao/database.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/settings.h"

namespace kv::database {

using kv::core::App;
using kv::messages::Answer;
using kv::messages::Buttons;
using kv::messages::Icon;

namespace {

const QString kDatabaseFilter = QStringLiteral("База данных (*.mdb)|*.mdb|Все файлы (*.*)|*.*");
const QString kDefaultName = QStringLiteral("zolk.mdb");

// ---- Small helpers ---------------------------------------------------------------------------

QString Native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

QString Absolute(const QString& path) {
    return QFileInfo(path).absoluteFilePath();
}

std::filesystem::path FsPath(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// One file under two names is one file: another spelling, a link, a hard link (the system's
// identity of the file, not its path).
bool SameFile(const QString& a, const QString& b) {
    if (a.isEmpty() || b.isEmpty()) return false;
    const QFileInfo fa(a), fb(b);
    if (fa.exists() && fb.exists()) {
        std::error_code ec;
        return std::filesystem::equivalent(FsPath(a), FsPath(b), ec);
    }
    return fa.absoluteFilePath() == fb.absoluteFilePath();
}

// Moves `from` over `to` in one step (both in one folder).
bool ReplaceFile(const QString& from, const QString& to, QString* error) {
    std::error_code ec;
    std::filesystem::rename(FsPath(from), FsPath(to), ec);
    if (ec && error)
        *error = kv::files::MarkedUnchangeable(to) ? kv::files::UnchangeableReason(to)
                                                   : QString::fromLocal8Bit(ec.message().c_str());
    return !ec;
}

}  // namespace

bool HeldByAnother(const QString& path, std::unique_ptr<kv::dao::Database>* lock) {
    if (!QFileInfo::exists(path)) return false;
    try {
        auto db = kv::dao::Database::Open(path, kv::dao::Database::Access::Exclusive);
        if (lock) *lock = std::move(db);
    } catch (const kv::Error& e) {
        return e.number() == kv::err::FileInUse || e.number() == kv::err::OpenedExclusively;
    }
    return false;
}

namespace {

QString InUseReason(const QString& path) {
    return QStringLiteral("файл ") + Native(path) +
           QStringLiteral(
               " открыт в другой программе (возможно, в другой копии этой программы). "
               "Закройте его там и повторите");
}

// A copy built in a temporary file is owner-only. It takes the permissions of the file it
// replaces, else those of the file it copies, so that whoever could use that file still can.
void TakePermissions(const QString& copy, const QString& replaced, const QString& original) {
    std::error_code ec;
    const QString from = QFileInfo::exists(replaced) ? replaced : original;
    const std::filesystem::perms perms = std::filesystem::status(FsPath(from), ec).permissions();
    if (!ec) std::filesystem::permissions(FsPath(copy), perms, ec);
    if (ec)
        qWarning("Permissions of %s not taken over: %s", qPrintable(from), ec.message().c_str());
}

// Moves `from` over `to`, unless `to` is a database that someone holds open: on Linux the move
// would succeed and that program would go on writing into a file nobody sees any more. The
// lock taken for the test is held until the move is done, so nobody opens it in between.
bool ReplaceUnlessInUse(const QString& from, const QString& to, QString* error) {
    std::unique_ptr<kv::dao::Database> lock;
    if (HeldByAnother(to, &lock)) {
        if (error) *error = InUseReason(to);
        return false;
    }
    const bool replaced = ReplaceFile(from, to, error);
    lock.reset();
    return replaced;
}

// The file name of the database in use, or the default one.
QString CurrentFileName() {
    const QString name = QFileInfo(App().DbPath).fileName();
    return name.isEmpty() ? kDefaultName : name;
}

QString CurrentBaseName() {
    return QFileInfo(CurrentFileName()).completeBaseName();
}

QString Stamp() {
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
}

// When the file was last written, as the questions name it so that she sees which is newer:
// "последнее сохранение 12.12.2026 в 10:15". Read from the folder, without opening the file.
QString SavedAt(const QString& path) {
    const QDateTime at = QFileInfo(path).lastModified();
    if (!at.isValid()) return QString();
    return QStringLiteral("последнее сохранение ") + kv::convert::FormatDate(at.date()) +
           QStringLiteral(" в ") + at.time().toString(QStringLiteral("HH:mm"));
}

// Whether the files at `a` and `b` hold the same data: a copy made of the other and unchanged
// since, though written later. The database in use is read through its connection.
bool SameData(const QString& a, const QString& b) {
    QByteArray first, second;
    return kv::dao::ReadWholeFile(a, &first) && kv::dao::ReadWholeFile(b, &second) &&
           kv::dao::SameDatabaseContent(first, second);
}

// Whether the file at `a` was written later than the one at `b`.
bool WrittenLater(const QString& a, const QString& b) {
    return QFileInfo(a).lastModified() > QFileInfo(b).lastModified();
}

// A full disk named as the disk the file was to be written on.
QString FullDiskReason(const QString& file) {
    const QString folder = QFileInfo(file).absolutePath();
    return QStringLiteral("на диске ") + Native(QStorageInfo(folder).rootPath()) +
           QStringLiteral(" недостаточно места для файла ") + Native(file);
}

// `folder`/`base`_`stamp``suffix`, numbered when such a file is already there.
QString DatedPath(const QString& folder, const QString& base, const QString& suffix) {
    const QString stem = QDir(folder).filePath(base + u'_' + Stamp());
    QString path = stem + suffix;
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = stem + QStringLiteral("_%1").arg(n) + suffix;
    return path;
}

QString StartFolder() {
    const QString folder = QFileInfo(App().DbPath).absolutePath();
    return !App().DbPath.isEmpty() && QDir(folder).exists() ? folder : kv::files::ProgramFolder();
}

// A name that does not end in ".mdb" gets it: "zolk 14.12.2026" too, whose dotted date is no
// extension. A file without it would be read by whatever shows its folder, to guess its type.
QString WithDatabaseSuffix(const QString& path) {
    return kv::messages::WithSuffix(path, QStringLiteral("mdb"));
}

bool RequireOpenDatabase() {
    if (App().DbOpen && App().AppDb) return true;
    kv::messages::Show(QStringLiteral("База данных не открыта. Откройте или создайте базу данных."),
                       Icon::Exclamation);
    return false;
}

struct InUse {
    bool open;
    QString path;
};

InUse Snapshot() {
    return {App().DbOpen && App().AppDb, App().DbPath};
}

bool Changed(const InUse& before) {
    const InUse after = Snapshot();
    return before.open != after.open || !SameFile(before.path, after.path);
}

// Reopens the file in use when a step closed it (a failed create does).
void ReopenInUse(const InUse& before) {
    if (!before.open) return;
    if (App().AppDb && SameFile(App().AppDb->Path(), before.path)) return;
    SwitchDatabase(before.path);
}

// XML 1.0 has no way to write most control characters, not even as references; texts pasted
// from word processors carry them (\x0B is Word's manual line break). Returns `text` with the
// line and page breaks made line feeds and the other such characters left out; `changed` tells
// whether anything was altered.
QString XmlSafeText(const QString& text, bool* changed = nullptr) {
    const auto allowed = [](char32_t c) {
        return c == 0x09 || c == 0x0A || c == 0x0D || (c >= 0x20 && c <= 0xD7FF) ||
               (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
    };
    QString out;
    out.reserve(text.size());
    bool altered = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += ch;
            out += text.at(++i);
            continue;
        }
        if (allowed(ch.unicode())) {
            out += ch;
            continue;
        }
        altered = true;
        if (ch == u'\x0B' || ch == u'\x0C') out += u'\n';
    }
    if (changed) *changed = altered;
    return altered ? out : text;
}

// ---- Copies under way ------------------------------------------------------------------------

// A copy is noted in the settings before its file is made and forgotten once it is gone or has
// taken its target's name: the next start removes what a kill or a power cut left half-written
// ("zolk.mdb.k3Xw9Q.part"), wherever its target was, and only that.
QStringList WorkCopies() {
    const QString text = kv::settings::GetSetting(kv::core::kUserSection, kv::core::kWorkCopiesKey);
    return text.split(u'\n', Qt::SkipEmptyParts);
}

void SaveWorkCopies(const QStringList& entries) {
    if (entries.isEmpty())
        kv::settings::DeleteSetting(kv::core::kUserSection, kv::core::kWorkCopiesKey);
    else
        kv::settings::SaveSetting(kv::core::kUserSection, kv::core::kWorkCopiesKey,
                                  entries.join(u'\n'));
}

QString WorkCopyEntry(const QString& path) {
    return QString::number(::getpid()) + u'\t' + path;
}

void NoteWorkCopy(const QString& path) {
    SaveWorkCopies(WorkCopies() << WorkCopyEntry(path));
}

void ForgetWorkCopy(const QString& path) {
    QStringList entries = WorkCopies();
    if (entries.removeAll(WorkCopyEntry(path)) > 0) SaveWorkCopies(entries);
}

// The name of a copy beside its target: the target's name, six letters or digits, ".part".
const QRegularExpression& WorkCopyName() {
    static const QRegularExpression name(QStringLiteral("^.+\\.[A-Za-z0-9]{6}\\.part$"));
    return name;
}

QString RandomTag() {
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString tag;
    for (int i = 0; i < 6; ++i)
        tag += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)]);
    return tag;
}

// A file beside `target` for a copy being made, removed again unless kept. The file is made and
// its descriptor closed at once: the copy may become the database a connection holds, and
// closing any descriptor of a file drops every lock the program holds on it.
class TempFile {
  public:
    explicit TempFile(QString name) : name_(std::move(name)) {}
    ~TempFile() {
        if (!kept_) QFile::remove(name_);
        ForgetWorkCopy(name_);
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    const QString& fileName() const { return name_; }
    void keep() { kept_ = true; }

  private:
    QString name_;
    bool kept_ = false;
};

std::unique_ptr<TempFile> TempBeside(const QString& target, QString* error) {
    const QFileInfo info(target);
    const QDir folder(info.absolutePath());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name =
            folder.filePath(info.fileName() + u'.' + RandomTag() + QStringLiteral(".part"));
        if (QFileInfo::exists(name)) continue;
        // Noted before it is made: a kill in between leaves no file unnoted.
        NoteWorkCopy(name);
        QFile file(name);
        // Owner-only until it takes the permissions of the file it replaces: it holds health
        // records.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                      QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            return std::make_unique<TempFile>(name);
        ForgetWorkCopy(name);
        if (!QFileInfo::exists(name)) {
            if (error) *error = file.errorString();
            return nullptr;
        }
    }
    if (error)
        *error = QStringLiteral("не удалось создать временный файл в папке ") +
                 Native(info.absolutePath());
    return nullptr;
}

void ShowFailure(const QString& what, const QString& why) {
    kv::messages::Show(why.isEmpty() ? what : what + QStringLiteral(" Причина: ") + why,
                       Icon::Exclamation);
}

// ---- Create and switch to a new file ---------------------------------------------------------

// A new database never replaces a file: that file may be someone's only copy.
QString ExistingFileRefusal(const QString& path) {
    return QStringLiteral("Файл ") + Native(path) +
           QStringLiteral(" уже существует. Для новой базы данных укажите другое имя файла.");
}

bool CreateAndUse(const QString& caption) {
    kv::core::WriteLog(caption);
    const InUse before = Snapshot();
    // The dialog refuses an existing file's name itself, before anything is asked.
    QString path = kv::messages::GetNewFileName(
        QStringLiteral("Создать базу данных"), StartFolder(), kDatabaseFilter, ExistingFileRefusal);
    if (path.isEmpty()) return false;
    path = Absolute(WithDatabaseSuffix(path));
    if (QFileInfo::exists(path)) {
        kv::messages::Show(ExistingFileRefusal(path), Icon::Exclamation);
        return false;
    }
    if (const QString closed = kv::files::ClosedFolderReason(path); !closed.isEmpty()) {
        ShowFailure(QStringLiteral("Не удалось создать базу данных ") + Native(path) + u'.',
                    closed);
        return false;
    }
    if (!QDir(QFileInfo(path).absolutePath()).exists()) {
        kv::messages::Show(QStringLiteral("Папка ") + Native(QFileInfo(path).absolutePath()) +
                               QStringLiteral(" не найдена."),
                           Icon::Exclamation);
        return false;
    }
    if (!CreateDatabaseFile(path)) {
        ReopenInUse(before);
        return Changed(before);
    }
    if (!SwitchDatabase(path)) ReopenInUse(before);
    return Changed(before);
}

}  // namespace

// ---- Shared procedures -----------------------------------------------------------------------

namespace {

// The file the next start opens: the setting, else the file made or opened without one.
QString RememberedDatabase() {
    return kv::settings::GetSetting(kv::core::kUserSection, kv::core::kDbKey,
                                    QDir::toNativeSeparators(kv::files::ProgramFile(kDefaultName)));
}

// Makes `path` the file the next start opens, on the checked path the passwords take: false
// when the settings' file refused it (then the setting holds what it held).
bool RememberDatabase(const QString& path) {
    if (kv::settings::FindSetting(kv::core::kUserSection, kv::core::kDbKey) &&
        SameFile(RememberedDatabase(), path))
        return true;
    return kv::settings::SaveSettingKept(kv::core::kUserSection, kv::core::kDbKey, path);
}

QString NotRememberedMessage(const QString& path, const QString& stayedOn) {
    const QString settings = QDir::toNativeSeparators(kv::settings::OpenStore()->fileName());
    const QString folder = QFileInfo(settings).absolutePath();
    const QStorageInfo disk(folder);
    const QString why = disk.isValid() && disk.bytesAvailable() < 64 * 1024
                            ? QStringLiteral("на диске ") + Native(disk.rootPath()) +
                                  QStringLiteral(" недостаточно места")
                            : QStringLiteral("файл недоступен для записи");
    return QStringLiteral("Не удалось сохранить в настройках программы (") + settings +
           QStringLiteral(": ") + why + QStringLiteral("), что работа идет с файлом ") +
           Native(path) +
           QStringLiteral(". При следующем запуске программа открыла бы другой файл, поэтому ") +
           (stayedOn.isEmpty()
                ? QStringLiteral("файл закрыт.")
                : QStringLiteral("работа продолжается с базой данных ") + Native(stayedOn) +
                      QStringLiteral(": ее программа откроет и при следующем запуске."));
}

}  // namespace

bool SwitchDatabase(const QString& path) {
    auto& app = App();
    const QString target = Absolute(path);
    const QString previous = app.DbOpen ? app.DbPath : QString();
    app.AppDb.reset();
    // Back to the file in use before; the setting still names it.
    const auto reopenPrevious = [&] {
        app.AppDb.reset();
        app.DbOpen = false;
        if (previous.isEmpty() || SameFile(previous, target)) return;
        if (!kv::ContinueOnError("database file command", [&] {
                app.AppDb = kv::dao::Database::Open(previous, kv::dao::Database::Access::Exclusive);
                app.DbOpen = true;
            }))
            app.AppDb.reset();
    };
    try {
        app.AppDb = kv::dao::Database::Open(target, kv::dao::Database::Access::Exclusive);
    } catch (const std::exception& e) {
        const kv::Error* error = dynamic_cast<const kv::Error*>(&e);
        kv::messages::Show(QStringLiteral("Не удалось открыть базу данных ") + Native(target) +
                               QStringLiteral(". ") +
                               (error ? error->description() : QString::fromLocal8Bit(e.what())),
                           Icon::Exclamation);
        reopenPrevious();
        return false;
    }
    // Her work goes where the next start finds it: a file the setting cannot name is not used.
    if (!RememberDatabase(Native(target))) {
        reopenPrevious();
        kv::messages::Show(NotRememberedMessage(target, app.DbOpen ? previous : QString()),
                           Icon::Exclamation);
        return false;
    }
    app.DbPath = Native(target);
    app.DbOpen = true;
    return true;
}

bool BackupDatabase(kv::dao::Database& source, const QString& target, QString* error) {
    // A copy moved into the place of the database it is made of would take that away from
    // under its connection, whatever name the target gives it.
    if (SameFile(target, source.Path())) {
        if (error) *error = kv::dao::OpenDatabaseTargetReason();
        return false;
    }
    const QString folder = QFileInfo(target).absolutePath();
    if (const QString closed = kv::files::ClosedFolderReason(target); !closed.isEmpty()) {
        if (error) *error = closed;
        return false;
    }
    if (!QDir(folder).exists()) {
        if (error)
            *error = QStringLiteral("папка ") + Native(folder) + QStringLiteral(" не найдена");
        return false;
    }
    std::unique_ptr<TempFile> temp = TempBeside(target, error);
    if (!temp) return false;
    bool full = false;
    if (!source.BackupTo(temp->fileName(), error, &full)) {
        if (full && error) *error = FullDiskReason(target);
        return false;
    }
    TakePermissions(temp->fileName(), target, source.Path());
    if (!ReplaceUnlessInUse(temp->fileName(), target, error)) return false;
    temp->keep();
    return true;
}

QString IntegrityProblem(const QString& path) {
    return kv::dao::IntegrityProblem(path);
}

void RemoveLeftoverCopies() {
    const QStringList entries = WorkCopies();
    QStringList still;
    for (const QString& entry : entries) {
        const qsizetype tab = entry.indexOf(u'\t');
        bool isNumber = false;
        const qint64 pid = entry.left(tab).toLongLong(&isNumber);
        if (tab <= 0 || !isNumber || pid <= 0) continue;
        // A copy of the program that still runs may still be writing it.
        if (pid != ::getpid() && (::kill(pid_t(pid), 0) == 0 || errno == EPERM)) {
            still << entry;
            continue;
        }
        const QString path = entry.mid(tab + 1);
        const QFileInfo file(path);
        if (!WorkCopyName().match(file.fileName()).hasMatch() || file.isSymLink()) continue;
        // A removable disk not attached now: its copy goes at a later start.
        if (!file.dir().exists()) {
            still << entry;
            continue;
        }
        if (file.isFile()) QFile::remove(path);
        QFile::remove(path + QStringLiteral("-journal"));
    }
    if (still.size() != entries.size()) SaveWorkCopies(still);
}

bool ExportTablesToXml(kv::dao::Database& db, const QString& path, QString* error) {
    if (kv::dao::Database::IsOpenHere(path)) {
        if (error) *error = kv::dao::OpenDatabaseTargetReason();
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("не удалось создать файл ") + Native(path) +
                     QStringLiteral(" (нет доступа к папке или диск недоступен: ") +
                     file.errorString() + u')';
        return false;
    }
    const auto attribute = [](QXmlStreamWriter& xml, const QString& name, const QString& value) {
        xml.writeAttribute(name, XmlSafeText(value));
    };
    try {
        QXmlStreamWriter xml(&file);
        xml.setAutoFormatting(true);
        xml.writeStartDocument();
        xml.writeStartElement(QStringLiteral("database"));
        attribute(xml, QStringLiteral("file"), QFileInfo(db.Path()).fileName());
        xml.writeAttribute(QStringLiteral("exported"),
                           QDateTime::currentDateTime().toString(Qt::ISODate));
        for (const QString& table : db.TableNames()) {
            xml.writeStartElement(QStringLiteral("table"));
            attribute(xml, QStringLiteral("name"), table);
            kv::dao::Recordset rs = db.OpenRecordset(table);
            for (; !rs.Eof(); rs.MoveNext()) {
                xml.writeStartElement(QStringLiteral("row"));
                for (int i = 0; i < rs.FieldCount(); ++i) {
                    const QVariant v = rs.Value(i);
                    xml.writeStartElement(QStringLiteral("field"));
                    attribute(xml, QStringLiteral("name"), rs.FieldName(i));
                    if (!v.isValid() || v.isNull()) {
                        xml.writeAttribute(QStringLiteral("null"), QStringLiteral("true"));
                    } else {
                        QString text;
                        switch (v.typeId()) {
                            case QMetaType::QDate:
                                text = v.toDate().toString(Qt::ISODate);
                                break;
                            case QMetaType::QDateTime:
                                text =
                                    v.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
                                break;
                            case QMetaType::QTime:
                                text = v.toTime().toString(QStringLiteral("HH:mm:ss"));
                                break;
                            case QMetaType::Double:
                            case QMetaType::Float:
                                text = QString::number(v.toDouble(), 'g',
                                                       QLocale::FloatingPointShortest);
                                break;
                            default:
                                text = v.toString();
                        }
                        // The stored text stays as it is; the file says where it differs.
                        bool cleaned = false;
                        text = XmlSafeText(text, &cleaned);
                        if (cleaned)
                            xml.writeAttribute(QStringLiteral("cleaned"), QStringLiteral("true"));
                        xml.writeCharacters(text);
                    }
                    xml.writeEndElement();
                }
                xml.writeEndElement();
            }
            xml.writeEndElement();
        }
        xml.writeEndElement();
        xml.writeEndDocument();
        if (xml.hasError() || file.error() != QFileDevice::NoError) {
            const QString reason = file.error() != QFileDevice::NoError
                                       ? file.errorString()
                                       : QStringLiteral("нет места на диске или диск недоступен");
            throw kv::Error(kv::err::PathNotFound, QStringLiteral("не удалось записать файл ") +
                                                       Native(path) + QStringLiteral(" (") +
                                                       reason + u')');
        }
    } catch (const kv::Error& e) {
        file.cancelWriting();
        if (error) *error = e.description();
        return false;
    } catch (const std::exception& e) {
        file.cancelWriting();
        if (error) *error = QString::fromLocal8Bit(e.what());
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = QStringLiteral("не удалось сохранить файл ") + Native(path) +
                     QStringLiteral(" (") + file.errorString() + u')';
        return false;
    }
    return true;
}

QString АрхивироватьБазу(bool quiet) {
    if (!RequireOpenDatabase()) return QString();
    const QString folder = kv::files::ProgramFile(QStringLiteral("Архив"));
    QString why;
    if (!kv::files::CreateFolder(folder)) {
        ShowFailure(QStringLiteral("Архивная копия базы данных не создана: не удалось создать "
                                   "папку ") +
                        Native(folder) + u'.',
                    QString());
        return QString();
    }
    const QString target = DatedPath(folder, CurrentBaseName(), QStringLiteral(".mdb"));
    if (!BackupDatabase(*App().AppDb, target, &why)) {
        ShowFailure(QStringLiteral("Архивная копия базы данных не создана."), why);
        return QString();
    }
    if (!quiet)
        kv::messages::Show(
            QStringLiteral("Архивная копия базы данных сохранена в файле: ") + Native(target),
            Icon::Information);
    return target;
}

void СоздатьПисьмо() {
    if (!RequireOpenDatabase()) return;
    const QString folder = kv::files::ProgramFile(QStringLiteral("Экспорт"));
    QString why;
    if (!kv::files::CreateFolder(folder)) {
        ShowFailure(QStringLiteral("Не удалось создать папку ") + Native(folder) + u'.', QString());
        return;
    }
    // A copy, not the file in use: the letter must carry a consistent file.
    const QString copy = DatedPath(folder, CurrentBaseName() + QStringLiteral("_для_письма"),
                                   QStringLiteral(".mdb"));
    if (!BackupDatabase(*App().AppDb, copy, &why)) {
        ShowFailure(QStringLiteral("Не удалось подготовить копию базы данных для письма."), why);
        return;
    }
    const auto& showLetter = kv::core::MainSeams().ShowSupportLetter;
    if (!showLetter) {
        kv::messages::Show(QStringLiteral("Отправка письма из программы сейчас недоступна. Копия "
                                          "базы данных для письма сохранена в файле: ") +
                               Native(copy),
                           Icon::Information);
        return;
    }
    showLetter(QStringList{copy});
}

// ---- The commands ----------------------------------------------------------------------------

bool CreateDatabaseCommand() {
    return CreateAndUse(QStringLiteral("&Создать базу данных..."));
}

bool SwitchToNewDatabaseCommand() {
    return CreateAndUse(QStringLiteral("Переход на новую &базу данных"));
}

bool OpenDatabaseCommand() {
    kv::core::WriteLog(QStringLiteral("&Открыть базу данных..."));
    const InUse before = Snapshot();
    QString path = kv::messages::GetOpenFileName(QStringLiteral("Открыть базу данных"),
                                                 StartFolder(), kDatabaseFilter);
    if (path.isEmpty()) return false;
    path = Absolute(path);
    if (before.open && SameFile(path, before.path)) {
        kv::messages::Show(QStringLiteral("Эта база данных уже открыта."), Icon::Information);
        return false;
    }
    // The check shows its own messages; a refused file leaves the one in use open.
    if (!CheckDatabase(path, false)) return false;
    SwitchDatabase(path);
    return Changed(before);
}

bool ShowDatabaseLocationCommand() {
    kv::core::WriteLog(QStringLiteral("&Открыть расположение базы данных..."));
    // The folder goes to the file manager as an address, never inside a command line.
    const QString folder = QFileInfo(App().DbPath).absolutePath();
    if (!App().DbPath.isEmpty() && !kv::core::OpenUrl(QUrl::fromLocalFile(folder)))
        kv::messages::Show(QStringLiteral("Не удается открыть папку ") + Native(folder) +
                               QStringLiteral(": не найдена программа для просмотра папок. "
                                              "Файл базы данных: ") +
                               Native(App().DbPath),
                           Icon::Exclamation);
    return false;
}

bool ExportXmlCommand() {
    kv::core::WriteLog(QStringLiteral("Выгрузить в XML"));
    if (!RequireOpenDatabase()) return false;
    const QString folder = kv::files::ProgramFile(QStringLiteral("Экспорт"));
    if (!kv::files::CreateFolder(folder)) {
        ShowFailure(QStringLiteral("Выгрузка не выполнена: не удалось создать папку ") +
                        Native(folder) + u'.',
                    QString());
        return false;
    }
    const QString target = DatedPath(folder, CurrentBaseName(), QStringLiteral(".xml"));
    QString why;
    if (!ExportTablesToXml(*App().AppDb, target, &why)) {
        ShowFailure(QStringLiteral("Выгрузка в XML не выполнена."), why);
        return false;
    }
    kv::messages::Show(QStringLiteral("База данных выгружена в файл: ") + Native(target),
                       Icon::Information);
    return false;
}

bool SaveDatabaseAsCommand() {
    kv::core::WriteLog(QStringLiteral("Сохранить базу данных &как..."));
    if (!RequireOpenDatabase()) return false;
    const InUse before = Snapshot();
    // The file in use is refused by the dialog, before it asks about replacing the file.
    const auto refusal = [inUse = before.path](const QString& file) {
        return SameFile(file, inUse)
                   ? QStringLiteral(
                         "База данных уже хранится в этом файле. Укажите другое имя "
                         "файла.")
                   : QString();
    };
    const QString chosen =
        kv::messages::GetSaveFileName(QStringLiteral("Сохранить базу данных как"), StartFolder(),
                                      kDatabaseFilter, nullptr, refusal);
    if (chosen.isEmpty()) return false;
    const QString path = Absolute(WithDatabaseSuffix(chosen));
    if (const QString refused = refusal(path); !refused.isEmpty()) {
        kv::messages::Show(refused, Icon::Exclamation);
        return false;
    }
    // The file dialog has asked before replacing the file it named; a file that the added
    // extension leads to has not been asked about.
    if (path != Absolute(chosen) && QFileInfo::exists(path) &&
        kv::messages::Show(QStringLiteral("Файл ") + Native(path) +
                               QStringLiteral(" уже существует. Заменить его копией текущей базы "
                                              "данных?"),
                           Icon::Exclamation, Buttons::YesNo, Answer::No) != Answer::Yes)
        return false;
    QString why;
    if (!BackupDatabase(*App().AppDb, path, &why)) {
        ShowFailure(
            QStringLiteral("Не удалось сохранить базу данных в файле ") + Native(path) + u'.', why);
        return false;
    }
    if (SwitchDatabase(path))
        // Her work goes on in the copy, not in the file she had open: she is told so.
        kv::messages::Show(QStringLiteral("База данных сохранена в файле ") + Native(path) +
                               QStringLiteral(". Теперь вы работаете в этом файле; в файл ") +
                               Native(before.path) +
                               QStringLiteral(" изменения больше не записываются."),
                           Icon::Information);
    return Changed(before);
}

bool CopyDatabaseToDrive(const std::function<QString()>& chooseDrive) {
    kv::core::WriteLog(QStringLiteral("Скопировать на съемный &диск"));
    if (!RequireOpenDatabase()) return false;
    const QString drive = chooseDrive();
    if (drive.isEmpty()) return false;
    const QString target = QDir(drive).filePath(CurrentFileName());
    const QString current = App().AppDb->Path();
    // The copy would take the place of the very file it is made of.
    if (SameFile(target, current) || kv::dao::Database::IsOpenHere(target)) {
        kv::messages::Show(QStringLiteral("На диске ") + Native(drive) +
                               QStringLiteral(" хранится сама открытая база данных (") +
                               Native(target) +
                               QStringLiteral("): копия не может заменить ее. Выберите другой "
                                              "диск."),
                           Icon::Exclamation);
        return false;
    }
    // A copy of the same data is no newer for being written later: the contents are compared
    // before the dates.
    if (QFileInfo::exists(target) && SameData(target, current)) {
        kv::messages::Show(QStringLiteral("На диске ") + Native(drive) +
                               QStringLiteral(" уже есть копия текущей базы данных: файл ") +
                               Native(target) + QStringLiteral(" (") + SavedAt(target) +
                               QStringLiteral(") совпадает с ней. Копировать заново не нужно."),
                           Icon::Information);
        return false;
    }
    if (QFileInfo::exists(target) &&
        kv::messages::Show(QStringLiteral("На диске ") + Native(drive) +
                               QStringLiteral(" уже есть файл ") + Native(target) +
                               QStringLiteral(" (") + SavedAt(target) +
                               QStringLiteral("). Заменить его копией текущей базы данных (") +
                               SavedAt(current) + QStringLiteral(")?") +
                               (WrittenLater(target, current)
                                    ? QStringLiteral(" Файл на диске новее текущей базы данных.")
                                    : QString()),
                           Icon::Exclamation, Buttons::YesNo, Answer::No) != Answer::Yes)
        return false;
    QString why;
    if (!BackupDatabase(*App().AppDb, target, &why)) {
        ShowFailure(
            QStringLiteral("Не удалось скопировать базу данных на диск ") + Native(drive) + u'.',
            why);
        return false;
    }
    kv::messages::Show(QStringLiteral("База данных скопирована в файл: ") + Native(target),
                       Icon::Information);
    return false;
}

bool RestoreDatabaseFromDrive(const std::function<QString()>& chooseDrive) {
    kv::core::WriteLog(QStringLiteral("Восстановить cо съем&ного дискa"));
    const QString drive = chooseDrive();
    if (drive.isEmpty()) return false;
    QString source = QDir(drive).filePath(CurrentFileName());
    if (!QFileInfo(source).isFile()) {
        source = kv::messages::GetOpenFileName(QStringLiteral("Восстановить базу данных"), drive,
                                               kDatabaseFilter);
        if (source.isEmpty()) return false;
    }
    source = Absolute(source);
    const QString target =
        Absolute(App().DbPath.isEmpty() ? kv::files::ProgramFile(kDefaultName) : App().DbPath);
    if (SameFile(source, target)) {
        kv::messages::Show(QStringLiteral("Выбран файл базы данных, которая сейчас открыта. "
                                          "Выберите копию на съемном диске."),
                           Icon::Exclamation);
        return false;
    }
    const QString refused = QStringLiteral(
        "Восстановление не выполнено, работа продолжается с "
        "текущей базой данных.");
    // A copy behind a folder she may not open cannot be read, whatever it holds.
    if (const QString closed = kv::files::ClosedFolderReason(source); !closed.isEmpty()) {
        ShowFailure(refused, closed);
        return false;
    }
    // The file in use here is ours to replace; any other must not be held by anyone.
    const bool ours = App().AppDb && SameFile(App().AppDb->Path(), target);
    if (!ours && HeldByAnother(target)) {
        ShowFailure(refused, InUseReason(target));
        return false;
    }
    if (QFileInfo::exists(target) && SameData(source, target)) {
        kv::messages::Show(QStringLiteral("Копия ") + Native(source) +
                               QStringLiteral(" совпадает с текущей базой данных ") +
                               Native(target) +
                               QStringLiteral(": восстанавливать нечего, работа продолжается с "
                                              "текущей базой данных."),
                           Icon::Information);
        return false;
    }
    if (QFileInfo::exists(target) &&
        kv::messages::Show(
            QStringLiteral("База данных ") + Native(target) + QStringLiteral(" (") +
                SavedAt(target) + QStringLiteral(") будет заменена копией ") + Native(source) +
                QStringLiteral(" (") + SavedAt(source) + QStringLiteral(").") +
                (WrittenLater(target, source) ? QStringLiteral(" Копия старее текущей базы данных.")
                                              : QString()) +
                QStringLiteral(" Текущий файл будет сохранен рядом с ней. "
                               "Продолжить?"),
            Icon::Exclamation, Buttons::YesNo, Answer::No) != Answer::Yes)
        return false;

    // The copy is brought beside the database and checked there before anything is replaced.
    QString why = IntegrityProblem(source);
    if (!why.isEmpty()) {
        kv::messages::Show(QStringLiteral("Файл ") + Native(source) +
                               QStringLiteral(" поврежден или не является базой данных (") + why +
                               QStringLiteral("). ") + refused,
                           Icon::Stop);
        return false;
    }
    std::unique_ptr<TempFile> temp = TempBeside(target, &why);
    if (!temp) {
        ShowFailure(refused, why);
        return false;
    }
    {
        bool copied = false;
        bool full = false;
        try {
            copied =
                kv::dao::Database::OpenReadOnly(source)->BackupTo(temp->fileName(), &why, &full);
        } catch (const kv::Error& e) {
            why = e.description();
        }
        // The copy is written beside the database: a full disk is the database's, not the
        // drive it is read from.
        if (full) {
            ShowFailure(refused, FullDiskReason(target));
            return false;
        }
        if (!copied) {
            ShowFailure(QStringLiteral("Не удалось прочитать копию с диска. ") + refused, why);
            return false;
        }
    }
    why = IntegrityProblem(temp->fileName());
    if (!why.isEmpty()) {
        kv::messages::Show(QStringLiteral("Файл ") + Native(source) +
                               QStringLiteral(" поврежден (") + why + QStringLiteral("). ") +
                               refused,
                           Icon::Stop);
        return false;
    }
    // The structure check brings an older copy up to date. Its messages name the copy she
    // chose, not the work file; a full disk is the database's, where the copy is upgraded.
    {
        const FileCheckOutcome checked = CheckExistingFile(
            temp->fileName(), Native(source), {App().ExclusiveSwitch, App().SharedOpenAllowed});
        for (qsizetype i = 0; i < checked.notices.size() - (checked.diskFull ? 1 : 0); ++i)
            kv::messages::Show(checked.notices[i].text, checked.notices[i].icon);
        if (checked.diskFull) {
            ShowFailure(refused, FullDiskReason(target));
            return false;
        }
        if (!checked.ready) {
            kv::messages::Show(refused, Icon::Exclamation);
            return false;
        }
    }

    // Keep the current file beside it before it is replaced.
    const InUse before = Snapshot();
    QString kept;
    if (QFileInfo::exists(target)) {
        kept =
            DatedPath(QFileInfo(target).absolutePath(),
                      QFileInfo(target).completeBaseName() + QStringLiteral("_до_восстановления"),
                      QStringLiteral(".mdb"));
        const bool keptOk = before.open && App().AppDb && SameFile(App().AppDb->Path(), target)
                                ? BackupDatabase(*App().AppDb, kept, &why)
                                : kv::files::CopyFileOverwrite(target, kept);
        if (!keptOk) {
            ShowFailure(QStringLiteral("Не удалось сохранить текущую базу данных. ") + refused,
                        why);
            return false;
        }
    }

    TakePermissions(temp->fileName(), target, source);
    App().AppDb.reset();
    if (!ReplaceUnlessInUse(temp->fileName(), target, &why)) {
        ReopenInUse(before);
        ShowFailure(refused, why);
        return false;
    }
    temp->keep();
    if (!SwitchDatabase(target)) {
        // Put the kept file back so the user works on where they were.
        if (!kept.isEmpty() && kv::files::CopyFileOverwrite(kept, target)) SwitchDatabase(target);
        return Changed(before);
    }
    kv::messages::Show(
        QStringLiteral("База данных восстановлена из файла ") + Native(source) + u'.' +
            (kept.isEmpty() ? QString()
                            : QStringLiteral(" Прежний файл сохранен: ") + Native(kept)),
        Icon::Information);
    return true;
}

bool CompactDatabaseCommand() {
    kv::core::WriteLog(QStringLiteral("&Сжать базу данных"));
    if (!RequireOpenDatabase()) return false;
    kv::dao::Database& db = *App().AppDb;
    const qint64 sizeBefore = kv::files::FileSize(db.Path());
    try {
        const QStringList problems = db.QuickCheck();
        if (problems != QStringList{QStringLiteral("ok")}) {
            kv::messages::Show(QStringLiteral("База данных повреждена (") +
                                   problems.mid(0, 3).join(QStringLiteral("; ")) +
                                   QStringLiteral("). Сжатие не выполнено. Восстановите базу "
                                                  "данных из копии."),
                               Icon::Stop);
            return false;
        }
        db.ExecNative(QStringLiteral("VACUUM"));
    } catch (const kv::Error& e) {
        ShowFailure(QStringLiteral("Сжатие базы данных не выполнено."), e.description());
        return false;
    }
    const qint64 sizeAfter = kv::files::FileSize(db.Path());
    kv::messages::Show(QStringLiteral("Сжатие базы данных выполнено. Размер файла: было %1 КБ, "
                                      "стало %2 КБ.")
                           .arg((sizeBefore + 1023) / 1024)
                           .arg((sizeAfter + 1023) / 1024),
                       Icon::Information);
    return false;
}

bool ArchiveDatabaseCommand() {
    kv::core::WriteLog(QStringLiteral("&Архивировать базу данных"));
    АрхивироватьБазу(false);
    return false;
}

bool MailDatabaseCommand() {
    kv::core::WriteLog(QStringLiteral("&Вложить в письмо базу данных"));
    СоздатьПисьмо();
    return false;
}

}  // namespace kv::database
