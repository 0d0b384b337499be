/*
 * Reads, totals, deletes and prints a document's lines. ReadLines runs LinesQuery and turns each
 * record into a LineRow of texts that lines up with kind.columns, with cell 0 left empty for the
 * item text; LineKey, DocumentKeyOf and ThirdLastKey then take keys from the row's tail. CellText
 * gives money fields two decimals, both for the list and for the report. Deletion of a receipt
 * line is first checked by LineDeletionRefusal; stock kinds then delete through the shared core
 * procedure, the dispensary register directly. DocumentReport builds the printed form from
 * ReadLines, adding each line's batch for issues and write-offs.
 */
#include "stock/document_lines.h"

#include <QHash>

#include "core/data_procedures.h"
#include "core/registers.h"
#include "database/batch_uses.h"
#include "database/db_procedures.h"
#include "platform/convert.h"
#include "platform/dao/database.h"
#include "platform/error.h"
#include "stock/stock_values.h"

namespace kv::stock {

using kv::dao::Database;
using kv::dao::Recordset;

namespace {

// Matching ignores case; "summ" covers the sum alias of issues and write-offs.
bool IsMoney(const QString& field) {
    for (const char* name : {"cost", "sum", "summ"})
        if (field.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Index 0 is the item text and never a key, so a row too short to reach past it gives 0; so does a
// cell that does not parse. For example, in a 9-cell issue row fromEnd 1 reads cell 8 (ex.id) and
// fromEnd 2 reads cell 7 (ed.id).
qint32 KeyAt(const LineRow& row, int fromEnd) {
    const qsizetype i = row.size() - fromEnd;
    if (i < 1) return 0;
    return qint32(kv::convert::ParseNumber(row[i]).value_or(0));
}

// The series and use-by date of the batch each line of an issue or a write-off draws on, by the
// line's key.
QHash<qint32, QStringList> LineBatches(Database& db, const DocumentKind& kind, qint32 key) {
    // The map is keyed by line id so that DocumentReport can match it against LineKey of each
    // listed row. Series and date pass through CellText, so they print just as a list cell would.
    // A line with no entry prints blank batch cells.
    QHash<qint32, QStringList> batches;
    kv::ContinueOnError("document print batches", [&] {
        Recordset rs = db.OpenRecordset(
            QStringLiteral("SELECT l.id AS lid, s.seria, s.date_realization FROM ") +
                kind.LineTable() +
                QStringLiteral(" AS l, storage AS s WHERE l.id_storage=s.id AND l.") +
                kind.LinkColumn() + QStringLiteral("=?;"),
            {key});
        for (; !rs.Eof(); rs.MoveNext())
            batches.insert(rs.Value(QStringLiteral("lid")).toInt(),
                           {CellText(QStringLiteral("seria"), rs.Value(QStringLiteral("seria"))),
                            CellText(QStringLiteral("date_realization"),
                                     rs.Value(QStringLiteral("date_realization")))});
    });
    return batches;
}

// A cell of a printed document: a price or sum with two decimals, anything else as listed.
QString printedCell(const QString& field, const QString& listed) {
    // Only money fields are re-parsed from the listed text; text that does not parse is printed
    // unchanged rather than as zero.
    if (!IsMoney(field)) return listed;
    const auto number = kv::convert::ParseNumber(listed);
    return number ? kv::convert::FormatMoney(*number) : listed;
}

}  // namespace

QString CellText(const QString& field, const QVariant& value) {
    if (!value.isValid() || value.isNull()) return {};
    QString text;
    if (IsMoney(field)) {
        const auto number = kv::convert::ParseNumber(kv::convert::ToText(value));
        text = number ? kv::convert::FormatNumber(kv::convert::RoundHalfEven(*number, 2))
                      : kv::convert::ToText(value);
    } else {
        text = kv::convert::ToText(value);
    }
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    return text;
}

// A key below 1 returns no rows without touching the database. Each cell is read on its own under
// ContinueOnError, and the row gets one cell per column from 1 on, so cell indices match
// kind.columns.
QVector<LineRow> ReadLines(Database& db, const DocumentKind& kind, qint32 key) {
    QVector<LineRow> rows;
    if (key < 1) return rows;
    Recordset rs = db.OpenRecordset(LinesQuery(kind, key));
    for (; !rs.Eof(); rs.MoveNext()) {
        LineRow row;
        row << QString();
        for (size_t c = 1; c < kind.columns.size(); ++c) {
            const QString field = kind.columns[c].Field();
            QString cell;
            kv::ContinueOnError("documents lines cell",
                                [&] { cell = CellText(field, rs.Value(field)); });
            row << cell;
        }
        rows << row;
    }
    return rows;
}

// Missing or unparsable input counts as 0. Only a positive total is formatted; zero or below gives
// the fixed "0 руб. 00 коп." text, which has a different form from the positive one.
QString TotalText(const QVariant& sum) {
    const auto number = kv::convert::ParseNumber(kv::convert::ToText(sum));
    const double value = kv::convert::RoundHalfEven(number.value_or(0), 2);
    if (value > 0)
        return QStringLiteral("Итого: ") + kv::convert::FormatNumber(value) +
               QStringLiteral(" руб.");
    return QStringLiteral("Итого: 0 руб. 00 коп.");
}

// An unsaved document or the dispensary register gets the zero text without a query. The lookup
// uses the column id, which is the header key of every stock kind.
QString StoredTotalText(Database& db, const DocumentKind& kind, qint32 key) {
    if (key == 0 || !kind.IsStock()) return TotalText({});
    return TotalText(kv::database::LookupValue(
        db,
        QStringLiteral("select sum from ") + kind.HeaderTable() + QStringLiteral(" where id=?;"),
        QStringLiteral("sum"), {key}));
}

qint32 LineKey(const LineRow& row) {
    return KeyAt(row, 1);
}

qint32 DocumentKeyOf(const LineRow& row) {
    return KeyAt(row, 2);
}

// Unlike KeyAt, this tells a missing or unparsable cell (nullopt) apart from a stored 0. In an
// issue's row the cell is s.id, the batch the line draws on.
std::optional<qint32> ThirdLastKey(const LineRow& row) {
    const qsizetype i = row.size() - 3;
    if (i < 1) return std::nullopt;
    const auto number = kv::convert::ParseNumber(row[i]);
    if (!number) return std::nullopt;
    return qint32(*number);
}

// Only receipt lines can be refused, since they are batches that other documents draw on. The
// first line whose batch is in use stops the check, and its use, as BatchDrawnOn describes it,
// goes into the message. An empty result allows the deletion.
QString LineDeletionRefusal(Database& db, const DocumentKind& kind,
                            const QVector<qint32>& lineKeys) {
    if (kind.code != kv::core::RegReceipts) return {};
    for (qint32 key : lineKeys) {
        const QString where = kv::database::BatchDrawnOn(db, QStringLiteral("s.id=?"), key);
        if (!where.isEmpty())
            return QStringLiteral("Невозможно удалить строку, так как ее партия используется в ") +
                   where + QStringLiteral(".");
    }
    return {};
}

// The dispensary lines are removed one key at a time inside one transaction, which commits only
// after every DELETE has run. The count adds up the rows each statement affected.
int DeleteLines(Database& db, const DocumentKind& kind, const QVector<qint32>& lineKeys) {
    // A stock document's total goes with its lines, on the path every delete of a line takes.
    if (kind.IsStock())
        return kv::core::DeleteDocumentLines(db, kind.code,
                                             std::vector<qint32>(lineKeys.begin(), lineKeys.end()));
    const QString t = kind.LineTable();
    const QString sql = QStringLiteral("DELETE ") + t + QStringLiteral(".* From ") + t +
                        QStringLiteral(" WHERE ") + kind.LineKey() + QStringLiteral("=?;");
    kv::dao::Transaction transaction(db);
    int count = 0;
    for (qint32 key : lineKeys)
        count += db.Execute(sql, {key});  // a line already gone is not counted
    transaction.commit();
    return count;
}

// Keys are gathered first and handed to DeleteLines, so stock totals are kept by the same path a
// single line's deletion takes.
void DeleteAllLines(Database& db, const DocumentKind& kind, qint32 key) {
    const QString t = kind.LineTable();
    QVector<qint32> lines;
    Recordset rs =
        db.OpenRecordset(QStringLiteral("SELECT ") + kind.LineKey() + QStringLiteral(" FROM ") + t +
                             QStringLiteral(" WHERE ") + kind.LinkColumn() + QStringLiteral("=?;"),
                         {key});
    for (; !rs.Eof(); rs.MoveNext())
        lines << qint32(rs.Int(0));
    DeleteLines(db, kind, lines);
}

// Columns with both divisor and width 0 (the hidden keys) are skipped, and a width of 2000 twips
// becomes 20. The sum column is the first shown field starting with "sum"; the dispensary register
// has none and so gets no totals row. For issues and write-offs two batch columns are inserted at
// positions 1 and 2, which shifts every later column by 2.
kv::reports::Report DocumentReport(Database& db, const DocumentKind& kind, qint32 key,
                                   const QString& number, const QDate& date,
                                   const QString& supplier, const QString& comment) {
    kv::reports::Report report;
    report.title = kind.ItemName() + QStringLiteral(": документ № ") + number +
                   QStringLiteral(" от ") + kv::convert::FormatDate(date);
    const kv::reports::Organisation organisation = kv::reports::ReadOrganisation(db);
    report.institution = organisation.name;
    if (!supplier.isEmpty()) report.lines << QStringLiteral("Поставщик: ") + supplier;
    report.numbered = true;
    QVector<int> shown;
    int sumColumn = -1;
    for (int c = 1; c < int(kind.columns.size()); ++c) {
        const LineColumn& column = kind.columns[size_t(c)];
        if (column.divisor == 0 && column.minWidth == 0) continue;
        if (column.Field().startsWith(QLatin1String("sum"), Qt::CaseInsensitive)) sumColumn = c;
        shown << c;
        report.columns << kv::reports::Column{column.Caption(), column.minWidth / 100,
                                              column.Alignment()};
    }
    // An issue or a write-off names the batch of each line beside its medicine, so two batches
    // of one medicine can be told apart on paper, as on a receipt.
    const bool withBatches =
        kind.code == kv::core::RegIssues || kind.code == kv::core::RegWriteOffs;
    const QHash<qint32, QStringList> batches =
        withBatches ? LineBatches(db, kind, key) : QHash<qint32, QStringList>();
    if (withBatches) {
        report.columns.insert(1, kv::reports::Column{QStringLiteral("Серия"), 10});
        report.columns.insert(
            2, kv::reports::Column{QStringLiteral("Срок реализации"), 20, Qt::AlignHCenter});
    }
    // The total is that of the lines printed above it, not the header's stored sum, which a
    // change of the lines elsewhere may have left behind.
    double sum = 0;
    for (const LineRow& row : ReadLines(db, kind, key)) {
        QStringList cells;
        // Prices and sums print with their kopecks, as on every printed form.
        for (int c : shown)
            cells << printedCell(kind.columns[size_t(c)].Field(), row.value(c));
        if (withBatches) {
            const QStringList batch = batches.value(LineKey(row), {QString(), QString()});
            cells.insert(1, batch.value(0));
            cells.insert(2, batch.value(1));
        }
        // The total adds the sums as listed, already rounded to two places by CellText.
        if (sumColumn > 0) sum += kv::convert::ParseNumber(row.value(sumColumn)).value_or(0);
        report.rows << cells;
    }
    // The caption stands in the first column, the figure under "Сумма" as its lines print theirs.
    if (sumColumn > 0) {
        report.totals = QStringList(report.columns.size(), QString());
        report.totals[0] = QStringLiteral("Итого");
        // Trace for an issue: shown is [1,2,3,4,5] and sumColumn is 4, so indexOf gives 3, plus 2
        // for the batch columns gives 5. That is "Сумма" in mname, Серия, Срок реализации,
        // Количество, Цена, Сумма, Кому.
        report.totals[shown.indexOf(sumColumn) + (withBatches ? 2 : 0)] =
            kv::convert::FormatMoney(sum);
    }
    // A comment of only blanks adds no note.
    if (!comment.trimmed().isEmpty()) report.notes << QStringLiteral("Комментарий: ") + comment;
    report.signatures << kv::reports::NurseSignature(organisation);
    return report;
}

}  // namespace kv::stock
