#pragma once

// A printed report: what it says (title, institution, period and filter lines, a table with its
// header, rows and totals, signature lines) and on what paper. It becomes a paged document
// (platform's paged_document) whose table header repeats on every page, whose rows are never
// split by a page break and whose notes and signatures stay with the table's last rows.
// Registers with a column per day use many narrow columns, landscape paper, a smaller font and
// a group header over the day columns.

#include <QPageLayout>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>
#include <vector>

#include "platform/paged_document.h"

namespace kv::dao {
class Database;
}

namespace kv::core {
struct UnreadRecord;
}

namespace kv::reports {

struct Column {
    QString header;
    // Share of the room left once every column is as wide as its texts need, relative to the
    // other columns. 0: the smallest share given, or, when no column has one, in proportion to
    // the texts. A column is never narrower than its widest word.
    int width = 0;
    Qt::Alignment align = Qt::AlignLeft;
    // Columns with the same number here, other than 0, are as wide as each other (the days).
    int sameWidth = 0;
    // 2: the column is as wide as its texts need to take two lines at most (a child's name), and
    // gets the width of its names on one line before the other columns' headers; 0: as many
    // lines as its width gives.
    int maxLines = 0;
};

// A header cell over `span` neighbouring columns, in a header row above the columns' own. A
// group with an empty text leaves its columns' own headers standing over both rows.
struct ColumnGroup {
    QString text;
    int span = 1;
};

struct Signature {
    QString role;  // "Медицинская сестра"
    QString name;  // printed after the line; may be empty
};

struct Report {
    QString title;
    QString institution;
    QStringList lines;  // period and filters, under the title
    QVector<Column> columns;
    QVector<ColumnGroup> groups;  // empty: one header row
    bool numbered = false;        // a first column "№ п/п" counting the rows
    QVector<QStringList> rows;    // one text per column
    // Closing rows in bold, after the body and not numbered: `subtotals`, then `totals` last
    // (empty: none).
    QVector<QStringList> subtotals;
    QStringList totals;
    QStringList notes;  // paragraphs under the table
    // Records left out for a day or mark the program cannot read, named in `notes`.
    qsizetype unread = 0;
    QVector<Signature> signatures;
    // Where the table is too wide for the page to keep its words whole (a month of readings),
    // it is printed in parts one under another: each with the first `keptColumns` columns (and
    // the row numbers) and its share of the others, in order. 0: one table, however wide.
    int keptColumns = 0;
    // With `keptColumns`: printed in parts also where the table keeps its words whole across
    // the page but its rows wrap so far that the parts, one under another, are shorter (many
    // columns of dates leave a note the width of its longest word).
    bool partsWhereShorter = false;
    // Turned to landscape where the table's words do not fit across portrait paper.
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    double fontSize = 9;  // points
    // The smallest the table's font becomes where its words do not fit the page: 8 points, 7.5
    // in the registers with a column per day.
    double minFontSize = 8;
};

// The organisation card: the institution's name, its head ("Фамилия И. О.") and the month its
// school year starts with; and its nurse ("Фамилия И. О.") where the staff has exactly one
// member in a nurse's post who is not dismissed, for the registers' signature lines.
struct Organisation {
    QString name;
    QString head;
    int schoolYearStart = 1;  // the month the school year starts with
    QString nurse;
};
Organisation ReadOrganisation(kv::dao::Database& db);
// "Иванова Мария Петровна" as "Иванова М. П.".
QString ShortName(const QString& fullName);

// Names under the table the records a report left out for a day or mark the program cannot
// read: the report is made of what it can read.
void NoteUnreadRecords(Report& r, const std::vector<kv::core::UnreadRecord>& unread);

// The signature line of the nurse, with her name where the organisation has one.
Signature NurseSignature(const Organisation& organisation);

// The document of a report: its title is the document's title, its paper the report's (or
// landscape, where the table does not fit portrait paper).
std::unique_ptr<kv::print::Document> BuildDocument(const Report& report);

// A4 in the report's orientation.
QPageLayout PageLayout(const Report& report);

// The report as a PDF file; false with the reason in `error` when it cannot be written.
bool ExportPdf(const Report& report, const QString& path, QString* error = nullptr);

// The printed form of a list: its visible column headers and rows under a title, with the
// window's filter lines, landscape when the columns are many. `namingColumns`: how many columns,
// from the first, reach those that name the rows (as the list's definition says), which every
// part repeats where the list is printed in parts.
Report GeneralReport(const QString& title, const QStringList& headers,
                     const QVector<QStringList>& rows, const QStringList& filterLines,
                     const QString& institution = {}, int namingColumns = 1);

}  // namespace kv::reports
