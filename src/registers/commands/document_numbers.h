#pragma once

// The number the list window proposes for a stock document it makes itself (the receipt from
// an order): the next free number after that of the document added last.

#include <QString>

#include "core/registers.h"
#include "platform/dao/database.h"

namespace kv::registers::commands {

// The number that follows `number`: "1" for an empty number; the number followed by "1" when it
// ends in a non-digit ("15а" -> "15а1"); otherwise its trailing digits plus one, with the prefix
// and the leading zeros kept ("0009" -> "0010", "99" -> "100", "ПР-15" -> "ПР-16").
QString IncrementDocumentNumber(const QString& number);

// The number proposed for a new document of register `code` (23 to 26): the number after that of
// the document added last ("1" for an empty table or a document without a number), moved on
// past the numbers in use and kept within the number column.
QString NextDocumentNumber(kv::dao::Database& db, kv::core::RegisterCode code);

}  // namespace kv::registers::commands
