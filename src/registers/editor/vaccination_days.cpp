/*
 * Answers whether a vaccination row would repeat another row of the same person, vaccination and
 * day, in either the children's or the staff's register. The enum picks the table, the person
 * column and the key column. Persons and OtherRow build their SQL from those and from one of two
 * day conditions, so one query shape serves both registers. The public functions return sets of
 * persons, or a refusal text that is empty when there is no repeat.
 */
#include "registers/editor/vaccination_days.h"

#include "database/db_procedures.h"
#include "platform/convert.h"
#include "platform/dao/database.h"

namespace kv::registers::editor {

namespace {

QString Table(Vaccinated who) {
    return who == Vaccinated::Children ? QStringLiteral("j_priviv")
                                       : QStringLiteral("j_priviv_pers");
}
QString Person(Vaccinated who) {
    return who == Vaccinated::Children ? QStringLiteral("IDCH") : QStringLiteral("IDP");
}
QString Key(Vaccinated who) {
    return who == Vaccinated::Children ? QStringLiteral("IDJPR") : QStringLiteral("IDJPRP");
}

// The persons of the rows of `idpr` that `condition` (on `day`) selects.
QSet<qint32> Persons(kv::dao::Database& db, Vaccinated who, qint32 idpr, const QDate& day,
                     const QString& condition) {
    QSet<qint32> persons;
    // An invalid day matches no row, so the set is returned empty without running a query.
    if (!day.isValid()) return persons;
    // The bound values follow the placeholders in order: IDPR first, then the day inside the
    // condition.
    kv::dao::Recordset rs = db.OpenRecordset(QStringLiteral("select distinct ") + Person(who) +
                                                 QStringLiteral(" from ") + Table(who) +
                                                 QStringLiteral(" where IDPR=? and ") + condition,
                                             {idpr, day});
    for (; !rs.Eof(); rs.MoveNext())
        persons.insert(qint32(rs.Int(0)));
    return persons;
}

// Whether another row of the person's vaccination meets `condition` (on `day`).
bool OtherRow(kv::dao::Database& db, const VaccinationRow& row, const QDate& day,
              const QString& condition) {
    // The placeholders are bound in order: the person, IDPR, the day in the condition, then the
    // row's own key, which is excluded so a row being edited is not counted against itself.
    return kv::database::CountRows(
               db,
               QStringLiteral("select * from ") + Table(row.who) + QStringLiteral(" where ") +
                   Person(row.who) + QStringLiteral("=? and IDPR=? and ") + condition +
                   QStringLiteral(" and ") + Key(row.who) + QStringLiteral("<>?"),
               {row.person, row.idpr, day, row.own}) > 0;
}

QString Whom(const VaccinationRow& row) {
    return (row.who == Vaccinated::Children ? QStringLiteral("У выбранного ребенка \"")
                                            : QStringLiteral("У выбранного сотрудника \"")) +
           row.personName + QStringLiteral("\"");
}

// Each condition holds exactly one placeholder, which is bound to the day; the done form also
// requires the done flag to be set.
const char kPlannedFor[] = "jpdate1=?";
const char kDoneOn[] = "done<>0 and jpdate2=?";

}  // namespace

QSet<qint32> PlannedFor(kv::dao::Database& db, Vaccinated who, qint32 idpr, const QDate& day) {
    return Persons(db, who, idpr, day, QString::fromLatin1(kPlannedFor));
}

QSet<qint32> VaccinatedOn(kv::dao::Database& db, Vaccinated who, qint32 idpr, const QDate& day) {
    return Persons(db, who, idpr, day, QString::fromLatin1(kDoneOn));
}

QString PlannedTwiceRefusal(kv::dao::Database& db, const VaccinationRow& row) {
    // Without a planned day there is nothing to compare, so no query runs and no refusal is given.
    if (!row.plan.isValid() || !OtherRow(db, row, row.plan, QString::fromLatin1(kPlannedFor)))
        return {};
    return Whom(row) + QStringLiteral(" на дату ") + kv::convert::FormatDate(row.plan) +
           QStringLiteral(" запись о прививке ") + row.vaccination +
           QStringLiteral(" уже имеется в данном журнале.");
}

QString DoneTwiceRefusal(kv::dao::Database& db, const VaccinationRow& row) {
    // Likewise, a row not done has no day to repeat, so the check is skipped.
    if (!row.fact.isValid() || !OtherRow(db, row, row.fact, QString::fromLatin1(kDoneOn)))
        return {};
    return Whom(row) + QStringLiteral(" прививка ") + row.vaccination +
           QStringLiteral(" уже выполнена ") + kv::convert::FormatDate(row.fact) +
           QStringLiteral(": одна прививка не вносится за один день дважды.");
}

}  // namespace kv::registers::editor
