/*
 * Reckons a medicine batch's balance from its storage row, its receipt and the lines of documents
 * whose status is -1. It checks whether a take would bring a remainder below zero and builds the
 * texts that name batches, quantities, shortfalls and receipts. A number read through NumberOf
 * counts a missing row or a Null as 0.
 */
#include "core/stock_balance.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/convert.h"
#include "platform/dao/database.h"

namespace kv::core {

namespace {

using kv::dao::Database;
using kv::dao::Recordset;

// A stored number; Null and a text that is no number read as 0.
double NumberOf(const QVariant& value) {
    return kv::convert::ParseNumber(kv::convert::ToText(value)).value_or(0);
}

QString DateText(const QVariant& value) {
    // A date or a date-time shows only its day. Any other value is shown as its text.
    if (value.typeId() == QMetaType::QDate) return kv::convert::FormatDate(value.toDate());
    if (value.typeId() == QMetaType::QDateTime)
        return kv::convert::FormatDate(value.toDateTime().date());
    return kv::convert::ToText(value);
}

// What the executed lines of one line table take from `batch`.
double ExecutedTakes(Database& db, qint32 batch, const QString& lines, const QString& documents,
                     const std::optional<LeftOutLines>& leftOut) {
    // The documents table is joined on the column "id_" plus its name: expense lines join
    // expence_docum on l.id_expence_docum. The line table must therefore have that column.
    QString sql = QStringLiteral("select sum(l.quantity) as q from ") + lines +
                  QStringLiteral(" as l inner join ") + documents +
                  QStringLiteral(" as d on d.id=l.id_") + documents +
                  QStringLiteral(" where d.status=-1 and l.id_storage=?");
    kv::dao::Params params{batch};
    // `leftOut` applies only to the line table it names, compared without case. Its rows whose
    // column equals `leftOut->id` are left out of the sum.
    if (leftOut && leftOut->table.compare(lines, Qt::CaseInsensitive) == 0) {
        sql += QStringLiteral(" and l.") + leftOut->column + QStringLiteral("<>?");
        params << leftOut->id;
    }
    // A sum over no rows is Null and so reads as 0.
    return NumberOf(db.OpenRecordset(sql + u';', params).Value(QStringLiteral("q")));
}

}  // namespace

BatchBalance ExecutedBalance(Database& db, qint32 batch,
                             const std::optional<LeftOutLines>& leftOut) {
    // counted is -1 when the storage row's own status is -1, and otherwise it is the receipt's
    // status. With the left join, a batch without a receipt reads Null and is not in stock.
    Recordset row = db.OpenRecordset(
        QStringLiteral("select s.quantity, iif(s.status=-1,-1,r.status) as counted from storage "
                       "as s left join receipt as r on r.id=s.id_receipt where s.id=?;"),
        {batch});
    BatchBalance balance;
    // Without a storage row, inStock and received keep their defaults, but `taken` is still
    // summed.
    if (!row.Eof()) {
        balance.inStock = NumberOf(row.Value(QStringLiteral("counted"))) == -1;
        balance.received = NumberOf(row.Value(QStringLiteral("quantity")));
    }
    balance.taken = ExecutedTakes(db, batch, QStringLiteral("expense"),
                                  QStringLiteral("expence_docum"), leftOut) +
                    ExecutedTakes(db, batch, QStringLiteral("spisanie_point"),
                                  QStringLiteral("spisanie"), leftOut);
    return balance;
}

double CountedLineQuantity(Database& db, const QString& lines, qint32 line, qint32 batch,
                           const QDate& cutOff) {
    // Any line table other than expense is read as write-off lines, dated by wdate. Expense
    // documents are dated by ddate.
    const QString documents = lines.compare(QStringLiteral("expense"), Qt::CaseInsensitive) == 0
                                  ? QStringLiteral("expence_docum")
                                  : QStringLiteral("spisanie");
    const QString date =
        documents == QStringLiteral("spisanie") ? QStringLiteral("wdate") : QStringLiteral("ddate");
    // Counts only line `line` of batch `batch`, in documents with status -1 dated on or before
    // `cutOff`. It gives 0 when there is none.
    return NumberOf(
        db.OpenRecordset(QStringLiteral("select sum(l.quantity) as q from ") + lines +
                             QStringLiteral(" as l inner join ") + documents +
                             QStringLiteral(" as d on d.id=l.id_") + documents +
                             QStringLiteral(" where l.id=? and l.id_storage=? and d.status=-1 "
                                            "and d.") +
                             date + QStringLiteral("<=?;"),
                         {line, batch, cutOff})
            .Value(QStringLiteral("q")));
}

bool GoesBelowZero(double remainder, double takes) {
    // Half the step a stored quantity of this size takes: anything smaller is the noise of sums.
    const float size = float(std::max({1.0, std::abs(remainder), std::abs(takes)}));
    const double step = double(std::nextafter(size, std::numeric_limits<float>::infinity()) - size);
    return remainder - takes < -step / 2;
}

QString QuantityText(double quantity) {
    // Seven significant digits are what a stored quantity holds.
    int whole = 0;
    // Counts the digits before the point, up to 15, and keeps max(4, 7 - digits) decimals.
    // 123.456789 gives 123.4568, and 12.3456789 gives 12.34568.
    for (double m = std::abs(quantity); m >= 1 && whole < 15; m /= 10)
        ++whole;
    return kv::convert::FormatNumber(kv::convert::RoundHalfEven(quantity, std::max(4, 7 - whole)));
}

QString BatchName(Database& db, qint32 batch) {
    Recordset row = db.OpenRecordset(
        QStringLiteral("select m.mname, s.seria, s.date_realization from storage as s left join "
                       "meds as m on m.IDM=s.IDM where s.id=?;"),
        {batch});
    // An unknown batch is named by its number.
    if (row.Eof()) return QStringLiteral("партии ") + QString::number(batch);
    QString name = u'"' + kv::convert::ToText(row.Value(QStringLiteral("mname"))) + u'"';
    QStringList details;
    const QString series = kv::convert::ToText(row.Value(QStringLiteral("seria"))).trimmed();
    if (!series.isEmpty()) details << QStringLiteral("серия \"") + series + u'"';
    const QString useBy = DateText(row.Value(QStringLiteral("date_realization")));
    if (!useBy.isEmpty()) details << QStringLiteral("реализовать до ") + useBy;
    if (!details.isEmpty())
        name += QStringLiteral(" (") + details.join(QStringLiteral(", ")) + u')';
    return name;
}

QString ShortfallText(const QString& batchName, double remainder, double takes) {
    return QStringLiteral("На складе не хватает средства ") + batchName +
           QStringLiteral(": остаток ") + QuantityText(remainder) + QStringLiteral(", требуется ") +
           QuantityText(takes) + u'.';
}

QString ReceiptName(Database& db, qint32 receipt) {
    Recordset row = db.OpenRecordset(
        QStringLiteral("select №docum as n, rdate from receipt where id=?;"), {receipt});
    // An unknown receipt is named by its bare number, and a receipt without a date loses the " от
    // " part.
    if (row.Eof()) return QString::number(receipt);
    QString name = QStringLiteral("№ ") + kv::convert::ToText(row.Value(QStringLiteral("n")));
    const QString date = DateText(row.Value(QStringLiteral("rdate")));
    if (!date.isEmpty()) name += QStringLiteral(" от ") + date;
    return name;
}

}  // namespace kv::core
