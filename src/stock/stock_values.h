#pragma once

// Stored values as the documents read them: a date from a date column, a record key from a key
// column (Null and text that is no number read as 0), a Boolean column.

#include <QDate>
#include <QString>
#include <QVariant>

#include "core/stay_mends.h"
#include "platform/convert.h"

namespace kv::stock {

// A day another tool wrote in a form of its own ("17/11/2026") as the record windows read it; one
// that may be either of two days ("05/11/2026") is none.
inline QDate AsDate(const QVariant& value) {
    return kv::core::StoredDayOf(value).value_or(QDate());
}

inline qint32 KeyOf(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return 0;
    return qint32(kv::convert::Val(kv::convert::ToText(value)));
}

inline bool IsTrue(const QVariant& value) {
    if (value.typeId() == QMetaType::Bool) return value.toBool();
    return value.isValid() && !value.isNull() && kv::convert::Val(kv::convert::ToText(value)) != 0;
}

// A text between double quotes, as the messages name values.
inline QString Quoted(const QString& text) {
    return u'"' + text + u'"';
}

}  // namespace kv::stock
