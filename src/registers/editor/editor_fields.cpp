/*
 * Computes what the record editor's fields show as other fields change, without touching any
 * window. The database helpers read lists, child dates, batches and shelf lives; they go through
 * ContinueOnError or FirstValue, so a failed read gives an empty or neutral value instead of an
 * exception. The screen scans find a screen's person field and its record-day fields. PersonDaysOf
 * combines them, and ScreenPersonDays and ScreenTimeColumns repeat the scan over every screen in
 * both stock variants. LeaveTextField works on a copy of all field texts: it normalises and checks
 * the field just left and returns the texts to set and at most one Problem, for the caller to
 * apply.
 */
#include "registers/editor/editor_fields.h"

#include <algorithm>

#include "core/data_procedures.h"
#include "platform/convert.h"
#include "platform/dao/database.h"
#include "platform/dao/recordset.h"
#include "platform/error.h"
#include "registers/editor/editor_opening.h"

namespace kv::registers::editor {

using kv::core::LookupItem;
using kv::dao::Database;
using namespace kv::core;

namespace {

// The rows of `sql` as list items; a list that cannot be read ends where it stopped.
QList<LookupItem> ReadItems(Database& db, const QString& sql, const QString& keyField,
                            const QString& textField) {
    // Items read before a failure are kept; the failure ends only the loop.
    QList<LookupItem> items;
    kv::ContinueOnError("editor list", [&] {
        for (kv::dao::Recordset rs = db.OpenRecordset(sql); !rs.Eof(); rs.MoveNext())
            items.append({StoredKey(rs.Value(keyField)), kv::convert::ToText(rs.Value(textField))});
    });
    return items;
}

// "0" in front: an empty text reads as 0, a sign or a letter does not convert.
std::optional<double> LeadingZeroNumber(const QString& text) {
    // "" becomes "0" and reads 0; "12,5" becomes "012,5"; "-5" becomes "0-5", which does not
    // convert, so a sign counts as no number here.
    return kv::convert::ParseTypedNumber(QStringLiteral("0") + text);
}

// On these screens fields 1, 2 and 3 are the quantity, the price and their product, as
// LeaveTextField uses them.
bool IsLineScreen(RegisterCode code) {
    return code == RegOrders || code == RegReceipts || code == RegStock;
}

}  // namespace

// Only list fields are looked at. The first one whose list kind is a person kind decides, and
// later ones are ignored.
std::optional<PersonField> PersonFieldOf(std::span<const EditorField> fields) {
    for (int i = 0; i < int(fields.size()); ++i) {
        const EditorField& f = fields[size_t(i)];
        if (f.kind != FieldKind::List) continue;
        switch (f.listOrLength) {
            case 16:
                return PersonField{i, PersonKind::Staff};
            case list_kind::ChildrenOfGroupAtDate:
            case 27:
            case 45:
            case 51:
                return PersonField{i, PersonKind::Child};
            default:
                break;
        }
    }
    return std::nullopt;
}

// Only FieldKind::Date counts, so time fields are skipped; the first match is returned.
int RecordDayField(std::span<const EditorField> fields) {
    for (int i = 0; i < int(fields.size()); ++i)
        if (fields[size_t(i)].kind == FieldKind::Date) return i;
    return -1;
}

// The caption "Дата факта" is added only when it is a date field other than the first one. With
// the first date at index 0 and the day done at 5, the result is {0, 5}. When the day done is
// itself the first date, the result is {0}.
std::vector<int> RecordDayFields(std::span<const EditorField> fields) {
    std::vector<int> days;
    if (const int day = RecordDayField(fields); day >= 0) days.push_back(day);
    const int done = FieldIndexOfCaption(fields, QStringLiteral("Дата факта"));
    if (done >= 0 && fields[size_t(done)].kind == FieldKind::Date &&
        std::find(days.begin(), days.end(), done) == days.end())
        days.push_back(done);
    return days;
}

std::vector<PersonDayColumns> PersonDaysOf(RegisterCode code, std::span<const EditorField> fields,
                                           const QString& table) {
    std::vector<PersonDayColumns> days;
    const std::optional<PersonField> person = PersonFieldOf(fields);
    if (!person || table.isEmpty()) return days;
    const QString column = fields[size_t(person->field)].Column();
    if (column.isEmpty()) return days;
    std::vector<int> dated = RecordDayFields(fields);
    // When the day done is among the record days it replaces them all, so the planned day is left
    // out. A missing caption gives -1, which never matches.
    const int done = FieldIndexOfCaption(fields, QStringLiteral("Дата факта"));
    if (std::find(dated.begin(), dated.end(), done) != dated.end()) dated = {done};
    for (const int i : dated) {
        const QString day = fields[size_t(i)].Column();
        // A date field without a column gives no entry. The same column fills both day entries of
        // the record.
        if (!day.isEmpty()) days.push_back({code, person->kind, table, column, day, day});
    }
    return days;
}

std::vector<PersonDayColumns> ScreenPersonDays() {
    std::vector<PersonDayColumns> days;
    for (const RegisterCode code : ScreenCodes()) {
        // The dialogs past the registers keep no records of their own.
        if (code < 0 || code >= RegisterTableSize) continue;
        // Each code is scanned in both stock variants, because the fields can differ between them.
        for (const bool stock : {false, true})
            for (const PersonDayColumns& c :
                 PersonDaysOf(code, ScreenFields(code, stock), RegisterTables(code)))
                days.push_back(c);
    }
    return days;
}

std::vector<std::pair<QString, QString>> ScreenTimeColumns() {
    std::vector<std::pair<QString, QString>> columns;
    for (const RegisterCode code : ScreenCodes()) {
        // A screen without a table has no column to report, so it is skipped like the dialogs past
        // the registers.
        if (code < 0 || code >= RegisterTableSize || RegisterTables(code).isEmpty()) continue;
        for (const bool stock : {false, true})
            for (const EditorField& f : ScreenFields(code, stock))
                if (f.kind == FieldKind::Time && !f.Column().isEmpty())
                    columns.emplace_back(RegisterTables(code), f.Column());
    }
    return columns;
}

bool StockKeeping(Database& db) {
    bool on = false;
    kv::ContinueOnError("stock keeping", [&] {
        // Only the first row of INF is read. A missing row, a Null value or a failed read all give
        // false.
        on = StoredTrue(
            FirstValue(db, QStringLiteral("select * from INF;"), QStringLiteral("VestSkl")));
    });
    return on;
}

QString ChildBirthDateText(Database& db, qint32 child) {
    return kv::convert::FormatDate(StoredDate(
        FirstValue(db, QStringLiteral("select IDCH,date_ofbirth from child where IDCH=?;"),
                   QStringLiteral("date_ofbirth"), {child})));
}

QString ChildAgeText(Database& db, qint32 child, const QDate& at, const QDate& today) {
    const QDate born =
        StoredDate(FirstValue(db, QStringLiteral("select date_ofbirth from child where IDCH=?;"),
                              QStringLiteral("date_ofbirth"), {child}));
    // Without a birth date the result is empty; AgeText is not called.
    if (!born.isValid()) return {};
    return AgeText(born, true, at, false, today);
}

QList<LookupItem> BatchesInStockAt(Database& db, qint32 medicine, const QDate& date) {
    StockQueryOptions options;
    options.cutOff = date;
    options.medicine = medicine;
    // Queries not made for this date list no batch rather than another date's balances: the
    // failure goes to the window, which tells her why the list is empty.
    BuildStockBalanceQueries(db, options);
    // Built after the balance queries above, which the batch list reads; reversing the two steps
    // would list stale balances.
    QList<LookupItem> items =
        ReadItems(db, LookupSql(list_kind::BatchesOfMedicine, 0, 0, medicine).toString(),
                  QStringLiteral("id"), QStringLiteral("seria"));
    TellItemsApart(db, list_kind::BatchesOfMedicine, items);
    return items;
}

BatchDetails BatchDetailsOf(Database& db, qint32 batch) {
    BatchDetails details;
    kv::ContinueOnError("batch details", [&] {
        kv::dao::Recordset rs = db.OpenRecordset(
            QStringLiteral("select date_realization, zshname from storage left join zavod on "
                           "storage.IDZ=zavod.IDZ where storage.id = ?; "),
            {batch});
        // A missing batch leaves both the maker and the use-by date empty.
        if (rs.Eof()) return;
        details.maker = StoredText(rs.Value(QStringLiteral("zshname")));
        details.useBy =
            kv::convert::FormatDate(StoredDate(rs.Value(QStringLiteral("date_realization"))));
    });
    return details;
}

std::optional<QDate> ProposedUseByDate(Database& db, qint32 receipt, std::optional<qint32> medicine,
                                       const QDate& today) {
    QDate base = StoredDate(FirstValue(db, QStringLiteral("select rdate from receipt where id=?;"),
                                       QStringLiteral("rdate"), {receipt}));
    // A receipt without a readable date counts from today.
    if (!base.isValid()) base = today;
    if (!medicine) return base;
    QVariant amount, unit;
    bool found = false;
    kv::ContinueOnError("shelf life", [&] {
        kv::dao::Recordset rs = db.OpenRecordset(
            QStringLiteral("select time_storage,time_period from meds where IDM=?;"), {*medicine});
        if (rs.Eof()) return;
        found = true;
        amount = rs.Value(QStringLiteral("time_storage"));
        unit = rs.Value(QStringLiteral("time_period"));
    });
    // Only an existing medicine row changes the base date; a missing row or a failed read leaves
    // it as it is.
    if (!found) return base;
    // The shelf life is rounded half to even: 2.5 gives 2.
    const double n = kv::convert::Val(kv::convert::ToText(amount));
    const int whole = int(kv::convert::RoundHalfEven(n));
    switch (StoredKey(unit)) {
        // 36 hours is 1.5 days, which rounds to 2; 60 hours is 2.5 days, which also rounds to 2.
        case 1:  // hours, to the nearest whole day
            return base.addDays(qint64(kv::convert::RoundHalfEven(n / 24)));
        case 2:
            return base.addDays(whole);
        case 3:
            return base.addDays(7 * qint64(whole));
        case 4:
            // QDate::addMonths clamps to the month's last day, so adding one month to 31 January
            // gives the end of February.
            return base.addMonths(whole);
        case 5:
            return base.addYears(whole);
        default:
            // An empty or Null unit reads as key 0 and lands here too.
            return std::nullopt;
    }
}

QString StockRemainderText(Database& db, std::optional<qint32> batch, const QDate& today) {
    if (!batch) return {};
    // A batch with no remainder gives the empty text.
    const auto rest = BatchRemainder(db, *batch, today);
    return rest ? kv::convert::FormatNumber(*rest) : QString();
}

int ОпределитьПол(const QString& surname, const QString& name, const QString& patronymic) {
    // Each text is trimmed first. toUpper lets a final "а" match as well: "Ивановна" gives 0,
    // "Петрович" gives 1.
    for (const QString& text : {patronymic.trimmed(), surname.trimmed(), name.trimmed()}) {
        if (text.isEmpty()) continue;
        return text.back().toUpper() == QChar(0x0410) ? 0 : 1;  // Cyrillic "А"
    }
    return -1;
}

// Compares every pair, ordered by the first index and then the second. Entries without a value are
// skipped.
std::optional<std::pair<int, int>> RepeatedChoice(std::span<const std::optional<qint32>> keys) {
    for (size_t a = 0; a < keys.size(); ++a)
        for (size_t b = a + 1; b < keys.size(); ++b)
            if (keys[a] && keys[b] && *keys[a] == *keys[b]) return std::pair{int(a), int(b)};
    return std::nullopt;
}

QString RepeatedIllnessMessage(const QString& disease) {
    return QStringLiteral("Заболевание \"") + disease +
           QStringLiteral("\"уже добавлено.Выберете другое заболевание.");
}

TextLeaveOutcome LeaveTextField(RegisterCode code, std::span<const EditorField> fields,
                                std::vector<QString> texts, int index) {
    TextLeaveOutcome out;
    // An index out of range of either the fields or the texts gives an empty outcome.
    if (index < 0 || index >= int(fields.size()) || index >= int(texts.size())) return out;
    // Records only real changes, and updates the local copy so that later checks read the new
    // text.
    const auto set = [&](int i, const QString& text) {
        if (texts[size_t(i)] == text) return;
        texts[size_t(i)] = text;
        out.texts.emplace_back(i, text);
    };
    // Returns a copy of `out` taken at that moment, so text changes already made, such as the
    // comma replacement, come back with the refusal.
    const auto whole = [&](int field) {
        out.problem = Problem{
            QStringLiteral("Введите целое число. Здесь можно вводить только цифры!"), field, true};
        return out;
    };
    // A number that cannot be read keeps the text the nurse typed, selected for correcting.
    const auto decimal = [&](int field) {
        out.problem = Problem{QStringLiteral("Введите целое или дробное число. Здесь можно "
                                             "вводить только цифры, а целая часть от дробной "
                                             "отделяется запятой!"),
                              field, true};
        return out;
    };
    // True when the field's value is refused as negative; the refusal is already stored in `out`.
    const auto negative = [&](int field) {
        out.problem =
            NegativeNumberRefusal(code, fields[size_t(field)], field, texts[size_t(field)]);
        return out.problem.has_value();
    };
    const CheckKind check = fields[size_t(index)].check;
    // Needs more than three texts so that texts[3], the sum, exists.
    const bool lineSum = IsLineScreen(code) && (index == 1 || index == 2) && texts.size() > 3;
    // A price typed with "." is the same number as with ",".
    if (check != CheckKind::NoCheck || (lineSum && index == 2)) {
        QString text = texts[size_t(index)];
        set(index, text.replace(u'.', u','));
    }
    // Read after the replacement, so the checks see the comma form.
    const QString& text = texts[size_t(index)];
    if (negative(index)) return out;
    if (check == CheckKind::WholeNumber) {
        const auto n = LeadingZeroNumber(text);
        // "40000" is refused because it is above 32767. An empty text reads as 0 and passes.
        if (!n || kv::convert::RoundHalfEven(*n) > 32767) return whole(index);
    }
    if (check == CheckKind::DecimalNumber && !LeadingZeroNumber(text)) return decimal(index);
    if (lineSum) {
        double quantity = 0;
        // An empty quantity counts as 0, so a price alone sets a sum of 0.
        if (!texts[1].trimmed().isEmpty()) {
            const auto q = kv::convert::ParseTypedNumber(texts[1]);
            if (!q) return decimal(1);
            quantity = *q;
        }
        // Without a price, the sum is left as it is.
        if (texts[2].trimmed().isEmpty()) return out;
        const auto price = kv::convert::ParseTypedNumber(texts[2]);
        if (!price) return decimal(2);
        if (negative(2)) return out;
        set(3, kv::convert::FormatNumber(kv::convert::RoundHalfEven(quantity * *price, 2)));
        return out;
    }
    // On the age-group screen, field 2 also refuses a comma, even where the number itself
    // converted.
    if (code == RegAgeGroups && index == 2 && text.trimmed().contains(u',')) return whole(index);
    return out;
}

}  // namespace kv::registers::editor
