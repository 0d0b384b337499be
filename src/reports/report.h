#pragma once

// A printed report: what it says (title, institution, period and filter lines, a table with its
// header, rows and totals, signature lines) and on what paper. It becomes a rich-text document
// whose table header repeats on every page; pages are numbered when printed (platform's
// paged_document). Registers with a column per day use many narrow columns, landscape paper and
// a small font, and a group header over the day columns.

#include <QPageLayout>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

class QTextDocument;

namespace kv::dao {
class Database;
}

namespace kv::reports {

struct Column {
    QString header;
    // Share of the page width, relative to the other columns. 0: the smallest share given, or,
    // when no column has one, as wide as the content needs.
    int width = 0;
    Qt::Alignment align = Qt::AlignLeft;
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
    QVector<Signature> signatures;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    double fontSize = 9;  // points
};

// The organisation card: the institution's name, its head ("Фамилия И. О.") and the month its
// school year starts with.
struct Organisation {
    QString name;
    QString head;
    int schoolYearStart = 1;  // the month the school year starts with
};
Organisation ReadOrganisation(kv::dao::Database& db);

// The document of a report; its title is the document's title.
std::unique_ptr<QTextDocument> BuildDocument(const Report& report);

// `word` with soft hyphens at its Russian syllable breaks ("Про\u00ADпус\u00ADков"): where a
// header word is wider than its column, the line breaks there, with a hyphen, instead of at any
// letter. Two letters at least stay on each side; ь, ъ and й stay with the letter before them.
QString Hyphenated(const QString& word);
// A4 in the report's orientation.
QPageLayout PageLayout(const Report& report);
// The report as a PDF file; false with the reason in `error` when it cannot be written.
bool ExportPdf(const Report& report, const QString& path, QString* error = nullptr);

// The printed form of a list: its visible column headers and rows under a title, with the
// window's filter lines, landscape when the columns are many.
Report GeneralReport(const QString& title, const QStringList& headers,
                     const QVector<QStringList>& rows, const QStringList& filterLines,
                     const QString& institution = {});

}  // namespace kv::reports
