#pragma once

// A sheet read into the rows of the import list: the header row found by the captions, the
// headings above it that stand for a whole column, and one row per sheet row below it.

#include <QStringList>
#include <optional>
#include <vector>

#include "import/column_sets.h"
#include "platform/workbook/workbook.h"

namespace kv::import {

// The rows of the import list: one per sheet row below the header row, each with one text per
// column of the set (in set order), cut to the size of text columns. The list keeps the sheet
// and makes a row's texts when asked for it, so it takes no memory per row whatever the sheet
// holds. Rows without texts of their own share one list.
class ImportRows {
  public:
    ImportRows() = default;
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    QStringList operator[](size_t row) const;
    QStringList front() const { return (*this)[0]; }
    // Every row, for code that keeps them all.
    operator std::vector<QStringList>() const;

  private:
    friend ImportRows ReadImportRows(const workbook::Sheet&, RegisterCode, const ImportColumnSet&,
                                     const std::vector<FieldInfo>&);
    workbook::Sheet sheet_;
    int firstRow_ = 0;  // the sheet row of list row 0
    size_t count_ = 0;
    std::vector<int> sheetColumn_;           // per column of the set: its sheet column, 0 for none
    std::vector<std::optional<int>> cutTo_;  // per column: a text column's size
    QStringList blank_;  // a row without texts: the headings' stand-ins, else ""
};

ImportRows ReadImportRows(const workbook::Sheet& sheet, RegisterCode code,
                          const ImportColumnSet& columns, const std::vector<FieldInfo>& types);

// The group a heading such as "Группа: Ромашка 3 год жизни" names ("Ромашка 3"): the text after
// the colon up to "год жизни", or to the end when it has no such words.
QString GroupFromHeading(const QString& heading);

}  // namespace kv::import
