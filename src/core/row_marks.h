#pragma once

// Rows told apart by their record keys, so that a list read again finds the rows she had (her
// current row, the rows she saw) whatever their new order.

#include <QtGlobal>
#include <optional>
#include <vector>

namespace kv::core {

// A row told by its record key and its place among the rows of that key (rows without a key
// count as rows of one key), so that the same rows read again find it whatever their order.
struct RowMark {
    std::optional<qint32> key;
    int nth = 0;
};
// The mark of each row of the rows whose keys are `keys`.
std::vector<RowMark> RowMarks(const std::vector<std::optional<qint32>>& keys);
// The marks of the rows at `rows` alone, in that order: one pass that counts only their keys.
std::vector<RowMark> RowMarks(const std::vector<std::optional<qint32>>& keys,
                              const std::vector<int>& rows);
// The row of each of `marks` in the rows whose keys are `keys`; -1 for a row that is gone.
std::vector<int> RowsOfMarks(const std::vector<std::optional<qint32>>& keys,
                             const std::vector<RowMark>& marks);
// Of the rows whose keys were `before`, read again as the rows whose keys are `now`, whether
// each kept its place in the order: it lies among the longest run of rows listed in the same
// order both times. A row whose value the list goes by changed is not, nor one gone.
std::vector<bool> KeptInOrder(const std::vector<std::optional<qint32>>& before,
                              const std::vector<std::optional<qint32>>& now);

}  // namespace kv::core
