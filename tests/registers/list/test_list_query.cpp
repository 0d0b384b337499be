// The list queries on a small database made by the program's own create code: per register
// and filter choices, the rows that come back; every field a list shows is in its query; the
// computed cells; the earliest arrival of a group.

#include <QtTest>
#include <set>

#include "core/app_state.h"
#include "database/create.h"
#include "platform/convert.h"
#include "platform/dao/database.h"
#include "platform/dao/jet_sql.h"
#include "registers/list/list_definition.h"
#include "registers/list/list_query.h"
#include "registers/list/list_rows.h"
#include "testsupport.h"

using namespace kv::registers;
using kv::dao::Database;
using kv::dao::Recordset;

namespace {

// Checks the list queries of the registers against a small Jet database that initTestCase builds
// with the program's own create code and the kFixture statements. Each entry in kCases names a
// register code, its filter choices and a probe field; rows() opens that list and compares the
// probe's sorted texts with the expected ones. Other slots rewrite the stored dates, confirm that
// every shown field and every ORDER BY is covered, and check cell texts, row keys, the person a
// row stands for and a group's earliest arrival. All slots share one database through db(), and
// most of them set the INF.VestSkl flag first.
const char* const kFixture[] = {
    "DELETE * FROM meds",
    "DELETE * FROM priviv",
    "DELETE * FROM type_ill",
    "DELETE * FROM USERS",
    "UPDATE INF SET VestSkl = 0",
    "INSERT INTO USERS (IDU, NAIM, ROLE) VALUES (1, \"Админ\", 0)",
    "INSERT INTO work (IDW, wname) VALUES (1, \"Медсестра\")",
    "INSERT INTO type_group (IDTG, tgname, status, yj) VALUES (1, \"Младшая\", 0, 3)",
    "INSERT INTO type_group (IDTG, tgname, status, yj) VALUES (2, \"Старшая\", -1, 5)",
    "INSERT INTO groupp (IDG, num, gname, IDTG) VALUES (1, 1, \"Солнышко\", 1)",
    "INSERT INTO groupp (IDG, num, gname, IDTG) VALUES (2, 2, \"Радуга\", 1)",
    "INSERT INTO groupp (IDG, num, gname, IDTG) VALUES (3, 3, \"Звёздочка\", 2)",
    // Group 1 has two history rows, group 2 none.
    "INSERT INTO J_TGROUP (IDJTGR, IDTG1, IDTG2, IDG, jtgdate) VALUES (1, 0, 1, 1, #09/01/2023#)",
    "INSERT INTO J_TGROUP (IDJTGR, IDTG1, IDTG2, IDG, jtgdate) VALUES (2, 1, 1, 1, #09/01/2024#)",
    "INSERT INTO J_TGROUP (IDJTGR, IDTG1, IDTG2, IDG, jtgdate) VALUES (3, 0, 2, 3, #09/01/2022#)",
    "INSERT INTO child (IDCH, fam, name_sh, otch, date_ofbirth, IDG, status, pol, date_arrival) "
    "VALUES (1, \"Иванова\", \"Анна\", \"Петровна\", #03/15/2020#, 1, 0, 0, #09/01/2023#)",
    "INSERT INTO child (IDCH, fam, name_sh, otch, date_ofbirth, IDG, status, pol, date_arrival) "
    "VALUES (2, \"Петров\", \"Борис\", \"Ильич\", #02/29/2020#, 1, -1, -1, #05/10/2022#)",
    "INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, IDG, status, pol) "
    "VALUES (3, \"Сидоров\", \"Вова\", #03/16/2021#, 2, 0, -1)",
    "INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, IDG, status, pol, date_arrival) "
    "VALUES (4, \"Кузнецова\", \"Галя\", #03/15/2019#, 1, 0, 0, #01/20/2024#)",
    "INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, IDG, status, pol) "
    "VALUES (5, \"Орлов\", \"Дима\", #03/01/2023#, 2, 0, -1)",
    "INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, IDG, status, pol) "
    "VALUES (6, \"Титов\", \"Егор\", #03/01/2022#, 2, 0, -1)",
    // Stock: an opening batch without a date, an approved receipt of 1 March, a draft one.
    "INSERT INTO meds (IDM, mname, status) VALUES (1, \"Анальгин\", 0)",
    "INSERT INTO meds (IDM, mname, status) VALUES (2, \"Бинт\", 1)",
    "INSERT INTO supplier (IDS, sname) VALUES (1, \"Фарм\")",
    "INSERT INTO receipt (id, rdate, IDS, status, sum) VALUES (1, #03/01/2024#, 1, -1, 10)",
    "INSERT INTO receipt (id, rdate, IDS, status) VALUES (2, #03/02/2024#, 1, 0)",
    "INSERT INTO storage (id, IDM, quantity, status, seria) VALUES (1, 1, 10, -1, \"С-100\")",
    "INSERT INTO storage (id, IDM, quantity, id_receipt, status) VALUES (2, 1, 5, 1, 0)",
    "INSERT INTO storage (id, IDM, quantity, id_receipt, status) VALUES (3, 2, 7, 2, 0)",
    "INSERT INTO expence_docum (id, ddate, status) VALUES (1, #03/05/2024#, -1)",
    "INSERT INTO expense (id, id_storage, quantity, id_expence_docum) VALUES (1, 1, 4, 1)",
    "INSERT INTO spisanie (id, wdate, status) VALUES (1, #03/06/2024#, 0)",
    "INSERT INTO orders (id, odate, IDS, status) VALUES (1, #03/01/2024#, 1, -1)",
    "INSERT INTO orders (id, odate, IDS, status) VALUES (2, #03/02/2024#, 99, -1)",
    // Vaccinations: kind 1 with both medicines allowed.
    "INSERT INTO priviv (IDPR, pname, type_priv, IDM) VALUES (1, \"Корь\", 1, 1)",
    "INSERT INTO priviv (IDPR, pname, type_priv, IDM) VALUES (2, \"Манту\", 0, 1)",
    "INSERT INTO MED_PRIV (id, idpr, idm) VALUES (1, 1, 1)",
    "INSERT INTO MED_PRIV (id, idpr, idm) VALUES (2, 1, 2)",
    "INSERT INTO j_priviv (IDJPR, jpdate1, IDPR, IDCH, done, vac, IDM, id_storage, P_SERIA) "
    "VALUES (1, #03/10/2024#, 1, 1, -1, 0, 1, 1, \"П-1\")",
    // Row 2 has only a typed series, row 3 only a batch.
    "INSERT INTO j_priviv (IDJPR, jpdate1, IDPR, IDCH, done, vac, IDM, P_SERIA) "
    "VALUES (2, #03/12/2024#, 1, 3, 0, 0, 1, \"П-2\")",
    "INSERT INTO j_priviv (IDJPR, jpdate1, IDPR, IDCH, done, vac, IDM, id_storage) "
    "VALUES (3, #03/11/2024#, 2, 1, 0, 0, 1, 1)",
    "INSERT INTO j_priviv (IDJPR, jpdate1, IDPR, IDCH, done, vac, IDM) "
    "VALUES (4, #05/01/2024#, 1, 1, 0, 0, 1)",
    // Reaction 1 has only a typed series, reaction 3 only a batch.
    "INSERT INTO j_priviv_reaction (IDJPRR, IDCH, date_pri, IDPR, IDM, PR_SERIA) "
    "VALUES (1, 1, #03/05/2024#, 1, 1, \"Т-5\")",
    "INSERT INTO j_priviv_reaction (IDJPRR, IDCH, date_pri, IDPR, IDM) "
    "VALUES (2, 3, #03/06/2024#, 1, 1)",
    "INSERT INTO j_priviv_reaction (IDJPRR, IDCH, date_pri, IDPR, IDM, id_storage) "
    "VALUES (3, 1, #03/07/2024#, 2, 1, 1)",
    // An older file's reaction without its test, and one without its date.
    "INSERT INTO j_priviv_reaction (IDJPRR, IDCH, date_pri, IDM) VALUES (4, 1, #03/08/2024#, 1)",
    "INSERT INTO j_priviv_reaction (IDJPRR, IDCH, IDPR, IDM) VALUES (5, 1, 2, 1)",
    // One row of group 1 and one of group 2 in each register with a group filter.
    "INSERT INTO J_SAN (IDJSAN, IDCH, jdate, IDM) VALUES (1, 1, #03/01/2024#, 1)",
    "INSERT INTO J_SAN (IDJSAN, IDCH, jdate, IDM) VALUES (2, 3, #03/02/2024#, 1)",
    "INSERT INTO INFECT_AGENTS (IDIAG, name) VALUES (1, \"Острицы\")",
    "INSERT INTO J_REG_PAR (IDJRPAR, IDCH, jdate1, IDM1, IDM2, IDIAG) "
    "VALUES (1, 1, #03/02/2024#, 1, 2, 1)",
    "INSERT INTO J_REG_PAR (IDJRPAR, IDCH, jdate1) VALUES (2, 3, #03/02/2024#)",
    "INSERT INTO J_KAR (IDJKAR, IDI, IDG, jdate) VALUES (1, 1, 1, #03/03/2024#)",
    "INSERT INTO J_KAR (IDJKAR, IDI, IDG, jdate) VALUES (2, 1, 2, #03/03/2024#)",
    "INSERT INTO J_DEG (IDJDEG, IDCH, jdate) VALUES (1, 1, #03/04/2024#)",
    "INSERT INTO J_DEG (IDJDEG, IDCH, jdate) VALUES (2, 3, #03/04/2024#)",
    "INSERT INTO J_DEG (IDJDEG, IDCH) VALUES (3, 1)",
    "INSERT INTO J_TUBDISP (IDJTD, IDCH, dateRM, date_napr, IDI1, IDI2) "
    "VALUES (1, 1, #03/05/2024#, #03/10/2024#, 1, 0)",
    "INSERT INTO J_TUBDISP (IDJTD, IDCH, dateRM) VALUES (2, 3, #03/05/2024#)",
    "INSERT INTO J_ANIZM (IDJANIZM, IDCH, jdate) VALUES (1, 1, #03/03/2024#)",
    "INSERT INTO J_ANIZM (IDJANIZM, IDCH, jdate) VALUES (2, 3, #03/04/2024#)",
    // Attendance: present, present before the arrival, absent.
    "INSERT INTO j_attend (IDJA, IDCH, jdate, status, ped, vshi) "
    "VALUES (1, 1, #03/04/2024#, 1, -1, 0)",
    "INSERT INTO j_attend (IDJA, IDCH, jdate, status, ped, vshi) "
    "VALUES (2, 4, #01/10/2024#, 1, 0, 0)",
    "INSERT INTO j_attend (IDJA, IDCH, jdate, status, ped, vshi) "
    "VALUES (3, 1, #03/05/2024#, 0, 0, 0)",
    // Present, without an arrival date.
    "INSERT INTO j_attend (IDJA, IDCH, jdate, status, ped, vshi) "
    "VALUES (4, 3, #03/06/2024#, 1, 0, 0)",
    // Dispensary: open since 2022, closed in 2024, closed in 2023.
    "INSERT INTO J_DISP (IDJD, IDCH, IDI, DateBeg) VALUES (1, 1, 1, #05/01/2022#)",
    "INSERT INTO J_DISP (IDJD, IDCH, IDI, DateBeg, DateEnd) "
    "VALUES (2, 1, 1, #01/01/2023#, #06/01/2024#)",
    "INSERT INTO J_DISP (IDJD, IDCH, IDI, DateBeg, DateEnd) "
    "VALUES (3, 4, 1, #02/01/2023#, #12/01/2023#)",
    "INSERT INTO type_ill (IDTI, tiname) VALUES (1, \"Инфекционные\")",
    "INSERT INTO ill (IDI, IDTI, iname, siname, status) VALUES (1, 1, \"Корь\", \"К\", 0)",
    "INSERT INTO room (IDR, rname) VALUES (1, \"Кухня\")",
    "INSERT INTO room_work (IDRW, rwname) VALUES (1, \"Уборка\")",
    "INSERT INTO j_room_work (IDJRW, IDR, IDRW, jdate, time1) "
    "VALUES (1, 1, 1, #03/01/2024#, #09:05:00#)",
    "INSERT INTO j_room_work (IDJRW, IDR, IDRW, jdate) VALUES (2, 99, 1, #03/01/2024#)",
    "INSERT INTO personal (IDP, pname, born, IDW, status) "
    "VALUES (1, \"Смирнова\", #05/05/1980#, 1, 0)",
    "INSERT INTO personal_med (IDPM, pmdate, IDP, cur2, dop) VALUES (1, #03/02/2024#, 1, -1, -1)",
    "INSERT INTO personal_med (IDPM, pmdate, IDP) VALUES (2, #03/03/2024#, 99)",
    "INSERT INTO J_PRIVIV_PERS (IDJPRP, IDP, IDPR, IDM, jpdate2, id_storage, P_SERIA) "
    "VALUES (1, 1, 1, 1, #03/02/2024#, 1, \"Л-1\")",
    "INSERT INTO J_PRIVIV_PERS (IDJPRP, IDP, IDPR, IDM) VALUES (2, 2, 1, 1)",
    "INSERT INTO J_DEZ_DEZ (JDD, ddate, IDM, IDP) VALUES (1, #03/03/2024#, 1, 1)",
    "INSERT INTO J_DEZ_DEZ (JDD, ddate, IDM, IDP) VALUES (2, #03/04/2024#, 1, 99)",
    "INSERT INTO category_prof_work (IDCPW, cpwname) VALUES (1, \"Беседы\")",
    "INSERT INTO prof_work (IDPW, pwname, IDCPW) VALUES (1, \"Гигиена\", 1)",
    "INSERT INTO FIXSTOIM (IDFix, tipG, dateFix, sumF) VALUES (1, -1, #01/01/2024#, 100)",
    "INSERT INTO PERIOD_OZENKI (IDPEROZ, idg, mes) VALUES (1, 1, 9)",
};

// filterOf turns this into std::nullopt. It is INT_MIN because real choices include -1 (a status
// or a fixed-cost kind), 0, small keys and years such as 2024, so no real choice can be mistaken
// for it.
constexpr int kNone = INT_MIN;  // no choice in that filter

// One table-driven case. first and second become the two optional choices of ListFilter, from and
// to its period, and removed its last flag. An expected value of "" means the list returns no
// rows, because joining an empty list gives an empty string.
struct Case {
    const char* name;
    int code;
    int first, second;
    QDate from, to;
    bool removed;
    const char* probe;     // the field whose values are compared
    const char* expected;  // its texts, sorted, joined by ","
    // Written to INF.VestSkl through setStockKept before the list is prepared. It decides whether
    // a vaccination row shows its batch's series or the typed one.
    bool stockKept = false;
    int master = 0;  // above 0: the lower list of this upper key
};

// Most journal rows in kFixture are dated in March 2024, so kMar1..kMar31 is the usual period.
// kJan1 and kDec31 widen the period to the whole of 2024.
const QDate kMar1(2024, 3, 1), kMar31(2024, 3, 31), kJan1(2024, 1, 1), kDec31(2024, 12, 31);

// The expected texts follow from kFixture. For "stock on 10 March", batch 1 (10, with no receipt)
// plus batch 2 (5, from receipt 1 of 1 March) minus the 4 issued on 5 March gives 11. Batch 3
// belongs to receipt 2, whose status is 0, and adds nothing. The batch rows give 6 and 5. On 1
// February only batch 1's 10 exists. In "children: current", children 1, 2 and 4 are in group 1,
// and child 2 is the one stored with status -1.
const Case kCases[] = {
    {"users", 1, kNone, kNone, {}, {}, false, "ROL", "Администратор"},
    {"age groups of a kind", 2, 0, kNone, {}, {}, false, "IDTG", "1"},
    {"age groups without a kind", 2, kNone, kNone, {}, {}, false, "IDTG", ""},
    {"groups of a type count current children", 3, 1, kNone, {}, {}, false, "qquantity", "2"},
    {"group's first history date", 3, 1, kNone, {}, {}, false, "j2.jtgdate", "01.09.2023"},
    {"group's last history date", 3, 1, kNone, {}, {}, false, "j_tgroup.jtgdate", "01.09.2024"},
    {"groups of another type", 3, 2, kNone, {}, {}, false, "IDG", "3"},
    {"children: all of the group", 4, 1, -1, {}, {}, false, "IDCH", "1,2,4"},
    {"children: current", 4, 1, 0, {}, {}, false, "IDCH", "1,4"},
    {"children: graduated", 4, 1, 1, {}, {}, false, "IDCH", "2"},
    {"children: no status", 4, 1, kNone, {}, {}, false, "IDCH", ""},
    {"children: no group", 4, kNone, -1, {}, {}, false, "IDCH", ""},
    {"posts", 5, kNone, kNone, {}, {}, false, "IDW", "1"},
    {"staff of a post", 6, 1, kNone, {}, {}, false, "IDP", "1"},
    {"staff without a post", 6, kNone, kNone, {}, {}, false, "IDP", ""},
    {"disease kinds", 7, kNone, kNone, {}, {}, false, "IDTI", "1"},
    {"diseases of a kind", 8, 1, kNone, {}, {}, false, "tStatus", "Нет"},
    {"diseases without a kind", 8, kNone, kNone, {}, {}, false, "IDI", ""},
    {"room sanitation: time, existing rooms", 13, kNone, kNone, kMar1, kMar31, false, "time11",
     "9:05"},
    {"staff examinations", 14, kNone, kNone, kMar1, kMar31, false, "year_born", "1980"},
    {"staff examinations passed", 14, kNone, kNone, kMar1, kMar31, false, "ccur2", "Пройден"},
    {"staff vaccinations, own series", 14, kNone, kNone, {}, {}, false, "seria", "Л-1", false, 1},
    {"staff vaccinations, batch series",
     14,
     kNone,
     kNone,
     {},
     {},
     false,
     "seria",
     "С-100",
     true,
     1},
    {"vaccinations of a kind", 18, 1, kNone, {}, {}, false, "IDPR", "1"},
    {"vaccinations without a kind", 18, kNone, kNone, {}, {}, false, "IDPR", ""},
    {"vaccines of a vaccination carry their key",
     18,
     kNone,
     kNone,
     {},
     {},
     false,
     "IDM",
     "1,2",
     false,
     1},
    {"vaccination register", 19, kNone, 1, kMar1, kMar31, false, "IDJPR", "1,2"},
    {"vaccination register of a group", 19, 1, 1, kMar1, kMar31, false, "IDJPR", "1"},
    {"vaccination register without vaccination", 19, 1, kNone, kMar1, kMar31, false, "IDJPR", ""},
    {"vaccination register, own series", 19, 1, 1, kMar1, kMar31, false, "seria", "П-1"},
    {"vaccination register, batch series", 19, 1, 1, kMar1, kMar31, false, "seria", "С-100", true},
    // A row keeps its series when stock keeping is switched: the batch's, or the typed one.
    {"vaccination register, batch series, stock not kept", 19, 1, 2, kMar1, kMar31, false, "seria",
     "С-100"},
    {"vaccination register, typed series, stock kept", 19, 2, 1, kMar1, kMar31, false, "seria",
     "П-2", true},
    // Rows 4 and 5 have no series.
    {"reactions, batch series, stock not kept", 20, 1, 2, kMar1, kMar31, false, "seria",
     " , ,С-100"},
    {"reactions, typed series, stock kept", 20, 1, 1, kMar1, kMar31, false, "seria", " ,Т-5", true},
    // A row without a test is listed under every test, a row without a date in every period.
    {"reactions of a group", 20, 1, kNone, kMar1, kMar31, false, "IDJPRR", "1,3,4,5"},
    {"reactions of a group and vaccination", 20, 1, 2, kMar1, kMar31, false, "IDJPRR", "3,4,5"},
    {"reactions of a group in another year", 20, 1, 2, QDate(2021, 1, 1), QDate(2021, 12, 31),
     false, "IDJPRR", "5"},
    {"reactions without a group", 20, kNone, 2, kMar1, kMar31, false, "IDJPRR", ""},
    {"medicines of a category", 21, 1, kNone, {}, {}, false, "IDM", "2"},
    {"medicines without a category", 21, kNone, kNone, {}, {}, false, "IDM", ""},
    {"events of a category", 22, 1, kNone, {}, {}, false, "IDPW", "1"},
    {"orders with an existing supplier", 23, kNone, kNone, kMar1, kMar31, false, "stat",
     "Утвержден"},
    {"receipts without a sum give 0", 24, kNone, kNone, kMar1, kMar31, false, "summ", "0,10"},
    {"issues", 25, kNone, kNone, kMar1, kMar31, false, "stat", "Выполнен"},
    {"write-offs", 26, kNone, kNone, kMar1, kMar31, false, "stat", "Черновик"},
    {"stock on 10 March", 27, kNone, kNone, QDate(2024, 3, 10), {}, false, "ost", "11"},
    {"stock on 1 February", 27, kNone, kNone, QDate(2024, 2, 1), {}, false, "ost", "10"},
    {"batches on 10 March",
     27,
     kNone,
     kNone,
     QDate(2024, 3, 10),
     {},
     false,
     "ost",
     "5,6",
     false,
     1},
    {"batches on 1 February", 27, kNone, kNone, QDate(2024, 2, 1), {}, false, "id", "1", false, 1},
    {"manufacturers", 29, kNone, kNone, {}, {}, false, "IDZ", ""},
    {"oral sanitation", 44, 1, kNone, kMar1, kMar31, false, "IDJSAN", "1"},
    {"oral sanitation without a group", 44, kNone, kNone, kMar1, kMar31, false, "IDJSAN", ""},
    {"admissions", 45, 1, kNone, QDate(2022, 1, 1), QDate(2023, 12, 31), false, "IDCH", "1,2"},
    {"admissions without a group", 45, kNone, kNone, QDate(2022, 1, 1), kDec31, false, "IDCH", ""},
    {"parasite screening", 49, 1, kNone, kMar1, kMar31, false, "iagent", "Острицы"},
    {"quarantine of the group", 50, 1, kNone, kMar1, kMar31, false, "IDJKAR", "1"},
    {"deworming", 52, 1, kNone, kMar1, kMar31, false, "IDJDEG", "1,3"},
    {"deworming in another year", 52, 1, kNone, QDate(2025, 1, 1), QDate(2025, 12, 31), false,
     "IDJDEG", "3"},
    {"tuberculosis referrals", 53, 1, kNone, kMar1, kMar31, false, "i1", "Корь"},
    {"fixed day cost", 54, -1, kNone, {}, {}, false, "IDfix", "1"},
    {"fixed day cost without a kind", 54, kNone, kNone, {}, {}, false, "IDfix", ""},
    {"anthropometry of a group", 57, 1, kNone, kMar1, kMar31, false, "IDJANIZM", "1"},
    {"anthropometry of all", 57, kNone, kNone, kMar1, kMar31, false, "IDJANIZM", "1,2"},
    {"ages: 4 full years",
     58,
     4,
     kNone,
     QDate(2024, 3, 15),
     {},
     false,
     "fio",
     "Иванова Анна,Петров Борис"},
    {"ages: 5 full years", 58, 5, kNone, QDate(2024, 3, 15), {}, false, "fio", "Кузнецова Галя"},
    {"ages: 1 year on 29 February",
     58,
     1,
     kNone,
     QDate(2024, 2, 29),
     {},
     false,
     "fio",
     "Орлов Дима"},
    {"ages without a number", 58, kNone, kNone, QDate(2024, 3, 15), {}, false, "fio", ""},
    {"observation: present since arrival", 59, 1, kNone, kJan1, kMar31, false, "primech", " "},
    {"observation without a group", 59, kNone, kNone, kJan1, kMar31, false, "IDJA", ""},
    {"observation of a child without an arrival date", 59, 2, kNone, kJan1, kMar31, false, "IDJA",
     "4"},
    {"lice inspection of a child without an arrival date", 60, 2, kNone, kJan1, kMar31, false,
     "IDJA", "4"},
    {"lice inspection", 60, 1, kNone, kJan1, kMar31, false, "pedd", "Пройден"},
    {"lice inspection without a group", 60, kNone, kNone, kJan1, kMar31, false, "IDJA", ""},
    {"dispensary: open in 2024", 61, 1, 2024, {}, {}, false, "IDJD", "1"},
    {"dispensary: closed in 2024", 61, 1, 2024, {}, {}, true, "IDJD", "2"},
    {"dispensary: closed in 2023", 61, 1, 2023, {}, {}, true, "IDJD", "3"},
    {"dispensary: open in 2021", 61, 1, 2021, {}, {}, false, "IDJD", ""},
    {"dispensary without a year", 61, 1, kNone, {}, {}, false, "fio", ""},
    {"dispensary without a group", 61, kNone, 2024, {}, {}, false, "fio", ""},
    {"abbreviations of a new file", 64, kNone, kNone, {}, {}, false, "IDZNACH", "1,2,3,4,5"},
    {"evaluation periods", 66, 1, kNone, {}, {}, false, "IDPEROZ", "1"},
    {"disinfection with existing staff", 69, kNone, kNone, kMar1, kMar31, false, "JDD", "1"},
};

// Maps the kNone sentinel to an empty optional and any other value to an engaged one.
std::optional<qint32> choice(int value) {
    return value == kNone ? std::nullopt : std::optional<qint32>(value);
}

// The aggregate order must match ListFilter's members: first choice, second choice, from, to,
// removed.
ListFilter filterOf(const Case& c) {
    return {choice(c.first), choice(c.second), c.from, c.to, c.removed};
}

// Dereferences the database held in the application state. Every query and update in this class
// goes through it.
Database& db() {
    return *kv::core::App().AppDb;
}

// Rewrites the single switch that kFixture reset to 0. Slots that change it set it back to false
// at their end, so later slots start from the same state.
void setStockKept(bool kept) {
    db().Execute(QStringLiteral("UPDATE INF SET VestSkl = ?"), {kept});
}

// A positive master opens the lower list of that upper key. Otherwise the upper list is opened
// with the filter.
Recordset open(RegisterCode code, const ListFilter& filter, int master = 0) {
    return OpenListQuery(db(), master > 0 ? PrepareLowerListQuery(db(), code, master, filter)
                                          : PrepareListQuery(db(), code, filter));
}

}  // namespace

// The slots share the database that initTestCase creates. The slots that rewrite data restore it
// afterwards or run inside a kv::dao::Transaction, so the kCases expectations keep holding.
class TestListQuery : public QObject {
    Q_OBJECT
    kv::test::TestEnvironment env;

  private slots:
    // Reset comes first so that the file created next, in the environment's temporary folder, is
    // the database later slots reach through App().AppDb. ExecuteAll then clears the seeded tables
    // and loads kFixture into the new file.
    void initTestCase() {
        kv::core::App().Reset();
        QVERIFY(kv::database::CreateDatabaseFile(env.path(QStringLiteral("list.mdb")), false));
        kv::test::ExecuteAll(db(), kFixture);
    }

    // Each data row carries only an index into kCases, so a case's fields stay in one table.
    void rows_data() {
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(std::size(kCases)); ++i)
            QTest::newRow(kCases[i].name) << i;
    }
    // The stock switch is set per case, because the series column depends on it.
    void rows() {
        QFETCH(int, index);
        const Case& c = kCases[index];
        setStockKept(c.stockKept);
        Recordset rs = open(RegisterCode(c.code), filterOf(c), c.master);
        QStringList got;
        // A closed recordset, as for a register without a definition, yields no rows and therefore
        // compares as "".
        for (; rs.IsOpen() && !rs.Eof(); rs.MoveNext()) {
            const QString text = kv::convert::ToText(rs.Value(QString::fromUtf8(c.probe)));
            // Empty texts become " ", so that a blank cell still counts as a row. For example, the
            // two reactions without a series give " , ,С-100".
            got << (text.isEmpty() ? QStringLiteral(" ") : text);
        }
        // Sorting makes the comparison independent of the query's order.
        got.sort();
        QCOMPARE(got.join(u','), QString::fromUtf8(c.expected));
    }

    // A row whose period date names no day ("весна") or may name two ("05/11/2026": 5 November
    // or 11 May) is listed in every period, as a row without a date is, and one written past a
    // month's last ("2026-11-31") or in another form that names one day ("31.03.2024",
    // "2024/03/31") in the period of that day and no other, where she can open it
    // and give it its day: every row a case's list shows stays listed with the date so stored.
    // Every list with a period is tried.
    void rowOfAnUnreadPeriodDateListed() {
        // Collects each register code whose period was exercised with at least one listed row. At
        // the end this set must equal the set of all lists that have a period column.
        std::set<int> tried;
        for (const Case& c : kCases) {
            const PeriodColumn* period = ListPeriodColumn(RegisterCode(c.code));
            // Lower lists, lists without a period and cases expecting no rows are skipped. A case
            // like " " also trims to empty, since there is nothing to lose.
            if (!period || c.master > 0 || QByteArray(c.expected).trimmed().isEmpty()) continue;
            setStockKept(c.stockKept);
            // Opens the case's list over another period and returns the probe texts, sorted.
            // Unlike rows(), it keeps empty texts as they are.
            const auto listed = [&](const QDate& from, const QDate& to) {
                ListFilter f = filterOf(c);
                f.from = from;
                f.to = to;
                QStringList got;
                for (Recordset rs = open(RegisterCode(c.code), f); rs.IsOpen() && !rs.Eof();
                     rs.MoveNext())
                    got << kv::convert::ToText(rs.Value(QString::fromUtf8(c.probe)));
                got.sort();
                return got;
            };
            // The baseline: what the case lists before any date is rewritten.
            const QStringList before = listed(c.from, c.to);
            const QString table = period->Table(), column = period->Column();
            // Saves every period value by its key, so that the loop near the end can write the
            // originals back row by row.
            std::vector<std::pair<QVariant, QVariant>> stored;
            for (Recordset rs = db().OpenRecordset(
                     QStringLiteral("SELECT %1, %2 FROM %3").arg(period->Key(), column, table));
                 !rs.Eof(); rs.MoveNext())
                stored.emplace_back(rs.Value(0), rs.Value(1));
            // Each text replaces every non-null period value of the table. Nulls stay null, so
            // undated rows keep their own handling.
            for (const char* text : {"05/11/2026", "весна"}) {
                db().Execute(
                    QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 IS NOT NULL").arg(table, column),
                    {QString::fromUtf8(text)});
                const QString name = QStringLiteral("%1 %2").arg(c.name, text);
                // Every row listed before must still be listed, both in the case's own period and
                // in a period in 2030 that no real date reaches.
                for (const auto& [from, to] :
                     {std::pair{c.from, c.to}, std::pair{QDate(2030, 1, 1), QDate(2030, 12, 31)}}) {
                    const QStringList after = listed(from, to);
                    for (const QString& row : before)
                        QVERIFY2(after.contains(row), qPrintable(name + u' ' + row));
                }
            }
            // Stored as a day past the last of the period's last month ("2024-03-32"), or as the
            // period's last day in another form ("31.03.2024", "2024/03/31"): in the period, and
            // in no other; the next month lists what it lists of rows dated in another year.
            db().Execute(
                QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 IS NOT NULL").arg(table, column),
                {QDate(2031, 6, 15)});
            // With every dated row moved to 15 June 2031, this period, the month after the case's
            // period, lists only what it lists independently of those dates. It becomes the
            // reference for the next loop.
            const QStringList away = listed(c.to.addDays(1), c.to.addMonths(1));
            // One past the month's last day, so with c.to at 31 March 2024 the first text is
            // "2024-03-32". The other two texts are "31.03.2024" and "2024/03/31".
            const QString past = QString::number(c.to.daysInMonth() + 1);
            for (const QString& text : {c.to.toString(QStringLiteral("yyyy-MM-")) + past,
                                        c.to.toString(QStringLiteral("dd.MM.yyyy")),
                                        c.to.toString(QStringLiteral("yyyy/MM/dd"))}) {
                db().Execute(
                    QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 IS NOT NULL").arg(table, column),
                    {text});
                // Each form must keep every baseline row inside the case's own period.
                const QStringList within = listed(c.from, c.to);
                for (const QString& row : before)
                    QVERIFY2(within.contains(row),
                             qPrintable(QStringLiteral("%1 %2 %3").arg(c.name, text, row)));
                // The next period, from 1 April to 30 April for kMar31, must list exactly what it
                // listed with the 2031 dates. The rewritten rows must not spill into it.
                const QStringList next = listed(c.to.addDays(1), c.to.addMonths(1));
                QVERIFY2(
                    next == away,
                    qPrintable(QStringLiteral("%1 %2: %3").arg(c.name, text, next.join(u','))));
            }
            // Writes back the saved values by key. The comparison that follows proves the table is
            // as it was.
            for (const auto& [key, value] : stored)
                db().Execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                                 .arg(table, column, period->Key()),
                             {value, key});
            QCOMPARE(listed(c.from, c.to), before);
            if (!before.isEmpty()) tried.insert(c.code);
        }
        setStockKept(false);
        std::set<int> periods;
        // Every register with a list definition and a period column must appear in tried. Adding
        // such a list without a kCases entry that returns rows fails here.
        for (const RegisterCode code : ListDefinitionCodes())
            if (ListPeriodColumn(code)) periods.insert(code);
        QCOMPARE(tried, periods);
    }

    // Every list opens over stored days and times that do not read ("2026-02-30", "25:99",
    // "весна") in every date column of the file: what it shows of them is empty, and the other
    // rows are listed as before.
    void everyListOpensOverDaysThatDoNotRead() {
        // Each text is tried in turn. The Transaction scopes the pass, so the next text starts
        // from the fixture's values.
        for (const char* text : {"2026-02-30", "25:99", "весна"}) {
            kv::dao::Transaction undone(db());  // rolled back at the end of the pass
            for (const QString& table : db().TableNames()) {
                const std::optional<kv::dao::TableDef> t = db().TableDefinition(table);
                if (!t) continue;
                // Only columns the table definition types as dbDate are rewritten. Null values are
                // left alone.
                for (const kv::dao::FieldDef& f : t->fields)
                    if (f.type == kv::dao::dbDate)
                        db().Execute(
                            QStringLiteral("UPDATE [%1] SET [%2] = ? WHERE [%2] IS NOT NULL")
                                .arg(table, f.name),
                            {QString::fromUtf8(text)});
            }
            for (const Case& c : kCases) {
                setStockKept(c.stockKept);
                try {
                    // Opening the list and asking for the display text of every field of every row
                    // forces each value to be converted. Any exception becomes a failure naming
                    // the case and the text.
                    Recordset rs = open(RegisterCode(c.code), filterOf(c), c.master);
                    for (; rs.IsOpen() && !rs.Eof(); rs.MoveNext())
                        for (int f = 0; f < rs.FieldCount(); ++f)
                            (void)rs.DisplayText(f);
                } catch (const std::exception& e) {
                    QFAIL(qPrintable(QStringLiteral("%1 over «%2»: %3")
                                         .arg(QString::fromUtf8(c.name), QString::fromUtf8(text),
                                              QString::fromUtf8(e.what()))));
                }
            }
        }
        setStockKept(false);
    }

    // Every field a list shows comes back from its query, with every filter chosen.
    void everyShownFieldIsReturned() {
        // Stock keeping is switched on here, so the batch-based variants of the queries are the
        // ones checked.
        setStockKept(true);
        for (const RegisterCode code : ListDefinitionCodes()) {
            const ListLayout& layout = *ListDefinition(code);
            // The dispensary register's second choice is a year, as in its kCases entries, so it
            // gets 2024. Every other list gets 1 for both choices, over all of 2024.
            const ListFilter filter{1, code == kv::core::RegDispensaryRegister ? 2024 : 1, kJan1,
                                    kDec31, false};
            for (const ListPart part : {ListPart::Upper, ListPart::Lower}) {
                if (part == ListPart::Lower && !layout.HasLower()) continue;
                // The lower part is opened for upper key 1, and its query is checked against the
                // lower columns.
                const Recordset rs = open(code, filter, part == ListPart::Lower ? 1 : 0);
                QVERIFY2(rs.IsOpen(), qPrintable(QString::number(code)));
                for (const ListColumn& column :
                     part == ListPart::Upper ? layout.upper : layout.lower)
                    QVERIFY2(rs.HasField(QString::fromUtf16(column.field)),
                             qPrintable(QStringLiteral("%1 %2").arg(code).arg(
                                 QString::fromUtf16(column.field))));
            }
        }
        setStockKept(false);
    }

    // A list read in pieces is ordered by the reader, not the engine: every such list's query
    // that ends in an ORDER BY gives it up, and the text without it gives the same rows, which
    // ordered by their keys come in the engine's order.
    void everyOrderIsTakenOver() {
        // The pattern matches an ORDER BY with no parenthesis after it to the end of the text. An
        // ORDER BY inside a subquery therefore does not count as the query's last clause.
        const QRegularExpression endsInOrder(QStringLiteral(R"(order\s+by[^()]*$)"),
                                             QRegularExpression::CaseInsensitiveOption);
        // Both stock settings are checked, because they change the query texts.
        for (const bool stockKept : {true, false}) {
            setStockKept(stockKept);
            for (const RegisterCode code : ListDefinitionCodes()) {
                if (ListDefinition(code)->HasLower()) continue;  // read whole, in one go
                const ListFilter filter{1, code == kv::core::RegDispensaryRegister ? 2024 : 1,
                                        kJan1, kDec31, false};
                const ListQuery query = PrepareListQuery(db(), code, filter);
                const auto detached = kv::dao::DetachOrderBy(query.sql);
                const QString name = QString::number(code);
                // Either DetachOrderBy took the clause off, or the text, trimmed and with
                // semicolons removed, does not end in one.
                QVERIFY2(detached || !query.sql.trimmed().remove(u';').contains(endsInOrder),
                         qPrintable(name));
                if (!detached) continue;
                // The same query is opened twice: once as the engine orders it, and once without
                // its ORDER BY.
                Recordset engine = OpenListQuery(db(), query);
                Recordset ours = OpenListQuery(db(), ListQuery{detached->sql, query.params});
                QCOMPARE(ours.RecordCount(), engine.RecordCount());
                const int fields = engine.FieldCount();
                // Identifies a row by all its display texts, joined by the 0x1F unit separator so
                // that neighbouring fields cannot run together.
                const auto signature = [fields](const Recordset& rs) {
                    QStringList texts;
                    for (int f = 0; f < fields; ++f)
                        texts << rs.DisplayText(f);
                    return texts.join(QChar(0x1F));
                };
                QHash<QString, std::vector<QByteArray>> keys;
                // For each row of the detached query, reads an order key from its last
                // descending.size() fields, using the directions DetachOrderBy returned.
                for (; !ours.Eof(); ours.MoveNext())
                    keys[signature(ours)].push_back(
                        ours.OrderKey(ours.FieldCount() - int(detached->descending.size()),
                                      detached->descending));
                // Rows with equal texts are matched smallest key first, so duplicates are consumed
                // in order.
                for (auto& k : keys)
                    std::sort(k.begin(), k.end());
                QByteArray previous;
                // Walking the engine's rows, each row must find an unused match whose key is not
                // below the previous one. The engine's order is then non-decreasing in the keys
                // the reader uses.
                for (; !engine.Eof(); engine.MoveNext()) {
                    std::vector<QByteArray>& k = keys[signature(engine)];
                    QVERIFY2(!k.empty(), qPrintable(name));
                    QVERIFY2(previous <= k.front(), qPrintable(name));
                    previous = k.front();
                    k.erase(k.begin());
                }
            }
        }
        setStockKept(false);
    }

    void noQueryWithoutDefinition() {
        // A register without a list definition gives an empty SQL text, and opening that text
        // yields a closed recordset.
        const ListQuery query =
            PrepareListQuery(db(), kv::core::RegTargetOrientations, ListFilter{});
        QVERIFY(query.sql.isEmpty());
        QVERIFY(!OpenListQuery(db(), query).IsOpen());
        // A lower query gives no text for master 0, even on the stock list, which has a lower
        // part. The children list with master 1 also gives none.
        QVERIFY(PrepareLowerListQuery(db(), kv::core::RegStock, 0, ListFilter{}).sql.isEmpty());
        QVERIFY(PrepareLowerListQuery(db(), kv::core::RegChildren, 1, ListFilter{}).sql.isEmpty());
    }

    // Ages count whole months; the evaluation month shows its name; keys are read only from the
    // key column.
    void cellsAndKeys() {
        setStockKept(false);
        // The reference date is 14 March 2024. The month names М0..М12 are indexed from 0, so
        // month 9 reads "М9".
        CellContext context{QDate(2024, 3, 14), {}, QDate(2024, 6, 1), {}};
        for (int m = 0; m <= 12; ++m)
            context.monthNames << QStringLiteral("М%1").arg(m);

        const ListLayout& ages = *ListDefinition(kv::core::RegChildrenAge);
        // With the choice 3 on 14 March 2024, only child 1 has three full years. Born 15 March
        // 2020, she is one day short of four, which makes 47 whole months and the text "3 года 11
        // мес.". Child 3 (born 16 March 2021) has only two full years.
        Recordset rs = open(kv::core::RegChildrenAge, {3, {}, context.referenceDate, {}, false});
        QCOMPARE(rs.RecordCount(), 1);
        QCOMPARE(CellText(ages, ListPart::Upper, 3, rs, context), QStringLiteral("3 года 11 мес."));
        QCOMPARE(CellText(ages, ListPart::Upper, 1, rs, context), QStringLiteral("Иванова Анна"));
        // The ages list returns no row key, while the referral below returns key 1 for its only
        // row.
        QVERIFY(!RowKey(ages, ListPart::Upper, rs));

        const ListLayout& referrals = *ListDefinition(kv::core::RegTuberculosisReferrals);
        rs = open(kv::core::RegTuberculosisReferrals, {1, {}, kMar1, kMar31, false});
        QCOMPARE(CellText(referrals, ListPart::Upper, 1, rs, context),
                 QStringLiteral("3 года 11 мес."));
        QCOMPARE(RowKey(referrals, ListPart::Upper, rs), std::optional<qint32>(1));

        const ListLayout& periods = *ListDefinition(kv::core::RegEvaluationPeriods);
        rs = open(kv::core::RegEvaluationPeriods, {1, {}, {}, {}, false});
        // PERIOD_OZENKI row 1 stores mes 9, and the cell shows the context's ninth name.
        QCOMPARE(CellText(periods, ListPart::Upper, 0, rs, context), QStringLiteral("М9"));

        // Empty values: one blank above, a Null one blank below, a missing field nothing below.
        const ListLayout& staffExams = *ListDefinition(kv::core::RegStaffMedicalExams);
        rs = open(kv::core::RegStaffMedicalExams, {{}, {}, kMar1, kMar31, false});
        QCOMPARE(CellText(staffExams, ListPart::Upper, 1, rs, context), QStringLiteral(" "));
        QCOMPARE(MasterKey(staffExams, rs), std::optional<qint32>(1));
        // A filter of {} with master 1 opens the examinations' lower list for upper key 1. That
        // list holds the staff vaccination J_PRIVIV_PERS row 1, whose row key is checked.
        rs = open(kv::core::RegStaffMedicalExams, {}, 1);
        QCOMPARE(CellText(staffExams, ListPart::Lower, 8, rs, context), QString());  // no batch
        QCOMPARE(CellText(staffExams, ListPart::Lower, 9, rs, context), QStringLiteral(" "));
        QCOMPARE(RowKey(staffExams, ListPart::Lower, rs), std::optional<qint32>(1));
    }

    // The person a row stands for, read by the row's key, whatever the list shows of him: the
    // child or staff member himself, the child of a register's record, the staff member of an
    // examination; nobody for a list of things, without keys, or whose rows are named by
    // something else than the person (the disinfections by their dates, a staff member's
    // vaccinations by the vaccine).
    void personOfARow_data() {
        // Each data row gives a register code, whether its lower list is meant, a row key and the
        // birth date expected, where a null QDate means nobody.
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("lower");
        QTest::addColumn<int>("key");
        QTest::addColumn<QDate>("born");
        const QDate staff(1985, 3, 12);
        // Child 1 was born 15 March 2020. Reaction 7, inserted in the slot, belongs to child 2,
        // born 29 February 2020. Rows 8 and 9 point to staff member 905.
        QTest::newRow("child") << 4 << false << 1 << QDate(2020, 3, 15);
        QTest::newRow("staff member") << 6 << false << 905 << staff;
        QTest::newRow("reaction of a child") << 20 << false << 7 << QDate(2020, 2, 29);
        QTest::newRow("examination") << 14 << false << 8 << staff;
        QTest::newRow("vaccination below, named by the vaccine") << 14 << true << 9 << QDate();
        QTest::newRow("medicine") << 21 << false << 1 << QDate();
        QTest::newRow("batch below") << 27 << true << 1 << QDate();
        QTest::newRow("list without keys") << 58 << false << 1 << QDate();
        // Reaction 70 does not exist in the database, so no person is found for it.
        QTest::newRow("row gone") << 20 << false << 70 << QDate();
        QTest::newRow("named by its dates") << 69 << false << 11 << QDate();
    }
    void personOfARow() {
        QFETCH(int, code);
        QFETCH(bool, lower);
        QFETCH(int, key);
        QFETCH(QDate, born);
        // The rows below are inserted again for each data row, inside this Transaction.
        kv::dao::Transaction keep(db());
        const char* const rows[] = {
            "INSERT INTO personal (IDP, pname, born) VALUES (905, \"Волков Егор\", "
            "#03/12/1985#)",
            "INSERT INTO j_priviv_reaction (IDJPRR, IDCH, date_pri) VALUES (7, 2, "
            "#03/05/2024#)",
            "INSERT INTO personal_med (IDPM, IDP, pmdate) VALUES (8, 905, #03/05/2024#)",
            "INSERT INTO j_priviv_pers (IDJPRP, IDP, jpdate1) VALUES (9, 905, "
            "#03/05/2024#)",
            "INSERT INTO j_dez_dez (JDD, IDP, IDM, ddate) VALUES (11, 905, 1, #03/05/2024#)"};
        kv::test::ExecuteAll(db(), rows);
        const ListLayout& layout = *ListDefinition(RegisterCode(code));
        // The lower flag selects the part of the layout whose key is read.
        QCOMPARE(RowPersonBirthDate(db(), layout, lower ? ListPart::Lower : ListPart::Upper, key),
                 born);
    }

    void earliestArrival() {
        // Group 1's arrivals are 1 September 2023, 10 May 2022 and 20 January 2024. The earliest
        // one is child 2's.
        QCOMPARE(EarliestArrival(db(), 1), std::optional<QDate>(QDate(2022, 5, 10)));
        QCOMPARE(EarliestArrival(db(), 2), std::nullopt);  // no child with an arrival date
        // Group 9 does not exist in the fixture, so it has no arrival either.
        QCOMPARE(EarliestArrival(db(), 9), std::nullopt);
    }
};

// The Qt Test runner without a GUI application. It runs every private slot in declaration order,
// with the rows and personOfARow slots repeated once per data row.
QTEST_GUILESS_MAIN(TestListQuery)
#include "test_list_query.moc"
