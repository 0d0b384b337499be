/*
 * Handles empty numbers and numbers ending in a non-digit here; it passes trailing-digit
 * increments and the proposal drawn from the register's table to the core data procedures.
 */
#include "registers/commands/document_numbers.h"

#include "core/data_procedures.h"

namespace kv::registers::commands {

QString IncrementDocumentNumber(const QString& number) {
    if (number.isEmpty()) return QStringLiteral("1");
    const QChar last = number.back();
    // Only a number whose last character is a digit reaches the core increment.
    if (last < u'0' || last > u'9') return number + u'1';
    return kv::core::IncrementDocumentNumber(number);
}

QString NextDocumentNumber(kv::dao::Database& db, kv::core::RegisterCode code) {
    return kv::core::ProposeDocumentNumber(db, kv::core::RegisterTables(code));
}

}  // namespace kv::registers::commands
