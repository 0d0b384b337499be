#pragma once

// Reading a report's document and PDF back in tests.

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

#include "platform/paged_document.h"

namespace kv::test {

// The cells of the document's first table, row by row, each row's texts joined with "|"; a
// cell merged over several columns or rows is given once, at its first position.
inline QStringList TableRows(const kv::print::Document& doc) {
    QStringList rows;
    for (const auto& block : doc.blocks) {
        const auto* table = std::get_if<kv::print::Table>(&block);
        if (!table) continue;
        for (const auto& row : table->rows) {
            QStringList cells;
            for (const kv::print::TableCell& cell : row)
                if (!cell.covered) cells << cell.text;
            rows << cells.join(u'|');
        }
        break;
    }
    return rows;
}

// The rows of a table printed in parts one under another (a month in parts), each row whole:
// the cells of the first part's row, then those of the same row in each further part after its
// first `kept` cells, which every part repeats (the row's number and name).
inline QStringList JoinedTableRows(const kv::print::Document& doc, int kept = 2) {
    QStringList rows;
    bool first = true;
    for (const auto& block : doc.blocks) {
        const auto* table = std::get_if<kv::print::Table>(&block);
        if (!table) continue;
        for (int r = 0; r < table->rows.size(); ++r) {
            QStringList cells;
            for (const kv::print::TableCell& cell : table->rows[r])
                if (!cell.covered) cells << cell.text;
            if (first)
                rows << cells.join(u'|');
            else if (r < rows.size())
                rows[r] += u'|' + cells.mid(kept).join(u'|');
        }
        first = false;
    }
    return rows;
}

// The text of a PDF file as pdftotext gives it, page breaks as form feeds.
inline QString PdfText(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The height in points of the first word `word` on the PDF's first page, as pdftotext's
// bounding boxes give it; 0 when the word is not there.
inline double PdfWordHeight(const QString& path, const QString& word) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"),
            {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
             QStringLiteral("-l"), QStringLiteral("1"), path, QStringLiteral("-")});
    p.waitForFinished(30000);
    const QRegularExpression box(QStringLiteral("yMin=\"([0-9.]+)\"[^>]*yMax=\"([0-9.]+)\">") +
                                 QRegularExpression::escape(word) + QStringLiteral("<"));
    const QRegularExpressionMatch m = box.match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(2).toDouble() - m.captured(1).toDouble() : 0;
}

}  // namespace kv::test
