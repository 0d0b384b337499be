#pragma once

// The geometry of the group entry window in twips: where each field's control and label go, the
// children list's column widths, and the layout of frames, buttons and window that follows the
// number of fields and the mode.

#include <QString>
#include <array>

#include "core/placement.h"
#include "registers/editor/editor_field.h"

namespace kv::vaccination::group_entry {

inline constexpr int kLabelColumnWidth = 1800;
inline constexpr int kSpanUnit = 1500;
inline constexpr int kColumnPitch = 6700;
inline constexpr int kRowPitch = 360;

using kv::core::TwipRect;  // right and bottom lie just outside the rectangle

// The rectangle at left, top of that width and height.
TwipRect Rect(int left, int top, int width, int height);

// The input control of field `row` (its index) inside the fields frame.
TwipRect InputGeometry(kv::registers::editor::FieldKind kind, int row, double span);
// Its label; `twoLines` when the caption is wider than the label.
TwipRect LabelGeometry(kv::registers::editor::FieldKind kind, int row, bool twoLines);

// A column of the children list.
struct ChildrenColumn {
    const char* caption;
    int weight;  // the list's width divided by it; 0 hides the column
    int minWidth;
    int alignment;      // 0 left, 1 right
    const char* field;  // the `fakt` field shown
    int sortKind;
};
const std::array<ChildrenColumn, 4>& ChildrenListColumns();
std::array<int, 4> ChildrenColumnWidths(int listWidth);

// What the window's layout depends on, as it stands when the window is sized.
struct LayoutInputs {
    bool listMode = false;
    int fieldCount = 0;
    int toolbarHeight = 360;
    int listWidth = 5415;
    int frame1Height = 2055;
    int okWidth = 1215;
    int cmdWidth = 1215;
    int buttonHeight = 315;
};

struct WindowLayout {
    TwipRect frame2;  // the fields
    TwipRect frame1;  // the selection frame
    TwipRect list;    // the children list (list mode)
    TwipRect ok;
    TwipRect cmd;
    int width = 0;  // the whole window with its border and title
    int height = 0;
};
WindowLayout ComputeLayout(const LayoutInputs& in);

}  // namespace kv::vaccination::group_entry
