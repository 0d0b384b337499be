/*
 * Builds a one-line readable name for a record of a register from a table of per-register namings.
 * RecordName looks up the register's Naming, reads the record by key with that naming's SQL, fills
 * each head piece and part through filled and valueText, and joins them. Namings marked staff put
 * the member first through staffHead, which adds her birth date or, for a namesake, her position
 * and hiring day. TellStaffApart and StaffNamesApart apply the same distinction to whole lists of
 * staff. DeleteQuestion turns a list of names into the text of a delete confirmation, and
 * AskDelete shows it.
 */
#include "core/record_names.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <array>

#include "platform/convert.h"
#include "platform/dao/database.h"
#include "platform/dao/recordset.h"
#include "platform/messages.h"

namespace kv::core {

namespace {

// How a register names one of its records. `sql` reads the record by its key (the one
// parameter). The name is the head's pieces joined by blanks, then a colon and the parts joined
// by commas; a part that starts with a blank joins the part before it without a comma. A piece
// or part is left out when a field it names ({field}) is empty.
struct Naming {
    // namingOf returns the first entry with this code.
    RegisterCode code;
    // Query text with one '?' parameter, bound to the record's key.
    const char16_t* sql;
    // Entries fill the slots from the front; slots left unfilled are null and RecordName skips
    // them.
    std::array<const char16_t*, 4> head;
    // Up to ten parts; as with the head, unfilled slots are null.
    std::array<const char16_t*, 10> parts;
    // A staff member's record: the head is the member ({IDP}, {pname}) as staffHead names her.
    bool staff = false;
};

// A select fragment giving the child's surname and short name as one column fio, plus the birth
// date; adjacent u"" literals join it into each query.
#define KV_CHILD u"c.fam & \" \" & c.name_sh as fio, c.date_ofbirth"
// Head pieces matching KV_CHILD: the name, then the birth date in brackets, which filled drops
// when the date is empty.
#define KV_PERSON u"{fio}", u"({date_ofbirth})"

// clang-format off
const Naming kNamings[] = {
    {4, u"select fam, name_sh, otch, date_ofbirth from child where IDCH=?",
     {u"{fam}", u"{name_sh}", u"{otch}", u"({date_ofbirth})"}, {}},
    {6, u"select p.IDP, p.pname, p.born, w.wname from personal as p left join work as w on "
        u"w.IDW=p.IDW where p.IDP=?",
     {}, {u"{wname}"}, true},
    {9, u"select " KV_CHILD u", i.iname, j.date1, j.date2 from (j_ill as j left join child as c on "
        u"c.IDCH=j.IDCH) left join ill as i on i.IDI=j.IDI where j.IDJI=?",
     {KV_PERSON}, {u"«{iname}»", u"с {date1}", u" по {date2}"}},
    {10, u"select " KV_CHILD u", j.jdate, iif(j.status=1,\"+\",iif(j.status=2,iif(j.statusUch=0,"
         u"\"НБ\",\"Б\"),iif(j.status=3,iif(j.statusUch=0,\"НП\",\"П\"),\"\"))) as mark, j.t, "
         u"iif(j.ped=-1,\"осмотр на педикулез\",\"\") as lice, iif(j.koga=-1,\"осмотр кожи\",\"\") "
         u"as skin, iif(j.vshi=-1,\"выявлен педикулез\",\"\") as found, j.sostkoga, j.zev, j.rod, "
         u"j.comment from j_attend as j left join child as c on c.IDCH=j.IDCH where j.IDJA=?",
     {KV_PERSON}, {u"{jdate}", u"«{mark}»", u"температура {t}", u"{lice}", u"{found}", u"{skin}",
                   u"кожа «{sostkoga}»", u"зев «{zev}»", u"жалобы «{rod}»", u"«{comment}»"}},
    {13, u"select j.jdate, j.time1, r.rname, w.rwname from (j_room_work as j left join room as r on "
         u"r.IDR=j.IDR) left join room_work as w on w.IDRW=j.IDRW where j.IDJRW=?",
     {u"{jdate}", u"{time1}"}, {u"«{rname}»", u"«{rwname}»"}},
    {14, u"select p.IDP, p.pname, p.born, m.pmdate from personal_med as m left join personal as "
         u"p on p.IDP=m.IDP where m.IDPM=?",
     {}, {u"медосмотр {pmdate}"}, true},
    {19, u"select " KV_CHILD u", p.pname as vname, iif(j.done=0 or j.done is null,\"\","
         u"iif(j.vac=0,\"вакцинация\",\"ревакцинация\")) as kind, j.jpdate1, j.jpdate2 from "
         u"(j_priviv as j left join child as c on c.IDCH=j.IDCH) left join priviv as p on "
         u"p.IDPR=j.IDPR where j.IDJPR=?",
     {KV_PERSON}, {u"прививка «{vname}»", u"{kind}", u"план {jpdate1}", u"выполнена {jpdate2}"}},
    {20, u"select " KV_CHILD u", r.date_pri, m.mname, iif(s.seria is null,r.PR_SERIA,s.seria) "
         u"as seria, r.rezultat from ((j_priviv_reaction as r left join child as c on "
         u"c.IDCH=r.IDCH) left join storage as s on s.id=r.id_storage) left join meds as m on "
         u"m.IDM=iif(s.IDM is null,r.IDM,s.IDM) where r.IDJPRR=?",
     {KV_PERSON}, {u"{date_pri}", u"«{mname}»", u"серия {seria}", u"результат «{rezultat}»"}},
    {23, u"select o.[№docum] as n, o.odate as d, s.sname from orders as o left join supplier as s "
         u"on s.IDS=o.IDS where o.id=?",
     {u"Заказ", u"№ {n}", u"от {d}"}, {u"поставщик «{sname}»"}},
    {24, u"select r.[№docum] as n, r.rdate as d, s.sname from receipt as r left join supplier as s "
         u"on s.IDS=r.IDS where r.id=?",
     {u"Приход", u"№ {n}", u"от {d}"}, {u"поставщик «{sname}»"}},
    {25, u"select [№docum] as n, ddate as d from expence_docum where id=?",
     {u"Расход", u"№ {n}", u"от {d}"}, {}},
    {26, u"select [№docum] as n, wdate as d from spisanie where id=?",
     {u"Списание", u"№ {n}", u"от {d}"}, {}},
    {27, u"select m.mname, s.quantity, s.seria, s.date_realization, r.[№docum] as n, r.rdate from "
         u"(storage as s left join meds as m on m.IDM=s.IDM) left join receipt as r on "
         u"r.id=s.id_receipt where s.id=?",
     {u"«{mname}»"}, {u"серия {seria}", u"реализовать до {date_realization}",
                     u"количество {quantity}", u"приход № {n}", u" от {rdate}"}},
    {30, u"select m.mname, p.quantity, p.cost from order_point as p left join meds as m on "
         u"m.IDM=p.IDM where p.id=?",
     {u"«{mname}»"}, {u"количество {quantity}", u"цена {cost}"}},
    {31, u"select m.mname, s.seria, e.quantity, e.whom from (expense as e left join storage as s "
         u"on s.id=e.id_storage) left join meds as m on m.IDM=s.IDM where e.id=?",
     {u"«{mname}»"}, {u"серия {seria}", u"количество {quantity}", u"«{whom}»"}},
    {32, u"select m.mname, s.seria, p.quantity, p.why from (spisanie_point as p left join storage "
         u"as s on s.id=p.id_storage) left join meds as m on m.IDM=s.IDM where p.id=?",
     {u"«{mname}»"}, {u"серия {seria}", u"количество {quantity}", u"«{why}»"}},
    {44, u"select " KV_CHILD u", j.jdate, m.mname, j.doza from (J_SAN as j left join child as c on "
         u"c.IDCH=j.IDCH) left join meds as m on m.IDM=j.IDM where j.IDJSAN=?",
     {KV_PERSON}, {u"{jdate}", u"«{mname}»", u"доза {doza}"}},
    {47, u"select f.name, j.jdate, j.t from J_TEMP_REJ as j left join FRIDGE as f on "
         u"f.IDFRG=j.IDFRG where j.IDJTREJ=?",
     {u"«{name}»"}, {u"{jdate}", u"температура {t}"}},
    {49, u"select " KV_CHILD u", j.jdate1, j.result1, a.name as agent from (J_REG_PAR as j left "
         u"join child as c on c.IDCH=j.IDCH) left join infect_agents as a on a.IDIAG=j.IDIAG "
         u"where j.IDJRPAR=?",
     {KV_PERSON}, {u"обследование {jdate1}", u"«{result1}»", u"«{agent}»"}},
    {50, u"select j.jdate, i.iname, j.date1, j.date2, g.gname from (J_KAR as j left join ill as i "
         u"on i.IDI=j.IDI) left join groupp as g on g.IDG=j.IDG where j.IDJKAR=?",
     {u"Карантин", u"от {jdate}"}, {u"«{iname}»", u"с {date1}", u" по {date2}", u"группа «{gname}»"}},
    {52, u"select " KV_CHILD u", j.jdate, j.res from J_DEG as j left join child as c on "
         u"c.IDCH=j.IDCH where j.IDJDEG=?",
     {KV_PERSON}, {u"осмотр {jdate}", u"«{res}»"}},
    {53, u"select " KV_CHILD u", j.date_napr, j.dateRM, j.res from J_TUBDISP as j left join child "
         u"as c on c.IDCH=j.IDCH where j.IDJTD=?",
     {KV_PERSON}, {u"дата RM {dateRM}", u"«{res}»", u"направление {date_napr}"}},
    {54, u"select dateFix, sumF from FIXSTOIM where IDFix=?",
     {u"Стоимость дня", u"с {dateFix}"}, {u"{sumF}"}},
    {57, u"select " KV_CHILD u", j.jdate, j.ves, j.rost from j_anizm as j left join child as c on "
         u"c.IDCH=j.IDCH where j.IDJANIZM=?",
     {KV_PERSON}, {u"{jdate}", u"вес {ves}", u"рост {rost}"}},
    {61, u"select " KV_CHILD u", i.iname, j.DateBeg, j.DateEnd from (J_DISP as j left join child as "
         u"c on c.IDCH=j.IDCH) left join ill as i on i.IDI=j.IDI where j.IDJD=?",
     {KV_PERSON}, {u"«{iname}»", u"на учете с {DateBeg}", u" по {DateEnd}"}},
    {62, u"select Year(Years) as y, iif(WasS,\"была\",\"не была\") as spring, "
         u"iif(WasA,\"была\",\"не была\") as autumn from J_DISP_WAS where IDJDW=?",
     {u"Явки", u"{y} года"}, {u"весной {spring}", u"осенью {autumn}"}},
    {63, u"select p.IDP, p.pname, p.born, j.jdate, z.name from (j_zdor_sotrud as j left join "
         u"personal as p on p.IDP=j.IDP) left join SOKR_ZNACH as z on z.IDZNACH=j.idznach where "
         u"j.idjzsotr=?",
     {}, {u"{jdate}", u"«{name}»"}, true},
    {69, u"select j.ddate, j.hmer, j.plsrok, m.mname from j_dez_dez as j left join meds as m on "
         u"m.IDM=j.IDM where j.JDD=?",
     {u"{ddate}"}, {u"«{hmer}»", u"«{mname}»", u"срок «{plsrok}»"}},
    {70, u"select p.IDP, p.pname, p.born, v.pname as vname, iif(j.done=0 or j.done is null,\"\","
         u"iif(j.vac=0,\"вакцинация\",\"ревакцинация\")) as kind, j.jpdate1, j.jpdate2 from "
         u"(j_priviv_pers as j left join personal as p on p.IDP=j.IDP) left join priviv as v on "
         u"v.IDPR=j.IDPR where j.IDJPRP=?",
     {}, {u"прививка «{vname}»", u"{kind}", u"план {jpdate1}", u"выполнена {jpdate2}"}, true},
    {71, u"select r.rname, j.jdate, j.[time], j.temp, j.vlj from J_TEMP_VL_R as j left join room as "
         u"r on r.IDR=j.IDR where j.JTVR=?",
     {u"«{rname}»"}, {u"{jdate}", u" {time}", u"температура {temp}", u"влажность {vlj}"}},
};
// clang-format on

#undef KV_CHILD
#undef KV_PERSON

// A linear search over the table; no match gives null, which RecordName and NamesRecords treat as
// no naming.
const Naming* namingOf(RegisterCode code) {
    for (const Naming& n : kNamings)
        if (n.code == code) return &n;
    return nullptr;
}

// A value as the name shows it: dates in the Russian form, a time of day without seconds,
// numbers with a decimal comma, a long text cut short on one line.
QString valueText(const QVariant& value) {
    // An invalid or null value becomes empty, so filled drops the whole piece that names it.
    if (!value.isValid() || value.isNull()) return {};
    switch (value.metaType().id()) {
        case QMetaType::QDate:
            return kv::convert::FormatDate(value.toDate());
        case QMetaType::QTime:
            return value.toTime().toString(QStringLiteral("HH:mm"));
        // A date-time at midnight shows only its date; any other shows the date and the time in
        // hours and minutes.
        case QMetaType::QDateTime: {
            const QDateTime at = value.toDateTime();
            // A time of day alone is stored on the engine's zero day.
            if (at.date() == QDate(1899, 12, 30))
                return at.time().toString(QStringLiteral("HH:mm"));
            if (at.time() == QTime(0, 0)) return kv::convert::FormatDate(at.date());
            return kv::convert::FormatDate(at.date()) + u' ' +
                   at.time().toString(QStringLiteral("HH:mm"));
        }
        case QMetaType::Double:
        case QMetaType::Float:
            // Rounded half-to-even at four decimals before formatting, so a stored 36.60000001
            // shows as 36.6.
            return kv::convert::FormatNumber(kv::convert::RoundHalfEven(value.toDouble(), 4));
        default:
            break;
    }
    // Static, so the pattern is compiled once and then reused.
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // Every run of whitespace, line breaks included, becomes one blank before the text is trimmed.
    QString text = kv::convert::ToText(value).replace(blanks, QStringLiteral(" ")).trimmed();
    constexpr int kLongest = 60;
    // A text over 60 characters keeps its first 59, trimmed, plus an ellipsis, so it never exceeds
    // 60.
    if (text.size() > kLongest) text = text.left(kLongest - 1).trimmed() + u'…';
    return text;
}

// `pattern` with each {field} replaced by its text; empty when a field it names is empty.
QString filled(const QString& pattern, const kv::dao::Recordset& row) {
    // Captures the field name between the braces.
    static const QRegularExpression field(QStringLiteral("\\{([^}]+)\\}"));
    QString out;
    qsizetype at = 0;
    // `at` marks the end of the last match; the literal text between matches is copied before each
    // value.
    for (const QRegularExpressionMatch& m : field.globalMatch(pattern)) {
        const QString text = valueText(row.Value(m.captured(1)));
        // One empty field empties the whole pattern, so a label is never shown without its value.
        if (text.isEmpty()) return {};
        out += pattern.mid(at, m.capturedStart() - at) + text;
        at = m.capturedEnd();
    }
    // Appends whatever follows the last field.
    return out + pattern.mid(at);
}

// What tells a staff member apart: her birth date, else her position and hiring day; empty
// when the file holds none of them.
QString staffDistinction(kv::dao::Database& db, qint32 key) {
    // select * is used, so each column is probed with HasField before it is read.
    const kv::dao::Recordset rs =
        db.OpenRecordset(QStringLiteral("select * from personal where IDP=?"), {key});
    if (rs.Eof()) return {};
    // Gives a null QDate when the column is missing or null, which the isValid tests below reject.
    const auto date = [&](const char* column) {
        const QString name = QString::fromLatin1(column);
        return rs.HasField(name) && !rs.IsNull(rs.FieldIndex(name)) ? rs.Date(rs.FieldIndex(name))
                                                                    : QDate();
    };
    // A birth date alone is enough; position and hiring day are then not read.
    if (const QDate born = date("born"); born.isValid()) return kv::convert::FormatDate(born);
    QStringList parts;
    // The position name comes from a second query against the work table, using the member's IDW.
    if (rs.HasField(QStringLiteral("IDW")) && !rs.IsNull(rs.FieldIndex(QStringLiteral("IDW")))) {
        const kv::dao::Recordset post =
            db.OpenRecordset(QStringLiteral("select wname from work where IDW=?"),
                             {rs.Value(QStringLiteral("IDW"))});
        if (!post.Eof())
            if (const QString position = post.Text(0).trimmed(); !position.isEmpty())
                parts << position;
    }
    if (const QDate hired = date("pdate"); hired.isValid())
        parts << QStringLiteral("с ") + kv::convert::FormatDate(hired);
    // Joined by ", "; empty when the record holds neither a position nor a hiring day.
    return parts.join(QStringLiteral(", "));
}

// The name is always trimmed, and the distinction is added in brackets only when it is not empty.
QString withDistinction(const QString& name, const QString& distinction) {
    return distinction.isEmpty() ? name.trimmed()
                                 : name.trimmed() + QStringLiteral(" (") + distinction + u')';
}

// A staff record's member: with her birth date where the file has it, as before; without one,
// told apart by her position and hiring day where another member of the staff has her name.
QString staffHead(kv::dao::Database& db, const kv::dao::Recordset& row) {
    // No name means no head at all.
    const QString name = valueText(row.Value(QStringLiteral("pname")));
    if (name.isEmpty()) return {};
    const qint32 key = qint32(row.Value(QStringLiteral("IDP")).toLongLong());
    // The staff namings' SQL selects born, so a birth date in the read row names her without
    // another query.
    if (!row.IsNull(row.FieldIndex(QStringLiteral("born"))))
        return withDistinction(name, valueText(row.Value(QStringLiteral("born"))));
    // Looks for another member whose trimmed name matches; excluding her own key keeps her from
    // being her own namesake.
    const bool namesake =
        !db.OpenRecordset(QStringLiteral("select IDP from personal where Trim(pname)=? and IDP<>?"),
                          {kv::convert::ToText(row.Value(QStringLiteral("pname"))).trimmed(), key})
             .Eof();
    // Without a namesake the bare name is enough, even with no birth date.
    return namesake ? StaffMemberApart(db, key, name) : name;
}

}  // namespace

// The name trimmed, plus whatever staffDistinction finds for this key.
QString StaffMemberApart(kv::dao::Database& db, qint32 key, const QString& name) {
    return withDistinction(name, staffDistinction(db, key));
}

// Names that differ only in case or outer blanks count as the same; only names counted more than
// once are rewritten.
void TellStaffApart(kv::dao::Database& db, std::vector<std::pair<qint32, QString>>& rows) {
    QHash<QString, int> count;
    for (const auto& row : rows)
        ++count[row.second.trimmed().toLower()];
    // Only the namesakes are read.
    for (auto& [key, name] : rows)
        if (count.value(name.trimmed().toLower()) > 1) name = StaffMemberApart(db, key, name);
}

QHash<qint32, QString> StaffNamesApart(kv::dao::Database& db) {
    std::vector<std::pair<qint32, QString>> staff;
    // Every member with a key, in the order the query returns them.
    for (kv::dao::Recordset rs = db.OpenRecordset(
             QStringLiteral("select IDP, pname from personal where IDP is not null"));
         !rs.Eof(); rs.MoveNext())
        staff.emplace_back(qint32(rs.Value(0).toLongLong()), rs.Text(1));
    // A copy made before TellStaffApart rewrites the names, so the changed entries can be found by
    // index.
    const std::vector<std::pair<qint32, QString>> named = staff;
    TellStaffApart(db, staff);
    QHash<qint32, QString> apart;
    for (std::size_t i = 0; i < staff.size(); ++i)
        if (staff[i].second != named[i].second) apart.insert(staff[i].first, staff[i].second);
    return apart;
}

// True exactly when kNamings has an entry for the code.
bool NamesRecords(RegisterCode code) {
    return namingOf(code) != nullptr;
}

// Empty when the register has no naming or no record has this key.
QString RecordName(kv::dao::Database& db, RegisterCode code, qint32 key) {
    const Naming* naming = namingOf(code);
    if (!naming) return {};
    const kv::dao::Recordset row = db.OpenRecordset(QString::fromUtf16(naming->sql), {key});
    if (row.Eof()) return {};
    QStringList head;
    // For staff namings the member comes first, ahead of any fixed head pieces.
    if (naming->staff)
        if (const QString member = staffHead(db, row); !member.isEmpty()) head << member;
    for (const char16_t* piece : naming->head)
        if (piece)
            if (const QString text = filled(QString::fromUtf16(piece), row); !text.isEmpty())
                head << text;
    QString parts;
    for (const char16_t* part : naming->parts) {
        if (!part) continue;
        const QString text = filled(QString::fromUtf16(part), row);
        if (text.isEmpty()) continue;
        // A comma goes before each part except one that starts with a blank: parts "from {a}" and
        // " to {b}" give "from 1 to 2".
        if (!parts.isEmpty() && !text.startsWith(u' ')) parts += QStringLiteral(", ");
        // The first part is trimmed, so the list never begins with a blank.
        parts += parts.isEmpty() ? text.trimmed() : text;
    }
    QString name = head.join(u' ');
    // A staff member told apart by her post is not named by it twice.
    if (naming->staff && name.contains(QStringLiteral(" (") + parts + QStringLiteral(", ")))
        parts.clear();
    // The colon appears only when there is a head before it.
    if (!parts.isEmpty()) name += (name.isEmpty() ? QString() : QStringLiteral(": ")) + parts;
    return name;
}

// `head` replaces the standard question, and `along` is added after the names, separated by a
// blank line.
QString DeleteQuestion(const QStringList& names, const QString& along, const QString& head) {
    const qsizetype n = names.size();
    // Nothing selected: there is nothing to ask about, and a «Да» would delete nothing.
    if (n == 0 && head.isEmpty()) return QString();
    QString text = !head.isEmpty() ? head
                   : n < 2 ? QStringLiteral("Удалить выделенную строку?")
                           : QStringLiteral("Удалить выделенные строки (") + QString::number(n) +
                                 QStringLiteral(")?");
    // The list is for reading, not for counting: a long selection is named in part.
    constexpr qsizetype kNamed = 15;
    // Each name starts with its own line break, so this one leaves a blank line between the
    // question and the list.
    if (n > 0) text += QStringLiteral("\r\n");
    for (qsizetype i = 0; i < n && i < kNamed; ++i)
        text += QStringLiteral("\r\n\"") + names[i] + u'"';
    // With 20 names, the first 15 are listed and the count 5 follows.
    if (n > kNamed) text += QStringLiteral("\r\n… и еще строк: ") + QString::number(n - kNamed);
    if (!along.isEmpty()) text += QStringLiteral("\r\n\r\n") + along;
    return text;
}

bool AskDelete(const QString& question) {
    namespace msg = kv::messages;
    if (question.isEmpty()) return false;
    // No is the default button, so confirming with Enter alone does not delete.
    return msg::Show(question, msg::Icon::Exclamation, msg::Buttons::YesNo, msg::Answer::No) ==
           msg::Answer::Yes;
}

// A null, invalid or blank value falls back to kUnknownDiseaseMark; any other value is shown
// trimmed.
QString HygieneMarkText(const QVariant& shortText) {
    const QString text =
        shortText.isValid() && !shortText.isNull() ? shortText.toString().trimmed() : QString();
    return text.isEmpty() ? QString::fromUtf16(kUnknownDiseaseMark) : text;
}

}  // namespace kv::core
