#include "core/group_history.h"

#include <optional>

#include "core/app_state.h"
#include "platform/dao/database.h"

namespace kv::core {

namespace {

QDate DateOf(const QVariant& value) {
    if (value.typeId() == QMetaType::QDateTime) return value.toDateTime().date();
    return value.toDate();
}

void CompleteChildHistory(kv::dao::Database& db) {
    kv::dao::Recordset children = db.OpenRecordset(QStringLiteral("select * from child"));
    for (; !children.Eof(); children.MoveNext()) {
        try {
            const QString idch = children.Value(QStringLiteral("IDCH")).toString();
            const QVariant arrivalValue = children.Value(QStringLiteral("date_arrival"));
            const QDate arrival = DateOf(arrivalValue);

            kv::dao::Recordset first =
                db.OpenRecordset(QStringLiteral("select * from j_gchild where idch=") + idch +
                                 QStringLiteral(" and idg1=0;"));
            if (!first.Eof()) {
                const QDate dated = DateOf(first.Value(QStringLiteral("jgcdate")));
                if (dated.isValid() && arrival.isValid() && dated != arrival) {
                    first.Edit();
                    first.SetValue(QStringLiteral("jgcdate"), arrival);
                    first.Update();
                }
            }

            kv::dao::Recordset rows = db.OpenRecordset(
                QStringLiteral("select * from j_gchild where idch=") + idch + QStringLiteral(";"));
            if (rows.Eof()) {
                rows.AddNew();
                rows.SetValue(QStringLiteral("IDCH"), children.Value(QStringLiteral("IDCH")));
                rows.SetValue(QStringLiteral("IDG1"), 0);
                rows.SetValue(QStringLiteral("IDG2"), children.Value(QStringLiteral("IDG")));
                rows.SetValue(QStringLiteral("jgcdate"),
                              arrival.isValid() ? QVariant(arrival) : QVariant());
                rows.Update();
            }
        } catch (...) {
            // This child is left as it is; the next one goes on.
        }
    }
}

void CompleteGroupHistory(kv::dao::Database& db, const QDate& today) {
    kv::dao::Recordset groups = db.OpenRecordset(QStringLiteral("select * from groupp"));
    for (; !groups.Eof(); groups.MoveNext()) {
        try {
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
        } catch (...) {
            // This group is left as it is; the next one goes on.
        }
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
    try {
        transaction.emplace(db);
    } catch (...) {
    }
    try {
        CompleteChildHistory(db);
    } catch (...) {
    }
    try {
        CompleteGroupHistory(db, today);
    } catch (...) {
    }
    try {
        if (transaction) transaction->commit();
    } catch (...) {
    }
}

void GroupAgeTypeToday(qint32 groupId, qint32 oldType, qint32 newType) {
    AppState& app = App();
    if (!app.AppDb) return;
    kv::dao::Database& db = *app.AppDb;
    const QString id = QString::number(groupId);
    try {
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
    } catch (...) {
        // The history stays as it was; the group's own age group is still set below.
    }
    try {
        kv::dao::Recordset group = db.OpenRecordset(
            QStringLiteral("SELECT * FROM groupp WHERE idg=") + id + QStringLiteral(";"));
        if (!group.Eof()) {
            group.Edit();
            group.SetValue(QStringLiteral("IDTG"), newType);
            group.Update();
        }
    } catch (...) {
    }
}

}  // namespace kv::core
