#include "database/batch_uses.h"

#include <functional>

#include "core/registers.h"
#include "core/stay_mends.h"
#include "platform/convert.h"
#include "platform/dao/database.h"

namespace kv::database {

namespace {

using kv::dao::Database;
using kv::dao::Recordset;

// How the records of a table that draws on batches are read and named. `u` is the table, `s`
// its batch; `joins` add what names the record.
struct Known {
    const char16_t* table;
    const char16_t* place;   // as a refusal names where the batch is drawn on
    const char16_t* record;  // as a use names the record; a document is named by number and date
    bool document;
    const char16_t* joins;
    const char16_t* counts;  // when the record counts on its batch being in stock; empty: always
    const char16_t* number;
    const char16_t* date;
    const char16_t* order;
};

const char16_t kChildName[] = u"c.fam & iif(c.name_sh is null,\"\",\" \" & c.name_sh)";
const char16_t kVaccinationDate[] = u"iif(u.jpdate2 is null,u.jpdate1,u.jpdate2)";

const Known kKnown[] = {
    {u"expense", u"документах расхода", u"документ расхода", true,
     u" left join expence_docum as d on d.id=u.id_expence_docum", u"d.status=-1", u"d.№docum",
     u"d.ddate", u"d.ddate, d.id"},
    {u"spisanie_point", u"документах списания", u"документ списания", true,
     u" left join spisanie as d on d.id=u.id_spisanie", u"d.status=-1", u"d.№docum", u"d.wdate",
     u"d.wdate, d.id"},
    {u"j_priviv", u"журнале \"Прививочный журнал\"", u"прививочный журнал", false,
     u" left join child as c on c.IDCH=u.IDCH", u"u.DONE=-1", kChildName, kVaccinationDate,
     u"u.IDJPR"},
    {u"j_priviv_reaction", u"журнале \"Журнал реакции\"", u"журнал реакции", false,
     u" left join child as c on c.IDCH=u.IDCH", u"", kChildName, u"u.date_pri", u"u.IDJPRR"},
    {u"J_PRIVIV_PERS", u"журнале \"Прививки сотрудников\"", u"прививки сотрудников", false,
     u" left join personal as p on p.IDP=u.IDP", u"u.DONE=-1", u"p.pname", kVaccinationDate,
     u"u.IDJPRP"},
    {u"J_SAN", u"журнале \"Журнал санации полости рта\"", u"журнал санации полости рта", false,
     u" left join child as c on c.IDCH=u.IDCH", u"", kChildName, u"u.jdate", u"u.IDJSAN"},
};

const Known* KnownOf(const QString& table) {
    for (const Known& k : kKnown)
        if (SameName(QString::fromUtf16(k.table), table)) return &k;
    return nullptr;
}

int Rank(const ColumnRef& ref) {
    for (size_t i = 0; i < std::size(kKnown); ++i)
        if (SameName(QString::fromUtf16(kKnown[i].table), ref.table)) return int(i);
    return int(std::size(kKnown));
}

// A table the program does not know by name: named by its register's title, or its own name.
QString TitleOf(const QString& table) {
    for (kv::core::RegisterCode c = 0; c < kv::core::RegisterTableSize; ++c)
        if (SameName(kv::core::RegisterTables(c), table) && !kv::core::RegisterTitles(c).isEmpty())
            return kv::core::RegisterTitles(c);
    return table;
}

// One user column as the queries below read it.
struct User {
    ColumnRef ref;
    QString place;
    QString record;
    bool document = false;
    QString joins, counts, number, date, order;
};

User UserOf(const ColumnRef& ref) {
    User user;
    user.ref = ref;
    if (const Known* k = KnownOf(ref.table)) {
        user.place = QString::fromUtf16(k->place);
        user.record = QString::fromUtf16(k->record);
        user.document = k->document;
        user.joins = QString::fromUtf16(k->joins);
        user.counts = QString::fromUtf16(k->counts);
        user.number = QString::fromUtf16(k->number);
        user.date = QString::fromUtf16(k->date);
        user.order = QString::fromUtf16(k->order);
        return user;
    }
    const QString title = TitleOf(ref.table);
    user.place = QStringLiteral("журнале \"") + title + u'"';
    user.record = title.toLower();
    user.number = QStringLiteral("\"\"");
    user.date = QStringLiteral("null");
    user.order = QStringLiteral("u.") + ref.column;
    return user;
}

// The records of `user` that draw on the batches meeting `batchCondition`; with `countedOnly`
// only those that count on their batch being in stock.
QString UsesSql(const User& user, const QString& batchCondition, bool countedOnly) {
    QString sql = QStringLiteral("select u.") + user.ref.column +
                  QStringLiteral(" as id_storage, ") + user.number + QStringLiteral(" as n, ") +
                  user.date + QStringLiteral(" as dt from (") + user.ref.table +
                  QStringLiteral(" as u inner join storage as s on s.id=u.") + user.ref.column +
                  u')' + user.joins + QStringLiteral(" where ") + batchCondition;
    if (countedOnly && !user.counts.isEmpty()) sql += QStringLiteral(" and ") + user.counts;
    return sql + QStringLiteral(" order by ") + user.order + u';';
}

// A day another tool wrote in a form of its own ("17/11/2026") as the record windows read it; one
// that may be either of two days ("05/11/2026") is none.
QDate DateOf(const QVariant& value) {
    return kv::core::StoredDayOf(value).value_or(QDate());
}

// Each record that draws on a batch chosen by `batchCondition` (bound to `id`) and counts in
// stock, table by table, until `visit` returns false.
void ForEachCountedUse(Database& db, const QString& batchCondition, qint32 id,
                       const std::function<bool(const BatchUse&, const QDate&)>& visit) {
    for (const ColumnRef& ref : BatchUseColumns(db)) {
        const User user = UserOf(ref);
        Recordset rows = db.OpenRecordset(UsesSql(user, batchCondition, true), {id});
        for (; !rows.Eof(); rows.MoveNext()) {
            const QString number = kv::convert::ToText(rows.Value(QStringLiteral("n"))).trimmed();
            const QDate date = DateOf(rows.Value(QStringLiteral("dt")));
            const QString dateText = date.isValid() ? kv::convert::FormatDate(date) : QString();
            BatchUse found;
            found.batch = qint32(kv::convert::ParseNumber(
                                     kv::convert::ToText(rows.Value(QStringLiteral("id_storage"))))
                                     .value_or(0));
            if (user.document) {
                found.where = user.record + QStringLiteral(" № ") + number;
                if (!dateText.isEmpty()) found.where += QStringLiteral(" от ") + dateText;
            } else {
                QStringList parts{user.record};
                for (const QString& part : {number, dateText})
                    if (!part.isEmpty()) parts << part;
                found.where = parts.join(QStringLiteral(", "));
            }
            if (!visit(found, date)) return;
        }
    }
}

}  // namespace

std::vector<ColumnRef> BatchUseColumns(Database& db) {
    std::vector<ColumnRef> columns = ReferencesTo(db, QStringLiteral("storage"));
    std::stable_sort(columns.begin(), columns.end(),
                     [](const ColumnRef& a, const ColumnRef& b) { return Rank(a) < Rank(b); });
    return columns;
}

QString BatchDrawnOn(Database& db, const QString& batchCondition, qint32 id) {
    for (const ColumnRef& ref : BatchUseColumns(db)) {
        const User user = UserOf(ref);
        if (!db.OpenRecordset(UsesSql(user, batchCondition, false), {id}).Eof()) return user.place;
    }
    return {};
}

std::optional<BatchUse> ExecutedUseOfReceipt(Database& db, qint32 receipt) {
    std::optional<BatchUse> first;
    ForEachCountedUse(db, QStringLiteral("s.id_receipt=?"), receipt,
                      [&](const BatchUse& use, const QDate&) {
                          first = use;
                          return false;
                      });
    return first;
}

namespace {

std::optional<DatedBatchUse> EarliestUse(Database& db, const QString& batchCondition, qint32 id) {
    std::optional<DatedBatchUse> earliest;
    ForEachCountedUse(db, batchCondition, id, [&](const BatchUse& use, const QDate& date) {
        if (date.isValid() && (!earliest || date < earliest->date)) earliest = {use, date};
        return true;
    });
    return earliest;
}

}  // namespace

std::optional<DatedBatchUse> EarliestUseOfReceipt(Database& db, qint32 receipt) {
    // A batch of the receipt stored as an opening batch (an older file's, an import's) counts
    // from its own delivery date, as the balances count it, not from the receipt's.
    return EarliestUse(db, QStringLiteral("s.id_receipt=? AND (s.status IS NULL OR s.status<>-1)"),
                       receipt);
}

std::optional<DatedBatchUse> EarliestUseOfBatch(Database& db, qint32 batch) {
    return EarliestUse(db, QStringLiteral("s.id=?"), batch);
}

}  // namespace kv::database
