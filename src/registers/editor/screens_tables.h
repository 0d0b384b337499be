#pragma once

// The screen tables, one per group of registers; screens.cpp joins them. The rows of one code
// are its fields in screen order, each written as
// {code, variant, #, caption, kind, column, list kind or length, span, locked, check, requirement}.

#include <span>

#include "registers/editor/editor_field.h"

namespace kv::registers::editor {

// The names the table rows are written with.
namespace table_rows {
using namespace kv::core;
using enum FieldKind;
using enum CheckKind;
using enum Requirement;
using enum StockVariant;
}  // namespace table_rows

std::span<const EditorField> ReferenceScreens();
std::span<const EditorField> RoomScreens();
std::span<const EditorField> VaccinationScreens();
std::span<const EditorField> StockScreens();
std::span<const EditorField> HygieneScreens();
std::span<const EditorField> MeasurementScreens();
std::span<const EditorField> StaffScreens();
std::span<const EditorField> DialogScreens();

}  // namespace kv::registers::editor
