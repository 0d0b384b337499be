#pragma once

// Short names for the definition tables, so each row reads like a line of its register's table.

#include "registers/list/list_definition.h"

namespace kv::registers::rows {

inline constexpr ListPart Upper = ListPart::Upper;
inline constexpr ListPart Lower = ListPart::Lower;
inline constexpr Align L = Align::Left;
inline constexpr Align R = Align::Right;
inline constexpr Align C = Align::Centre;
inline constexpr SortKind Txt = SortKind::Text;
inline constexpr SortKind Num = SortKind::Number;
inline constexpr SortKind Dat = SortKind::Date;

template <int NC, int NS, int ND>
ListTables Tables(const ListColumn (&columns)[NC], const ListSettings (&settings)[NS],
                  const DependentTable (&dependents)[ND]) {
    return {columns, NC, settings, NS, dependents, ND};
}
template <int NC, int NS>
ListTables Tables(const ListColumn (&columns)[NC], const ListSettings (&settings)[NS]) {
    return {columns, NC, settings, NS, nullptr, 0};
}

}  // namespace kv::registers::rows
