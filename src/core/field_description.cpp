/*
 * Finds a field in a screen's table by caption, ignoring letter case, with a linear scan that
 * returns the first match; the second lookup turns no match into 0.
 */
#include "core/field_description.h"

#include <algorithm>

namespace kv::core {

int FieldIndexOfCaption(std::span<const EditorField> fields, const QString& caption) {
    const QString wanted = caption.toUpper();
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i].Caption().toUpper() == wanted) return static_cast<int>(i);
    return -1;
}

int FieldIndexByCaption(std::span<const EditorField> fields, const QString& caption) {
    return std::max(FieldIndexOfCaption(fields, caption), 0);
}

}  // namespace kv::core
