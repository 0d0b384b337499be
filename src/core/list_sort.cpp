/*
 * Orders a list's rows by one column through keys made from the cells' text. CellSortKey turns a
 * cell into a key for the column's kind, and CompareSortKeys ranks keys: totals rows, then
 * numbers, then days by day number, then collation bytes. A day becomes yyyyMMdd text only when it
 * meets a text key. SortListRows fills the caller's `keys` vector, which lasts across calls, so a
 * cell that gives no key keeps its old one. It then stable-sorts row indexes by those keys.
 */
#include "core/list_sort.h"

#include <QDate>
#include <QStringList>
#include <algorithm>

#include "core/unread_records.h"
#include "platform/convert.h"
#include "platform/dao/jet_sql.h"

namespace kv::core {

namespace {

const QStringList& weekdayTexts() {
    // The index in this list is the weekday's rank, so «Пн» is 0 and «Вс» is 6.
    static const QStringList days{QStringLiteral("Пн"), QStringLiteral("Вт"), QStringLiteral("Ср"),
                                  QStringLiteral("Чт"), QStringLiteral("Пт"), QStringLiteral("Сб"),
                                  QStringLiteral("Вс")};
    return days;
}

// yyyyMMdd, the text a date key orders as among texts.
QByteArray dayText(const SortKey& key) {
    int year = 0, month = 0, day = 0;
    // `number` holds the Julian day as a double; it goes back to a date to get its digits.
    QDate::fromJulianDay(qint64(key.number)).getDate(&year, &month, &day);
    char16_t digits[8];
    // Fills the four year digits from the right; 17 Nov 2026 gives "2026", then "11" and "17", so
    // "20261117".
    for (int i = 3; i >= 0; --i, year /= 10)
        digits[i] = char16_t(u'0' + year % 10);
    digits[4] = char16_t(u'0' + month / 10);
    digits[5] = char16_t(u'0' + month % 10);
    digits[6] = char16_t(u'0' + day / 10);
    digits[7] = char16_t(u'0' + day % 10);
    return kv::dao::RussianSortKey(QStringView(digits, 8));
}

SortKey textKey(QStringView text) {
    SortKey key;
    key.text = kv::dao::RussianSortKey(text);
    return key;
}

}  // namespace

std::optional<SortKey> CellSortKey(int kind, const QString& v) {
    switch (kind) {
        case SortText:
            return textKey(v);
        case SortNumber: {
            SortKey key;
            key.isNumber = true;
            // A blank cell keeps number 0, so it ranks with zeros.
            if (v.trimmed().isEmpty()) return key;
            const std::optional<double> number = kv::convert::ParseNumber(v);
            // The caller keeps the row's previous key for text that is no number.
            if (!number) return std::nullopt;
            key.number = *number;
            return key;
        }
        case SortDate: {
            // Week rows keep their own text, which orders after every date key.
            if (v.trimmed().startsWith(QStringLiteral("Нед"))) return textKey(v);
            std::optional<QDate> date = kv::convert::ParseDate(v);
            if (!date) {
                // A day another tool wrote in a form of its own ("17/11/2026", "20261117") is
                // the day every grid reads it as; one that may be either of two days
                // ("05/11/2026") gives none.
                const std::optional<int> written = StoredDayOrder(v);
                if (!written) return std::nullopt;
                // `written` is yyyyMMdd as an integer: 20261117 gives year 2026, month 11, day 17.
                date = QDate(*written / 10000, *written / 100 % 100, *written % 100);
                // Written past a month's last ("31.11.2026"): after its month's days, as the
                // digits of yyyyMMdd order among them.
                if (!date->isValid()) return textKey(QString::number(*written));
            }
            // The day alone: no text to make and compare for each of thousands of dates.
            SortKey key;
            key.isDay = true;
            key.number = double(date->toJulianDay());
            return key;
        }
        case SortWeekday: {
            const int day = weekdayTexts().indexOf(v);  // exact: "пн" is no weekday
            if (day < 0) return std::nullopt;
            // The two-digit rank ("00" to "06") collates in weekday order.
            return textKey(QStringLiteral("%1").arg(day, 2, 10, QLatin1Char('0')));
        }
        default:
            return std::nullopt;
    }
}

bool IsTotalsLabel(const QString& text) {
    return text.toUpper() == QString::fromUtf8(kTotalsLabel);
}

int CompareSortKeys(const SortKey& a, const SortKey& b) {
    if (a.totals != b.totals) return a.totals ? 1 : -1;
    if (a.isNumber && b.isNumber) return a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
    if (a.isNumber != b.isNumber) return a.isNumber ? -1 : 1;
    if (a.isDay && b.isDay) return a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
    // A day collates as its yyyyMMdd digits when the other key is text, so a week row ("Нед…")
    // lands after the dates.
    const int c = a.isDay || b.isDay
                      ? (a.isDay ? dayText(a) : a.text).compare(b.isDay ? dayText(b) : b.text)
                      : a.text.compare(b.text);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

void UpdateSortKey(int kind, const QString& text, SortKey& key) {
    if (std::optional<SortKey> made = CellSortKey(kind, text)) key = std::move(*made);
}

void OrderBySortKeys(std::vector<int>& rows, const std::vector<SortKey>& keys, bool descending) {
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
        // Descending swaps the arguments instead of negating the result. Equal keys still compare
        // false, so stable_sort keeps their order.
        return descending ? CompareSortKeys(keys[std::size_t(b)], keys[std::size_t(a)]) < 0
                          : CompareSortKeys(keys[std::size_t(a)], keys[std::size_t(b)]) < 0;
    });
}

std::vector<int> SortListRows(int rowCount, const std::function<QString(int)>& cellText, int kind,
                              bool descending, std::vector<SortKey>& keys,
                              const std::function<bool(int)>& isTotals) {
    // A negative row count is taken as no rows.
    const std::size_t n = std::size_t(std::max(rowCount, 0));
    keys.resize(n);
    // An unknown kind skips the loop, so the rows are ordered by the keys they already had.
    const bool knownKind = kind >= SortText && kind <= SortWeekday;
    for (std::size_t i = 0; knownKind && i < n; ++i) {
        SortKey& key = keys[i];
        // The totals flag is set again on each call; with no `isTotals` every row is cleared of
        // it.
        key.totals = isTotals && isTotals(int(i));
        // A totals row's other fields stay as they were, since it sorts by its flag alone.
        if (!key.totals) UpdateSortKey(kind, cellText(int(i)), key);
    }
    std::vector<int> order(n);
    for (std::size_t i = 0; i < n; ++i)
        order[i] = int(i);
    OrderBySortKeys(order, keys, descending);
    return order;
}

}  // namespace kv::core
