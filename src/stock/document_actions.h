#pragma once

// What the documents window does to a whole document: the line checks before approval and the
// approval itself, the automatic write-off of expired batches of a new write-off, and the copy
// of a document's lines. Each write of several rows runs whole or not at all.

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

#include "stock/document_header.h"

namespace kv::dao {
class Database;
}

namespace kv::stock {

// Whether the stock document `key` has at least one line.
bool HasLines(kv::dao::Database& db, const DocumentKind& kind, qint32 key);

// The checks of a stock document's lines before approval, against the document's date as the
// window shows it: the date rule (DateRefusal); a receipt's batch of a medicine that demands them
// needs a series and a manufacturer, and may not repeat a batch (medicine, series, manufacturer)
// of another executed receipt of the same date. The first refusal, or none; a check that cannot
// be read refuses with the save error, so nothing passes unchecked.
std::optional<LineProblem> CheckLinesForApproval(kv::dao::Database& db, const DocumentKind& kind,
                                                 qint32 key, const QDate& documentDate);

// Why the issue or write-off `key` may not be executed: a batch its lines draw on would go below
// zero once every executed issue and write-off and this document are counted (the document's own
// lines once, executed before or not). Names the medicine and batch, what is left and what the
// document takes, then kShortfallAdvice; empty when it may, and for the other kinds.
QString ExecutionRefusal(kv::dao::Database& db, const DocumentKind& kind, qint32 key);
// What the nurse can do about a refused execution: the window stays open with the document.
inline const QString kShortfallAdvice = QStringLiteral(
    " Уменьшите количество в строке или сохраните документ как черновик (кнопка "
    "OK, ответ «Нет»).");
// Why the executed receipt `key` may not go back to a draft: an executed issue or write-off, or a
// vaccination given, draws on one of its batches (the first such is named); empty when it may,
// and for the other kinds.
QString DraftRefusal(kv::dao::Database& db, const DocumentKind& kind, qint32 key);

// Why the document `key` may not be stored as executed (`approved`) or as a draft: the refusal of
// ExecutionRefusal or DraftRefusal, or the save error when they cannot be read; empty when it may.
QString ApprovalRefusal(kv::dao::Database& db, const DocumentKind& kind, qint32 key, bool approved);

// The approval question of a stock document: "Утвердить заказы? ..." or "Выполнить приход? ...".
QString ApprovalQuestion(const DocumentKind& kind);
// Writes the document's approval state: -1 approved (executed), 0 a draft. Throws kv::Error.
void WriteStatus(kv::dao::Database& db, const DocumentKind& kind, qint32 key, bool approved);

// An expired batch in stock and the remainder to write off.
struct ExpiredBatch {
    qint32 batch = 0;
    double remainder = 0;
};
// The batches in stock (opening batches, and batches of executed receipts) whose sale-by date
// is before `today`, with their remainders after every executed issue and write-off, in stored
// order. Only those with a remainder above 0. Writes nothing; throws kv::Error when the stock
// cannot be read.
std::vector<ExpiredBatch> ExpiredBatchesInStock(kv::dao::Database& db, const QDate& today);

inline const QString kExpiredReason = QStringLiteral("Истек срок реализации");

// Saves a new write-off's header and writes one line per batch onto it with its whole remainder
// and the reason "Истек срок реализации", then its sum: all of it, or nothing when the save or
// the date rule refuses it or a write fails.
SaveOutcome SaveWriteOffOfExpired(kv::dao::Database& db, const DocumentKind& kind,
                                  HeaderState& header, const SaveRequest& request,
                                  const std::vector<ExpiredBatch>& batches);

// Saves a copy's header as a new document and, with `withLines`, copies every line of
// request.copySourceId onto it (the kind's copied columns only): all of it or nothing, the copy's
// lines held to its date as every save holds them.
SaveOutcome SaveCopy(kv::dao::Database& db, const DocumentKind& kind, HeaderState& header,
                     const SaveRequest& request, bool withLines);

// Deletes the document `key` with its lines, all or nothing: the copy stored when the window
// opened, or a new document stored so that a line could be added, taken back. Throws kv::Error when
// it cannot be deleted.
void TakeBackDocument(kv::dao::Database& db, const DocumentKind& kind, qint32 key);

}  // namespace kv::stock
