/*
 * Keeps the stored totals of stock documents in step with their lines, and supplies small helpers
 * for document numbers, ages, lists, a disk-full message and the current folder. A total is summed
 * in SQL over the line table that RelatedRegisters pairs with the header table, and is written
 * only when it differs. DocumentSum wraps StoreDocumentSum so that a failure stays in the data
 * procedure. DeleteDocumentLines deletes lines and then recomputes each affected total inside one
 * transaction. ProposeDocumentNumber steps through numbers with IncrementDocumentNumber, querying
 * the table until a number is free and fits the column.
 */
#include "core/data_procedures.h"

#include <QDir>
#include <algorithm>

#include "core/app_state.h"
#include "platform/convert.h"
#include "platform/dao/database.h"
#include "platform/error.h"

namespace kv::core {

void DocumentSum(RegisterCode registerCode, qint32 documentId) {
    // Without an open application database nothing is computed and nothing is reported.
    if (App().AppDb) DocumentSum(*App().AppDb, registerCode, documentId);
}

void DocumentSum(kv::dao::Database& db, RegisterCode registerCode, qint32 documentId) {
    // On failure the header keeps its sum; inside a save's transaction the failure goes on to
    // the save, which then stores neither the lines nor the sum.
    kv::dao::ContinueInTransaction(db, "data procedure",
                                   [&] { StoreDocumentSum(db, registerCode, documentId); });
}

void StoreDocumentSum(kv::dao::Database& db, RegisterCode registerCode, qint32 documentId) {
    // Only the four stock registers have a header-and-lines pair; any other code returns without a
    // query.
    if (registerCode < RegOrders || registerCode > RegWriteOffs) return;
    const QString header = RegisterTables(registerCode);
    const QString lines = RegisterTables(RelatedRegisters(registerCode));
    const QString id = QString::number(documentId);

    kv::dao::Recordset doc =
        db.OpenRecordset(QStringLiteral("select * from ") + header + QStringLiteral(" where id=") +
                         id + QStringLiteral(";"));
    // A missing header row means there is nowhere to write, so no total is computed.
    if (doc.Eof()) return;

    // Orders and receipts price a line from its own cost; issues and write-offs join storage,
    // where the batch a line draws on supplies the cost.
    const QString join = (registerCode == RegOrders || registerCode == RegReceipts)
                             ? QStringLiteral(" as u where")
                             : QStringLiteral(" as u,storage as s where s.id=u.id_storage and");
    kv::dao::Recordset total = db.OpenRecordset(
        QStringLiteral("select sum(cost*iif(u.quantity is null,0,u.quantity)) as summa from ") +
        lines + join + QStringLiteral(" id_") + header + QStringLiteral("=") + id +
        QStringLiteral(";"));
    // Over no lines, or lines whose products are all null, the SQL sum is null; the next line
    // turns that into 0.
    const QVariant summa = total.Value(QStringLiteral("Summa"));
    // Half to even at two decimals: 0.125 becomes 0.12, while 0.135 would become 0.14.
    const double sum =
        summa.isValid() && !summa.isNull() ? kv::convert::RoundHalfEven(summa.toDouble(), 2) : 0.0;

    // The column holds a single-precision number: compared at that precision.
    const QVariant stored = doc.Value(QStringLiteral("Sum"));
    // Skipping an equal total keeps a document that is only viewed from writing anything.
    if (stored.isValid() && !stored.isNull() && float(stored.toDouble()) == float(sum)) return;
    doc.Edit();
    doc.SetValue(QStringLiteral("Sum"), sum);
    doc.Update();
}

int DeleteDocumentLines(kv::dao::Database& db, RegisterCode registerCode,
                        const std::vector<qint32>& lineKeys) {
    if (registerCode < RegOrders || registerCode > RegWriteOffs) return 0;
    const QString header = RegisterTables(registerCode);
    const QString lines = RegisterTables(RelatedRegisters(registerCode));
    const QString link = QStringLiteral("id_") + header;
    // The transaction wraps the deletes and the recomputed totals, so both are committed together
    // or not at all.
    kv::dao::Transaction transaction(db);
    std::vector<qint32> documents;
    int count = 0;
    for (qint32 key : lineKeys) {
        const kv::dao::Recordset line =
            db.OpenRecordset(QStringLiteral("SELECT ") + link + QStringLiteral(" FROM ") + lines +
                                 QStringLiteral(" WHERE id=?;"),
                             {key});
        // A key whose line no longer exists is skipped and not counted.
        if (line.Eof()) continue;
        // A null or non-positive link collects no document; a duplicate is kept once, so each
        // total is recomputed a single time however many of its lines go.
        const qint32 document = line.IsNull(0) ? 0 : qint32(line.Int(0));
        if (document > 0 &&
            std::find(documents.begin(), documents.end(), document) == documents.end())
            documents.push_back(document);
        // The count is what Execute reports per key, normally 1 for a deleted line.
        count += db.Execute(
            QStringLiteral("DELETE * FROM ") + lines + QStringLiteral(" WHERE id=?;"), {key});
    }
    // Totals are recomputed only after every delete, so each sum already sees all of its lines
    // gone.
    for (qint32 document : documents)
        StoreDocumentSum(db, registerCode, document);
    // An exception anywhere above skips this commit.
    transaction.commit();
    return count;
}

QString IncrementDocumentNumber(const QString& number) {
    qsizetype start = number.size();
    // Only ASCII digits 0 to 9 count as the trailing number.
    while (start > 0 && number.at(start - 1) >= u'0' && number.at(start - 1) <= u'9')
        --start;
    if (start == number.size()) return number;  // empty, or no digit at the end

    const QString prefix = number.left(start);
    QString digits = number.mid(start);
    // Add one from the right, carrying; a carry out of the first digit adds a digit.
    qsizetype i = digits.size() - 1;
    // Trace for "0099": the two nines become zeros, then the '0' becomes '1' and the loop stops,
    // giving "0100".
    for (; i >= 0; --i) {
        if (digits.at(i) == u'9') {
            digits[i] = u'0';
        } else {
            digits[i] = QChar(digits.at(i).unicode() + 1);
            break;
        }
    }
    // The loop ran past the first digit only if every digit was 9: "A-99" becomes "A-" + "100".
    if (i < 0) digits.prepend(u'1');
    return prefix + digits;
}

QString ProposeDocumentNumber(kv::dao::Database& db, const QString& table) {
    const QString column = QStringLiteral("№docum");
    // Without a table definition or a positive column size, 20 characters is the limit.
    int width = 20;
    if (const auto def = db.TableDefinition(table))
        if (const kv::dao::FieldDef* field = def->field(column); field && field->size > 0)
            width = field->size;
    const auto next = [](const QString& number) {
        if (number.isEmpty()) return QStringLiteral("1");
        const QString following = IncrementDocumentNumber(number);
        // A number that does not end in a digit comes back unchanged, so "1" is appended instead:
        // "A" becomes "A1".
        return following == number ? number + u'1' : following;
    };
    const auto taken = [&](const QString& number) {
        return !db.OpenRecordset(QStringLiteral("SELECT id FROM ") + table +
                                     QStringLiteral(" WHERE №docum=?;"),
                                 {number})
                    .Eof();
    };
    // The row with the highest id counts as the last document added.
    kv::dao::Recordset last = db.OpenRecordset(QStringLiteral("SELECT №docum,id From ") + table +
                                               QStringLiteral(" ORDER BY id DESC;"));
    QString candidate =
        next(last.Eof() ? QString() : kv::convert::ToText(last.Value(column)).trimmed());
    for (int i = 0; i < 1000; ++i) {
        // A candidate longer than the column restarts at "1". With width 3, "999" is followed by
        // "1000", which becomes "1".
        if (candidate.size() > width) candidate = QStringLiteral("1");
        if (!taken(candidate)) break;
        candidate = next(candidate);
    }
    // The last candidate may still be taken if all 1000 probes were taken.
    return candidate.size() > width ? QStringLiteral("1") : candidate;
}

QString AgeText(const QDate& fromDate, bool withMonths, const QDate& toDate, bool shortForm,
                const QDate& today) {
    if (!fromDate.isValid() || !toDate.isValid()) return QString();
    // Both dates are capped at today before any counting.
    const QDate from = fromDate > today ? today : fromDate;
    const QDate to = toDate > today ? today : toDate;
    // Month difference from year and month only. For 31.05 to 30.06 this gives 1, and the day
    // check below lowers it to 0.
    int total = (to.year() * 12 + to.month()) - (from.year() * 12 + from.month());
    // Only whole months count: the last one is complete on its day of the month, so a child is
    // never shown older than she is.
    if (total > 0 && to.day() < from.day()) --total;
    // The mirror rule for a negative span: the earlier month is not yet complete.
    if (total < 0 && to.day() > from.day()) ++total;
    const int years = total / 12;   // toward zero
    const int months = total % 12;  // with the sign of total

    // The unit follows the last digit of the absolute years: 1 gives год, 2 to 4 give года, and
    // all others give лет; 23 gives года.
    const int lastDigit = (years < 0 ? -years : years) % 10;
    QString longUnit;
    QString shortUnit;
    if (lastDigit == 1) {
        longUnit = QStringLiteral("год");
        shortUnit = QStringLiteral("г.");
    } else if (lastDigit >= 2 && lastDigit <= 4) {
        longUnit = QStringLiteral("года");
        shortUnit = QStringLiteral("г.");
    } else {
        longUnit = QStringLiteral("лет");
        shortUnit = QStringLiteral("л.");
    }

    // A span of -13 months gives years -1 and months -1, both printed with their signs.
    if (shortForm) return QStringLiteral("%1 %2 %3 м.").arg(years).arg(shortUnit).arg(months);
    if (withMonths) return QStringLiteral("%1 %2 %3 мес.").arg(years).arg(longUnit).arg(months);
    // Years alone as the runtime writes a number: a blank in the place of the sign.
    return years < 0 ? QString::number(years) : QStringLiteral(" ") + QString::number(years);
}

int SafeUBound(const QVariant& values) {
    // Only a QVariantList or a QStringList is measured; any other content, invalid included, gives
    // -1.
    if (values.typeId() == QMetaType::QVariantList) return int(values.toList().size()) - 1;
    if (values.typeId() == QMetaType::QStringList) return int(values.toStringList().size()) - 1;
    return -1;
}

QString DiskFullMessage(const QString& shownPath) {
    return QStringLiteral("На диске недостаточно места для работы с файлом ") + shownPath +
           QStringLiteral(". Освободите место на диске и откройте файл снова.");
}

bool SetCurrentDir(const QString& path) {
    // An empty path leaves the current folder as it is and counts as success.
    if (path.isEmpty()) return true;
    return QDir::setCurrent(path);
}

}  // namespace kv::core
