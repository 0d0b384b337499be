#include "core/stock_balance.h"

#include <functional>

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

QDate DateOf(const QVariant& value) {
    if (value.typeId() == QMetaType::QDate) return value.toDate();
    if (value.typeId() == QMetaType::QDateTime) return value.toDateTime().date();
    return kv::convert::ParseDate(kv::convert::ToText(value)).value_or(QDate());
}

QString DateText(const QVariant& value) {
    if (value.typeId() == QMetaType::QDate) return kv::convert::FormatDate(value.toDate());
    if (value.typeId() == QMetaType::QDateTime)
        return kv::convert::FormatDate(value.toDateTime().date());
    return kv::convert::ToText(value);
}

// What the executed lines of one line table take from `batch`.
double ExecutedTakes(Database& db, qint32 batch, const QString& lines, const QString& documents,
                     const std::optional<LeftOutLines>& leftOut) {
    QString sql = QStringLiteral("select sum(l.quantity) as q from ") + lines +
                  QStringLiteral(" as l inner join ") + documents +
                  QStringLiteral(" as d on d.id=l.id_") + documents +
                  QStringLiteral(" where d.status=-1 and l.id_storage=?");
    kv::dao::Params params{batch};
    if (leftOut && leftOut->table.compare(lines, Qt::CaseInsensitive) == 0) {
        sql += QStringLiteral(" and l.") + leftOut->column + QStringLiteral("<>?");
        params << leftOut->id;
    }
    return NumberOf(db.OpenRecordset(sql + u';', params).Value(QStringLiteral("q")));
}

}  // namespace

BatchBalance ExecutedBalance(Database& db, qint32 batch,
                             const std::optional<LeftOutLines>& leftOut) {
    Recordset row = db.OpenRecordset(
        QStringLiteral("select s.quantity, iif(s.status=-1,-1,r.status) as counted from storage "
                       "as s left join receipt as r on r.id=s.id_receipt where s.id=?;"),
        {batch});
    BatchBalance balance;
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

bool GoesBelowZero(double remainder, double takes) {
    return kv::convert::RoundHalfEven(remainder - takes, 3) < 0;
}

QString BatchName(Database& db, qint32 batch) {
    Recordset row = db.OpenRecordset(
        QStringLiteral("select m.mname, s.seria, s.date_realization from storage as s left join "
                       "meds as m on m.IDM=s.IDM where s.id=?;"),
        {batch});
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
           QStringLiteral(": остаток ") +
           kv::convert::FormatNumber(kv::convert::RoundHalfEven(remainder, 3)) +
           QStringLiteral(", требуется ") +
           kv::convert::FormatNumber(kv::convert::RoundHalfEven(takes, 3)) + u'.';
}

QString ReceiptName(Database& db, qint32 receipt) {
    Recordset row = db.OpenRecordset(
        QStringLiteral("select №docum as n, rdate from receipt where id=?;"), {receipt});
    if (row.Eof()) return QString::number(receipt);
    QString name = QStringLiteral("№ ") + kv::convert::ToText(row.Value(QStringLiteral("n")));
    const QString date = DateText(row.Value(QStringLiteral("rdate")));
    if (!date.isEmpty()) name += QStringLiteral(" от ") + date;
    return name;
}

namespace {

// Each record that draws on a batch of receipt `receipt` and counts in stock, kind by kind (the
// lines of executed issues, of executed write-offs, vaccinations given, reactions), until `visit`
// returns false.
void ForEachUseOfReceipt(Database& db, qint32 receipt,
                         const std::function<bool(const BatchUse&, const QDate&)>& visit) {
    struct Use {
        const char16_t* sql;
        const char16_t* name;  // the record as the message names it
        const char16_t* number;
        const char16_t* date;
    };
    static const Use uses[] = {
        {u"select l.id_storage, d.№docum as n, d.ddate as dt from expense as l inner join "
         u"expence_docum as d on d.id=l.id_expence_docum inner join storage as s on "
         u"s.id=l.id_storage where d.status=-1 and s.id_receipt=? order by d.ddate, d.id;",
         u"документ расхода", u"n", u"dt"},
        {u"select l.id_storage, d.№docum as n, d.wdate as dt from spisanie_point as l inner join "
         u"spisanie as d on d.id=l.id_spisanie inner join storage as s on s.id=l.id_storage "
         u"where d.status=-1 and s.id_receipt=? order by d.wdate, d.id;",
         u"документ списания", u"n", u"dt"},
        {u"select v.id_storage, c.fam & iif(c.name_sh is null,\"\",\" \" & c.name_sh) as n, "
         u"iif(v.jpdate2 is null,v.jpdate1,v.jpdate2) as dt from (j_priviv as v inner join "
         u"storage as s on s.id=v.id_storage) left join child as c on c.IDCH=v.IDCH where "
         u"v.DONE=-1 and s.id_receipt=? order by v.IDJPR;",
         u"прививочный журнал,", u"n", u"dt"},
        {u"select v.id_storage, c.fam & iif(c.name_sh is null,\"\",\" \" & c.name_sh) as n, "
         u"v.date_pri as dt from (j_priviv_reaction as v inner join storage as s on "
         u"s.id=v.id_storage) left join child as c on c.IDCH=v.IDCH where s.id_receipt=? order "
         u"by v.IDJPRR;",
         u"журнал реакции,", u"n", u"dt"},
    };
    for (const Use& use : uses) {
        const QString name = QString::fromUtf16(use.name);
        for (Recordset rows = db.OpenRecordset(QString::fromUtf16(use.sql), {receipt}); !rows.Eof();
             rows.MoveNext()) {
            const QString number = kv::convert::ToText(rows.Value(QString::fromUtf16(use.number)));
            const QVariant value = rows.Value(QString::fromUtf16(use.date));
            const QString date = DateText(value);
            BatchUse found;
            found.batch = qint32(NumberOf(rows.Value(QStringLiteral("id_storage"))));
            found.where = name.endsWith(u',') ? name + u' ' + number + QStringLiteral(", ") + date
                                              : name + QStringLiteral(" № ") + number +
                                                    QStringLiteral(" от ") + date;
            if (!visit(found, DateOf(value))) return;
        }
    }
}

}  // namespace

std::optional<BatchUse> ExecutedUseOfReceipt(Database& db, qint32 receipt) {
    std::optional<BatchUse> first;
    ForEachUseOfReceipt(db, receipt, [&](const BatchUse& use, const QDate&) {
        first = use;
        return false;
    });
    return first;
}

std::optional<DatedBatchUse> EarliestUseOfReceipt(Database& db, qint32 receipt) {
    std::optional<DatedBatchUse> earliest;
    ForEachUseOfReceipt(db, receipt, [&](const BatchUse& use, const QDate& date) {
        if (date.isValid() && (!earliest || date < earliest->date)) earliest = {use, date};
        return true;
    });
    return earliest;
}

}  // namespace kv::core
