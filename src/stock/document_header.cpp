/*
 * Builds, reads, checks and stores the header of one register or stock document from the field
 * list its DocumentKind describes. ReadHeader fills a HeaderState from the stored row, starting
 * from NewHeader's defaults. SaveDocumentHeader checks that state in a fixed order: required
 * fields, then unique numbers, then the dispensary register's period rules, then the date rule for
 * a stored document's lines. Only then does it write the row with AddNew or Edit. Every refusal
 * comes back through Refuse as a SaveOutcome that names the field to focus. A thrown kv::Error
 * while writing is shown as SaveErrorText.
 */
#include "stock/document_header.h"

#include <tuple>

#include "core/child_history.h"
#include "core/data_procedures.h"
#include "core/stock_balance.h"
#include "database/batch_uses.h"
#include "database/db_procedures.h"
#include "platform/convert.h"
#include "platform/dao/database.h"
#include "platform/dao/jet_sql.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "registers/editor/editor_save.h"
#include "stock/stock_values.h"

namespace kv::stock {

using kv::core::RegDispensaryRegister;
using kv::core::RegIssues;
using kv::core::RegReceipts;
using kv::core::RegWriteOffs;
using kv::dao::Database;
using kv::dao::Recordset;
using kv::database::CountRows;
using kv::database::LookupValue;
using kv::messages::Answer;
using kv::messages::Buttons;
using kv::messages::Icon;
using kv::registers::editor::CheckKind;
using kv::registers::editor::Requirement;

namespace {

// Captions, not columns, find these two fields. NewHeader, PeriodRules and ReadHeader all rely on
// these exact texts to reach the removal date and the registration date.
const QString kRemovalDate = QStringLiteral("Дата снятия с учета");
const QString kRegistrationDate = QStringLiteral("Дата постановки на учет");

// A blank header with one HeaderField per kind field, in the same order. Later code indexes
// header.fields with the kind's field index, so both sizes must match.
HeaderState NewHeader(const DocumentKind& kind, const QDate& today) {
    HeaderState header;
    for (const EditorField& field : kind.fields) {
        HeaderField value;
        switch (field.kind) {
            case FieldKind::CheckBox:
                value.value = false;
                break;
            case FieldKind::Date:
            case FieldKind::Time:
                // Date and time fields both start at today's date, held as a QDate.
                value.value = today;
                break;
            case FieldKind::List:
                break;  // nothing chosen
            default:
                value.value = QString();
                break;
        }
        // The removal date follows its check box, which starts unticked.
        if (kind.code == RegDispensaryRegister && field.Caption() == kRemovalDate)
            value.enabled = false;
        // Every field is pushed, including lists with nothing chosen, which keeps the one-to-one
        // order with kind.fields.
        header.fields.push_back(value);
    }
    return header;
}

// The refusals of the checks carry the exclamation icon; the period rules the stop icon.
SaveOutcome Refuse(const QString& text, int focus, qint32 documentId,
                   Icon icon = Icon::Exclamation) {
    // An empty text refuses silently. This is used where the user has already answered a question
    // or been told why by a callback.
    if (!text.isEmpty()) kv::messages::Show(text, icon);
    SaveOutcome out;
    out.documentId = documentId;
    out.focusField = focus;
    return out;
}

// A text that would not fit its column of `width` characters.
QString TooLongText(const QString& caption, int width) {
    return QStringLiteral("Значение поля ") + Quoted(caption) +
           QStringLiteral(" не может быть длиннее ") + QString::number(width) +
           QStringLiteral(" знаков. Измените введенное значение.");
}

// Whether a required text passes its field's format check. Kinds with no case here always pass.
bool PassesCheck(CheckKind check, const QString& text) {
    switch (check) {
        case CheckKind::WholeNumber:
            return kv::convert::ParseTypedNumber(text).has_value();
        case CheckKind::DecimalNumber:
            // A leading "0" lets an empty or sign-less fraction parse. Anything unparsable counts
            // as 0, so it fails; "0" itself becomes "00", reads as 0 and fails too.
            return kv::convert::ParseTypedNumber(QStringLiteral("0") + text).value_or(0) != 0;
        case CheckKind::NotAfterToday:
            return QTime::fromString(text, QStringLiteral("H:mm")).isValid() ||
                   QTime::fromString(text, QStringLiteral("H:mm:ss")).isValid();
        default:
            return true;
    }
}

// Whether another document of the table has the number `value` (letter case ignored).
bool NumberTaken(Database& db, const DocumentKind& kind, const EditorField& field,
                 const QString& value, const SaveRequest& request) {
    const QString t = kind.HeaderTable();
    const QString c = field.Column();
    // Builds a parameterised query on the number column. Only the looked-up value of that column
    // is compared below.
    QString sql = QStringLiteral("SELECT * FROM ") + t + QStringLiteral(" WHERE (((") + t + u'.' +
                  c + QStringLiteral(")=?) ");
    kv::dao::Params params{value};
    // A copy is a new row, so its source's own number counts as taken. Otherwise the document
    // being edited is excluded by its key.
    if (!request.copyMode) {
        sql += QStringLiteral(" AND ((") + t + u'.' + kind.HeaderKey() + QStringLiteral(")<>?)");
        params << request.documentId;
    }
    sql += QStringLiteral(");");
    const QString found = kv::convert::ToText(LookupValue(db, sql, c, params));
    // Whole numbers compare by value, so "007" and "7" collide. Other numbers compare as
    // upper-case text.
    if (field.check == CheckKind::WholeNumber)
        return !found.isEmpty() && kv::convert::Val(QStringLiteral("0") + found) ==
                                       kv::convert::Val(QStringLiteral("0") + value);
    return !found.isEmpty() && found.toUpper() == value.toUpper();
}

// The dispensary register's period rules; a refusal, or none.
std::optional<SaveOutcome> PeriodRules(Database& db, const DocumentKind& kind,
                                       const HeaderState& header, const SaveRequest& request) {
    // Field indices are found by caption. The header must contain all four captions, because the
    // indices are used unchecked.
    const int childField = FieldIndexByCaption(kind, QStringLiteral("Фамилия, имя, отчество"));
    const int illnessField = FieldIndexByCaption(kind, QStringLiteral("Диагноз"));
    const int beginField = FieldIndexByCaption(kind, kRegistrationDate);
    const int endField = FieldIndexByCaption(kind, kRemovalDate);
    const HeaderField& child = header.fields[size_t(childField)];
    const HeaderField& illness = header.fields[size_t(illnessField)];
    const QDate d = AsDate(header.fields[size_t(beginField)].value);
    const HeaderField& end = header.fields[size_t(endField)];
    const QDate e = AsDate(end.value);
    const qint32 key = request.documentId;
    // A ticked removal box demands a removal date. An unticked one leaves the episode open.
    if (end.enabled && !e.isValid())
        return Refuse(
            QStringLiteral("Необходимо обязательно заполнить поле ") + Quoted(kRemovalDate) + u'.',
            endField, key);
    const qint32 childId = KeyOf(child.value);
    const qint32 illnessId = KeyOf(illness.value);
    const QString dj = kv::dao::JetDate(d);
    // Period refusals carry the stop icon, unlike the field checks.
    auto refuse = [&](const QString& text, int focus) {
        return Refuse(text, focus, key, Icon::Stop);
    };
    auto future = [&](const QString& caption) {
        return kv::messages::Show(QStringLiteral("Значение поля ") + Quoted(caption) +
                                      QStringLiteral(" больше текущей даты. Все равно сохранить? "
                                                     "\"Да\" - сохранить, \"Нет\" - изменить "
                                                     "значение."),
                                  Icon::Question, Buttons::YesNo, Answer::Yes) == Answer::Yes;
    };

    // Two episodes of a child and diagnosis collide only where their periods meet (an episode
    // ends on its removal day; an open one runs on): an older, closed episode may be entered
    // after a later one. An open episode begun before this one is the last rule's to name.
    const QString endsAfterBegin =
        end.enabled ? QStringLiteral(" and datebeg < ") + kv::dao::JetDate(e) : QString();
    // Rows of the same child and diagnosis, other than this one, that meet this period. An open
    // row that began on or after d, or any row ending after d, meets it. When this episode is
    // closed, the other row must also begin before e. Example: this episode runs from day 10 to
    // day 20, and another from day 15 to day 30; that row ends after 10 and begins before 20, so
    // it is refused.
    if (CountRows(db,
                  QStringLiteral("select * from J_DISP where idjd <> ? and idch = ? and idi = ? "
                                 "and ((dateend is null and datebeg >= ") +
                      dj + QStringLiteral(") or dateend > ") + dj + u')' + endsAfterBegin + u';',
                  {key, childId, illnessId}) > 0)
        return refuse(QStringLiteral("В диспансерном журнале уже есть запись о ") +
                          Quoted(child.text) + QStringLiteral(" с диагонозом ") +
                          Quoted(illness.text) + QStringLiteral(" на данный период времени. "),
                      -1);
    if (end.enabled) {
        // Control visits stored for a year after the removal year would fall outside the closed
        // episode.
        if (CountRows(
                db, QStringLiteral("select * from J_DISP_WAS where idjd = ? and Year(years) > ?;"),
                {key, e.year()}) > 0)
            return refuse(
                QStringLiteral("В диспансерном журнале есть записи о контрольных явках. Измените "
                               "\"Дата снятия с учета\" или удалите данные контрольных явок за "
                               "года большие \"Дата снятия с учета\"."),
                endField);
        // Removal on the registration day or earlier is refused.
        if (e <= d)
            return refuse(QStringLiteral("Некорректно заполнено поле \"Дата снятия с учета\". "
                                         "\"Дата снятия с учета\" должна быть больше \"Дата "
                                         "постановки на учет\"."),
                          -1);
        // A future day asks first. "No" refuses with no message and focuses that date.
        if (e > request.today && !future(kRemovalDate)) return refuse({}, endField);
    }
    if (d > request.today && !future(kRegistrationDate)) return refuse({}, beginField);
    // The record's days within the child's stay: none after he left. A registration before he
    // came is history he brings. Only a day she changed is looked at: a stored row saves as it is.
    if (const auto stay = kv::core::ReadPersonStay(db, kv::core::PersonKind::Child, childId)) {
        Recordset stored;
        bool same = false;
        // Only a stored record being edited, not a copy, is read back. Its stored days are skipped
        // only while it still names the same child.
        if (key > 0 && !request.copyMode) {
            stored = db.OpenRecordset(
                QStringLiteral("select idch, DateBeg, DateEnd from J_DISP where IDJD=?"), {key});
            same = !stored.Eof() && KeyOf(stored.Value(0)) == childId;
        }
        for (const auto& [field, day, column] :
             {std::tuple{beginField, d, 1}, std::tuple{endField, end.enabled ? e : QDate(), 2}}) {
            // Column 1 is DateBeg and column 2 is DateEnd in the select above. An unticked removal
            // date is an invalid QDate and is skipped.
            if (!day.isValid() || (same && !stored.IsNull(column) && stored.Date(column) == day))
                continue;
            const QString why =
                kv::core::DayOutsideStayRefusal(kv::core::PersonKind::Child, child.text, *stay,
                                                kind.fields[size_t(field)].Caption(), day,
                                                kv::core::KeepsHistoryFromBefore(kind.code));
            if (!why.isEmpty()) return refuse(why, field);
        }
    }
    // For a stored record, the earliest control-visit year must not precede the registration year.
    // Example: visits from year 5, registration moved to year 7 → refused.
    if (key > 0) {
        const QString earliest = kv::convert::ToText(
            LookupValue(db,
                        QStringLiteral("select year(Years) as y from J_DISP_WAS where IDJD = ? "
                                       "order by year(Years) asc;"),
                        QStringLiteral("y"), {key}));
        if (!earliest.isEmpty() && d.year() > kv::convert::Val(earliest))
            return refuse(
                QStringLiteral("Значение поля \"Дата постановки на учет\" некорректно. "
                               "Существуют данные о \"Контрольных явках\" за раний период "
                               "времени. Измените \"Дата постановки на учет\" или удалите данные "
                               "контрольных явок за года меньшие \"Дата постановки на учет\"."),
                beginField);
    }
    // Last rule: another open episode of this child and diagnosis. When this one is closed, only
    // an open episode begun before its removal date counts.
    if (CountRows(db,
                  QStringLiteral("select * from J_DISP where IDJD <>? and idi = ? and idch = ? "
                                 "and DateEnd is null") +
                      endsAfterBegin + u';',
                  {key, illnessId, childId}) > 0)
        return refuse(QStringLiteral("Ребенок ") + Quoted(child.text) +
                          QStringLiteral(" еще не снят с учета с диагнозом ") +
                          Quoted(illness.text) + u'.',
                      illnessField);
    return std::nullopt;
}

// An issue or a write-off dated before the arrival of a batch one of its lines draws on.
std::optional<LineProblem> DrawnBeforeArrival(Database& db, const DocumentKind& kind, qint32 key,
                                              const QDate& date) {
    // Every line of the document is read; the first line whose batch arrived after the document
    // date decides.
    Recordset lines = db.OpenRecordset(QStringLiteral("select * from ") + kind.LineTable() +
                                           QStringLiteral(" where ") + kind.LinkColumn() +
                                           QStringLiteral(" = ?;"),
                                       {key});
    for (; !lines.Eof(); lines.MoveNext()) {
        const qint32 batch = KeyOf(lines.Value(QStringLiteral("id_storage")));
        // The arrival day is rddate when the batch's storage status is -1, and otherwise the
        // receipt's rdate.
        const QDate received = AsDate(LookupValue(
            db,
            QStringLiteral("select iif([storage].[status] = -1,rddate,rdate) as maindate from  "
                           "storage left join receipt  on  storage.id_receipt = receipt.id  "
                           "where  storage.id =?;"),
            QStringLiteral("maindate"), {batch}));
        // A missing day on either side skips the line. An arrival on the document's own day
        // passes.
        if (!received.isValid() || !date.isValid() || received <= date) continue;
        const QString name = kv::convert::ToText(LookupValue(
            db,
            QStringLiteral("select meds.mname from storage,meds where storage.id = ? and "
                           "storage.idm = meds.idm;"),
            QStringLiteral("mname"), {batch}));
        // Blames the document's date (last member true), with 0 in place of the batch that
        // UsedBeforeArrival passes.
        return LineProblem{(kind.code == RegIssues ? QStringLiteral("Дата документа расхода")
                                                   : QStringLiteral("Дата документа списания")) +
                               QStringLiteral(" меньше, чем дата прихода средства ") +
                               Quoted(name) + u'!',
                           0, true};
    }
    return std::nullopt;
}

// A receipt dated after the first record that draws on one of its batches.
std::optional<LineProblem> UsedBeforeArrival(Database& db, qint32 key, const QDate& date) {
    // Only the earliest record drawing on any batch of this receipt matters. A record on or after
    // the new date passes.
    const auto use = kv::database::EarliestUseOfReceipt(db, key);
    if (!use || !date.isValid() || use->date >= date) return std::nullopt;
    const QString batch = kv::core::BatchName(db, use->use.batch);
    const QDate stored =
        AsDate(LookupValue(db, QStringLiteral("select rdate from receipt where id=?;"),
                           QStringLiteral("rdate"), {key}));
    // The record was dated before the receipt as it stands: that record's date is the one at
    // fault, not the receipt's.
    if (stored.isValid() && use->date < stored)
        return LineProblem{
            QStringLiteral("Партия ") + batch + QStringLiteral(" этого прихода от ") +
                kv::convert::FormatDate(date) +
                QStringLiteral(" использована в записи, датированной раньше "
                               "прихода: ") +
                use->use.where + QStringLiteral(". Исправьте дату этой записи: не раньше ") +
                kv::convert::FormatDate(date) + u'.',
            use->use.batch, false};
    // Example: the receipt is stored on day 1, a use on day 3, and the date is changed to 6. The
    // receipt's date is blamed, and the message advises no later than day 3.
    return LineProblem{QStringLiteral("Партия ") + batch +
                           QStringLiteral(" этого прихода уже использована раньше его даты: ") +
                           use->use.where + QStringLiteral(". Измените дату прихода: не позже ") +
                           kv::convert::FormatDate(use->date) + u'.',
                       use->use.batch, true};
}

}  // namespace

// Starts from NewHeader's defaults, so a key of 0 or below, or a missing row, yields a blank
// header. The found flag separates those cases when the caller passes a pointer.
HeaderState ReadHeader(Database& db, const DocumentKind& kind, qint32 documentId,
                       const QDate& today, bool* found) {
    HeaderState header = NewHeader(kind, today);
    if (found) *found = false;
    if (documentId <= 0) return header;
    Recordset row = db.OpenRecordset(QStringLiteral("SELECT * FROM ") + kind.HeaderTable() +
                                         QStringLiteral(" WHERE ((") + kind.HeaderTable() + u'.' +
                                         kind.HeaderKey() + QStringLiteral(")=?);"),
                                     {documentId});
    if (row.Eof()) return header;
    if (found) *found = true;
    // Columns the row lacks, or fields with no column, read as an invalid QVariant and keep their
    // default.
    auto stored = [&row](const QString& column) -> QVariant {
        if (column.isEmpty() || !row.HasField(column)) return {};
        return row.Value(column);
    };
    const bool dispensary = kind.code == RegDispensaryRegister;
    // A stored day that names no day ("2026-11-31", an older file) is a day all the same: the
    // record is removed, and the box opens empty for her to give the day. Today, which she did
    // not choose, would be saved over it.
    const auto blank = [](const QVariant& v) {
        return !v.isValid() || v.isNull() || kv::convert::ToText(v).trimmed().isEmpty();
    };
    // In the dispensary register, a stored non-blank DateEnd is what ticks the removal box and
    // enables the removal date.
    const bool removed = dispensary && !blank(stored(QStringLiteral("DateEnd")));
    for (size_t i = 0; i < kind.fields.size(); ++i) {
        const EditorField& field = kind.fields[i];
        HeaderField& value = header.fields[i];
        const QVariant v = stored(field.Column());
        switch (field.kind) {
            case FieldKind::Text:
                value.value = kv::convert::ToText(v);
                value.text = value.value.toString();
                break;
            case FieldKind::List: {
                qint32 key = KeyOf(v);
                // A dispensary list field with no column of its own is the child's group, looked
                // up through the stored idch.
                if (dispensary && field.Column().isEmpty())
                    key = KeyOf(LookupValue(db,
                                            QStringLiteral("select groupp.IDG as gr from groupp "
                                                           "inner join child on child.idg = "
                                                           "groupp.idg where child.idch = ?;"),
                                            QStringLiteral("gr"),
                                            {KeyOf(stored(QStringLiteral("idch")))}));
                // Keys of 0 or below leave the list with nothing chosen.
                if (key > 0) value.value = key;
                break;
            }
            case FieldKind::CheckBox:
                // In the dispensary register every check box shows the removal state, not its own
                // column.
                value.value = dispensary ? removed : IsTrue(v);
                break;
            case FieldKind::Date:
            case FieldKind::Time:
                // A valid stored date is shown as is. A blank one becomes today, and a non-blank
                // one that is not a date opens as an invalid, empty QDate.
                value.value = AsDate(v).isValid() ? AsDate(v) : blank(v) ? today : QDate();
                break;
            default:
                break;
        }
        if (dispensary && field.Caption() == kRemovalDate) value.enabled = removed;
    }
    // The comment column is read only for stock kinds.
    if (kind.IsStock()) header.comment = kv::convert::ToText(stored(QStringLiteral("comment")));
    return header;
}

QString ProposeDocumentNumber(Database& db, const DocumentKind& kind) {
    return kv::core::ProposeDocumentNumber(db, kind.HeaderTable());
}

// The message shown whenever a kv::Error stops a save or a check: its number, then its
// description.
QString SaveErrorText(long number, const QString& description) {
    return QStringLiteral(
               "Возникла ошибка при сохранении данных. Проверьте, изменились ли данные в "
               "документе. Ошибка: ") +
           QString::number(number) + u' ' + description;
}

// The index of the field captioned "Дата"; callers treat a negative result as no date field.
int DateFieldOf(const DocumentKind& kind) {
    return kv::core::FieldIndexOfCaption(kind.fields, QStringLiteral("Дата"));
}

// Unsaved documents (key 0 or below) have no stored lines to check. Kinds other than issues,
// write-offs and receipts have no date rule.
std::optional<LineProblem> DateRefusal(Database& db, const DocumentKind& kind, qint32 key,
                                       const QDate& date) {
    if (key <= 0) return std::nullopt;
    if (kind.code == RegIssues || kind.code == RegWriteOffs)
        return DrawnBeforeArrival(db, kind, key, date);
    if (kind.code == RegReceipts) return UsedBeforeArrival(db, key, date);
    return std::nullopt;
}

// Checks in order and stops at the first refusal. Only after every check passes is the row added
// (new or copy) or edited, and saved is set only after Update succeeds.
SaveOutcome SaveDocumentHeader(Database& db, const DocumentKind& kind, HeaderState& header,
                               const SaveRequest& request) {
    const qint32 key = request.documentId;
    // A new write-off, like a copy, may have its taken number changed for it rather than being
    // refused.
    const bool newWriteOff = kind.code == RegWriteOffs && key == 0;
    SaveOutcome out;
    out.documentId = key;
    for (size_t i = 0; i < kind.fields.size(); ++i) {
        const EditorField& field = kind.fields[i];
        HeaderField& value = header.fields[i];
        if (field.requirement == Requirement::Optional) continue;
        const QString caption = Quoted(field.Caption());
        if (field.kind == FieldKind::List) {
            // A list needs both a value and a shown text. The callback may explain it itself and
            // return true, and the refusal is then silent.
            if (!value.value.isValid() || value.text.trimmed().isEmpty()) {
                if (request.explainUnchosenList && request.explainUnchosenList(int(i)))
                    return Refuse(QString(), int(i), key);
                return Refuse(QStringLiteral("Необходимо обязательно выбрать строку в списке ") +
                                  caption + u'.',
                              int(i), key);
            }
            continue;
        }
        // A required date left empty is refused as a required text is: her list finds a
        // document by its date.
        if (field.kind == FieldKind::Date || field.kind == FieldKind::Time) {
            // A disabled date, such as an unticked removal date, is not required.
            if (value.enabled && !AsDate(value.value).isValid())
                return Refuse(
                    QStringLiteral("Необходимо обязательно заполнить поле ") + caption + u'.',
                    int(i), key);
            continue;
        }
        if (field.kind != FieldKind::Text && field.kind != FieldKind::Memo) continue;
        QString text = value.value.toString().trimmed();
        if (text.isEmpty())
            return Refuse(QStringLiteral("Необходимо обязательно заполнить поле ") + caption + u'.',
                          int(i), key);
        if (!PassesCheck(field.check, text))
            return Refuse(QStringLiteral("Значение ") + Quoted(text) + QStringLiteral(" поля ") +
                              caption +
                              QStringLiteral(" некорректно. Измените введенное значение."),
                          int(i), key);
        if (field.requirement != Requirement::Unique) continue;
        // Only text fields have a length limit; memo fields get width 0 and are never cut off.
        const int width = field.kind == FieldKind::Text ? field.listOrLength : 0;
        if (width > 0 && text.size() > width)
            return Refuse(TooLongText(field.Caption(), width), int(i), key);
        bool lengthened = false;
        // Example for a copy with width 4: "15" is taken, becomes "151", then "1511". If that is
        // still taken at four characters, the proposed free number is tried.
        while (NumberTaken(db, kind, field, text, request)) {
            if (!request.copyMode && !newWriteOff)
                return Refuse(QStringLiteral("Значение ") + Quoted(text) +
                                  QStringLiteral(" поля ") + caption +
                                  QStringLiteral(" уже имеется в другом документе. Измените "
                                                 "введенное значение."),
                              int(i), key);
            // A number that one more digit would not fit gives way to the next free number.
            if (width > 0 && text.size() >= width) {
                // When even the proposed number is taken, the save is refused rather than looping.
                const QString free = ProposeDocumentNumber(db, kind);
                if (NumberTaken(db, kind, field, free, request))
                    return Refuse(QStringLiteral("Значение ") + Quoted(text) +
                                      QStringLiteral(" поля ") + caption +
                                      QStringLiteral(" уже имеется в другом документе, а "
                                                     "свободного номера не найдено. Измените "
                                                     "введенное значение."),
                                  int(i), key);
                text = free;
            } else {
                text += u'1';
            }
            lengthened = true;
        }
        // A changed number is written back into the header and returned in out.number, so the
        // window can show it.
        if (lengthened) {
            value.value = text;
            value.text = text;
            out.number = text;
        }
    }
    // Period rules run only after every field check has passed, so their field indices point at
    // filled values.
    if (kind.code == RegDispensaryRegister)
        if (auto refused = PeriodRules(db, kind, header, request)) return *refused;
    // A stored document's lines are there to agree with its date; a copy's are checked once
    // copied (SaveCopy).
    if (key > 0 && !request.copyMode) {
        const int dateField = DateFieldOf(kind);
        std::optional<LineProblem> problem;
        try {
            if (dateField >= 0)
                problem =
                    DateRefusal(db, kind, key, AsDate(header.fields[size_t(dateField)].value));
        } catch (const kv::Error& e) {
            return Refuse(SaveErrorText(e.number(), e.description()), -1, key);
        }
        if (problem) return Refuse(problem->text, problem->aboutDate ? dateField : -1, key);
    }

    // Copies are always added as a new row; only a stored original (key > 0) is edited.
    const bool adding = key == 0 || request.copyMode;
    Recordset row;
    try {
        if (adding) {
            // An empty recordset on the header table, opened only to add one row.
            row = db.OpenRecordset(QStringLiteral("SELECT * FROM ") + kind.HeaderTable() +
                                   QStringLiteral(" WHERE 0=1"));
            row.AddNew();
        } else {
            row = db.OpenRecordset(QStringLiteral("SELECT * FROM ") + kind.HeaderTable() +
                                       QStringLiteral(" WHERE ") + kind.HeaderKey() +
                                       QStringLiteral("=?"),
                                   {key});
            // A stored key whose row has vanished is raised as error 3021 and ends up in the catch
            // below.
            if (row.Eof()) throw kv::Error(3021, QStringLiteral("Нет текущей записи."));
            row.Edit();
        }
        for (size_t i = 0; i < kind.fields.size(); ++i) {
            const EditorField& field = kind.fields[i];
            const HeaderField& value = header.fields[i];
            if (field.Column().isEmpty()) continue;
            QVariant stored;
            switch (field.kind) {
                case FieldKind::Text:
                case FieldKind::Memo: {
                    const QString text = value.value.toString().trimmed();
                    // A blank text or memo is written as Null.
                    if (!text.isEmpty()) stored = text;
                    break;
                }
                case FieldKind::List:
                    stored = KeyOf(value.value);
                    break;
                case FieldKind::CheckBox:
                    stored = value.value.toBool();
                    break;
                case FieldKind::Date:
                case FieldKind::Time:
                    // An unticked removal date stores Null, which clears a DateEnd stored earlier.
                    if (value.enabled) stored = AsDate(value.value);
                    break;
                default:
                    continue;
            }
            // What shows as stored stays as stored (an empty note: '' or Null as it was).
            row.SetChangedValue(field.Column(), stored);
        }
        if (kind.IsStock()) {
            // A copy with lines takes the source document's sum. A copy without lines leaves sum
            // unset, and a brand-new document starts at 0.
            if (request.copyMode) {
                if (!request.copyWithoutLines)
                    row.SetValue(
                        QStringLiteral("sum"),
                        LookupValue(db,
                                    QStringLiteral("select sum from ") + kind.HeaderTable() +
                                        QStringLiteral(" where id=?;"),
                                    QStringLiteral("sum"), {request.copySourceId}));
            } else if (key == 0) {
                row.SetValue(QStringLiteral("sum"), 0);
            }
            const QString comment = header.comment.trimmed();
            row.SetChangedValue(QStringLiteral("comment"),
                                comment.isEmpty() ? QVariant() : QVariant(comment));
        }
        // A missing child or day refuses before Update, so nothing is written.
        if (const auto gap =
                kv::registers::editor::MissingChildOrDay(db, kind.HeaderTable(), kind.fields, row))
            return Refuse(gap->text, gap->field, key);
        // The new key is read from the added row before Update is called.
        const qint32 newKey = adding ? KeyOf(row.Value(kind.HeaderKey())) : key;
        row.Update();
        out.documentId = newKey;
    } catch (const kv::Error& e) {
        // A row that was not stored is no document: the caller keeps what it had.
        kv::messages::Show(SaveErrorText(e.number(), e.description()), Icon::Exclamation);
        // A failed write returns with saved left unset and no new number, so the caller keeps its
        // old key and number.
        out.number.clear();
        return out;
    }
    out.saved = true;
    return out;
}

}  // namespace kv::stock
