#include "registers/commands/document_numbers.h"

#include "core/data_procedures.h"
#include "database/db_procedures.h"

namespace kv::registers::commands {

QString IncrementDocumentNumber(const QString& number) {
    if (number.isEmpty()) return QStringLiteral("1");
    const QChar last = number.back();
    if (last < u'0' || last > u'9') return number + u'1';
    return kv::core::IncrementDocumentNumber(number);
}

QString NextDocumentNumber(kv::dao::Database& db, kv::core::RegisterCode code) {
    const QVariant last = kv::database::LookupValue(db,
                                                    QStringLiteral("SELECT №docum,id From ") +
                                                        kv::core::RegisterTables(code) +
                                                        QStringLiteral(" ORDER BY id DESC;"),
                                                    QStringLiteral("№docum"));
    return IncrementDocumentNumber(last.toString().trimmed());
}

}  // namespace kv::registers::commands
