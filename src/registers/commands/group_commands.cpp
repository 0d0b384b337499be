/*
 * Carries out the list-window commands that write several rows at once: copying a group's
 * evaluation months to other groups, moving a group to another age group or swapping two
 * evaluation-month rows, and filling the room-sanitation journal for one day. Each command returns
 * a RunOutcome that tells the window what to show, reload, filter and select. Questions go through
 * the ChoiceSeam, the editor seam in CommandEnv or msg::Show. Writes happen inside a
 * kv::dao::Transaction that is committed only as the last step, so a kv::Error thrown earlier
 * never reaches the commit.
 */
#include "registers/commands/group_commands.h"

#include "core/group_history.h"
#include "core/lookup_lists.h"
#include "database/db_procedures.h"
#include "platform/convert.h"
#include "platform/dao/jet_sql.h"
#include "platform/error.h"
#include "platform/messages.h"

namespace kv::registers::commands {

using kv::dao::Database;
using kv::dao::Recordset;
using kv::database::LookupValue;
namespace msg = kv::messages;
namespace reg = kv::core;

namespace {

// A lookup read as the number at the start of its text; 0 for no row.
qint32 lookupNumber(Database& db, const QString& sql, const QString& field,
                    const kv::dao::Params& params) {
    // The leading "0" makes an empty or null lookup read as 0, and Val takes the number at the
    // start: "12" becomes "012", which is 12, and no row gives "0", which is 0.
    return qint32(
        kv::convert::Val(QStringLiteral("0") + LookupValue(db, sql, field, params).toString()));
}

}  // namespace

RunOutcome CopyRowsToGroups(Database& db, RegisterCode code, const FilterChoice& first,
                            const ChoiceSeam& choose) {
    RunOutcome out;
    // Only register 66 has this command; any other register gets an empty outcome, with nothing to
    // show or reload.
    if (code != reg::RegEvaluationPeriods) return out;
    // The source group is the first filter's choice; with no choice it is 0, and the months of idg
    // 0 are copied.
    const qint32 source = first.Choice().value_or(0);

    // The selection stays at -1 until a group is read, and kGroupChoiceCode asks the dialog to
    // record the confirmed choice under that code.
    ChoiceRequest request{QStringLiteral("Выберите группу КУДА копировать"),
                          QStringLiteral("Выберите группу:"),
                          {},
                          -1,
                          kGroupChoiceCode};
    try {
        Recordset groups = db.OpenRecordset(reg::LookupSql(34, 0).toString());
        if (!groups.Eof()) {
            // "Все" with id 0 heads the list only when there are groups, and starts selected; id 0
            // later means every group except the source.
            request.items.push_back({QStringLiteral("Все"), 0});
            request.selected = 0;
        }
        for (; !groups.Eof(); groups.MoveNext())
            request.items.push_back({groups.Value(QStringLiteral("gfu")).toString(),
                                     qint32(groups.Value(QStringLiteral("IDG")).toInt())});
    } catch (const kv::Error&) {
        // An unreadable group list is an empty one.
    }
    // Without a seam the choice counts as cancelled, and a cancel ends quietly with no problem.
    const ChoiceResult choice = choose ? choose(request) : ChoiceResult{};
    if (!choice.confirmed) return out;
    // Confirmed with no value, as when the list was empty and no index was current.
    if (!choice.chosen) {
        out.problem = Problem{
            QStringLiteral("Не было выбрано значение куда копировать. Копирование невозможно.")};
        return out;
    }

    int added = 0;
    try {
        kv::dao::Transaction transaction(db);
        // The sources are opened once and rewound with MoveFirst for each target group.
        Recordset sources =
            db.OpenRecordset(QStringLiteral("SELECT * FROM period_ozenki WHERE idg=?;"), {source});
        // The source group is always excluded, so choosing the source itself finds no target and
        // ends with the "already filled" status.
        kv::dao::Params targetParams{source};
        QString targetSql = QStringLiteral("select * from groupp where idg<>? ");
        if (*choice.chosen != 0) {
            targetSql += QStringLiteral(" and idg=?;");
            targetParams.append(*choice.chosen);
        }
        Recordset targets = db.OpenRecordset(targetSql, targetParams);
        for (; !targets.Eof(); targets.MoveNext()) {
            const QVariant target = targets.Value(QStringLiteral("IDG"));
            for (sources.MoveFirst(); !sources.Eof(); sources.MoveNext()) {
                const QVariant month = sources.Value(QStringLiteral("mes"));
                const QVariant count = LookupValue(
                    db,
                    QStringLiteral("select count(IDPEROZ) as s from period_ozenki where idg =? "
                                   "and mes=?"),
                    QStringLiteral("s"), {target, month});
                // A month the target already has is skipped, so a second run adds nothing: source
                // months 9, 10 and 11 against a target holding 10 add two rows.
                if (count.toInt() != 0) continue;
                db.Execute(QStringLiteral("INSERT INTO period_ozenki (idg, mes) VALUES (?, ?);"),
                           {target, month});
                ++added;
            }
        }
        // Commit comes only after every target is done; an error in any insert skips it.
        transaction.commit();
    } catch (const kv::Error& e) {
        out.problem = Problem{QStringLiteral("Копирование не выполнено: ") + e.description()};
        return out;
    }

    // When nothing was added there is a status line but no information box.
    if (added > 0) {
        out.statusText = QStringLiteral("Скопировано строк ") + QString::number(added);
        out.information = QStringLiteral("Копирование выполнено. Всего скопировано строк ") +
                          QString::number(added);
    } else {
        out.statusText =
            QStringLiteral("Данные во всех группах уже заполнены. Копирование не выполнено.");
    }
    return out;
}

RunOutcome MoveGroupToAgeGroup(Database& db, const MoveRequest& request, MoveDirection direction) {
    RunOutcome out;
    const RegisterCode code = request.code;
    if (code != reg::RegGroups && code != reg::RegEvaluationPeriods) return out;
    // Both registers act only on the upper list; with another control active the command does
    // nothing.
    if (!request.upperListActive) return out;
    const int rows = int(request.keys.size());
    // `position` is 1-based into `keys`, so 0 (no selection) or a value past the last row is
    // refused.
    if (request.position < 1 || request.position > rows) {
        out.problem = Problem{QStringLiteral(
            "Не выделена строка. Сначала выделите строку, которую нужно переместить.")};
        return out;
    }
    const bool up = direction == MoveDirection::Up;
    const auto selectedKey = request.keys[size_t(request.position - 1)];

    if (code == reg::RegGroups) {
        // The current age group comes from the first filter, and its year `yj` is looked up; a
        // missing row gives 0.
        const qint32 current = request.first.Choice().value_or(0);
        const qint32 year =
            lookupNumber(db, QStringLiteral("select * from type_group where IDTG=?;"),
                         QStringLiteral("yj"), {current});
        // Up searches for greater years in ascending order and Down for smaller years in
        // descending order, so the nearest year comes first: with years 1, 2 and 3 and the current
        // at 2, Up finds year 3 and Down finds year 1.
        const qint32 target =
            lookupNumber(db,
                         QStringLiteral("select * from type_group where yj") +
                             (up ? QStringLiteral(">") : QStringLiteral("<")) +
                             QStringLiteral("? order by yj ") +
                             (up ? QString() : QStringLiteral("desc")) + QStringLiteral(";"),
                         QStringLiteral("idtg"), {year});
        // No age group lies further in that direction, and the lookup gave 0.
        if (target == 0) {
            out.problem =
                Problem{QStringLiteral("Не найдена ") +
                        (up ? QStringLiteral("следующая") : QStringLiteral("предыдущая")) +
                        QStringLiteral(" возрастная группа!")};
            return out;
        }
        // A row without a key is left alone, with no message.
        if (!selectedKey) return out;
        try {
            // A change dated later would take the group back from that date on.
            if (const auto refusal = reg::AgeGroupMoveRefusal(db, *selectedKey)) {
                out.problem = Problem{*refusal};
                return out;
            }
            reg::GroupAgeTypeToday(*selectedKey, current, target);
        } catch (const kv::Error& e) {
            // Nothing was written: the group stays where the list shows it.
            out.problem =
                Problem{QStringLiteral("Группа не переведена в другую возрастную группу: ") +
                        e.description()};
            return out;
        }
        // The filter moves to the target age group when that group is in its list, and the moved
        // group stays selected after the reload.
        const int index = request.first.IndexOf(target);
        if (index >= 0) out.firstFilterIndex = index;
        out.reload = true;
        out.selectUpperKey = *selectedKey;
        return out;
    }

    // Evaluation months: the row and its neighbour exchange their contents, keeping their keys.
    const int neighbour = request.position + (up ? -1 : 1);
    if (neighbour < 1 || neighbour > rows) return out;
    const auto otherKey = request.keys[size_t(neighbour - 1)];
    if (!selectedKey || !otherKey) return out;
    try {
        kv::dao::Transaction transaction(db);
        const QString sql = QStringLiteral("SELECT * FROM period_ozenki WHERE idperoz=?;");
        Recordset a = db.OpenRecordset(sql, {*selectedKey});
        Recordset b = db.OpenRecordset(sql, {*otherKey});
        // Returning here leaves the transaction uncommitted, before anything has been written.
        if (a.Eof() || b.Eof()) return out;
        // Row a's values are kept first, because a is overwritten with b's before b takes them.
        const QVariant groupA = a.Value(QStringLiteral("idg"));
        const QVariant monthA = a.Value(QStringLiteral("mes"));
        a.Edit();
        a.SetValue(QStringLiteral("idg"), b.Value(QStringLiteral("idg")));
        a.SetValue(QStringLiteral("mes"), b.Value(QStringLiteral("mes")));
        a.Update();
        b.Edit();
        b.SetValue(QStringLiteral("idg"), groupA);
        b.SetValue(QStringLiteral("mes"), monthA);
        b.Update();
        transaction.commit();
    } catch (const kv::Error& e) {
        out.problem = Problem{e.description()};
        return out;
    }
    out.reload = true;
    // The selection follows the contents: moving row 3 up puts its month under the key of row 2,
    // and that key is selected.
    out.selectUpperKey = *otherKey;
    return out;
}

RunOutcome FillSanitationRegister(Database& db, const Period& period, const CommandEnv& env) {
    RunOutcome out;
    out.period = period;
    EditorRequest request;
    request.registerCode = reg::RegSanitationFillDefaults;
    request.recordId = 0;
    // Without an editor seam, or when the screen is not saved, the outcome keeps the old period
    // and asks for no reload.
    const EditorResult params = env.editor ? env.editor(request) : EditorResult{};
    if (!params.saved) return out;

    const QDate date = params.sanitationDate;
    // The time is passed as a parsed Jet time when it parses, else as the raw text; the same value
    // goes to the lookup, the delete and the inserts, so all three match the same rows.
    const auto parsedTime = kv::dao::ParseJetTime(params.sanitationTime);
    const QVariant time = parsedTime ? QVariant(*parsedTime) : QVariant(params.sanitationTime);
    const kv::dao::Params same{date, params.sanitationWorkId, time};

    // The period shows the filled day, whatever is written.
    const Period widened = WidenPeriod(period, date);
    out.periodStartChanged = widened.from != period.from;
    out.periodEndChanged = widened.to != period.to;
    out.period = widened;
    out.reload = true;

    bool existing = false;
    try {
        existing = !db.OpenRecordset(QStringLiteral("select * from j_room_work where jdate = ? and "
                                                    "idrw = ? and time1 = ? ;"),
                                     same)
                        .Eof();
    } catch (const kv::Error& e) {
        out.problem = Problem{QStringLiteral("Заполнение не выполнено: ") + e.description()};
        return out;
    }
    // The default answer is No, and anything but Yes cancels with only a status line.
    if (existing &&
        msg::Show(QStringLiteral("На выбранную дату ") + kv::convert::FormatDate(date) +
                      QStringLiteral(" в \"Журнале контроля санитарного состояния помещений\" уже "
                                     "внесена информация. Для продолжения операции необходимо "
                                     "заменить данные. Продолжить?"),
                  msg::Icon::Exclamation, msg::Buttons::YesNo,
                  msg::Answer::No) != msg::Answer::Yes) {
        out.statusText = QStringLiteral("Операция отменена пользователем.");
        return out;
    }

    int written = 0;
    try {
        kv::dao::Transaction transaction(db);
        // The old rows of the same day, work and time are deleted in the same transaction as the
        // new inserts, so they disappear only if the new rows are committed.
        if (existing)
            db.Execute(QStringLiteral("DELETE * From j_room_work WHERE jdate = ?  and idrw = ? and "
                                      "time1 = ?;"),
                       same);
        Recordset rooms = db.OpenRecordset(QStringLiteral("select * from room"));
        for (; !rooms.Eof(); rooms.MoveNext()) {
            db.Execute(QStringLiteral("INSERT INTO j_room_work (IDR, IDRW, jdate, time1, comment) "
                                      "VALUES (?, ?, ?, ?, ?);"),
                       {rooms.Value(QStringLiteral("IDR")), params.sanitationWorkId, date, time,
                        params.sanitationNote});
            // The list comes back standing on the filled day, not on the period's first row.
            if (written == 0) out.selectUpperKey = qint32(db.LastInsertId());
            ++written;
        }
        // Without a room nothing is replaced: the day keeps the rows it had.
        if (written > 0) transaction.commit();
    } catch (const kv::Error& e) {
        // No row is selected after a failure, since the rows were not committed.
        out.selectUpperKey.reset();
        out.problem =
            Problem{QStringLiteral("Заполнение не выполнено, записи журнала не изменены: ") +
                    e.description()};
        return out;
    }

    // Reached when the room table is empty: the delete was not committed, and the rows already on
    // that day remain.
    if (written == 0) {
        out.problem = Problem{QStringLiteral(
            "Ни одной строки не записано: в справочнике \"Помещения\" нет ни одного помещения.")};
        out.statusText = QStringLiteral("Строки не записаны.");
        return out;
    }
    out.information =
        QStringLiteral("Операция выполнена успешно! Записано строк: ") + QString::number(written);
    out.statusText = QStringLiteral("Операция выполнена успешно.");
    return out;
}

}  // namespace kv::registers::commands
