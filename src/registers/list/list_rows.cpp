/*
 * Turns the current row of a recordset into what a register list shows: each cell's text, the
 * row's record key and the key that selects the lower list's rows. It also reads the birth date of
 * the person a row names. Field indexes come from the layout's column field names looked up in the
 * recordset, either on each call or once through CellField and RowKeyField when a list reads many
 * rows. Keys are taken only as whole numbers from 1 to the qint32 maximum. RowPersonBirthDate is
 * the only function here that queries the database, with SQL chosen by the register's table.
 */
#include "registers/list/list_rows.h"

#include <limits>

#include "core/data_procedures.h"
#include "platform/convert.h"

namespace kv::registers {

namespace {

// The value is read through its trimmed text, so " 42 " gives 42, while "4.5", "0", "-3", an empty
// text or 3000000000 give nullopt; invalid and null variants are refused before any conversion.
std::optional<qint32> wholeNumber(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return std::nullopt;
    bool ok = false;
    const qlonglong number = value.toString().trimmed().toLongLong(&ok);
    if (!ok || number <= 0 || number > std::numeric_limits<qint32>::max()) return std::nullopt;
    return qint32(number);
}

// A key is read only while the recordset sits on a row. At Eof or Bof, with an empty field name,
// or with a field the query lacks, there is no key.
std::optional<qint32> keyOf(const QString& field, const kv::dao::Recordset& rows) {
    if (field.isEmpty() || !rows.HasField(field) || rows.Eof() || rows.Bof()) return std::nullopt;
    return wholeNumber(rows.Value(field));
}

// A field the query lacks gives an invalid QVariant, so the recordset is never asked for it.
QVariant fieldValue(const kv::dao::Recordset& rows, const QString& field) {
    return rows.HasField(field) ? rows.Value(field) : QVariant();
}

// at() bounds-checks `column` against the chosen list's columns and throws std::out_of_range past
// the end.
QString fieldName(const ListLayout& layout, ListPart list, int column) {
    const auto& columns = list == ListPart::Upper ? layout.upper : layout.lower;
    return QString::fromUtf16(columns.at(std::size_t(column)).field);
}

}  // namespace

bool NamesStaffByName(RegisterCode code) {
    // The staff book shows her post and hiring day in columns of their own.
    return code == kv::core::RegStaffMedicalExams || code == kv::core::RegDisinfection;
}

// -1 when the query lacks the column's field; CellText then shows one blank in the upper list and
// an empty text in the lower one.
int CellField(const ListLayout& layout, ListPart list, int column, const kv::dao::Recordset& rows) {
    const QString field = fieldName(layout, list, column);
    return rows.HasField(field) ? rows.FieldIndex(field) : -1;
}

QString CellText(const ListLayout& layout, ListPart list, int column,
                 const kv::dao::Recordset& rows, const CellContext& context) {
    return CellText(layout, list, column, CellField(layout, list, column, rows), rows, context);
}

QString CellText(const ListLayout& layout, ListPart list, int column, int field,
                 const kv::dao::Recordset& rows, const CellContext& context) {
    if (list == ListPart::Upper) {
        // Positions count from 1, so position 4 of RegChildrenAge is column index 3.
        const int position = column + 1;
        // A lambda, so the field is read only when a computed column needs it; it is invalid when
        // the field is missing.
        const auto value = [&] { return field >= 0 ? rows.Value(field) : QVariant(); };
        if (layout.code == kv::core::RegChildrenAge && position == 4)
            return kv::core::AgeText(value().toDate(), true, context.referenceDate, false,
                                     context.today);
        // These referral ages are counted up to the row's own date_napr rather than up to the
        // period start.
        if (layout.code == kv::core::RegTuberculosisReferrals && position == 2)
            return kv::core::AgeText(value().toDate(), true,
                                     fieldValue(rows, QStringLiteral("date_napr")).toDate(), false,
                                     context.today);
        // The month number indexes monthNames directly: 0 takes the first name. A non-number, a
        // negative number or a number past the list gives an empty text.
        if (layout.code == kv::core::RegEvaluationPeriods &&
            fieldName(layout, list, column).compare(QStringLiteral("mes"), Qt::CaseInsensitive) ==
                0) {
            bool ok = false;
            const int month = value().toInt(&ok);
            return ok && month >= 0 && month < context.monthNames.size()
                       ? context.monthNames.at(month)
                       : QString();
        }
    }

    // A namesake's distinguishing text replaces pname only when the row has a usable IDP key found
    // in staffNames; otherwise the plain field text follows.
    if (list == ListPart::Upper && !context.staffNames.isEmpty() &&
        fieldName(layout, list, column).compare(QStringLiteral("pname"), Qt::CaseInsensitive) == 0)
        if (const std::optional<qint32> member = keyOf(QStringLiteral("IDP"), rows))
            if (const auto apart = context.staffNames.constFind(*member);
                apart != context.staffNames.constEnd())
                return *apart;

    if (field < 0) return list == ListPart::Upper ? QStringLiteral(" ") : QString();
    if (list == ListPart::Lower && rows.IsNull(field)) return QStringLiteral(" ");
    QString text = rows.DisplayText(field);
    // Only CR LF pairs become one blank each, and a lone '\r' stays. The contains() test skips the
    // replace for the usual text that has no line breaks.
    if (text.contains(u'\r')) text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    if (list == ListPart::Upper && text.isEmpty()) return QStringLiteral(" ");
    return text;
}

std::optional<qint32> RowKey(const ListLayout& layout, ListPart list,
                             const kv::dao::Recordset& rows) {
    return RowKeyAt(rows, RowKeyField(layout, list, rows));
}

int RowKeyField(const ListLayout& layout, ListPart list, const kv::dao::Recordset& rows) {
    const int key = list == ListPart::Upper ? layout.upperKeyColumn : layout.lowerKeyColumn;
    // A negative key column means the list has no key, so no record command can name its rows.
    if (key < 0) return -1;
    const QString field = fieldName(layout, list, key);
    return !field.isEmpty() && rows.HasField(field) ? rows.FieldIndex(field) : -1;
}

std::optional<qint32> RowKeyAt(const kv::dao::Recordset& rows, int field) {
    // Off a row, or with no key field, there is no key. This keeps Value from being read at Eof or
    // Bof.
    if (field < 0 || rows.Eof() || rows.Bof()) return std::nullopt;
    const QVariant value = rows.Value(field);
    // A stored whole number, the common case, without a text made of it.
    if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int) {
        const qlonglong number = value.toLongLong();
        // The same range as wholeNumber, 1 to the qint32 maximum, so a stored 0 or a negative id
        // is no key.
        if (number <= 0 || number > std::numeric_limits<qint32>::max()) return std::nullopt;
        return qint32(number);
    }
    // Any other type, such as a text or a double, goes through its trimmed text.
    return wholeNumber(value);
}

std::optional<qint32> MasterKey(const ListLayout& layout, const kv::dao::Recordset& rows) {
    return keyOf(layout.masterField, rows);
}

QDate RowPersonBirthDate(kv::dao::Database& db, const ListLayout& layout, ListPart list,
                         qint32 key) {
    const bool upper = list == ListPart::Upper;
    // Only the staff medical exams register has a person in its lower list. Every other lower list
    // gets code -1 and an invalid date.
    const int keyColumn = upper ? layout.upperKeyColumn : layout.lowerKeyColumn;
    // The lower list of the examinations holds the staff member's vaccinations.
    const RegisterCode code = upper ? layout.code
                              : layout.code == kv::core::RegStaffMedicalExams
                                  ? kv::core::RegStaffVaccinations
                                  : RegisterCode(-1);
    if (keyColumn < 0 || code < 0) return {};
    const QString table = kv::core::RegisterTables(code);
    const QString keyField = kv::core::RegisterKeyFields(code);
    if (table.isEmpty() || keyField.isEmpty()) return {};
    const auto& columns = upper ? layout.upper : layout.lower;
    // Only a list whose key is its register's record key names the record, and only one whose
    // rows are named by a person (not by a date or a measure the record holds).
    const auto field = [&](int column) {
        return QString::fromUtf16(columns[size_t(column)].field);
    };
    const int name = layout.NameColumn(list);
    // The list's key field must match the register's key field, ignoring case. Its name column
    // must be fio, fam or pname.
    if (field(keyColumn).compare(keyField, Qt::CaseInsensitive) != 0 || name < 0 ||
        !QStringList{QStringLiteral("fio"), QStringLiteral("fam"), QStringLiteral("pname")}
             .contains(field(name), Qt::CaseInsensitive))
        return {};
    const std::optional<kv::dao::TableDef> definition = db.TableDefinition(table);
    if (!definition) return {};
    QString sql;
    // The child and personal tables read their own birth columns. Any other table is joined
    // through IDCH first, then IDP, so a table with both fields takes the child's date.
    if (table.compare(QStringLiteral("child"), Qt::CaseInsensitive) == 0)
        sql = QStringLiteral("select date_ofbirth as d from child where IDCH=?;");
    else if (table.compare(QStringLiteral("personal"), Qt::CaseInsensitive) == 0)
        sql = QStringLiteral("select born as d from personal where IDP=?;");
    else if (definition->field(QStringLiteral("IDCH")))
        sql = QStringLiteral(
                  "select c.date_ofbirth as d from %1 as r inner join child as c on "
                  "c.IDCH=r.IDCH where r.%2=?;")
                  .arg(table, keyField);
    else if (definition->field(QStringLiteral("IDP")))
        sql = QStringLiteral(
                  "select p.born as d from %1 as r inner join personal as p on "
                  "p.IDP=r.IDP where r.%2=?;")
                  .arg(table, keyField);
    else
        return {};
    const kv::dao::Recordset rs = db.OpenRecordset(sql, {key});
    // A key with no row, or a row with a null date, gives an invalid QDate.
    if (rs.Eof() || rs.IsNull(0)) return {};
    return rs.Date(0);
}

}  // namespace kv::registers
