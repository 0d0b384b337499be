/*
 * Works out and writes the attendance marks an illness period implies for its child, and builds
 * the questions shown before they are written. PlanIllnessAttendance reads three things over the
 * span of the old and new periods: the days off, the child's attendance rows, and the records
 * whose day cannot be read. It then walks the span day by day to choose each day's new mark.
 * WriteIllnessAttendance turns that plan into inserts, updates and deletes.
 * IllnessAttendanceOfDays runs the same planner again for each illness that overlaps changed days
 * off. IllnessMarking and ChildrenMarkedIll find the illnesses that cover a working day.
 */
#include "core/illness_attendance.h"

#include <QHash>
#include <QSet>
#include <algorithm>

#include "core/child_history.h"
#include "core/record_names.h"
#include "core/registers.h"
#include "core/unread_records.h"
#include "platform/convert.h"
#include "platform/dao/database.h"
#include "platform/dao/recordset.h"

namespace kv::core {

namespace {

// Attendance status for absent ill. The planner writes it, and it is the only mark it ever
// removes.
constexpr int kIll = 2;

// True when an attendance row holds what she entered besides its mark: a temperature or
// examination ticks other than those every new row of the grid gets, a finding, a note.
const QString kHoldsMore =
    QStringLiteral(
        "iif(trim(comment & \"\")<>\"\" or vshi=-1 or trim(dry & \"\")<>\"\" or "
        "trim(life & \"\")<>\"\" or trim(sostkoga & \"\")<>\"\" or trim(zev & \"\")<>\"\" or "
        "trim(rod & \"\")<>\"\" or not ((t is null and iif(ped is null,0,ped)=0 and "
        "iif(koga is null,0,koga)=0) or (abs(t-") +
    QString::number(kNewDayTemperature) + QStringLiteral(")<0.01 and ped=-1 and koga=-1)), -1, 0)");

// Default values (row 0, empty mark, nothing more) stand for a day with no attendance row.
struct StoredDay {
    qint32 row = 0;
    AttendanceMark mark;
    bool holdsMore = false;  // what she entered besides the mark
};

// False whenever either bound is invalid, so a missing period covers no day.
bool Within(const QDate& day, const QDate& from, const QDate& to) {
    return from.isValid() && to.isValid() && day >= from && day <= to;
}

QString Quoted(const QString& text) {
    return u'«' + text + u'»';
}

// A day is off when the days-off register holds at least one row dated that day.
bool IsDayOff(kv::dao::Database& db, const QDate& day) {
    return !db.OpenRecordset(
                  QStringLiteral("SELECT IDV FROM vih WHERE ") + DaysSql(QStringLiteral("vdate")),
                  OnDay(day))
                .Eof();
}

// A day held back by unreadable records is described by that reason, whatever its marks.
QString ChangeText(const AttendanceDayChange& c) {
    if (!c.unread.isEmpty())
        return QStringLiteral(
                   "не меняется, в журнале есть запись, дату которой программа не "
                   "может прочитать: ") +
               c.unread;
    const QString before = AttendanceMarkText(c.before);
    const QString after = AttendanceMarkText(c.after);
    // An empty before-mark means the mark is put on a day that had none.
    if (before.isEmpty()) return QStringLiteral("ставится ") + Quoted(after);
    // The mark the day had before the illness is not known: she learns that it stays empty.
    if (after.isEmpty())
        return QStringLiteral("снимается ") + Quoted(before) +
               (c.dayOff ? QStringLiteral(" (выходной день)")
                         : QStringLiteral(", день остается без отметки"));
    return Quoted(before) + QStringLiteral(" заменяется на ") + Quoted(after);
}

}  // namespace

// Statuses 2 and 3 differ by `counted`: an uncounted absence gets the "Н" prefix. Any status
// outside 1..3 gives empty text.
QString AttendanceMarkText(const AttendanceMark& mark) {
    switch (mark.status) {
        case 1:
            return QStringLiteral("+");
        case 2:
            return mark.counted ? QStringLiteral("Б") : QStringLiteral("НБ");
        case 3:
            return mark.counted ? QStringLiteral("П") : QStringLiteral("НП");
        default:
            return {};
    }
}

IllnessAttendance PlanIllnessAttendance(kv::dao::Database& db, qint32 child, const QDate& oldFrom,
                                        const QDate& oldTo, const QDate& newFrom,
                                        const QDate& newTo) {
    // A period counts only when both of its ends are valid. With neither period there is nothing
    // to plan.
    const bool hadOld = oldFrom.isValid() && oldTo.isValid();
    const bool hasNew = newFrom.isValid() && newTo.isValid();
    if (!hadOld && !hasNew) return {};
    // The walk covers the union of both periods. Example: old 03–05 and new 04–07 give 03–07. If
    // the periods do not touch, the days between them fall into the final `continue`.
    const QDate first = hadOld && hasNew ? std::min(oldFrom, newFrom) : hadOld ? oldFrom : newFrom;
    const QDate last = hadOld && hasNew ? std::max(oldTo, newTo) : hadOld ? oldTo : newTo;

    // Only the days off inside the walked span are loaded; each later lookup is a set test.
    QSet<QDate> daysOff;
    {
        kv::dao::Recordset rs = db.OpenRecordset(
            QStringLiteral("SELECT vdate FROM vih WHERE ") + DaysSql(QStringLiteral("vdate")),
            DaysBetween(first, last));
        for (; !rs.Eof(); rs.MoveNext())
            daysOff.insert(rs.Date(0));
    }
    // The child's attendance rows in the span, keyed by day, as each day's mark and whether the
    // row holds more than its mark.
    QHash<QDate, StoredDay> stored;
    {
        kv::dao::Recordset rs = db.OpenRecordset(
            QStringLiteral("SELECT IDJA, jdate, status, statusUch, ") + kHoldsMore +
                QStringLiteral(" AS more FROM j_attend WHERE idch=? AND ") +
                DaysSql(QStringLiteral("jdate")) + QStringLiteral(" ORDER BY jdate, IDJA"),
            QVariantList{child} + DaysBetween(first, last));
        for (; !rs.Eof(); rs.MoveNext()) {
            const QDate day = rs.Date(1);
            // Rows come in IDJA order within a day, so the kept row is the one with the lowest
            // IDJA.
            if (stored.contains(day)) continue;  // the day's first row is the one shown
            StoredDay d;
            d.row = qint32(rs.Int(0));
            const qint64 status = rs.Int(2);
            // A NULL or out-of-range status leaves the mark empty (status 0).
            if (status >= 1 && status <= 3) d.mark = {int(status), rs.Bool(3)};
            d.holdsMore = rs.Bool(4);
            stored.insert(day, d);
        }
    }

    // The records of the child's days and the days off whose day the grids do not read, by each
    // day they may be written as.
    QHash<int, QStringList> unread;
    // Attendance records are limited to this child through a bound parameter. The days-off
    // register has no filter and gets an empty parameter list. A day may collect lines from both.
    for (const auto& [code, where] :
         {std::pair{RegAttendance, QStringLiteral("IDCH=?")}, std::pair{RegDaysOff, QString()}})
        if (const DayRegister* reg = GridDayRegisterOf(code)) {
            const QHash<int, QStringList> lines =
                UnreadLinesByDay(db, *reg, first, last, where,
                                 where.isEmpty() ? QVariantList{} : QVariantList{child});
            for (auto it = lines.constBegin(); it != lines.constEnd(); ++it)
                unread[it.key()] += it.value();
        }

    IllnessAttendance plan;
    // On each day `after` starts empty and is filled only on a working day of the new period.
    for (QDate day = first; day <= last; day = day.addDays(1)) {
        const StoredDay now = stored.value(day);
        const bool inNew = hasNew && Within(day, newFrom, newTo);
        const bool inOld = hadOld && Within(day, oldFrom, oldTo);
        // A day in either period with records whose date may be this day is kept unchanged. before
        // and after are both the current mark, and the joined record lines are attached.
        if (const auto it = unread.constFind(DayOrder(day));
            it != unread.constEnd() && (inNew || inOld)) {
            plan.push_back({day, now.row, now.mark, now.mark, false, daysOff.contains(day),
                            it->join(QStringLiteral("; "))});
            continue;
        }
        AttendanceMark after;
        if (inNew && !daysOff.contains(day)) {
            // The first day of the new period gets an uncounted illness mark; every later day gets
            // a counted one.
            const bool firstNow = day == newFrom;
            after = {kIll, !firstNow};
            // A day the illness covered already keeps the mark it has (her correction in the
            // grid since), save for a day without one and an illness mark whose day starts or
            // stops being the first, which alone is not counted.
            if (inOld && now.mark.status != 0 &&
                !(now.mark.status == kIll && firstNow != (day == oldFrom)))
                continue;
        } else if (inNew || inOld) {
            // A day off, or a day the illness leaves: its illness mark goes, any other stays.
            if (now.mark.status != kIll) continue;
        } else {
            continue;
        }
        // Equal marks mean no change. A day the illness leaves that has no mark already is dropped
        // here.
        if (after == now.mark) continue;
        // onlyMark lets the writer delete a row once its mark goes. For a day with no row it is
        // always true but unused, because that day is inserted.
        plan.push_back({day, now.row, now.mark, after, !now.holdsMore, daysOff.contains(day), {}});
    }
    return plan;
}

// False when the row does not exist as well as when it holds only its mark.
bool AttendanceRowHoldsMore(kv::dao::Database& db, qint32 row) {
    const kv::dao::Recordset rs =
        db.OpenRecordset(QStringLiteral("SELECT ") + kHoldsMore +
                             QStringLiteral(" AS more FROM j_attend WHERE IDJA=?"),
                         {row});
    return !rs.Eof() && rs.Bool(0);
}

// Empty text when no child has this id.
QString ChildShortName(kv::dao::Database& db, qint32 child) {
    const kv::dao::Recordset rs = db.OpenRecordset(
        QStringLiteral("SELECT fam & \" \" & name_sh FROM child WHERE IDCH=?"), {child});
    return rs.Eof() ? QString() : kv::convert::ToText(rs.Value(0)).trimmed();
}

namespace {

// Each child's days, runs of days alike in one line.
QString ChildDaysText(const std::vector<ChildAttendance>& plans) {
    // Returns an empty string when every plan is empty, so the question then holds only its
    // heading.
    QString text;
    for (const ChildAttendance& child : plans) {
        const IllnessAttendance& plan = child.plan;
        if (plan.empty()) continue;
        text += QStringLiteral("\r\n\r\nОтметки ребенка ") + child.name + u':';
        for (size_t i = 0; i < plan.size();) {
            size_t j = i;
            // A run grows while the next change falls on the next day and has the same before,
            // after, day-off flag and unread lines as the run's first change. Example: 04, 05 and
            // 06 all going from "+" to «Б» give one line "04 - 06".
            while (j + 1 < plan.size() && plan[j + 1].day == plan[j].day.addDays(1) &&
                   plan[j + 1].before == plan[i].before && plan[j + 1].after == plan[i].after &&
                   plan[j + 1].dayOff == plan[i].dayOff && plan[j + 1].unread == plan[i].unread)
                ++j;
            text += QStringLiteral("\r\n") + kv::convert::FormatDate(plan[i].day);
            if (j > i) text += QStringLiteral(" - ") + kv::convert::FormatDate(plan[j].day);
            text += QStringLiteral(": ") + ChangeText(plan[i]);
            i = j + 1;
        }
    }
    return text;
}

}  // namespace

QString IllnessAttendanceQuestion(const std::vector<ChildAttendance>& plans) {
    QString text = QStringLiteral("Внести изменения в журнал посещаемости?") + ChildDaysText(plans);
    // A mark of hers that an illness mark replaces is stored nowhere: she learns it now, not
    // when the illness is shortened and the day stays empty.
    const bool replacesHers = std::any_of(plans.begin(), plans.end(), [](const auto& child) {
        return std::any_of(child.plan.begin(), child.plan.end(), [](const auto& c) {
            // Only a present mark or an other-absence mark replaced by an illness mark counts. An
            // illness mark replaced by another illness mark is left out.
            return c.before.status != 0 && c.before.status != kIll && c.after.status == kIll;
        });
    });
    if (replacesHers)
        text += QStringLiteral(
            "\r\n\r\nЗамененная отметка не сохраняется: если период болезни "
            "потом сократить, этот день останется без отметки.");
    // The note about unreadable dates is added once if any day of any child carries unread lines.
    if (std::any_of(plans.begin(), plans.end(), [](const auto& child) {
            return std::any_of(child.plan.begin(), child.plan.end(),
                               [](const auto& c) { return !c.unread.isEmpty(); });
        }))
        text += QStringLiteral(
            "\r\n\r\nДень с записью, дату которой программа не может прочитать, остается "
            "как есть: исправьте дату этой записи.");
    return text;
}

std::vector<ChildAttendance> IllnessAttendanceOfDays(kv::dao::Database& db,
                                                     const QSet<QDate>& days) {
    std::vector<ChildAttendance> plans;
    if (days.isEmpty()) return plans;
    // The smallest and largest of the changed days bound the query. The set is non-empty here, so
    // both iterators are valid.
    const auto [first, last] = std::minmax_element(days.begin(), days.end());
    QHash<qint32, ChildAttendance> byChild;
    // Selects illnesses with readable dates, ordered ends, and a period overlapping [first, last].
    // Example: days {10, 12} match an illness of 11–15.
    kv::dao::Recordset rs = db.OpenRecordset(
        QStringLiteral("SELECT IDCH, date1, date2 FROM j_ill WHERE IDCH IS NOT NULL AND ") +
            ReadDaySql(QStringLiteral("date1")) + QStringLiteral(" AND ") +
            ReadDaySql(QStringLiteral("date2")) +
            QStringLiteral(
                " AND date1<=? AND date2>=? AND date1<=date2 ORDER BY IDCH, date1, IDJI"),
        {*last, *first});
    for (; !rs.Eof(); rs.MoveNext()) {
        const qint32 child = qint32(rs.Int(0));
        // Several illnesses of one child share one entry. Because of the date1 ordering, the
        // earliest illness covering a day decides that day.
        ChildAttendance& c = byChild[child];
        c.child = child;
        // The illness as it stands, its days read against the days off as they are now; only
        // the days that changed are the days off's.
        for (const AttendanceDayChange& day :
             PlanIllnessAttendance(db, child, rs.Date(1), rs.Date(2), rs.Date(1), rs.Date(2)))
            if (days.contains(day.day) &&
                std::none_of(c.plan.begin(), c.plan.end(),
                             [&](const AttendanceDayChange& d) { return d.day == day.day; }))
                c.plan.push_back(day);
    }
    // Children whose illnesses change none of the given days are left out.
    for (ChildAttendance& c : byChild) {
        if (c.plan.empty()) continue;
        std::sort(c.plan.begin(), c.plan.end(),
                  [](const auto& a, const auto& b) { return a.day < b.day; });
        c.name = ChildShortName(db, c.child);
        plans.push_back(std::move(c));
    }
    // Names are compared without case, and the child id breaks ties, so equal names always come in
    // the same order.
    std::sort(plans.begin(), plans.end(), [](const ChildAttendance& a, const ChildAttendance& b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0 ||
               (a.name.compare(b.name, Qt::CaseInsensitive) == 0 && a.child < b.child);
    });
    return plans;
}

QString DaysOffQuestion(const QString& heading, const std::vector<ChildAttendance>& plans,
                        const QString& question) {
    return heading + ChildDaysText(plans) + QStringLiteral("\r\n\r\n") + question;
}

std::optional<IllnessOfDay> IllnessMarking(kv::dao::Database& db, qint32 child, const QDate& day) {
    // An invalid day or a day off is never marked by an illness.
    if (!day.isValid() || IsDayOff(db, day)) return std::nullopt;
    const kv::dao::Recordset rs =
        db.OpenRecordset(QStringLiteral("SELECT IDJI FROM j_ill WHERE IDCH=? AND ") +
                             ReadDaySql(QStringLiteral("date1")) + QStringLiteral(" AND ") +
                             ReadDaySql(QStringLiteral("date2")) +
                             QStringLiteral(" AND date1<? AND date2>=? ORDER BY date1, IDJI"),
                         {child, day.addDays(1), day});
    // With several covering illnesses, the one starting earliest (then lowest IDJI) names the day.
    if (rs.Eof()) return std::nullopt;
    const qint32 id = qint32(rs.Int(0));
    return IllnessOfDay{id, RecordName(db, RegIllnessRegister, id)};
}

QSet<qint32> ChildrenMarkedIll(kv::dao::Database& db, const QDate& day) {
    QSet<qint32> children;
    // On a day off no child is marked ill, so the register is not queried.
    if (IsDayOff(db, day)) return children;
    for (kv::dao::Recordset rs = db.OpenRecordset(
             QStringLiteral("SELECT DISTINCT IDCH FROM j_ill WHERE ") +
                 ReadDaySql(QStringLiteral("date1")) + QStringLiteral(" AND ") +
                 ReadDaySql(QStringLiteral("date2")) + QStringLiteral(" AND date1<? AND date2>=?"),
             {day.addDays(1), day});
         !rs.Eof(); rs.MoveNext())
        children.insert(qint32(rs.Int(0)));
    return children;
}

QString IllnessDayQuestion(const QDate& day, const IllnessOfDay& illness,
                           const AttendanceMark& before, const AttendanceMark& after,
                           const QString& wholeRow) {
    const QString date = kv::convert::FormatDate(day);
    const QString was = AttendanceMarkText(before), now = AttendanceMarkText(after);
    QString text;
    // With no new mark, the text asks to delete the day's record if it had no mark either, or
    // otherwise to remove the old mark.
    if (now.isEmpty())
        text = was.isEmpty() ? QStringLiteral("Удалить запись за ") + date + u'?'
                             : QStringLiteral("Снять отметку ") + Quoted(was) +
                                   QStringLiteral(" за ") + date + u'?';
    else
        text = QStringLiteral("Поставить ") + Quoted(now) +
               (was.isEmpty() ? QString() : QStringLiteral(" вместо ") + Quoted(was)) +
               QStringLiteral(" за ") + date + u'?';
    // Tells her that the illness period itself stays as it is, whatever she answers.
    text += QStringLiteral("\r\n\r\n") + date + QStringLiteral(" входит в период болезни: ") +
            illness.name +
            QStringLiteral(
                ". Период болезни не изменится: он меняется в журнале "
                "учета заболеваемости детей.");
    // Added only when the caller passes text for a row that goes whole.
    if (!wholeRow.isEmpty())
        text += QStringLiteral("\r\n\r\nУдаляется вся запись дня: ") + Quoted(wholeRow) + u'.';
    return text;
}

void WriteIllnessAttendance(kv::dao::Database& db, qint32 child, const IllnessAttendance& plan) {
    for (const AttendanceDayChange& c : plan) {
        // Days with unreadable records are never written.
        if (!c.unread.isEmpty()) continue;
        // A day without a row gets one only when it gains a mark. An empty new mark needs no row.
        if (c.row == 0) {
            if (c.after.status == 0) continue;
            db.Execute(
                QStringLiteral("INSERT INTO j_attend (IDCH, jdate, IDG, status, statusUch) "
                               "VALUES (?, ?, ?, ?, ?)"),
                {child, c.day, ChildGroupOn(db, child, c.day), c.after.status, c.after.counted});
        } else if (c.after.status == 0 && c.onlyMark) {
            // The row is removed only when it loses its mark and holds nothing else she entered.
            // Otherwise the status is set to NULL below.
            db.Execute(QStringLiteral("DELETE FROM j_attend WHERE IDJA=?"), {c.row});
        } else {
            // The temperature, the ticks and the note stay as they are.
            db.Execute(QStringLiteral("UPDATE j_attend SET status=?, statusUch=? WHERE IDJA=?"),
                       {c.after.status != 0 ? QVariant(c.after.status) : QVariant(),
                        c.after.counted, c.row});
        }
    }
}

}  // namespace kv::core
