#pragma once

// The month grid as its printed registers read it.

#include "registers/grid/month_grid.h"
#include "reports/grid_forms.h"

namespace kv::registers::grid {

// The texts of `grid`'s cells and what the printed forms need to know of it.
kv::reports::GridSheet PrintSheet(const MonthGrid& grid);

}  // namespace kv::registers::grid
