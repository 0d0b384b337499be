#pragma once

// A small storeroom and dispensary register around spring 2024, for the documents.
// Medicines 1 Анальгин, 2 Бинт, 3 Вакцина (needs a series and a maker); maker 1; suppliers
// 1 "Аптека" and 2 "Медторг". Receipts: 1 №12 of 05.03.2024 executed, 2 №13 of 01.04.2024 a
// draft. Batches: 1 of receipt 1 (Анальгин 10 at 12,5, sale by 01.06.2024), 2 of receipt 2
// (Бинт 5 at 3, sale by 01.05.2024), 3 an opening batch of 02.02.2024 (Анальгин 4 at 2, sale by
// 01.05.2024), 4 of receipt 1 (Анальгин 6 at 1, sale by 01.01.2030). Issues: 1 №1 of 02.04.2024
// executed (batch 1, 2 "Группа 1" over two lines), 2 №2 a draft (batch 1, 5). Write-off 1 №1
// executed (batch 1, 1). Order 1 №15 of Аптека (Анальгин 3 at 12,5; Бинт 2 at 1,25).
// Groups 1 "Солнышко" (num 1) and 2 "Звездочка" (num 2); children 1 Иванов Петя and 2 Петрова
// Оля of group 1, 3 Сидоров of group 2; illnesses 1 "Туб. инфицирование", 2 "Вираж".

#include "platform/dao/database.h"
#include "testsupport.h"

namespace kv::test {

inline void CreateDocumentsFixture(kv::dao::Database& db) {
    const char* const statements[] = {
        // A new database comes with a list of medicines; these take their first keys.
        "DELETE * FROM meds",
        "INSERT INTO meds (IDM, mname) VALUES (1, \"Анальгин\")",
        "INSERT INTO meds (IDM, mname) VALUES (2, \"Бинт\")",
        "INSERT INTO meds (IDM, mname, seriazav) VALUES (3, \"Вакцина\", -1)",
        "INSERT INTO zavod (zname, zshname) VALUES (\"Фармстандарт\", \"ФС\")",
        "INSERT INTO supplier (sname) VALUES (\"Аптека\")",
        "INSERT INTO supplier (sname) VALUES (\"Медторг\")",
        "INSERT INTO receipt (№docum, IDS, rdate, status, sum) VALUES (\"12\", 1, #03/05/2024#, "
        "-1, 131)",
        "INSERT INTO receipt (№docum, IDS, rdate, status) VALUES (\"13\", 2, #04/01/2024#, 0)",
        "INSERT INTO storage (IDM, quantity, cost, id_receipt, seria, IDZ, date_realization, "
        "status) VALUES (1, 10, 12.5, 1, \"A1\", 1, #06/01/2024#, 0)",
        "INSERT INTO storage (IDM, quantity, cost, id_receipt, seria, IDZ, date_realization, "
        "status) VALUES (2, 5, 3, 2, \"B1\", 1, #05/01/2024#, 0)",
        "INSERT INTO storage (IDM, quantity, cost, id_receipt, status, rddate, date_realization) "
        "VALUES (1, 4, 2, 0, -1, #02/02/2024#, #05/01/2024#)",
        "INSERT INTO storage (IDM, quantity, cost, id_receipt, seria, IDZ, date_realization, "
        "status) VALUES (1, 6, 1, 1, \"A4\", 1, #01/01/2030#, 0)",
        "INSERT INTO expence_docum (№docum, ddate, status) VALUES (\"1\", #04/02/2024#, -1)",
        "INSERT INTO expence_docum (№docum, ddate, status) VALUES (\"2\", #04/03/2024#, 0)",
        "INSERT INTO expense (id_storage, id_expence_docum, quantity) VALUES (1, 1, 2)",
        "INSERT INTO expense (id_storage, id_expence_docum, quantity) VALUES (1, 2, 5)",
        "INSERT INTO spisanie (№docum, wdate, status) VALUES (\"1\", #04/05/2024#, -1)",
        "INSERT INTO spisanie_point (id_storage, id_spisanie, quantity, why) VALUES (1, 1, 1, "
        "\"Бой\")",
        "INSERT INTO orders (№docum, odate, IDS, status, status1) VALUES (\"15\", #03/01/2024#, "
        "1, 0, 0)",
        "INSERT INTO order_point (IDM, id_orders, quantity, cost) VALUES (1, 1, 3, 12.5)",
        "INSERT INTO order_point (IDM, id_orders, quantity, cost) VALUES (2, 1, 2, 1.25)",
        "INSERT INTO type_group (tgname) VALUES (\"Младшая\")",
        "INSERT INTO groupp (num, gname, IDTG) VALUES (1, \"Солнышко\", 1)",
        "INSERT INTO groupp (num, gname, IDTG) VALUES (2, \"Звездочка\", 1)",
        "INSERT INTO child (fam, name_sh, IDG) VALUES (\"Иванов\", \"Петя\", 1)",
        "INSERT INTO child (fam, name_sh, otch, IDG) VALUES (\"Петрова\", \"Оля\", \"Ивановна\", "
        "1)",
        "INSERT INTO child (fam, IDG) VALUES (\"Сидоров\", 2)",
        "INSERT INTO ill (iname) VALUES (\"Туб. инфицирование\")",
        "INSERT INTO ill (iname) VALUES (\"Вираж\")",
    };
    ExecuteAll(db, statements);
    db.Execute(QStringLiteral("UPDATE expense SET whom=? WHERE id=1"),
               {QStringLiteral("Группа\r\n1")});
}

}  // namespace kv::test
