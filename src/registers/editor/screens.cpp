/*
 * Assembles an editor screen for a register from eight constant tables of field rows, each row
 * tagged with a register code and a stock variant. ScreenCodes, HasScreen and ScreenFields scan
 * every table in the order kTables lists them. DefineEditorFields takes the rows that fit a
 * ScreenContext and adjusts lock and requirement per opening. ReadScreenContext builds that
 * context from the database, so call it first, for the same code and record. The tables are never
 * modified; each opening works on its own copies.
 */
#include <QMetaType>
#include <QVariant>
#include <algorithm>
#include <array>

#include "database/db_procedures.h"
#include "platform/convert.h"
#include "registers/editor/editor_field.h"
#include "registers/editor/editor_opening.h"
#include "registers/editor/screens_tables.h"
#include "registers/list/list_query.h"

namespace kv::registers::editor {

namespace {

using kv::core::RegStaff;
using kv::core::RegUsers;

// Scanning order follows this array, then row order within a table, so a register's fields come
// out in that sequence.
const std::array<std::span<const EditorField> (*)(), 8> kTables = {
    ReferenceScreens, RoomScreens,        VaccinationScreens, StockScreens,
    HygieneScreens,   MeasurementScreens, StaffScreens,       DialogScreens,
};

// The entries worked out at each opening; the tables hold their neutral values.
enum class Computed {
    RoleLock,       // locked when the login's role is not 0
    DismissalDate,  // required when the member was dismissed at opening, locked on her day
};

// Ties a caption on one register's screen to the rule that sets that field's lock or requirement.
struct ComputedEntry {
    RegisterCode code;
    const char* caption;
    Computed what;
};

// Each caption must exist among its register's fields under every stock setting, since
// DefineEditorFields uses the found index unchecked.
const ComputedEntry kComputed[] = {
    {RegUsers, "Роль", Computed::RoleLock},
    {RegStaff, "Дата увольнения", Computed::DismissalDate},
};

// A StockOn row with stockKeeping false is excluded; an AnyStock row passes whenever the code
// matches.
bool OnScreen(const EditorField& field, RegisterCode code, bool stockKeeping) {
    if (field.code != code) return false;
    switch (field.stock) {
        case StockVariant::AnyStock:
            return true;
        case StockVariant::StockOn:
            return stockKeeping;
        case StockVariant::StockOff:
            return !stockKeeping;
    }
    // Reached only if stock holds a value outside the three enumerators.
    return false;
}

// Lets ReadScreenContext skip the INF query for registers whose rows do not depend on stock
// keeping.
bool HasVariants(RegisterCode code) {
    for (const auto table : kTables)
        for (const EditorField& field : table())
            if (field.code == code && field.stock != StockVariant::AnyStock) return true;
    return false;
}

}  // namespace

// Duplicates are dropped by a linear search before the final sort.
std::vector<RegisterCode> ScreenCodes() {
    std::vector<RegisterCode> codes;
    for (const auto table : kTables)
        for (const EditorField& field : table())
            if (std::find(codes.begin(), codes.end(), field.code) == codes.end())
                codes.push_back(field.code);
    std::sort(codes.begin(), codes.end());
    return codes;
}

// Counts rows of any stock variant, so this can be true while ScreenFields returns nothing for one
// stock setting.
bool HasScreen(RegisterCode code) {
    for (const auto table : kTables)
        for (const EditorField& field : table())
            if (field.code == code) return true;
    return false;
}

std::vector<EditorField> ScreenFields(RegisterCode code, bool stockKeeping) {
    std::vector<EditorField> fields;
    for (const auto table : kTables)
        for (const EditorField& field : table())
            if (OnScreen(field, code, stockKeeping)) fields.push_back(field);
    return fields;
}

// Returns nullopt when no row fits the code and the context's stock setting; otherwise applies the
// computed rules, then the period rule.
std::optional<std::vector<EditorField>> DefineEditorFields(RegisterCode code,
                                                           const ScreenContext& context) {
    std::vector<EditorField> fields = ScreenFields(code, context.stockKeeping);
    if (fields.empty()) return std::nullopt;
    for (const ComputedEntry& entry : kComputed) {
        if (entry.code != code) continue;
        const int i = FieldIndexByCaption(fields, QString::fromUtf8(entry.caption));
        EditorField& field = fields[static_cast<std::size_t>(i)];
        switch (entry.what) {
            case Computed::RoleLock:
                // loginRole is read only for RegUsers; role 2 gives locked 1, role 0 gives 0.
                field.locked = context.loginRole != 0 ? 1 : 0;
                break;
            case Computed::DismissalDate:
                // A row dismissed without a day (written by another tool) leaves the day to her:
                // locked, it could only show a day she did not give.
                field.locked = context.dismissedAtOpening && context.dismissalDayStored ? 1 : 0;
                // Dismissed at opening means a dismissal date is required.
                field.requirement =
                    context.dismissedAtOpening ? Requirement::Required : Requirement::Optional;
                break;
        }
    }
    // The date her list's period reads: a row without it would be listed in no period.
    if (const kv::registers::PeriodColumn* period = kv::registers::ListPeriodColumn(code))
        for (EditorField& field : fields)
            if (field.Column().compare(period->Column(), Qt::CaseInsensitive) == 0 &&
                field.requirement == Requirement::Optional)
                field.requirement = Requirement::Required;
    // Only Optional rows are raised, so a Unique period column keeps its stricter requirement.
    return fields;
}

// Runs only the queries the code needs; other fields keep ScreenContext's defaults.
ScreenContext ReadScreenContext(kv::dao::Database& db, RegisterCode code, qint32 recordId,
                                const QString& login) {
    using kv::database::LookupValue;
    ScreenContext context;
    if (HasVariants(code))
        context.stockKeeping = StoredTrue(
            LookupValue(db, QStringLiteral("select * from INF;"), QStringLiteral("VestSkl")));
    if (code == RegUsers) {
        // The login is user text: bound, never joined into the SQL.
        const QVariant role =
            LookupValue(db, QStringLiteral("select role from users where naim=?;"),
                        QStringLiteral("role"), {login});
        context.loginRole = static_cast<qint32>(kv::convert::Val(kv::convert::ToText(role)));
    }
    // A new record, with id 0 or less, has no stored row, so both dismissal flags keep their
    // defaults.
    if (code == RegStaff && recordId > 0) {
        // recordId is an integer, so formatting it into the SQL adds no user text.
        const QString row = QStringLiteral("select * from personal where IDP=%1;").arg(recordId);
        context.dismissedAtOpening = StoredTrue(LookupValue(db, row, QStringLiteral("status")));
        // True only when pdate2 yields a valid date.
        context.dismissalDayStored =
            StoredDate(LookupValue(db, row, QStringLiteral("pdate2"))).isValid();
    }
    return context;
}

}  // namespace kv::registers::editor
