/*
 * Builds the printed registers and reference books of the list window as Report values. Each
 * public function starts from ListBase, adds header lines and columns, and runs one query with its
 * inputs bound as parameters; the parasite and vaccination reports run a second read. It then
 * turns each record into a row of strings in column order and closes with a count note, a note on
 * unreadable records and signature lines where the register has them. The helpers keep no state,
 * and each call reads the database afresh. The parasite register picks its rows in code, by the
 * group the child was in on the examination day, not in SQL.
 */
#include "reports/list_forms.h"

#include <QHash>

#include "core/child_history.h"
#include "core/lookup_lists.h"
#include "core/unread_records.h"
#include "platform/convert.h"
#include "platform/dao/database.h"
#include "reports/form_support.h"

namespace kv::reports {

namespace {

using kv::dao::Database;
using kv::dao::Recordset;

// Every cell goes through here, so spaces stored around a value never reach the page.
QString Text(const Recordset& rs, const QString& field) {
    return kv::convert::ToText(rs.Value(field)).trimmed();
}

// A quantity or dose: empty when there is none, else as it is written in Russian.
QString Amount(const QVariant& value, int digits = 3) {
    // A value that reads as zero gives an empty cell rather than "0", so a missing dose prints as
    // a blank.
    if (!value.isValid() || value.toDouble() == 0) return QString();
    // Rounds half to even at `digits` places before formatting, so a tie goes to the even last
    // digit; 0.5 and 1.5 rounded to 0 digits give 0 and 2.
    return kv::convert::FormatNumber(kv::convert::RoundHalfEven(value.toDouble(), digits));
}

QString Money(double value) {
    return kv::convert::FormatMoney(value);
}

// Both ends are printed as given; the queries that use the same dates compare with >= and <=, so
// both days are included.
QString Period(const QDate& from, const QDate& to) {
    return QStringLiteral("за период с %1 по %2")
        .arg(kv::convert::FormatDate(from), kv::convert::FormatDate(to));
}

// Every list report is numbered, so the printer puts a row-number column before `columns`; the
// institution line comes from INF through ReadOrganisation.
Report ListBase(Database& db, const QString& title, QPageLayout::Orientation orientation) {
    Report r;
    r.title = title;
    r.institution = ReadOrganisation(db).name;
    r.orientation = orientation;
    r.numbered = true;
    return r;
}

// The development tables come into a file only by hand; without them the reference books are
// empty, as their list windows are. Each field of the query fills one column, in order.
void DevelopmentRows(Database& db, Report& r, std::initializer_list<const char*> tables,
                     const char* sql) {
    // One absent table is enough to return before any query, leaving the report with no rows, so
    // the count note then reads zero.
    for (const char* name : tables) {
        if (!db.TableDefinition(QString::fromUtf8(name))) return;
    }
    // Cells are taken by field index, so the SELECT list must keep the order of the report's
    // columns.
    Recordset rs = db.OpenRecordset(QString::fromUtf8(sql));
    for (; !rs.Eof(); rs.MoveNext()) {
        QStringList row;
        for (int i = 0; i < rs.FieldCount(); ++i)
            row << kv::convert::ToText(rs.Value(i)).trimmed();
        r.rows << row;
    }
}

// Counts the rows present when it is called, so it must follow the loop that fills them; 12 rows
// with "Всего мероприятий: " gives "Всего мероприятий: 12".
void CountNote(Report& r, const QString& what) {
    r.notes << what + QString::number(r.rows.size());
}

// A register printed by the day of its records, from `from` to `to`: a record whose day names no
// day is left out of the table and named under it.
void NoteUnreadDays(Database& db, Report& r, const kv::core::DayRegister& reg, const QDate& from,
                    const QDate& to) {
    // A note is added only when UnreadDays returns records, because NoteUnreadRecords returns at
    // once on an empty list.
    NoteUnreadRecords(r, kv::core::UnreadDays(db, reg, from, to));
}

}  // namespace

// Eight columns, one row per record dated within the period, ordered by date and then by record
// id.
Report ЖурналДезДез(Database& db, const QDate& from, const QDate& to) {
    Report r = ListBase(db, QStringLiteral("Журнал дезинфекции, дезинсекции и дератизации"),
                        QPageLayout::Landscape);
    r.lines << Period(from, to);
    r.columns = {{QStringLiteral("Плановые сроки проведения"), 10},
                 {QStringLiteral("Дата проведения"), 8, Center},
                 {QStringLiteral("Характер мероприятия"), 14},
                 {QStringLiteral("Использованные средства для обработки"), 14},
                 {QStringLiteral("Способы проведения"), 12},
                 {QStringLiteral("Результаты"), 12},
                 {QStringLiteral("Ответственное лицо"), 12},
                 {QStringLiteral("Особые отметки"), 12}};
    // The inner joins leave out a record whose medicine or staff member is not found. The IsDate
    // test leaves out one whose day is not a date, and NoteUnreadDays names those under the table.
    Recordset rs = db.OpenRecordset(
        QStringLiteral("SELECT j.plsrok, j.ddate, j.hmer, j.sposobpov, j.RezText, j.osobotm, "
                       "m.mname, p.pname FROM (j_dez_dez AS j INNER JOIN meds AS m ON "
                       "j.IDM = m.IDM) INNER JOIN personal AS p ON p.IDP = j.IDP "
                       "WHERE j.ddate >= ? AND j.ddate <= ? AND IsDate(j.ddate) ORDER BY j.ddate, "
                       "j.JDD;"),
        {from, to});
    for (; !rs.Eof(); rs.MoveNext()) {
        // The row is built by field name, so its order, not the SELECT's, sets the columns: the
        // medicine name fills the fourth column and the staff name the seventh.
        r.rows << QStringList{Text(rs, "plsrok"), Text(rs, "ddate"),     Text(rs, "hmer"),
                              Text(rs, "mname"),  Text(rs, "sposobpov"), Text(rs, "RezText"),
                              Text(rs, "pname"),  Text(rs, "osobotm")};
    }
    CountNote(r, QStringLiteral("Всего мероприятий: "));
    NoteUnreadDays(db, r, {kv::core::RegDisinfection, "ddate", nullptr}, from, to);
    // The name is left empty, so the person in charge signs by hand.
    r.signatures << Signature{QStringLiteral("Ответственный за ведение журнала"), QString()};
    return r;
}

// The query takes every examination in the period; the loop keeps only the records of group
// `groupId`.
Report ЖурналРегПараз(Database& db, const QDate& from, const QDate& to, int groupId) {
    Report r =
        ListBase(db,
                 QStringLiteral("Журнал регистрации обследуемых на возбудителей паразитарных "
                                "заболеваний"),
                 QPageLayout::Landscape);
    r.lines << Period(from, to);
    Recordset group =
        db.OpenRecordset(QStringLiteral("SELECT gname FROM groupp WHERE IDG = ?;"), {groupId});
    // An unknown `groupId` gives no row, and the line then reads "Группа: " with nothing after it.
    r.lines << QStringLiteral("Группа: ") + (group.Eof() ? QString() : Text(group, "gname"));
    r.columns = {
        {QStringLiteral("Фамилия, имя"), 14},  {QStringLiteral("Дата рождения"), 7, Center},
        {QStringLiteral("Дата"), 7, Center},   {QStringLiteral("Вид возбудителя"), 9},
        {QStringLiteral("Результат"), 8},      {QStringLiteral("Дата"), 7, Center},
        {QStringLiteral("Препарат, доза"), 9}, {QStringLiteral("Дата"), 7, Center},
        {QStringLiteral("Результат"), 8},      {QStringLiteral("Дата"), 7, Center},
        {QStringLiteral("Препарат, доза"), 9}, {QStringLiteral("Примечание"), 9}};
    // The spans 2+3+2+2+2+1 add up to the twelve columns. The spans with no text (name and birth
    // date, the note) let those headers take both header rows.
    r.groups = {{QString(), 2},
                {QStringLiteral("Обследование"), 3},
                {QStringLiteral("Лечение"), 2},
                {QStringLiteral("Контрольное обследование"), 2},
                {QStringLiteral("Повторное лечение"), 2},
                {QString(), 1}};
    // Left joins keep a record whose child, medicine or agent is missing, with blank cells. Rows
    // come in date order and then by name.
    Recordset rs = db.OpenRecordset(
        QStringLiteral(
            "SELECT jrp.jdate1, jrp.result1, ia.name AS iagent, jrp.date_cure1, m1.mname AS med1, "
            "jrp.doza1, jrp.jdate2, jrp.result2, jrp.date_cure2, m2.mname AS med2, jrp.doza2, "
            "jrp.comment, fam & \" \" & name_sh AS fio, child.date_ofbirth, jrp.IDCH "
            "FROM (((J_REG_PAR AS jrp LEFT JOIN child ON jrp.IDCH = child.IDCH) "
            "LEFT JOIN meds AS m1 ON jrp.IDM1 = m1.IDM) "
            "LEFT JOIN meds AS m2 ON jrp.IDM2 = m2.IDM) "
            "LEFT JOIN infect_agents AS ia ON jrp.IDIAG = ia.IDIAG "
            "WHERE jrp.jdate1 >= ? AND jrp.jdate1 <= ? AND IsDate(jrp.jdate1) "
            "ORDER BY jrp.jdate1, fam & \" \" & name_sh, jrp.IDJRPAR;"),
        {from, to});
    // An examination is the group's where the child was that day, as the month grid shows him
    // (kv::core::RecordGroupIn), not where he is now: one moved since stays under the group
    // he was examined in.
    const QHash<qint32, kv::core::ChildStayDays> stays = kv::core::ReadChildStays(db);
    // The stays and group starts are read once, before the loop, and not per record.
    const kv::core::GroupStarts starts = kv::core::ReadGroupStarts(db);
    // The lambda holds `rs` by reference and so reads whichever record is current. An empty name
    // or dose is dropped before joining, so there is no stray ", ": a name alone prints alone, and
    // both print as "name, dose".
    const auto medicine = [&rs](const char* name, const char* dose) {
        QStringList parts{Text(rs, name), Amount(rs.Value(dose))};
        parts.removeAll(QString());
        return parts.join(QStringLiteral(", "));
    };
    for (; !rs.Eof(); rs.MoveNext()) {
        // Field 0 is jdate1, the examination day, passed as both the first and the last day of the
        // record.
        const QDate day = rs.Date(0);
        const qint32 child = qint32(rs.Value(QStringLiteral("IDCH")).toLongLong());
        // A child with no stays gets a default ChildStayDays from QHash::value. A record placed in
        // another group is skipped, so the count note counts only this group.
        if (kv::core::RecordGroupIn(stays.value(child), starts, day, day, from, to) != groupId)
            continue;
        r.rows << QStringList{
            Text(rs, "fio"),           Text(rs, "date_ofbirth"),  Text(rs, "jdate1"),
            Text(rs, "iagent"),        Text(rs, "result1"),       Text(rs, "date_cure1"),
            medicine("med1", "doza1"), Text(rs, "jdate2"),        Text(rs, "result2"),
            Text(rs, "date_cure2"),    medicine("med2", "doza2"), Text(rs, "comment")};
    }
    CountNote(r, QStringLiteral("Всего обследовано: "));
    // The unread records are those of the whole register for the period; they are not narrowed to
    // the group.
    NoteUnreadDays(db, r, {kv::core::RegParasiteScreening, "jdate1", nullptr}, from, to);
    r.signatures << NurseSignature(ReadOrganisation(db));
    return r;
}

// One row per record of param, with its programme, direction and age group; left joins keep a
// record whose links are missing, with blank cells.
Report PrintIndicatorGroups(Database& db) {
    Report r = ListBase(db, QStringLiteral("Справочник Группы показателей"), QPageLayout::Portrait);
    r.columns = {{QStringLiteral("Программа развития"), 30},
                 {QStringLiteral("Направление развития"), 40},
                 {QStringLiteral("Возрастная группа"), 25}};
    DevelopmentRows(db, r, {"param", "groupp_param", "prog", "type_group"},
                    "SELECT prog.progname, g.gpname, t.tgname FROM ((param AS pr LEFT JOIN "
                    "groupp_param AS g ON pr.IDGP = g.IDGP) LEFT JOIN prog ON prog.IDPROG = "
                    "g.IDPROG) LEFT JOIN type_group AS t ON t.IDTG = pr.IDTG ORDER BY "
                    "prog.progname, g.gpname, t.tgname, pr.IDPAR;");
    CountNote(r, QStringLiteral("Всего групп показателей: "));
    return r;
}

// One row per record of ozenka, named by its direction and age group through param.
Report PrintIndicators(Database& db) {
    Report r = ListBase(db, QStringLiteral("Справочник Показатели"), QPageLayout::Portrait);
    r.columns = {{QStringLiteral("Направление развития"), 25},
                 {QStringLiteral("Возрастная группа"), 20},
                 {QStringLiteral("Показатель"), 50}};
    DevelopmentRows(db, r, {"ozenka", "param", "groupp_param", "type_group"},
                    "SELECT g.gpname, t.tgname, o.oname FROM ((ozenka AS o LEFT JOIN param AS pr "
                    "ON o.IDPAR = pr.IDPAR) LEFT JOIN groupp_param AS g ON pr.IDGP = g.IDGP) "
                    "LEFT JOIN type_group AS t ON t.IDTG = pr.IDTG ORDER BY g.gpname, t.tgname, "
                    "o.oname, o.IDO;");
    CountNote(r, QStringLiteral("Всего показателей: "));
    return r;
}

// Two reads: first the allowed vaccines, grouped by vaccination id, then the vaccinations
// themselves.
Report PrintVaccinations(Database& db) {
    Report r = ListBase(db, QStringLiteral("Справочник Прививки"), QPageLayout::Portrait);
    r.columns = {{QStringLiteral("Наименование заболевания"), 30},
                 {QStringLiteral("Вакцины"), 40},
                 {QStringLiteral("Примечание"), 25}};
    QHash<qint64, QStringList> vaccines;
    Recordset allowed = db.OpenRecordset(
        QStringLiteral("SELECT mp.idpr, m.mname FROM med_priv AS mp INNER JOIN meds AS m ON "
                       "mp.idm = m.IDM ORDER BY m.mname;"));
    // The first query is ordered by medicine name, so each vaccination's list comes out in
    // alphabetical order.
    for (; !allowed.Eof(); allowed.MoveNext())
        vaccines[allowed.Value(QStringLiteral("idpr")).toLongLong()] << Text(allowed, "mname");
    Recordset rs = db.OpenRecordset(
        QStringLiteral("SELECT IDPR, pname, comment FROM priviv ORDER BY pname, IDPR;"));
    for (; !rs.Eof(); rs.MoveNext()) {
        // Both sides convert the id with toLongLong, so the keys match. A vaccination with no
        // allowed vaccine gets an empty cell.
        r.rows << QStringList{Text(rs, "pname"),
                              vaccines.value(rs.Value(QStringLiteral("IDPR")).toLongLong())
                                  .join(QStringLiteral(", ")),
                              Text(rs, "comment")};
    }
    CountNote(r, QStringLiteral("Всего прививок: "));
    return r;
}

// Lists every batch whose balance is not zero on `date`, with price, balance and value.
Report ПечатьОстатков(Database& db, const QDate& date) {
    Report r = ListBase(db, QStringLiteral("Остатки на складе"), QPageLayout::Landscape);
    r.lines << QStringLiteral("на ") + kv::convert::FormatDate(date);
    r.columns = {
        {QStringLiteral("Наименование"), 22},         {QStringLiteral("Серия"), 8},
        {QStringLiteral("Завод-изготовитель"), 10},   {QStringLiteral("Годен до"), 8, Center},
        {QStringLiteral("Дата поставки"), 8, Center}, {QStringLiteral("Номер накладной"), 8},
        {QStringLiteral("Цена"), 8, Right},           {QStringLiteral("Остаток"), 8, Right},
        {QStringLiteral("Сумма"), 9, Right}};
    kv::core::StockQueryOptions options;
    options.cutOff = date;
    options.perBatchQuery = false;
    // Runs before the SELECT so that the stored stock-balance queries it reads are those for
    // `date`.
    kv::core::BuildStockBalanceQueries(db, options);
    // For a batch with status -1 the delivery date comes from the batch itself, otherwise from its
    // receipt. The <> 0 test also lists negative balances.
    Recordset rs = db.OpenRecordset(QStringLiteral(
        "SELECT m.mname, s.seria, z.zshname, s.date_realization, "
        "iif(s.status = -1, s.rddate, rc.rdate) AS d, rc.[№docum] AS docum, s.cost, o.ostatok "
        "FROM (((ostatokStor AS o INNER JOIN storage AS s ON o.id = s.id) "
        "INNER JOIN meds AS m ON m.IDM = s.IDM) "
        "LEFT JOIN receipt AS rc ON s.id_receipt = rc.id) "
        "LEFT JOIN zavod AS z ON s.IDZ = z.IDZ "
        "WHERE o.ostatok <> 0 ORDER BY m.mname, d, s.id;"));
    double total = 0;
    for (; !rs.Eof(); rs.MoveNext()) {
        const double balance = rs.Value(QStringLiteral("ostatok")).toDouble();
        const QVariant cost = rs.Value(QStringLiteral("cost"));
        // Each value is rounded to two places before it is added, so the total equals the sum of
        // the printed amounts: a balance of 3 at a price of 12.5 gives 37.5.
        const double sum = kv::convert::RoundHalfEven(balance * cost.toDouble(), 2);
        total += sum;
        r.rows << QStringList{Text(rs, "mname"),
                              Text(rs, "seria"),
                              Text(rs, "zshname"),
                              Text(rs, "date_realization"),
                              Text(rs, "d"),
                              Text(rs, "docum"),
                              cost.isValid() ? Money(cost.toDouble()) : QString(),
                              kv::convert::FormatNumber(kv::convert::RoundHalfEven(balance, 3)),
                              Money(sum)};
    }
    // The nine entries match the nine columns, putting "Итого" under the name and the total under
    // "Сумма".
    r.totals = {QStringLiteral("Итого"), {}, {}, {}, {}, {}, {}, {}, Money(total)};
    r.signatures << Signature{QStringLiteral("Ответственное лицо"), QString()}
                 << Signature{QStringLiteral("Заведующий"), ReadOrganisation(db).head};
    return r;
}

// Fifteen columns under six header groups, one row per examination in the period.
Report PrintStaffExaminationRegister(Database& db, const QDate& from, const QDate& to) {
    Report r = ListBase(db, QStringLiteral("Журнал проведения медосмотров сотрудников"),
                        QPageLayout::Landscape);
    r.lines << Period(from, to);
    r.fontSize = 8;
    r.columns = {{QStringLiteral("ФИО сотрудника"), 14},
                 {QStringLiteral("Должность"), 9},
                 {QStringLiteral("Год рождения"), 5, Center},
                 {QStringLiteral("Дата"), 6, Center},
                 {QStringLiteral("Следующий"), 6, Center},
                 {QStringLiteral("Результат"), 6},
                 {QStringLiteral("Дата"), 6, Center},
                 {QStringLiteral("Следующий"), 6, Center},
                 {QStringLiteral("Отметка"), 6, Center},
                 {QStringLiteral("Дата"), 6, Center},
                 {QStringLiteral("Следующий"), 6, Center},
                 {QStringLiteral("Результат"), 6},
                 {QStringLiteral("Дата"), 6, Center},
                 {QStringLiteral("Допущен к работе"), 5, Center},
                 {QStringLiteral("Примечание"), 9}};
    // The spans 3+2+3+3+2+2 add up to the fifteen columns.
    r.groups = {{QString(), 3},
                {QStringLiteral("Медосмотр"), 2},
                {QStringLiteral("Анализ на яйца гельминтов"), 3},
                {QStringLiteral("Санминимум"), 3},
                {QStringLiteral("Флюорография"), 2},
                {QString(), 2}};
    // Fifteen columns of dates and results: where the page is too narrow for every column's
    // words, the register is printed in parts beside the names rather than with a result
    // squeezed and broken by syllable; so too where the dates leave the names, posts and notes
    // so narrow that the parts are shorter.
    r.keptColumns = 1;
    r.partsWhereShorter = true;
    // Access booleans are true as -1, so the query itself turns the two flags into text. The birth
    // year is taken from the birth field when it is a date, and the raw value is printed
    // otherwise.
    Recordset rs = db.OpenRecordset(
        QStringLiteral(
            "SELECT pm.pmdate, pm.nextdate, pm.angel, pm.geldate, pm.nextgeldate, pm.sundate, "
            "pm.nextsundate, pm.flur, pm.flurdate, pm.comment, "
            "iif(pm.cur2 = -1, \"Пройден\", \"\") AS ccur2, "
            "iif(pm.dop = -1, \"Да\", \"Нет\") AS dopusk, p.pname, iif(IsDate(p.born), "
            "Year(p.born), p.born) AS year_born, "
            "w.wname FROM (personal_med AS pm INNER JOIN personal AS p ON p.IDP = pm.IDP) "
            "LEFT JOIN work AS w ON w.IDW = p.IDW "
            "WHERE pm.pmdate >= ? AND pm.pmdate <= ? AND IsDate(pm.pmdate) "
            "ORDER BY pm.pmdate, p.pname, pm.IDPM;"),
        {from, to});
    int admitted = 0;
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString dopusk = Text(rs, "dopusk");
        // Counts the same text the query gives for dop = -1, so the count matches the "Да" cells
        // printed.
        if (dopusk == QStringLiteral("Да")) ++admitted;
        r.rows << QStringList{Text(rs, "pname"),       Text(rs, "wname"),
                              Text(rs, "year_born"),   Text(rs, "pmdate"),
                              Text(rs, "nextdate"),    Text(rs, "angel"),
                              Text(rs, "geldate"),     Text(rs, "nextgeldate"),
                              Text(rs, "ccur2"),       Text(rs, "sundate"),
                              Text(rs, "nextsundate"), Text(rs, "flur"),
                              Text(rs, "flurdate"),    dopusk,
                              Text(rs, "comment")};
    }
    CountNote(r, QStringLiteral("Всего медосмотров: "));
    r.notes << QStringLiteral("Допущено к работе: ") + QString::number(admitted);
    NoteUnreadDays(db, r, {kv::core::RegStaffMedicalExams, "pmdate", nullptr}, from, to);
    r.signatures << NurseSignature(ReadOrganisation(db));
    return r;
}

}  // namespace kv::reports
