#include "core/row_marks.h"

#include <algorithm>
#include <map>
#include <unordered_map>

namespace kv::core {

namespace {

// A key as one number: none below every record key.
qint64 keyCode(const std::optional<qint32>& key) {
    return key ? qint64(*key) : -1;
}

// Rows counted under a few keys: a row of another key costs a comparison or two.
class KeyCounts {
  public:
    explicit KeyCounts(std::vector<qint64> codes) : codes_(std::move(codes)) {
        std::sort(codes_.begin(), codes_.end());
        codes_.erase(std::unique(codes_.begin(), codes_.end()), codes_.end());
        counts_.assign(codes_.size(), 0);
    }
    // The count of `code`'s rows so far; nullptr for a key not counted.
    int* find(qint64 code) {
        if (codes_.empty() || code < codes_.front() || code > codes_.back()) return nullptr;
        const auto it = std::lower_bound(codes_.begin(), codes_.end(), code);
        return it != codes_.end() && *it == code ? &counts_[std::size_t(it - codes_.begin())]
                                                 : nullptr;
    }

  private:
    std::vector<qint64> codes_;
    std::vector<int> counts_;
};

}  // namespace

std::vector<RowMark> RowMarks(const std::vector<std::optional<qint32>>& keys) {
    std::unordered_map<qint64, int> seen;
    std::vector<RowMark> marks;
    marks.reserve(keys.size());
    for (const std::optional<qint32>& key : keys)
        marks.push_back({key, seen[keyCode(key)]++});
    return marks;
}

std::vector<RowMark> RowMarks(const std::vector<std::optional<qint32>>& keys,
                              const std::vector<int>& rows) {
    // Rows are counted only under the keys asked about, in one pass up to the last row asked.
    std::vector<qint64> codes;
    for (int r : rows)
        codes.push_back(keyCode(keys.at(std::size_t(r))));
    KeyCounts seen(std::move(codes));
    std::vector<int> asked = rows;
    std::sort(asked.begin(), asked.end());
    std::unordered_map<int, int> nth;  // asked row -> its place among its key's rows
    std::size_t next = 0;
    for (int r = 0; next < asked.size(); ++r) {
        int* count = seen.find(keyCode(keys[std::size_t(r)]));
        if (!count) continue;
        for (; next < asked.size() && asked[next] == r; ++next)
            nth[r] = *count;
        ++*count;
    }
    std::vector<RowMark> marks;
    marks.reserve(rows.size());
    for (int r : rows)
        marks.push_back({keys[std::size_t(r)], nth.at(r)});
    return marks;
}

std::vector<int> RowsOfMarks(const std::vector<std::optional<qint32>>& keys,
                             const std::vector<RowMark>& marks) {
    // Each mark by its key and place; the rows are counted only under the keys of the marks.
    std::map<std::pair<qint64, int>, std::vector<std::size_t>> wanted;
    std::vector<qint64> codes;
    for (std::size_t i = 0; i < marks.size(); ++i) {
        wanted[{keyCode(marks[i].key), marks[i].nth}].push_back(i);
        codes.push_back(keyCode(marks[i].key));
    }
    KeyCounts seen(std::move(codes));
    std::vector<int> found(marks.size(), -1);
    for (int r = 0; r < int(keys.size()); ++r) {
        const qint64 code = keyCode(keys[std::size_t(r)]);
        int* count = seen.find(code);
        if (!count) continue;
        if (const auto w = wanted.find({code, (*count)++}); w != wanted.end())
            for (std::size_t i : w->second)
                found[i] = r;
    }
    return found;
}

std::vector<bool> KeptInOrder(const std::vector<std::optional<qint32>>& before,
                              const std::vector<std::optional<qint32>>& now) {
    // Where each row before lies now: the nth row of its key.
    std::unordered_map<qint64, std::vector<int>> rowsOfKey;
    for (int r = 0; r < int(now.size()); ++r)
        rowsOfKey[keyCode(now[std::size_t(r)])].push_back(r);
    std::unordered_map<qint64, std::size_t> seen;
    std::vector<int> at;
    at.reserve(before.size());
    for (const std::optional<qint32>& key : before) {
        const auto rows = rowsOfKey.find(keyCode(key));
        const std::size_t nth = seen[keyCode(key)]++;
        at.push_back(rows != rowsOfKey.end() && nth < rows->second.size() ? rows->second[nth] : -1);
    }
    // The longest run of rows in the same order both times (patience sorting): `ends[k]` is the
    // row before whose place now ends the best run of k + 1 rows found so far.
    std::vector<std::size_t> ends;
    std::vector<std::ptrdiff_t> previous(before.size(), -1);
    for (std::size_t i = 0; i < at.size(); ++i) {
        if (at[i] < 0) continue;
        const auto k = std::lower_bound(ends.begin(), ends.end(), at[i],
                                        [&](std::size_t e, int place) { return at[e] < place; });
        if (k != ends.begin()) previous[i] = std::ptrdiff_t(*std::prev(k));
        if (k == ends.end())
            ends.push_back(i);
        else
            *k = i;
    }
    std::vector<bool> kept(before.size(), false);
    for (std::ptrdiff_t i = ends.empty() ? -1 : std::ptrdiff_t(ends.back()); i >= 0;
         i = previous[std::size_t(i)])
        kept[std::size_t(i)] = true;
    return kept;
}

}  // namespace kv::core
