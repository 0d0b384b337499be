/*
 * Fills a freshly created database with a few rows in each table the registers read, so that
 * walk-through tests and tests over the list windows have something to show. MonthStart gives the
 * first day of the current month. CreateWalkFixture dates the rows that lists filter on with that
 * day, with today, or with the first of January, so each run lands them in the current period. The
 * statements run in one fixed order through the database's Execute. Later rows name earlier ones
 * by literal keys, so reordering the array changes what those keys point at.
 */
#pragma once

// A few rows in every table the registers read, as the walk through the program and the tests
// over every list window use them.

#include <QDate>
#include <QString>
#include <QVariantList>

#include "platform/dao/database.h"

namespace kv::test {

// Keeps the year and month that QDate::currentDate reports and sets the day to 1. For example, any
// day of month M in year Y gives day 1 of M in Y. Every date built from it follows the clock, so
// the fixture's rows stay inside the current month whenever the tests run.
inline QDate MonthStart() {
    const QDate today = QDate::currentDate();
    // A QDate built this way is valid for any current date, because day 1 exists in every month.
    return QDate(today.year(), today.month(), 1);
}

// A few rows in every table the registers read, dated this month so that the lists' default
// period shows them.
inline void CreateWalkFixture(kv::dao::Database& db) {
    // first and today both fall in the current month. The month start is computed once here and
    // reused by every row, so all rows agree on it.
    const QDate first = MonthStart();
    const QDate today = QDate::currentDate();
    // January 1 of the current year. It is the same day as first only when the run is in January;
    // in any other month, rows dated year lie before the month starts.
    const QDate year = QDate(today.year(), 1, 1);
    // One statement and the values for its ? marks. An empty list means the text carries all its
    // values literally.
    struct Row {
        // A narrow literal whose Cyrillic text is stored as UTF-8 bytes in the source. It is
        // turned into a QString with fromUtf8 just before it runs.
        const char* sql;
        // Bound in order to the ? marks of sql. For example, the J_KAR row takes first, today and
        // first for date1, date2 and jdate.
        QVariantList values;
    };
    // Keys are written as literals: group 1 and 2, children 1 to 4, storage rows 1 to 3, person 1.
    // They match the rows inserted above them only if each table numbers new rows from 1. The
    // third storage row, added near the end, is the one the following j_priviv row names as
    // id_storage 3. INF is updated rather than inserted, so it changes only a row the created
    // database already holds. The #…# dates are fixed whatever day the run is; only ? values
    // follow the clock, and the 12/30/1899 ones carry a time of day.
    const Row rows[] = {
        {"UPDATE INF SET Naim = \"Детский сад № 1\", mes = 9, VestSkl = -1", {}},
        {"INSERT INTO type_group (tgname, status, yj) VALUES (\"Младшая\", 0, 3)", {}},
        {"INSERT INTO type_group (tgname, status, yj) VALUES (\"Старшая\", 0, 5)", {}},
        {"INSERT INTO groupp (num, gname, IDTG) VALUES (1, \"Солнышко\", 1)", {}},
        {"INSERT INTO groupp (num, gname, IDTG) VALUES (2, \"Теремок\", 2)", {}},
        {"INSERT INTO J_TGROUP (IDTG1, IDTG2, IDG, jtgdate) VALUES (0, 1, 1, #01/01/2020#)", {}},
        {"INSERT INTO J_TGROUP (IDTG1, IDTG2, IDG, jtgdate) VALUES (0, 2, 2, #01/01/2020#)", {}},
        {"INSERT INTO clinic (cname, chname) VALUES (\"Поликлиника № 3\", \"П3\")", {}},
        {"INSERT INTO ill (IDTI, iname, siname, status) VALUES (4, \"Ангина\", \"Анг\", 0)", {}},
        {"INSERT INTO ill (IDTI, iname, siname, status) VALUES (2, \"Туберкулез\", \"Туб\", 0)",
         {}},
        {"INSERT INTO child (fam, name_sh, otch, date_ofbirth, IDG, pol, IDC, date_arrival, "
         "status) VALUES (\"Иванов\", \"Петя\", \"Ильич\", #03/15/2021#, 1, -1, 1, ?, 0)",
         {year}},
        {"INSERT INTO child (fam, name_sh, date_ofbirth, IDG, pol, IDC, date_arrival, status) "
         "VALUES (\"Петрова\", \"Оля\", #05/10/2020#, 1, 0, 1, ?, 0)",
         {year}},
        {"INSERT INTO child (fam, name_sh, date_ofbirth, IDG, pol, date_arrival, status) VALUES "
         "(\"Сидоров\", \"Ваня\", #01/20/2019#, 2, -1, ?, 0)",
         {first}},
        {"INSERT INTO child (fam, name_sh, date_ofbirth, IDG, pol, date_arrival, status, "
         "date_direction) VALUES (\"Орлов\", \"Гена\", #02/02/2019#, 2, -1, ?, -1, ?)",
         {year, first}},
        {"INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (1, 0, 1, ?)", {year}},
        {"INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (2, 0, 1, ?)", {year}},
        {"INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (3, 0, 2, ?)", {first}},
        {"INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (4, 0, 2, ?)", {year}},
        {"INSERT INTO vih (vdate) VALUES (?)", {first}},
        {"INSERT INTO j_attend (IDCH, jdate, status, statusUch, t, ped, koga, IDG) VALUES "
         "(1, ?, 1, -1, 36.6, 0, 0, 1)",
         {today}},
        {"INSERT INTO j_attend (IDCH, jdate, status, statusUch, IDG) VALUES (2, ?, 2, -1, 1)",
         {today}},
        {"INSERT INTO j_attend (IDCH, jdate, status, statusUch, IDG) VALUES (3, ?, 3, 0, 2)",
         {first}},
        {"INSERT INTO j_ill (IDI, IDCH, date1, date2, IDG) VALUES (1, 2, ?, ?, 1)", {first, today}},
        {"INSERT INTO room (rname) VALUES (\"Кухня\")", {}},
        {"INSERT INTO room (rname) VALUES (\"Процедурный кабинет\")", {}},
        {"INSERT INTO room_work (rwname) VALUES (\"Влажная уборка\")", {}},
        {"INSERT INTO room_work (rwname) VALUES (\"Кварцевание\")", {}},
        {"INSERT INTO j_room_work (IDR, IDRW, jdate, time1) VALUES (1, 1, ?, #12/30/1899 "
         "10:00:00#)",
         {today}},
        {"INSERT INTO j_room_work (IDR, IDRW, jdate, time1) VALUES (2, 2, ?, #12/30/1899 "
         "11:00:00#)",
         {today}},
        {"INSERT INTO work (wname) VALUES (\"Воспитатель\")", {}},
        {"INSERT INTO work (wname) VALUES (\"Повар\")", {}},
        {"INSERT INTO personal (pname, pdate, status, IDW, IDG, born) VALUES (\"Белова Анна\", "
         "#01/10/2020#, 0, 1, 1, #04/04/1990#)",
         {}},
        {"INSERT INTO personal (pname, pdate, status, IDW, born) VALUES (\"Громова Ирина\", "
         "#02/10/2021#, 0, 2, #05/05/1985#)",
         {}},
        {"INSERT INTO personal_med (pmdate, IDP, NEXTDATE) VALUES (?, 1, ?)",
         {first, today.addYears(1)}},
        {"INSERT INTO J_ZDOR_SOTRUD (IDP, jdate, idznach) VALUES (1, ?, 1)", {today}},
        {"INSERT INTO J_PRIVIV_PERS (jpdate1, jpdate2, IDPR, IDP, DONE, P_DOZA, VAC, isPlan) "
         "VALUES (?, ?, 2, 1, -1, 0.5, -1, 0)",
         {first, first}},
        {"INSERT INTO zavod (zname, zshname) VALUES (\"Микроген\", \"МГ\")", {}},
        {"INSERT INTO supplier (sname, phone) VALUES (\"Аптека № 5\", \"123\")", {}},
        {"INSERT INTO MED_PRIV (idpr, idm) VALUES (1, 1)", {}},
        {"INSERT INTO receipt (№docum, IDS, rdate, sum, status) VALUES (\"1\", 1, ?, 100, -1)",
         {first}},
        {"INSERT INTO storage (IDM, quantity, quantity1, date_realization, id_receipt, cost, "
         "status, seria, IDZ, rddate) VALUES (1, 20, 20, ?, 1, 5, -1, \"S1\", 1, ?)",
         {today.addYears(1), first}},
        {"INSERT INTO storage (IDM, quantity, quantity1, date_realization, id_receipt, cost, "
         "status, seria, IDZ, rddate) VALUES (5, 10, 10, ?, 1, 2, -1, \"S2\", 1, ?)",
         {today.addYears(1), first}},
        {"INSERT INTO expence_docum (№docum, ddate, sum, status) VALUES (\"1\", ?, 10, -1)",
         {today}},
        {"INSERT INTO expense (id_storage, quantity, id_expence_docum, whom) VALUES (1, 2, 1, "
         "\"Группа 1\")",
         {}},
        {"INSERT INTO spisanie (№docum, wdate, sum, status) VALUES (\"1\", ?, 5, -1)", {today}},
        {"INSERT INTO spisanie_point (id_spisanie, id_storage, quantity, why) VALUES (1, 2, 1, "
         "\"Срок\")",
         {}},
        {"INSERT INTO orders (odate, №docum, sum, IDS, status, status1) VALUES (?, \"1\", 50, 1, "
         "0, 0)",
         {today}},
        {"INSERT INTO order_point (IDM, id_orders, quantity, cost) VALUES (1, 1, 5, 10)", {}},
        {"INSERT INTO j_priviv (jpdate1, jpdate2, IDPR, IDCH, id_storage, IDM, DONE, P_DOZA, "
         "VAC, isPlan) VALUES (?, ?, 1, 1, 1, 1, -1, 0.1, -1, 0)",
         {first, first}},
        {"INSERT INTO j_priviv (jpdate1, IDPR, IDCH, DONE, VAC, isPlan) VALUES (?, 2, 2, 0, -1, "
         "-1)",
         {today}},
        {"INSERT INTO MED_PRIV (idpr, idm) VALUES (14, 29)", {}},
        {"INSERT INTO storage (IDM, quantity, quantity1, date_realization, id_receipt, cost, "
         "status, seria, IDZ, rddate) VALUES (29, 10, 10, ?, 1, 300, -1, \"V1\", 1, ?)",
         {today.addYears(1), first}},
        {"INSERT INTO j_priviv (jpdate1, jpdate2, IDPR, IDCH, DONE, VAC, isPlan, P_DOZA, IDM, "
         "id_storage) VALUES (?, ?, 14, 1, -1, -1, 0, 0.5, 29, 3)",
         {today, today}},
        {"INSERT INTO j_priviv_reaction (IDCH, date_pri, doza, id_storage, rezultat, kontrol, "
         "IDPR, IDM, RUKA) VALUES (1, ?, 0.1, 1, \"5 мм\", ?, 1, 1, \"левая\")",
         {first, today}},
        {"INSERT INTO FIXSTOIM (tipG, dateFix, sumF) VALUES (0, ?, 120)", {year}},
        {"INSERT INTO FRIDGE (name) VALUES (\"Холодильник 1\")", {}},
        {"INSERT INTO J_TEMP_REJ (IDFRG, jdate, t, idr) VALUES (1, ?, 4, 1)", {today}},
        {"INSERT INTO J_TEMP_VL_R (IDR, jdate, temp, vlj) VALUES (1, ?, 18, 60)", {today}},
        {"INSERT INTO INFECT_AGENTS (name) VALUES (\"Яйца гельминтов\")", {}},
        {"INSERT INTO J_REG_PAR (IDCH, IDIAG, jdate1, result1, IDM1, doza1) VALUES (1, 1, ?, "
         "\"отр.\", 1, 1)",
         {today}},
        {"INSERT INTO J_KAR (IDI, IDCH, date1, date2, IDG, jdate) VALUES (1, 1, ?, ?, 1, ?)",
         {first, today, first}},
        {"INSERT INTO J_DEG (IDCH, jdate, res) VALUES (2, ?, \"отр.\")", {today}},
        {"INSERT INTO J_TUBDISP (IDI1, IDCH, date_napr, date_kons, IDI2, res) VALUES (2, 3, ?, ?, "
         "2, \"здоров\")",
         {first, today}},
        {"INSERT INTO J_SAN (doza, IDCH, IDM, jdate, id_storage) VALUES (1, 1, 5, ?, 2)", {today}},
        {"INSERT INTO J_ANIZM (IDCH, jdate, ves, rost, ozenka) VALUES (1, ?, 18.5, 105, \"норма\")",
         {today}},
        {"INSERT INTO J_DISP (IDCH, IDI, DateBeg, NOTE) VALUES (2, 2, ?, \"наблюдение\")", {first}},
        {"INSERT INTO J_DISP_WAS (IDJD, WasS, WasA, Years) VALUES (1, -1, 0, ?)", {year}},
        {"INSERT INTO J_DEZ_DEZ (plsrok, ddate, hmer, IDM, IDP, RezText) VALUES (\"ежемесячно\", "
         "?, \"дезинсекция\", 4, 1, \"выполнено\")",
         {today}},
        {"INSERT INTO REZ_OSV (NAIM, KRAT_NAIM, IDGP) VALUES (\"Проявляет интерес\", \"ПИ\", 0)",
         {}},
        {"INSERT INTO PERIOD_OZENKI (idg, mes) VALUES (1, 9)", {}},
        {"INSERT INTO USERS (NAIM, ROLE) VALUES (\"Медсестра\", 1)", {}},
    };
    // Runs the statements in array order, so a row that names another by key comes after the row
    // it names. For example, each child's IDG 1 or 2 follows the groupp inserts.
    for (const Row& r : rows)
        db.Execute(QString::fromUtf8(r.sql), r.values);
}

}  // namespace kv::test
