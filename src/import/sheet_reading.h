#pragma once

// A sheet read into the rows of the import list: the header row found by the captions, the
// headings above it that stand for a whole column, and one row per sheet row below it.

#include <QDate>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "import/column_sets.h"
#include "platform/workbook/workbook.h"

namespace kv::import {

// A column of the sheet that no column of the set reads: its heading, or "" for a column that
// holds data below the header row without one. A heading written twice is read in its first
// column: the other is named with it (`readColumn`). Columns counted from 1.
struct UnreadColumn {
    int column = 0;
    QString heading;
    int readColumn = 0;  // the column read under the same heading, 0 for none
    bool operator==(const UnreadColumn&) const = default;
};

// How she is told of them: «№» (столбец A), столбец K без заголовка, «Фамилия» (столбец D,
// заголовок повторяет столбец B, который импорт читает).
QString UnreadColumnsText(const std::vector<UnreadColumn>& columns);

// The rows of the import list: one per sheet row below the header row, each with one text per
// column of the set (in set order), cut to the size of text columns. The list keeps the sheet
// and makes a row's texts when asked for it, so it takes no memory per row whatever the sheet
// holds; a pass over all rows makes them one after another with a Reader. Rows without texts
// of their own share one list.
class ImportRows {
  public:
    ImportRows() = default;
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    // A row's texts, made anew on each call.
    QStringList operator[](size_t row) const;
    QStringList front() const { return (*this)[0]; }
    // The sheet's own number of a row (counted from 1), to name it to her.
    int SheetRow(size_t row) const { return firstRow_ + int(row); }

    // The rows' texts made one row after another into one list. A cell that shows the same
    // text as the row before (a merged area, a text the sheet shares) gives the same string,
    // made once: a pass costs per area, not per covered cell, however long the area's text.
    class Reader {
      public:
        // What a run needs of a column's cells: nothing (they stay as a row without texts has
        // them), their texts, or of a date cell its date alone (its text left empty, the date
        // standing for it) and of any other cell its text.
        enum class Need : char { Nothing, Text, DateAlone };
        // `noteUnread`: the reader notes the columns that hold data no column of the set reads
        // (DataNotRead), as the list's first reading does; the runs need not. `needs`, per
        // column of the set, where given and nothing is noted: every text where not. `whole`:
        // texts as the sheet has them, not cut to their columns, for the runs that name a cut.
        explicit Reader(const ImportRows& rows, bool noteUnread = false,
                        std::vector<Need> needs = {}, bool whole = false);
        // The texts of `row`, valid until the next call.
        const QStringList& Row(size_t row);
        // Per column of the set, the date its text in that row shows where the sheet holds a
        // date there (a date and time: its day), invalid elsewhere: what the text reads as,
        // without reading it again.
        const std::vector<QDate>& Dates() const { return dates_; }
        // Whether sheet column `column` held a text in a row read that no column of the set
        // reads.
        bool DataNotRead(int column) const {
            return size_t(column) < dataNotRead_.size() && dataNotRead_[size_t(column)];
        }

      private:
        // A column of the set as the walk over the sheet has reached it.
        struct Column {
            int areaLastRow = 0;  // a merged area over it down to that row
            QString areaText;     // and its text, cut
            QDate areaDate;       // and its date, where it is a date cell and uncut
            int ownRow = 0;       // the row whose own cell gave its text in the list
            QString source;       // the sheet's text the last cut was made from
            QString cut;          // and that cut
        };
        void walkTo(int row);
        const ImportRows& rows_;
        std::unique_ptr<workbook::Sheet::Walk> walk_;
        std::vector<workbook::Sheet::Part> parts_;
        int walked_ = 0;     // the row the walk has reached
        bool taken_ = true;  // its parts taken into the columns
        int asked_ = 0;      // the row asked for last
        std::vector<Column> columns_;
        std::vector<int> firstColumn_;   // per sheet column: the first column of the set that reads
                                         // it, -1 for none
        std::vector<int> nextColumn_;    // per column of the set: the next that reads its sheet
                                         // column, -1 for none
        std::vector<bool> dataNotRead_;  // per sheet column, when noted
        QStringList cells_;
        std::vector<QDate> dates_;
        std::vector<Need> needs_;   // per column of the set
        std::vector<size_t> read_;  // the columns of the set read from the sheet, by number
        bool whole_ = false;
        void noteUnread(const workbook::Sheet::Part& part);
    };

    // A text of column `column` as the list shows it: a text column's cut to its size.
    QString Shown(size_t column, const QString& text) const {
        return column < cutTo_.size() ? cut(column, text, nullptr, nullptr) : text;
    }

    // The sheet's columns no column of the set reads: those the header row names, and, given
    // the reader that went over every row, those that hold data without a heading; by column.
    std::vector<UnreadColumn> UnreadColumns(const Reader* reader = nullptr) const;

  private:
    friend ImportRows ReadImportRows(const workbook::Sheet&, RegisterCode, const ImportColumnSet&,
                                     const std::vector<FieldInfo>&);
    // A text column's text, cut: made again only for another text than `source`'s.
    QString cut(size_t column, QString text, QString* source, QString* cut) const;
    workbook::Sheet sheet_;
    int firstRow_ = 0;  // the sheet row of list row 0
    size_t count_ = 0;
    std::vector<int> sheetColumn_;           // per column of the set: its sheet column, 0 for none
    std::vector<std::optional<int>> cutTo_;  // per column: a text column's size
    QStringList blank_;  // a row without texts: the headings' stand-ins, else ""
    std::vector<UnreadColumn> unreadHeadings_;  // the header row's texts no column reads
    std::vector<int> headed_;                   // the columns under a text of the header row
};

ImportRows ReadImportRows(const workbook::Sheet& sheet, RegisterCode code,
                          const ImportColumnSet& columns, const std::vector<FieldInfo>& types);

// Whether the character is a blank. Letters are told at once (no blank lies between "!" and
// U+1680 but U+0085 and U+00A0): every cell of every row is asked.
inline bool IsBlank(QChar c) {
    const char16_t u = c.unicode();
    if ((u > u' ' && u < 0x85) || (u > 0xA0 && u < 0x1680)) return false;
    return c.isSpace();
}

// Whether the text begins or ends with a blank, so that trimming would change it.
inline bool HasBlankEnds(QStringView text) {
    return !text.isEmpty() && (IsBlank(text.front()) || IsBlank(text.back()));
}

// The group a heading such as "Группа: Ромашка 3 год жизни" names ("Ромашка 3"): the text after
// the colon up to "год жизни", or to the end when it has no such words.
QString GroupFromHeading(const QString& heading);

}  // namespace kv::import
