#pragma once

// The lines list of a document: its rows read from the kind's lines query with the cells
// formatted as the list shows them, the document's total, the deletion of lines, and the
// printed form of the document.

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

#include "reports/report.h"
#include "stock/document_kinds.h"

namespace kv::dao {
class Database;
}

namespace kv::stock {

// One row of the list: a text per column of the kind (column 0 empty); the last holds the
// line's key.
using LineRow = QStringList;

// The rows of the document `key` (none for a key below 1). A query that cannot be read throws:
// the window tells it rather than show or print a document without its lines.
QVector<LineRow> ReadLines(kv::dao::Database& db, const DocumentKind& kind, qint32 key);

// A cell as the list shows it: prices and sums (`cost`, `sum`, `summ`) rounded half to even at
// two places, everything else in its text form; a line break becomes one blank.
QString CellText(const QString& field, const QVariant& value);

// The text of the total label for a stored sum: "Итого: 37,5 руб.", or "Итого: 0 руб. 00 коп."
// for no sum, a sum that is no number or one not above 0.
QString TotalText(const QVariant& sum);
// The stored sum of the stock document `key` as the total label shows it.
QString StoredTotalText(kv::dao::Database& db, const DocumentKind& kind, qint32 key);

// The key of a row's line (its last column), its document's (second last) and, for an issue,
// its batch (third last); 0 when the cell holds no number.
qint32 LineKey(const LineRow& row);
qint32 DocumentKeyOf(const LineRow& row);
std::optional<qint32> ThirdLastKey(const LineRow& row);

// Why the lines `lineKeys` may not go: a receipt's batch that issues, write-offs or vaccinations
// draw on stays; empty when they may.
QString LineDeletionRefusal(kv::dao::Database& db, const DocumentKind& kind,
                            const QVector<qint32>& lineKeys);

// Deletes the lines `lineKeys` of the document, all or none, and a stock document stores its
// total with them (kv::core::DeleteDocumentLines); the count deleted. Throws
// kv::Error when the deletion fails (nothing is deleted then).
int DeleteLines(kv::dao::Database& db, const DocumentKind& kind, const QVector<qint32>& lineKeys);
// Deletes every line of the document `key`; a stock document stores its total with it.
void DeleteAllLines(kv::dao::Database& db, const DocumentKind& kind, qint32 key);

// The printed form of a stock document: the kind's name with the number and date, the
// supplier where the kind has one, the visible columns of its lines (for an issue or a write-off
// with each line's batch: series and use-by date) and the total.
kv::reports::Report DocumentReport(kv::dao::Database& db, const DocumentKind& kind, qint32 key,
                                   const QString& number, const QDate& date,
                                   const QString& supplier, const QString& comment);

}  // namespace kv::stock
