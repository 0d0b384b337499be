#pragma once

// Small helpers that the printed forms share.

#include <Qt>

namespace kv::reports {

inline constexpr auto Center = Qt::AlignHCenter;
inline constexpr auto Right = Qt::AlignRight;

}  // namespace kv::reports
