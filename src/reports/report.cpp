#include "reports/report.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QPaintDevice>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include "platform/dao/database.h"
#include "platform/paged_document.h"

#include <algorithm>

namespace kv::reports {

namespace {

// The table's cell padding and border, in points of the layout.
constexpr double kPadding = 2;
constexpr double kBorder = 0.75;

struct Cell {
    QString text;
    Qt::Alignment align;
    bool bold = false;
};

class Writer {
  public:
    Writer(QTextDocument& doc, double fontSize, double tableFontSize)
        : cursor_(&doc), fontSize_(fontSize), tableFontSize_(tableFontSize) {}

    void paragraph(const QString& text, Qt::Alignment align, double sizeDelta = 0,
                   bool bold = false, double spaceAfter = 0, double spaceBefore = 0) {
        if (!first_) cursor_.insertBlock();
        first_ = false;
        QTextBlockFormat block;
        block.setAlignment(align);
        block.setBottomMargin(spaceAfter);
        block.setTopMargin(spaceBefore);
        cursor_.setBlockFormat(block);
        cursor_.insertText(text, charFormat(bold, sizeDelta));
    }

    QTextTable* table(int rows, int columns, const QVector<double>& percents) {
        QTextTableFormat format;
        format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        format.setBorder(kBorder);
        format.setBorderBrush(Qt::black);
        format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        format.setBorderCollapse(true);
        format.setCellPadding(kPadding);
        format.setCellSpacing(0);
        format.setTopMargin(6);
        format.setBottomMargin(6);
        QVector<QTextLength> constraints;
        for (double p : percents)
            constraints << QTextLength(QTextLength::PercentageLength, p);
        if (!constraints.isEmpty()) format.setColumnWidthConstraints(constraints);
        if (!first_) cursor_.insertBlock();
        first_ = false;
        QTextTable* t = cursor_.insertTable(rows, columns, format);
        cursor_.movePosition(QTextCursor::End);
        return t;
    }

    void cell(QTextTable* table, int row, int column, const Cell& c) {
        QTextCursor at = table->cellAt(row, column).firstCursorPosition();
        QTextBlockFormat block;
        block.setAlignment(c.align);
        at.setBlockFormat(block);
        QString text = c.text;
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(u'\r', u'\n');
        QTextCharFormat format = charFormat(c.bold);
        format.setFontPointSize(tableFontSize_);
        at.insertText(text, format);
    }

  private:
    QTextCharFormat charFormat(bool bold, double sizeDelta = 0) const {
        QTextCharFormat f;
        f.setFontPointSize(fontSize_ + sizeDelta);
        f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
        return f;
    }

    QTextCursor cursor_;
    double fontSize_;
    double tableFontSize_;
    bool first_ = true;
};

// ---- Column widths ------------------------------------------------------------------------
//
// A cell breaks its text between words, or after a hyphen; only a word wider than its column is
// broken inside. So every column is made at least as wide as the widest word of its header and
// cells, and the table's font is made smaller where the page is too narrow for that; the room
// left is shared by the columns' shares (or, without shares, by the room their texts need).

// Padding on both sides of a cell, the borders and a pixel for rounding.
constexpr double kCellExtra = 2 * kPadding + 2 * kBorder + 1;
// A header this short is kept on one line ("№ п/п", "Годен до").
constexpr int kShortHeader = 12;

// The widths a column's texts need at the report's font size, without the cell's extra.
struct ColumnNeeds {
    double word = 0;  // the widest piece that a line does not break
    double line = 0;  // the widest line
    double body = 0;  // the widest piece below the header

    // At `scale` times the report's font size, the cell's extra included.
    double Word(double scale) const { return word * scale + kCellExtra; }
    double Line(double scale) const { return line * scale + kCellExtra; }
    double Body(double scale) const { return body * scale + kCellExtra; }
};

// Text widths of the plain and bold fonts, each distinct text measured once: a long register
// repeats its dates and names.
class ColumnMeasure {
  public:
    ColumnMeasure(const QFont& base, double points) : plain_(base), bold_(base) {
        plain_.setPointSizeF(points);
        bold_.setPointSizeF(points);
        bold_.setBold(true);
    }

    // The pieces that a line does not break are the words, a hyphenated word cut after each
    // hyphen that a letter follows; `whole` keeps the text as one piece.
    void add(ColumnNeeds& needs, const QString& text, bool bold, bool whole = false) {
        if (text.isEmpty()) return;
        const double before = needs.word;
        needs.word = 0;
        addPieces(needs, text, bold, whole);
        needs.body = std::max(needs.body, needs.word);
        needs.word = std::max(needs.word, before);
    }
    void addHeader(ColumnNeeds& needs, const QString& text, bool whole) {
        if (!text.isEmpty()) addPieces(needs, text, true, whole);
    }

  private:
    void addPieces(ColumnNeeds& needs, const QString& text, bool bold, bool whole) {
        qsizetype start = 0;
        for (qsizetype i = 0; i <= text.size(); ++i) {
            const bool end = i == text.size();
            const QChar c = end ? QChar() : text[i];
            if (end || c == u'\n') {
                needs.line = std::max(needs.line, width(text.mid(start, i - start), bold));
                start = i + 1;
            }
        }
        if (whole) {
            needs.word = std::max(needs.word, width(text, bold));
            return;
        }
        start = 0;
        for (qsizetype i = 0; i <= text.size(); ++i) {
            const bool end = i == text.size();
            const bool space = !end && text[i].isSpace();
            const bool hyphen = !end && text[i] == u'-' && i > start && i + 1 < text.size() &&
                                text[i + 1].isLetter();
            if (end || space || hyphen) {
                const qsizetype stop = hyphen ? i + 1 : i;
                if (stop > start)
                    needs.word = std::max(needs.word, width(text.mid(start, stop - start), bold));
                start = stop + (hyphen ? 0 : 1);
            }
        }
    }

    double width(const QString& piece, bool bold) {
        QHash<QString, double>& cache = bold ? boldWidths_ : plainWidths_;
        const auto found = cache.constFind(piece);
        if (found != cache.constEnd()) return *found;
        const double w = QFontMetricsF(bold ? bold_ : plain_, kv::print::LayoutDevice())
                             .horizontalAdvance(piece);
        cache.insert(piece, w);
        return w;
    }

    QFont plain_;
    QFont bold_;
    QHash<QString, double> plainWidths_;
    QHash<QString, double> boldWidths_;
};

// Fonts are measured only with a GUI application; a program without one (a test of the forms'
// content) gets the columns' shares alone and its headers as they are.
bool FontsMeasurable() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

std::vector<ColumnNeeds> MeasureColumns(const Report& report, const QVector<Column>& columns,
                                        const QFont& base) {
    std::vector<ColumnNeeds> needs(std::size_t(columns.size()));
    if (!FontsMeasurable()) return needs;
    ColumnMeasure measure(base, report.fontSize);
    const int offset = report.numbered ? 1 : 0;
    for (int k = 0; k < columns.size(); ++k)
        measure.addHeader(needs[std::size_t(k)], columns[k].header,
                          columns[k].header.size() <= kShortHeader);
    if (report.numbered) measure.add(needs[0], QString::number(report.rows.size()), false);
    for (const QStringList& row : report.rows)
        for (int k = 0; k < row.size() && k + offset < columns.size(); ++k)
            measure.add(needs[std::size_t(k + offset)], row[k], false);
    QVector<QStringList> closing = report.subtotals;
    closing << report.totals;
    for (const QStringList& row : closing)
        for (int k = 0; k < row.size() && k + offset < columns.size(); ++k)
            measure.add(needs[std::size_t(k + offset)], row[k], true);
    return needs;
}

// The table's font: the report's, or a smaller one, down to 6 points in half-point steps, on
// which every column's widest word fits the page's width. Text widths follow the font's size.
double TableFontSize(const Report& report, const std::vector<ColumnNeeds>& needs, double width) {
    constexpr double kSmallest = 6;
    double points = report.fontSize;
    auto words = [&] {
        double sum = 0;
        for (const ColumnNeeds& n : needs)
            sum += n.Word(points / report.fontSize);
        return sum;
    };
    while (points > kSmallest && words() > width)
        points -= 0.5;
    return points;
}

// Each column's share of the table's width, in percent: its given share (a column without one
// gets the smallest given), or the width its lines need when no column has a share; a column
// whose share is narrower than its widest word gets that word's width, and the others share the
// rest in proportion.
QVector<double> ColumnPercents(const QVector<Column>& columns,
                               const std::vector<ColumnNeeds>& needs, double scale, double width) {
    const int n = int(columns.size());
    int smallest = 0;
    for (const Column& c : columns)
        if (c.width > 0 && (smallest == 0 || c.width < smallest)) smallest = c.width;
    const bool measured =
        std::any_of(needs.begin(), needs.end(), [](const ColumnNeeds& c) { return c.word > 0; });
    if (smallest == 0 && !measured) return {};  // as wide as the layout finds the texts
    std::vector<double> shares(static_cast<std::size_t>(n), 0.0);
    for (int k = 0; k < n; ++k) {
        const std::size_t i = std::size_t(k);
        shares[i] = smallest > 0 ? (columns[k].width > 0 ? columns[k].width : smallest)
                                 : std::max(needs[i].Line(scale), needs[i].Word(scale));
        shares[i] = std::max(shares[i], 1e-6);
    }
    std::vector<bool> atWord(std::size_t(n), false);
    std::vector<double> widths(std::size_t(n), 0);
    for (bool changed = true; changed;) {
        changed = false;
        double room = width, shared = 0;
        for (int k = 0; k < n; ++k) {
            if (atWord[std::size_t(k)])
                room -= needs[std::size_t(k)].Word(scale);
            else
                shared += shares[std::size_t(k)];
        }
        for (int k = 0; k < n; ++k) {
            const std::size_t i = std::size_t(k);
            widths[i] = atWord[i] ? needs[i].Word(scale) : std::max(0.0, room) * shares[i] / shared;
            if (!atWord[i] && widths[i] < needs[i].Word(scale)) {
                atWord[i] = true;
                changed = true;
            }
        }
        if (std::all_of(atWord.begin(), atWord.end(), [](bool b) { return b; })) break;
    }
    for (int k = 0; k < n; ++k)
        if (atWord[std::size_t(k)]) widths[std::size_t(k)] = needs[std::size_t(k)].Word(scale);
    // Where even the smallest font leaves the words wider than the page, the widest header
    // words alone give way: no column is wider than a cap that makes the columns fill the page,
    // nor narrower than the words of its cells (dates, names) while the page holds those.
    double words = 0, bodies = 0, widest = 0;
    for (const ColumnNeeds& c : needs) {
        words += c.Word(scale);
        bodies += c.Body(scale);
        widest = std::max(widest, c.Word(scale));
    }
    if (measured && words > width) {
        const bool keepBodies = bodies <= width;
        auto capped = [&](const ColumnNeeds& c, double cap) {
            const double w = std::min(c.Word(scale), cap);
            return keepBodies ? std::max(w, c.Body(scale)) : w;
        };
        double low = 0, high = widest;
        for (int step = 0; step < 40; ++step) {
            const double cap = (low + high) / 2;
            double sum = 0;
            for (const ColumnNeeds& c : needs)
                sum += capped(c, cap);
            (sum > width ? high : low) = cap;
        }
        for (int k = 0; k < n; ++k)
            widths[std::size_t(k)] = capped(needs[std::size_t(k)], low);
    }
    double total = 0;
    for (double w : widths)
        total += w;
    QVector<double> percents;
    for (double w : widths)
        percents << (total > 0 ? 100.0 * w / total : 100.0 / n);
    return percents;
}

bool isVowel(QChar c) {
    return QStringView(u"аеёиоуыэюяaeiouy").contains(c.toLower());
}

bool isSign(QChar c) {
    return QStringView(u"ьъй").contains(c.toLower());
}

// Each header word wider than its column, at the table's font, gets its syllable breaks.
QString HyphenatedWhereNarrow(const QString& header, double columnWidth, const QFont& font) {
    const QFontMetricsF metrics(font, kv::print::LayoutDevice());
    // A line breaks after a word's own hyphen already: only a piece between such breaks that is
    // still too wide needs its syllables.
    QStringList words = header.split(u' ');
    for (QString& word : words) {
        QStringList pieces = word.split(u'-');
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            const QString shown = i + 1 < pieces.size() ? pieces[i] + u'-' : pieces[i];
            if (metrics.horizontalAdvance(shown) > columnWidth) pieces[i] = Hyphenated(pieces[i]);
        }
        word = pieces.join(u'-');
    }
    return words.join(u' ');
}

QString Initial(const QString& name) {
    const QString n = name.trimmed();
    return n.isEmpty() ? QString() : n.left(1) + u'.';
}

}  // namespace

QString Hyphenated(const QString& word) {
    QString out;
    const qsizetype n = word.size();
    auto letters = [&](qsizetype from, qsizetype to) {
        for (qsizetype k = from; k < to; ++k)
            if (!word[k].isLetter()) return false;
        return true;
    };
    auto vowelIn = [&](qsizetype from, qsizetype to) {
        for (qsizetype k = from; k < to; ++k)
            if (word[k].isLetter() && isVowel(word[k])) return true;
        return false;
    };
    for (qsizetype i = 0; i < n; ++i) {
        // A break before i: between syllables, each side with a vowel and two letters.
        if (i >= 2 && n - i >= 2 && letters(i - 2, std::min(n, i + 2)) && !isSign(word[i]) &&
            vowelIn(0, i) && vowelIn(i, n)) {
            const QChar a = word[i - 1], b = word[i];
            const bool vcv = isVowel(a) && !isVowel(b) && isVowel(word[i + 1]);
            const bool cc = !isVowel(a) && !isVowel(b);
            if (vcv || cc) out += QChar(0x00AD);
        }
        out += word[i];
    }
    return out;
}

Organisation ReadOrganisation(kv::dao::Database& db) {
    Organisation o;
    kv::dao::Recordset rs = db.OpenRecordset(QStringLiteral("select * from INF;"));
    if (rs.Eof()) return o;
    o.name = rs.Value(QStringLiteral("Naim")).toString().trimmed();
    QStringList head{rs.Value(QStringLiteral("FamDir")).toString().trimmed()};
    const QString initials = (Initial(rs.Value(QStringLiteral("ImDir")).toString()) + u' ' +
                              Initial(rs.Value(QStringLiteral("OtchDir")).toString()))
                                 .trimmed();
    head << initials;
    head.removeAll(QString());
    o.head = head.join(u' ');
    const int month = rs.Value(QStringLiteral("mes")).toInt();
    if (month >= 1 && month <= 12) o.schoolYearStart = month;
    return o;
}

std::unique_ptr<QTextDocument> BuildDocument(const Report& report) {
    auto doc = std::make_unique<QTextDocument>();
    doc->setMetaInformation(QTextDocument::DocumentTitle, report.title);
    QFont font = doc->defaultFont();
    font.setPointSizeF(report.fontSize);
    doc->setDefaultFont(font);
    doc->setDocumentMargin(0);

    QVector<Column> columns = report.columns;
    QVector<ColumnGroup> groups = report.groups;
    if (report.numbered) {
        columns.prepend(Column{QStringLiteral("№ п/п"), 0, Qt::AlignHCenter});
        if (!groups.isEmpty()) groups.prepend(ColumnGroup{QString(), 1});
    }
    const double pageWidth =
        PageLayout(report).paintRectPixels(kv::print::LayoutDevice()->logicalDpiX()).width();
    const std::vector<ColumnNeeds> needs = MeasureColumns(report, columns, font);
    const double tableFont = TableFontSize(report, needs, pageWidth);

    Writer w(*doc, report.fontSize, tableFont);
    if (!report.institution.isEmpty())
        w.paragraph(report.institution, Qt::AlignHCenter, 0, false, 4);
    w.paragraph(report.title, Qt::AlignHCenter, 3, true, 2);
    for (const QString& line : report.lines)
        w.paragraph(line, Qt::AlignHCenter);

    const int n = int(columns.size());
    if (n > 0) {
        const int headerRows = groups.isEmpty() ? 1 : 2;
        const int bodyRows =
            int(report.rows.size() + report.subtotals.size()) + (report.totals.isEmpty() ? 0 : 1);
        const QVector<double> percents =
            ColumnPercents(columns, needs, tableFont / report.fontSize, pageWidth);
        QTextTable* table = w.table(headerRows + bodyRows, n, percents);
        QTextTableFormat format = table->format();
        format.setHeaderRowCount(headerRows);
        table->setFormat(format);

        // Header: each column's own header, under its group when it has one with a text.
        int c = 0;
        for (const ColumnGroup& g : groups) {
            const int span = qBound(0, g.span, n - c);
            if (span == 0) break;
            if (g.text.isEmpty()) {
                for (int k = c; k < c + span; ++k)
                    table->mergeCells(0, k, 2, 1);
            } else {
                table->mergeCells(0, c, 1, span);
                w.cell(table, 0, c, Cell{g.text, Qt::AlignHCenter, true});
            }
            c += span;
        }
        for (int k = c; k < n && headerRows == 2; ++k)
            table->mergeCells(0, k, 2, 1);
        QFont headerFont = font;
        headerFont.setPointSizeF(tableFont);
        headerFont.setBold(true);
        for (int k = 0; k < n; ++k) {
            const bool underGroup = table->cellAt(headerRows - 1, k).row() == headerRows - 1;
            const double columnWidth = percents.value(k) / 100.0 * pageWidth - kCellExtra;
            const QString header =
                percents.isEmpty() || !FontsMeasurable()
                    ? columns[k].header
                    : HyphenatedWhereNarrow(columns[k].header, columnWidth, headerFont);
            w.cell(table, underGroup ? headerRows - 1 : 0, k, Cell{header, Qt::AlignHCenter, true});
        }

        int row = headerRows;
        const int offset = report.numbered ? 1 : 0;
        for (int r = 0; r < report.rows.size(); ++r, ++row) {
            if (report.numbered)
                w.cell(table, row, 0, Cell{QString::number(r + 1), Qt::AlignHCenter});
            const QStringList& values = report.rows[r];
            for (int k = 0; k < values.size() && k + offset < n; ++k)
                w.cell(table, row, k + offset, Cell{values[k], columns[k + offset].align});
        }
        // The closing rows count nothing: only the body is numbered.
        auto closingRow = [&](const QStringList& values) {
            for (int k = 0; k < values.size() && k + offset < n; ++k)
                w.cell(table, row, k + offset, Cell{values[k], columns[k + offset].align, true});
        };
        for (const QStringList& values : report.subtotals) {
            closingRow(values);
            ++row;
        }
        closingRow(report.totals);
    }

    for (const QString& note : report.notes)
        w.paragraph(note, Qt::AlignLeft);
    // Room to sign above each line.
    for (const Signature& s : report.signatures) {
        w.paragraph(s.role + QStringLiteral("  ____________________  ") + s.name, Qt::AlignLeft, 0,
                    false, 0, 14);
    }
    return doc;
}

QPageLayout PageLayout(const Report& report) {
    return kv::print::A4Layout(report.orientation);
}

bool ExportPdf(const Report& report, const QString& path, QString* error) {
    const std::unique_ptr<QTextDocument> doc = BuildDocument(report);
    return kv::print::ExportPdf(*doc, PageLayout(report), path, error);
}

Report GeneralReport(const QString& title, const QStringList& headers,
                     const QVector<QStringList>& rows, const QStringList& filterLines,
                     const QString& institution) {
    Report r;
    r.title = title;
    r.institution = institution;
    r.lines = filterLines;
    for (const QString& h : headers)
        r.columns << Column{h};
    r.numbered = true;
    r.rows = rows;
    r.notes << QStringLiteral("Всего записей: %1").arg(rows.size());
    r.orientation = headers.size() > 6 ? QPageLayout::Landscape : QPageLayout::Portrait;
    return r;
}

}  // namespace kv::reports
