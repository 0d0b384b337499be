#pragma once

// The order of a list's rows by one column, shared by every list that sorts on a header click:
// each row gets a key made once from its cell's text (a number, or the byte form of the text
// collation), and the rows are ordered by the keys alone.

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace kv::core {

// Sort kinds of a column.
enum SortKind { SortText = 0, SortNumber = 1, SortDate = 2, SortWeekday = 3 };

// The label of the totals row (compared in upper case).
inline constexpr const char* kTotalsLabel = "ИТОГО:";

// The key of one row. A row that never had one orders as an empty text.
struct SortKey {
    bool totals = false;  // the totals row: after every other row
    bool isNumber = false;
    // A date: `number` is its day, and it orders as the text of its digits (yyyyMMdd) would,
    // which is written only when it meets a key that is a text.
    bool isDay = false;
    double number = 0;
    QByteArray text;  // kv::dao::RussianSortKey of the text the key stands for
};

// The key of a cell's text in a column of `kind`: text; number (Russian form, decimal comma; an
// empty cell ranks as 0); date (dd.MM.yyyy, or a day another tool wrote, read as the grids read
// it: "17/11/2026"; week rows, whose text begins with "Нед", after the dates); weekday ("Пн" to
// "Вс", exactly). nullopt when the text gives none (a number, day or weekday that does not read
// as one, a day that may be either of two) or the kind is unknown.
std::optional<SortKey> CellSortKey(int kind, const QString& text);

// Whether a cell reads "ИТОГО:" in any letter case.
bool IsTotalsLabel(const QString& text);

// -1, 0 or 1: totals rows after everything, then numbers before texts, numbers by value, texts
// as the database orders them.
int CompareSortKeys(const SortKey& a, const SortKey& b);

// The two steps of SortListRows. The key of a row from its cell's text: `key` takes it where
// the text gives one and keeps what it had otherwise.
void UpdateSortKey(int kind, const QString& text, SortKey& key);
// `rows` (indexes into `keys`) ordered by their keys; rows with equal keys keep their order, in
// either direction.
void OrderBySortKeys(std::vector<int>& rows, const std::vector<SortKey>& keys, bool descending);

// Sorts `rowCount` rows by a column of `kind`. `keys` are the rows' keys in their present order
// (missing ones are added empty); each row whose cell (`cellText(row)`) gives a key gets it, the
// others keep theirs; with `isTotals` given, the rows it names become totals rows. An unknown
// kind changes no key. Returns the new order as present row numbers; rows with equal keys keep
// their order, in either direction.
std::vector<int> SortListRows(int rowCount, const std::function<QString(int)>& cellText, int kind,
                              bool descending, std::vector<SortKey>& keys,
                              const std::function<bool(int)>& isTotals = {});

}  // namespace kv::core

Q_DECLARE_METATYPE(kv::core::SortKey)
