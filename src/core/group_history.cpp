#include "core/group_history.h"

#include <QHash>
#include <optional>

#include "core/app_state.h"
#include "core/child_history.h"
#include "platform/dao/database.h"
#include "platform/error.h"

namespace kv::core {

namespace {

QDate DateOf(const QVariant& value) {
    if (value.typeId() == QMetaType::QDateTime) return value.toDateTime().date();
    return value.toDate();
}

// A whole-number key as the engine compares it in "idch=5"; none for Null, text or a fraction,
// which such a comparison with a child's number never matches.
std::optional<qint64> KeyOf(const QVariant& value) {
    if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int)
        return value.toLongLong();
    if (value.typeId() == QMetaType::Double) {
        const double d = value.toDouble();
        if (d == double(qint64(d))) return qint64(d);
    }
    return std::nullopt;
}

// Where a child's rows of J_GCHILD are in the recordset over the whole table.
struct ChildRows {
    int first = -1;  // the first row with IDG1=0, -1 when there is none
    bool any = false;
};

void CompleteChildHistory(kv::dao::Database& db) {
    kv::dao::Recordset children = db.OpenRecordset(QStringLiteral("select * from child"));
    // J_GCHILD has no index on IDCH: the table is read once, not twice per child.
    kv::dao::Recordset history;
    QHash<qint64, ChildRows> byChild;
    // Without the history no child can be completed.
    const bool read = kv::ContinueOnError("group history: read", [&] {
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
        kv::ContinueOnError("group history: child", [&] {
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

            if (!rows.any) {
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
    kv::ContinueOnError("group history: marks", [&] { PutMarksInStep(db, completed); });
}

void CompleteGroupHistory(kv::dao::Database& db, const QDate& today) {
    kv::dao::Recordset groups = db.OpenRecordset(QStringLiteral("select * from groupp"));
    for (; !groups.Eof(); groups.MoveNext()) {
        // A group that fails is left as it is; the next one goes on.
        kv::ContinueOnError("group history: group", [&] {
            kv::dao::Recordset rows = db.OpenRecordset(
                QStringLiteral("select * from j_tgroup where idg=") +
                groups.Value(QStringLiteral("IDG")).toString() + QStringLiteral(";"));
            if (rows.Eof()) {
                rows.AddNew();
                rows.SetValue(QStringLiteral("IDTG1"), 0);
                rows.SetValue(QStringLiteral("IDTG2"), groups.Value(QStringLiteral("IDTG")));
                rows.SetValue(QStringLiteral("IDG"), groups.Value(QStringLiteral("IDG")));
                rows.SetValue(QStringLiteral("jtgdate"), today);
                rows.Update();
            }
        });
    }
}

}  // namespace

void InitGroupHistory(const QDate& today) {
    AppState& app = App();
    if (!app.AppDb) return;
    kv::dao::Database& db = *app.AppDb;
    // One transaction for the pass: the first pass over a large file writes a row per child,
    // and each write would otherwise wait for the disk. An interrupted pass is completed by
    // the next one, so nothing depends on it being whole, and a pass that cannot start one
    // goes on without it.
    std::optional<kv::dao::Transaction> transaction;
    kv::ContinueOnError("group history: begin", [&] { transaction.emplace(db); });
    kv::ContinueOnError("group history: children", [&] { CompleteChildHistory(db); });
    kv::ContinueOnError("group history: groups", [&] { CompleteGroupHistory(db, today); });
    kv::ContinueOnError("group history: commit", [&] {
        if (transaction) transaction->commit();
    });
}

void GroupAgeTypeToday(qint32 groupId, qint32 oldType, qint32 newType) {
    AppState& app = App();
    if (!app.AppDb) return;
    kv::dao::Database& db = *app.AppDb;
    const QString id = QString::number(groupId);
    // A failure leaves the history as it was; the group's own age group is still set below.
    kv::ContinueOnError("group age history", [&] {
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
    });
    kv::ContinueOnError("group age type", [&] {
        kv::dao::Recordset group = db.OpenRecordset(
            QStringLiteral("SELECT * FROM groupp WHERE idg=") + id + QStringLiteral(";"));
        if (!group.Eof()) {
            group.Edit();
            group.SetValue(QStringLiteral("IDTG"), newType);
            group.Update();
        }
    });
}

}  // namespace kv::core
