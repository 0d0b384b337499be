#pragma once

// What the group entry's fields show as other fields change: the maker and use-by date of the
// chosen stock batch.

#include <QString>
#include <QtGlobal>
#include <optional>

namespace kv::dao {
class Database;
}

namespace kv::vaccination::group_entry {

struct BatchShown {
    QString maker;                 // the manufacturer's full name; "" when the batch has none
    std::optional<QString> useBy;  // the use-by date as text; none leaves the field as it is
};
BatchShown BatchMakerAndUseBy(kv::dao::Database& db, qint32 batch);

}  // namespace kv::vaccination::group_entry
