#pragma once

// The queries of the list windows: from a register code and the window's filter choices, the
// SQL text (Jet dialect) and its bound values. Every choice is bound as a parameter; stored
// queries, which take none, get dates written by the data layer's own date helper.

#include <QDate>
#include <QString>
#include <QtGlobal>
#include <optional>

#include "core/registers.h"
#include "platform/dao/database.h"
#include "platform/dao/recordset.h"
#include "registers/list/list_definition.h"

namespace kv::registers {

using kv::core::RegisterCode;

// The filter choices of a list window. A filter without a chosen entry is nullopt; a chosen one
// is the entry's item data.
//   first:  the group (4, 19, 20, 44, 45, 49, 50, 52, 53, 57, 59, 60, 61), the age-group kind
//           (2), the age-group type (3), the post (6), the disease kind (8), the vaccination
//           kind (18), the medicine category (21), the event category (22), the age group (54,
//           66), the age in full years (58)
//   second: the status of 4 (-1 all, 0 current, 1 graduated), the vaccination of 19 and 20, the
//           year of 61
struct ListFilter {
    std::optional<qint32> first;
    std::optional<qint32> second;
    QDate from;                // start of the period; the reference date of 27 and 58
    QDate to;                  // end of the period
    bool showRemoved = false;  // 61: records closed in the year instead of the open ones
    bool operator==(const ListFilter&) const = default;
};

// The post filter of the staff list (6) ends with this entry: the staff without a post, or with
// a post no longer in the book, whom no post of the list would show. No post has key 0.
inline constexpr qint32 kStaffWithoutPost = 0;
inline constexpr char16_t kStaffWithoutPostText[] = u"Без должности";

// The group filter of the children's list (4) ends with this entry while the file holds
// children without a group (or with a group no longer in the book): her way to their cards. No
// group has key 0.
inline constexpr qint32 kChildrenWithoutGroup = 0;

struct ListQuery {
    QString sql;  // empty: the register has no query and its list stays empty
    kv::dao::Params params;
};

// The upper list's query of `code`. Codes 3 and 27 first make again the stored queries their
// text reads ("f"; the stock balances at `filter.from`), 19 and 20 read whether stock is kept.
// A register that needs a choice that is missing gets a query without rows.
ListQuery PrepareListQuery(kv::dao::Database& db, RegisterCode code, const ListFilter& filter);

// The lower list's query of 14, 18 or 27 for the upper row whose master key (ListLayout's
// masterField) is `masterId`; 27 first makes the stock balances at `filter.from` again. An empty
// query for another code or a master id that is not above 0.
ListQuery PrepareLowerListQuery(kv::dao::Database& db, RegisterCode code, qint32 masterId,
                                const ListFilter& filter);

// Opens a query made above; a closed recordset for the empty query. Throws kv::Error when the
// engine refuses the text. With `firstRows` above 0 only that many rows are read now and the
// rest as the recordset's FetchMore asks (Database::OpenIncremental).
kv::dao::Recordset OpenListQuery(kv::dao::Database& db, const ListQuery& query, int firstRows = 0);

// The date column of a register's own rows that its list's period selects them by: the list's
// query tests it, a save widens the period to the saved row's date in it, and the editor
// requires it. A row without it (an older file), or with one that names no day ("весна") or may
// name two ("05/11/2026"), is listed in every period, where she can open it and give it its
// date; one written in another form that names one day ("17/11/2026", "31.11.2026") is listed in
// the period of that day, as one stored so is.
struct PeriodColumn {
    RegisterCode code;
    const char16_t* column;
    bool ordered = false;             // the list's query orders its rows by it first
    const char16_t* table = nullptr;  // nullptr: the register's own table (RegisterTables)
    const char16_t* key = nullptr;    // nullptr: that table's key (RegisterKeyFields)

    QString Column() const { return QString::fromUtf16(column); }
    QString Table() const;
    QString Key() const;
};
// The period column of `code`'s upper list; nullptr for a list without a period.
const PeriodColumn* ListPeriodColumn(RegisterCode code);
// The upper column of `layout` that shows its period column; -1 for none.
int PeriodDayColumn(const ListLayout& layout);
// The same where its query orders its rows by that day first, which the list orders by the day
// it reads (a day another tool wrote, "17/11/2026", as the day it names, where the engine orders
// it as its text); -1 for a list not ordered so.
int PeriodOrderColumn(const ListLayout& layout);
// What a list says of a period day as it shows it that names no day ("весна") or may name two
// ("05/11/2026"), of a row it lists in every period; "" for a day that reads, and for none.
QString UnreadPeriodDayNote(const QString& shown);
// The date of the period column in the row `id` of `code`; a null date for a row without one,
// no such row or a list without a period. Throws kv::Error when the file cannot be read.
QDate RowPeriodDate(kv::dao::Database& db, RegisterCode code, qint32 id);

// The earliest arrival date of the children of a group; nullopt when none has one.
std::optional<QDate> EarliestArrival(kv::dao::Database& db, qint32 groupId);

}  // namespace kv::registers
