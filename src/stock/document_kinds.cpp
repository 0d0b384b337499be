/*
 * Holds the five document kinds as constant tables: each kind's header fields, the columns of its
 * lines list, and a kKinds row that ties the header table and key to the lines table and the
 * column linking a line to its document. DocumentKinds and FindDocumentKind hand out views and
 * pointers into these static tables, so they stay valid for the whole run. DocumentPersonDays
 * derives the person-day columns from the kinds' own field rows. LinesQuery builds each kind's
 * lines SQL, whose selected names must match the fields of the kind's LineColumn rows, because
 * ReadLines reads every cell by that name.
 */
#include "stock/document_kinds.h"

#include <QStringList>

#include "registers/editor/editor_fields.h"
#include "registers/editor/screens_tables.h"

namespace kv::stock {

namespace {

using namespace kv::registers::editor::table_rows;

// Header fields: {code, variant, #, caption, kind, column, list kind or length, span, locked,
// check, requirement}.
// clang-format off
const EditorField kOrderFields[] = {
    {RegOrders, AnyStock, 0, "Номер", Text, "№docum", 20, 2, 0, NoCheck, Unique},
    {RegOrders, AnyStock, 1, "Дата", Date, "odate", 0, 2, 0, NoCheck, Required},
    {RegOrders, AnyStock, 2, "Поставщик", List, "IDS", 20, 2, 0, NoCheck, Required},
    {RegOrders, AnyStock, 3, "Поставка по заказу", CheckBox, "status1", 0, 2, 0, NoCheck, Optional},
};
// Field 1 is "Дата" here as in every stock kind, and its column rdate is the same one kKinds names
// as the receipt's date column; both must change together.
const EditorField kReceiptFields[] = {
    {RegReceipts, AnyStock, 0, "Номер", Text, "№docum", 20, 2, 0, NoCheck, Unique},
    {RegReceipts, AnyStock, 1, "Дата", Date, "rdate", 0, 2, 0, NoCheck, Required},
    {RegReceipts, AnyStock, 2, "Поставщик", List, "IDS", 20, 2, 0, NoCheck, Required},
};
const EditorField kIssueFields[] = {
    {RegIssues, AnyStock, 0, "Номер", Text, "№docum", 20, 2, 0, NoCheck, Unique},
    {RegIssues, AnyStock, 1, "Дата", Date, "ddate", 0, 2, 0, NoCheck, Required},
};
const EditorField kWriteOffFields[] = {
    {RegWriteOffs, AnyStock, 0, "Номер", Text, "№docum", 20, 2, 0, NoCheck, Unique},
    {RegWriteOffs, AnyStock, 1, "Дата", Date, "wdate", 0, 2, 0, NoCheck, Required},
};
// "Группа" and "Снять с учета" have no column, so they are not columns of J_DISP: per ReadHeader
// the group is the child's and the tick follows from a stored removal date. The removal date is
// the only field with a non-zero locked value. The two dates are Time fields, which
// DocumentPersonDays also counts as dates.
const EditorField kDispensaryFields[] = {
    {RegDispensaryRegister, AnyStock, 0, "Группа", List, "", 3, 2, 0, NoCheck, Required},
    {RegDispensaryRegister, AnyStock, 1, "Фамилия, имя, отчество", List, "idch", 45, 2, 0, NoCheck, Required},
    {RegDispensaryRegister, AnyStock, 2, "Диагноз", List, "idi", 46, 2, 0, NoCheck, Required},
    {RegDispensaryRegister, AnyStock, 3, "Дата постановки на учет", Time, "DateBeg", 0, 2, 0, NoCheck, Required},
    {RegDispensaryRegister, AnyStock, 4, "Снять с учета", CheckBox, "", 0, 2, 0, NoCheck, Optional},
    {RegDispensaryRegister, AnyStock, 5, "Дата снятия с учета", Time, "DateEnd", 0, 2, 1, NoCheck, Optional},
    {RegDispensaryRegister, AnyStock, 6, "Заключение фтизиатра", Text, "NOTE", 255, 2, 0, NoCheck, Optional},
};

// Lines list columns: {caption, divisor, minimum width, align, field}.
constexpr int L = 0, R = 1, C = 2;
// Column 0 is the hidden item text with no field. The trailing "id" columns have divisor and width
// 0, so DocumentReport leaves them out. Their order matters: LineKey reads the last cell (here
// op.id, the line) and DocumentKeyOf the one before it (o.id, the order).
const LineColumn kOrderColumns[] = {
    {"", 0, 0, L, ""},
    {"Средство", 8, 2000, L, "mname"},
    {"Количество", 8, 800, C, "quantity"},
    {"Цена,р.", 8, 1000, R, "cost"},
    {"Сумма", 8, 1000, R, "sum"},
    {"id", 0, 0, L, "o.id"},
    {"id", 0, 0, L, "op.id"},
};
// The last cell sid is the storage row, which is both the line and its batch; rid before it is the
// receipt.
const LineColumn kReceiptColumns[] = {
    {"", 0, 0, L, ""},
    {"Средство", 8, 1500, L, "mname"},
    {"Количество", 8, 800, C, "q"},
    {"Цена,р.", 8, 1000, R, "cost"},
    {"Срок реализации", 8, 2000, C, "date_realization"},
    {"Сумма", 8, 1000, R, "sum"},
    {"Серия", 8, 1000, L, "seria"},
    {"Завод-изготовитель", 8, 1000, L, "zshname"},
    {"id", 0, 0, L, "rid"},
    {"id", 0, 0, L, "sid"},
};
// ThirdLastKey reads s.id, the batch the line draws on; ed.id is the document and ex.id the line.
const LineColumn kIssueColumns[] = {
    {"", 0, 0, L, ""},
    {"Средство", 8, 2000, L, "mname"},
    {"Количество", 8, 800, C, "ex.quantity"},
    {"Цена,р.", 8, 1000, R, "cost"},
    {"Сумма", 8, 1000, R, "summ"},
    {"Кому", 8, 1000, L, "whom"},
    {"id", 0, 0, L, "s.id"},
    {"id", 0, 0, L, "ed.id"},
    {"id", 0, 0, L, "ex.id"},
};
const LineColumn kWriteOffColumns[] = {
    {"", 0, 0, L, ""},
    {"Средство", 8, 2000, L, "mname"},
    {"Количество", 8, 800, C, "spp.quantity"},
    {"Цена,р.", 8, 1000, R, "cost"},
    {"Сумма", 8, 1000, R, "summ"},
    {"Причина", 8, 1000, L, "why"},
    {"id", 0, 0, L, "sp.id"},
    {"id", 0, 0, L, "spp.id"},
};
// The year and the spring and autumn "Да"/"Нет" texts come from the default branch of LinesQuery;
// jdwid is the visit line and jdid the register row.
const LineColumn kDispensaryColumns[] = {
    {"", 0, 0, L, ""},
    {"Год", 8, 2000, L, "god"},
    {"Весна", 8, 800, C, "spr"},
    {"Осень", 8, 800, C, "aut"},
    {"id", 0, 0, L, "jdid"},
    {"id", 0, 0, L, "jdwid"},
};

// Each row is {code, header table, header key, date column, line register, line table, line key,
// link column, label width in twips, fields, columns}. The rows stay in ascending code order, as
// DocumentKinds promises. The dispensary register alone uses upper-case keys and an empty date
// column.
const DocumentKind kKinds[] = {
    {RegOrders, "orders", "id", "odate", RegOrderLines, "order_point", "id", "id_orders", 1500,
     kOrderFields, kOrderColumns},
    {RegReceipts, "receipt", "id", "rdate", RegStock, "storage", "id", "id_receipt", 1500,
     kReceiptFields, kReceiptColumns},
    {RegIssues, "expence_docum", "id", "ddate", RegIssueLines, "expense", "id", "id_expence_docum",
     1500, kIssueFields, kIssueColumns},
    {RegWriteOffs, "spisanie", "id", "wdate", RegWriteOffLines, "spisanie_point", "id",
     "id_spisanie", 1500, kWriteOffFields, kWriteOffColumns},
    {RegDispensaryRegister, "J_DISP", "IDJD", "", RegControlVisits, "J_DISP_WAS", "IDJDW", "IDJD",
     2500, kDispensaryFields, kDispensaryColumns},
};
// clang-format on

}  // namespace

QString DocumentKind::ItemName() const {
    return kv::core::RegisterItemNames(code);
}

// A view over the static table; it never dangles.
std::span<const DocumentKind> DocumentKinds() {
    return kKinds;
}

// Only kinds for which PersonFieldOf finds a person field take part. Date and Time fields that
// have a column are gathered in field order: the first is the day and the second the last day.
// With a single date column X, both ends are X. For the dispensary fields the pair is DateBeg,
// DateEnd; the group and tick fields have no column and are skipped.
std::vector<kv::core::PersonDayColumns> DocumentPersonDays() {
    std::vector<kv::core::PersonDayColumns> days;
    for (const DocumentKind& kind : kKinds) {
        const auto person = kv::registers::editor::PersonFieldOf(kind.fields);
        if (!person) continue;
        QStringList dates;
        for (const EditorField& f : kind.fields)
            if ((f.kind == FieldKind::Date || f.kind == FieldKind::Time) && !f.Column().isEmpty())
                dates << f.Column();
        if (dates.isEmpty()) continue;
        days.push_back({kind.code, person->kind, kind.HeaderTable(),
                        kind.fields[size_t(person->field)].Column(), dates.front(),
                        dates.value(1, dates.front())});
    }
    return days;
}

// A linear search over the five rows; an unknown code gives nullptr, which callers must check.
const DocumentKind* FindDocumentKind(RegisterCode code) {
    for (const DocumentKind& kind : kKinds)
        if (kind.code == code) return &kind;
    return nullptr;
}

int FieldIndexByCaption(const DocumentKind& kind, const QString& caption) {
    return kv::registers::editor::FieldIndexByCaption(kind.fields, caption);
}

// The key is written into the SQL as a number, which a qint32 keeps to digits and a sign. Below 1
// the query asks for id 0 (IDJDW 0 for the dispensary lines), which is meant to match nothing, so
// an unsaved document lists an empty result.
QString LinesQuery(const DocumentKind& kind, qint32 key) {
    const QString k = QString::number(key);
    if (key < 1) {
        if (kind.code == RegDispensaryRegister)
            return QStringLiteral("SELECT * FROM J_DISP_WAS WHERE IDJDW = 0;");
        return QStringLiteral("SELECT * FROM ") + kind.HeaderTable() +
               QStringLiteral(" WHERE ((id)=0);");
    }
    switch (kind.code) {
        case RegOrders:
            return QStringLiteral(
                       "SELECT o.id,op.id,mname,quantity, cost, cost*quantity as sum FROM "
                       "order_point as op,meds as p,orders as o WHERE  p.IDM=op.IDM and "
                       "op.id_orders=o.id and o.id=") +
                   k + QStringLiteral(" ORDER BY mname;");
        // Left joins keep a batch in the list even when its medicine or factory row is absent; the
        // aliases sid and rid give the two trailing key columns.
        case RegReceipts:
            return QStringLiteral(
                       "SELECT storage.id as sid,receipt.id as rid,mname,quantity as "
                       "q,seria,zshname,cost,date_realization, cost*quantity as sum FROM ((storage "
                       "left join meds on meds.IDM=storage.IDM) left join receipt on "
                       "storage.id_receipt=receipt.id) left join zavod on zavod.IDZ=storage.IDZ "
                       "where receipt.id=") +
                   k + QStringLiteral("  ORDER BY mname; ");
        case RegIssues:
            return QStringLiteral(
                       "SELECT *,(cost*ex.quantity) as summ FROM storage as s,meds as "
                       "p,expence_docum as ed,expense as ex WHERE p.IDM=s.IDM and "
                       "ex.id_storage=s.id and ex.id_expence_docum=ed.id and ed.id=") +
                   k + QStringLiteral(" ORDER BY mname;");
        case RegWriteOffs:
            return QStringLiteral(
                       "SELECT *,(cost*spp.quantity) as summ FROM storage as s,meds as "
                       "p,spisanie_point as spp,spisanie as sp WHERE p.IDM=s.IDM and "
                       "sp.id=spp.id_spisanie and spp.id_storage=s.id and sp.id=") +
                   k + QStringLiteral(" ORDER BY mname;");
        // Any other code lands here; of the kKinds rows, that is only the dispensary register. The
        // visit's year and its two flags are turned into the texts the list shows.
        default:
            return QStringLiteral(
                       "SELECT YEAR(Years) as god, iif(WasS,\" Да \",\" Нет \") as spr, "
                       "iif(WasA,\" Да \",\" Нет \") as aut, IDJD as jdid, IDJDW as jdwid  FROM "
                       "J_DISP_WAS AS jdw WHERE jdw.IDJD = ") +
                   k + QStringLiteral(" ORDER BY YEAR(Years) ;");
    }
}

}  // namespace kv::stock
