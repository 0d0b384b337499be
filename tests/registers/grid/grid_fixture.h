#pragma once

// A small nursery around March 2024 for the month grids: one age group with two groups, children
// admitted, moved and leaving around the month, attendance and illnesses of February and March,
// days off, a quarantine, fridges, rooms and staff.

#include <QString>

#include "platform/dao/database.h"
#include "registers/grid/month_grid.h"
#include "testsupport.h"

namespace kv::test {

// Children (IDCH): 1 Иванов Петя (group 1 all along), 2 Петрова Оля (group 1, moved to group 2
// on 10.03.2024 and back to 1 on 10.04.2024), 3 Сидоров Ваня (admitted 20.03.2024), 4 Орлов Гена
// (left 15.03.2024), 5 Кузнецов Дима (left 01.04.2024), 6 Абрамов Саша (admitted 05.04.2024).
inline void CreateGridFixture(kv::dao::Database& db) {
    const char* const statements[] = {
        "UPDATE INF SET [5week] = -1, mes = 9",
        "INSERT INTO type_group (tgname, yj) VALUES (\"Младшая\", 3)",
        "INSERT INTO groupp (num, gname, IDTG) VALUES (1, \"Солнышко\", 1)",
        "INSERT INTO groupp (num, gname, IDTG) VALUES (2, \"Звездочка\", 1)",
        "INSERT INTO j_tgroup (IDTG1, IDTG2, IDG, jtgdate) VALUES (0, 1, 1, #01/01/2020#)",
        "INSERT INTO j_tgroup (IDTG1, IDTG2, IDG, jtgdate) VALUES (0, 1, 2, #01/01/2020#)",
        "INSERT INTO child (fam, name_sh, IDG, pol, date_arrival, status) VALUES (\"Иванов\", "
        "\"Петя\", 1, -1, #09/01/2023#, 0)",
        "INSERT INTO child (fam, name_sh, IDG, pol, date_arrival, status) VALUES (\"Петрова\", "
        "\"Оля\", 1, 0, #09/01/2023#, 0)",
        "INSERT INTO child (fam, name_sh, IDG, pol, date_arrival, status) VALUES (\"Сидоров\", "
        "\"Ваня\", 1, -1, #03/20/2024#, 0)",
        "INSERT INTO child (fam, name_sh, IDG, pol, date_arrival, status, date_direction) VALUES "
        "(\"Орлов\", \"Гена\", 1, -1, #09/01/2023#, -1, #03/15/2024#)",
        "INSERT INTO child (fam, name_sh, IDG, pol, date_arrival, status, date_direction) VALUES "
        "(\"Кузнецов\", \"Дима\", 1, -1, #09/01/2023#, -1, #04/01/2024#)",
        "INSERT INTO child (fam, name_sh, IDG, pol, date_arrival) VALUES (\"Абрамов\", \"Саша\", "
        "1, -1, #04/05/2024#)",
        "INSERT INTO j_gchild (IDCH, IDG1, IDG2, jgcdate) VALUES (1, 0, 1, #09/01/2023#)",
        "INSERT INTO j_gchild (IDCH, IDG1, IDG2, jgcdate) VALUES (2, 0, 1, #09/01/2023#)",
        "INSERT INTO j_gchild (IDCH, IDG1, IDG2, jgcdate) VALUES (2, 1, 2, #03/10/2024#)",
        "INSERT INTO j_gchild (IDCH, IDG1, IDG2, jgcdate) VALUES (2, 2, 1, #04/10/2024#)",
        "INSERT INTO j_gchild (IDCH, IDG1, IDG2, jgcdate) VALUES (3, 0, 1, #03/20/2024#)",
        "INSERT INTO j_gchild (IDCH, IDG1, IDG2, jgcdate) VALUES (4, 0, 1, #09/01/2023#)",
        "INSERT INTO j_gchild (IDCH, IDG1, IDG2, jgcdate) VALUES (5, 0, 1, #09/01/2023#)",
        "INSERT INTO j_gchild (IDCH, IDG1, IDG2, jgcdate) VALUES (6, 0, 1, #04/05/2024#)",
        // Days off: 25.02, 03.03 and 10.03.
        "INSERT INTO vih (vdate) VALUES (#02/25/2024#)",
        "INSERT INTO vih (vdate) VALUES (#03/03/2024#)",
        "INSERT INTO vih (vdate) VALUES (#03/10/2024#)",
        // Quarantine of group 2 from 1 to 5 March.
        "INSERT INTO j_kar (IDG, date1, date2) VALUES (2, #03/01/2024#, #03/05/2024#)",
        // Attendance of Иванов: February 3 ill, 2 other; March Б Б НП + and + on the day off 10.
        "INSERT INTO j_attend (IDCH, jdate, status, statusUch) VALUES (1, #02/05/2024#, 2, -1)",
        "INSERT INTO j_attend (IDCH, jdate, status, statusUch) VALUES (1, #02/06/2024#, 2, -1)",
        "INSERT INTO j_attend (IDCH, jdate, status, statusUch) VALUES (1, #02/07/2024#, 2, 0)",
        "INSERT INTO j_attend (IDCH, jdate, status, statusUch) VALUES (1, #02/08/2024#, 3, -1)",
        "INSERT INTO j_attend (IDCH, jdate, status, statusUch) VALUES (1, #02/09/2024#, 3, 0)",
        "INSERT INTO j_attend (IDCH, jdate, status, statusUch) VALUES (1, #01/09/2024#, 2, 0)",
        "INSERT INTO j_attend (IDCH, jdate, status, statusUch) VALUES (1, #03/04/2024#, 2, -1)",
        "INSERT INTO j_attend (IDCH, jdate, status, statusUch) VALUES (1, #03/05/2024#, 2, -1)",
        "INSERT INTO j_attend (IDCH, jdate, status, statusUch) VALUES (1, #03/06/2024#, 3, 0)",
        "INSERT INTO j_attend (IDCH, jdate, status, statusUch, t, ped, koga, comment) VALUES (1, "
        "#03/07/2024#, 1, -1, 36.6, -1, 0, \"бодр\")",
        "INSERT INTO j_attend (IDCH, jdate, status, statusUch) VALUES (1, #03/10/2024#, 1, -1)",
        "INSERT INTO j_attend (IDCH, jdate, status, statusUch) VALUES (5, #03/04/2024#, 3, -1)",
        // Illnesses: Иванов 28.02-03.03 and 27.02-29.02 (overlapping), Кузнецов Fri 23.02 to
        // Mon 26.02, Петрова 25.03 to 10.04, one without a last day.
        "INSERT INTO ill (iname, siname) VALUES (\"ОРВИ\", \"ОРВИ\")",
        "INSERT INTO ill (iname, siname) VALUES (\"Ангина\", \"Анг\")",
        "INSERT INTO j_ill (IDI, IDCH, date1, date2) VALUES (1, 1, #02/28/2024#, #03/03/2024#)",
        "INSERT INTO j_ill (IDI, IDCH, date1, date2) VALUES (1, 1, #02/27/2024#, #02/29/2024#)",
        "INSERT INTO j_ill (IDI, IDCH, date1, date2) VALUES (2, 5, #02/23/2024#, #02/26/2024#)",
        "INSERT INTO j_ill (IDI, IDCH, date1, date2) VALUES (2, 2, #03/25/2024#, #04/10/2024#)",
        "INSERT INTO j_ill (IDI, IDCH, date1) VALUES (2, 3, #03/21/2024#)",
        // Fridges in rooms, storerooms, staff.
        "INSERT INTO room (rname) VALUES (\"Кухня\")",
        "INSERT INTO room (rname) VALUES (\"Склад\")",
        "INSERT INTO fridge (name) VALUES (\"Холодильник 1\")",
        "INSERT INTO fridge (name) VALUES (\"Морозильник\")",
        "INSERT INTO J_TEMP_REJ (IDFRG, idr, jdate, t) VALUES (1, 1, #03/04/2024#, 4)",
        "INSERT INTO J_TEMP_REJ (IDFRG, idr, jdate, t) VALUES (1, 1, #03/04/2024#, 5)",
        "INSERT INTO J_TEMP_REJ (IDFRG, idr, jdate, t) VALUES (2, 2, #03/04/2024#, -18)",
        "INSERT INTO J_TEMP_VL_R (IDR, jdate, temp, vlj) VALUES (2, #03/05/2024#, 18, 60)",
        "INSERT INTO J_TEMP_VL_R (IDR, jdate, temp) VALUES (1, #03/06/2024#, 18)",
        "INSERT INTO personal (pname, pdate, status) VALUES (\"Белова\", #01/10/2020#, 0)",
        "INSERT INTO personal (pname, pdate, status, pdate2) VALUES (\"Антонова\", #01/10/2020#, "
        "-1, #03/31/2024#)",
        "INSERT INTO personal (pname, pdate, status) VALUES (\"Волкова\", #03/20/2024#, 0)",
        "INSERT INTO personal (pname, pdate, status) VALUES (\"Громова\", #04/02/2024#, 0)",
        "INSERT INTO J_ZDOR_SOTRUD (IDP, jdate, IDZNACH) VALUES (1, #03/04/2024#, 1)",
    };
    kv::test::ExecuteAll(db, statements);
}

// The grid of March 2024 for age group 1: all its groups, or the one given.
inline kv::registers::grid::MonthFilter March2024(kv::registers::grid::RegisterCode code,
                                                  qint32 group = 0) {
    kv::registers::grid::MonthFilter f;
    f.code = code;
    f.year = 2024;
    f.month = 3;
    f.ageGroupId = 1;
    f.allGroups = group == 0;
    f.groupId = group;
    return f;
}

}  // namespace kv::test
