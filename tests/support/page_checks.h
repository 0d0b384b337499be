#pragma once

// What a reader of printed pages would stumble over, read from a document's layout: a cell
// without all four borders, a table row split by a page break, a word broken inside, type
// smaller than the floor, a text sticking out of its cell or the page, closing lines (notes,
// signatures) on a page without the table's last row, a text written upwards where it fits
// across.

#include <QFontMetricsF>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <map>
#include <set>

#include "platform/paged_document.h"

namespace kv::test {

namespace detail {

// Whether the segment from `a` to `b` lies on the lines drawn.
inline bool Drawn(const QVector<QLineF>& lines, QPointF a, QPointF b) {
    constexpr double e = 0.05;
    const bool across = std::abs(a.y() - b.y()) < e;
    double from = across ? std::min(a.x(), b.x()) : std::min(a.y(), b.y());
    const double to = across ? std::max(a.x(), b.x()) : std::max(a.y(), b.y());
    // Covered piece by piece: the lines that hold the segment's start move it on.
    for (bool moved = true; moved && from < to - e;) {
        moved = false;
        for (const QLineF& l : lines) {
            const bool lineAcross = std::abs(l.y1() - l.y2()) < e;
            if (lineAcross != across) continue;
            if (across ? std::abs(l.y1() - a.y()) > e : std::abs(l.x1() - a.x()) > e) continue;
            const double lo = across ? std::min(l.x1(), l.x2()) : std::min(l.y1(), l.y2());
            const double hi = across ? std::max(l.x1(), l.x2()) : std::max(l.y1(), l.y2());
            if (lo <= from + e && hi > from + e) {
                from = hi;
                moved = true;
            }
        }
    }
    return from >= to - e;
}

// The pieces a line of a cell may break between: words, and the parts of a word after a hyphen
// that a letter follows, after a slash between two parts of two characters or more, or after
// an abbreviation's full stop that a word follows ("Ветр.оспа").
inline QStringList Pieces(const QString& text) {
    QStringList pieces;
    for (const QString& word :
         text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        qsizetype start = 0;
        for (qsizetype i = 0; i < word.size(); ++i) {
            const bool hyphen = word[i] == u'-' && i + 1 < word.size() && word[i + 1].isLetter();
            const bool slash = word[i] == u'/' && i - start >= 2 && i + 2 < word.size() &&
                               word[i + 1].isLetterOrNumber();
            const bool stop = word[i] == u'.' && i - start >= 2 && i + 2 < word.size() &&
                              word[i - 1].isLetter() && word[i + 1].isLetter() &&
                              word[i + 2].isLetter();
            if ((hyphen || slash || stop) && i > start) {
                pieces << word.mid(start, i + 1 - start);
                start = i + 1;
            }
        }
        if (start < word.size()) pieces << word.mid(start);
    }
    return pieces;
}

// The texts of a page written upwards in a cell whose width holds each of their pieces across:
// turned for nothing, harder to read.
inline QStringList TurnedForNothing(const kv::print::Layout& layout, int page) {
    using namespace kv::print;
    // A cell's padding and border beside its text, and a rounding's slack.
    constexpr double kBeside = 4, kSlack = 0.25;
    const Page& p = layout.pages[page];
    std::map<int, QStringList> byCell;
    std::map<int, bool> fitsAcross;
    for (const PlacedText& t : p.texts) {
        if (!t.upright) continue;
        const auto cell = std::find_if(p.cells.begin(), p.cells.end(), [&](const QRectF& c) {
            return c.adjusted(-0.5, -0.5, 0.5, 0.5).contains(t.baseline);
        });
        if (cell == p.cells.end()) continue;
        const int k = int(cell - p.cells.begin());
        const QFontMetricsF metrics(layout.fonts[t.font], LayoutDevice());
        bool fits = fitsAcross.count(k) == 0 || fitsAcross[k];
        for (const QString& piece : Pieces(t.text))
            fits = fits && metrics.horizontalAdvance(piece) <= cell->width() - kBeside + kSlack;
        fitsAcross[k] = fits;
        byCell[k] << t.text;
    }
    QStringList out;
    for (const auto& [k, texts] : byCell)
        if (fitsAcross[k]) out << texts.join(u' ');
    return out;
}

}  // namespace detail

inline QStringList PageFaults(const kv::print::Document& doc, double floor) {
    using namespace kv::print;
    QStringList faults;
    const Layout layout = LayOut(doc, doc.pageLayout);
    if (layout.pages.isEmpty()) return {QStringLiteral("no pages")};
    for (const QString& w : layout.brokenWords)
        faults << QStringLiteral("a word broken inside: ") + w;
    std::map<std::pair<int, int>, std::set<int>> rowPages;
    int lastTableRowPage = -1, lastTableBlock = -1;
    for (const PlacedRow& row : layout.rows) {
        if (row.part > 0) faults << QStringLiteral("row %1 split").arg(row.row);
        if (!row.repeatedHeader) rowPages[{row.block, row.row}].insert(row.page);
        if (row.block >= lastTableBlock) {
            lastTableBlock = row.block;
            lastTableRowPage = row.page;
        }
    }
    for (const auto& [row, pages] : rowPages)
        if (pages.size() > 1)
            faults << QStringLiteral("row %1 on %2 pages").arg(row.second).arg(pages.size());
    for (int p = 0; p < layout.pages.size(); ++p) {
        const Page& page = layout.pages[p];
        for (const QRectF& c : page.cells) {
            const QPointF corners[] = {c.topLeft(), c.topRight(), c.bottomRight(), c.bottomLeft()};
            for (int k = 0; k < 4; ++k)
                if (!detail::Drawn(page.lines, corners[k], corners[(k + 1) % 4])) {
                    faults << QStringLiteral("page %1: a cell at %2,%3 without a border")
                                  .arg(p + 1)
                                  .arg(c.left())
                                  .arg(c.top());
                    break;
                }
        }
        for (const QString& t : detail::TurnedForNothing(layout, p))
            faults << QStringLiteral("page %1: written upwards though it fits across: %2")
                          .arg(p + 1)
                          .arg(t);
        for (const PlacedText& t : page.texts) {
            const QFont& font = layout.fonts[t.font];
            if (font.pointSizeF() < floor - 1e-6)
                faults << QStringLiteral("%1 pt: %2").arg(font.pointSizeF()).arg(t.text);
            const double w = QFontMetricsF(font, LayoutDevice()).horizontalAdvance(t.text);
            const QRectF extent = t.upright ? QRectF(t.baseline.x() - 1, t.baseline.y() - w, 1, w)
                                            : QRectF(t.baseline.x(), t.baseline.y() - 1, w, 1);
            const auto cell =
                std::find_if(page.cells.begin(), page.cells.end(), [&](const QRectF& c) {
                    return c.contains(t.upright ? extent.bottomLeft() : extent.topLeft());
                });
            const QRectF room =
                cell != page.cells.end() ? *cell : QRectF(QPointF(0, 0), layout.page);
            if (!room.adjusted(-0.5, -0.5, 0.5, 0.5).contains(extent))
                faults << QStringLiteral("page %1: sticks out: %2").arg(p + 1).arg(t.text);
        }
    }
    // Closing lines: the paragraphs after the last table that keep with it share a page with
    // its last row.
    for (int p = 0; p < layout.pages.size(); ++p)
        for (const PlacedText& t : layout.pages[p].texts) {
            if (lastTableBlock < 0 || t.block <= lastTableBlock) continue;
            const auto* para = std::get_if<Paragraph>(&doc.blocks[std::size_t(t.block)]);
            if (para && para->keepWithPrevious && p != lastTableRowPage)
                faults << QStringLiteral("page %1: \"%2\" away from the table's last row")
                              .arg(p + 1)
                              .arg(t.text);
        }
    faults.removeDuplicates();
    return faults;
}

// The faults one to a line, for a comparison that shows them.
inline QString PageFaultText(const kv::print::Document& doc, double floor) {
    return PageFaults(doc, floor).join(u'\n');
}

}  // namespace kv::test
