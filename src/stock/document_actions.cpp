/*
 * Checks and stores stock documents: orders, receipts, issues and write-offs. Each is described by
 * a DocumentKind naming its header table, line table and link column. Before approval,
 * CheckLinesForApproval and ApprovalRefusal test dates, receipt batches and batch remainders, and
 * WriteStatus then sets the header's status to -1 or 0. SaveWriteOffOfExpired and SaveCopy save a
 * header and write lines together through SaveWith, which restores the caller's HeaderState and
 * leaves nothing stored when the lines or the date are refused. TakeBackDocument deletes a
 * document together with its lines.
 */
#include "stock/document_actions.h"

#include <algorithm>

#include "core/data_procedures.h"
#include "core/lookup_lists.h"
#include "core/stock_balance.h"
#include "database/batch_uses.h"
#include "database/db_procedures.h"
#include "platform/convert.h"
#include "platform/dao/database.h"
#include "platform/dao/jet_sql.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "stock/stock_values.h"

namespace kv::stock {

using kv::core::RegIssues;
using kv::core::RegOrders;
using kv::core::RegReceipts;
using kv::dao::Database;
using kv::dao::Recordset;
using kv::database::LookupValue;

namespace {

QString AsText(const QVariant& value) {
    return kv::convert::ToText(value);
}

// The content checks of a receipt's batches.
std::optional<LineProblem> CheckReceipt(Database& db, qint32 key, const QDate& receiptDate) {
    // First pass: a medicine flagged seriazav = -1 needs both a series and a maker on every one of
    // its batches. The first batch missing either is reported together with its row id.
    Recordset batches =
        db.OpenRecordset(QStringLiteral("select * from storage where id_receipt=?;"), {key});
    for (; !batches.Eof(); batches.MoveNext()) {
        const qint32 medicine = KeyOf(batches.Value(QStringLiteral("idm")));
        // The lookup returns the medicine's IDM only when the flag is set, so non-empty text means
        // a series is required.
        const bool demands =
            !AsText(LookupValue(db,
                                QStringLiteral("select* from  meds where idm = ? and "
                                               "meds.seriazav = -1;"),
                                QStringLiteral("IDM"), {medicine}))
                 .isEmpty();
        const bool noSeries = AsText(batches.Value(QStringLiteral("seria"))).trimmed().isEmpty();
        const bool noMaker = KeyOf(batches.Value(QStringLiteral("idz"))) == 0;
        if (demands && (noSeries || noMaker))
            return LineProblem{
                QStringLiteral("Необходимо обязательно указать \"Серию\" и "
                               "\"Завод-изготовитель\" у средства ") +
                    AsText(LookupValue(db, QStringLiteral("select* from  meds where idm = ?;"),
                                       QStringLiteral("mname"), {medicine})) +
                    u'.',
                KeyOf(batches.Value(QStringLiteral("id")))};
    }
    // Second pass: each line is compared against executed receipts other than this one that hold
    // the same medicine, series and maker on this receipt's date. The number of the first match
    // found is reported.
    Recordset rows = db.OpenRecordset(
        QStringLiteral("SELECT storage.idm , storage.seria, storage.idz, receipt.rdate from "
                       "storage, receipt where storage.id_receipt = receipt.id and  "
                       "id_receipt=?;"),
        {key});
    for (; !rows.Eof(); rows.MoveNext()) {
        const QVariant medicine = rows.Value(QStringLiteral("idm"));
        const QVariant series = rows.Value(QStringLiteral("seria"));
        const QVariant maker = rows.Value(QStringLiteral("idz"));
        const QString other = AsText(LookupValue(
            db,
            QStringLiteral("SELECT storage.id_receipt,storage.idm , storage.seria, storage.idz, "
                           "receipt.rdate from storage, receipt where storage.id_receipt = "
                           "receipt.id and receipt.status = -1 and id_receipt<>? and "
                           "storage.idm = ? and storage.seria = ? and storage.idz = ? and "
                           "receipt.rdate = ") +
                kv::dao::JetDate(receiptDate) + u';',
            QStringLiteral("id_receipt"), {key, medicine, series, maker}));
        if (other.isEmpty()) continue;
        const QString name =
            AsText(LookupValue(db, QStringLiteral("select * from meds where idm = ?;"),
                               QStringLiteral("mname"), {medicine}));
        const QString makerName =
            AsText(LookupValue(db, QStringLiteral("select * from zavod where idz = ?;"),
                               QStringLiteral("zname"), {maker}));
        return LineProblem{QStringLiteral("Запись о медикаменте/дезинфицирующем средстве ") +
                           Quoted(name) + QStringLiteral(" серии ") + Quoted(AsText(series)) +
                           QStringLiteral(" завода ") + Quoted(makerName) +
                           QStringLiteral(" на дату ") + kv::convert::FormatDate(receiptDate) +
                           QStringLiteral(" уже имеется в документе прихода  №") + other + u'.'};
    }
    return std::nullopt;
}

// The copied columns of a line, by kind.
struct CopiedColumns {
    RegisterCode code;
    std::initializer_list<const char*> columns;
};
// Columns copied for each kind. Neither the line key nor the link column is listed, so copies get
// new keys and are linked to the target; kinds not listed copy nothing.
const CopiedColumns kCopiedColumns[] = {
    {RegOrders, {"IDM", "quantity", "cost"}},
    {RegReceipts, {"IDM", "quantity", "cost", "date_realization", "status", "seria", "IDZ"}},
    {RegIssues, {"id_storage", "quantity"}},
    {kv::core::RegWriteOffs, {"id_storage", "quantity", "why"}},
};

void CopyLines(Database& db, const DocumentKind& kind, qint32 source, qint32 target) {
    const CopiedColumns* copied = nullptr;
    for (const CopiedColumns& c : kCopiedColumns)
        if (c.code == kind.code) copied = &c;
    if (!copied) return;
    Recordset lines =
        db.OpenRecordset(QStringLiteral("SELECT * FROM ") + kind.LineTable() +
                             QStringLiteral(" WHERE ") + kind.LinkColumn() + QStringLiteral("=?;"),
                         {source});
    // WHERE 0=1 opens the line table with no rows, only to append to it.
    Recordset added = db.OpenRecordset(QStringLiteral("SELECT * FROM ") + kind.LineTable() +
                                       QStringLiteral(" WHERE 0=1"));
    for (; !lines.Eof(); lines.MoveNext()) {
        added.AddNew();
        for (const char* column : copied->columns) {
            const QString name = QString::fromLatin1(column);
            added.SetValue(name, lines.Value(name));
        }
        added.SetValue(kind.LinkColumn(), target);
        added.Update();
    }
}

// Runs `write` after a header save in one transaction, then holds the lines it wrote to the
// document's date; a refused save, a failed write or a refused date leaves nothing stored.
template <typename F>
SaveOutcome SaveWith(Database& db, const DocumentKind& kind, HeaderState& header,
                     const SaveRequest& request, F&& write) {
    // Every write below, the header included, stays uncommitted until the date check passes.
    kv::dao::Transaction transaction(db);
    // A copy of the caller's header, put back on any refusal so the form shows what it showed
    // before the save.
    const HeaderState before = header;
    SaveOutcome out = SaveDocumentHeader(db, kind, header, request);
    // A refused header save is returned exactly as SaveDocumentHeader gave it.
    if (!out.saved) return out;
    // refused keeps the request's document id, so the caller stays on the document it had.
    SaveOutcome refused;
    refused.documentId = request.documentId;
    try {
        write(out.documentId);
        // A kind without a date field (dateField < 0) skips the date check.
        const int dateField = DateFieldOf(kind);
        if (const auto problem =
                dateField < 0 ? std::nullopt
                              : DateRefusal(db, kind, out.documentId,
                                            AsDate(header.fields[size_t(dateField)].value))) {
            header = before;
            kv::messages::Show(problem->text, kv::messages::Icon::Exclamation);
            // Only a refusal about the date moves focus to the date field.
            if (problem->aboutDate) refused.focusField = dateField;
            return refused;
        }
        transaction.commit();
    } catch (const kv::Error& e) {
        header = before;
        kv::messages::Show(SaveErrorText(e.number(), e.description()),
                           kv::messages::Icon::Exclamation);
        return refused;
    }
    return out;
}

}  // namespace

bool HasLines(Database& db, const DocumentKind& kind, qint32 key) {
    // Looks up the line key of a line linked to key; a key above 0 means the document has lines.
    return KeyOf(LookupValue(db,
                             QStringLiteral("SELECT * FROM ") + kind.LineTable() +
                                 QStringLiteral(" WHERE ") + kind.LinkColumn() +
                                 QStringLiteral("=?;"),
                             kind.LineKey(), {key})) > 0;
}

std::optional<LineProblem> CheckLinesForApproval(Database& db, const DocumentKind& kind, qint32 key,
                                                 const QDate& documentDate) {
    try {
        // The date check runs first for every kind; only receipts get the batch checks after it.
        if (auto problem = DateRefusal(db, kind, key, documentDate)) return problem;
        if (kind.code == RegReceipts) return CheckReceipt(db, key, documentDate);
    } catch (const kv::Error& e) {
        // An error becomes a problem carrying text only, so approval stops with that message.
        return LineProblem{SaveErrorText(e.number(), e.description())};
    }
    return std::nullopt;
}

QString ExecutionRefusal(Database& db, const DocumentKind& kind, qint32 key) {
    // Only issues and write-offs take from batches; every other kind passes with an empty text.
    if (kind.code != RegIssues && kind.code != kv::core::RegWriteOffs) return {};
    // What the document takes from each batch, in the order its lines first name them.
    std::vector<std::pair<qint32, double>> takes;
    Recordset lines = db.OpenRecordset(QStringLiteral("select id_storage, quantity from ") +
                                           kind.LineTable() + QStringLiteral(" where ") +
                                           kind.LinkColumn() + QStringLiteral("=? order by id;"),
                                       {key});
    // A batch named on several lines is checked once for its total: lines taking 3 and 4 from one
    // batch are tested as 7 against its remainder. An unreadable quantity counts as 0.
    for (; !lines.Eof(); lines.MoveNext()) {
        const qint32 batch = KeyOf(lines.Value(QStringLiteral("id_storage")));
        const double quantity =
            kv::convert::ParseNumber(AsText(lines.Value(QStringLiteral("quantity")))).value_or(0);
        auto it = std::find_if(takes.begin(), takes.end(),
                               [batch](const auto& t) { return t.first == batch; });
        if (it == takes.end())
            takes.emplace_back(batch, quantity);
        else
            it->second += quantity;
    }
    // The balance leaves out this document's own lines, so its quantities are not counted twice.
    const kv::core::LeftOutLines own{kind.LineTable(), kind.LinkColumn(), key};
    for (const auto& [batch, quantity] : takes) {
        const double remainder = kv::core::ExecutedBalance(db, batch, own).Remainder();
        // The first batch that would go below zero refuses the whole document.
        if (quantity > 0 && kv::core::GoesBelowZero(remainder, quantity))
            return QStringLiteral("Документ нельзя выполнить. ") +
                   kv::core::ShortfallText(kv::core::BatchName(db, batch), remainder, quantity) +
                   kShortfallAdvice;
    }
    return {};
}

QString DraftRefusal(Database& db, const DocumentKind& kind, qint32 key) {
    if (kind.code != RegReceipts) return {};
    // A draft brings nothing into stock, so nothing can lean on it being executed.
    if (KeyOf(LookupValue(db, QStringLiteral("select status from receipt where id=?;"),
                          QStringLiteral("status"), {key})) != -1)
        return {};
    // Refused when any batch of the receipt already has an executed use, which the message names
    // along with where it was used.
    const auto use = kv::database::ExecutedUseOfReceipt(db, key);
    if (!use) return {};
    return QStringLiteral("Приход нельзя сохранить как черновик: партия ") +
           kv::core::BatchName(db, use->batch) + QStringLiteral(" из него уже использована (") +
           use->where + QStringLiteral(").");
}

QString ApprovalRefusal(Database& db, const DocumentKind& kind, qint32 key, bool approved) {
    try {
        // approved selects the execution check; otherwise the draft check applies, for an executed
        // receipt being turned back into a draft.
        return approved ? ExecutionRefusal(db, kind, key) : DraftRefusal(db, kind, key);
    } catch (const kv::Error& e) {
        return SaveErrorText(e.number(), e.description());
    }
}

QString ApprovalQuestion(const DocumentKind& kind) {
    // Orders are approved and every other kind is executed; the question names the kind's item in
    // lower case.
    const bool order = kind.code == RegOrders;
    return (order ? QStringLiteral("Утвердить ") : QStringLiteral("Выполнить ")) +
           kind.ItemName().toLower() + QStringLiteral("? \"Да\" - ") +
           (order ? QStringLiteral("утвердить") : QStringLiteral("выполнить")) +
           QStringLiteral(", \"Нет\" - сохранить как черновик.");
}

void WriteStatus(Database& db, const DocumentKind& kind, qint32 key, bool approved) {
    Recordset row = db.OpenRecordset(QStringLiteral("select id, status from ") +
                                         kind.HeaderTable() + QStringLiteral(" where id=?;"),
                                     {key});
    // A missing header row raises error 3021 rather than silently writing nothing.
    if (row.Eof()) throw kv::Error(3021, QStringLiteral("Нет текущей записи."));
    row.Edit();
    // -1 means approved or executed and 0 means draft, the same values the checks above read.
    row.SetValue(QStringLiteral("status"), approved ? -1 : 0);
    row.Update();
}

std::vector<ExpiredBatch> ExpiredBatchesInStock(Database& db, const QDate& today) {
    std::vector<ExpiredBatch> found;
    // A batch counts as in stock when its own status is -1 or, failing that, its receipt's status
    // is. Expired means its realization date is before today, so a batch expiring today is kept.
    Recordset expired = db.OpenRecordset(
        QStringLiteral("SELECT s.* from storage as s left join receipt as r on "
                       "r.id=s.id_receipt where iif(s.status=-1,s.status,r.status)=-1 and "
                       "date_realization < ") +
        kv::dao::JetDate(today) + u';');
    // The remainder is the one the execution of the write-off is checked against, read without
    // remaking the stored balance queries: finding what to write off writes nothing.
    for (; !expired.Eof(); expired.MoveNext()) {
        const qint32 batch = KeyOf(expired.Value(QStringLiteral("id")));
        const double remainder = kv::core::ExecutedBalance(db, batch).Remainder();
        // Only batches with something left are returned, each with its whole remainder.
        if (remainder > 0) found.push_back({batch, remainder});
    }
    return found;
}

SaveOutcome SaveWriteOffOfExpired(Database& db, const DocumentKind& kind, HeaderState& header,
                                  const SaveRequest& request,
                                  const std::vector<ExpiredBatch>& batches) {
    return SaveWith(db, kind, header, request, [&](qint32 document) {
        // Each expired batch becomes one line that writes off its whole remainder with the expiry
        // reason.
        Recordset line =
            db.OpenRecordset(QStringLiteral("select * from spisanie_point WHERE 0=1;"));
        for (const ExpiredBatch& b : batches) {
            line.AddNew();
            line.SetValue(QStringLiteral("id_storage"), b.batch);
            line.SetValue(QStringLiteral("quantity"), b.remainder);
            line.SetValue(QStringLiteral("id_spisanie"), document);
            line.SetValue(QStringLiteral("why"), kExpiredReason);
            line.Update();
        }
        // The document's sum is stored once all its lines exist, inside the same transaction.
        kv::core::StoreDocumentSum(db, kind.code, document);
    });
}

SaveOutcome SaveCopy(Database& db, const DocumentKind& kind, HeaderState& header,
                     const SaveRequest& request, bool withLines) {
    return SaveWith(db, kind, header, request, [&](qint32 document) {
        // Without withLines only the header is copied; when lines are copied, they come from
        // request.copySourceId.
        if (withLines) CopyLines(db, kind, request.copySourceId, document);
    });
}

void TakeBackDocument(Database& db, const DocumentKind& kind, qint32 key) {
    kv::dao::Transaction transaction(db);
    // Lines are deleted first, then the header, and both deletions are committed together.
    db.Execute(QStringLiteral("DELETE * FROM ") + kind.LineTable() + QStringLiteral(" WHERE ") +
                   kind.LinkColumn() + QStringLiteral("=?;"),
               {key});
    db.Execute(QStringLiteral("DELETE * FROM ") + kind.HeaderTable() + QStringLiteral(" WHERE ") +
                   kind.HeaderKey() + QStringLiteral("=?;"),
               {key});
    transaction.commit();
}

}  // namespace kv::stock
