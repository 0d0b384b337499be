#pragma once

// The choice lists of every window: one catalogue of lists numbered by kind. Each item carries
// a number: the record key of the row it stands for, or the code of a fixed choice. Filling a
// combo box or list box with them is core/ui/lookup_lists.h.

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <optional>
#include <utility>
#include <vector>

#include "core/registers.h"

namespace kv::dao {
class Database;
}

namespace kv::core {

// Kinds with a meaning of their own to callers.
namespace list_kind {
inline constexpr int GroupKind = 0;  // "Детский сад" / "Ясли"
inline constexpr int AgeGroups = 2;
inline constexpr int Groups = 3;
inline constexpr int Sex = 4;
inline constexpr int ChildStatus = 7;
inline constexpr int ChildrenOfGroupAtDate = 21;
inline constexpr int BatchesOfMedicine = 22;
inline constexpr int ChildrenNotInEntry = 44;
inline constexpr int AllBatches = 23;
inline constexpr int Months = 26;
inline constexpr int DispensaryYears = 47;
inline constexpr int DispensaryYearsShifted = 48;
inline constexpr int ChildStatusFilter = 100;
inline constexpr int Frequency = 101;
}  // namespace list_kind

// The value of key2 that asks kinds 3 and 38 for a first item "Все".
inline constexpr qint32 kAllItemKey = 19;

// One item of a list: the number kept as its item data (a record key or a fixed code) and the
// text shown.
struct LookupItem {
    qint32 key = 0;
    QString text;
};

// What some lists read besides their keys: the working date (the children of a group on that
// day, the stock balances up to it), the register being worked on and the group chosen in its
// first filter. Windows pass the application state's DocumentDate, CurrentRegisterCode and
// SecondRecordId.
struct LookupInputs {
    QDate documentDate;  // unset (null, or a year before 1900) counts as today
    RegisterCode registerCode = 0;
    qint32 secondRecordId = 0;
};

// Entries of one list that show the same name (letter case and outer blanks aside) are told
// apart by a date each, in parentheses after the name, `prefix` before the date:
// "Волков Егор (12.03.1985)", "П722 (годен до 22.03.2027)". An entry without a date keeps its
// text.
void TellNamesakesApart(std::vector<std::pair<QString, QDate>>& rows, const QString& prefix = {});

// The batch form: a batch's date is its use-by date, and batches that still read the same (one
// series, one use-by date) are told apart by their delivery, `deliveries[i]` for row i
// ("приход №12 от 05.03.2024"), within the same parentheses: "П722 (годен до 22.03.2027,
// приход №12 от 05.03.2024)". A row without a delivery keeps its text.
void TellNamesakesApart(std::vector<std::pair<QString, QDate>>& rows, const QString& prefix,
                        const std::vector<QString>& deliveries);

// How a batch came into the stock: the receipt it came with ("приход №12 от 05.03.2024"), or for
// an opening batch its own date ("поступление от 01.01.2020"); the date is the day from which
// the stock counts it (null for an opening batch without one). Empty for no such batch. Throws
// kv::Error when the database cannot be read.
struct BatchDelivery {
    QDate date;
    QString text;
};
BatchDelivery DeliveryOfBatch(kv::dao::Database& db, qint32 batch);
// The first balance day on which the batch counts, as the stock balances read it: an opening
// batch from its own delivery date (always, without one), a receipt's batch from the date of its
// approved receipt. A null date for a batch that counts on no day (its receipt is a draft) or no
// such batch. Throws kv::Error when the database cannot be read.
QDate BatchCountedFrom(kv::dao::Database& db, qint32 batch);

// Items of the list of `kind` that show the same text are told apart so that she can choose
// between them: a person by the birth date, a batch by its use-by date, each read by the item's
// key. Lists of other kinds stay as they are.
void TellItemsApart(kv::dao::Database& db, int kind, QList<LookupItem>& items);

// Whether the list of `kind` leaves out rows of its table that a stored record may hold: staff
// by the day they work, children by group, roll or state, vaccinations and medicines by type,
// batches by stock, vaccines by what their vaccination allows, orders by state.
bool ListLeavesRowsOut(int kind);

// The other names the items of the list of `kind` are known by, by key: a disease's short name
// («ОРВИ»), which she may type to find it. None for a list whose items have no other name.
// Throws kv::Error when the database cannot be read.
QHash<qint32, QString> ItemShortNames(kv::dao::Database& db, int kind);

// The item of `key` as the list of `kind` shows it, read whether the list gives it now or not:
// a record's own entry that has left its list (a dismissed staff member, a released child, a
// used-up batch) still belongs to the record. None for a list that leaves no rows out, or a key
// with no row. Throws kv::Error when the database cannot be read.
std::optional<LookupItem> StoredListItem(kv::dao::Database& db, int kind, qint32 key);

// The items of the list of `kind`, in order. key1, key2, key3 are the parent keys of dependent
// lists; useKeys hands key2 and key3 to every SQL kind (see LookupSql). Fixed lists need no
// database; the others give nothing without one. A list that cannot be read ends where the
// failure stopped it (the failure is logged).
QList<LookupItem> LookupItems(kv::dao::Database* db, int kind, const LookupInputs& inputs,
                              qint32 key1 = 0, bool useKeys = false, qint32 key2 = 0,
                              qint32 key3 = 0);

// Where the items of a list come from, for a user who finds it empty: the reference book whose
// rows it shows (and which of them, where not all), or the stock on hand. A list whose items
// the choice of an earlier field decides (the vaccines allowed for a vaccination) names the list
// kind of that field and why the list is empty for its choice; the book is where that choice's
// items are given.
struct ListSource {
    int kind;
    RegisterCode book;    // kStockOnHand: the batches in stock
    const char* part;     // UTF-8: the rows of the book the list shows, in the genitive; "" = all
    int parentKind = -1;  // the list kind of the deciding field; -1 for none
    const char* forChoice = "";  // UTF-8, with the choice's text as %1
    // The entry of the book's first filter that holds the deciding choice's row, read by the
    // choice's key (one column); null: the book opens on its own last filter.
    const char* choiceFilterSql = nullptr;
};
inline constexpr RegisterCode kStockOnHand = -1;
// The source of the list of `kind`; nullptr for a list whose items are fixed, or are chosen by
// an earlier field without a book of their own (the children of a group).
const ListSource* SourceOfList(int kind);

// The SQL side of the catalogue: part 0 the SQL text of a kind, 1 the name of its key field,
// 2 the name of its display field. Null for a kind outside 0 to 59 (parts 0 to 2); an empty
// text for any other part.
QVariant LookupSql(int kind, int part, qint32 key1 = 0, qint32 key2 = 0, qint32 key3 = 0,
                   const LookupInputs& inputs = {});

// The text of an item of the list of batches in stock (kind 23), as an SQL expression over the
// columns mname, seria, date_realization, №docum and rdate: "Анальгин, серия A1, годен до
// 01.06.2024, приход №12 от 05.03.2024"; an opening batch has no receipt.
QString BatchItemTextSql();

// The working date a list uses: an unset one (null, or a year before 1900) is today.
QDate WorkingDate(const QDate& date);

// Whether the list of `kind` is read through its SQL text (not a fixed list, not a year list).
bool IsSqlList(int kind);

// The children's list (kind 21): the children in `group` on `date` (in any group, without
// `group`) as the month grid shows them (GroupsOnDay of core/child_history: the group his
// history gives for that day, from his arrival to his leaving day, not before the group's first
// month), by surname and first name; namesakes told apart. An unset date counts as today.
QList<LookupItem> ChildrenAtDate(kv::dao::Database& db, std::optional<qint32> group,
                                 const QDate& date);
// The group entry's children to add (kind 44): the children in `group` on `date` by the same
// rule, not yet in its list (`fakt`), by full name; namesakes told apart.
QList<LookupItem> EntryChildrenAtDate(kv::dao::Database& db, qint32 group, const QDate& date);

// What the stock-balance stored queries are built for. Every reader of stock balances builds
// them through BuildStockBalanceQueries so the texts stay the same; the readers differ only in
// what is set here. The defaults with a cut-off date give the batch lists of the choice lists:
// quantity received, balances up to the cut-off, and "ost1" over all medicines or `medicine`.
// The other readers:
// - the stock register's list window and its batch list rebuild the first four queries, not
//   "ost1", for the window's balance date (their own texts differ only in blanks: two after WHERE
//   and none between "<=" and the date, which changes nothing);
// - the remainder shown on an issue line rebuilds the four for today's date;
// - the stock check of a write-off line rebuilds the four for the working date, reading the
//   second quantity `quantity1` in place of `quantity` (a batch without it has no remainder);
// - the automatic write-off of expired batches rebuilds the four with no cut-off at all: every
//   approved receipt, issue and write-off counts whatever its date.
struct StockQueryOptions {
    std::optional<QDate> cutOff;     // none: every approved movement counts
    bool useQuantity1 = false;       // the batch's second quantity in place of `quantity`
    bool perBatchQuery = true;       // make "ost1" too; false leaves it as it stands
    std::optional<qint32> medicine;  // "ost1" restricted to this medicine
};

// Drops and makes again the stored stock-balance queries "prihod", "rashod", "spisano",
// "ostatokStor" and, with perBatchQuery, "ost1", all in one transaction. A failure (kv::Error,
// DiskFull for a full disk) leaves the queries as they were, made for another date perhaps: the
// caller then reads no balance from them.
void BuildStockBalanceQueries(kv::dao::Database& db, const StockQueryOptions& options);

}  // namespace kv::core
