#pragma once

// The import columns of each register that can be filled from a workbook: the caption the
// sheet's header carries, the table column it fills, the reference it names, its requirement
// and the list column's look. One row per column, each carrying its register code.

#include <QString>
#include <vector>

#include "core/registers.h"
#include "platform/dao/database.h"

namespace kv::import {

using core::RegisterCode;

// The values of FieldRequirement.
enum Requirement { Optional = 0, Required = 1, RequiredUnique = 2, UniqueWhenFilled = 3 };
enum Alignment { AlignLeft = 0, AlignRight = 1, AlignCentre = 2 };

struct ImportColumn {
    QString ImportCaption;
    QString ImportField;         // the target column; for a reference, the key column
    QString ImportRefTable;      // "" for a plain column
    QString ImportRefNameField;  // "" for a plain column
    int ImportRequirement = Optional;
    double ImportWidthDivisor = 1;
    int ImportAlignment = AlignLeft;
    bool isReference() const { return !ImportRefNameField.isEmpty(); }
};

using ImportColumnSet = std::vector<ImportColumn>;

// The set of `code`; empty for a register without one.
ImportColumnSet ColumnSetOf(RegisterCode code);
// The registers that have a set, in code order.
std::vector<RegisterCode> ImportRegisters();

// The database type code and size of each column's target (ImportFieldType, ImportFieldSize):
// a plain column's in the register's table, a reference column's key in the reference table.
// A column the table lacks gets type 0 (its text is never cut).
struct FieldInfo {
    int type = 0;
    int size = 0;
};
std::vector<FieldInfo> ReadFieldTypes(dao::Database& db, RegisterCode code,
                                      const ImportColumnSet& columns);

}  // namespace kv::import
