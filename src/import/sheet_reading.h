#pragma once

// A sheet read into the rows of the import list: the header row found by the captions, the
// headings above it that stand for a whole column, and one row per sheet row below it.

#include <QStringList>
#include <vector>

#include "import/column_sets.h"
#include "platform/workbook/workbook.h"

namespace kv::import {

// One list row per sheet row below the header row, each with one text per column of `columns`
// (in set order), cut to the size of text columns.
std::vector<QStringList> ReadImportRows(const workbook::Sheet& sheet, RegisterCode code,
                                        const ImportColumnSet& columns,
                                        const std::vector<FieldInfo>& types);

// The group a heading such as "Группа: Ромашка 3 год жизни" names ("Ромашка 3"): the text after
// the colon up to "год жизни", or to the end when it has no such words.
QString GroupFromHeading(const QString& heading);

}  // namespace kv::import
