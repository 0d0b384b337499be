#include "registers/list/list_query.h"

#include <functional>

#include "core/lookup_lists.h"
#include "core/unread_records.h"
#include "database/db_procedures.h"
#include "platform/convert.h"
#include "registers/list/list_definition.h"

namespace kv::registers {

namespace {

using kv::dao::Database;
using kv::dao::Params;
using namespace kv::core;

// An id that no row carries: what a register that needs a missing choice asks for.
constexpr qint32 kNoRow = -1;
constexpr qint32 kNoRowNine = -9;

// The date column of each list with a period, in its register's own table (45: the child's).
const PeriodColumn kPeriodColumns[] = {
    {RegRoomSanitation, u"jdate", true},
    {RegStaffMedicalExams, u"pmdate", true},
    {RegVaccinationRegister, u"jpdate1"},
    {RegReactionRegister, u"date_pri", true},
    {RegOrders, u"odate"},
    {RegReceipts, u"rdate"},
    {RegIssues, u"ddate"},
    {RegWriteOffs, u"wdate"},
    {RegOralSanitation, u"jdate", true},
    {RegAdmissionRegister, u"date_arrival", true, u"child", u"IDCH"},
    {RegParasiteScreening, u"jdate1", true},
    {RegQuarantine, u"jdate", true},
    {RegDeworming, u"jdate", true},
    {RegTuberculosisReferrals, u"dateRM", true},
    {RegAnthropometry, u"jdate"},
    {RegChildObservation, u"jdate"},
    {RegLiceInspection, u"jdate"},
    {RegDisinfection, u"ddate", true},
};

// The period's end as the period test binds it: the day after its last, before which a day
// written past a month's last ("2026-11-31") and a day with its time fall.
QDate periodEnd(const ListFilter& f) {
    return f.to.addDays(1);
}

// The most rows of days written in another form a period test names by their keys: a file whose
// days were nearly all written so by another tool lists those rows in every period instead.
constexpr qsizetype kMostOtherFormRows = 10000;

// The period test of `code`'s list and its values, the period's bounds first: its rows dated in
// the period in the stored form (a day with its time, and one written past a month's last,
// "2026-11-31", among them), its rows without a date, and those whose day another tool wrote in a
// form of its own, read as the grids read it (ReadWrittenDay): in the period of the one day it
// names ("17/11/2026"), and in every period where it names none ("весна") or may name two
// ("05/11/2026": 5 November or 11 May), where she can open it and give it its day. `since` (over
// the period's table and `join`): a day the list's rows begin from, which such a row's day, read
// so, is not before.
ListQuery periodTest(Database& db, RegisterCode code, const ListFilter& f, const QString& join = {},
                     const QString& since = {}) {
    const PeriodColumn* p = ListPeriodColumn(code);
    const QString c = p ? p->Column() : QString();
    ListQuery test{QStringLiteral("((%1>=? and %1<?) or %1 is null").arg(c),
                   {f.from, periodEnd(f)}};
    if (!p) return test;
    Params keys;
    const int first = DayOrder(f.from), end = DayOrder(periodEnd(f));
    for (kv::dao::Recordset rs = db.OpenRecordset(
             QStringLiteral("SELECT %1.%2, %1.%3, %4 FROM %1%5 WHERE %1.%3 NOT LIKE '____-__-__%'")
                 .arg(p->Table(), p->Key(), c, since.isEmpty() ? QStringLiteral("Null") : since,
                      join));
         !rs.Eof(); rs.MoveNext()) {
        const std::vector<int> days = StoredDayOrders(rs.Value(1));
        if (days.size() == 1 && (days[0] < first || days[0] >= end ||
                                 (rs.Date(2).isValid() && days[0] < DayOrder(rs.Date(2)))))
            continue;
        keys << rs.Value(0);
    }
    if (keys.size() > kMostOtherFormRows)
        test.sql += QStringLiteral(" or %1 not like '____-__-__%'").arg(c);
    else if (!keys.isEmpty())
        test.sql += QStringLiteral(" or %1 in (%2)")
                        .arg(p->Key(), QStringLiteral("?,").repeated(keys.size()).chopped(1));
    if (keys.size() <= kMostOtherFormRows) test.params += keys;
    test.sql += u')';
    return test;
}

qint32 orNone(const std::optional<qint32>& value, qint32 none) {
    return value.value_or(none);
}

bool stockKept(Database& db) {
    return kv::database::LookupValue(db, QStringLiteral("select * from INF;"),
                                     QStringLiteral("VestSkl"))
               .toInt() != 0;
}

void rebuildStockQueries(Database& db, const QDate& date) {
    StockQueryOptions options;
    options.cutOff = date;
    options.perBatchQuery = false;
    BuildStockBalanceQueries(db, options);
}

// ---- reference books ----

ListQuery ageGroups(Database&, const ListFilter& f) {
    return {QStringLiteral("select type_group.* from type_group where status=? order by tgname;"),
            {orNone(f.first, kNoRowNine)}};
}

ListQuery groups(Database& db, const ListFilter& f) {
    db.DeleteQueryDef(QStringLiteral("f"));
    db.CreateQueryDef(QStringLiteral("f"),
                      QStringLiteral("SELECT count(IDCH) as quantity,IDG from child where "
                                     "child.status=0 group by IDG;"));
    return {
        QStringLiteral(
            R"(select vid,vidd,gname, j.IDG,num,qquantity,j2.jtgdate ,j_tgroup.jtgdate from ((SELECT type_group.IDTG as vid,type_group.tgname as vidd,gname,groupp.IDG,groupp.num,iif(f.quantity is null,0,f.quantity) as qquantity From (groupp left join f on groupp.IDG=f.IDG) left join type_group on type_group.IDTG=groupp.IDTG  group by groupp.IDG,gname,groupp.num,type_group.IDTG,type_group.tgname,f.quantity ORDER BY type_group.tgname,num,gname) as j left join j_tgroup on  j_tgroup.idg= j.IDG ) left join j_tgroup as j2 on  j2.idg= j.IDG where j2.idjtgr in(select min(idjtgr)  from j_tgroup group by idg)  and j_tgroup.idjtgr in(select max(idjtgr)  from j_tgroup group by idg) and vid=?  group by  j.IDG,vid,vidd,gname,num,qquantity,j2.jtgdate ,j_tgroup.jtgdate)"),
        {orNone(f.first, 0)}};
}

ListQuery children(Database&, const ListFilter& f) {
    const QString head = QStringLiteral(
        R"(SELECT child.*,iif(isnull(child.proz),100,child.proz) as proz1, clinic.chname,iif(pol=0,"жен","муж") as ppol,child.status,iif(child.status=0,"нет","да") as sstatus,i1.siname as diag1, i2.siname as diag2,i3.siname as diag3 From (((child left join clinic on  clinic.IDC=child.IDC) left join ill as i1 on child.IDI1 =i1.IDI) left join ill as i2 on child.IDI2 =i2.IDI) left join ill as i3 on child.IDI3 =i3.IDI WHERE child.IDG=)");
    const QString order = QStringLiteral(
        " ORDER BY child.fam,child.name_sh,child.otch,i1.siname,i3.siname,i2.siname;");
    if (!f.first || !f.second) return {head + QStringLiteral("-1") + order, {}};
    if (*f.first == kChildrenWithoutGroup) {
        const QString byGroup = QStringLiteral("child.IDG=");
        const QString without = head.chopped(byGroup.size()) +
                                QStringLiteral(
                                    "(child.IDG is null or child.IDG not in (select IDG from "
                                    "groupp))");
        if (*f.second == -1) return {without + order, {}};
        return {without + QStringLiteral(" and child.status=?") + order, {*f.second == 0 ? 0 : -1}};
    }
    if (*f.second == -1) return {head + QStringLiteral("? ") + order, {*f.first}};
    // "Невыпущенные" are the children whose status is 0, any other choice the graduated ones.
    return {head + QStringLiteral("? and child.status=?") + order,
            {*f.first, *f.second == 0 ? 0 : -1}};
}

ListQuery staff(Database&, const ListFilter& f) {
    if (f.first == kStaffWithoutPost)
        return {
            QStringLiteral(
                R"(select personal.*,groupp.gname,iif(status=0,"нет","да")as sstatus from personal left join groupp on personal.IDG=groupp.IDG where personal.IDW is null or personal.IDW not in (select IDW from work) order by pname;)"),
            {}};
    return {
        QStringLiteral(
            R"(select personal.*,groupp.gname,iif(status=0,"нет","да")as sstatus from personal left join groupp on personal.IDG=groupp.IDG where personal.IDW= ? order by pname;)"),
        {orNone(f.first, kNoRow)}};
}

ListQuery diseaseKinds(Database&, const ListFilter&) {
    return {QStringLiteral("select * from type_ill order by tiname;"), {}};
}

ListQuery diseases(Database&, const ListFilter& f) {
    return {
        QStringLiteral(
            R"(SELECT ill.*, iif(status=0,"Нет","Да") as  tStatus From ill WHERE ill.IDTI=? ORDER BY iname;)"),
        {orNone(f.first, 0)}};
}

ListQuery vaccinations(Database&, const ListFilter& f) {
    return {
        QStringLiteral(
            R"(Select *,iif([type_priv]=0,"Реакция",iif([type_priv]=1,"Профилактическая прививка",iif([type_priv]=2,"Прививка",""))) as tpriv from priviv where type_priv = ?;)"),
        {orNone(f.first, kNoRow)}};
}

ListQuery medicines(Database&, const ListFilter& f) {
    return {
        QStringLiteral(
            R"(SELECT meds.*, (time_storage & " " & IIf([time_period]=1,"час.",IIf([time_period]=2,"сут.",IIf([time_period]=3,"нед.",IIf([time_period]=4,"мес.",IIf([time_period]=5,"г.","")))))) AS t_storage,iif ([seriazav] = false, "Нет", "Да") as serzav From meds WHERE meds.status=? ORDER BY mname;)"),
        {orNone(f.first, kNoRowNine)}};
}

ListQuery events(Database&, const ListFilter& f) {
    return {QStringLiteral(
                "SELECT prof_work.* From prof_work WHERE prof_work.IDCPW=? ORDER BY pwname;"),
            {orNone(f.first, 0)}};
}

ListQuery fixedDayCost(Database&, const ListFilter& f) {
    return {QStringLiteral("SELECT * from FIXSTOIM where  tipg=? ORDER BY datefix;"),
            {orNone(f.first, kNoRowNine)}};
}

ListQuery evaluationPeriods(Database&, const ListFilter& f) {
    return {QStringLiteral("select * from period_ozenki where idg=?"), {orNone(f.first, kNoRow)}};
}

// ---- children's registers ----

ListQuery admissions(Database& db, const ListFilter& f) {
    const ListQuery period = periodTest(db, RegAdmissionRegister, f);
    return {
        QStringLiteral(R"(SELECT child.*,fam & " " & name_sh as fio From child,groupp WHERE )") +
            period.sql +
            QStringLiteral(
                R"( and groupp.idg=child.idg and child.idg=? ORDER BY date_arrival,fam,name_sh,otch;)"),
        period.params + Params{orNone(f.first, 0)}};
}

ListQuery childrenAge(Database&, const ListFilter& f) {
    if (!f.first || !f.from.isValid())
        return {
            QStringLiteral(
                R"(select *,fam & " " & name_sh as fio, date_ofbirth, gname from child, groupp where child.idg = groupp.idg and idch = -1)"),
            {}};
    // The reference day N and N + 1 years back; a day the month lacks rolls into the next one.
    const QDate& d = f.from;
    const QDate low = kv::convert::DateSerial(d.year() - *f.first - 1, d.month(), d.day());
    const QDate high = kv::convert::DateSerial(d.year() - *f.first, d.month(), d.day());
    // The birth day is read, not compared as text: one that names no day ("2020-02-30") gives no
    // age and is listed under every age, as a list's row of an unread day is in every period.
    return {
        QStringLiteral(
            R"(select  fam & " " & name_sh as fio, date_ofbirth, gname from child, groupp where child.idg = groupp.idg and ((IsDate(date_ofbirth) and DateValue(date_ofbirth)>? and DateValue(date_ofbirth)<=?) or (not IsDate(date_ofbirth) and Len(Trim(date_ofbirth))>0)) order by  fam & " " & name_sh;)"),
        {low, high}};
}

// 19 and 20: one filter is needed and the other narrows the list; series and manufacturer come
// from the batch when stock is kept, else from the row itself.
struct NeededNarrowQuery {
    RegisterCode code;  // its period column
    const char16_t* stockHead;
    const char16_t* ownHead;
    const char16_t* noRows;  // the needed choice is missing
    const char16_t* test;    // the needed value, after the period
    const char16_t* narrow;  // the narrowing value
    const char16_t* order;
    // Without the narrowing value: the rows of the children in the file only. A row of a child
    // no longer in it is in no grid, print or count, and would be listed as nobody's.
    const char16_t* wide = u"";
};

ListQuery neededNarrow(Database& db, const NeededNarrowQuery& q, std::optional<qint32> needed,
                       std::optional<qint32> narrow, const ListFilter& f) {
    const QString head = QString::fromUtf16(stockKept(db) ? q.stockHead : q.ownHead);
    if (!needed) return {head + QString::fromUtf16(q.noRows), {}};
    const ListQuery period = periodTest(db, q.code, f);
    const QString test = period.sql + QStringLiteral(" and ") + QString::fromUtf16(q.test);
    if (narrow)
        return {head + test + QString::fromUtf16(q.narrow) + QString::fromUtf16(q.order),
                period.params + Params{*needed, *narrow}};
    return {head + test + QString::fromUtf16(q.wide) + QString::fromUtf16(q.order),
            period.params + Params{*needed}};
}

// A row shows the series, maker and use-by date it was entered with, whichever way stock is kept
// now: the batch's while stock is kept, the typed ones otherwise, each falling back on the other
// for rows entered before the switch.
const NeededNarrowQuery kReactions{
    RegReactionRegister,
    uR"(SELECT j_priviv_reaction.*,iif(storage.seria is null,pr_seria,storage.seria) as seria,storage.date_realization,iif(storage.id is null,zp.zshname,zavod.zshname) as zshname,fam & " " & name_sh as fio,meds.mname  from ((((j_priviv_reaction left join child on  j_priviv_reaction.IDCH=child.IDCH) left join storage on j_priviv_reaction.id_storage=storage.id) left join zavod on storage.IDZ=zavod.IDZ) left join zavod as zp on j_priviv_reaction.pr_ID_zavod=zp.IDZ) left join meds on j_priviv_reaction.IDM=meds.IDM where )",
    uR"(SELECT j_priviv_reaction.*,iif(Len(Trim(pr_seria))>0,pr_seria,storage.seria) as seria,storage.date_realization,iif(zavod.IDZ is null,zs.zshname,zavod.zshname) as zshname,fam & " " & name_sh as fio,meds.mname  from ((((j_priviv_reaction left join child on  j_priviv_reaction.IDCH=child.IDCH)  left join zavod on j_priviv_reaction.pr_ID_zavod=zavod.IDZ) left join storage on j_priviv_reaction.id_storage=storage.id) left join zavod as zs on storage.IDZ=zs.IDZ) left join meds on j_priviv_reaction.IDM=meds.IDM where )",
    u"child.IDG=-9;", u"child.IDG=?",
    // A row stored without its reaction test (an older file) stays under each of them.
    u" and (idpr = ? or idpr is null or idpr = 0)", uR"( ORDER BY date_pri,fam & " " & name_sh;)"};
const NeededNarrowQuery kVaccinationRegister{
    RegVaccinationRegister,
    uR"(SELECT j_priviv.*,iif(done=0,"Нет","Да") as ddone,iif(done = 0, "",iif(vac=0,"В","Р")) as vacc,mname,iif(storage.seria is null,p_seria,storage.seria) as seria,storage.date_realization,iif(storage.id is null,zp.zshname,zavod.zshname) as zshname,fam & " " & name_sh as fio, child.date_ofbirth,groupp.gname  from ((((((j_priviv left join child on  j_priviv.IDCH=child.IDCH)left join priviv on j_priviv.IDPR=priviv.IDPR)left join meds on j_priviv.IDM=meds.IDM)left join groupp on child.IDG=groupp.IDG) left join storage on j_priviv.id_storage=storage.id) left join zavod on storage.IDZ=zavod.IDZ) left join zavod as zp on j_priviv.P_ID_ZAVOD=zp.IDZ where )",
    uR"(SELECT j_priviv.*,iif(done=0,"Нет","Да") as ddone,iif(done = 0, "",iif(vac=0,"В","Р")) as vacc,mname,iif(zavod.IDZ is null,zs.zshname,zavod.zshname) as zshname,iif(Len(Trim(p_seria))>0,p_seria,storage.seria) as seria,p_id_zavod as idz,storage.date_realization,fam & " " & name_sh as fio, child.date_ofbirth,groupp.gname  from ((((((j_priviv left join child on  j_priviv.IDCH=child.IDCH)left join priviv on j_priviv.IDPR=priviv.IDPR)left join meds on j_priviv.IDM=meds.IDM)left join groupp on child.IDG=groupp.IDG) left join zavod on j_priviv.P_ID_ZAVOD=zavod.IDZ) left join storage on j_priviv.id_storage=storage.id) left join zavod as zs on storage.IDZ=zs.IDZ where )",
    u"j_priviv.IDPR=-9;",
    u"j_priviv.IDPR=?",
    u" and Child.idg = ?",
    uR"( ORDER BY fam & " " & name_sh;)",
    u" and child.IDCH is not null"};

ListQuery reactions(Database& db, const ListFilter& f) {
    return neededNarrow(db, kReactions, f.first, f.second, f);
}

ListQuery vaccinationRegister(Database& db, const ListFilter& f) {
    return neededNarrow(db, kVaccinationRegister, f.second, f.first, f);
}

// The registers with one group filter and a period: head, then the period and group test on
// their own period and group columns, then the order; without a group a text without rows.
struct GroupPeriodQuery {
    RegisterCode code;
    const char16_t* head;
    const char16_t* groupColumn;
    const char16_t* order;
    const char16_t* noGroup;
};

ListQuery groupPeriod(Database& db, const GroupPeriodQuery& q, const ListFilter& f) {
    const QString head = QString::fromUtf16(q.head);
    if (!f.first) return {head + QString::fromUtf16(q.noGroup), {}};
    const ListQuery period = periodTest(db, q.code, f);
    return {head + period.sql + QStringLiteral(" and %1=?").arg(QString::fromUtf16(q.groupColumn)) +
                QString::fromUtf16(q.order),
            period.params + Params{*f.first}};
}

const GroupPeriodQuery kOralSanitation{
    RegOralSanitation,
    uR"(SELECT J_SAN.*,mname,fam & " " & name_sh as fio, groupp.gname  from ((((J_SAN left join child on J_SAN.IDCH=child.IDCH) left join meds on J_SAN.IDM=meds.IDM) left join groupp on child.IDG=groupp.IDG) )  where )",
    u"child.IDG", uR"( ORDER BY jdate,fam & " " & name_sh;)",
    uR"(child.IDG=-1 ORDER BY jdate,fam & " " & name_sh;)"};
const GroupPeriodQuery kParasiteScreening{
    RegParasiteScreening,
    uR"(SELECT iif(doza1=0," ",doza1) as ddoza1,iif(doza2=0," ",doza2) as ddoza2,ia.name as iagent,meds.mname as med1,jrp.*,m.mname as med2,fam & " " & name_sh as fio, groupp.gname  From ((((J_REG_PAR as jrp left join child on jrp.IDCH=child.IDCH) left join meds on jrp.IDM1=meds.IDM) left join groupp on child.IDG=groupp.IDG) left join meds as m on jrp.IDM2=m.IDM) left join infect_agents as ia on jrp.IDIAG=ia.IDIAG where )",
    u"child.IDG", uR"( ORDER BY jdate1,fam & " " & name_sh;)",
    uR"(child.IDG=-1 ORDER BY jdate1,fam & " " & name_sh;)"};
const GroupPeriodQuery kQuarantine{
    RegQuarantine,
    uR"(select kar.*,gname,ill.* from (j_kar as kar left join  groupp on kar.IDG=groupp.IDG) left join ill on kar.idi=ill.idi where )",
    u"kar.IDG", u" ORDER BY jdate;", u"kar.idg=-1 ORDER BY jdate;"};
const GroupPeriodQuery kDeworming{
    RegDeworming,
    uR"(select j_deg.*,fam & " " & name_sh as fio,date_ofbirth, groupp.gname from (j_deg left join child on j_deg.IDCH=child.IDCH) left join groupp on child.IDG=groupp.IDG  where )",
    u"child.IDG", u" ORDER BY jdate;", uR"(child.idg=-1 ORDER BY jdate,fam & " " & name_sh;)"};
const GroupPeriodQuery kTuberculosisReferrals{
    RegTuberculosisReferrals,
    uR"(select jtd.*,fam & " " & name_sh as fio,date_ofbirth, groupp.gname,ill1.*,ill1.iname as i1,ill2.*,ill2.iname as i2 from (((j_tubdisp as jtd left join child on jtd.IDCH=child.IDCH) left join groupp on child.IDG=groupp.IDG) left join ill as ill1 on jtd.idi1=ill1.idi) left join ill as ill2 on jtd.idi2=ill2.idi where )",
    u"child.IDG", u" ORDER BY dateRM;", uR"(child.idg=-1 ORDER BY dateRM,fam & " " & name_sh;)"};

ListQuery anthropometry(Database& db, const ListFilter& f) {
    const ListQuery period = periodTest(db, RegAnthropometry, f);
    const QString head =
        QStringLiteral(R"(from j_anizm left join child on j_anizm.idch = child.idch where )") +
        period.sql;
    if (f.first)
        return {QStringLiteral(R"(select *, fam & " " & name_sh as fio )") + head +
                    QStringLiteral(" and child.idg =?"),
                period.params + Params{*f.first}};
    // All groups: the rows of the children in the file, as the grids and prints have them.
    return {QStringLiteral(R"(select *,fam & " " & name_sh as fio )") + head +
                QStringLiteral(" and child.idch is not null"),
            period.params};
}

// Observation and lice inspection: the attendance rows marked present from the arrival on; a
// child without an arrival date, or with one that names no day ("2024-04-31"), is on the roll
// from the first (the month grid shows him so). A row whose day is written in another form is
// compared with the arrival as the period test reads it.
ListQuery attendance(Database& db, RegisterCode code, const QString& columns, const ListFilter& f) {
    const ListQuery period =
        periodTest(db, code, f, QStringLiteral(" left join child on j_attend.idch = child.idch"),
                   QStringLiteral("child.date_arrival"));
    return {
        QStringLiteral(
            R"(select fam & " " & name_sh as fio, j_attend.*, iif( ped = -1 , "Пройден"," ") as pedd, )") +
            columns +
            QStringLiteral(" from j_attend left join child on j_attend.idch =  child.idch where ") +
            period.sql +
            QStringLiteral(" and child.idg = ? and j_attend.status = 1 and "
                           "(child.date_arrival is null or not IsDate(child.date_arrival) or "
                           "jdate>=child.date_arrival or jdate not like '____-__-__%')"),
        period.params + Params{orNone(f.first, kNoRow)}};
}

// The group's dispensary records whose start or removal day does not read ("31.11.2026",
// "весна"), of the list of `year` asked: comparing the stored text places them by the form they
// were stored in, and may leave them in neither list. Each is placed by its days as written:
// removed in the year its removal day names (in every year where that names none), current while
// it has none, from the year its start names (in every year where that names none).
Params unreadDispensaryKeys(Database& db, qint32 group, int year, bool removed) {
    Params keys;
    const int yearEnd = year * 10000 + 1231;
    for (kv::dao::Recordset rs = db.OpenRecordset(
             QStringLiteral(
                 "SELECT IDJD, dateBeg, dateEnd, IsDate(dateBeg), IsDate(dateEnd) FROM J_DISP "
                 "WHERE IDCH IN (SELECT IDCH FROM child WHERE IDG = ?) AND ((dateBeg IS NOT "
                 "NULL AND NOT IsDate(dateBeg)) OR (dateEnd IS NOT NULL AND NOT IsDate(dateEnd)))"),
             {group});
         !rs.Eof(); rs.MoveNext()) {
        const auto written = [&](int c) -> std::optional<int> {
            if (rs.IsNull(c)) return std::nullopt;
            if (rs.Int(c + 2) != 0) return DayOrder(rs.Date(c));
            return StoredDayOrder(rs.Value(c));
        };
        const std::optional<int> begun = written(1), ended = written(2);
        // A removal day that names no day ("весна") is a removal still, as the record's window
        // shows it: in every year's removed, as a list's row of an unread day is in every period.
        const bool removal = !rs.IsNull(2) && !kv::convert::ToText(rs.Value(2)).trimmed().isEmpty();
        const bool listed = removed ? removal && (!ended || *ended / 10000 == year)
                                    : !removal && (!begun || *begun <= yearEnd);
        if (listed) keys << rs.Value(0);
    }
    return keys;
}

ListQuery dispensary(Database& db, const ListFilter& f) {
    // The year is the item data of the year list; a year the calendar lacks is no choice.
    const QDate yearEnd = f.second ? QDate(*f.second, 12, 31) : QDate();
    if (!f.first || !yearEnd.isValid())
        return {
            QStringLiteral(
                R"(select fam & " " & name_sh as fio, diag, dateB, spring, autumn, dateE from( select idch, iname as diag, spring, autumn, dateB, dateE from ( select idi, wasS as spring, wasA as autumn, dateBeg as dateB, dateEnd as dateE, idch from j_disp left join j_disp_was on j_disp_was.idjd = j_disp.idjd) as jd left join ill on jd.idi=ill.idi ) as jdi inner join (select idch, fam, name_sh from child  left join groupp on groupp.idg = child.idg where groupp.num = -1) as cg on jdi.idch = cg.idch where cg.idch = -1)"),
            {}};
    const QString head = QStringLiteral(
        R"(select fam & " " & name_sh & " " & otch as fio, diag, dateB, dateE, zakl, IDJD from( select IDJD, idch, iname as diag, dateB, dateE, zakl from ( select J_DISP.idjd as IDJD, idi, dateBeg as dateB, dateEnd as dateE, Note as zakl, idch from j_disp )");
    const QString tail = QStringLiteral(
        " ) as jd left join ill on jd.idi=ill.idi ) as jdi inner join (select idch, fam, "
        "name_sh, otch from child  left join groupp on groupp.idg = child.idg where groupp.idg = "
        "?) as cg on jdi.idch = cg.idch");
    QString test = f.showRemoved ? QStringLiteral("dateEnd >=? and dateEnd <=?")
                                 : QStringLiteral("dateBeg <= ? and dateEnd is Null");
    Params params = f.showRemoved ? Params{QDate(yearEnd.year(), 1, 1), yearEnd} : Params{yearEnd};
    const Params unread = unreadDispensaryKeys(db, *f.first, yearEnd.year(), f.showRemoved);
    if (!unread.isEmpty()) {
        test = QStringLiteral("(%1) or idjd in (%2)")
                   .arg(test, QStringLiteral("?,").repeated(unread.size()).chopped(1));
        params += unread;
    }
    params << *f.first;
    const QString where = QStringLiteral(" where ") + test + u' ';
    return {head + where + tail, params};
}

// ---- hygiene, staff and stock registers ----

// A list with a period alone: its text is `head`, the period test, `tail`.
ListQuery period(Database& db, RegisterCode code, const char16_t* head, const char16_t* tail,
                 const ListFilter& f) {
    const ListQuery test = periodTest(db, code, f);
    return {QString::fromUtf16(head) + test.sql + QString::fromUtf16(tail), test.params};
}

ListQuery stock(Database& db, const ListFilter& f) {
    rebuildStockQueries(db, f.from);
    return {QStringLiteral(
                "SELECT mname, sum(ostatok) as ost, s.IDM FROM ostatokStor AS o, meds AS m, "
                "storage AS s Where o.id = s.id And m.IDM = s.IDM  GROUP BY m.IDM, mname,s.IDM;"),
            {}};
}

using Builder = std::function<ListQuery(Database&, const ListFilter&)>;

Builder periodOnly(RegisterCode code, const char16_t* head, const char16_t* tail) {
    return [=](Database& db, const ListFilter& f) { return period(db, code, head, tail, f); };
}
Builder groupAndPeriod(const GroupPeriodQuery& q) {
    return [&q](Database& db, const ListFilter& f) { return groupPeriod(db, q, f); };
}

struct QueryRow {
    RegisterCode code;
    Builder build;
};

const std::vector<QueryRow>& queries() {
    static const std::vector<QueryRow> rows = {
        {RegAgeGroups, ageGroups},
        {RegGroups, groups},
        {RegChildren, children},
        {RegStaff, staff},
        {RegDiseaseKinds, diseaseKinds},
        {RegDiseases, diseases},
        {RegVaccinations, vaccinations},
        {RegMedicines, medicines},
        {RegEvents, events},
        {RegFixedDayCost, fixedDayCost},
        {RegEvaluationPeriods, evaluationPeriods},
        {RegAdmissionRegister, admissions},
        {RegChildrenAge, childrenAge},
        {RegReactionRegister, reactions},
        {RegVaccinationRegister, vaccinationRegister},
        {RegOralSanitation, groupAndPeriod(kOralSanitation)},
        {RegParasiteScreening, groupAndPeriod(kParasiteScreening)},
        {RegQuarantine, groupAndPeriod(kQuarantine)},
        {RegDeworming, groupAndPeriod(kDeworming)},
        {RegTuberculosisReferrals, groupAndPeriod(kTuberculosisReferrals)},
        {RegAnthropometry, anthropometry},
        {RegChildObservation,
         [](Database& db, const ListFilter& f) {
             return attendance(db, RegChildObservation,
                               QStringLiteral("j_attend.comment as primech"), f);
         }},
        {RegLiceInspection,
         [](Database& db, const ListFilter& f) {
             return attendance(db, RegLiceInspection,
                               QStringLiteral(R"(iif( vshi = -1 , "Да","Нет") as vshii)"), f);
         }},
        {RegDispensaryRegister, dispensary},
        {RegRoomSanitation,
         periodOnly(
             RegRoomSanitation,
             uR"(select j.*,format(timevalue(j.time1),"H:mm")as time11,r.rname,rw.rwname from j_room_work as j,room as r,room_work as rw where j.IDR=r.IDR and j.IDRW=rw.IDRW and )",
             u" order by jdate,time1,rname;")},
        {RegStaffMedicalExams,
         periodOnly(
             RegStaffMedicalExams,
             uR"(SELECT pm.*,pname,Year(born) as year_born,address,iif(cur2=-1,"Пройден","") as ccur2,iif(dop=-1,"Да","Нет") as dopusk from personal_med as pm,personal as p where p.IDP=pm.IDP and )",
             u" ORDER BY pmdate,pname;")},
        {RegDisinfection,
         periodOnly(
             RegDisinfection,
             uR"(SELECT j_dez_dez.*,pname,mname  from (j_dez_dez  inner join meds on j_dez_dez.IDM=meds.IDM) inner join personal on personal.idp = j_dez_dez.idp  where )",
             u"  ORDER BY ddate;")},
        {RegOrders,
         periodOnly(
             RegOrders,
             uR"(select *,iif([status]=-1,"Утвержден",iif([status]=0,"Черновик","")) as stat,iif([status1]=-1,"Да",iif([status1]=0,"Нет","")) as stat1 from orders as o, supplier as s where s.IDS=o.IDS and )",
             u";")},
        {RegReceipts,
         periodOnly(
             RegReceipts,
             uR"(select *,iif([status]=-1,"Выполнен",iif([status]=0,"Черновик",""))as stat, iif([sum] is null, 0,[sum]) as summ  from receipt as r, supplier as s where s.IDS=r.IDS and )",
             u"  order by №docum;")},
        {RegIssues,
         periodOnly(
             RegIssues,
             uR"(select *,iif([status]=-1,"Выполнен",iif([status]=0,"Черновик","")) as stat from expence_docum where )",
             u"  ;")},
        {RegWriteOffs,
         periodOnly(
             RegWriteOffs,
             uR"(select *,iif([status]=-1,"Выполнено",iif([status]=0,"Черновик","")) as stat from spisanie as sp where )",
             u";")},
        {RegStock, stock},
    };
    return rows;
}

}  // namespace

ListQuery PrepareListQuery(Database& db, RegisterCode code, const ListFilter& filter) {
    for (const QueryRow& row : queries())
        if (row.code == code) return row.build(db, filter);
    const ListLayout* layout = ListDefinition(code);
    return {layout ? layout->fixedQuery : QString(), {}};
}

ListQuery PrepareLowerListQuery(Database& db, RegisterCode code, qint32 masterId,
                                const ListFilter& filter) {
    if (masterId <= 0) return {};
    switch (code) {
        case RegStock:
            rebuildStockQueries(db, filter.from);
            return {
                QStringLiteral(
                    R"(SELECT mname,storage.seria,zavod.zshname,  iif(sum(ostatok)<>0,sum(ostatok),0) as ost,storage.quantity,storage.cost,date_realization,iif(storage.status=-1,rddate,rdate) as d,№docum,storage.id_receipt,storage.id FROM (((ostatokStor  left join storage  on ostatokStor.id = storage.id) left join  meds  on meds.IDM = storage.IDM ) left join receipt  on  storage.id_receipt=receipt.id)left join zavod on storage.IDZ=zavod.IDZ Where storage.IDM=? GROUP BY meds.IDM, mname, storage.quantity,storage.cost,date_realization,rdate,№docum,iif(storage.status=-1,rddate,rdate) ,storage.id_receipt,storage.id,storage.seria,zavod.zshname;)"),
                {masterId}};
        case RegVaccinations:
            // The vaccine's key comes along, so every row carries the key its definition names.
            return {QStringLiteral("SELECT mname, meds.IDM from meds, med_priv where idpr=? and  "
                                   "med_priv.idm = meds.idm"),
                    {masterId}};
        case RegStaffMedicalExams:
            if (stockKept(db))
                return {
                    QStringLiteral(
                        R"(SELECT J_PRIVIV_PERS.*,iif(done=0,"Нет","Да") as ddone,iif(done = 0, "",iif(vac=0,"В","Р")) as vacc,mname,storage.seria,storage.date_realization,zavod.zshname, pname  from (((J_PRIVIV_PERS  left join priviv on J_PRIVIV_PERS.IDPR=priviv.IDPR)left join meds on J_PRIVIV_PERS.IDM=meds.IDM) left join storage on J_PRIVIV_PERS.id_storage=storage.id) left join zavod on storage.IDZ=zavod.IDZ where  J_PRIVIV_PERS.idp = ? order by jpdate2;)"),
                    {masterId}};
            return {
                QStringLiteral(
                    R"(SELECT J_PRIVIV_PERS.*,iif(done=0,"Нет","Да") as ddone,iif(done = 0, "",iif(vac=0,"В","Р")) as vacc,mname,zavod.zshname,p_seria as seria,p_id_zavod as idz, pname   from ((J_PRIVIV_PERS left join priviv on J_PRIVIV_PERS.IDPR=priviv.IDPR)left join meds on J_PRIVIV_PERS.IDM=meds.IDM) left join zavod on J_PRIVIV_PERS.P_ID_ZAVOD=zavod.IDZ where J_PRIVIV_PERS.idp = ? order by jpdate2;)"),
                {masterId}};
        default:
            return {};
    }
}

kv::dao::Recordset OpenListQuery(Database& db, const ListQuery& query, int firstRows) {
    if (query.sql.isEmpty()) return {};
    if (firstRows > 0) return db.OpenIncremental(query.sql, query.params, firstRows);
    return db.OpenRecordset(query.sql, query.params);
}

QString PeriodColumn::Table() const {
    return table ? QString::fromUtf16(table) : RegisterTables(code);
}

QString PeriodColumn::Key() const {
    return key ? QString::fromUtf16(key) : RegisterKeyFields(code);
}

const PeriodColumn* ListPeriodColumn(RegisterCode code) {
    for (const PeriodColumn& p : kPeriodColumns)
        if (p.code == code) return &p;
    return nullptr;
}

int PeriodDayColumn(const ListLayout& layout) {
    const PeriodColumn* p = ListPeriodColumn(layout.code);
    for (size_t c = 0; p && c < layout.upper.size(); ++c)
        if (p->Column().compare(QString::fromUtf16(layout.upper[c].field), Qt::CaseInsensitive) ==
            0)
            return int(c);
    return -1;
}

int PeriodOrderColumn(const ListLayout& layout) {
    const PeriodColumn* p = ListPeriodColumn(layout.code);
    return p && p->ordered ? PeriodDayColumn(layout) : -1;
}

QString UnreadPeriodDayNote(const QString& shown) {
    const QString text = shown.trimmed();
    if (text.isEmpty() || kv::convert::ParseDate(text)) return {};
    const WrittenDay written = ReadWrittenDay(text);
    if (written.readings.size() == 1) return {};
    QString note =
        QStringLiteral("Дату «") + text + QStringLiteral("» программа не может прочитать");
    // A day in figures ("20261124") is listed in the period of the day it may be, where the
    // grids name it as one they cannot read.
    if (const std::optional<int> day = StoredDayOrder(text))
        return note + QStringLiteral(": это может быть %1.%2.%3. Откройте запись и укажите дату.")
                          .arg(*day % 100, 2, 10, QLatin1Char('0'))
                          .arg(*day / 100 % 100, 2, 10, QLatin1Char('0'))
                          .arg(*day / 10000);
    if (written.readings.size() == 2) {
        QStringList days;
        for (const WrittenDay::Reading& r : written.readings)
            days << QStringLiteral("%1.%2.%3")
                        .arg(r.day, 2, 10, QLatin1Char('0'))
                        .arg(r.month, 2, 10, QLatin1Char('0'))
                        .arg(r.year);
        note += QStringLiteral(": это может быть ") + days.join(QStringLiteral(" или "));
    }
    return note + QStringLiteral(". Запись показана в каждом периоде: откройте ее и укажите дату.");
}

QDate RowPeriodDate(Database& db, RegisterCode code, qint32 id) {
    const PeriodColumn* p = ListPeriodColumn(code);
    if (!p) return {};
    kv::dao::Recordset row = db.OpenRecordset(
        QStringLiteral("select %1 from %2 where %3=?;").arg(p->Column(), p->Table(), p->Key()),
        {id});
    return row.Eof() ? QDate() : row.Date(0);
}

std::optional<QDate> EarliestArrival(Database& db, qint32 groupId) {
    const QVariant first = kv::database::LookupValue(
        db, QStringLiteral("SELECT Min(date_arrival) AS first_arrival FROM child WHERE idg = ?"),
        QStringLiteral("first_arrival"), {groupId});
    const QDate date = first.toDate();
    if (!date.isValid()) return std::nullopt;
    return date;
}

}  // namespace kv::registers
