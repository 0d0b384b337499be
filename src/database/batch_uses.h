#pragma once

// The records that draw on a stock batch: every column of the file that holds a `storage` key
// (the lines of issues and write-offs, the vaccinations of children and of staff, the reactions,
// the oral sanitation), read from the file's structure so that no table is forgotten. The checks
// that keep a batch while something draws on it, or keep its receipt executed while something
// counts on it, all read this one list.

#include <QDate>
#include <QString>
#include <QtGlobal>
#include <optional>
#include <vector>

#include "database/references.h"

namespace kv::dao {
class Database;
}

namespace kv::database {

// The columns of the file that hold a batch key, the known tables first in a fixed order (issue
// and write-off lines, vaccinations, reactions, staff vaccinations, oral sanitation), then any
// other in the file's order. Throws kv::Error when the file's structure cannot be read.
std::vector<ColumnRef> BatchUseColumns(kv::dao::Database& db);

// Where the stock batches chosen by `batchCondition` (an SQL condition on `storage as s` with one
// `?`, bound to `id`) are drawn on, as a refusal names it ("документах расхода", "журнале
// \"Журнал санации полости рта\""); empty when nowhere. A batch drawn on must stay: the rows that
// take from it would point at nothing. Throws kv::Error when the database cannot be read.
QString BatchDrawnOn(kv::dao::Database& db, const QString& batchCondition, qint32 id);

// The first record that draws on a batch of receipt `receipt` and counts on it being in stock: a
// line of an executed issue or write-off, a vaccination given (a child's or a staff member's),
// a reaction, an oral sanitation. As a message names it ("документ расхода № 1 от 02.04.2024",
// "прививочный журнал, Иванов Петя, 05.03.2024"), with the batch; none when nothing does.
// Throws kv::Error when the database cannot be read.
struct BatchUse {
    qint32 batch = 0;
    QString where;
};
std::optional<BatchUse> ExecutedUseOfReceipt(kv::dao::Database& db, qint32 receipt);
// Of those records, the one with the earliest date, with that date; none when nothing dated
// draws on the receipt's batches that count from its date (not those stored as opening
// batches, which count from their own). Throws kv::Error as above.
struct DatedBatchUse {
    BatchUse use;
    QDate date;
};
std::optional<DatedBatchUse> EarliestUseOfReceipt(kv::dao::Database& db, qint32 receipt);
// The same for the one batch `batch`.
std::optional<DatedBatchUse> EarliestUseOfBatch(kv::dao::Database& db, qint32 batch);

}  // namespace kv::database
