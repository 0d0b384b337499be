#pragma once

// The month grids' fixture of December 2024, for the tests that act on every grid kind.

namespace {

// Березка, December 2024: seven children in name order with «+» on the 5th, Кузнецов Артём
// «П» on the 7th, Лебедева Ева ill from the 9th to the 11th. Staff Белова, Громова and Орлова,
// healthy on the 5th; fridges 1 to 3 in the kitchen and the rooms Кладовая, Кухня and Склад,
// each with a reading of the 5th.
const char* const kDecemberGrids[] = {
    "INSERT INTO type_group (IDTG, tgname, status, yj) VALUES (1, \"Старшая\", 0, 5)",
    "INSERT INTO groupp (IDG, num, gname, IDTG) VALUES (1, 1, \"Березка\", 1)",
    "INSERT INTO J_TGROUP (IDTG1, IDTG2, IDG, jtgdate) VALUES (0, 1, 1, #01/01/2020#)",
    "INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, IDG, pol, date_arrival, status) VALUES "
    "(1, \"Андреева\", \"Мария\", #02/03/2020#, 1, 0, #09/01/2023#, 0)",
    "INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, IDG, pol, date_arrival, status) VALUES "
    "(2, \"Волков\", \"Лев\", #03/04/2020#, 1, -1, #09/01/2023#, 0)",
    "INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, IDG, pol, date_arrival, status) VALUES "
    "(3, \"Волков\", \"Тимофей\", #04/05/2020#, 1, -1, #09/01/2023#, 0)",
    "INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, IDG, pol, date_arrival, status) VALUES "
    "(4, \"Кузнецов\", \"Артём\", #05/06/2020#, 1, -1, #09/01/2023#, 0)",
    "INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, IDG, pol, date_arrival, status) VALUES "
    "(5, \"Кузнецова\", \"Дарья\", #06/07/2020#, 1, 0, #09/01/2023#, 0)",
    "INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, IDG, pol, date_arrival, status) VALUES "
    "(6, \"Лебедева\", \"Ева\", #07/08/2020#, 1, 0, #09/01/2023#, 0)",
    "INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, IDG, pol, date_arrival, status) VALUES "
    "(7, \"Орлова\", \"Яна\", #08/09/2020#, 1, 0, #09/01/2023#, 0)",
    "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) SELECT IDCH, 0, 1, #09/01/2023# FROM child",
    "INSERT INTO j_attend (IDCH, jdate, status, statusUch, t, ped, koga, IDG) SELECT IDCH, "
    "#12/05/2024#, 1, -1, 36.6, -1, -1, 1 FROM child",
    "INSERT INTO j_attend (IDCH, jdate, status, statusUch, t, ped, koga, IDG) VALUES (4, "
    "#12/07/2024#, 3, -1, 36.6, -1, -1, 1)",
    "INSERT INTO ill (IDI, IDTI, iname, siname, status) VALUES (900, 4, \"ОРВИ\", \"ОРВИ\", 0)",
    "INSERT INTO j_ill (IDJI, IDI, IDCH, date1, date2, IDG) VALUES (900, 900, 6, #12/09/2024#, "
    "#12/11/2024#, 1)",
    "INSERT INTO personal (IDP, pname, pdate, status) VALUES (1, \"Белова Анна\", #01/10/2020#, 0)",
    "INSERT INTO personal (IDP, pname, pdate, status) VALUES (2, \"Громова Вера\", #01/10/2020#, "
    "0)",
    "INSERT INTO personal (IDP, pname, pdate, status) VALUES (3, \"Орлова Ольга\", #01/10/2020#, "
    "0)",
    "INSERT INTO J_ZDOR_SOTRUD (IDP, jdate, IDZNACH) SELECT IDP, #12/05/2024#, (SELECT "
    "min(IDZNACH) FROM SOKR_ZNACH) FROM personal",
    "INSERT INTO room (IDR, rname) VALUES (1, \"Кухня\")",
    "INSERT INTO room (IDR, rname) VALUES (2, \"Кладовая\")",
    "INSERT INTO room (IDR, rname) VALUES (3, \"Склад\")",
    "INSERT INTO fridge (IDFRG, name) VALUES (1, \"Холодильник 1\")",
    "INSERT INTO fridge (IDFRG, name) VALUES (2, \"Холодильник 2\")",
    "INSERT INTO fridge (IDFRG, name) VALUES (3, \"Холодильник 3\")",
    "INSERT INTO J_TEMP_REJ (IDFRG, idr, jdate, t) SELECT IDFRG, 1, #12/05/2024#, 4 FROM fridge",
    "INSERT INTO J_TEMP_VL_R (IDR, jdate, temp, vlj) SELECT IDR, #12/05/2024#, 18, 60 FROM room",
};

}  // namespace
