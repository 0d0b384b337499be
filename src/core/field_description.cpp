#include "core/field_description.h"

namespace kv::core {

int FieldIndexByCaption(std::span<const EditorField> fields, const QString& caption) {
    const QString wanted = caption.toUpper();
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i].Caption().toUpper() == wanted) return static_cast<int>(i);
    return 0;
}

}  // namespace kv::core
