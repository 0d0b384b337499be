#pragma once

// What a list shows of a recordset row: the text of each column and the row's record key.

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>
#include <vector>

#include "core/row_marks.h"
#include "platform/dao/database.h"
#include "platform/dao/recordset.h"
#include "registers/list/list_definition.h"

namespace kv::registers {

// What the texts of a few computed columns depend on besides the row.
struct CellContext {
    QDate referenceDate;     // the ages of 58 are counted up to it (the period's start)
    QStringList monthNames;  // by month number, for the evaluation month of 66
    QDate today = QDate::currentDate();
    // Staff members whose name another shares, by key, as the list names them
    // (StaffNamesApart): read only for a list that names its rows' member by name alone.
    QHash<qint32, QString> staffNames;
};

// Whether the upper list of `code` names each row's staff member by her name alone, so that
// namesakes need telling apart there (CellContext::staffNames).
bool NamesStaffByName(RegisterCode code);

// The text of column `column` (an index into the layout's upper or lower columns) for the
// current row of `rows`: the field as text with each line break made a blank; in the upper
// list an empty value shows one blank, in the lower one a Null does while an empty text or a
// field the query lacks stays empty. The age columns of 53 and 58 and the month of 66 are
// computed.
QString CellText(const ListLayout& layout, ListPart list, int column,
                 const kv::dao::Recordset& rows, const CellContext& context);

// The same for a list that reads many rows: `field` is the column's field index in `rows` from
// CellField, looked up once.
int CellField(const ListLayout& layout, ListPart list, int column, const kv::dao::Recordset& rows);
QString CellText(const ListLayout& layout, ListPart list, int column, int field,
                 const kv::dao::Recordset& rows, const CellContext& context);

// The record key of the current row: the value of the list's key column as a whole number
// above 0; nullopt where the list has no key column or the row has no such value, and then no
// record command may act on the row.
std::optional<qint32> RowKey(const ListLayout& layout, ListPart list,
                             const kv::dao::Recordset& rows);

// The same in two steps for a list that reads many rows: the key column's field index in `rows`
// (-1 where the list has none), looked up once, and the key of the current row in that field.
int RowKeyField(const ListLayout& layout, ListPart list, const kv::dao::Recordset& rows);
std::optional<qint32> RowKeyAt(const kv::dao::Recordset& rows, int field);

// The key of the upper row that selects the lower list's rows (ListLayout::masterField).
std::optional<qint32> MasterKey(const ListLayout& layout, const kv::dao::Recordset& rows);

// The birth date of the child or staff member a row of the list stands for, read by the row's
// record key: the child's or staff member's own row, or the person the register's record belongs
// to ("IDCH", "IDP"). Invalid where the list's rows name no person or the row is gone. Throws
// kv::Error when the file cannot be read.
QDate RowPersonBirthDate(kv::dao::Database& db, const ListLayout& layout, ListPart list,
                         qint32 key);

// Rows told by their record keys (core/row_marks.h).
using kv::core::RowMark;
using kv::core::RowMarks;
using kv::core::RowsOfMarks;

}  // namespace kv::registers
