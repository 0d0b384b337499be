/*
 * Computes twip rectangles for the group entry window: each field's control and label from its row
 * index, the children list's column widths from their weights, and the frames, buttons, list and
 * window size from LayoutInputs. Rect turns left, top, width and height into edges, and every
 * other function builds on it. ComputeLayout shares only the constants with the field geometry.
 */
#include "vaccination/group_entry/entry_layout.h"

#include <algorithm>

namespace kv::vaccination::group_entry {

using kv::registers::editor::FieldKind;

TwipRect Rect(int left, int top, int width, int height) {
    return {left, top, left + width, top + height};
}

// Rows step by kRowPitch. A check box sits 80 twips lower than other controls and has a fixed
// width; the others are span times kSpanUnit wide. Example: a text field in row 3 with span 2 has
// top 3*360+240 = 1320 and width 3000.
TwipRect InputGeometry(FieldKind kind, int row, double span) {
    const int top = row * kRowPitch + (kind == FieldKind::CheckBox ? 320 : 240);
    if (kind == FieldKind::CheckBox) return Rect(kLabelColumnWidth, top, 2175, 255);
    return Rect(kLabelColumnWidth, top, int(span * kSpanUnit), 315);
}

// A two-line label starts 120 higher and is 435 tall instead of 255, so its second line ends 60
// below a one-line label. A heading runs over the label column and two span units.
TwipRect LabelGeometry(FieldKind kind, int row, bool twoLines) {
    const int top = row * kRowPitch + 340;
    if (kind == FieldKind::Heading) return Rect(120, top, 2 * kSpanUnit + kLabelColumnWidth, 255);
    if (twoLines) return Rect(120, top - 120, kLabelColumnWidth - 225, 435);
    return Rect(120, top, kLabelColumnWidth - 225, 255);
}

const std::array<ChildrenColumn, 4>& ChildrenListColumns() {
    static const std::array<ChildrenColumn, 4> columns{{
        {"", 0, 0, 0, "", 0},
        {"Группа", 3, 250, 0, "gNAMe", 0},
        {"ФИО", 2, 3500, 0, "fio", 0},
        {"IDch", 0, 0, 1, "IDch", 1},
    }};
    return columns;
}

// Example with listWidth 5415: "Группа" gets max(5415/3, 250) = 1805 and "ФИО" gets max(2707,
// 3500) = 3500. The first column and IDch have weight 0, so they get their minWidth of 0.
std::array<int, 4> ChildrenColumnWidths(int listWidth) {
    std::array<int, 4> widths{};
    for (size_t i = 0; i < widths.size(); ++i) {
        const ChildrenColumn& c = ChildrenListColumns()[i];
        widths[i] = std::max(c.weight > 0 ? listWidth / c.weight : 0, c.minWidth);
    }
    return widths;
}

// In list mode the fields frame moves right of the list (left 5520) and 280 down, and the toolbar
// height pushes frame1 and the buttons down. Example: 9 fields give frame2 5040 wide and 9*360+340
// = 3580 tall.
WindowLayout ComputeLayout(const LayoutInputs& in) {
    WindowLayout l;
    const int frame2Width = 2 * kSpanUnit + kLabelColumnWidth + 240;
    const int frame2Height = in.fieldCount * kRowPitch + 340;
    const int bar = in.listMode ? in.toolbarHeight : 0;
    const int left = in.listMode ? 5520 : 0;
    l.frame2 = Rect(left, in.listMode ? 280 : 0, frame2Width, frame2Height);
    l.frame1 = Rect(left, bar + frame2Height + 50, frame2Width, in.frame1Height);
    const int buttonTop = frame2Height + in.frame1Height + bar + 100;
    const int cmdLeft = in.listMode ? in.listWidth + frame2Width - in.cmdWidth + 110
                                    : frame2Width - in.cmdWidth - 50;
    l.cmd = Rect(cmdLeft, buttonTop, in.cmdWidth, in.buttonHeight);
    l.ok = Rect(cmdLeft - in.okWidth - 100, buttonTop, in.okWidth, in.buttonHeight);
    l.height = bar + frame2Height + in.frame1Height + 50 + in.buttonHeight + 500;
    l.width = in.listMode ? in.listWidth + frame2Width + 300 : frame2Width + 100;
    // The list starts under the toolbar and ends one button height above frame1's bottom edge.
    if (in.listMode)
        l.list = Rect(0, in.toolbarHeight, in.listWidth, l.frame1.bottom - in.buttonHeight);
    return l;
}

}  // namespace kv::vaccination::group_entry
