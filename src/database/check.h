#pragma once

// Making a database file fit for this program version: create mode builds a new file, check
// mode verifies an existing one against the schema and upgrades it.

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

#include "core/program_info.h"
#include "database/schema.h"
#include "platform/error.h"
#include "platform/messages.h"

namespace kv::dao {
class Database;
}

namespace kv::database {

constexpr int kProgramMajor = kv::core::kVersionMajor;
constexpr int kProgramMinor = kv::core::kVersionMinor;
constexpr int kProgramRevision = kv::core::kVersionRevision;

// Shows its own messages; true when the file is ready, closed, and can be opened at once.
// `displayPath` is the name the messages give the file (empty: `path`), for a file that is
// made under a work name and placed later. Check mode reads the access switches from App().
bool CheckDatabase(const QString& path, bool create, const QString& displayPath = QString());

// A message the check has for the user.
struct CheckNotice {
    QString text;
    kv::messages::Icon icon = kv::messages::Icon::Stop;
};

// What checking an existing file found: whether it is ready (checked, upgraded, closed) and the
// messages for the user in the order they arose; a file that is not ready has its reason last.
struct FileCheckOutcome {
    bool ready = false;
    QList<CheckNotice> notices;
    bool diskFull = false;  // the last notice is the full disk's: a caller may name the disk
};

// How the file may be opened: exclusively when the switch asks for it or shared opening is not
// allowed; the refusal message of a held file depends on both.
struct CheckAccess {
    bool exclusiveSwitch = false;
    bool sharedOpenAllowed = false;
};

// Checks an existing file against the schema and upgrades it; shows nothing. `shownPath` is the
// name the messages give the file.
FileCheckOutcome CheckExistingFile(const QString& path, const QString& shownPath,
                                   const CheckAccess& access);

// A failed upgrade step, carrying the message the user is to see.
class StepStopped : public kv::Error {
  public:
    StepStopped(const QString& text, kv::messages::Icon icon, long number)
        : kv::Error(number, text), icon_(icon) {}
    kv::messages::Icon icon() const noexcept { return icon_; }

  private:
    kv::messages::Icon icon_;
};

// The Jet statements that make one base table in a new file: CREATE TABLE with the Jet type
// words, then CREATE INDEX ... WITH PRIMARY for its "PrimaryKey" (none for INF).
QStringList BaseTableStatements(const TableSchema& table);

// Upgrade steps, each on an open database; each throws StepStopped with its message and shows
// nothing.
void AddKeyedTables(kv::dao::Database& db);
void AddPlainTables(kv::dao::Database& db);
// A file newer than the program passes `runDataFixes` false: its columns are only added, its
// data is left as the newer program wrote it.
void AddMissingColumns(kv::dao::Database& db, bool runDataFixes = true);
// Missing columns are always added; a file newer than the program passes `resizeExisting`
// false, so that the sizes its own program chose stay.
void RebuildTextColumns(kv::dao::Database& db, bool resizeExisting = true);
// The indexes the program adds to base tables so that a month of the attendance and illness
// registers is read without reading every year the file keeps. They are not part of the base
// schema: the structure check neither asks for them nor minds them.
struct AddedIndex {
    QString table;
    QString name;
    QStringList columns;     // ascending, in order
    QString fields() const;  // as the file reports them: "+jdate;+IDCH"
};
QVector<AddedIndex> AddedIndexes();
// The last step of the upgrade: makes a missing added index, and makes again one of its name
// over other columns, unless `remakeOther` is false (a file newer than the program keeps the
// form its own program chose). `beforeFirst`, when given, runs once, before the first index is
// made: the upgrade then shows its work at once, under kUpgradeWork, till its commit.
void AddIndexes(kv::dao::Database& db, bool remakeOther = true,
                const std::function<void()>& beforeFirst = {});
extern const QString kUpgradeWork;

}  // namespace kv::database
