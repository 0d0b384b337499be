#include "reports/report.h"

#include "core/unread_records.h"
#include "platform/dao/database.h"
#include "platform/paged_document.h"

#include <algorithm>
#include <numeric>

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

void NoteUnreadRecords(Report& r, const std::vector<kv::core::UnreadRecord>& unread) {
    if (unread.empty()) return;
    r.unread += qsizetype(unread.size());
    r.notes
        << QStringLiteral(
               "Не учтены записи, дату или отметку которых программа не может прочитать "
               "(записей: %1): ")
                   .arg(unread.size()) +
               kv::core::UnreadRecordLines(unread, int(unread.size())).join(QStringLiteral("; ")) +
               u'.';
}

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

namespace {

// The table of a report as printed: its columns (the row number first where it is numbered),
// the groups over them, and the rows.
struct Columns {
    QVector<Column> columns;
    QVector<int> group;  // per column: its group in `groups`; -1: none
    QVector<ColumnGroup> groups;
};

Columns PrintedColumns(const Report& report) {
    Columns out;
    out.columns = report.columns;
    out.groups = report.groups;
    if (report.numbered) {
        out.columns.prepend(Column{QStringLiteral("№ п/п"), 0, Qt::AlignHCenter});
        if (!out.groups.isEmpty()) out.groups.prepend(ColumnGroup{QString(), 1});
    }
    out.group.fill(-1, out.columns.size());
    int c = 0;
    for (int g = 0; g < out.groups.size(); ++g)
        for (int k = 0; k < out.groups[g].span && c < out.columns.size(); ++k)
            out.group[c++] = g;
    return out;
}

// The table of the columns `shown` (indices into `all`) of `report`.
Table MakeTable(const Report& report, const Columns& all, const QVector<int>& shown,
                double points) {
    const int n = int(shown.size());
    const bool grouped = !all.groups.isEmpty();
    const int headerRows = grouped ? 2 : 1;
    const int bodyRows =
        int(report.rows.size() + report.subtotals.size()) + (report.totals.isEmpty() ? 0 : 1);
    Table table(headerRows + bodyRows, n);
    table.headerRows = headerRows;
    table.points = points;
    table.minPoints = std::min(points, report.minFontSize);
    // The closing rows and the last rows of the body stay with the notes and signatures.
    table.keepLastRows =
        std::max(2, int(report.subtotals.size()) + (report.totals.isEmpty() ? 0 : 1) + 1);
    // A column that something is printed in: its short header on one line. Over a column left
    // to be filled in by hand, a header may take two lines rather than widen it.
    QVector<bool> filled(n, false);
    const int offset = report.numbered ? 1 : 0;
    for (int k = 0; k < n; ++k) {
        const int source = shown[k] - offset;
        const auto has = [&](const QStringList& values) {
            return !values.value(source).trimmed().isEmpty();
        };
        filled[k] = source < 0 || std::any_of(report.rows.begin(), report.rows.end(), has) ||
                    std::any_of(report.subtotals.begin(), report.subtotals.end(), has) ||
                    has(report.totals);
    }
    for (int k : shown) {
        table.shares << all.columns[k].width;
        table.sameWidth << all.columns[k].sameWidth;
        table.maxLines << all.columns[k].maxLines;
    }
    auto header = [&](int row, int column, const QString& text, bool oneLine) {
        TableCell& cell = table.rows[row][column];
        cell.text = text;
        cell.align = Qt::AlignHCenter;
        cell.bold = true;
        cell.oneLine = oneLine && text.size() <= kShortHeader;
    };

    // Header: each column's own header, under its group when it has one with a text; a group
    // that the shown columns cut keeps its text over each piece.
    for (int k = 0; k < n;) {
        const int g = all.group[shown[k]];
        int span = 1;
        while (g >= 0 && k + span < n && all.group[shown[k + span]] == g)
            ++span;
        if (!grouped) {
            k += span;
            continue;
        }
        if (g < 0 || all.groups[g].text.isEmpty()) {
            for (int c = k; c < k + span; ++c)
                table.merge(0, c, 2, 1);
        } else {
            table.merge(0, k, 1, span);
            header(0, k, all.groups[g].text, false);
        }
        k += span;
    }
    for (int k = 0; k < n; ++k) {
        const bool underGroup = !table.rows[headerRows - 1][k].covered;
        header(underGroup ? headerRows - 1 : 0, k, all.columns[shown[k]].header, filled[k]);
    }

    int row = headerRows;
    auto put = [&](const QStringList& values, bool bold) {
        for (int k = 0; k < n; ++k) {
            const int source = shown[k] - offset;
            if (source < 0 || source >= values.size()) continue;
            QString text = values[source];
            text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            text.replace(u'\r', u'\n');
            table.rows[row][k] = TableCell{text, all.columns[shown[k]].align, bold};
        }
        ++row;
    };
    for (int r = 0; r < report.rows.size(); ++r) {
        if (report.numbered && shown.value(0) == 0)
            table.rows[row][0] = TableCell{QString::number(r + 1), Qt::AlignHCenter};
        put(report.rows[r], false);
    }
    // The closing rows count nothing: only the body is numbered.
    for (const QStringList& values : report.subtotals)
        put(values, true);
    if (!report.totals.isEmpty()) put(report.totals, true);
    return table;
}

// The columns of each part a report's table is printed in: all in one where the table keeps its
// words whole across the page (and, where the report asks, is no taller than its parts) or the
// report keeps no columns; otherwise the columns after the kept ones shared out in order over as
// few parts as keep their words whole. They are shared by the width their texts take on one line,
// each part an equal share, not by their count: a part of many narrow columns would squeeze a
// long text ("Адрес") into a narrow column of many lines while another part stood half empty.
// Two parts meet where, near that share, they are shortest together.
QVector<QVector<int>> Parts(const Report& report, const Columns& all, double points, double width) {
    const int n = int(all.columns.size());
    QVector<int> every(n);
    std::iota(every.begin(), every.end(), 0);
    const int kept = report.keptColumns > 0 ? report.keptColumns + (report.numbered ? 1 : 0) : 0;
    const int rest = n - kept;
    if (kept == 0 || rest < 2) return {every};
    const Table table = MakeTable(report, all, every, points);
    kv::print::TableMeasure measureTable;
    const kv::print::TableExtent one = measureTable(table, width);
    if (one.whole && !report.partsWhereShorter) return {every};
    // Columns made as wide as each other weigh as the widest of them.
    QVector<double> weight = kv::print::ColumnLineWidths(table);
    for (int c = 0; c < n; ++c)
        for (int d = 0; d < n && table.sameWidth.value(c) != 0; ++d)
            if (table.sameWidth.value(d) == table.sameWidth.value(c))
                weight[c] = std::max(weight[c], weight[d]);
    const double total = std::accumulate(weight.begin() + kept, weight.end(), 0.0);

    // The parts that begin at the columns `starts` (after the kept ones), measured.
    struct Split {
        QVector<QVector<int>> parts;
        bool whole = true;
        double height = 0;
    };
    const auto measure = [&](const QVector<int>& starts) {
        Split split;
        for (int i = 0; i < starts.size(); ++i) {
            QVector<int> shown(every.begin(), every.begin() + kept);
            for (int c = starts[i]; c < (i + 1 < starts.size() ? starts[i + 1] : n); ++c)
                shown << c;
            const kv::print::TableExtent part =
                measureTable(MakeTable(report, all, shown, points), width);
            split.whole = split.whole && part.whole;
            split.height += part.height;
            split.parts << shown;
        }
        return split;
    };
    Split best;
    const auto consider = [&](const QVector<int>& starts) {
        const Split other = measure(starts);
        if (best.parts.isEmpty() || (other.whole && (!best.whole || other.height < best.height)))
            best = other;
    };
    for (int count = 2; count <= rest; ++count) {
        best = {};
        // Each part at least one column, and as many as bring it nearest its share.
        QVector<int> starts{kept};
        double taken = weight[kept];
        for (int i = 0, to = kept + 1; i + 1 < count; ++i, ++to) {
            const double share = total * (i + 1) / count;
            while (to < n - (count - 1 - i) && taken + weight[to] / 2 <= share)
                taken += weight[to++];
            starts << to;
            taken += weight[to];
        }
        consider(starts);
        // A header written upwards needs less than its words across: an equal count of columns
        // may keep the words whole where the shares by width do not.
        QVector<int> even{kept};
        for (int i = 1; i < count; ++i)
            even << kept + int((qint64(rest) * i + count - 1) / count);
        if (even != starts) consider(even);
        if (count == 2)
            for (const int shift : {-2, -1, 1, 2}) {
                const int at = starts[1] + shift;
                if (at > kept && at < n && at != even[1]) consider({kept, at});
            }
        if (best.whole) break;
    }
    if (one.whole && best.height >= one.height) return {every};
    return best.parts;
}

}  // namespace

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

    const Columns all = PrintedColumns(report);
    QPageLayout::Orientation orientation = report.orientation;
    const int n = int(all.columns.size());
    if (n > 0) {
        QVector<int> every(n);
        std::iota(every.begin(), every.end(), 0);
        if (orientation == QPageLayout::Portrait &&
            kv::print::MinimumTableWidth(MakeTable(report, all, every, points)) >
                kv::print::PrintableWidth(kv::print::A4Layout(QPageLayout::Portrait)))
            orientation = QPageLayout::Landscape;
        const auto parts =
            Parts(report, all, points, kv::print::PrintableWidth(kv::print::A4Layout(orientation)));
        for (int i = 0; i < parts.size(); ++i) {
            // A line's room between the parts.
            if (i > 0) paragraph(QString(), Qt::AlignLeft, points, false);
            Table table = MakeTable(report, all, parts[i], points);
            table.wholeOnPage = parts.size() > 1;
            doc->blocks.push_back(std::move(table));
        }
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
                     const QString& institution, int namingColumns) {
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
    // A list of more columns than a page holds with its words whole is printed in parts rather
    // than with its words broken, each beside the columns that name its rows.
    r.keptColumns =
        int(std::clamp<qsizetype>(namingColumns, 1, std::max<qsizetype>(1, headers.size())));
    return r;
}

}  // namespace kv::reports
