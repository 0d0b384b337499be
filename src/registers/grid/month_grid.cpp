#include "registers/grid/month_grid.h"

#include <QHash>
#include <algorithm>
#include <bit>
#include <set>

#include "core/child_history.h"
#include "core/lookup_lists.h"
#include "core/record_names.h"
#include "core/unread_records.h"
#include "platform/convert.h"
#include "platform/dao/database.h"
#include "platform/dao/jet_sql.h"

namespace kv::registers::grid {

using kv::dao::Database;
using kv::dao::Recordset;

namespace {

// Names as a reader orders them: the numbers in them by their value, the rest as the text
// collation orders it.
bool NaturalLess(const QString& a, const QString& b) {
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const bool digitsA = a[i].isDigit(), digitsB = b[j].isDigit();
        qsizetype endA = i, endB = j;
        while (endA < a.size() && a[endA].isDigit() == digitsA)
            ++endA;
        while (endB < b.size() && b[endB].isDigit() == digitsB)
            ++endB;
        QStringView pa = QStringView(a).mid(i, endA - i), pb = QStringView(b).mid(j, endB - j);
        if (digitsA && digitsB) {
            while (pa.size() > 1 && pa.front() == u'0')
                pa = pa.mid(1);
            while (pb.size() > 1 && pb.front() == u'0')
                pb = pb.mid(1);
            if (pa.size() != pb.size()) return pa.size() < pb.size();
            if (const int c = pa.compare(pb); c != 0) return c < 0;
        } else if (const int c = kv::dao::CompareRussian(pa.toString(), pb.toString()); c != 0) {
            return c < 0;
        }
        i = endA;
        j = endB;
    }
    return a.size() - i < b.size() - j;
}

// A date written into the text of a stored query: always with its four-digit year.
QString JetDate(const QDate& date) {
    return u'#' + date.toString(QStringLiteral("MM/dd/yyyy")) + u'#';
}

QString Num(qint64 value) {
    return QString::number(value);
}

int ValueOf(const QString& text) {
    return int(kv::convert::Val(text));
}

bool IsIllMark(const QString& t) {
    return t == QStringLiteral("Б") || t == QStringLiteral("НБ");
}
bool IsOtherMark(const QString& t) {
    return t == QStringLiteral("П") || t == QStringLiteral("НП");
}

bool IsChildRegister(RegisterCode code) {
    return code == kIllness || code == kAttendance;
}

// Stored queries are made again only when their text changed: making one writes the file, which
// costs more than the whole grid. What the file holds is compared, so a file restored from a copy
// with other queries under these names gets them made again.
void MakeQueryDefs(Database& db, const std::vector<std::pair<QString, QString>>& defs) {
    struct Made {
        QString jet;     // the text asked for
        QString stored;  // the definition the file took
    };
    static QHash<QString, Made> made;
    QHash<QString, QString> stored;
    {
        Recordset rs = db.OpenRecordset(
            QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type='view'"));
        for (; !rs.Eof(); rs.MoveNext())
            stored.insert(rs.Text(0).toLower(), rs.Text(1));
    }
    const bool same = std::all_of(defs.begin(), defs.end(), [&](const auto& def) {
        const auto it = made.constFind(def.first.toLower());
        return it != made.constEnd() && it->jet == def.second &&
               stored.value(def.first.toLower()) == it->stored;
    });
    if (same) return;
    kv::dao::Transaction transaction(db);
    for (const auto& def : defs)
        db.DeleteQueryDef(def.first);
    for (const auto& def : defs)
        db.CreateQueryDef(def.first, def.second);
    Recordset rs =
        db.OpenRecordset(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type='view'"));
    for (; !rs.Eof(); rs.MoveNext())
        stored.insert(rs.Text(0).toLower(), rs.Text(1));
    transaction.commit();
    for (const auto& def : defs)
        made.insert(def.first.toLower(), {def.second, stored.value(def.first.toLower())});
}

class Builder {
  public:
    Builder(Database& db, const MonthFilter& f) : db_(db), g_{} {
        g_.filter = f;
        s_ = FirstDay(f.year, f.month);
        e_ = LastDay(f.year, f.month);
        p1_ = s_.addMonths(-1);
        p2_ = s_.addDays(-1);
        g_.days = s_.daysInMonth();
    }

    MonthGrid build() {
        const RegisterCode code = g_.filter.code;
        if (IsChildRegister(code)) {
            readInf();
            readChildren();
        } else if (code == kDaysOff) {
            g_.fixedCols = 1;
            shape(2);
        } else {
            readRows();
        }
        header();
        if (IsChildRegister(code)) colourQuarantine();
        readDaysOff();
        if (IsChildRegister(code)) markOutside();
        if (code == kStaffHygiene) markStaffOutside();
        switch (code) {
            case kAttendance:
                readAttendance();
                AttendanceTotals();
                break;
            case kIllness:
                readIllness();
                illnessTotals();
                break;
            case kDaysOff:
                g_.text(1, 1) = g_.filter.monthName;
                break;
            default:
                readReadings();
        }
        return std::move(g_);
    }

  private:
    Database& db_;
    MonthGrid g_;
    QDate s_, e_, p1_, p2_;
    QHash<qint32, int> rowOfKey_;
    std::vector<int> startIll_, startAbs_;  // by row
    std::vector<quint32> illDaysBefore_;    // by row: working days of the previous month
    // By row: the days of the previous month the child spent in the shown groups, one bit a
    // day, so that each group carries the absences of its own days into the month.
    std::vector<quint32> stayBefore_;
    quint32 daysOffBefore_ = 0;  // the days off of the previous month, one bit a day
    // By staff row: the first and last days of the month the member was employed on.
    std::vector<std::pair<int, int>> staffDays_;

    int dayColumn(int day) const { return g_.DayColumn(day); }

    void shape(int rows) {
        g_.rows = rows;
        g_.cols = g_.days + (IsChildRegister(g_.filter.code) ? 8 : 2);
        g_.cells.assign(size_t(g_.rows) * size_t(g_.cols), Cell{});
        g_.rowKeys.assign(size_t(rows), 0);
        startIll_.assign(size_t(rows), 0);
        startAbs_.assign(size_t(rows), 0);
        illDaysBefore_.assign(size_t(rows), 0);
        stayBefore_.assign(size_t(rows), 0);
    }

    void setRow(int r, qint32 key, const QString& name) {
        g_.text(r, 0) =
            Num(g_.filter.code == kAttendance || g_.filter.code == kIllness ? r - 1 : r);
        g_.text(r, 1) = name.trimmed();
        g_.rowKeys[size_t(r)] = key;
        rowOfKey_.insert(key, r);
    }

    void readInf() {
        Recordset rs = db_.OpenRecordset(QStringLiteral("select * from INF;"));
        if (rs.Eof()) return;
        g_.schoolYearStartMonth = int(rs.Int(rs.FieldIndex(QStringLiteral("mes"))));
        g_.fiveDayWeek = rs.Bool(rs.FieldIndex(QStringLiteral("5week")));
    }

    // The children of the month: every child who spent a day of it in a shown group, as every
    // count of a child's days takes them (kv::core::StayGroupOn): a child's day belongs to the
    // group its history gives for that day, from the arrival (any day for a child without one)
    // to the day of leaving, the last day. So a child who left during the month keeps its days
    // up to leaving, and one moved between groups is a row of each, with the days spent there.
    void readChildren() {
        std::set<qint32> shown;
        if (g_.filter.allGroups) {
            Recordset rs = db_.OpenRecordset(QStringLiteral("SELECT DISTINCT IDG FROM allgroup"));
            for (; !rs.Eof(); rs.MoveNext())
                shown.insert(qint32(rs.Int(0)));
        } else {
            shown.insert(g_.filter.groupId);
        }
        // The candidates: children of a shown group, moved into one by the month's end, or moved
        // out of one, whose days before that move were spent there.
        const bool all = g_.filter.allGroups;
        // The groups just read, by their keys: the stored query they come from, named three
        // times below, cost the engine more to prepare each time than the whole query to run.
        // None shown: a list that holds no group.
        QStringList keys;
        for (const qint32 group : shown)
            keys << QString::number(group);
        const QString into = all ? QStringLiteral(" IN (") +
                                       (keys.isEmpty() ? QStringLiteral("Null") : keys.join(u',')) +
                                       u')'
                                 : QStringLiteral("=?");
        kv::dao::Params params{e_, s_};
        if (!all) params << g_.filter.groupId << g_.filter.groupId;
        params << e_;
        if (!all) params << g_.filter.groupId;
        Recordset rs = db_.OpenRecordset(
            QStringLiteral(
                "SELECT ch.IDCH, fam & \" \" & name_sh AS naim, ch.date_ofbirth, ch.IDG, "
                "ch.date_arrival, ch.status, ch.date_direction, j.IDJGC, j.IDG1, "
                "j.IDG2, j.jgcdate FROM child AS ch LEFT JOIN j_gchild AS j ON "
                "ch.IDCH=j.IDCH WHERE ") +
                kv::core::ArrivedBySql(QStringLiteral("ch")) + QStringLiteral(" AND ") +
                kv::core::StillThereOnSql(QStringLiteral("ch")) + QStringLiteral(" AND (ch.IDG") +
                into + QStringLiteral(" OR ch.IDCH IN (SELECT IDCH FROM j_gchild WHERE (IDG2") +
                into + QStringLiteral(" AND (jgcdate IS NULL OR jgcdate<=?)) OR IDG1") + into +
                QStringLiteral(")) ORDER BY naim, ch.date_ofbirth, ch.IDCH, j.jgcdate, j.IDJGC"),
            params);
        const int fId = rs.FieldIndex(QStringLiteral("IDCH"));
        const int fName = rs.FieldIndex(QStringLiteral("naim"));
        const int fBorn = rs.FieldIndex(QStringLiteral("date_ofbirth"));
        const int fStay = rs.FieldIndex(QStringLiteral("IDG"));  // IDG to date_direction
        const int fKey = rs.FieldIndex(QStringLiteral("IDJGC"));
        struct Child {
            qint32 id;
            QString name;
            QDate born;
            kv::core::ChildStayDays stay;
            std::vector<qint32> days;  // by day of the month
            quint32 before = 0;        // the days of the previous month in the shown groups
        };
        std::vector<Child> children;
        for (; !rs.Eof(); rs.MoveNext()) {
            const qint32 id = qint32(rs.Int(fId));
            if (children.empty() || children.back().id != id) {
                children.push_back({id,
                                    rs.Text(fName),
                                    rs.IsNull(fBorn) ? QDate() : rs.Date(fBorn),
                                    kv::core::StayAt(rs, fStay),
                                    {}});
            }
            if (rs.IsNull(fKey)) continue;  // a child without history
            children.back().stay.history.push_back(kv::core::HistoryRowAt(rs, fKey));
        }
        const kv::core::GroupStarts starts = kv::core::ReadGroupStarts(db_);
        // The child's group on a day among the shown groups; 0 outside its stay or in another
        // group.
        const auto groupOn = [&](const Child& c, const QDate& d) {
            const qint32 group = kv::core::StayGroupOn(c.stay, starts, d);
            return shown.count(group) ? group : qint32(0);
        };
        std::vector<Child> rows;
        for (Child& c : children) {
            c.days.assign(size_t(g_.days), 0);
            bool any = false;
            for (int day = 1; day <= g_.days; ++day) {
                c.days[size_t(day - 1)] = groupOn(c, s_.addDays(day - 1));
                any = any || c.days[size_t(day - 1)] != 0;
            }
            for (QDate d = p1_; d <= p2_; d = d.addDays(1))
                if (groupOn(c, d) != 0) c.before |= 1u << (d.day() - 1);
            if (any) rows.push_back(std::move(c));
        }
        const int n = int(rows.size());
        shape(n + (g_.filter.code == kAttendance ? 4 : 3));
        g_.dayGroups.assign(size_t(g_.rows) * size_t(g_.days), 0);
        std::vector<std::pair<QString, QDate>> names;
        for (const Child& c : rows)
            names.emplace_back(c.name, c.born);
        kv::core::TellNamesakesApart(names);
        for (int k = 0; k < n; ++k) {
            const int r = k + 2;
            const Child& c = rows[size_t(k)];
            setRow(r, c.id, names[size_t(k)].first);
            stayBefore_[size_t(r)] = c.before;
            std::copy(c.days.begin(), c.days.end(),
                      g_.dayGroups.begin() + std::ptrdiff_t(r) * g_.days);
        }
    }

    // A day outside a row's stay shows nothing of its own, only the grey of its background.
    void markOutside(int r, int day) {
        Cell& cell = g_.at(r, dayColumn(day));
        cell = Cell{};
        cell.background = Background::Outside;
    }

    // The days of a child's row outside its stay in the shown groups.
    void markOutside() {
        for (int r = g_.firstChildRow(); r < g_.childRowsEnd(); ++r)
            for (int day = 1; day <= g_.days; ++day)
                if (g_.DayGroup(r, day) == 0) markOutside(r, day);
    }

    // A staff member's days before hiring and after dismissal; a mark stored there still shows
    // (it is read afterwards).
    void markStaffOutside() {
        for (std::size_t k = 0; k < staffDays_.size(); ++k)
            for (int day = 1; day <= g_.days; ++day)
                if (day < staffDays_[k].first || day > staffDays_[k].second)
                    markOutside(int(k) + 1, day);
    }

    void readRows() {
        const RegisterCode code = g_.filter.code;
        Recordset rs;
        if (code == kStaffHygiene) {
            // Everyone employed on a day of the month: one dismissed within it keeps the row
            // that holds the marks of the days worked.
            rs = db_.OpenRecordset(
                QStringLiteral("SELECT IDP AS ID, pname AS NameS, pdate, status, pdate2, born "
                               "FROM personal WHERE ") +
                    kv::core::StaffEmployedBetween() + QStringLiteral(" ORDER BY pname, born, IDP"),
                {e_, s_});
        } else if (code == kFridge) {
            rs = db_.OpenRecordset(
                QStringLiteral("SELECT idfrg as ID, name as NameS from fridge order by name;"));
        } else {
            rs = db_.OpenRecordset(
                QStringLiteral("SELECT idr as ID, rname as NameS from room order by rname;"));
        }
        shape(rs.RecordCount() + 1);
        const int fId = rs.FieldIndex(QStringLiteral("ID"));
        const int fName = rs.FieldIndex(QStringLiteral("NameS"));
        std::vector<std::pair<qint32, QString>> rows;
        for (; !rs.Eof(); rs.MoveNext()) {
            rows.emplace_back(qint32(rs.Int(fId)), rs.Text(fName));
            if (code != kStaffHygiene) continue;
            const QDate hired = rs.Date(2);
            const QDate left = rs.Int(3) == -1 ? rs.Date(4) : QDate();
            staffDays_.emplace_back(hired.isValid() && hired > s_ ? hired.day() : 1,
                                    left.isValid() && left < e_ ? left.day() : g_.days);
        }
        if (code == kStaffHygiene) kv::core::TellStaffApart(db_, rows);
        // Numbered fridges and rooms in the order of their numbers ("Групповая 2" before
        // "Групповая 10").
        if (code != kStaffHygiene)
            std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
                return NaturalLess(a.second, b.second);
            });
        for (std::size_t r = 0; r < rows.size(); ++r)
            setRow(int(r) + 1, rows[r].first, rows[r].second);
    }

    void header() {
        const RegisterCode code = g_.filter.code;
        const int d = g_.days;
        for (int day = 1; day <= d; ++day) {
            Cell& c = g_.at(0, dayColumn(day));
            c.text = Num(day);
            c.centred = true;
        }
        g_.text(0, 0) = QStringLiteral("№ п/п");
        switch (code) {
            case kDaysOff:
                g_.text(0, 1) = QStringLiteral("Месяц");
                return;
            case kFridge:
                g_.text(0, 1) = QStringLiteral("Холодильное оборудование");
                return;
            case kStaffHygiene:
                g_.text(0, 1) = QStringLiteral("Ф.И.О. работника");
                return;
            case kStoreroom:
                g_.text(0, 1) = QStringLiteral("Складское помещение");
                return;
            default:
                break;
        }
        const bool att = code == kAttendance;
        g_.text(0, 1) = QStringLiteral("Фамилия, имя ребенка");
        g_.text(0, 2) = att ? QStringLiteral("Пропусков по болезни на начало месяца")
                            : QStringLiteral("Пропусков на начало месяца без учета выходных");
        g_.text(0, 3) = QStringLiteral("Пропусков на начало месяца с учетом выходных");
        const QString ill = att ? QStringLiteral("по болезни ") : QString();
        const QString without = att ? QString() : QStringLiteral(" без учета выходных");
        g_.text(0, d + 4) =
            QStringLiteral("Пропусков ") + ill + QStringLiteral("за месяц") + without;
        g_.text(0, d + 5) = QStringLiteral("Пропусков за месяц с учетом выходных");
        g_.text(0, d + 6) =
            QStringLiteral("Пропусков ") + ill + QStringLiteral("на конец месяца") + without;
        g_.text(0, d + 7) = QStringLiteral("Пропусков на конец месяца с учетом выходных");
        const int totals = g_.childRowsEnd();
        if (att) {
            g_.text(totals, 1) = QStringLiteral("Итого пропусков по болезни");
            g_.text(totals + 1, 1) = QStringLiteral("Итого пропусков");
        } else {
            g_.text(totals, 1) = QStringLiteral("Итого пропусков");
        }
    }

    // Quarantine days of a child's group, the group the child is in during the shown month.
    void colourQuarantine() {
        QString sql =
            QStringLiteral("SELECT date1, date2, IDG FROM j_kar WHERE date1<? AND date2>=?");
        kv::dao::Params params{e_.addDays(1), s_};
        if (!g_.filter.allGroups) {
            sql += QStringLiteral(" AND IDG=?");
            params << g_.filter.groupId;
        }
        Recordset rs = db_.OpenRecordset(sql, params);
        const int f1 = rs.FieldIndex(QStringLiteral("date1"));
        const int f2 = rs.FieldIndex(QStringLiteral("date2"));
        const int fg = rs.FieldIndex(QStringLiteral("IDG"));
        const int end = g_.childRowsEnd();
        for (; !rs.Eof(); rs.MoveNext()) {
            const QDate from = std::max(rs.Date(f1), s_);
            const QDate to = std::max(from, std::min(rs.Date(f2), e_));
            const qint32 group = qint32(rs.Int(fg));
            for (int r = 1; r < end; ++r) {
                if (r == 1 && g_.filter.allGroups) continue;
                for (int day = from.day(); day <= to.day(); ++day)
                    if (r == 1 || g_.DayGroup(r, day) == group)
                        g_.at(r, dayColumn(day)).background = Background::Quarantine;
            }
        }
    }

    void readDaysOff() {
        const RegisterCode code = g_.filter.code;
        Recordset rs =
            db_.OpenRecordset(QStringLiteral("SELECT vdate FROM vih WHERE ") +
                                  kv::core::DaysSql(QStringLiteral("vdate")),
                              kv::core::DaysBetween(IsChildRegister(code) ? p1_ : s_, e_));
        const int fd = rs.FieldIndex(QStringLiteral("vdate"));
        for (; !rs.Eof(); rs.MoveNext()) {
            const QDate d = rs.Date(fd);
            // A value that reads as no day (the start-up pass names such values) has no cell.
            if (!d.isValid()) continue;
            if (d < s_) {
                daysOffBefore_ |= 1u << (d.day() - 1);
                continue;
            }
            const int c = dayColumn(d.day());
            if (code == kDaysOff) {
                g_.at(1, c).background = Background::Holiday;
                continue;
            }
            if (code == kStoreroom) continue;
            const int markEnd = IsChildRegister(code) ? g_.childRowsEnd() : g_.rows;
            for (int r = 0; r < g_.rows; ++r) {
                Cell& cell = g_.at(r, c);
                cell.background = Background::DayOff;
                if (r >= 1 && r < markEnd) {
                    cell.text = QStringLiteral("В");
                    cell.centred = true;
                }
            }
        }
    }

    // The records of the grid's children: each one's, whatever the groups its history moves
    // it into (its days in the shown groups are its row's days); for all groups every child's.
    QString rowsFilter(const QString& column) const {
        if (g_.filter.allGroups) return {};
        QStringList keys;
        for (int r = g_.firstChildRow(); r < g_.childRowsEnd(); ++r)
            keys << QString::number(g_.rowKeys[size_t(r)]);
        if (keys.isEmpty()) return QStringLiteral(" AND 0=1");
        return QStringLiteral(" AND ") + column + QStringLiteral(" IN (") + keys.join(u',') + u')';
    }

    void readAttendance() {
        const QString filter = rowsFilter(QStringLiteral("IDCH"));
        Recordset rs = db_.OpenRecordset(
            QStringLiteral("SELECT IDCH, jdate, status, statusUch FROM j_attend WHERE ") +
                kv::core::DaysSql(QStringLiteral("jdate")) + filter +
                QStringLiteral(" ORDER BY jdate, IDJA"),
            kv::core::DaysBetween(p1_, e_));
        const int fId = rs.FieldIndex(QStringLiteral("IDCH"));
        const int fDate = rs.FieldIndex(QStringLiteral("jdate"));
        const int fStatus = rs.FieldIndex(QStringLiteral("status"));
        const int fCounted = rs.FieldIndex(QStringLiteral("statusUch"));
        for (; !rs.Eof(); rs.MoveNext()) {
            const auto it = rowOfKey_.constFind(qint32(rs.Int(fId)));
            if (it == rowOfKey_.constEnd()) continue;
            const int r = *it;
            const QDate d = rs.Date(fDate);
            if (!d.isValid()) continue;
            const qint64 status = rs.Int(fStatus);
            if (d < s_) {
                if (!(stayBefore_[size_t(r)] & (1u << (d.day() - 1)))) continue;
                if (status == 2) ++startIll_[size_t(r)];
                if (status == 2 || status == 3) ++startAbs_[size_t(r)];
                continue;
            }
            if (g_.DayGroup(r, d.day()) == 0) continue;
            Cell& cell = g_.at(r, dayColumn(d.day()));
            // A mark the grid does not know ("x") is seen on its day under a mark that asks for
            // it, where no other mark of the day is shown; she marks the day over it.
            if (kv::core::UnknownAttendanceStatus(rs.Value(fStatus))) {
                if (cell.text.isEmpty()) {
                    cell.text = QString::fromUtf16(kv::core::kUnknownDiseaseMark);
                    cell.centred = true;
                }
                continue;
            }
            if (status < 1 || status > 3) continue;
            SetAttendanceMark(cell, int(status), rs.Bool(fCounted));
        }
    }

    void AttendanceTotals() {
        const int end = g_.childRowsEnd();
        for (int r = 2; r < end; ++r) {
            g_.text(r, 2) = Num(startIll_[size_t(r)]);
            g_.text(r, 3) = Num(startAbs_[size_t(r)]);
        }
        for (int r = 1; r < end; ++r)
            attendanceRowTotals(g_, r);
        for (int day = 1; day <= g_.days; ++day)
            attendanceColumnTotals(g_, dayColumn(day));
        attendanceSums(g_);
    }

    void readIllness() {
        const kv::dao::Params params{e_.addDays(1), p1_};
        const QString filter = rowsFilter(QStringLiteral("j.IDCH"));
        // Both days as every grid reads a day (kv::core::DaysSql): an illness of a day in another
        // form ("2026-11-17 00:00:00+03:00") is named under the grid as one it cannot count, so
        // it is neither shown nor counted here.
        Recordset rs = db_.OpenRecordset(
            QStringLiteral("SELECT j.IDJI, j.IDCH, j.date1, j.date2, ill.siname FROM j_ill AS j "
                           "LEFT JOIN ill ON j.IDI=ill.IDI WHERE j.date1<? AND j.date2>=? AND "
                           "IsDate(j.date1) AND IsDate(j.date2)") +
                filter + QStringLiteral(" ORDER BY j.date1, j.IDJI"),
            params);
        const int fKey = rs.FieldIndex(QStringLiteral("IDJI"));
        const int fId = rs.FieldIndex(QStringLiteral("IDCH"));
        const int f1 = rs.FieldIndex(QStringLiteral("date1"));
        const int f2 = rs.FieldIndex(QStringLiteral("date2"));
        const int fName = rs.FieldIndex(QStringLiteral("siname"));
        for (; !rs.Eof(); rs.MoveNext()) {
            const auto it = rowOfKey_.constFind(qint32(rs.Int(fId)));
            if (it == rowOfKey_.constEnd()) continue;
            const int r = *it;
            const QDate d1 = rs.Date(f1), d2 = rs.Date(f2);
            if (!d1.isValid() || !d2.isValid()) continue;
            // Days of the previous month that were working days, each once per child.
            for (QDate d = std::max(d1, p1_); d <= std::min(d2, p2_); d = d.addDays(1)) {
                const int wd = d.dayOfWeek();
                if (wd == 7 || (wd == 6 && g_.fiveDayWeek)) continue;
                illDaysBefore_[size_t(r)] |= 1u << (d.day() - 1);
            }
            const QDate from = std::max(d1, s_), to = std::min(d2, e_);
            const qint32 key = qint32(rs.Int(fKey));
            // An illness of a disease without a short name (none in the book, an empty one) is
            // seen and counted on its days as any other, under a mark that asks for it.
            QString name = rs.IsNull(fName) ? QString() : rs.Text(fName).trimmed();
            if (name.isEmpty()) name = QString::fromUtf16(kv::core::kUnknownDiseaseMark);
            for (QDate d = from; d <= to; d = d.addDays(1)) {
                if (g_.DayGroup(r, d.day()) == 0) continue;
                Cell& c = g_.at(r, dayColumn(d.day()));
                c.text = name;
                c.recordId = key;
            }
        }
    }

    void illnessTotals() {
        const int end = g_.childRowsEnd();
        for (int r = 2; r < end; ++r) {
            // Only the days the child spent in the shown groups: before admission, after
            // leaving and in another group they are no absences of this row.
            const quint32 stay = stayBefore_[size_t(r)];
            const int count = std::popcount(illDaysBefore_[size_t(r)] & stay);
            g_.text(r, 2) = Num(count);
            g_.text(r, 3) = Num(count + std::popcount(daysOffBefore_ & stay));
        }
        for (int r = 1; r < end; ++r)
            illnessRowTotals(g_, r);
        const int d = g_.days;
        // A day off is no absence, as in the rows' own totals: the attendance grid shows it
        // as "В" and the analysis counts no mark there, so neither does this row.
        for (int day = 1; day <= d; ++day) {
            const int c = dayColumn(day);
            int n = 0;
            for (int r = 2; r < end; ++r) {
                const Cell& cell = g_.at(r, c);
                if (!cell.text.isEmpty() && cell.text != QStringLiteral("В") &&
                    cell.background != Background::DayOff)
                    ++n;
            }
            g_.text(end, c) = Num(n);
        }
        for (int c : {2, 3, d + 4, d + 5, d + 6, d + 7}) {
            int sum = 0;
            for (int r = 2; r < end; ++r)
                sum += ValueOf(g_.text(r, c));
            g_.text(end, c) = Num(sum);
        }
    }

    void readReadings() {
        const RegisterCode code = g_.filter.code;
        Recordset rs;
        if (code == kFridge) {
            if (g_.filter.roomId == 0) return;  // no room: no readings
            rs = db_.OpenRecordset(
                QStringLiteral("SELECT IDFRG AS ID, jdate, t FROM J_TEMP_REJ WHERE idr=? AND ") +
                    kv::core::DaysSql(QStringLiteral("jdate")) +
                    QStringLiteral(" ORDER BY jdate, IDJTREJ"),
                QVariantList{g_.filter.roomId} + kv::core::DaysBetween(s_, e_));
        } else if (code == kStaffHygiene) {
            // A mark of a value the book of values lacks (none stored, or one no longer there),
            // or of one without a short text, is seen on its day under a mark that asks for it.
            rs = db_.OpenRecordset(
                QStringLiteral("SELECT j.IDP AS ID, j.jdate, s.shname FROM J_ZDOR_SOTRUD AS j "
                               "LEFT JOIN SOKR_ZNACH AS s ON j.IDZNACH=s.IDZNACH WHERE ") +
                    kv::core::DaysSql(QStringLiteral("j.jdate")) +
                    QStringLiteral(" ORDER BY j.jdate, j.IDJZSOTR"),
                kv::core::DaysBetween(s_, e_));
        } else {
            rs = db_.OpenRecordset(
                QStringLiteral("SELECT IDR AS ID, jdate, temp, vlj FROM J_TEMP_VL_R WHERE ") +
                    kv::core::DaysSql(QStringLiteral("jdate")) +
                    QStringLiteral(" ORDER BY jdate, JTVR"),
                kv::core::DaysBetween(s_, e_));
        }
        const int fId = rs.FieldIndex(QStringLiteral("ID"));
        const int fDate = rs.FieldIndex(QStringLiteral("jdate"));
        for (; !rs.Eof(); rs.MoveNext()) {
            const auto it = rowOfKey_.constFind(qint32(rs.Int(fId)));
            if (it == rowOfKey_.constEnd()) continue;
            const QDate day = rs.Date(fDate);
            if (!day.isValid()) continue;
            QString& text = g_.text(*it, dayColumn(day.day()));
            if (code == kFridge)
                text = kv::convert::ToText(rs.Value(QStringLiteral("t")));
            else if (code == kStaffHygiene)
                text = kv::core::HygieneMarkText(rs.Value(QStringLiteral("shname")));
            else
                text = kv::convert::ToText(rs.Value(QStringLiteral("temp"))) +
                       QStringLiteral("°С/") +
                       kv::convert::ToText(rs.Value(QStringLiteral("vlj"))) + u'%';
        }
    }

  public:
    static void SetAttendanceMark(Cell& cell, int status, bool counted) {
        cell.centred = true;
        cell.absent = status != 1;
        cell.ill = status == 2;
        if (status == 1) {
            cell.text = QStringLiteral("+");
            cell.style = MarkStyle::Present;
        } else if (status == 2) {
            cell.text = counted ? QStringLiteral("Б") : QStringLiteral("НБ");
            cell.style = MarkStyle::IllAbsence;
        } else {
            cell.text = counted ? QStringLiteral("П") : QStringLiteral("НП");
            cell.style = MarkStyle::OtherAbsence;
        }
    }

    static void attendanceRowTotals(MonthGrid& g, int r) {
        int ill = 0, other = 0;
        for (int day = 1; day <= g.days; ++day) {
            const QString& t = g.text(r, g.DayColumn(day));
            if (IsIllMark(t))
                ++ill;
            else if (IsOtherMark(t) || t == QStringLiteral("В"))
                ++other;
        }
        const int d = g.days;
        g.text(r, d + 4) = Num(ill);
        g.text(r, d + 5) = Num(ill + other);
        g.text(r, d + 6) = Num(ill + ValueOf(g.text(r, 2)));
        g.text(r, d + 7) = Num(ill + other + ValueOf(g.text(r, 3)));
    }

    static void attendanceColumnTotals(MonthGrid& g, int c) {
        const int end = g.childRowsEnd();
        int ill = 0, other = 0;
        for (int r = 2; r < end; ++r) {
            const QString& t = g.text(r, c);
            if (IsIllMark(t))
                ++ill;
            else if (IsOtherMark(t))
                ++other;
        }
        g.text(end, c) = Num(ill);
        g.text(end + 1, c) = Num(ill + other);
    }

    // Each totals column has its sum in one totals row: illness columns in the first, the
    // others in the second; the other cell stays empty.
    static void attendanceSums(MonthGrid& g) {
        const int end = g.childRowsEnd();
        const int d = g.days;
        for (int c : {2, 3, d + 4, d + 5, d + 6, d + 7}) {
            int sum = 0;
            for (int r = 2; r < end; ++r)
                sum += ValueOf(g.text(r, c));
            const bool illRow = c == 2 || c == d + 4 || c == d + 6;
            g.text(illRow ? end : end + 1, c) = Num(sum);
        }
    }

    // The days off counted with the absences are those of the child's stay: a day outside it
    // has the background of its own, not that of a day off. The empty row 1 counts none.
    static void illnessRowTotals(MonthGrid& g, int r) {
        int n = 0, daysOff = 0;
        for (int day = 1; day <= g.days; ++day) {
            const Cell& c = g.at(r, g.DayColumn(day));
            if (c.background == Background::DayOff)
                daysOff += r >= g.firstChildRow() ? 1 : 0;
            else if (!c.text.isEmpty())
                ++n;
        }
        const int d = g.days;
        g.text(r, d + 4) = Num(n);
        g.text(r, d + 5) = Num(n + daysOff);
        g.text(r, d + 6) = Num(ValueOf(g.text(r, 2)) + n);
        g.text(r, d + 7) = Num(ValueOf(g.text(r, 3)) + n + daysOff);
    }
};

}  // namespace

QColor BackgroundColour(Background background) {
    switch (background) {
        case Background::DayOff:
            return QColor(255, 128, 128);
        case Background::Quarantine:
            return QColor(255, 255, 128);
        case Background::Holiday:
            return QColor(255, 0, 0);
        case Background::Outside:
            return QColor(224, 224, 224);
        case Background::None:
            break;
    }
    return {};
}

MarkLook LookOf(MarkStyle style) {
    switch (style) {
        case MarkStyle::Present:
            return {QColor(Qt::black), true, 14};
        case MarkStyle::IllAbsence:
            return {QColor(255, 0, 0), true, 9};
        case MarkStyle::OtherAbsence:
            return {QColor(Qt::black), true, 9};
        case MarkStyle::Plain:
            break;
    }
    return {};
}

int MonthGrid::childRowsEnd() const {
    return filter.code == kAttendance ? rows - 2 : rows - 1;
}

int MonthGrid::DayColumn(int day) const {
    return day + (IsChildRegister(filter.code) ? 3 : 1);
}

int MonthGrid::DayOfColumn(int column) const {
    const int day = column - (IsChildRegister(filter.code) ? 3 : 1);
    return day >= 1 && day <= days ? day : 0;
}

QDate MonthGrid::CellDate(int column) const {
    const int day = DayOfColumn(column);
    return day ? QDate(filter.year, filter.month, day) : QDate();
}

bool MonthGrid::IsChildDayCell(int r, int c) const {
    // The empty row of a child gone (KeepRowOrder) has no child.
    return IsChildRegister(filter.code) && r >= 2 && r < childRowsEnd() && DayOfColumn(c) > 0 &&
           rowKeys[size_t(r)] != 0;
}

qint32 MonthGrid::DayGroup(int r, int day) const {
    const size_t i = size_t(r) * size_t(days) + size_t(day - 1);
    if (r < 0 || day < 1 || day > days || i >= dayGroups.size()) return 0;
    return dayGroups[i];
}

bool MonthGrid::IsStayCell(int r, int c) const {
    return IsChildDayCell(r, c) && DayGroup(r, DayOfColumn(c)) != 0;
}

QDate FirstDay(int year, int month) {
    return QDate(year, month, 1);
}
QDate LastDay(int year, int month) {
    const QDate first(year, month, 1);
    return first.addDays(first.daysInMonth() - 1);
}

int MonthOfTypedDigit(QString& typed, QChar digit) {
    if (digit < u'0' || digit > u'9') return -1;
    // The digit goes on the number begun, or begins one of its own.
    for (const QString& number : {typed + digit, QString(digit)}) {
        if (number.size() > 2) continue;
        const int month = number.toInt();
        if (month > 12) continue;
        typed = number;
        return month;
    }
    return -1;
}

QVector<GroupEntry> RebuildGroupMonthQueries(Database& db, qint32 ageGroupId, int year, int month) {
    const QString e = JetDate(LastDay(year, month));
    // The day of an age-group change as the lists compare it. One stored that names no day
    // ("2026-02-30") bounds nothing, as an arrival of no day does: it counts from the first day
    // on, so a change dated later wins, and it does not fall between two months by its text.
    const auto day = [](const QString& column) {
        return QStringLiteral("iif(IsDate(%1), DateValue(%1), iif(%1 IS NULL, Null, #01/01/1900#))")
            .arg(column);
    };
    MakeQueryDefs(
        db,
        {{QStringLiteral("allGroup1"),
          QStringLiteral("SELECT distinct j_tgroup.IDG, gname, IDTG1, IDTG2, ") +
              day(QStringLiteral("jtgdate")) +
              QStringLiteral(" AS tgday From j_tgroup, type_group, groupp Where IDTG2 = ") +
              Num(ageGroupId) + QStringLiteral(" And ") + day(QStringLiteral("jtgdate")) +
              QStringLiteral(" <= ") + e +
              QStringLiteral(" And type_group.IDTG = j_tgroup.IDTG2 And groupp.idg = j_tgroup.idg "
                             "GROUP BY j_tgroup.IDG, IDTG1, IDTG2, ") +
              day(QStringLiteral("jtgdate")) + QStringLiteral(", gname;")},
         {QStringLiteral("allGroupOst"),
          QStringLiteral("SELECT  distinct j_tgroup.IDG, g.gname, max(") +
              day(QStringLiteral("j.jtgdate")) +
              QStringLiteral(
                  ") as dd FROM "
                  "j_tgroup as j,groupp as g , allgroup1 as a1 Where a1.IDTG2 <> j.IDTG2  "
                  "And a1.idg = j.idg and j.idg=g.idg and ") +
              day(QStringLiteral("j.jtgdate")) + QStringLiteral(" <= ") + e +
              QStringLiteral(" GROUP BY j_tgroup.IDG, g.gname;")},
         {QStringLiteral("allGroup"),
          QStringLiteral("SELECT DISTINCT a1.* FROM allGroup1 AS a1 left join allgroupOst AS a2 "
                         "on a1.idg=a2.idg where  "
                         "a1.tgday>=iif(not a2.dd is null,a2.dd,#01/01/1900#);")}});
    Recordset rs = db.OpenRecordset(QStringLiteral(
        "SELECT allGroup.IDG,max(tgday) as ss,allGroup.gname FROM allGroup  GROUP BY "
        "allGroup.IDG,allGroup.gname ORDER BY allGroup.gname;"));
    QVector<GroupEntry> groups;
    const int fId = rs.FieldIndex(QStringLiteral("IDG"));
    const int fName = rs.FieldIndex(QStringLiteral("gname"));
    for (; !rs.Eof(); rs.MoveNext())
        groups.push_back({qint32(rs.Int(fId)), rs.Text(fName)});
    return groups;
}

MonthGrid BuildMonthGrid(Database& db, const MonthFilter& filter) {
    return Builder(db, filter).build();
}

void RecountAttendanceTotals(MonthGrid& grid, int row, int column) {
    if (row >= 1 && row < grid.childRowsEnd()) Builder::attendanceRowTotals(grid, row);
    if (grid.DayOfColumn(column) > 0) Builder::attendanceColumnTotals(grid, column);
    Builder::attendanceSums(grid);
}

bool SameContent(const MonthGrid& a, const MonthGrid& b) {
    return a.rows == b.rows && a.cols == b.cols && a.rowKeys == b.rowKeys && a.cells == b.cells;
}

int SameRowIn(const MonthGrid& shown, int row, const MonthGrid& fresh) {
    if (row < 0 || row >= shown.rows || shown.filter.code != fresh.filter.code) return -1;
    const bool children = IsChildRegister(shown.filter.code);
    const int first = children ? shown.firstChildRow() : 1;
    const int end = children ? shown.childRowsEnd() : shown.rows;
    const qint32 key = row >= first && row < end ? shown.rowKeys[size_t(row)] : 0;
    if (key == 0 && row >= first && row < end) {
        // The empty row of one gone stays at its place while the choice is the same.
        const int freshEnd = children ? fresh.childRowsEnd() : fresh.rows;
        return row < freshEnd && fresh.rowKeys[size_t(row)] == 0 ? row : -1;
    }
    if (key == 0) {
        // Headings stay at the top and totals at the bottom, however many rows come between.
        const int r = row < first ? row : fresh.rows - (shown.rows - row);
        return r >= 0 && r < fresh.rows ? r : -1;
    }
    const int freshEnd = children ? fresh.childRowsEnd() : fresh.rows;
    for (int r = first; r < freshEnd; ++r)
        if (fresh.rowKeys[size_t(r)] == key) return r;
    return -1;
}

bool SameChoice(const MonthFilter& a, const MonthFilter& b) {
    return a.code == b.code && a.year == b.year && a.month == b.month &&
           a.ageGroupId == b.ageGroupId && a.allGroups == b.allGroups && a.groupId == b.groupId &&
           a.roomId == b.roomId;
}

void KeepRowOrder(const MonthGrid& shown, MonthGrid& fresh) {
    const RegisterCode code = fresh.filter.code;
    if (code == kDaysOff || !SameChoice(shown.filter, fresh.filter) || shown.cols != fresh.cols)
        return;
    const bool children = IsChildRegister(code);
    const int first = children ? fresh.firstChildRow() : 1;
    const int end = children ? fresh.childRowsEnd() : fresh.rows;
    const int shownEnd = children ? shown.childRowsEnd() : shown.rows;
    if (end < first || shownEnd < first) return;
    QHash<qint32, int> freshRow;
    for (int r = first; r < end; ++r)
        if (const qint32 key = fresh.rowKeys[size_t(r)]; key != 0 && !freshRow.contains(key))
            freshRow.insert(key, r);
    // By place: the row of `fresh` shown there, -1 for the empty row of one gone.
    std::vector<int> order;
    std::vector<bool> placed(size_t(fresh.rows), false);
    for (int r = first; r < shownEnd; ++r) {
        const auto it = freshRow.constFind(shown.rowKeys[size_t(r)]);
        if (it == freshRow.constEnd() || placed[size_t(*it)]) {
            order.push_back(-1);
            continue;
        }
        order.push_back(*it);
        placed[size_t(*it)] = true;
    }
    for (int r = first; r < end; ++r)
        if (!placed[size_t(r)]) order.push_back(r);
    const MonthGrid built = fresh;
    const size_t cols = size_t(fresh.cols), days = size_t(fresh.days);
    const bool byDay = built.dayGroups.size() >= size_t(built.rows) * days;
    const int tail = built.rows - end;  // the totals rows
    fresh.rows = first + int(order.size()) + tail;
    fresh.cells.assign(size_t(fresh.rows) * cols, Cell{});
    fresh.rowKeys.assign(size_t(fresh.rows), 0);
    if (byDay) fresh.dayGroups.assign(size_t(fresh.rows) * days, 0);
    const auto copyRow = [&](int from, int to) {
        std::copy_n(built.cells.begin() + ptrdiff_t(size_t(from) * cols), cols,
                    fresh.cells.begin() + ptrdiff_t(size_t(to) * cols));
        fresh.rowKeys[size_t(to)] = built.rowKeys[size_t(from)];
        if (byDay)
            std::copy_n(built.dayGroups.begin() + ptrdiff_t(size_t(from) * days), days,
                        fresh.dayGroups.begin() + ptrdiff_t(size_t(to) * days));
    };
    for (int r = 0; r < first; ++r)
        copyRow(r, r);
    for (int i = 0; i < int(order.size()); ++i) {
        const int to = first + i;
        if (order[size_t(i)] >= 0) {
            copyRow(order[size_t(i)], to);
        } else {
            // One gone leaves her row empty while she works on this choice: the rows below
            // stay where she saw them. No key: nothing acts on it.
            for (int c = 0; c < fresh.cols; ++c)
                if (children && fresh.DayOfColumn(c) > 0)
                    fresh.at(to, c).background = Background::Outside;
        }
        // The number is of the place.
        fresh.at(to, 0).text = Num(i + 1);
    }
    for (int r = 0; r < tail; ++r)
        copyRow(end + r, first + int(order.size()) + r);
}

void SetAttendanceMark(Cell& cell, int status, bool counted) {
    Builder::SetAttendanceMark(cell, status, counted);
}

}  // namespace kv::registers::grid
