#pragma once

// Stored values as the documents read them: a date from a date column, a record key from a key
// column (Null and text that is no number read as 0), a Boolean column.

#include <QDate>
#include <QString>
#include <QVariant>

#include "platform/convert.h"

namespace kv::stock {

inline QDate AsDate(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return {};
    if (value.typeId() == QMetaType::QDate) return value.toDate();
    if (value.typeId() == QMetaType::QDateTime) return value.toDateTime().date();
    return kv::convert::ParseDate(value.toString()).value_or(QDate());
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
