#include "reports/report.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include "platform/dao/database.h"
#include "platform/paged_document.h"

namespace kv::reports {

namespace {

struct Cell {
    QString text;
    Qt::Alignment align;
    bool bold = false;
};

class Writer {
  public:
    Writer(QTextDocument& doc, double fontSize) : cursor_(&doc), fontSize_(fontSize) {}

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

    QTextTable* table(int rows, int columns, const QVector<Column>& widths) {
        QTextTableFormat format;
        format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        format.setBorder(0.75);
        format.setBorderBrush(Qt::black);
        format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        format.setBorderCollapse(true);
        format.setCellPadding(2);
        format.setCellSpacing(0);
        format.setTopMargin(6);
        format.setBottomMargin(6);
        // Shares of the page width; a column without one gets the smallest share given.
        int smallest = 0;
        for (const Column& c : widths) {
            if (c.width > 0 && (smallest == 0 || c.width < smallest)) smallest = c.width;
        }
        if (smallest > 0) {
            double total = 0;
            for (const Column& c : widths)
                total += c.width > 0 ? c.width : smallest;
            QVector<QTextLength> constraints;
            for (const Column& c : widths) {
                constraints << QTextLength(QTextLength::PercentageLength,
                                           100.0 * (c.width > 0 ? c.width : smallest) / total);
            }
            format.setColumnWidthConstraints(constraints);
        }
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
        at.insertText(text, charFormat(c.bold));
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
    bool first_ = true;
};

QString Initial(const QString& name) {
    const QString n = name.trimmed();
    return n.isEmpty() ? QString() : n.left(1) + u'.';
}

}  // namespace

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
    return o;
}

std::unique_ptr<QTextDocument> BuildDocument(const Report& report) {
    auto doc = std::make_unique<QTextDocument>();
    doc->setMetaInformation(QTextDocument::DocumentTitle, report.title);
    QFont font = doc->defaultFont();
    font.setPointSizeF(report.fontSize);
    doc->setDefaultFont(font);
    doc->setDocumentMargin(0);

    Writer w(*doc, report.fontSize);
    if (!report.institution.isEmpty())
        w.paragraph(report.institution, Qt::AlignHCenter, 0, false, 4);
    w.paragraph(report.title, Qt::AlignHCenter, 3, true, 2);
    for (const QString& line : report.lines)
        w.paragraph(line, Qt::AlignHCenter);

    QVector<Column> columns = report.columns;
    QVector<ColumnGroup> groups = report.groups;
    if (report.numbered) {
        columns.prepend(Column{QStringLiteral("№ п/п"), 0, Qt::AlignHCenter});
        if (!groups.isEmpty()) groups.prepend(ColumnGroup{QString(), 1});
    }
    const int n = int(columns.size());
    if (n > 0) {
        const int headerRows = groups.isEmpty() ? 1 : 2;
        const int bodyRows = int(report.rows.size()) + (report.totals.isEmpty() ? 0 : 1);
        QTextTable* table = w.table(headerRows + bodyRows, n, columns);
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
        for (int k = 0; k < n; ++k) {
            const bool underGroup = table->cellAt(headerRows - 1, k).row() == headerRows - 1;
            w.cell(table, underGroup ? headerRows - 1 : 0, k,
                   Cell{columns[k].header, Qt::AlignHCenter, true});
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
        for (int k = 0; k < report.totals.size() && k + offset < n; ++k)
            w.cell(table, row, k + offset, Cell{report.totals[k], columns[k + offset].align, true});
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
