#pragma once

// One vaccination of one person is written once a day: no two rows of it planned for one day,
// and none done twice on one day. Every path that writes the vaccination registers asks here:
// the record editor (a new row, a copy, an edit) and the group entry (a plan, its execution).

#include <QDate>
#include <QSet>
#include <QString>
#include <QtGlobal>

namespace kv::dao {
class Database;
}

namespace kv::registers::editor {

// The children's register (j_priviv, by IDCH) or the staff's (j_priviv_pers, by IDP).
enum class Vaccinated { Children, Staff };

// The persons with a row of vaccination `idpr` planned for `day`, done or not.
QSet<qint32> PlannedFor(kv::dao::Database& db, Vaccinated who, qint32 idpr, const QDate& day);
// The persons vaccinated with `idpr` on `day`: a row done on that day.
QSet<qint32> VaccinatedOn(kv::dao::Database& db, Vaccinated who, qint32 idpr, const QDate& day);

// A row of `person`'s vaccination `idpr` planned for `plan` and, when `fact` is valid, done on
// it; `own` is the row being saved (0 for a new one), no repeat of itself. Each refusal names
// the person, the vaccination and the day of the other row; empty when there is none.
struct VaccinationRow {
    Vaccinated who = Vaccinated::Children;
    qint32 person = 0;
    QString personName;
    qint32 idpr = 0;
    QString vaccination;
    QDate plan;
    QDate fact;  // invalid: not done
    qint64 own = 0;
};
QString PlannedTwiceRefusal(kv::dao::Database& db, const VaccinationRow& row);
QString DoneTwiceRefusal(kv::dao::Database& db, const VaccinationRow& row);

}  // namespace kv::registers::editor
