#include "registers/grid/fills.h"

#include <QHash>
#include <QSet>

#include "core/illness_attendance.h"
#include "core/stay_mends.h"
#include "core/unread_records.h"
#include "platform/convert.h"
#include "platform/dao/database.h"
#include "platform/error.h"
#include "registers/grid/edits.h"

namespace kv::registers::grid {

using kv::dao::Database;
using kv::dao::Recordset;

namespace {

// The first key per `IDCH`-like field value of a query, or the last one with `last`.
QHash<qint32, qint32> KeyBy(Database& db, const QString& sql, const kv::dao::Params& params,
                            bool last) {
    QHash<qint32, qint32> keys;
    Recordset rs = db.OpenRecordset(sql, params);
    for (; !rs.Eof(); rs.MoveNext()) {
        const qint32 who = qint32(rs.Int(0));
        if (last || !keys.contains(who)) keys.insert(who, qint32(rs.Int(1)));
    }
    return keys;
}

// A person's record whose day does not read, as the fill names it, and the record.
struct UnreadOfPerson {
    QString line;
    kv::core::NamedRecord record;
};

// The persons of `grid` whose mark of `day` in register `code`, or whose illness that may hold
// it, has its day stored in a form no grid reads, or who have a mark of `code` stored without
// its day, as the fill names them, by key: the fill writes nothing for them that day.
QHash<qint32, UnreadOfPerson> UnreadDayOf(Database& db, const MonthGrid& grid, RegisterCode code,
                                          const QDate& day) {
    QHash<qint32, UnreadOfPerson> named;
    for (const kv::core::DayRegister* reg : kv::core::DayRegistersOfGrid(code)) {
        const QHash<qint32, kv::core::UnreadDayRecord> stored =
            kv::core::UnreadRecordsOfDay(db, *reg, day);
        const QString what =
            reg->code == code ? QStringLiteral(" — дата «") : QStringLiteral(" — болезнь, дата «");
        for (int r = 1; r < grid.rows && r < int(grid.rowKeys.size()); ++r)
            if (const auto it = stored.constFind(grid.rowKeys[size_t(r)]);
                it != stored.constEnd() && !named.contains(it.key()))
                named.insert(it.key(),
                             {grid.text(r, 1) + what + it->stored + u'»', {reg->code, it->id}});
        // A mark of his stored without its day may be his mark of any day.
        if (reg->code != code) continue;
        const QHash<qint32, qint32> none = kv::core::NoDayRecordsByOwner(db, *reg);
        for (int r = 1; r < grid.rows && r < int(grid.rowKeys.size()); ++r)
            if (const auto it = none.constFind(grid.rowKeys[size_t(r)]);
                it != none.constEnd() && !named.contains(it.key()))
                named.insert(it.key(), {grid.text(r, 1) + QStringLiteral(" — дата не указана"),
                                        {reg->code, *it}});
    }
    return named;
}

// A day off stored with a day the grid does not read may be `day`, which then takes no fill:
// nothing is written, and she learns which record it is. Empty when none may be.
kv::core::UnreadRefusal BesideUnreadDayOff(Database& db, const QDate& day) {
    return kv::core::UnreadDayOffRefusal(
        db, day, QStringLiteral("Отметки за ") + kv::convert::FormatDate(day));
}

template <typename Write>
FillOutcome InTransaction(Database& db, Write write) {
    FillOutcome outcome;
    try {
        kv::dao::Transaction transaction(db);
        outcome.written = write();
        transaction.commit();
    } catch (const kv::Error& e) {
        outcome = {false, 0, SaveErrorMessage(e), {}, {}, {}};
    }
    return outcome;
}

FillOutcome FillWeekends(Database& db, const QDate& from, const QDate& to,
                         const kv::core::AskWord& ask) {
    Recordset inf = db.OpenRecordset(QStringLiteral("select * from INF;"));
    const bool fiveDays = !inf.Eof() && inf.Bool(inf.FieldIndex(QStringLiteral("5week")));
    // The days off as the grid reads them, one stored with its time of day among them.
    QSet<QDate> recorded;
    Recordset rs = db.OpenRecordset(
        QStringLiteral("SELECT vdate FROM vih WHERE ") + kv::core::DaysSql(QStringLiteral("vdate")),
        kv::core::DaysBetween(from, to));
    for (; !rs.Eof(); rs.MoveNext())
        recorded.insert(rs.Date(0));
    // A day off stored with a day the grid does not read may be of a weekend: the weekend is
    // left as it is, and named.
    QHash<int, QStringList> unread;
    QHash<QString, kv::core::NamedRecord> records;  // by its line
    if (const kv::core::DayRegister* reg = kv::core::GridDayRegisterOf(kDaysOff))
        for (const kv::core::UnreadDayRecord& r :
             kv::core::UnreadRecordsBetween(db, *reg, from, to)) {
            const QString line = kv::core::UnreadRecordLines({{kv::core::RegisterTitles(kDaysOff),
                                                               {},
                                                               kv::core::UnreadRecord::Kind::Day,
                                                               r.stored,
                                                               {}}})
                                     .value(0);
            for (const int d : r.days)
                unread[d] << line;
            records.insert(line, {kDaysOff, r.id});
        }
    // The fill adds the weekends. A day off she stored on a weekday (a holiday, a Saturday of a
    // six-day week) stays: only she takes it back, in the grid.
    FillOutcome outcome;
    try {
        kv::dao::Transaction transaction(db);
        QSet<QDate> added;
        QStringList left;
        for (QDate d = from; d <= to; d = d.addDays(1)) {
            const int wd = d.dayOfWeek();
            const bool off = wd == 7 || (wd == 6 && fiveDays);
            if (!off || recorded.contains(d)) continue;
            if (const auto it = unread.constFind(kv::core::DayOrder(d)); it != unread.constEnd()) {
                for (const QString& line : *it)
                    if (!left.contains(line)) left << line;
                continue;
            }
            db.Execute(QStringLiteral("INSERT INTO vih (vdate) VALUES (?)"), {d});
            added.insert(d);
        }
        const std::vector<kv::core::ChildAttendance> plans =
            kv::core::IllnessAttendanceOfDays(db, added);
        if (!plans.empty()) {
            if (!ask ||
                !ask(kv::core::DaysOffQuestion(
                    QStringLiteral("Выходные дни входят в периоды болезни детей, их отметки в "
                                   "журнале посещаемости изменятся:"),
                    plans, QStringLiteral("Отметить выходные дни?"))))
                return {false, 0, {}, {}, {}, {}};
            for (const kv::core::ChildAttendance& child : plans)
                kv::core::WriteIllnessAttendance(db, child.child, child.plan);
        }
        transaction.commit();
        outcome.written = int(added.size());
        outcome.unreadDays = left;
        for (const QString& line : left)
            outcome.named.push_back(records.value(line));
    } catch (const kv::Error& e) {
        outcome = {false, 0, SaveErrorMessage(e), {}, {}, {}};
    }
    return outcome;
}

}  // namespace

FillOutcome FillDayAttendanceDefault(Database& db, const MonthGrid& grid, const QDate& day) {
    if (const kv::core::UnreadRefusal refusal = BesideUnreadDayOff(db, day); !refusal.isEmpty())
        return {false, 0, refusal.text, {}, {}, refusal.records};
    // The grid's children who spent the day in its groups, each with the group of that day.
    // A day an illness marks is the illness's: the fill leaves it as it is, whatever it holds.
    struct Child {
        qint32 id, group;
        int row;
    };
    std::vector<Child> children;
    const QSet<qint32> ill = kv::core::ChildrenMarkedIll(db, day);
    if (grid.filter.code == kAttendance && day.year() == grid.filter.year &&
        day.month() == grid.filter.month)
        for (int r = grid.firstChildRow(); r < grid.childRowsEnd(); ++r)
            if (const qint32 group = grid.DayGroup(r, day.day());
                group && !ill.contains(grid.rowKeys[size_t(r)]))
                children.push_back({grid.rowKeys[size_t(r)], group, r});
    const auto rows = KeyBy(db,
                            QStringLiteral("SELECT IDCH, IDJA FROM j_attend WHERE jdate>=? AND "
                                           "jdate<? ORDER BY IDJA"),
                            kv::core::OnDay(day), false);
    // A mark whose day is stored in a form the grid does not read may be her absence of this
    // day: the child's day is left as it is, and named.
    const QHash<qint32, UnreadOfPerson> unreadDay = UnreadDayOf(db, grid, kAttendance, day);
    // A mark the grid cannot read (shown «?», named at start-up) is left as stored: it may hold
    // an absence, and the fill would write «+» over it.
    QSet<qint32> unread;
    for (Recordset rs = db.OpenRecordset(
             QStringLiteral("SELECT IDJA, status FROM j_attend WHERE jdate>=? AND jdate<?"),
             kv::core::OnDay(day));
         !rs.Eof(); rs.MoveNext())
        if (kv::core::UnknownAttendanceStatus(rs.Value(1))) unread.insert(qint32(rs.Int(0)));
    QStringList left;
    FillOutcome outcome = InTransaction(db, [&] {
        left.clear();
        for (const auto& [child, group, row] : children) {
            if (unreadDay.contains(child)) continue;
            const auto it = rows.constFind(child);
            if (it != rows.constEnd() && unread.contains(*it)) {
                left << grid.text(row, 1);
                continue;
            }
            // An absence marked before the fill (by hand or from the illness register) is the
            // nurse's record of the day: the fill marks only the children without one.
            if (it != rows.constEnd())
                db.Execute(QStringLiteral("UPDATE j_attend SET status=iif(status IS NULL OR "
                                          "status NOT IN (2, 3), 1, status), IDG=? WHERE IDJA=?"),
                           {group, *it});
            else
                db.Execute(QStringLiteral("INSERT INTO j_attend (IDCH, jdate, ped, koga, t, IDG, "
                                          "status) VALUES (?, ?, ?, ?, ?, ?, 1)"),
                           {child, day, true, true, 36.6, group});
        }
        return int(children.size());
    });
    if (outcome.ok) {
        outcome.leftAsStored = left;
        for (const Child& c : children)
            if (unreadDay.contains(c.id)) {
                outcome.unreadDays << unreadDay.value(c.id).line;
                outcome.named.push_back(unreadDay.value(c.id).record);
            }
    }
    return outcome;
}

FillOutcome FillDayStaffHealthDefault(Database& db, const MonthGrid& grid, const QDate& day) {
    if (const kv::core::UnreadRefusal refusal = BesideUnreadDayOff(db, day); !refusal.isEmpty())
        return {false, 0, refusal.text, {}, {}, refusal.records};
    Recordset mark = db.OpenRecordset(QStringLiteral("select IDZNACH from SOKR_ZNACH where name=?"),
                                      {QStringLiteral("Здоров")});
    if (mark.Eof())
        return {false,
                0,
                QStringLiteral("В справочнике \"Условные обозначения\" нет обозначения "
                               "\"Здоров\". Заполнение дня невозможно."),
                {},
                {}};
    const qint64 healthy = mark.Int(0);
    // The staff employed on the day: hired by it and not dismissed before it (the day of
    // dismissal is still worked).
    std::vector<qint32> staff;
    {
        Recordset rs = db.OpenRecordset(QStringLiteral("SELECT IDP FROM personal WHERE ") +
                                            kv::core::StaffEmployedBetween() +
                                            QStringLiteral(" ORDER BY pname"),
                                        {day, day});
        for (; !rs.Eof(); rs.MoveNext())
            staff.push_back(qint32(rs.Int(0)));
    }
    const auto rows = KeyBy(
        db,
        QStringLiteral(
            "SELECT IDP, IDJZSOTR FROM j_zdor_sotrud WHERE jdate>=? AND jdate<? ORDER BY IDJZSOTR"),
        kv::core::OnDay(day), false);
    const QHash<qint32, UnreadOfPerson> unreadDay = UnreadDayOf(db, grid, kStaffHygiene, day);
    // A mark already given that day (a leave, a sick note, "отстранен") was entered on purpose
    // and stays; the default goes only to the staff without one.
    FillOutcome outcome = InTransaction(db, [&] {
        int written = 0;
        for (qint32 who : staff) {
            if (rows.contains(who) || unreadDay.contains(who)) continue;
            db.Execute(QStringLiteral("INSERT INTO j_zdor_sotrud (IDP, jdate, IDZNACH) VALUES "
                                      "(?, ?, ?)"),
                       {who, day, healthy});
            ++written;
        }
        return written;
    });
    // A kept mark the grid cannot read («?») may be a leave or a sick note: named, as the
    // attendance fill names its own.
    if (outcome.ok) {
        const QSet<qint32> unread = kv::core::StaffWithUnknownHygieneMarks(db, day);
        if (grid.filter.code == kStaffHygiene)
            for (int r = 1; r < grid.rows && r < int(grid.rowKeys.size()); ++r)
                if (grid.rowKeys[size_t(r)] && unread.contains(grid.rowKeys[size_t(r)]))
                    outcome.leftAsStored << grid.text(r, 1);
        for (const qint32 who : staff)
            if (unreadDay.contains(who)) {
                outcome.unreadDays << unreadDay.value(who).line;
                outcome.named.push_back(unreadDay.value(who).record);
            }
    }
    return outcome;
}

QString LeftMarksText(const FillOutcome& outcome, const QDate& day) {
    const QString date = kv::convert::FormatDate(day);
    const std::pair<const QStringList*, QString> kinds[] = {
        {&outcome.leftAsStored, QStringLiteral("Отметки за %1 не прочитаны (в журнале «?») и "
                                               "оставлены как записаны:\n")},
        {&outcome.unreadDays, QStringLiteral("Дата отметок за %1 записана в виде, которого "
                                             "журнал не читает (в журнале их не видно); они "
                                             "оставлены как записаны:\n")}};
    QStringList parts;
    for (const auto& [names, text] : kinds)
        if (!names->isEmpty()) parts << text.arg(date) + names->join(u'\n');
    return parts.join(QStringLiteral("\n\n"));
}

QString LeftDaysOffText(const FillOutcome& outcome) {
    if (outcome.unreadDays.isEmpty()) return {};
    return QStringLiteral(
               "Выходные дни, на которые может приходиться запись с датой, которую программа не "
               "может прочитать, не отмечены:\n") +
           outcome.unreadDays.join(u'\n') + QStringLiteral("\nИсправьте дату этих записей.");
}

FillOutcome FillMonthWeekendsDefault(Database& db, int year, int month,
                                     const kv::core::AskWord& ask) {
    const QDate first(year, month, 1);
    return FillWeekends(db, first, first.addDays(first.daysInMonth() - 1), ask);
}

FillOutcome FillYearWeekendsDefault(Database& db, int year, const kv::core::AskWord& ask) {
    return FillWeekends(db, QDate(year, 1, 1), QDate(year, 12, 31), ask);
}

}  // namespace kv::registers::grid
