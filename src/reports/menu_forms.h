#pragma once

// The forms of the list window's print menu that have a layout of their own: the quartz
// treatment register of a room and the two vaccination cards of a child. Each reads the
// database with a fixed number of queries and its inputs bound as parameters.

#include <QDate>
#include <QtGlobal>

#include "reports/report.h"

namespace kv::reports {

// The quartz treatments of room `roomId` (the sanitary work `workId` of the sanitation
// register) dated from `from` to `to`, in order of date and time, as the paper register of a
// bactericidal lamp is kept: the time it was switched on from the record; the time it was
// switched off, the duration and the signature are written by hand.
Report QuartzTreatmentRegister(kv::dao::Database& db, const QDate& from, const QDate& to,
                               qint32 roomId, qint32 workId);

// "Карта профилактических прививок": the child's vaccinations done, grouped by vaccination,
// each with its kind (vaccination or revaccination), date, vaccine, dose, series and reaction.
Report VaccinationCard(kv::dao::Database& db, qint32 childId);

// "Прививочная карта": the child's vaccinations done in order of date, with the medical
// exemptions recorded for the child under the table.
Report VaccinationCertificate(kv::dao::Database& db, qint32 childId);

}  // namespace kv::reports
