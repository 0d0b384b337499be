// A new database file: structure, parameters and reference rows.

#include "database/create.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <exception>

#include "core/app_state.h"
#include "database/check.h"
#include "database/file_commands.h"
#include "database/initial_data.h"
#include "database/new_db_params.h"
#include "database/seams.h"
#include "platform/dao/database.h"
#include "platform/error.h"
#include "platform/messages.h"

namespace kv::database {

namespace {

bool Failed(long number, const QString& description) {
    kv::messages::Show(QStringLiteral("Произошла ошибка при создании файла базы данных. Ошибка: ") +
                           QString::number(number) + u' ' + description + u'.',
                       kv::messages::Icon::Exclamation, kv::messages::Buttons::Ok);
    return false;
}

void RemoveDatabaseFile(const QString& path) {
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
}

// The first part of the names of the work files beside `path`.
QString WorkStem(const QString& path) {
    const QFileInfo info(path);
    return info.dir().filePath(u'.' + info.fileName() + QStringLiteral(".part"));
}

// Work files that an interrupted creation (a crash, a power cut) left beside `path`, with their
// journals, go before the next creation; one that another running creation holds stays.
void RemoveStaleWorkFiles(const QString& path) {
    const QFileInfo stem(WorkStem(path));
    const QRegularExpression workName(
        QStringLiteral("^(%1\\d*)(-journal)?$").arg(QRegularExpression::escape(stem.fileName())));
    const QDir folder = stem.dir();
    const QStringList entries =
        folder.entryList({stem.fileName() + u'*'}, QDir::Files | QDir::Hidden | QDir::System);
    QStringList works;
    for (const QString& entry : entries) {
        const QRegularExpressionMatch m = workName.match(entry);
        if (m.hasMatch() && !works.contains(m.captured(1))) works << m.captured(1);
    }
    for (const QString& name : works) {
        const QString work = folder.filePath(name);
        if (!HeldByAnother(work)) RemoveDatabaseFile(work);
    }
}

// A free name beside `path` for the file while it is being made. The file only takes its real
// name once it is complete, so a failure or a crash never leaves a half-made database there.
QString WorkPath(const QString& path) {
    const QString base = WorkStem(path);
    QString candidate = base;
    for (int n = 1; QFileInfo::exists(candidate) || QFileInfo::exists(candidate + "-journal"); ++n)
        candidate = base + QString::number(n);
    return candidate;
}

// Whether a file can be made at `work`; otherwise one message says why. The passes would each
// report the refusal in words of their own.
bool CanMakeFile(const QString& work, const QString& path) {
    QFile probe(work);
    if (probe.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        probe.close();
        probe.remove();
        return true;
    }
    kv::messages::Show(QStringLiteral("Не удается создать файл базы данных ") +
                           QDir::toNativeSeparators(path) + QStringLiteral(": в папке ") +
                           QDir::toNativeSeparators(QFileInfo(path).absolutePath()) +
                           QStringLiteral(" нельзя создавать файлы (") + probe.errorString() +
                           QStringLiteral("). Выберите папку, доступную для записи."),
                       kv::messages::Icon::Exclamation, kv::messages::Buttons::Ok);
    return false;
}

}  // namespace

bool CreateDatabaseFile(const QString& path, bool askParameters) {
    auto& app = kv::core::App();
    // The file in use stays held until the new one is made and open, or the making has failed:
    // closed while she answers the parameters, it could be taken by another copy of the program.
    const std::unique_ptr<kv::dao::Database> held = std::move(app.AppDb);

    // A pass that returns false has told the user why: a second box would only say "Ошибка: 0".
    if (QFileInfo::exists(path)) {
        // The create pass refuses an existing file with its own message and leaves it alone.
        CheckDatabase(path, true);
        return false;
    }

    RemoveStaleWorkFiles(path);
    const QString work = WorkPath(path);
    if (!CanMakeFile(work, path)) return false;
    bool placed = false;  // the complete file has its real name
    const auto discard = [&] {
        app.AppDb.reset();
        RemoveDatabaseFile(placed ? path : work);
    };
    try {
        // The checks' messages name the file as the user chose it, not its work name.
        if (!CheckDatabase(work, true, path) || !CheckDatabase(work, false, path)) {
            discard();
            return false;
        }
        app.AppDb = kv::dao::Database::Open(work, kv::dao::Database::Access::Exclusive);

        app.RefreshAfterSave = 0;
        if (askParameters && Seams().AskNewDatabaseParameters) {
            Seams().AskNewDatabaseParameters();
        } else {
            WriteNewDbParams(app.AppDb.get(),
                             ParamsFromChoice(WorkWeekItems()[kDefaultWorkWeekIndex].value,
                                              SchoolYearItems()[kDefaultSchoolYearIndex].value));
        }
        if (app.RefreshAfterSave == -1) {
            // The window confirms on every way out; -1 would come from a window that lets the
            // user give up, and then nothing is kept.
            discard();
            return false;
        }

        WriteInitialReferenceData(*app.AppDb);

        // Renamed while closed, so the file's journal always sits beside its real name.
        app.AppDb.reset();
        if (!QFile::rename(work, path)) {
            // Two copies started together on the first day: the other one made it first.
            if (QFileInfo::exists(path)) {
                discard();
                kv::messages::Show(
                    QStringLiteral("Файл базы данных ") + QDir::toNativeSeparators(path) +
                        QStringLiteral(" только что создан другой копией программы, запущенной "
                                       "одновременно с этой. Новая база данных здесь не "
                                       "создана: работайте с этим файлом в той копии программы "
                                       "или закройте ее и откройте файл здесь (меню «Файл»)."),
                    kv::messages::Icon::Exclamation, kv::messages::Buttons::Ok);
                return false;
            }
            throw kv::Error(kv::err::DatabaseExists,
                            QStringLiteral("Не удается записать файл «%1».").arg(path));
        }
        placed = true;
        app.AppDb = kv::dao::Database::Open(path, kv::dao::Database::Access::Exclusive);
        return true;
    } catch (const kv::Error& e) {
        discard();
        return Failed(e.number(), QString(e.description()).replace(work, path));
    } catch (const std::exception& e) {
        discard();
        return Failed(0, QString::fromLocal8Bit(e.what()));
    }
}

}  // namespace kv::database
