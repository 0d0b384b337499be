#include "core/group_history.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <optional>

#include "core/app_state.h"
#include "core/child_history.h"
#include "core/log.h"
#include "core/record_names.h"
#include "core/step.h"
#include "platform/busy.h"
#include "platform/convert.h"
#include "platform/dao/database.h"
#include "platform/error.h"

namespace kv::core {

namespace {

QDate DateOf(const QVariant& value) {
    if (value.typeId() == QMetaType::QDateTime) return value.toDateTime().date();
    return value.toDate();
}

std::optional<qint64> KeyOf(const QVariant& value) {
    return WholeKeyOf(value);
}

// Where a child's rows of J_GCHILD are in the recordset over the whole table.
struct ChildRows {
    int first = -1;  // the first row with IDG1=0, -1 when there is none
    bool any = false;
};

// `withoutGroup`: children left without a group, who get their first row when she chooses it.
void CompleteChildHistory(kv::dao::Database& db, const QSet<qint32>& withoutGroup) {
    kv::dao::Recordset children = db.OpenRecordset(QStringLiteral("select * from child"));
    // The history is read once for every child: one pass over the table costs less than two
    // queries per child, even by its index on IDCH.
    kv::dao::Recordset history;
    QHash<qint64, ChildRows> byChild;
    // Without the history no child can be completed.
    const bool read = kv::dao::ContinueInTransaction(db, "group history: read", [&] {
        history = db.OpenRecordset(QStringLiteral("select * from j_gchild"));
        for (; !history.Eof(); history.MoveNext()) {
            const std::optional<qint64> idch = KeyOf(history.Value(QStringLiteral("IDCH")));
            if (!idch) continue;
            ChildRows& rows = byChild[*idch];
            rows.any = true;
            const std::optional<qint64> idg1 = KeyOf(history.Value(QStringLiteral("IDG1")));
            if (rows.first < 0 && idg1 == 0) rows.first = history.AbsolutePosition();
        }
    });
    if (!read) return;
    std::optional<FirstRowWriter> firstRows;
    QSet<qint32> completed;
    for (; !children.Eof(); children.MoveNext()) {
        // A child that fails is left as it is; the next one goes on.
        kv::dao::ContinueInTransaction(db, "group history: child", [&] {
            const QVariant idchValue = children.Value(QStringLiteral("IDCH"));
            const std::optional<qint64> idch = KeyOf(idchValue);
            if (!idch) return;  // no row can belong to it
            const QVariant arrivalValue = children.Value(QStringLiteral("date_arrival"));
            const QDate arrival = DateOf(arrivalValue);
            ChildRows& rows = byChild[*idch];

            if (rows.first >= 0) {
                history.SetAbsolutePosition(rows.first);
                const QDate dated = DateOf(history.Value(QStringLiteral("jgcdate")));
                if (dated.isValid() && arrival.isValid() && dated != arrival) {
                    const ChildHistory before = ReadChildHistory(db, qint32(*idch));
                    history.Edit();
                    history.SetValue(QStringLiteral("jgcdate"), arrival);
                    history.Update();
                    // The days between the two dates change group, and so do their marks.
                    KeepMarkGroups(db, qint32(*idch), before, ReadChildHistory(db, qint32(*idch)));
                }
            }

            if (!rows.any && !withoutGroup.contains(qint32(*idch))) {
                if (!firstRows) firstRows.emplace(db);
                firstRows->Add(idchValue, children.Value(QStringLiteral("IDG")),
                               arrival.isValid() ? QVariant(arrival) : QVariant());
                rows.any = true;
                completed.insert(qint32(*idch));
            }
        });
    }
    // The marks of a child given its first row follow it: written before, they may store
    // another group than the one the history now gives their days.
    kv::dao::ContinueInTransaction(db, "group history: marks",
                                   [&] { PutMarksInStep(db, completed); });
}

// Whether `group` names a group of the file.
bool GroupExists(kv::dao::Database& db, const QVariant& group) {
    const std::optional<qint64> key = KeyOf(group);
    return key && *key != 0 &&
           !db.OpenRecordset(QStringLiteral("SELECT 1 FROM groupp WHERE IDG=?"), {*key}).Eof();
}

// The group the latest of the child's marks was stored with, of the groups the file has; 0 when
// none was.
qint32 GroupOfLatestMark(kv::dao::Database& db, qint32 child) {
    QDate latest;
    qint32 group = 0;
    for (const MarkTable& t : MarkTables(db)) {
        kv::dao::Recordset rs = db.OpenRecordset(
            QStringLiteral("SELECT ") + t.day + QStringLiteral(", IDG FROM ") + t.table +
                QStringLiteral(" WHERE IDCH=? AND ") + t.day +
                QStringLiteral(" IS NOT NULL AND IDG IN (SELECT IDG FROM groupp) ORDER BY ") +
                t.day + QStringLiteral(" DESC, ") + t.key + QStringLiteral(" DESC"),
            {child});
        if (rs.Eof()) continue;
        const QDate day = rs.Date(0);
        if (latest.isValid() && day <= latest) continue;
        latest = day;
        group = qint32(KeyOf(rs.Value(1)).value_or(0));
    }
    return group;
}

// A child stored without a group (files of earlier versions hold such children) is in no list
// of children, so his card could not be opened. He takes the group of his latest history row,
// else the group his latest mark was stored with. The children for whom neither gives one are
// returned: she chooses their group in their cards.
std::vector<ChildWithoutGroup> GiveChildrenTheirGroups(kv::dao::Database& db) {
    std::vector<ChildWithoutGroup> left;
    kv::dao::Recordset children = db.OpenRecordset(QStringLiteral(
        "SELECT * FROM child WHERE IDG IS NULL OR IDG NOT IN (SELECT IDG FROM groupp) ORDER BY "
        "IDCH"));
    for (; !children.Eof(); children.MoveNext()) {
        const std::optional<qint64> key = KeyOf(children.Value(QStringLiteral("IDCH")));
        if (!key) continue;
        const qint32 child = qint32(*key);
        qint32 group = 0;
        const ChildHistory history = ReadChildHistory(db, child);
        // The latest row: of the latest date, the later written; a row without a date is older
        // than any.
        for (auto row = history.rbegin(); row != history.rend() && group == 0; ++row)
            if (row->date.isValid() && GroupExists(db, row->to)) group = row->to;
        for (auto row = history.rbegin(); row != history.rend() && group == 0; ++row)
            if (GroupExists(db, row->to)) group = row->to;
        if (group == 0) group = GroupOfLatestMark(db, child);
        if (group != 0) {
            db.Execute(QStringLiteral("UPDATE child SET IDG=? WHERE IDCH=?"), {group, child});
            continue;
        }
        left.push_back({child, ChildNameOf(children)});
    }
    std::stable_sort(left.begin(), left.end(), [](const auto& a, const auto& b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    return left;
}

// The first day a group's days are known on, for a group whose history holds no date: its first
// mark, or the first day a child's stay puts him in it, whichever is earlier; today without
// either.
QDate FirstKnownDay(kv::dao::Database& db, qint32 group, const QDate& today);

// An age-group row stored without a date lists its group in no month window, while the reports
// count its children. The row that starts the group's history takes the group's first day.
// Rows without a date after a dated one stay as they are: the dated rows list the group.
void DateUndatedGroupRows(kv::dao::Database& db, const QDate& today) {
    kv::dao::Recordset undated = db.OpenRecordset(QStringLiteral(
        "SELECT DISTINCT IDG FROM j_tgroup WHERE jtgdate IS NULL AND IDG IS NOT NULL"));
    for (; !undated.Eof(); undated.MoveNext()) {
        const std::optional<qint64> key = KeyOf(undated.Value(0));
        if (!key) continue;
        const qint32 group = qint32(*key);
        const GroupAgeHistory rows = ReadGroupHistory(db, group);
        // A row whose stored day does not read keeps it: the start names it, she mends it.
        QSet<qint32> unread;
        for (kv::dao::Recordset rs = db.OpenRecordset(
                 QStringLiteral("SELECT IDJTGR FROM j_tgroup WHERE IDG=? AND jtgdate IS NOT NULL "
                                "AND NOT IsDate(jtgdate)"),
                 {group});
             !rs.Eof(); rs.MoveNext())
            if (const std::optional<qint64> row = KeyOf(rs.Value(0))) unread.insert(qint32(*row));
        // The undated rows written before the first dated one; the last of them without a
        // stored day holds the age group the group had until then.
        std::optional<qint32> first;
        QDate firstDated;
        for (const GroupHistoryRow& row : rows) {
            if (row.date.isValid()) {
                firstDated = row.date;
                break;
            }
            if (!unread.contains(row.key)) first = row.key;
        }
        if (!first) continue;
        const QDate day = FirstKnownDay(db, group, today);
        // The group's days are all after its first dated row: it lists every one of them.
        if (firstDated.isValid() && day >= firstDated) continue;
        db.Execute(QStringLiteral("UPDATE j_tgroup SET jtgdate=? WHERE IDJTGR=?"), {day, *first});
    }
}

// The keys of the groups the file has.
QSet<qint32> GroupKeys(kv::dao::Database& db) {
    QSet<qint32> keys;
    for (kv::dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT IDG FROM groupp"));
         !rs.Eof(); rs.MoveNext())
        if (const std::optional<qint64> key = KeyOf(rs.Value(0)); key && *key != 0)
            keys.insert(qint32(*key));
    return keys;
}

// The marks of a child's days from `first` until `end` (invalid: no end): how many, and the
// group of `groups` the latest of them was stored with (0: none was).
struct MarksOfDays {
    int count = 0;
    qint32 group = 0;
};
MarksOfDays MarksBetween(kv::dao::Database& db, const std::vector<MarkTable>& tables, qint32 child,
                         const QDate& first, const QDate& end, const QSet<qint32>& groups) {
    MarksOfDays marks;
    QDate latest;
    for (const MarkTable& t : tables) {
        QString sql = QStringLiteral("SELECT ") + t.day + QStringLiteral(", IDG FROM ") + t.table +
                      QStringLiteral(" WHERE IDCH=? AND ") + t.day + QStringLiteral(">=?");
        kv::dao::Params params{child, first};
        if (end.isValid()) {
            sql += QStringLiteral(" AND ") + t.day + QStringLiteral("<?");
            params << end;
        }
        for (kv::dao::Recordset rs = db.OpenRecordset(sql, params); !rs.Eof(); rs.MoveNext()) {
            ++marks.count;
            const std::optional<qint64> group = KeyOf(rs.Value(1));
            if (!group || !groups.contains(qint32(*group))) continue;
            if (latest.isValid() && rs.Date(0) <= latest) continue;
            latest = rs.Date(0);
            marks.group = qint32(*group);
        }
    }
    return marks;
}

// A child's dated rows of one day give the later written; the others only stand in the way:
// the last written stays, from the group the first came from, unless that brings him back to
// where the day began (his first row excepted). Returns the rows taken away.
int MendSameDayChildRows(kv::dao::Database& db, ChildHistory& rows) {
    int removed = 0;
    ChildHistory kept;
    const QString remove = QStringLiteral("DELETE FROM j_gchild WHERE IDJGC=?");
    for (size_t i = 0; i < rows.size();) {
        size_t end = i + 1;
        while (rows[i].date.isValid() && end < rows.size() && rows[end].date == rows[i].date)
            ++end;
        if (end - i == 1) {
            kept.push_back(rows[i++]);
            continue;
        }
        ChildHistoryRow last = rows[end - 1];
        last.from = rows[i].from;
        for (size_t k = i; k + 1 < end; ++k)
            db.Execute(remove, {rows[k].key});
        removed += int(end - i - 1);
        const bool first = std::none_of(kept.begin(), kept.end(),
                                        [](const ChildHistoryRow& r) { return r.date.isValid(); });
        if (!first && last.from == last.to) {
            db.Execute(remove, {last.key});
            ++removed;
        } else {
            db.Execute(QStringLiteral("UPDATE j_gchild SET IDG1=? WHERE IDJGC=?"),
                       {last.from, last.key});
            kept.push_back(last);
        }
        i = end;
    }
    rows = kept;
    return removed;
}

// A child's dated rows into a group no longer in the book put his days in no month window,
// while the reports count his marks by the group they store. Each such row takes the group
// those marks were stored with; without them, the group the next row says he left, for his
// latest row his present group, else the group he came from. Returns the rows changed.
int MendRowsToMissingGroups(kv::dao::Database& db, const std::vector<MarkTable>& tables,
                            qint32 child, qint32 present, ChildHistory& rows,
                            const QSet<qint32>& groups, int& marks) {
    int changed = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        ChildHistoryRow& row = rows[i];
        if (!row.date.isValid() || groups.contains(row.to)) continue;
        // His days in it end on the next later date.
        ChildHistoryRow* next = nullptr;
        for (size_t k = i + 1; k < rows.size() && !next; ++k)
            if (rows[k].date.isValid() && rows[k].date > row.date) next = &rows[k];
        const MarksOfDays days =
            MarksBetween(db, tables, child, row.date, next ? next->date : QDate(), groups);
        qint32 group = days.group;
        if (group == 0 && next && groups.contains(next->from)) group = next->from;
        if (group == 0 && !next && groups.contains(present)) group = present;
        if (group == 0 && groups.contains(row.from)) group = row.from;
        if (group == 0) continue;
        if (next && next->from == row.to) {
            db.Execute(QStringLiteral("UPDATE j_gchild SET IDG1=? WHERE IDJGC=?"),
                       {group, next->key});
            next->from = group;
        }
        ++changed;
        marks += days.count;
        // A move that leaves him where he was is no move: it goes (his first row stays).
        const bool first = std::none_of(rows.begin(), rows.begin() + qsizetype(i),
                                        [](const ChildHistoryRow& r) { return r.date.isValid(); });
        if (!first && group == row.from) {
            db.Execute(QStringLiteral("DELETE FROM j_gchild WHERE IDJGC=?"), {row.key});
            rows.erase(rows.begin() + qsizetype(i--));
            continue;
        }
        db.Execute(QStringLiteral("UPDATE j_gchild SET IDG2=? WHERE IDJGC=?"), {group, row.key});
        row.to = group;
    }
    return changed;
}

// Children's histories out of step with themselves, of files of earlier versions: rows of one
// day, rows into a group no longer in the book, a child's group that is not his latest row's.
// The marks of the children whose history changed follow it.
void MendChildHistories(kv::dao::Database& db, HistoryMends& mends, QSet<qint32>& missing,
                        QSet<qint32>& regrouped) {
    const QSet<qint32> groups = GroupKeys(db);
    const std::vector<MarkTable> tables = MarkTables(db);
    QHash<qint32, ChildHistory> histories = ReadChildHistories(db);
    QSet<qint32> moved;
    kv::dao::Recordset children =
        db.OpenRecordset(QStringLiteral("SELECT IDCH, IDG FROM child ORDER BY IDCH"));
    for (; !children.Eof(); children.MoveNext()) {
        const std::optional<qint64> key = KeyOf(children.Value(0));
        if (!key) continue;
        const qint32 child = qint32(*key);
        const auto it = histories.find(child);
        if (it == histories.end()) continue;
        ChildHistory& rows = *it;
        const qint32 present = qint32(KeyOf(children.Value(1)).value_or(0));
        const int removed = MendSameDayChildRows(db, rows);
        const int changed = MendRowsToMissingGroups(db, tables, child, present, rows, groups,
                                                    mends.marksOfThoseRows);
        mends.sameDayChildRows += removed;
        mends.rowsToMissingGroups += changed;
        if (removed + changed > 0) moved.insert(child);
        if (changed > 0) missing.insert(child);
        // His group is that of his latest row, as the month windows have it.
        const auto latest = std::find_if(rows.rbegin(), rows.rend(),
                                         [](const ChildHistoryRow& r) { return r.date.isValid(); });
        if (latest == rows.rend() || latest->to == present || !groups.contains(latest->to))
            continue;
        db.Execute(QStringLiteral("UPDATE child SET IDG=? WHERE IDCH=?"), {latest->to, child});
        regrouped.insert(child);
    }
    PutMarksInStep(db, moved);
}

// A group's age group (groupp.IDTG) is its latest row's, as the month windows have it from that
// row's date on. Returns the groups changed.
int PutGroupTypesInStep(kv::dao::Database& db) {
    std::optional<QSet<qint32>> types;
    if (db.TableExists(QStringLiteral("type_group"))) {
        types.emplace();
        for (kv::dao::Recordset rs =
                 db.OpenRecordset(QStringLiteral("SELECT IDTG FROM type_group"));
             !rs.Eof(); rs.MoveNext())
            if (const std::optional<qint64> key = KeyOf(rs.Value(0))) types->insert(qint32(*key));
    }
    QHash<qint32, qint32> latest;
    for (kv::dao::Recordset rs = db.OpenRecordset(
             QStringLiteral("SELECT IDG, IDTG2 FROM j_tgroup WHERE jtgdate IS NOT NULL AND "
                            "IsDate(jtgdate) AND IDG IS NOT NULL ORDER BY IDG, jtgdate, IDJTGR"));
         !rs.Eof(); rs.MoveNext())
        if (const std::optional<qint64> group = KeyOf(rs.Value(0)))
            latest[qint32(*group)] = qint32(KeyOf(rs.Value(1)).value_or(0));
    int changed = 0;
    for (kv::dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT IDG, IDTG FROM groupp"));
         !rs.Eof(); rs.MoveNext()) {
        const std::optional<qint64> group = KeyOf(rs.Value(0));
        if (!group) continue;
        const auto row = latest.constFind(qint32(*group));
        if (row == latest.constEnd() || *row == 0 || (types && !types->contains(*row)) ||
            KeyOf(rs.Value(1)) == qint64(*row))
            continue;
        db.Execute(QStringLiteral("UPDATE groupp SET IDTG=? WHERE IDG=?"), {*row, *group});
        ++changed;
    }
    return changed;
}

void CompleteGroupHistory(kv::dao::Database& db, const QDate& today) {
    kv::dao::Recordset groups = db.OpenRecordset(QStringLiteral("select * from groupp"));
    for (; !groups.Eof(); groups.MoveNext()) {
        // A group that fails is left as it is; the next one goes on.
        kv::dao::ContinueInTransaction(db, "group history: group", [&] {
            kv::dao::Recordset rows = db.OpenRecordset(
                QStringLiteral("select * from j_tgroup where idg=") +
                groups.Value(QStringLiteral("IDG")).toString() + QStringLiteral(";"));
            if (rows.Eof()) {
                rows.AddNew();
                rows.SetValue(QStringLiteral("IDTG1"), 0);
                rows.SetValue(QStringLiteral("IDTG2"), groups.Value(QStringLiteral("IDTG")));
                rows.SetValue(QStringLiteral("IDG"), groups.Value(QStringLiteral("IDG")));
                // Its marks and its children's days of earlier days stay within its history,
                // where the month windows and the group entries reach them.
                rows.SetValue(
                    QStringLiteral("jtgdate"),
                    FirstKnownDay(db, groups.Value(QStringLiteral("IDG")).toInt(), today));
                rows.Update();
            }
        });
    }
}

}  // namespace

GroupHistoryPass InitGroupHistory(const QDate& today) {
    AppState& app = App();
    if (!app.AppDb) return {};
    kv::dao::Database& db = *app.AppDb;
    // A file without the tables of children and groups (the structure check makes them in every
    // file it opens) has no history to put in step.
    for (const char* table : {"child", "groupp", "j_gchild", "j_tgroup"})
        if (!db.TableDefinition(QString::fromLatin1(table))) return {};
    // One transaction for the pass, whole or not at all: a child's first row and the marks put in
    // step with it go together (the next pass completes only children without history, and would
    // never put those marks in step), and the first pass over a large file writes a row per
    // child, each of which would otherwise wait for the disk. A pass that cannot start one is
    // left to the next start, and she is told why.
    GroupHistoryPass pass;
    std::optional<kv::dao::Transaction> transaction;
    try {
        transaction.emplace(db);
    } catch (...) {
        kv::LogContinuedFailure("group history: begin");
        pass.failures << FailureCause();
        return pass;
    }
    // Files of earlier versions: a child without a group takes one before his history is
    // completed from it, and a group's undated first row its first day.
    // The records of a file not yet put in step are read whole, once (stay_mends.h); a step that
    // fails leaves them to the next start.
    const bool records = !RecordsInStep(db);
    std::optional<kv::busy::Work> work;
    if (records) work.emplace(QStringLiteral("Проверка записей базы данных"));
    // A step that fails is skipped and the next one runs; why it failed is kept for her. A failed
    // transaction ends the pass.
    const auto step = [&](const char* where, auto&& run) {
        try {
            run();
            return true;
        } catch (...) {
            if (db.TransactionFailed()) throw;
            kv::LogContinuedFailure(where);
            const QString cause = FailureCause();
            if (!pass.failures.contains(cause)) pass.failures << cause;
            return false;
        }
    };
    bool recordsDone = records;
    const auto recordStep = [&](const char* where, auto&& run) {
        if (records) recordsDone = step(where, run) && recordsDone;
    };
    // Every later step compares dates: they are read in the stored form first.
    QSet<qint32> moved;
    recordStep("group history: stored dates", [&] {
        const StoredDates dates = RewriteStoredDates(db, moved);
        pass.mended.storedDates = dates.written;
        pass.mended.unreadRecords = dates.unreadable;
    });
    step("group history: children without a group",
         [&] { pass.withoutGroup = GiveChildrenTheirGroups(db); });
    step("group history: undated age groups", [&] { DateUndatedGroupRows(db, today); });
    // Earlier saves of the group editor could give a group two age groups on one day.
    step("group history: one age group a day",
         [&] { pass.mended.sameDayGroupRows = MendSameDayGroupRows(db); });
    recordStep("group history: marks of a day",
               [&] { pass.mended.sameDayMarks = MergeSameDayMarks(db); });
    // Before the illnesses over the same days are separated: an illness without its last day
    // or with its days reversed is over days of the others only once it has them in order.
    recordStep("group history: illness days", [&] {
        const IllnessDays days = DateIllnessDays(db);
        pass.mended.illnessDays = NamesOf(db, Named::Children, days.dated);
        pass.mended.illnessOrder = NamesOf(db, Named::Children, days.reversed);
        pass.mended.unknownDiseases = NamesOf(db, Named::Children, IllnessesOfUnknownDisease(db));
        pass.mended.unknownHygiene = NamesOf(db, Named::Staff, StaffWithUnknownHygieneMarks(db));
        // After an illness's missing day is read: one without either stays without.
        for (UnreadRecord& r : UnshownMarks(db, MarkScope::Grids))
            pass.mended.unreadRecords.push_back(std::move(r));
        // An illness's group is its first day's.
        moved.unite(days.dated);
        moved.unite(days.reversed);
    });
    recordStep("group history: illnesses of a day", [&] {
        const IllnessSeparation illnesses = SeparateIllnesses(db);
        pass.mended.sameIllnesses = illnesses.merged;
        pass.mended.illnesses = NamesOf(db, Named::Children, illnesses.children);
        // An illness's group is its first day's.
        moved.unite(illnesses.children);
    });
    // Before the first rows are dated on the arrivals: a first row follows its arrival.
    recordStep("group history: stays", [&] {
        const StayWidening widened = WidenStays(db);
        pass.mended.arrivals = NamesOf(db, Named::Children, widened.arrivals);
        pass.mended.leavings = NamesOf(db, Named::Children, widened.leavings);
        pass.mended.hirings = NamesOf(db, Named::Staff, widened.hirings);
        pass.mended.dismissals = NamesOf(db, Named::Staff, widened.dismissals);
        moved.unite(widened.arrivals);
    });
    // After the arrivals are widened: a move is before the arrival that stays.
    recordStep("group history: moves before arrivals", [&] {
        const QSet<qint32> dated = DateMovesBeforeArrivals(db);
        pass.mended.movesBeforeArrival = NamesOf(db, Named::Children, dated);
        moved.unite(dated);
    });
    QSet<qint32> left;
    for (const ChildWithoutGroup& child : pass.withoutGroup)
        left.insert(child.id);
    step("group history: children", [&] { CompleteChildHistory(db, left); });
    // After the first rows are dated: a first row dated on a move's day is one of two rows of
    // that day.
    HistoryMends children;
    QSet<qint32> missing, regrouped;
    if (step("group history: children in step", [&] {
            MendChildHistories(db, children, missing, regrouped);
            children.missingGroupChildren = NamesOf(db, Named::Children, missing);
            children.childGroups = NamesOf(db, Named::Children, regrouped);
        })) {
        pass.mended.rowsToMissingGroups = children.rowsToMissingGroups;
        pass.mended.marksOfThoseRows = children.marksOfThoseRows;
        pass.mended.sameDayChildRows = children.sameDayChildRows;
        pass.mended.missingGroupChildren = children.missingGroupChildren;
        pass.mended.childGroups = children.childGroups;
    }
    // The marks of days whose dates or bounds were rewritten take the group their history gives.
    recordStep("group history: marks in step", [&] { PutMarksInStep(db, moved); });
    step("group history: groups", [&] { CompleteGroupHistory(db, today); });
    recordStep("group history: group starts",
               [&] { pass.mended.groupStarts = NamesOf(db, Named::Groups, WidenGroupStarts(db)); });
    step("group history: age groups in step",
         [&] { pass.mended.groupTypes = PutGroupTypesInStep(db); });
    recordStep("group history: records of nobody", [&] { pass.gone = RecordsOfPersonsGone(db); });
    if (records && recordsDone)
        step("group history: records in step", [&] { KeepRecordsInStep(db); });
    transaction->commit();
    return pass;
}

QString ChildrenWithoutGroupMessage(const std::vector<ChildWithoutGroup>& children) {
    QStringList names;
    for (const ChildWithoutGroup& child : children)
        names << child.name;
    return QStringLiteral(
               "У этих детей в базе данных не указана группа, поэтому их записи не "
               "видны в журналах и не учитываются в отчетах:\n") +
           names.join(u'\n') +
           QStringLiteral("\n\nОни показаны в справочнике «Дети» в списке групп под строкой «") +
           QString::fromUtf16(kChildrenWithoutGroupText) +
           QStringLiteral("». Откройте карточку каждого ребенка и выберите его группу.");
}

QString HistoryMendsDetails(const HistoryMends& mends) {
    const QStringList shown = UnreadRecordLines(mends.unreadRecords);
    const QStringList all = UnreadRecordLines(mends.unreadRecords, int(mends.unreadRecords.size()));
    return shown == all ? QString() : all.join(QStringLiteral(";\n")) + u'.';
}

QString HistoryMendsMessage(const HistoryMends& mends) {
    if (!mends.Any()) return QString();
    QStringList lines;
    const auto line = [&](int count, const QString& text) {
        if (count > 0) lines << QStringLiteral("- ") + text.arg(count);
    };
    // Those she checks are named: "2 — Иванов Иван, Петров Петр": the first few and how many more.
    const auto list = [](const QStringList& names) {
        constexpr qsizetype kNamed = 5;
        QString text = QString::number(names.size()) + QStringLiteral(" — ") +
                       names.mid(0, kNamed).join(QStringLiteral(", "));
        if (names.size() > kNamed)
            text += QStringLiteral(" и ещё ") + QString::number(names.size() - kNamed);
        return text;
    };
    const auto named = [&](const QStringList& names, const QString& text) {
        if (!names.isEmpty()) lines << QStringLiteral("- ") + text.arg(list(names));
    };
    if (mends.rowsToMissingGroups > 0)
        lines << QStringLiteral("- переводы детей в группы, которых больше нет (записей: ") +
                     QString::number(mends.rowsToMissingGroups) +
                     (mends.marksOfThoseRows > 0
                          ? QStringLiteral(", отметок за эти дни: %1; детей: %2): дети возвращены "
                                           "в группы, указанные в их отметках, и отметки видны в "
                                           "журналах;")
                                .arg(mends.marksOfThoseRows)
                                .arg(list(mends.missingGroupChildren))
                          : QStringLiteral("; детей: %1): дети возвращены в группы, из которых "
                                           "переведены;")
                                .arg(list(mends.missingGroupChildren)));
    line(mends.sameDayChildRows,
         QStringLiteral("лишние переводы детей в один день (записей убрано: %1): остался "
                        "последний перевод дня;"));
    named(mends.childGroups,
          QStringLiteral("группа в карточке ребенка не совпадала с его последним переводом "
                         "(детей: %1): указана группа последнего перевода;"));
    line(mends.sameDayGroupRows,
         QStringLiteral("две возрастные группы у группы в один день (записей убрано: %1): "
                        "осталась одна;"));
    line(mends.groupTypes,
         QStringLiteral("возрастная группа в списке групп не совпадала с последней записью "
                        "истории группы (групп: %1): указана возрастная группа этой записи;"));
    line(mends.storedDates,
         QStringLiteral("даты, записанные в другом виде (значений: %1): записаны как даты;"));
    if (!mends.unreadRecords.empty())
        lines << QStringLiteral(
                     "- записи, дату или отметку которых программа не может прочитать "
                     "(записей: ") +
                     QString::number(mends.unreadRecords.size()) +
                     QStringLiteral(
                         "): они оставлены как есть; журналы по месяцам не показывают записи "
                         "без даты или с датой, которую нельзя прочитать (списки показывают их в "
                         "каждом периоде, а дату, записанную цифрами, — в периоде этой даты), а "
                         "неизвестную отметку показывают знаком «") +
                     QString::fromUtf16(kUnknownDiseaseMark) +
                     QStringLiteral("», отчеты их не учитывают и перечисляют:\n    ") +
                     UnreadRecordLines(mends.unreadRecords).join(QStringLiteral(";\n    ")) +
                     (HistoryMendsDetails(mends).isEmpty()
                          ? QStringLiteral(";")
                          : QStringLiteral(" (все записи — в подробностях);"));
    line(mends.sameDayMarks,
         QStringLiteral("вторые отметки человека за один день (записей убрано: %1): осталась "
                        "отметка, которую показывает журнал, с данными остальных;"));
    named(mends.illnesses,
          QStringLiteral("болезни одного ребенка в одни и те же дни (детей: %1): каждая болезнь "
                         "теперь в свои дни, прежняя заканчивается накануне следующей") +
              (mends.sameIllnesses > 0
                   ? QStringLiteral(", одинаковые записи объединены (убрано: %1);")
                         .arg(mends.sameIllnesses)
                   : QStringLiteral(";")));
    named(mends.illnessDays,
          QStringLiteral("болезни без даты окончания или начала (детей: %1): недостающая дата "
                         "указана по отметкам «Б» и «НБ», идущим подряд от известной, а без них "
                         "равна ей;"));
    named(mends.movesBeforeArrival,
          QStringLiteral("перевод ребенка датирован раньше его зачисления (детей: %1): ребенок "
                         "зачислен в группу, в которую переведен, а если его отметки после "
                         "зачисления стоят в прежней группе, перевод датирован его первой "
                         "отметкой в новой группе;"));
    named(mends.illnessOrder,
          QStringLiteral("дата окончания болезни раньше даты начала (детей: %1): даты поменяны "
                         "местами;"));
    named(mends.unknownDiseases,
          QStringLiteral("болезни с заболеванием, которого нет в справочнике «Заболевания» "
                         "(детей: %1): в журнале заболеваемости они показаны знаком «") +
              QString::fromUtf16(kUnknownDiseaseMark) +
              QStringLiteral("», откройте их и выберите заболевание;"));
    named(mends.unknownHygiene,
          QStringLiteral("отметки гигиенического журнала сотрудников с обозначением, которого нет "
                         "в справочнике «Условные обозначения» (сотрудников: %1): в журнале они "
                         "показаны знаком «") +
              QString::fromUtf16(kUnknownDiseaseMark) +
              QStringLiteral("», откройте их и выберите обозначение;"));
    named(mends.arrivals,
          QStringLiteral("дата зачисления позже первых отметок ребенка (детей: %1): указана "
                         "дата первой отметки;"));
    named(mends.leavings,
          QStringLiteral("дата выпуска раньше последних отметок ребенка (детей: %1): указана "
                         "дата последней отметки;"));
    named(mends.hirings,
          QStringLiteral("дата приема на работу позже первых отметок сотрудника (сотрудников: "
                         "%1): указана дата первой отметки;"));
    named(mends.dismissals,
          QStringLiteral("дата увольнения раньше последних отметок сотрудника (сотрудников: "
                         "%1): указана дата последней отметки;"));
    named(mends.groupStarts,
          QStringLiteral("группа существует с даты позже своих отметок или зачисления детей "
                         "(групп: %1): указана дата первой из них;"));
    lines.last().chop(1);
    lines.last() += u'.';
    // Records only named, none changed: the message must not say that something was mended.
    const qsizetype onlyNamed = qsizetype(!mends.unreadRecords.empty()) +
                                qsizetype(!mends.unknownDiseases.isEmpty()) +
                                qsizetype(!mends.unknownHygiene.isEmpty());
    if (onlyNamed == lines.size())
        return QStringLiteral(
                   "В базе данных найдены записи, оставшиеся от прежних версий программы, "
                   "которые журналы и отчеты не могут показать и посчитать как остальные; "
                   "в базе данных ничего не изменено:\n") +
               lines.join(u'\n');
    return QStringLiteral(
               "В базе данных исправлены записи, оставшиеся от прежних версий программы, "
               "чтобы журналы и отчеты показывали и считали все отметки одинаково:\n") +
           lines.join(u'\n');
}

QString PassFailuresMessage(const QStringList& failures) {
    if (failures.isEmpty()) return {};
    return QStringLiteral(
               "Проверка записей базы данных выполнена не полностью: часть записей, оставшихся "
               "от прежних версий программы, не исправлена, и журналы и отчеты могут показывать "
               "и считать их не так, как они хранятся. Проверка повторится при следующем "
               "запуске программы.\r\n\r\n") +
           failures.join(QStringLiteral("\r\n"));
}

QString RecordsOfNobodyMessage(const RecordsOfNobody& gone) {
    if (gone.count == 0) return {};
    QStringList where;
    for (const RecordsOfNobody::Register& r : gone.registers) {
        QString line = QStringLiteral("- \"") + r.title + QStringLiteral("\": записей ") +
                       QString::number(r.count);
        if (r.first.isValid() && r.first == r.last)
            line += QStringLiteral(", ") + kv::convert::FormatDate(r.first);
        else if (r.first.isValid())
            line += QStringLiteral(", с ") + kv::convert::FormatDate(r.first) +
                    QStringLiteral(" по ") + kv::convert::FormatDate(r.last);
        where << line;
    }
    return QStringLiteral(
               "В базе данных есть записи детей или сотрудников, которых в ней больше нет:\n") +
           where.join(QStringLiteral(";\n")) +
           QStringLiteral(".\n\nЖурналы, списки и отчеты их не показывают и не учитывают.");
}

std::optional<QString> AgeGroupMoveRefusal(kv::dao::Database& db, qint32 group,
                                           const QDate& today) {
    kv::dao::Recordset later = db.OpenRecordset(
        QStringLiteral("SELECT jtgdate, IDTG2 FROM j_tgroup WHERE IDG=? AND IsDate(jtgdate) AND "
                       "jtgdate>? ORDER BY jtgdate DESC, IDJTGR DESC"),
        {group, today});
    if (later.Eof()) return std::nullopt;
    QString type;
    kv::ContinueOnError("age group name", [&] {
        const kv::dao::Recordset name = db.OpenRecordset(
            QStringLiteral("SELECT tgname FROM type_group WHERE IDTG=?"), {later.Value(1)});
        if (!name.Eof()) type = kv::convert::ToText(name.Value(0)).trimmed();
    });
    return QStringLiteral("С ") + kv::convert::FormatDate(later.Date(0)) +
           QStringLiteral(" группа \"") + GroupStartOf(db, group).name +
           QStringLiteral("\" переходит в возрастную группу \"") + type +
           QStringLiteral(
               "\": перевести ее сегодня нельзя, иначе с этой даты журналы и список "
               "групп разойдутся. Измените возрастную группу или дату в карточке "
               "группы.");
}

void GroupAgeTypeToday(qint32 groupId, qint32 oldType, qint32 newType) {
    AppState& app = App();
    if (!app.AppDb) return;
    kv::dao::Database& db = *app.AppDb;
    const QString id = QString::number(groupId);
    // The grids read the history, the register lists the group's own age group: the two are
    // written together or not at all.
    kv::dao::Transaction transaction(db);
    kv::dao::Recordset today =
        db.OpenRecordset(QStringLiteral("SELECT * FROM j_tgroup where IDG=") + id +
                         QStringLiteral(" and jtgdate=date();"));
    if (today.Eof()) {
        if (oldType != newType) {
            today.AddNew();
            today.SetValue(QStringLiteral("IDTG1"), oldType);
            today.SetValue(QStringLiteral("IDTG2"), newType);
            today.SetValue(QStringLiteral("IDG"), groupId);
            today.SetValue(QStringLiteral("jtgdate"), QDate::currentDate());
            today.Update();
        }
    } else {
        // The row already holds the age group the group had before today: keep it.
        const QVariant before = today.Value(QStringLiteral("IDTG1"));
        if (before.isValid() && !before.isNull() && before.toInt() == newType) {
            today.Delete();
        } else {
            today.Edit();
            today.SetValue(QStringLiteral("IDTG2"), newType);
            today.Update();
        }
    }
    kv::dao::Recordset group = db.OpenRecordset(QStringLiteral("SELECT * FROM groupp WHERE idg=") +
                                                id + QStringLiteral(";"));
    if (!group.Eof()) {
        group.Edit();
        group.SetValue(QStringLiteral("IDTG"), newType);
        group.Update();
    }
    transaction.commit();
}

namespace {

qint32 StoredGroupNumber(const kv::dao::Recordset& rs, int i) {
    return rs.IsNull(i) ? 0 : qint32(kv::convert::Val(kv::convert::ToText(rs.Value(i))));
}

QVariant DateOrNull(const QDate& date) {
    return date.isValid() ? QVariant(date) : QVariant();
}

// The latest row: of the latest date (a row without one is older than any), the last written.
size_t LatestRow(const GroupAgeHistory& rows) {
    size_t latest = 0;
    for (size_t i = 1; i < rows.size(); ++i)
        if (!rows[latest].date.isValid() ||
            (rows[i].date.isValid() && rows[i].date >= rows[latest].date))
            latest = i;
    return latest;
}

// The date from which the history lists the group at all: its earliest row's.
QDate HistoryStart(const GroupAgeHistory& rows) {
    QDate start;
    for (const GroupHistoryRow& row : rows)
        if (row.date.isValid() && (!start.isValid() || row.date < start)) start = row.date;
    return start;
}

}  // namespace

GroupAgeHistory ReadGroupHistory(kv::dao::Database& db, qint32 group) {
    GroupAgeHistory rows;
    kv::dao::Recordset rs = db.OpenRecordset(
        QStringLiteral("SELECT IDJTGR, IDTG1, IDTG2, jtgdate FROM j_tgroup WHERE IDG=? ORDER BY "
                       "IDJTGR;"),
        {group});
    for (; !rs.Eof(); rs.MoveNext())
        rows.push_back({StoredGroupNumber(rs, 0), StoredGroupNumber(rs, 1),
                        StoredGroupNumber(rs, 2), rs.IsNull(3) ? QDate() : rs.Date(3)});
    return rows;
}

GroupAgeHistory GroupHistoryAfterSave(const GroupAgeHistory& before, const GroupSave& save) {
    GroupAgeHistory rows = before;
    if (rows.empty()) {
        const bool second = save.typeFrom != save.existsFrom;
        rows.push_back(
            {0, save.openedType, save.newType, second ? save.existsFrom : save.typeFrom});
        if (second) rows.push_back({0, save.openedType, save.newType, save.typeFrom});
        return rows;
    }
    if (save.datesEdited) {
        rows.front().date = save.existsFrom;
        // A new age type starts a row of its own (below); the last row keeps its date then.
        if (rows.size() > 1 && save.newType == save.openedType) rows.back().date = save.typeFrom;
    }
    const size_t latest = LatestRow(rows);
    const GroupHistoryRow last = rows[latest];
    if (last.to != save.newType) {
        // A group has one age group on a day: on the latest row's own date the new type corrects
        // that row; from a later date it adds to the history, the earlier type keeping its row.
        if (last.date.isValid() && save.typeFrom == last.date)
            rows[latest].to = save.newType;
        else
            rows.push_back({0, last.to, save.newType, save.typeFrom});
    } else if (last.date != save.typeFrom) {
        const QDate shown = before.front().date;
        const bool oneRow = before.size() == 1;
        if (oneRow && save.typeFrom == shown) {
            // She changed "Существует с" alone: the row keeps it.
        } else if (oneRow && save.existsFrom != shown && save.existsFrom != save.typeFrom) {
            rows.push_back({0, save.newType, save.newType, save.typeFrom});
        } else {
            rows[latest].date = save.typeFrom;
        }
    }
    return rows;
}

void WriteGroupHistory(kv::dao::Database& db, qint32 group, const GroupSave& save) {
    WriteLog(QStringLiteral("Записываем таблицу рабочую по группе"));
    const GroupAgeHistory before = ReadGroupHistory(db, group);
    const GroupAgeHistory after = GroupHistoryAfterSave(before, save);
    for (size_t i = 0; i < before.size() && i < after.size(); ++i) {
        if (after[i].date == before[i].date && after[i].to == before[i].to) continue;
        db.Execute(QStringLiteral("UPDATE j_tgroup SET jtgdate=?, IDTG2=? WHERE IDJTGR=?"),
                   {DateOrNull(after[i].date), after[i].to, after[i].key});
        WriteLog(QStringLiteral("Редактирование строки"));
    }
    for (size_t i = before.size(); i < after.size(); ++i) {
        const GroupHistoryRow& row = after[i];
        db.Execute(QStringLiteral("INSERT INTO j_tgroup (IDTG1, IDTG2, IDG, jtgdate) VALUES "
                                  "(?, ?, ?, ?)"),
                   {row.from, row.to, group, DateOrNull(row.date)});
        if (before.empty() && i > 0) {
            WriteLog(QStringLiteral("Дублирование"));
            continue;
        }
        // A new group's line names the date from which it has its age group.
        WriteLog(QStringLiteral("Новая строка: ") + QString::number(row.from) +
                 QStringLiteral(", ") + QString::number(row.to) + QStringLiteral(", ") +
                 QString::number(group) + QStringLiteral(", ") +
                 kv::convert::FormatDate(before.empty() ? save.typeFrom : row.date));
    }
}

std::optional<GroupOrderRefusal> GroupOrderRefusalOf(const GroupAgeHistory& before,
                                                     const GroupSave& save) {
    const GroupAgeHistory after = GroupHistoryAfterSave(before, save);
    for (size_t i = 0; i < after.size(); ++i) {
        const GroupHistoryRow& row = after[i];
        // A row whose date stays as stored makes no day of two age groups that was not there.
        if (!row.date.isValid() || (i < before.size() && before[i].date == row.date)) continue;
        // The first row starts the history, any other one follows every row before it.
        const bool first = i == 0;
        for (size_t j = 0; j < after.size(); ++j) {
            const GroupHistoryRow& other = after[j];
            if (j == i || !other.date.isValid()) continue;
            if (first ? other.date > row.date : other.date < row.date) continue;
            GroupOrderRefusal refusal;
            refusal.date =
                first && save.existsFrom == row.date ? GroupDate::ExistsFrom : GroupDate::TypeFrom;
            refusal.other = other.date;
            refusal.otherType = other.to;
            refusal.before = first;
            refusal.typeChanged = before.empty() || save.newType != before[LatestRow(before)].to;
            return refusal;
        }
    }
    return std::nullopt;
}

QString GroupOrderMessage(const QString& caption, const GroupOrderRefusal& refusal,
                          const QString& otherType) {
    const QString day = kv::convert::FormatDate(refusal.other);
    QString text = QStringLiteral("Дата \"") + caption + QStringLiteral("\" должна быть ") +
                   (refusal.before ? QStringLiteral("раньше ") : QStringLiteral("позже ")) + day +
                   QStringLiteral(": с этой даты группа в возрастной группе \"") + otherType +
                   QStringLiteral("\", а в один день у группы одна возрастная группа.");
    if (refusal.typeChanged && !refusal.before)
        text += QStringLiteral(" Чтобы исправить возрастную группу с ") + day +
                QStringLiteral(", оставьте эту дату.");
    return text;
}

int MendSameDayGroupRows(kv::dao::Database& db) {
    kv::dao::Transaction transaction(db);
    kv::dao::Recordset rs = db.OpenRecordset(
        QStringLiteral("SELECT IDG, jtgdate, min(IDJTGR), max(IDJTGR) FROM j_tgroup WHERE NOT "
                       "jtgdate IS NULL AND IsDate(jtgdate) GROUP BY IDG, jtgdate HAVING count(*) "
                       "> 1"));
    int removed = 0;
    for (; !rs.Eof(); rs.MoveNext()) {
        const QVariant group = rs.Value(0), day = rs.Value(1), first = rs.Value(2);
        QVariant last = rs.Value(3);
        // On the group's latest day its present age group tells which row it went on with.
        const kv::dao::Recordset present = db.OpenRecordset(
            QStringLiteral("SELECT max(IDJTGR) FROM j_tgroup WHERE IDG=? AND jtgdate=? AND "
                           "IDTG2=(SELECT IDTG FROM groupp WHERE IDG=?) AND jtgdate=(SELECT "
                           "max(jtgdate) FROM j_tgroup WHERE IDG=? AND IsDate(jtgdate))"),
            {group, day, group, group});
        if (!present.Eof() && !present.IsNull(0)) last = present.Value(0);
        db.Execute(QStringLiteral("UPDATE j_tgroup SET IDTG1=(SELECT IDTG1 FROM j_tgroup WHERE "
                                  "IDJTGR=?) WHERE IDJTGR=?"),
                   {first, last});
        removed += db.Execute(
            QStringLiteral("DELETE FROM j_tgroup WHERE IDG=? AND jtgdate=? AND IDJTGR<>?"),
            {group, day, last});
    }
    transaction.commit();
    return removed;
}

namespace {

// The children whose days in `group` begin on a known day before `day`: put in it by their
// arrival or a move. One without an arrival date and without a dated row into the group has no
// such day: the group's later start leaves him in the month windows from then on. The first of
// them to begin is `firstChild` (0: none).
ChildrenBefore ChildrenInGroupBefore(kv::dao::Database& db, qint32 group, const QDate& day,
                                     qint32& firstChild) {
    ChildrenBefore found;
    const QDate earliest(1753, 1, 1);
    qint32 first = 0;
    const QHash<qint32, ChildStayDays> stays = ReadChildStays(db);
    for (auto it = stays.cbegin(); it != stays.cend(); ++it) {
        for (const StaySpan& span : StaySpans(*it, {}, earliest, day.addDays(-1))) {
            if (span.group != group) continue;
            if (span.first == earliest) break;
            ++found.count;
            if (!found.first.isValid() || span.first < found.first ||
                (span.first == found.first && it.key() < first)) {
                found.first = span.first;
                first = it.key();
            }
            break;
        }
    }
    firstChild = first;
    return found;
}

// The same, with the first one's name.
ChildrenBefore ChildrenInGroupBefore(kv::dao::Database& db, qint32 group, const QDate& day) {
    qint32 first = 0;
    ChildrenBefore found = ChildrenInGroupBefore(db, group, day, first);
    if (first == 0) return found;
    const kv::dao::Recordset rs = db.OpenRecordset(
        QStringLiteral("SELECT fam & \" \" & name_sh FROM child WHERE IDCH=?"), {first});
    if (!rs.Eof()) found.firstName = kv::convert::ToText(rs.Value(0)).trimmed();
    return found;
}

QDate FirstKnownDay(kv::dao::Database& db, qint32 group, const QDate& today) {
    QDate first = MarksDatedBefore(db, QStringLiteral("IDG"), group, today).first;
    qint32 firstChild = 0;
    const QDate child = ChildrenInGroupBefore(db, group, today, firstChild).first;
    if (child.isValid() && (!first.isValid() || child < first)) first = child;
    return first.isValid() ? first : today;
}

}  // namespace

std::optional<GroupDateRefusal> GroupDatesRefusal(kv::dao::Database& db, qint32 group,
                                                  const GroupSave& save) {
    if (group == 0) return std::nullopt;
    const GroupAgeHistory before = ReadGroupHistory(db, group);
    const QDate was = HistoryStart(before);
    const QDate start = HistoryStart(GroupHistoryAfterSave(before, save));
    if (!start.isValid() || (was.isValid() && start <= was)) return std::nullopt;
    // The date past them: "Существует с" unless it stays before the new start.
    const bool existsFrom = save.existsFrom.isValid() && save.existsFrom >= start;
    const GroupDate date = existsFrom ? GroupDate::ExistsFrom : GroupDate::TypeFrom;
    const MarksBefore marks = MarksDatedBefore(db, QStringLiteral("IDG"), group, start);
    if (marks.count > 0) return GroupDateRefusal{date, marks, {}};
    const ChildrenBefore children = ChildrenInGroupBefore(db, group, start);
    if (children.count > 0) return GroupDateRefusal{date, {}, children};
    return std::nullopt;
}

QString GroupDateAfterChildrenMessage(const QString& caption, const ChildrenBefore& children) {
    return QStringLiteral("Дата \"") + caption +
           QStringLiteral(
               "\" не может быть позже зачисления или перевода детей в группу (детей "
               "до нее: ") +
           QString::number(children.count) + QStringLiteral(", первый - ") + children.firstName +
           QStringLiteral(", с ") + kv::convert::FormatDate(children.first) + QStringLiteral(").");
}

GroupStart GroupStartOf(kv::dao::Database& db, qint32 group) {
    if (group == 0) return {};
    GroupStart start{HistoryStart(ReadGroupHistory(db, group)), {}};
    const kv::dao::Recordset rs =
        db.OpenRecordset(QStringLiteral("SELECT gname FROM groupp WHERE IDG=?"), {group});
    if (!rs.Eof()) start.name = kv::convert::ToText(rs.Value(0)).trimmed();
    return start;
}

std::optional<QString> ArrivalBeforeGroup(kv::dao::Database& db, const ChildHistory& history,
                                          const QDate& openedArrival, const QDate& arrival,
                                          qint32 newGroup) {
    if (!arrival.isValid() || (openedArrival.isValid() && arrival >= openedArrival))
        return std::nullopt;
    qint32 first = newGroup;
    if (!history.empty())
        first =
            StartsWithArrival(history, openedArrival) ? history.front().to : history.front().from;
    const GroupStart group = GroupStartOf(db, first);
    if (!BeforeGroupStart(group, arrival)) return std::nullopt;
    return ArrivalBeforeGroupMessage(group);
}

}  // namespace kv::core
