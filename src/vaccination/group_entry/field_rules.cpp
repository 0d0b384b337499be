/*
 * Reads, for a stock batch key, the manufacturer's name through a join of zavod with storage, and
 * the batch's use-by date from storage, each with one LookupValue query.
 */
#include "vaccination/group_entry/field_rules.h"

#include "database/db_procedures.h"
#include "platform/convert.h"

namespace kv::vaccination::group_entry {

BatchShown BatchMakerAndUseBy(kv::dao::Database& db, qint32 batch) {
    using kv::database::LookupValue;
    BatchShown shown;
    shown.maker = kv::convert::ToText(LookupValue(
        db,
        QStringLiteral("select * from zavod left join storage on zavod.idz=storage.idz  where "
                       "storage.id = ") +
            QString::number(batch),
        QStringLiteral("zname")));
    const QVariant useBy = LookupValue(
        db, QStringLiteral("select * from  storage   where storage.id = ") + QString::number(batch),
        QStringLiteral("date_realization"));
    // An invalid, Null or empty use-by leaves useBy unset, so the window keeps the field as it is.
    // The maker is always set, as the text the lookup gives.
    if (useBy.isValid() && !useBy.isNull() && !useBy.toString().isEmpty())
        shown.useBy = kv::convert::ToText(useBy);
    return shown;
}

}  // namespace kv::vaccination::group_entry
