#include "reports/report.h"

#include "platform/dao/database.h"
#include "platform/paged_document.h"

#include <algorithm>

namespace kv::reports {

namespace {

using kv::print::Paragraph;
using kv::print::Table;
using kv::print::TableCell;

// A header this short is kept on one line ("№ п/п", "Годен до").
constexpr int kShortHeader = 12;

QString Initial(const QString& name) {
    const QString n = name.trimmed();
    return n.isEmpty() ? QString() : n.left(1) + u'.';
}

}  // namespace

QString ShortName(const QString& fullName) {
    const QStringList parts = fullName.simplified().split(u' ', Qt::SkipEmptyParts);
    if (parts.isEmpty()) return {};
    QStringList out{parts.first()};
    for (qsizetype i = 1; i < parts.size() && i < 3; ++i)
        out << Initial(parts[i]);
    return out.join(u' ');
}

Organisation ReadOrganisation(kv::dao::Database& db) {
    Organisation o;
    kv::dao::Recordset rs = db.OpenRecordset(QStringLiteral("select * from INF;"));
    if (!rs.Eof()) {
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
    }
    // The nurse: the one staff member at work whose post names a nurse ("Медицинская сестра",
    // "Старшая медсестра"); with none, or several, the line is left to be written by hand.
    kv::dao::Recordset staff = db.OpenRecordset(
        QStringLiteral("select p.pname, w.wname from personal as p inner join work as w on "
                       "p.IDW = w.IDW where p.status is null or p.status = 0;"));
    QStringList nurses;
    for (; !staff.Eof(); staff.MoveNext()) {
        const QString post = staff.Value(QStringLiteral("wname")).toString();
        if (post.contains(QStringLiteral("сестр"), Qt::CaseInsensitive))
            nurses << ShortName(staff.Value(QStringLiteral("pname")).toString());
    }
    nurses.removeAll(QString());
    if (nurses.size() == 1) o.nurse = nurses.first();
    return o;
}

Signature NurseSignature(const Organisation& organisation) {
    return {QStringLiteral("Медицинская сестра"), organisation.nurse};
}

std::unique_ptr<kv::print::Document> BuildDocument(const Report& report) {
    auto doc = std::make_unique<kv::print::Document>();
    doc->title = report.title;
    const double points = std::max(report.fontSize, report.minFontSize);
    doc->footerPoints = std::max(8.0, report.minFontSize);
    auto paragraph = [&](const QString& text, Qt::Alignment align, double size, bool bold,
                         double after = 0, double before = 0, bool keep = false) {
        doc->blocks.push_back(Paragraph{text, size, bold, align, before, after, keep});
    };
    if (!report.institution.isEmpty())
        paragraph(report.institution, Qt::AlignHCenter, points, false, 4);
    paragraph(report.title, Qt::AlignHCenter, points + 3, true, 2);
    for (const QString& line : report.lines)
        paragraph(line, Qt::AlignHCenter, points, false);

    QVector<Column> columns = report.columns;
    QVector<ColumnGroup> groups = report.groups;
    if (report.numbered) {
        columns.prepend(Column{QStringLiteral("№ п/п"), 0, Qt::AlignHCenter});
        if (!groups.isEmpty()) groups.prepend(ColumnGroup{QString(), 1});
    }
    QPageLayout::Orientation orientation = report.orientation;
    const int n = int(columns.size());
    if (n > 0) {
        const int headerRows = groups.isEmpty() ? 1 : 2;
        const int bodyRows =
            int(report.rows.size() + report.subtotals.size()) + (report.totals.isEmpty() ? 0 : 1);
        Table table(headerRows + bodyRows, n);
        table.headerRows = headerRows;
        table.points = points;
        table.minPoints = std::min(points, report.minFontSize);
        // The closing rows and the last rows of the body stay with the notes and signatures.
        table.keepLastRows =
            std::max(2, int(report.subtotals.size()) + (report.totals.isEmpty() ? 0 : 1) + 1);
        for (const Column& c : columns) {
            table.shares << c.width;
            table.sameWidth << c.sameWidth;
        }
        auto header = [&](int row, int column, const QString& text) {
            TableCell& cell = table.rows[row][column];
            cell.text = text;
            cell.align = Qt::AlignHCenter;
            cell.bold = true;
            cell.oneLine = text.size() <= kShortHeader;
        };

        // Header: each column's own header, under its group when it has one with a text.
        int c = 0;
        for (const ColumnGroup& g : groups) {
            const int span = qBound(0, g.span, n - c);
            if (span == 0) break;
            if (g.text.isEmpty()) {
                for (int k = c; k < c + span; ++k)
                    table.merge(0, k, 2, 1);
            } else {
                table.merge(0, c, 1, span);
                header(0, c, g.text);
                table.rows[0][c].oneLine = false;
            }
            c += span;
        }
        for (int k = c; k < n && headerRows == 2; ++k)
            table.merge(0, k, 2, 1);
        for (int k = 0; k < n; ++k) {
            const bool underGroup = !table.rows[headerRows - 1][k].covered;
            header(underGroup ? headerRows - 1 : 0, k, columns[k].header);
        }

        int row = headerRows;
        const int offset = report.numbered ? 1 : 0;
        auto put = [&](const QStringList& values, bool bold) {
            for (int k = 0; k < values.size() && k + offset < n; ++k) {
                QString text = values[k];
                text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
                text.replace(u'\r', u'\n');
                table.rows[row][k + offset] = TableCell{text, columns[k + offset].align, bold};
            }
            ++row;
        };
        for (int r = 0; r < report.rows.size(); ++r) {
            if (report.numbered)
                table.rows[row][0] = TableCell{QString::number(r + 1), Qt::AlignHCenter};
            put(report.rows[r], false);
        }
        // The closing rows count nothing: only the body is numbered.
        for (const QStringList& values : report.subtotals)
            put(values, true);
        if (!report.totals.isEmpty()) put(report.totals, true);

        if (orientation == QPageLayout::Portrait &&
            kv::print::MinimumTableWidth(table) >
                kv::print::PrintableWidth(kv::print::A4Layout(QPageLayout::Portrait)))
            orientation = QPageLayout::Landscape;
        doc->blocks.push_back(std::move(table));
    }

    for (const QString& note : report.notes)
        paragraph(note, Qt::AlignLeft, points, false, 0, 4, n > 0);
    // Room to sign above each line.
    for (const Signature& s : report.signatures) {
        paragraph(s.role + QStringLiteral("  ____________________  ") + s.name, Qt::AlignLeft,
                  points, false, 0, 14, true);
    }
    doc->pageLayout = kv::print::A4Layout(orientation);
    return doc;
}

QPageLayout PageLayout(const Report& report) {
    return kv::print::A4Layout(report.orientation);
}

bool ExportPdf(const Report& report, const QString& path, QString* error) {
    const std::unique_ptr<kv::print::Document> doc = BuildDocument(report);
    return kv::print::ExportPdf(*doc, doc->pageLayout, path, error);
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
