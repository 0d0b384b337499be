#pragma once

// What a register's list window shows, as data: the columns of its upper list and, for the
// master-detail registers 14, 18 and 27, of its lower list; the default sort columns; the fixed
// query of the reference books that have one; the tables whose rows refer to a record of the
// register. The tables live in one file per group of registers, each row carrying its code.

#include <QString>
#include <QtGlobal>
#include <vector>

#include "core/registers.h"

namespace kv::registers {

using kv::core::RegisterCode;

enum class Align : qint16 { Left = 0, Right = 1, Centre = 2 };
// The values of kv::core::SortKind that lists use.
enum class SortKind : qint16 { Text = 0, Number = 1, Date = 2 };
enum class ListPart : qint8 { Upper, Lower };

// One column of a list, from column No. 1 on (the hidden sort-key column 0 is implied).
struct ListColumn {
    RegisterCode code;
    ListPart list;
    const char16_t* header;
    const char16_t* field;  // the recordset field; "j2.jtgdate" names a joined duplicate
    qint16 relWidth;        // the column gets the list's width divided by this; 0 no share
    qint16 minWidth;        // twips
    Align align;
    SortKind sort;

    // A column with neither share nor minimum width is never shown: the record key, and the
    // second ids of 14 ("IDP") and of the lower list of 27 ("id1").
    bool Hidden() const { return relWidth == 0 && minWidth == 0; }
};

// Per register: sort columns as header numbers (1 = the sort-key column, which sorts nothing;
// 2 = the first column; the lower list's 0 = not sorted), the fixed query, and whether the last
// upper column is the record key.
struct ListSettings {
    RegisterCode code;
    qint16 upperSortColumn;
    qint16 lowerSortColumn;
    const char16_t* fixedQuery;  // nullptr: built on every fill
    bool upperHasKey;            // false: the last column is a visible data column
};

// A table whose rows refer to a record of the register through `key`.
struct DependentTable {
    RegisterCode code;
    const char16_t* table;
    const char16_t* key;
};

// The definition of one register's lists, gathered from the tables above.
struct ListLayout {
    RegisterCode code = 0;
    std::vector<ListColumn> upper;  // upper[i] is column No. i + 1
    std::vector<ListColumn> lower;  // empty but for 14, 18, 27
    std::vector<DependentTable> dependents;
    qint16 upperSortColumn = 1;
    qint16 lowerSortColumn = 0;
    QString fixedQuery;
    // Index into `upper` / `lower` of the record-key column; -1 where the list has none.
    int upperKeyColumn = -1;
    int lowerKeyColumn = -1;
    // The field of the upper row that selects the lower list's rows (14: the staff member's
    // "IDP"; 18 and 27: the record key); empty without a lower list.
    QString masterField;

    bool HasLower() const { return !lower.empty(); }
    // The list's name column, which typing searches: the shown column of surnames, full names or
    // names, else the first shown text that is no status flag; -1 for a list without text.
    int NameColumn(ListPart part) const;
    // The columns that name a row to her: the name column and, where a person's name is split,
    // the shown columns of the first name and the patronymic after it; none without a name
    // column.
    std::vector<int> TitleColumns(ListPart part) const;
    // The column of a person's birth date ("Дата рождения"), which tells namesakes apart; -1
    // for a list without one.
    int BirthDateColumn(ListPart part) const;
    // How many of the list's shown columns, from the first, reach the surname and the first name
    // of its title columns (or its one name column): a list printed in parts repeats them in
    // every part. 1 for a list without a name column.
    int NamingColumnsShown(ListPart part) const;
};

// The definition of `code`; nullptr for a code without one (36, 37, 38, 41, 42, 65 and every
// code that opens no list window).
const ListLayout* ListDefinition(RegisterCode code);
// Every code with a definition, ascending.
std::vector<RegisterCode> ListDefinitionCodes();

// The tables, one group each (definition files).
struct ListTables {
    const ListColumn* columns;
    int columnCount;
    const ListSettings* settings;
    int settingsCount;
    const DependentTable* dependents;
    int dependentCount;
};
ListTables ReferenceBookLists();
ListTables ChildrenRegisterLists();
ListTables HygieneStaffStockLists();

}  // namespace kv::registers
