#pragma once

// Small data procedures that several windows share: the total of a stock document, the number
// that follows a document number, an age as Russian text, the size of a list, and the current
// folder.

#include <QDate>
#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <vector>

#include "core/registers.h"

namespace kv::dao {
class Database;
}

namespace kv::core {

// Recomputes the total of the stock document `documentId` of register 23 to 26 (orders,
// receipts, issues, write-offs) from its lines and writes it, rounded half to even at two
// decimals, into the header's `sum`; 0 for a document without lines. Issues and write-offs take
// the price from the batch a line takes from. Reports nothing: without the header row nothing
// is written. Uses App().AppDb.
void DocumentSum(RegisterCode registerCode, qint32 documentId);
// The same on `db`.
void DocumentSum(kv::dao::Database& db, RegisterCode registerCode, qint32 documentId);
// The same for a caller that must know: throws kv::Error when the total cannot be read or
// written. A total already right is not written again, so a document that is only read writes
// nothing.
void StoreDocumentSum(kv::dao::Database& db, RegisterCode registerCode, qint32 documentId);

// Deletes the lines `lineKeys` of stock documents of register `registerCode` (23 to 26; for a
// receipt its batches) and stores the total of every document they were lines of, all in one
// transaction: every delete of a line goes this way, so a stored total never lags behind its
// lines. The count of lines deleted (a line already gone is not counted). Throws kv::Error, and
// nothing is deleted then.
int DeleteDocumentLines(kv::dao::Database& db, RegisterCode registerCode,
                        const std::vector<qint32>& lineKeys);

// The number that follows a document number: its trailing digits plus one, the prefix and the
// count of digits kept (0099 -> 0100, A-15 -> A-16, 15/2 -> 15/3). Digits that are all 9 grow by
// one digit (99 -> 100, A-99 -> A-100). A text not ending in a digit comes back unchanged.
QString IncrementDocumentNumber(const QString& number);

// The number proposed for a new document of `table` (orders, receipt, expence_docum, spisanie):
// the number after that of the document added last ("1" when there is none; a number that does
// not end in a digit gets a "1" appended), moved on while a document of the table has it. A
// number that would not fit the table's `№docum` column starts the count again from "1", so a
// proposal always fits. After 1000 numbers the last one tried, taken or not. Throws kv::Error
// when the table cannot be read.
QString ProposeDocumentNumber(kv::dao::Database& db, const QString& table);

// The age from `fromDate` to `toDate` in whole months (a month is complete on its day of the
// month: 31.05 to 30.06 is 0 months, 29.02 to 28.02 a year later 11 months), as Russian text: "5
// лет 3 мес." (withMonths), " 5" (years only), or "5 л. 3 м." (shortForm, which ignores
// withMonths). A date after `today` counts as `today`. From a later date to an earlier one the
// numbers come out negative. A null date gives "".
QString AgeText(const QDate& fromDate, bool withMonths, const QDate& toDate, bool shortForm,
                const QDate& today = QDate::currentDate());

// The last index of a list held in `values` (a QVariantList or QStringList); -1 for an empty
// list or a value that holds no list.
int SafeUBound(const QVariant& values);
template <typename Container>
int SafeUBound(const Container& values) {
    return int(values.size()) - 1;
}

// The message for a database file on a disk without room for the work with it: the work has
// stopped with the file as it was (`shownPath`: the file as the user knows it).
QString DiskFullMessage(const QString& shownPath);

// Makes `path` the process's current folder; true on success. The empty text changes nothing
// and gives true.
bool SetCurrentDir(const QString& path);

}  // namespace kv::core
