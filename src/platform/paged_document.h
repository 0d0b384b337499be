#pragma once

// Documents on paper: paragraphs and ruled tables laid out on the pages of a printer or a PDF
// file, with the page number under each page. The layout is ours, so that what a reader of the
// pages needs holds on every page: a table row is never split across a page break (a row that
// does not fit starts the next page, under the table's header again), a column is never
// narrower than its widest word (the header's font, then the table's, gets smaller first, down
// to a floor), every cell has its borders, and the blocks that close a table (its notes and
// signature lines) stay on the page of its last rows. Widgets are not needed; the preview
// window is in platform/ui.
//
// Layout units are pixels of 1/96 inch whatever the device, and the texts are set in one
// typeface of the documents' own whatever the program's interface font, so that a layout
// measured (in a test, or to size a table's columns) is the one printed. Every distinct text is
// measured once per font.

#include <QFont>
#include <QLineF>
#include <QPageLayout>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>
#include <variant>
#include <vector>

class QPagedPaintDevice;
class QPaintDevice;

namespace kv::print {

// The device documents are measured on: 96 dots per inch whatever the screen.
QPaintDevice* LayoutDevice();

// A4 with margins of 15 mm; 10 mm in landscape, where the registers with a column per day
// need the width.
QPageLayout A4Layout(QPageLayout::Orientation orientation);

// `text` with soft hyphens at its Russian syllable breaks ("Про\u00ADпус\u00ADков"): where a
// word is wider than its whole column, the line breaks there, with a hyphen, instead of at any
// letter. Two letters at least stay on each side within a word; ь, ъ and й stay with the
// letter before them.
QString Hyphenated(const QString& text);

// ---- What a document holds ------------------------------------------------------------------

struct Paragraph {
    QString text;  // "\n" starts a new line
    double points = 9;
    bool bold = false;
    Qt::Alignment align = Qt::AlignLeft;
    double spaceBefore = 0;  // layout units
    double spaceAfter = 0;
    // Stays on the page of the block before it: a signature line is never alone on a page.
    bool keepWithPrevious = false;
};

struct TableCell {
    // Between words a line breaks, and after a hyphen that a letter follows; a word wider than
    // its whole column breaks at its syllables (or at its own soft hyphens), with a hyphen
    // shown.
    QString text;
    Qt::Alignment align = Qt::AlignLeft;
    bool bold = false;
    // The whole text on one line where the page has room for it ("№ п/п").
    bool oneLine = false;
    int rowSpan = 1;
    int columnSpan = 1;
    bool covered = false;  // under another cell's span: not drawn
};

struct Table {
    int columns = 0;
    // Each column's share of the room left once every column has the width its texts need;
    // 0 for a column: the smallest share given, or, when no column has one, the room its
    // texts need.
    QVector<double> shares;
    // Columns with the same number here, other than 0, are made as wide as each other (the days
    // of a month).
    QVector<int> sameWidth;
    // Per column: 2 where its body's texts take two lines at most (a child's name in a
    // register), the column made as wide as that needs, and as wide as its names on one line
    // before any header over figures stands across (such headers are written upwards first);
    // 0: as many as its width gives.
    QVector<int> maxLines;
    QVector<QVector<TableCell>> rows;  // `columns` cells each
    int headerRows = 0;                // repeated at the top of every page the table goes on
    // The body's font; the header is bold at the same size. Where the page is too narrow for
    // the widest words, the header's font gets smaller, then the headers that make their
    // columns wide are written upwards, then the body's font gets smaller, never below
    // `minPoints`. The body's texts are always across.
    double points = 9;
    double minPoints = 8;
    // The last rows that stay on one page with the blocks that keep with the table: never a
    // row alone over the signatures.
    int keepLastRows = 2;
    // One of several parts of a register: where the table before it ends on this page, in its
    // second half, and the rest of the page does not hold the whole of this one but a page does,
    // it starts a new page, never split where it need not be. Otherwise it begins under the rows
    // before it where its header and a few rows fit: a part longer than a page, or one after a
    // part that ran only a few rows into the page. The first part begins under the title and
    // flows on: a title never stands alone on a page.
    bool wholeOnPage = false;

    Table() = default;
    Table(int rowCount, int columnCount);
    // Joins the cells from (row, column) over `rowSpan` rows and `columnSpan` columns into the
    // first one.
    void merge(int row, int column, int rowSpan, int columnSpan);
};

struct Document {
    QString title;
    QPageLayout pageLayout = A4Layout(QPageLayout::Portrait);
    double footerPoints = 8;  // "Страница N из M"
    std::vector<std::variant<Paragraph, Table>> blocks;

    // The text of every paragraph and table cell, one to a line, in reading order (a merged
    // cell once); soft hyphens left out.
    QString toPlainText() const;
};

// ---- The document on pages ------------------------------------------------------------------

struct PlacedText {
    QPointF baseline;  // the start of the text's baseline
    QString text;
    int font = 0;          // in Layout::fonts
    bool upright = false;  // written upwards from `baseline`
    int block = -1;        // in Document::blocks; -1 for the page's footer
};

// Where a table row went: every row of a table is on exactly one page, unless it alone is
// taller than a page (then `part` counts its pieces).
struct PlacedRow {
    int block = 0;
    int row = 0;
    int page = 0;
    int part = 0;
    bool repeatedHeader = false;
    QRectF rect;
};

struct Page {
    QVector<PlacedText> texts;
    QVector<QLineF> lines;  // the tables' borders, each of Layout::lineWidth
    QVector<QRectF> cells;  // every cell drawn, for a reader of the layout
};

struct Layout {
    QSizeF page;  // the printable area, in layout units
    double lineWidth = 1;
    QVector<QFont> fonts;
    QVector<Page> pages;
    QVector<PlacedRow> rows;
    // The table fonts chosen per table block (header, body), in points.
    QVector<QPair<double, double>> tableFonts;
    // The words that had to break inside, being wider than their whole column: none where the
    // page is wide enough for every word.
    QStringList brokenWords;
    // How many texts were measured: each distinct text once per font.
    int measured = 0;
};

// Lays `document` out on pages of `layout`, the footer with the page number included.
Layout LayOut(const Document& document, const QPageLayout& layout);

// The width a table needs at its own fonts so that no word of it breaks, in layout units.
double MinimumTableWidth(const Table& table);

// The width each column of `table` takes at its own fonts with each of its body's texts on one
// line and its header on two at most, in layout units: what a wide table's columns are weighed
// by when they are shared out over parts.
QVector<double> ColumnLineWidths(const Table& table);

// The table laid out `width` wide: whether it keeps every word whole (its fonts made smaller and
// its headers and marks written upwards as far as that goes), and the height of its rows, the
// header once, in layout units.
struct TableExtent {
    bool whole = true;
    double height = 0;
};
TableExtent MeasureTable(const Table& table, double width);

// Measures tables one after another, keeping what it measured: the parts a wide table may be
// printed in are weighed many ways, each text measured once for all of them.
class TableMeasure {
  public:
    TableMeasure();
    ~TableMeasure();
    TableMeasure(const TableMeasure&) = delete;
    TableMeasure& operator=(const TableMeasure&) = delete;
    TableExtent operator()(const Table& table, double width);

    // What it keeps between tables (its fonts and the widths of their texts).
    struct Data {
        virtual ~Data() = default;
    };

  private:
    std::unique_ptr<Data> d_;
};

// The printable width of a page of `layout`, in layout units.
double PrintableWidth(const QPageLayout& layout);

// Where painted pages are seen: on paper (a printer, a PDF file) or on the screen, in the print
// preview at whatever zoom it shows them.
enum class PaintedFor { Paper, Screen };

// Lays `document` out on the pages of `device` (a printer or a PDF writer) and paints them.
// For the screen every border is also at least one pixel wide at any zoom. Returns the number
// of pages painted; 0 when the device cannot be painted on.
int PaintDocument(const Document& document, QPagedPaintDevice& device,
                  PaintedFor paintedFor = PaintedFor::Paper);

// Writes `document` as a PDF file at `path` on pages of `layout`, replacing the file only once
// the whole of it is written. False, with the reason in `error`, when it cannot be written.
bool ExportPdf(const Document& document, const QPageLayout& layout, const QString& path,
               QString* error = nullptr);

}  // namespace kv::print
