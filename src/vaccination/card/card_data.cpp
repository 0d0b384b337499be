// The card's reads and writes: the save of its row and the allowed vaccines.

#include "platform/dao/database.h"
#include "platform/dao/recordset.h"
#include "platform/error.h"
#include "registers/editor/editor_opening.h"
#include "vaccination/card/vaccination_card.h"

namespace kv::vaccination::card {

using kv::dao::Database;
using kv::dao::Recordset;
using kv::registers::editor::SaveTask;

namespace {

// The list field that holds the vaccination type; -1 when the table has none.
int TypeField(std::span<const EditorField> fields) {
    // Returns the first match. With CardFields the type list is the second field, so the result is
    // 1.
    for (int i = 0; i < int(fields.size()); ++i)
        if (fields[size_t(i)].kind == FieldKind::List &&
            fields[size_t(i)].Column().compare(QStringLiteral("type_priv"), Qt::CaseInsensitive) ==
                0)
            return i;
    return -1;
}

// A null value becomes a single space rather than empty text, and each CRLF pair becomes a space
// so that a list row stays on one line. A lone LF is left as it is.
QString RowText(const QVariant& value) {
    if (value.isNull()) return QStringLiteral(" ");
    QString text = kv::registers::editor::StoredText(value);
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    return text;
}

}  // namespace

// The type key is worked out before the modified check, so even a save with nothing changed hands
// back the current type in savedTypeKey.
CardSaveOutcome SaveCard(Database& db, const CardSaveTask& task) {
    CardSaveOutcome out;
    out.recordId = task.recordId;
    const int typeField = TypeField(task.fields);
    // The type counts as chosen only if its field exists, has a value entry and the list has a
    // selection. Position -1 gives a typeKey of 0.
    const bool typeChosen = typeField >= 0 && typeField < int(task.values.size()) &&
                            task.values[size_t(typeField)].position >= 0;
    const qint32 typeKey = typeChosen ? task.values[size_t(typeField)].key : 0;
    out.savedTypeKey = typeKey;
    // With nothing modified, no rule is checked and nothing is written. stored stays false and
    // recordId stays the task's.
    if (!task.isModified) return out;

    SaveTask checks;
    checks.code = kCardCode;
    checks.fields = task.fields;
    checks.values = task.values;
    checks.recordId = task.recordId;
    checks.copyMode = task.copyMode;
    checks.isModified = task.isModified;
    // A rule problem returns before any transaction or row is opened.
    if (auto problem = kv::registers::editor::CheckFieldRules(db, checks)) {
        out.problem = problem;
        return out;
    }

    // A copy also adds a new row, even though its recordId is nonzero.
    const bool adds = task.recordId == 0 || task.copyMode;
    qint32 key = task.recordId;
    // The row and a copy's vaccine lines are stored together or not at all.
    try {
        kv::dao::Transaction transaction(db);
        Recordset row;
        if (adds) {
            row = db.OpenRecordset(QStringLiteral("priviv"));
            row.AddNew();
            // The key is taken from the new row right after AddNew. It becomes both the card's new
            // record id and the idpr of a copy's vaccine lines.
            key = qint32(row.Value(QStringLiteral("IDPR")).toLongLong());
        } else {
            row = db.OpenRecordset(CardRowQuery(task.recordId));
            row.Edit();
        }
        // The filter offers are read before the row is written, and they are checked after Update.
        // For an added row they are read with key 0.
        const auto offers = kv::registers::editor::ReadFilterOffers(db, kCardCode, adds ? 0 : key);
        // This return, like the two below it, leaves the try without calling commit().
        if (auto problem = kv::registers::editor::WriteFieldsToRow(db, checks, row)) {
            out.problem = problem;
            return out;
        }
        row.Update();
        // A type that takes the vaccination out of its journal's filter while the journal holds
        // its rows is refused, the focus on the type.
        if (auto problem = kv::registers::editor::FilterRefusal(db, offers)) {
            // The refusal is pinned to the type list, and to -1 if the table has no type field.
            problem->field = typeField;
            out.problem = problem;
            return out;
        }
        // The lines come from the copied source (task.recordId) and are re-inserted, one per idm,
        // under the new key.
        if (task.copyMode) {
            Recordset lines =
                db.OpenRecordset(QStringLiteral("Select * from med_priv where idpr=") +
                                 QString::number(task.recordId) + u';');
            for (; !lines.Eof(); lines.MoveNext())
                db.Execute(QStringLiteral("INSERT INTO med_priv (idpr, idm) VALUES (?, ?)"),
                           {key, lines.Value(QStringLiteral("idm"))});
        }
        transaction.commit();
    } catch (const kv::Error& e) {
        // A kv::Error keeps its own number. Any other std::exception is reported as SqlError with
        // its what() text.
        out.storeError =
            kv::registers::editor::SaveFailureText(kCardCode, e.number(), e.description());
        return out;
    } catch (const std::exception& e) {
        out.storeError = kv::registers::editor::SaveFailureText(kCardCode, kv::err::SqlError,
                                                                QString::fromUtf8(e.what()));
        return out;
    }
    // These are reached only after commit. For an added row, recordId changes from the task's
    // value to the new key.
    out.stored = true;
    out.recordId = key;
    // secondRecordId is set whenever a type field exists, including to 0 when no type was chosen.
    if (typeField >= 0) out.secondRecordId = typeKey;
    return out;
}

// Rows keep the query's order. Name and key pass through RowText, so a null key is a single space,
// which VariantKey turns into 0.
std::vector<VariantRow> ReadVariants(Database& db, qint32 recordId) {
    std::vector<VariantRow> rows;
    Recordset rs = db.OpenRecordset(VariantsQuery(recordId));
    for (; !rs.Eof(); rs.MoveNext())
        rows.push_back(
            {RowText(rs.Value(QStringLiteral("mname"))), RowText(rs.Value(QStringLiteral("IDM")))});
    return rows;
}

int DeleteVariantLines(Database& db, qint32 recordId, std::span<const qint32> keys) {
    int count = 0;
    // The selected lines go together or none does; a key without a line counts none.
    kv::dao::Transaction transaction(db);
    for (qint32 key : keys)
        count += db.Execute(DeleteStatement(key, recordId));
    transaction.commit();
    return count;
}

}  // namespace kv::vaccination::card
