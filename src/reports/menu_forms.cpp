/*
 * Builds three print-menu forms: a room's quartz treatment register and a child's two vaccination
 * cards. CardBase sets the title, the institution and the nurse's signature line. The two cards
 * then add the child's lines through ChildLines and read records through Vaccinations. For those
 * records Series picks the batch or the typed series by the flag StockKept reads from INF. Both
 * cards number their rows by the count of rows they add.
 */
#include "reports/menu_forms.h"

#include "core/unread_records.h"
#include "platform/convert.h"
#include "platform/dao/database.h"
#include "reports/form_support.h"

namespace kv::reports {

namespace {

using kv::dao::Database;
using kv::dao::Recordset;

QString Text(const Recordset& rs, const char* field) {
    return kv::convert::ToText(rs.Value(QString::fromUtf8(field))).trimmed();
}

// An invalid, null or zero dose gives an empty cell; any other value is rounded half to even at
// three places.
QString Dose(const QVariant& value) {
    if (!value.isValid() || value.isNull() || value.toDouble() == 0) return QString();
    return kv::convert::FormatNumber(kv::convert::RoundHalfEven(value.toDouble(), 3));
}

// The nurse's signature is added here, before any rows, so every card ends with it.
Report CardBase(Database& db, const QString& title) {
    Report r;
    r.title = title;
    const Organisation organisation = ReadOrganisation(db);
    r.institution = organisation.name;
    r.signatures << NurseSignature(organisation);
    return r;
}

// The child's name, birth date, group and address under the title.
void ChildLines(Database& db, Report& r, qint32 childId) {
    // With the left join a child with no group still gets his name. An unknown id leaves all four
    // lines printed with empty values.
    Recordset rs = db.OpenRecordset(
        QStringLiteral("SELECT c.fam, c.name_sh, c.otch, c.date_ofbirth, c.adress, g.gname FROM "
                       "child AS c LEFT JOIN groupp AS g ON c.IDG = g.IDG WHERE c.IDCH = ?;"),
        {childId});
    QStringList name;
    QString birth, group, address;
    if (!rs.Eof()) {
        // An empty part, such as a missing patronymic, is dropped, so the name has no double
        // space.
        name << Text(rs, "fam") << Text(rs, "name_sh") << Text(rs, "otch");
        name.removeAll(QString());
        birth = Text(rs, "date_ofbirth");
        group = Text(rs, "gname");
        // Line breaks in the address become spaces, so it stays on one header line.
        address = Text(rs, "adress").replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    }
    r.lines << QStringLiteral("Фамилия, имя, отчество: ") + name.join(u' ')
            << QStringLiteral("Дата рождения: ") + birth << QStringLiteral("Группа: ") + group
            << QStringLiteral("Адрес: ") + address;
}

// Where stock is kept the series is that of the batch, else the one typed with the record.
bool StockKept(Database& db) {
    // True only when INF has a row, has a VestSkl field and that field is not zero; a file without
    // the column counts as not keeping stock.
    Recordset rs = db.OpenRecordset(QStringLiteral("select * from INF;"));
    return !rs.Eof() && rs.HasField(QStringLiteral("VestSkl")) &&
           rs.Value(QStringLiteral("VestSkl")).toInt() != 0;
}

// The child's vaccination records; `doneOnly` false adds those with a medical exemption.
Recordset Vaccinations(Database& db, qint32 childId, bool doneOnly, const QString& order) {
    // `order` is pasted into the SQL rather than bound, so callers pass fixed text; only the child
    // id is a parameter. When `doneOnly` is false, rows whose exemption is not blank are added.
    return db.OpenRecordset(
        QStringLiteral("SELECT p.pname, j.vac, j.done, j.jpdate1, j.jpdate2, m.mname, j.p_doza, "
                       "j.p_seria, s.seria AS batch_seria, j.comment, j.medotv "
                       "FROM ((j_priviv AS j LEFT JOIN priviv AS p ON j.IDPR = p.IDPR) "
                       "LEFT JOIN meds AS m ON j.IDM = m.IDM) "
                       "LEFT JOIN storage AS s ON j.id_storage = s.id WHERE j.IDCH = ? AND ") +
            (doneOnly ? QStringLiteral("j.done = True")
                      : QStringLiteral("(j.done = True OR Len(Trim(j.medotv)) > 0)")) +
            QStringLiteral(" ORDER BY ") + order + QStringLiteral(";"),
        {childId});
}

QString Kind(const Recordset& rs) {
    // A nonzero vac marks a revaccination; zero or a missing value gives a vaccination.
    return rs.Value(QStringLiteral("vac")).toInt() != 0 ? QStringLiteral("ревакцинация")
                                                        : QStringLiteral("вакцинация");
}

// The series as the row was entered: a batch's while stock is kept, a typed one otherwise. A row
// entered before stock keeping was switched has only the other, which the card still shows.
QString Series(const Recordset& rs, bool stock) {
    const QString batch = Text(rs, "batch_seria");
    const QString typed = Text(rs, "p_seria");
    // With stock kept and a batch series present, the batch series prints. With no batch series,
    // the typed one prints instead. Without stock keeping the order is reversed.
    if (stock) return batch.isEmpty() ? typed : batch;
    return typed.isEmpty() ? batch : typed;
}

}  // namespace

Report QuartzTreatmentRegister(Database& db, const QDate& from, const QDate& to, qint32 roomId,
                               qint32 workId) {
    Report r = CardBase(db, QStringLiteral("Журнал кварцевания кабинета"));
    r.numbered = true;
    r.lines << QStringLiteral("за период с %1 по %2")
                   .arg(kv::convert::FormatDate(from), kv::convert::FormatDate(to));
    // Both rows are filtered by id in one query, so if either id is unknown it returns nothing and
    // both lines are left blank.
    Recordset names = db.OpenRecordset(
        QStringLiteral("SELECT r.rname, w.rwname FROM room AS r, room_work AS w WHERE r.IDR = ? "
                       "AND w.IDRW = ?;"),
        {roomId, workId});
    r.lines << QStringLiteral("Помещение: ") + (names.Eof() ? QString() : Text(names, "rname"))
            << QStringLiteral("Санитарная работа: ") +
                   (names.Eof() ? QString() : Text(names, "rwname"));
    r.columns = {{QStringLiteral("Дата"), 10, Center},
                 {QStringLiteral("Время включения"), 10, Center},
                 {QStringLiteral("Время выключения"), 10, Center},
                 {QStringLiteral("Продолжительность, мин"), 12, Center},
                 {QStringLiteral("Примечание"), 22},
                 {QStringLiteral("Подпись"), 14}};
    // Only the switch-on time is read, formatted as H:mm; records are ordered by date, then time,
    // then id.
    Recordset rs = db.OpenRecordset(
        QStringLiteral("SELECT j.jdate, format(timevalue(j.time1),\"H:mm\") AS time_on, j.comment "
                       "FROM j_room_work AS j WHERE j.IDR = ? AND j.IDRW = ? AND j.jdate >= ? "
                       "AND j.jdate <= ? AND IsDate(j.jdate) ORDER BY j.jdate, j.time1, "
                       "j.IDJRW;"),
        {roomId, workId, from, to});
    for (; !rs.Eof(); rs.MoveNext()) {
        // The switch-off time, the duration and the signature are left as blank cells to be
        // written by hand.
        r.rows << QStringList{
            Text(rs, "jdate"),
            Text(rs, "time_on"),
            QString(),
            QString(),
            Text(rs, "comment").replace(QStringLiteral("\r\n"), QStringLiteral(" ")),
            QString()};
    }
    r.notes << QStringLiteral("Всего сеансов кварцевания: %1").arg(r.rows.size());
    // The extra condition binds the same room and work, so only unread records of this room's
    // register are named.
    NoteUnreadRecords(
        r, kv::core::UnreadDays(db, {kv::core::RegRoomSanitation, "jdate", nullptr}, from, to,
                                QStringLiteral("IDR = ? AND IDRW = ?"), {roomId, workId}));
    return r;
}

Report VaccinationCard(Database& db, qint32 childId) {
    Report r = CardBase(db, QStringLiteral("Карта профилактических прививок"));
    ChildLines(db, r, childId);
    // Set after CardBase, which leaves the orientation as it is.
    r.orientation = QPageLayout::Landscape;
    r.columns = {{QStringLiteral("Прививка"), 16},           {QStringLiteral("Вид"), 9},
                 {QStringLiteral("Дата"), 7, Center},        {QStringLiteral("Вакцина"), 14},
                 {QStringLiteral("Доза"), 5, Center},        {QStringLiteral("Серия"), 8},
                 {QStringLiteral("Реакция на прививку"), 18}};
    const bool stock = StockKept(db);
    // Ordering by name and then by id keeps each vaccination's rows together, which the naming
    // below relies on.
    Recordset rs =
        Vaccinations(db, childId, true, QStringLiteral("p.pname, j.IDPR, j.jpdate2, j.IDJPR"));
    QString previous;
    for (bool first = true; !rs.Eof(); rs.MoveNext(), first = false) {
        // Each vaccination is named once, over its rows.
        const QString name = Text(rs, "pname");
        // The name prints only when it changes: three rows of one vaccination show it on the first
        // row alone.
        const bool next = first || name != previous;
        previous = name;
        r.rows << QStringList{next ? name : QString(),
                              Kind(rs),
                              Text(rs, "jpdate2"),
                              Text(rs, "mname"),
                              Dose(rs.Value(QStringLiteral("p_doza"))),
                              Series(rs, stock),
                              Text(rs, "comment")};
    }
    r.notes << QStringLiteral("Всего прививок: %1").arg(r.rows.size());
    return r;
}

Report VaccinationCertificate(Database& db, qint32 childId) {
    Report r = CardBase(db, QStringLiteral("Прививочная карта"));
    ChildLines(db, r, childId);
    r.numbered = true;
    r.columns = {{QStringLiteral("Дата"), 8, Center}, {QStringLiteral("Прививка"), 16},
                 {QStringLiteral("Вид"), 9},          {QStringLiteral("Вакцина"), 13},
                 {QStringLiteral("Доза"), 5, Center}, {QStringLiteral("Серия"), 8},
                 {QStringLiteral("Подпись"), 10}};
    const bool stock = StockKept(db);
    // Done records are ordered by their date of completion, exemptions by their planned date.
    Recordset rs = Vaccinations(db, childId, false,
                                QStringLiteral("iif(j.done = True, j.jpdate2, j.jpdate1), "
                                               "p.pname, j.IDJPR"));
    QStringList exemptions;
    for (; !rs.Eof(); rs.MoveNext()) {
        // The exemption is taken before the done test below, so an exemption on a record that was
        // not done still reaches the notes.
        const QString exemption = Text(rs, "medotv");
        if (!exemption.isEmpty())
            exemptions << Text(rs, "pname") + QStringLiteral(": ") +
                              QString(exemption).replace(QStringLiteral("\r\n"),
                                                         QStringLiteral(" "));
        // A record that was not done gives no row, so the count note counts only vaccinations
        // done.
        if (rs.Value(QStringLiteral("done")).toInt() == 0) continue;
        r.rows << QStringList{Text(rs, "jpdate2"),
                              Text(rs, "pname"),
                              Kind(rs),
                              Text(rs, "mname"),
                              Dose(rs.Value(QStringLiteral("p_doza"))),
                              Series(rs, stock),
                              QString()};
    }
    r.notes << QStringLiteral("Всего прививок: %1").arg(r.rows.size());
    // The exemptions note is added only when at least one exemption was found, after the count
    // note.
    if (!exemptions.isEmpty())
        r.notes << QStringLiteral("Медицинские отводы: ") + exemptions.join(QStringLiteral("; "));
    return r;
}

}  // namespace kv::reports
