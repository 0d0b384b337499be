/*
 * Carries out the edits a register's month grid makes on its cells: attendance marks, the counted
 * flag of an absence, day-off toggles, and the opening, naming and deleting of a day's record in
 * the fridge, storeroom, staff hygiene and illness registers. The cell functions check the grid's
 * register code and the cell's kind, and do nothing on a mismatch. Day rows are matched through
 * DaysSql with OnDay values, so a row belongs to a cell only as the grid reads it. A change that
 * would sit beside a record stored in a form no grid reads is refused. A change that touches an
 * illness's days asks through the AskWord callback before it writes.
 */
#include "registers/grid/edits.h"

#include <QLocale>
#include <optional>

#include "core/child_history.h"
#include "core/illness_attendance.h"
#include "core/record_names.h"
#include "core/unread_records.h"
#include "platform/convert.h"
#include "platform/dao/database.h"
#include "platform/error.h"

namespace kv::registers::grid {

using kv::core::OnDay;
using kv::dao::Database;
using kv::dao::Recordset;

namespace {

// The mark of a day's first row; none for no row.
kv::core::AttendanceMark StoredMark(const Recordset& rs) {
    // No row gives an empty mark, and a status outside 1 to 3 is read the same way, as no mark.
    if (rs.Eof()) return {};
    const qint64 status = rs.Int(rs.FieldIndex(QStringLiteral("status")));
    if (status < 1 || status > 3) return {};
    return {int(status), rs.Bool(rs.FieldIndex(QStringLiteral("statusUch")))};
}

// The refusal of `what` on `day` of the grid's row `key`, where a record of his of that day, or
// an illness of his that may hold it, is stored in a form no grid reads; "" when none.
kv::core::UnreadRefusal UnreadDayOfGrid(Database& db, const MonthGrid& grid, qint32 key,
                                        const QDate& day, const QString& what) {
    // Each day register that feeds this grid is checked in turn, and the first non-empty refusal
    // is returned.
    for (const kv::core::DayRegister* reg : kv::core::DayRegistersOfGrid(grid.filter.code)) {
        // A fridge's readings are of its room.
        kv::core::UnreadRefusal refusal =
            grid.filter.code == kFridge
                ? kv::core::UnreadDayOfRefusal(db, *reg, day, key, what, QStringLiteral("idr=?"),
                                               {grid.filter.roomId})
                : kv::core::UnreadDayOfRefusal(db, *reg, day, key, what);
        if (!refusal.isEmpty()) return refusal;
    }
    return {};
}

// Where a row is of the cell's day as the grid reads it (kv::core::DaysSql): a row whose day no
// grid reads is none of the cell's, to change, open or take away unseen.
QString DayRows() {
    return kv::core::DaysSql(QStringLiteral("jdate"));
}

// These are the four absence marks: Б and НБ are illness absences, П and НП other absences, and a
// leading Н means the absence is not counted, as AbsenceText spells out.
bool IsAbsenceMark(const QString& t) {
    return t == QStringLiteral("Б") || t == QStringLiteral("НБ") || t == QStringLiteral("П") ||
           t == QStringLiteral("НП");
}

}  // namespace

QString SaveErrorMessage(const kv::Error& error) {
    return QStringLiteral(
               "Возникла ошибка при сохранении данных. Проверьте, изменились ли данные в журнале. "
               "Ошибка: ") +
           QString::number(error.number()) + u' ' + error.description();
}

// Returns why a cell's day lies outside the person's stay, or an empty string when it does not.
QString OutsideReason(Database& db, const MonthGrid& grid, int row, int column) {
    const QDate day = grid.CellDate(column);
    if (grid.IsChildDayCell(row, column)) {
        // A day the child spent outside the shown groups: not yet admitted, gone, or elsewhere.
        if (grid.DayGroup(row, day.day()) != 0) return {};
        Recordset rs = db.OpenRecordset(
            QStringLiteral("select date_arrival, pol, status, date_direction from child where "
                           "IDCH=?"),
            {grid.rowKeys[size_t(row)]});
        // With no child row, the child reads as female and neither an arrival nor a leaving day
        // applies, so the reason falls through to another group.
        const bool male = !rs.Eof() && rs.Bool(1);
        const QString name = grid.text(row, 1);
        if (!rs.Eof() && !rs.IsNull(0) && day < rs.Date(0))
            return name +
                   (male ? QStringLiteral(" ещё не зачислен")
                         : QStringLiteral(" ещё не зачислена")) +
                   QStringLiteral(" в ДОО (см. дату поступления в справочнике \"Дети\")");
        // LeavingDay derives the day from the stored status and direction date; any later day is
        // refused.
        const std::optional<QDate> left =
            rs.Eof() ? std::nullopt : kv::core::LeavingDay(rs.Value(2), rs.Value(3));
        if (left && day > *left)
            return name + (male ? QStringLiteral(" выбыл") : QStringLiteral(" выбыла")) +
                   QStringLiteral(" из ДОО ") + kv::convert::FormatDate(*left) +
                   QStringLiteral(" (см. дату выбытия в справочнике \"Дети\")");
        // This is reached when the child had no group that day but was neither before arrival nor
        // after leaving.
        return name +
               (male ? QStringLiteral(" в этот день был") : QStringLiteral(" в этот день была")) +
               QStringLiteral(" в другой группе");
    }
    // Outside child cells, only the staff hygiene grid gives a reason, and only for a data row
    // with a valid day that the grid has painted as outside.
    if (grid.filter.code != kStaffHygiene || row < 1 || row >= grid.rows || !day.isValid() ||
        grid.at(row, column).background != Background::Outside)
        return {};
    // A day before the member's hiring or after the dismissal.
    Recordset rs =
        db.OpenRecordset(QStringLiteral("select pdate, status, pdate2 from personal where IDP=?"),
                         {grid.rowKeys[size_t(row)]});
    if (rs.Eof()) return {};
    const QString name = grid.text(row, 1);
    if (!rs.IsNull(0) && day < rs.Date(0))
        return name + QStringLiteral(" в этот день ещё не работает в ДОО: дата приема на работу ") +
               kv::convert::FormatDate(rs.Date(0)) +
               QStringLiteral(" (см. справочник \"Сотрудники\")");
    // A dismissal counts only with status -1 and a stored date; for example, with a dismissal on
    // the 10th, the 11th is refused and the 10th is not.
    if (rs.Int(1) == -1 && !rs.IsNull(2) && day > rs.Date(2))
        return name + QStringLiteral(" в этот день уже не работает в ДОО: дата увольнения ") +
               kv::convert::FormatDate(rs.Date(2)) +
               QStringLiteral(" (см. справочник \"Сотрудники\")");
    return {};
}

// Writes a present, ill or other mark into the child's j_attend row for the cell's day, creating
// the row if there is none, then updates the cell and the row's totals. The checks run in order:
// day off, outside the stay, unread records, then the illness question. Any refusal returns before
// anything is written.
Outcome MarkAttendance(Database& db, MonthGrid& grid, int row, int column, MarkMode mode,
                       bool counted, const kv::core::AskWord& ask) {
    if (grid.filter.code != kAttendance || !grid.IsChildDayCell(row, column)) return {};
    Cell& cell = grid.at(row, column);
    const QDate day = grid.CellDate(column);
    if (cell.background == Background::DayOff) {
        // The grid marks no day off, and "В" says so. A mark stored there before the day became
        // one can only go: she is told why it stays.
        if (cell.text == QStringLiteral("В") || cell.text.isEmpty()) return {};
        return {Outcome::Refused, QStringLiteral("Отметка «") + cell.text +
                                      QStringLiteral("» стоит на выходной день ") +
                                      kv::convert::FormatDate(day) +
                                      QStringLiteral(": изменить ее нельзя, можно только "
                                                     "удалить (клавиша Delete).")};
    }
    const qint32 child = grid.rowKeys[size_t(row)];
    const qint32 group = grid.DayGroup(row, day.day());
    if (const QString reason = OutsideReason(db, grid, row, column); !reason.isEmpty())
        return {Outcome::Refused, reason};
    // Present maps to 1, Ill to 2 and any other mode to 3; these are the only statuses StoredMark
    // accepts.
    const int status = mode == MarkMode::Present ? 1 : mode == MarkMode::Ill ? 2 : 3;
    // A mark of the child's day whose day is stored in a form the grid does not read may be her
    // record of the day, and a day off so stored may be the day: no mark is written beside
    // either, as the fill writes none.
    const QString what = QStringLiteral("Отметку за ") + kv::convert::FormatDate(day);
    // Both refusals are computed before either is tested, and the day-off refusal is reported
    // first.
    for (const kv::core::UnreadRefusal& refusal : {kv::core::UnreadDayOffRefusal(db, day, what),
                                                   UnreadDayOfGrid(db, grid, child, day, what)})
        if (!refusal.isEmpty()) return {Outcome::Refused, refusal.text, refusal.records};
    try {
        Recordset rs =
            db.OpenRecordset(QStringLiteral("select * from j_attend where IDCH=? and ") + DayRows(),
                             QVariantList{child} + OnDay(day));
        const kv::core::AttendanceMark before = StoredMark(rs);
        // Another mark than an illness's on a day an illness marks: only on her word.
        if (status != 2 && before.status != status)
            if (const auto illness = kv::core::IllnessMarking(db, child, day))
                if (!ask ||
                    !ask(kv::core::IllnessDayQuestion(day, *illness, before, {status, counted})))
                    return {};
        // A new row gets the child, the day, both inspection flags set and kNewDayTemperature.
        if (rs.Eof()) {
            rs.AddNew();
            rs.SetValue(QStringLiteral("IDCH"), child);
            rs.SetValue(QStringLiteral("jdate"), day);
            rs.SetValue(QStringLiteral("koga"), true);
            rs.SetValue(QStringLiteral("ped"), true);
            rs.SetValue(QStringLiteral("t"), kv::core::kNewDayTemperature);
        } else {
            rs.Edit();
        }
        // The mark is the day's: it counts in the group the child was in that day.
        rs.SetValue(QStringLiteral("IDG"), group);
        rs.SetValue(QStringLiteral("status"), status);
        rs.SetValue(QStringLiteral("statusUch"), counted);
        // The cell changes only after Update succeeds, so a failed save returns from the catch
        // with the grid unchanged.
        rs.Update();
    } catch (const kv::Error& e) {
        return {Outcome::Failed, SaveErrorMessage(e)};
    }
    SetAttendanceMark(cell, status, counted);
    RecountAttendanceTotals(grid, row, column);
    return {Outcome::Done, {}};
}

// Flips whether an absence counts, for every j_attend row of the child on that day, and also
// rewrites those rows' group to the day's group.
Outcome ToggleCounted(Database& db, MonthGrid& grid, int row, int column) {
    if (grid.filter.code != kAttendance || !grid.IsStayCell(row, column)) return {};
    Cell& cell = grid.at(row, column);
    if (!IsAbsenceMark(cell.text)) return {};
    // For example, НП (not counted now) writes statusUch true, while Б writes false.
    const bool counted = cell.text.startsWith(u'Н');  // not counted now: counted after
    try {
        const QDate day = grid.CellDate(column);
        db.Execute(
            QStringLiteral("UPDATE j_attend SET statusUch=?, IDG=? WHERE IDCH=? AND ") + DayRows(),
            QVariantList{counted, grid.DayGroup(row, day.day()), grid.rowKeys[size_t(row)]} +
                OnDay(day));
    } catch (const kv::Error& e) {
        return {Outcome::Failed, SaveErrorMessage(e)};
    }
    // The status comes from the cell's ill flag, because the update leaves the stored status as it
    // was.
    SetAttendanceMark(cell, cell.ill ? 2 : 3, counted);
    RecountAttendanceTotals(grid, row, column);
    return {Outcome::Done, {}};
}

// Removes every j_attend row of the child for the cell's day. When a row exists, it first asks:
// with the illness question if an illness marks the day and a mark is stored, otherwise with a
// deletion question only if the row holds more than the mark.
bool DeleteAttendance(Database& db, const MonthGrid& grid, int row, int column,
                      const kv::core::AskWord& ask) {
    if (grid.filter.code != kAttendance || !grid.IsStayCell(row, column)) return false;
    const qint32 child = grid.rowKeys[size_t(row)];
    const QDate day = grid.CellDate(column);
    const qint32 id = AttendanceRowId(db, grid, row, column);
    if (id != 0) {
        Recordset rs =
            db.OpenRecordset(QStringLiteral("select * from j_attend where IDJA=?"), {id});
        const kv::core::AttendanceMark before = StoredMark(rs);
        const QString name = kv::core::AttendanceRowHoldsMore(db, id)
                                 ? kv::core::RecordName(db, kAttendance, id)
                                 : QString();
        const auto illness =
            before.status != 0 ? kv::core::IllnessMarking(db, child, day) : std::nullopt;
        QString question;
        if (illness)
            question = kv::core::IllnessDayQuestion(day, *illness, before, {}, name);
        else if (!name.isEmpty())
            question = kv::core::DeleteQuestion({name}, {}, QStringLiteral("Удалить запись?"));
        // A question with no ask callback, or a refusal, returns false and deletes nothing.
        if (!question.isEmpty() && (!ask || !ask(question))) return false;
    }
    // When no row was found, this matches nothing and still reports true.
    db.Execute(QStringLiteral("DELETE * from j_attend where idch=? and ") + DayRows(),
               QVariantList{child} + OnDay(day));
    return true;
}

// Builds the absence line from the mark. Б reads as an illness absence that is counted and НП as
// an absence that is not counted; any other text, В included, reads as a non-illness absence not
// counted.
QString AbsenceText(const QString& mark) {
    const bool ill = mark == QStringLiteral("Б") || mark == QStringLiteral("НБ");
    const bool counted = mark == QStringLiteral("Б") || mark == QStringLiteral("П");
    return QStringLiteral("Пропуск ") + (ill ? QStringLiteral("по болезни ") : QString()) +
           (counted ? QString() : QStringLiteral("не ")) + QStringLiteral("учтен");
}

// Fills what the details view shows for an attendance cell: a day off, an absence with its counted
// flag, or a present day's inspections, temperature and comment, taken from the day's first row.
CellDetails ShowCellDetails(Database& db, const MonthGrid& grid, int row, int column) {
    CellDetails details;
    if (grid.filter.code != kAttendance || !grid.IsStayCell(row, column)) return details;
    const QString& text = grid.text(row, column);
    const qint32 child = grid.rowKeys[size_t(row)];
    const QDate day = grid.CellDate(column);
    // A day left without a mark (an illness that gave it up) still shows what its row holds.
    const bool unmarked = text.isEmpty();
    if (unmarked) {
        const qint32 id = AttendanceRowId(db, grid, row, column);
        // An empty cell shows details only when its row holds more than a mark; otherwise the
        // result stays empty.
        if (id == 0 || !kv::core::AttendanceRowHoldsMore(db, id)) return details;
    }
    if (text == QStringLiteral("В")) {
        // A day off shows nothing and stores nothing.
        details.kind = CellDetails::DayOff;
        details.absenceText = AbsenceText(text);
        return details;
    }
    if (IsAbsenceMark(text)) {
        details.kind = CellDetails::Absence;
        // The counted flag follows the shown mark, and the UPDATE writes that flag to the day's
        // rows.
        details.counted = text == QStringLiteral("Б") || text == QStringLiteral("П");
        details.absenceText = AbsenceText(text);
        db.Execute(QStringLiteral("UPDATE j_attend SET statusUch=? WHERE IDCH=? AND ") + DayRows(),
                   QVariantList{*details.counted, child} + OnDay(day));
        return details;
    }
    details.kind = CellDetails::Present;
    const QLocale ru(QLocale::Russian, QLocale::Russia);
    details.caption = ru.toString(day, QStringLiteral("dd MMMM yyyy")) + QStringLiteral(":  ") +
                      grid.text(row, 1) + (unmarked ? QStringLiteral(" (отметки нет)") : QString());
    details.lice = QStringLiteral("Осмотр на педикулез: ");
    details.skin = QStringLiteral("Осмотр на кожные заболевания: ");
    details.temperature = QStringLiteral("Температура: ");
    // OnDay supplies the lower and upper bounds for the two jdate placeholders, and the row with
    // the lowest IDJA supplies the values.
    Recordset rs = db.OpenRecordset(
        QStringLiteral("select ped, koga, t, comment from j_attend where idch=? and jdate>=? and "
                       "jdate<? order by IDJA"),
        QVariantList{child} + OnDay(day));
    if (rs.Eof()) return details;  // no row: the labels show no values
    details.lice += rs.Bool(0) ? QStringLiteral("пройден") : QStringLiteral("не пройден");
    details.skin += rs.Bool(1) ? QStringLiteral("пройден") : QStringLiteral("не пройден");
    // A day whose temperature was not taken would read "Температура: С".
    const QString temperature = kv::convert::ToText(rs.Value(2)).trimmed();
    details.temperature +=
        temperature.isEmpty() ? QStringLiteral("не измерялась") : temperature + u'С';
    details.comment = rs.Text(3);
    return details;
}

// Returns the lowest IDJA among the child's rows on the cell's day. It returns 0 for another
// register, a cell outside the stay, or no row, and callers test for 0 as none.
qint32 AttendanceRowId(Database& db, const MonthGrid& grid, int row, int column) {
    if (grid.filter.code != kAttendance || !grid.IsStayCell(row, column)) return 0;
    Recordset rs =
        db.OpenRecordset(QStringLiteral("select IDJA from j_attend where idch=? and ") + DayRows() +
                             QStringLiteral(" order by IDJA"),
                         QVariantList{grid.rowKeys[size_t(row)]} + OnDay(grid.CellDate(column)));
    return rs.Eof() ? 0 : qint32(rs.Int(0));
}

// Decides whether a cell's record can be opened, and with which id. Illness cells take the id kept
// in the cell, the fridge, storeroom and staff hygiene registers look it up, and other registers
// never open.
CellRecord FindCellRecord(Database& db, const MonthGrid& grid, int row, int column) {
    CellRecord record;
    const RegisterCode code = grid.filter.code;
    if (code == kIllness) {
        if (!grid.IsStayCell(row, column)) return record;
        record.recordId = grid.at(row, column).recordId;
    } else if (code == kFridge || code == kStaffHygiene || code == kStoreroom) {
        // The empty row of one gone (KeepRowOrder) has no record to open.
        if (row < 1 || row >= grid.rows || grid.DayOfColumn(column) == 0 ||
            grid.rowKeys[size_t(row)] == 0)
            return record;
        Recordset rs;
        const QDate day = grid.CellDate(column);
        const qint32 key = grid.rowKeys[size_t(row)];
        if (code == kFridge)
            rs = db.OpenRecordset(QStringLiteral("select idjtrej from j_temp_rej where idr=? and "
                                                 "idfrg=? and ") +
                                      DayRows(),
                                  QVariantList{grid.filter.roomId, key} + OnDay(day));
        else if (code == kStoreroom)
            rs = db.OpenRecordset(
                QStringLiteral("select JTVR from J_TEMP_VL_R where IDR=? and ") + DayRows(),
                QVariantList{key} + OnDay(day));
        else
            rs = db.OpenRecordset(
                QStringLiteral("select idjzsotr from j_zdor_sotrud where idp=? and ") + DayRows(),
                QVariantList{key} + OnDay(day));
        // A zero id on an open record means a new one, but a record of that day stored in a form
        // no grid reads is reported in its place.
        record.recordId = rs.Eof() ? 0 : qint32(rs.Int(0));
        if (record.recordId == 0) {
            const kv::core::UnreadRefusal refusal =
                UnreadDayOfGrid(db, grid, key, day,
                                QStringLiteral("Новую запись за ") + kv::convert::FormatDate(day));
            record.refusal = refusal.text;
            record.named = refusal.records;
            if (!record.refusal.isEmpty()) return record;
        }
    } else {
        return record;
    }
    record.open = true;
    record.rowKey = grid.rowKeys[size_t(row)];
    record.date = grid.CellDate(column);
    return record;
}

// Names the record that deleting the cell would remove, or returns empty when there is none to
// name; an attendance row is named only when it holds more than its mark.
QString CellDeletionName(Database& db, const MonthGrid& grid, int row, int column) {
    const RegisterCode code = grid.filter.code;
    if (code == kAttendance) {
        const qint32 id = AttendanceRowId(db, grid, row, column);
        if (id == 0 || !kv::core::AttendanceRowHoldsMore(db, id)) return {};
        return kv::core::RecordName(db, code, id);
    }
    const CellRecord record = FindCellRecord(db, grid, row, column);
    if (!record.open || record.recordId == 0) return {};
    return kv::core::RecordName(db, code, record.recordId);
}

// Deletes the day's rows of the fridge, staff hygiene or storeroom register for the row's key,
// without asking. It returns false for other registers, or for a header row, an empty row or a
// column that is not a day.
bool DeleteCellRecord(Database& db, const MonthGrid& grid, int row, int column) {
    const RegisterCode code = grid.filter.code;
    if (row < 1 || row >= grid.rows || grid.DayOfColumn(column) == 0 ||
        grid.rowKeys[size_t(row)] == 0)
        return false;
    const QDate day = grid.CellDate(column);
    const qint32 key = grid.rowKeys[size_t(row)];
    if (code == kFridge)
        db.Execute(
            QStringLiteral("DELETE * from j_temp_rej where idr= ? and idfrg= ? and ") + DayRows(),
            QVariantList{grid.filter.roomId, key} + OnDay(day));
    else if (code == kStaffHygiene)
        db.Execute(QStringLiteral("DELETE * from  j_zdor_sotrud where idp=? and ") + DayRows(),
                   QVariantList{key} + OnDay(day));
    else if (code == kStoreroom)
        db.Execute(QStringLiteral("DELETE * from J_TEMP_VL_R where idr=? and ") + DayRows(),
                   QVariantList{key} + OnDay(day));
    else
        return false;
    return true;
}

// Reads the illness's child and date range and plans the attendance marks for those days; an
// unknown id gives an empty result.
kv::core::ChildAttendance IllnessDeletionAttendance(Database& db, qint32 illnessId) {
    kv::core::ChildAttendance days;
    Recordset rs = db.OpenRecordset(
        QStringLiteral("select IDCH, date1, date2 FROM j_ill WHERE IDJI=?;"), {illnessId});
    if (rs.Eof()) return days;
    days.child = qint32(rs.Int(0));
    days.name = kv::core::ChildShortName(db, days.child);
    days.plan = kv::core::PlanIllnessAttendance(db, days.child, rs.Date(1), rs.Date(2), {}, {});
    return days;
}

// The attendance plan is written before the illness row is deleted, and both happen in one
// transaction that is committed only at the end.
void DeleteIllness(Database& db, qint32 illnessId, bool withAttendance) {
    kv::dao::Transaction transaction(db);
    if (withAttendance) {
        const kv::core::ChildAttendance days = IllnessDeletionAttendance(db, illnessId);
        kv::core::WriteIllnessAttendance(db, days.child, days.plan);
    }
    db.Execute(QStringLiteral("DELETE * FROM j_ill WHERE ((j_ill.IDJI)=?);"), {illnessId});
    transaction.commit();
}

// Makes the cell's day a day off when no vih row holds it, or a working day when one does, then
// rewrites the attendance of the children who are ill on that day.
Outcome ToggleDayOff(Database& db, MonthGrid& grid, int row, int column,
                     const kv::core::AskWord& ask) {
    if (grid.filter.code != kDaysOff || row < 1 || grid.DayOfColumn(column) == 0) return {};
    const QDate day = grid.CellDate(column);
    const QString date = kv::convert::FormatDate(day);
    // A day off stored with a day the grid does not read may be this day: none is added or taken
    // beside it, and she learns which record it is.
    if (const kv::core::UnreadRefusal refusal =
            kv::core::UnreadDayOffRefusal(db, day, QStringLiteral("День ") + date);
        !refusal.isEmpty())
        return {Outcome::Refused, refusal.text, refusal.records};
    kv::dao::Transaction transaction(db);
    // The day's rows as the grid reads them, a day stored with its time of day among them.
    const QString ofDay = kv::core::DaysSql(QStringLiteral("vdate"));
    Recordset rs =
        db.OpenRecordset(QStringLiteral("select IDV from vih where ") + ofDay, OnDay(day));
    // off means the day is becoming a day off; for example, when no row is found, a row is
    // inserted and the cell is painted Holiday.
    const bool off = rs.Eof();
    if (off)
        db.Execute(QStringLiteral("INSERT INTO vih (vdate) VALUES (?)"), {day});
    else
        db.Execute(QStringLiteral("DELETE FROM vih WHERE ") + ofDay, OnDay(day));
    // This runs after the insert or delete, within the same transaction.
    const std::vector<kv::core::ChildAttendance> plans =
        kv::core::IllnessAttendanceOfDays(db, {day});
    if (!plans.empty()) {
        // A no, or a missing ask callback, returns before the commit, and the cell is not
        // repainted.
        if (!ask ||
            !ask(kv::core::DaysOffQuestion(
                date + QStringLiteral(" входит в период болезни детей, их отметки в журнале "
                                      "посещаемости изменятся:"),
                plans,
                QStringLiteral("Сделать ") + date +
                    (off ? QStringLiteral(" выходным днем?") : QStringLiteral(" рабочим днем?")))))
            return {};
        for (const kv::core::ChildAttendance& child : plans)
            kv::core::WriteIllnessAttendance(db, child.child, child.plan);
    }
    transaction.commit();
    // The cell is repainted only after the commit.
    grid.at(row, column).background = off ? Background::Holiday : Background::None;
    return {Outcome::Done, {}};
}

}  // namespace kv::registers::grid
