// The delete command on a small database: protected rows, rows in use elsewhere, receipts whose
// batches are in use, the walk through several selected rows with both answers, the rows that go
// with a row, and a failure in the middle of a row's statements.

#include <QtTest>

#include "core/app_state.h"
#include "core/record_names.h"
#include "database/create.h"
#include "database/db_procedures.h"
#include "database/references.h"
#include "platform/messages.h"
#include "registers/commands/delete_rows.h"
#include "testsupport.h"

using namespace kv::registers::commands;
using kv::core::App;
using kv::messages::Answer;
using kv::messages::Buttons;
using kv::messages::ScriptedAnswerer;

namespace {

// Loaded once by initTestCase and shared by every slot that runs on d.mdb. The rows are chosen so
// some keys are in use and others are free. Type groups 1 and 3 hold groups, and group 1 holds
// child 10. Supplier 1 is on order 1. Batch 50 of receipt 5 has an expense row. Receipt 6 and its
// batch 60 have none. MED_PRIV pairs idpr 20 with medicines 1 and 2. Date literals are
// month/day/year; the messages show them as day.month.year.
const char* const kFixture[] = {
    "INSERT INTO type_group (IDTG, tgname, yj) VALUES (1, \"Ясельная\", 2)",
    "INSERT INTO type_group (IDTG, tgname, yj) VALUES (2, \"Младшая\", 3)",
    "INSERT INTO type_group (IDTG, tgname, yj) VALUES (3, \"Старшая\", 5)",
    "INSERT INTO groupp (IDG, num, gname, IDTG) VALUES (1, 1, \"Солнышко\", 1)",
    "INSERT INTO groupp (IDG, num, gname, IDTG) VALUES (3, 3, \"Радуга\", 3)",
    "INSERT INTO child (IDCH, fam, name_sh, IDG, status) VALUES (10, \"Иванова\", \"Анна\", 1, -1)",
    "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (10, 0, 1, #09/01/2023#)",
    "INSERT INTO supplier (IDS, sname) VALUES (1, \"Фарм\")",
    "INSERT INTO orders (id, IDS, status, status1) VALUES (1, 1, -1, 0)",
    "INSERT INTO receipt (id, №docum, IDS, status, rdate) VALUES (5, \"5\", 1, -1, #12/01/2026#)",
    "INSERT INTO receipt (id, №docum, IDS, status) VALUES (6, \"6\", 1, -1)",
    "INSERT INTO storage (id, IDM, quantity, id_receipt, status) VALUES (50, 1, 3, 5, 0)",
    "INSERT INTO storage (id, IDM, quantity, id_receipt, status) VALUES (60, 1, 3, 6, 0)",
    "INSERT INTO expense (id, id_storage, quantity, id_expence_docum) VALUES (1, 50, 1, 1)",
    "INSERT INTO MED_PRIV (id, idpr, idm) VALUES (1, 20, 1)",
    "INSERT INTO MED_PRIV (id, idpr, idm) VALUES (2, 20, 2)",
    "INSERT INTO MED_PRIV (id, idpr, idm) VALUES (3, 21, 1)",
};

// Builds a DeleteRow in field order: key, the two list-column texts, whether it is selected, and
// the title. c2 and title default to empty and selected to true, so row(6, "6") is one selected
// row known only by its first column.
DeleteRow row(qint32 key, const char* c1, const char* c2 = "", bool selected = true,
              const char* title = "") {
    return {key, QString::fromUtf8(c1), QString::fromUtf8(c2), selected, QString::fromUtf8(title)};
}

// Counts what the query returns on App().AppDb as it is at the moment of the call. After namesFile
// or everyReferenceIsChecked has made a new file, it therefore reads that file and not the
// fixture.
int count(const char* sql) {
    return kv::database::CountRows(*App().AppDb, QString::fromUtf8(sql));
}

}  // namespace

// QtTest runs the slots in declaration order, and they share one database, so later slots see what
// earlier ones removed. Type group 2 is gone after severalRowsWithRefusals, receipt 6 after
// dependentsGoAlong, and child 10 after failureLeavesTheRowWhole.
class TestDeleteRows : public QObject {
    Q_OBJECT
    kv::test::TestEnvironment env;

    // Reads App().AppDb anew at each call instead of holding a reference, because later slots
    // replace the application's database.
    kv::dao::Database& db() { return *App().AppDb; }
    // A new file of its own for the names, whatever the tests before left.
    void namesFile() {
        // Returns early when the current file already ends in names.mdb. This lets
        // recordsNamedByThemselves and everyNamingReadsItsRecord call it for every data row
        // without creating the file again.
        if (App().AppDb->Path().endsWith(QStringLiteral("names.mdb"))) return;
        QVERIFY(kv::database::CreateDatabaseFile(env.path(QStringLiteral("names.mdb")), false));
    }

  private slots:
    void initTestCase() {
        // A failed create or fixture load here stops the whole run, since every slot after it
        // expects these rows.
        QVERIFY(kv::database::CreateDatabaseFile(env.path(QStringLiteral("d.mdb")), false));
        kv::test::ExecuteAll(db(), kFixture);
    }

    // One selected row that may not go: the message alone, with OK only; nothing deleted.
    void refusedRow_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("named");  // as the question names the row
        QTest::newRow("protected disease kind")
            << 7 << 3 << "Невозможно удалить вид заболевания \"Имя\", так как он является базовым."
            << "Имя";
        QTest::newRow("group with a child who left")
            << 3 << 1
            << "Невозможно удалить группу \"Второе\", так как она используется в справочнике "
               "\"Дети\"."
            << "Имя";
        QTest::newRow("supplier used in orders")
            << 28 << 1
            << "Невозможно удалить строку со значением \"Имя\", так как она используется в  "
               "\"Заказы\"."
            << "Имя";
        QTest::newRow("receipt whose batch was issued")
            << 24 << 5
            << "Невозможно удалить приход № 5 от 01.12.2026, так как его партии используются в "
               "документах расхода."
            << "Приход № 5 от 01.12.2026: поставщик «Фарм»";
    }
    void refusedRow() {
        QFETCH(int, code);
        QFETCH(int, key);
        QFETCH(QString, message);
        QFETCH(QString, named);
        // The message is made without a complaint about its arguments.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("QString::arg")));
        ScriptedAnswerer answers;
        // One Yes answers the delete question. The refusal that follows offers OK only, so no
        // second answer is queued.
        answers.answer(Answer::Yes);
        // The two trailing fields of the request stay empty. Column 1 holds "Имя" and column 2
        // holds "Второе", so the expected texts show which column each message quotes.
        DeleteRequest request{
            RegisterCode(code), ListPart::Upper, {row(key, "Имя", "Второе")}, {}, {}};
        const DeleteOutcome out = DeleteSelectedRows(db(), request);
        // Two messages only: the question and the refusal. With a single selected row there are no
        // others left to ask about continuing.
        QCOMPARE(answers.messages().size(), 2);
        QCOMPARE(answers.messages()[0].text,
                 QStringLiteral("Удалить выделенную строку?\r\n\r\n\"%1\"").arg(named));
        QCOMPARE(answers.messages()[1].text, message);
        QCOMPARE(answers.messages()[1].buttons, Buttons::Ok);
        // With nothing deleted, statusText still reports a count of zero and reload stays false.
        QCOMPARE(out.deleted, 0);
        QCOMPARE(out.statusText, QStringLiteral("Удалено строк: 0"));
        QVERIFY(!out.reload);
    }

    // The question names each selected row, here as the list names it (no such staff in the
    // file); none selected asks nothing, and even a «Да» ready for it deletes nothing. No
    // deletes nothing.
    void questionNamesTheRow_data() {
        QTest::addColumn<QList<bool>>("selected");
        QTest::addColumn<QString>("question");
        // Only the second row is selected. Its name matches column 2 and the title alike, and the
        // title's surrounding spaces do not appear in the question.
        QTest::newRow("one") << QList<bool>{false, true}
                             << "Удалить выделенную строку?\r\n\r\n\"Волков Егор\"";
        // With two rows the question carries the count in parentheses, and each name sits on its
        // own CRLF-separated line in list order.
        QTest::newRow("two") << QList<bool>{true, true}
                             << "Удалить выделенные строки (2)?\r\n\r\n\"Андреев Илья\"\r\n"
                                "\"Волков Егор\"";
        // An empty question marks the case where no message may appear at all.
        QTest::newRow("none") << QList<bool>{false, false} << "";
    }
    void questionNamesTheRow() {
        QFETCH(QList<bool>, selected);
        QFETCH(QString, question);
        ScriptedAnswerer answers;
        // Yes is queued only where no question is expected, so a question asked anyway would go
        // ahead and delete. Elsewhere No declines. In every row deleted must stay 0, and keys 901
        // and 902 are not in personal.
        answers.answer(question.isEmpty() ? Answer::Yes : Answer::No);
        const DeleteOutcome out = DeleteSelectedRows(
            db(), {6,
                   ListPart::Upper,
                   {row(901, "нет", "Андреев Илья", selected[0], "Андреев Илья"),
                    row(902, "нет", "Волков Егор", selected[1], " Волков Егор ")},
                   {},
                   {}});
        QCOMPARE(answers.messages().size(), question.isEmpty() ? 0 : 1);
        if (!question.isEmpty()) QCOMPARE(answers.messages()[0].text, question);
        QCOMPARE(out.deleted, 0);
    }

    // A refusal names the row as the question does, by the record itself whatever the list's
    // first columns hold: a staff member (column 1 «Уволен») and a child (column 2 the surname
    // alone), each with the birth date that tells a namesake apart.
    void refusalNamesTheRowAsTheQuestion_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("use");
        QTest::addColumn<QString>("title");
        // Personal 903 is put in use by a j_dez_dez row. The list row carries only "нет" and a
        // surname, yet both messages must name the record by full name and birth date.
        QTest::newRow("staff") << 6 << 903
                               << "INSERT INTO j_dez_dez (IDP, IDM, ddate) VALUES (903, 1, "
                                  "#03/01/2024#)"
                               << "Волков Егор (12.03.1985)";
        // Child 10 from the fixture gets a birth date and a j_ill row, so the slot can show that
        // column 2 holding the surname alone does not shape the name.
        QTest::newRow("child") << 4 << 10
                               << "INSERT INTO j_ill (IDCH, IDI, date1) VALUES (10, 1, "
                                  "#03/01/2024#)"
                               << "Иванова Анна (01.02.2021)";
    }
    void refusalNamesTheRowAsTheQuestion() {
        QFETCH(int, code);
        QFETCH(int, key);
        QFETCH(QString, use);
        QFETCH(QString, title);
        // The inserts are made inside a Transaction object held for the rest of the slot.
        kv::dao::Transaction keep(db());
        db().Execute(QStringLiteral(
            "INSERT INTO personal (IDP, pname, born) VALUES (903, 'Волков Егор', #03/12/1985#)"));
        // Gives child 10 the birth date that the expected title shows. Personal 903 gets its born
        // date in the insert just above.
        db().Execute(QStringLiteral("UPDATE child SET date_ofbirth=#02/01/2021# WHERE IDCH=10"));
        db().Execute(use);
        ScriptedAnswerer answers;
        answers.answer(Answer::Yes);
        DeleteSelectedRows(db(), {RegisterCode(code),
                                  ListPart::Upper,
                                  {row(key, "нет", "Волков", true, "Волков Егор (12.03.1985)")},
                                  {},
                                  {}});
        QCOMPARE(answers.messages().size(), 2);
        QCOMPARE(answers.messages()[0].text,
                 QStringLiteral("Удалить выделенную строку?\r\n\r\n\"%1\"").arg(title));
        // Only the start is compared, because the rest of the refusal names where the record is
        // used. The full text is printed if it fails.
        QVERIFY2(answers.messages()[1].text.startsWith(
                     QStringLiteral("Невозможно удалить строку со значением \"%1\"").arg(title)),
                 qPrintable(answers.messages()[1].text));
        // The refused record is still in personal.
        QCOMPARE(count("select * from personal where IDP=903"), 1);
    }

    // Three age groups, the first and third in use: the walk asks at each refusal; No stops it.
    void severalRowsWithRefusals() {
        // Groups refer to type groups 1 and 3, so those are refused, while 2 is free. Row 4 is not
        // selected, so it is neither named nor deleted. The list order puts the refusal of 1
        // before the free row 2.
        const std::vector<DeleteRow> rows{row(1, "Ясельная"), row(2, "Младшая"),
                                          row(4, "Чужая", "", false), row(3, "Старшая")};
        {
            ScriptedAnswerer answers;
            answers.answer(Answer::Yes);
            answers.answer(Answer::No);
            // First pass: Yes to the question, then No at the refusal of row 1. The walk stops
            // before reaching row 2, so nothing goes and all three type groups remain.
            const DeleteOutcome out = DeleteSelectedRows(db(), {2, ListPart::Upper, rows, {}, {}});
            QCOMPARE(answers.messages().size(), 2);
            QVERIFY(answers.messages()[1].text.endsWith(
                QStringLiteral("\r\n\r\nУдалить остальные выделенные строки?")));
            QCOMPARE(answers.messages()[1].defaultButton, Answer::No);
            QCOMPARE(out.deleted, 0);
            QCOMPARE(count("select * from type_group"), 3);
        }
        // Second pass: Yes to the question, then Yes after the refusal of 1 and again after the
        // refusal of 3. That makes three messages: the question and two refusals.
        ScriptedAnswerer answers;
        answers.answer(Answer::Yes);
        answers.answer(Answer::Yes);
        answers.answer(Answer::Yes);
        QStringList statuses;
        DeleteRequest request{
            2, ListPart::Upper, rows, {}, [&](const QString& s) { statuses.append(s); }};
        const DeleteOutcome out = DeleteSelectedRows(db(), request);
        QCOMPARE(answers.messages()[0].text,
                 QStringLiteral("Удалить выделенные строки (3)?\r\n\r\n\"Ясельная\"\r\n"
                                "\"Младшая\"\r\n\"Старшая\""));
        QCOMPARE(answers.messages().size(), 3);
        QCOMPARE(answers.messages()[1].text,
                 QStringLiteral("Невозможно удалить возрастную группу \"Ясельная\", так как она "
                                "используется в справочнике \"Группы\".\r\n\r\nУдалить остальные "
                                "выделенные строки?"));
        // The count was lowered once: the third row still asks.
        QCOMPARE(answers.messages()[2].buttons, Buttons::YesNo);
        QCOMPARE(statuses, QStringList{QStringLiteral("Идет удаление строк...")});
        QCOMPARE(out.deleted, 1);
        QCOMPARE(out.position, 1);
        QVERIFY(out.reload);
        QCOMPARE(out.statusText, QStringLiteral("Удалено строк: 1"));
        // Only IDTG 2 is gone, so three type groups become two.
        QCOMPARE(count("select * from type_group where IDTG=2"), 0);
        QCOMPARE(count("select * from type_group"), 2);
    }

    // Rows go with what belongs to them; only rows really deleted are counted.
    void dependentsGoAlong() {
        ScriptedAnswerer answers;
        // One Yes is queued for each of the three calls below.
        for (int i = 0; i < 3; ++i)
            answers.answer(Answer::Yes);
        // Deleting receipt 6 also removes its batch 60, which no expense uses, so no storage row
        // with id_receipt 6 remains.
        QCOMPARE(DeleteSelectedRows(db(), {24, ListPart::Upper, {row(6, "6")}, {}, {}}).deleted, 1);
        QCOMPARE(count("select * from storage where id_receipt=6"), 0);
        // The lower list of a vaccination type: one allowed medicine of that type only.
        QCOMPARE(
            DeleteSelectedRows(db(), {18, ListPart::Lower, {row(1, "Вакцина")}, 20, {}}).deleted,
            1);
        // The lower-list call is given 20 in the fourth field. It turns three MED_PRIV rows into
        // two and leaves the idpr 20 / idm 2 pair untouched.
        QCOMPARE(count("select * from med_priv"), 2);
        QCOMPARE(count("select * from med_priv where idpr=20 and idm=2"), 1);
        // A row already gone is not counted.
        QCOMPARE(DeleteSelectedRows(db(), {24, ListPart::Upper, {row(6, "6")}, {}, {}}).deleted, 0);
    }

    // The stock register's medicines are never deleted; its batches are checked.
    void stockRegister() {
        ScriptedAnswerer answers;
        DeleteOutcome out =
            DeleteSelectedRows(db(), {27, ListPart::Upper, {row(1, "Анальгин")}, {}, {}});
        // The upper list under code 27 is refused before any question: problem is set, asked is
        // false, and no message is recorded.
        QVERIFY(out.problem && !out.asked);
        QVERIFY(answers.messages().isEmpty());
        answers.answer(Answer::Yes);
        // Batch 50 has an expense row, so it is refused. Because the first call recorded nothing,
        // messages()[0] is this call's question and [1] is its refusal.
        out = DeleteSelectedRows(db(), {27, ListPart::Lower, {row(50, "Анальгин")}, {}, {}});
        QCOMPARE(out.deleted, 0);
        QVERIFY(answers.messages()[1].text.contains(QStringLiteral("используется в")));
        QCOMPARE(count("select * from storage where id=50"), 1);
    }

    // An unused batch goes with its receipt's stored total made again, on the path the
    // receipt's own line deletion takes; the question names the batch by its series.
    void batchTakesItsReceiptTotalAlong() {
        // Receipt 8 stores a sum of 1800, which is 10×100 + 5×160 = 1000 + 800. Deleting batch 81
        // must recompute it to 1000 from the one batch left. Receipt 8 has no rdate, and the
        // expected question names the receipt without an "от" date.
        const char* const receipt[] = {
            "INSERT INTO meds (IDM, mname) VALUES (70, \"Гриппол\")",
            "INSERT INTO receipt (id, №docum, IDS, status, sum) VALUES (8, \"8\", 1, -1, 1800)",
            "INSERT INTO storage (id, IDM, quantity, cost, id_receipt, status, seria) VALUES "
            "(80, 70, 10, 100, 8, 0, \"A1\")",
            "INSERT INTO storage (id, IDM, quantity, cost, id_receipt, status, seria) VALUES "
            "(81, 70, 5, 160, 8, 0, \"Б2\")",
        };
        kv::test::ExecuteAll(db(), receipt);
        ScriptedAnswerer answers;
        // No for the first call and Yes for the second. messages()[0] is the first call's
        // question, asked before anything is deleted.
        answers.answer(Answer::No);
        answers.answer(Answer::Yes);
        QCOMPARE(
            DeleteSelectedRows(db(), {27, ListPart::Lower, {row(81, "Гриппол")}, 70, {}}).deleted,
            0);
        QCOMPARE(count("select * from storage where id=81"), 1);
        QCOMPARE(
            DeleteSelectedRows(db(), {27, ListPart::Lower, {row(81, "Гриппол")}, 70, {}}).deleted,
            1);
        QCOMPARE(answers.messages()[0].text,
                 QStringLiteral("Удалить выделенную строку?\r\n\r\n\"«Гриппол»: серия Б2, "
                                "количество 5, приход № 8\""));
        QCOMPARE(count("select * from storage where id_receipt=8"), 1);
        // Only batch 80 remains, and the stored sum now equals its 10×100.
        QCOMPARE(count("select * from receipt where id=8 and sum=1000"), 1);
    }

    // A statement that fails in the middle leaves the row whole and says so.
    void failureLeavesTheRowWhole() {
        // ExecNative runs SQL in the underlying engine's own syntax. This trigger aborts any
        // delete from J_GCHILD, so removing child 11's history fails while deleting the child.
        db().ExecNative(
            QStringLiteral("CREATE TRIGGER keep_history BEFORE DELETE ON J_GCHILD "
                           "BEGIN SELECT RAISE(ABORT, 'history locked'); END"));
        db().Execute(QStringLiteral("DELETE * FROM child WHERE IDCH=10"));  // the check passes
        db().Execute(
            QStringLiteral("INSERT INTO child (IDCH, fam, name_sh, IDG, status) VALUES (11, "
                           "\"Петров\", \"Ян\", 3, 0)"));
        db().Execute(QStringLiteral(
            "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (11, 0, 3, #09/01/2023#)"));
        ScriptedAnswerer answers;
        answers.answer(Answer::Yes);
        const DeleteOutcome out =
            DeleteSelectedRows(db(), {4, ListPart::Upper, {row(11, "1", "Петров Ян")}, {}, {}});
        // The trigger is dropped right after the call and before any check. A failing QCOMPARE
        // returns from the slot, and the trigger would otherwise block later J_GCHILD deletes.
        db().ExecNative(QStringLiteral("DROP TRIGGER keep_history"));
        QCOMPARE(out.deleted, 0);
        // Two messages: the question, then the failure naming the row by its column 2 text.
        QCOMPARE(answers.messages().size(), 2);
        QVERIFY(answers.messages()[1].text.startsWith(
            QStringLiteral("Не удалось удалить строку \"Петров Ян\"")));
        // The child and its history are both still present, so no statement of the failed row took
        // effect.
        QCOMPARE(count("select * from child where IDCH=11"), 1);
        QCOMPARE(count("select * from J_GCHILD where IDCH=11"), 1);
    }

    // A receipt with its many batches on a disk with little room: deleted whole, or refused with
    // the disk's words and the file as it was (size, bytes, no journal beside it).
    void deleteOnFullDisk_data() {
        QTest::addColumn<qint64>("room");
        // The rows range from no room at all to about four megabytes.
        for (const qint64 room : {0, 8000, 30000, 4000000})
            QTest::addRow("%lld bytes of room", room) << room;
    }
    void deleteOnFullDisk() {
        QFETCH(qint64, room);
        // Each data row works on its own copy in a new folder named after the room, so rows do not
        // see each other's files.
        const QString path = kv::test::FileInNewFolder(env, QStringLiteral("full%1").arg(room),
                                                       QStringLiteral("d.mdb"));
        QVERIFY(db().BackupTo(path));
        {
            // The copy gets receipt 7 with 3000 batches, made by a recursive CTE counting i from 1
            // to 3000 with quantity i. Deleting it touches many rows. The inner scope closes this
            // handle before the file's state is taken.
            auto made = kv::dao::Database::Open(path);
            made->Execute(QStringLiteral(
                "INSERT INTO receipt (id, №docum, IDS, status) VALUES (7, \"7\", 1, -1)"));
            made->ExecNative(QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                "INSERT INTO storage (IDM, quantity, id_receipt, status) SELECT 1, i, 7, 0 FROM "
                "n"));
        }
        const kv::test::FileState before = kv::test::StateOf(path);
        // The shared database is moved out for the test. The scope guard puts it back on every
        // return, including the early return on success and any failed check.
        std::unique_ptr<kv::dao::Database> kept = std::move(App().AppDb);
        const auto restore = qScopeGuard([&] { App().AppDb = std::move(kept); });
        ScriptedAnswerer answers;
        answers.answer(Answer::Yes);
        DeleteOutcome out;
        {
            kv::test::FullDisk disk;
            // The file is opened before setRoom limits the disk, so only the delete runs short of
            // room.
            App().AppDb = kv::dao::Database::Open(path);
            disk.setRoom(room);
            out = DeleteSelectedRows(db(), {24, ListPart::Upper, {row(7, "7")}, {}, {}});
            // The handle is released while the disk limit is still in force, before the file's
            // state is compared.
            App().AppDb.reset();
        }
        // Success is accepted only above 30000 bytes of room, which among these rows means the
        // largest. Any row may instead end in the refusal branch below.
        if (out.deleted == 1) {
            QVERIFY(room > 30000);
            return;
        }
        QCOMPARE(answers.messages().size(), 2);
        QVERIFY2(answers.messages()[1].text.contains(QStringLiteral("На диске недостаточно места")),
                 qPrintable(answers.messages()[1].text));
        // A refusal must leave the file exactly as it was before the delete.
        QVERIFY(kv::test::StateOf(path) == before);
    }

    // Every whole-number column of a new file that looks like a key names the table it refers
    // to; deleting a register's row that any such column refers to is refused, unless the
    // referring row belongs to it and goes along. A table added later is walked as well.
    void everyReferenceIsChecked() {
        // A fresh walk.mdb is made, and keys lists each table with its key column.
        QVERIFY(kv::database::CreateDatabaseFile(env.path(QStringLiteral("walk.mdb")), false));
        kv::dao::Database& file = db();
        const std::vector<kv::database::TableKey> keys = kv::database::TableKeys(file);
        // Columns of the child-development tables whose own tables the file does not hold.
        const QStringList elsewhere{"REZ_OSV.IDGP", "J_RAZW_DET_POINT.IDO", "J_RAZW_DET_POINT.IDB"};
        QStringList unresolved;
        for (const kv::database::TableKey& k : keys) {
            const kv::dao::TableDef def = *file.TableDefinition(k.table);
            for (const kv::dao::FieldDef& f : def.fields) {
                // A table's own key is skipped, and so is any column that is not a whole number
                // (dbLong or dbInteger).
                if (f.name.compare(k.key, Qt::CaseInsensitive) == 0) continue;
                if (f.type != kv::dao::dbLong && f.type != kv::dao::dbInteger) continue;
                const QString lower = f.name.toLower();
                // A column counts as key-like, ignoring case, if its name starts with "id",
                // contains "_id", or equals any table's key. Those ReferencedTable cannot resolve
                // are listed as TABLE.COLUMN in upper case.
                const bool keyLike = lower.startsWith(u"id") || lower.contains(u"_id") ||
                                     std::any_of(keys.begin(), keys.end(), [&](const auto& other) {
                                         return other.key.compare(f.name, Qt::CaseInsensitive) == 0;
                                     });
                if (keyLike && kv::database::ReferencedTable(keys, f.name).isEmpty())
                    unresolved << k.table.toUpper() + u'.' + f.name.toUpper();
            }
        }
        // Exactly the three columns in elsewhere may stay unresolved. The order must match the
        // order in which TableKeys returns them.
        QCOMPARE(unresolved, elsewhere);

        int refused = 0, along = 0;
        // Second walk: every list-kind register whose table is named and held in the file. The
        // stock register is deleted from its lower list, all others from the upper list.
        for (RegisterCode code = 0; code < kv::core::RegisterTableSize; ++code) {
            const QString table = kv::core::RegisterTables(code);
            if (kv::core::RegisterWindowKind(code) != kv::core::WindowKind::List ||
                table.isEmpty() || !file.TableDefinition(table))
                continue;
            const QString key = kv::core::RegisterKeyFields(code);
            const ListPart part = code == kv::core::RegStock ? ListPart::Lower : ListPart::Upper;
            // For each column referring to the table, the walk does four things. It recreates
            // parent row 900, empties the referring table, inserts one row pointing at 900, and
            // then deletes the parent with Yes queued.
            for (const kv::database::ColumnRef& ref : kv::database::ReferencesTo(file, table)) {
                const QString where = QString::number(code) + u' ' + ref.table + u'.' + ref.column;
                file.Execute(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ") +
                             key + QStringLiteral("=900"));
                file.Execute(QStringLiteral("INSERT INTO ") + table + u'(' + key +
                             QStringLiteral(") VALUES (900)"));
                file.Execute(QStringLiteral("DELETE FROM ") + ref.table);
                file.Execute(QStringLiteral("INSERT INTO ") + ref.table + u'(' + ref.column +
                             QStringLiteral(") VALUES (900)"));
                ScriptedAnswerer answers;
                answers.answer(Answer::Yes);
                const DeleteOutcome out =
                    DeleteSelectedRows(file, {code, part, {row(900, "Имя", "Имя")}, {}, {}});
                const int parents = kv::database::CountRows(
                    file, QStringLiteral("select * from ") + table + QStringLiteral(" where ") +
                              key + QStringLiteral("=900"));
                const int children =
                    kv::database::CountRows(file, QStringLiteral("select * from ") + ref.table);
                // An owned reference must go along: the parent is deleted and the referring table
                // is left empty. continue skips the cleanup, since nothing is left there.
                if (kv::database::IsOwnedBy(ref, table)) {
                    QVERIFY2(out.deleted == 1 && parents == 0 && children == 0, qPrintable(where));
                    ++along;
                    continue;
                }
                // Any other reference must refuse: both rows stay and the second message starts
                // with "Невозможно удалить". The code and column are printed if it fails.
                QVERIFY2(out.deleted == 0 && parents == 1 && children == 1, qPrintable(where));
                QVERIFY2(
                    answers.messages().size() == 2 &&
                        answers.messages()[1].text.startsWith(QStringLiteral("Невозможно удалить")),
                    qPrintable(where));
                // One pair is checked word for word, so the refusal quotes the referring table by
                // its title rather than its name.
                if (code == kv::core::RegChildren && ref.table == u"J_DISP")
                    QCOMPARE(answers.messages()[1].text,
                             QStringLiteral("Невозможно удалить строку со значением \"Имя\", "
                                            "так как она используется в  \"Диспансерный "
                                            "журнал\"."));
                ++refused;
                // The referring row is removed. Left in place, it would make a later owned
                // reference to the same parent table look refused.
                file.Execute(QStringLiteral("DELETE FROM ") + ref.table);
            }
        }
        // Lower bounds on the counts make sure the walk really visited many references and not
        // just a few.
        QVERIFY(refused > 50);
        QVERIFY(along >= 9);
    }

    // A staff member's last examination takes the member's vaccinations along, and the
    // question says how many; selecting every examination of a member counts as the last.
    void lastExaminationTakesVaccinations() {
        // Member 1 has one examination (11) and three vaccinations. Member 2 has two examinations
        // (21 and 22) and two vaccinations.
        const char* const staff[] = {
            "INSERT INTO personal (IDP, pname) VALUES (1, \"Петрова\")",
            "INSERT INTO personal (IDP, pname) VALUES (2, \"Зайцева\")",
            "INSERT INTO personal_med (IDPM, IDP, pmdate) VALUES (11, 1, #11/05/2026#)",
            "INSERT INTO personal_med (IDPM, IDP, pmdate) VALUES (21, 2, #10/02/2026#)",
            "INSERT INTO personal_med (IDPM, IDP, pmdate) VALUES (22, 2, #11/02/2026#)",
            "INSERT INTO j_priviv_pers (IDP, IDPR) VALUES (1, 1)",
            "INSERT INTO j_priviv_pers (IDP, IDPR) VALUES (1, 2)",
            "INSERT INTO j_priviv_pers (IDP, IDPR) VALUES (1, 3)",
            "INSERT INTO j_priviv_pers (IDP, IDPR) VALUES (2, 1)",
            "INSERT INTO j_priviv_pers (IDP, IDPR) VALUES (2, 2)",
        };
        kv::test::ExecuteAll(db(), staff);
        // Each run has a fresh answerer with one answer and deletes under code 14. It returns the
        // first message, or an empty text through value(0) when none was shown, together with the
        // deleted count.
        const auto run = [&](std::vector<DeleteRow> rows, Answer answer) {
            ScriptedAnswerer answers;
            answers.answer(answer);
            const DeleteOutcome out =
                DeleteSelectedRows(db(), {14, ListPart::Upper, std::move(rows), {}, {}});
            return std::pair{answers.messages().value(0).text, out.deleted};
        };
        const QString along = QStringLiteral(
            "\r\n\r\nВместе с последним медосмотром сотрудника будут удалены и "
            "все его прививки: ");
        // No keeps everything.
        QCOMPARE(run({row(11, "Петрова")}, Answer::No),
                 std::pair(QStringLiteral("Удалить выделенную строку?\r\n\r\n\"Петрова: "
                                          "медосмотр 05.11.2026\"") +
                               along + QStringLiteral("3."),
                           0));
        // After No, all five vaccinations remain.
        QCOMPARE(count("select * from j_priviv_pers"), 5);
        // One of two examinations: nothing else goes, and the question says nothing more; the
        // examination is named by its date.
        QCOMPARE(run({row(21, "Зайцева"), row(11, "Петрова", "", false)}, Answer::No).first,
                 QStringLiteral("Удалить выделенную строку?\r\n\r\n\"Зайцева: медосмотр "
                                "02.10.2026\""));
        // Both examinations of one member and the only one of the other.
        QCOMPARE(run({row(11, "Петрова"), row(21, "Зайцева"), row(22, "Зайцева")}, Answer::Yes),
                 std::pair(QStringLiteral("Удалить выделенные строки (3)?\r\n\r\n\"Петрова: "
                                          "медосмотр 05.11.2026\"\r\n\"Зайцева: медосмотр "
                                          "02.10.2026\"\r\n\"Зайцева: медосмотр 02.11.2026\""
                                          "\r\n\r\nВместе с последними медосмотрами сотрудников "
                                          "будут удалены и все их прививки: 5."),
                           3));
        // All vaccinations and examinations are gone.
        QCOMPARE(count("select * from j_priviv_pers"), 0);
        QCOMPARE(count("select * from personal_med"), 0);
        db().Execute(QStringLiteral("DELETE FROM personal"));
    }

    // Every register that names its records reads them on a new file, an empty row too; a few
    // rows named as the question shows them: the person, the date, and what tells the record
    // apart from the person's other rows.
    void recordsNamedByThemselves_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("rows");  // statements, ";" between them; the record's key 900
        QTest::addColumn<QString>("name");
        // The string ends in ";" so a row's own statements can follow it. The slot splits on ";"
        // and skips empty parts.
        const QString child =
            "INSERT INTO child (IDCH, fam, name_sh, date_ofbirth) VALUES (900, 'Соколов', 'Артём', "
            "#05/07/2023#);INSERT INTO priviv (IDPR, pname) VALUES (900, 'Корь');";
        QTest::newRow("vaccination planned")
            << 19
            << child +
                   "INSERT INTO j_priviv (IDJPR, IDCH, IDPR, jpdate1, done, vac) VALUES (900, "
                   "900, 900, #08/13/2026#, 0, 0)"
            << "Соколов Артём (07.05.2023): прививка «Корь», план 13.08.2026";
        // With done and vac both -1 and a jpdate2, the name adds "ревакцинация" and the
        // "выполнена" date.
        QTest::newRow("vaccination done")
            << 19
            << child +
                   "INSERT INTO j_priviv (IDJPR, IDCH, IDPR, jpdate1, jpdate2, done, vac) "
                   "VALUES (900, 900, 900, #11/29/2025#, #11/29/2025#, -1, -1)"
            << "Соколов Артём (07.05.2023): прививка «Корь», ревакцинация, план 29.11.2025, "
               "выполнена 29.11.2025";
        QTest::newRow("illness")
            << 9
            << child +
                   "INSERT INTO ill (IDI, iname) VALUES (900, 'ОРВИ');INSERT INTO j_ill (IDJI, "
                   "IDCH, IDI, date1, date2) VALUES (900, 900, 900, #12/10/2026#, "
                   "#12/14/2026#)"
            << "Соколов Артём (07.05.2023): «ОРВИ», с 10.12.2026 по 14.12.2026";
        // Temperature 37.9 is shown as 37,9, status 1 as «+», and the comment text in guillemets.
        QTest::newRow("attendance day")
            << 10
            << child +
                   "INSERT INTO j_attend (IDJA, IDCH, jdate, status, statusUch, t, comment) "
                   "VALUES (900, 900, #12/11/2026#, 1, -1, 37.9, 'кашель')"
            << "Соколов Артём (07.05.2023): 11.12.2026, «+», температура 37,9, «кашель»";
        // The batch refers to receipt 5, which the slot inserts with an rdate, so the name ends
        // with the receipt's number and date.
        QTest::newRow("batch")
            << 27
            << "INSERT INTO meds (IDM, mname) VALUES (900, 'Гриппол');INSERT INTO storage (id, "
               "IDM, "
               "quantity, seria, date_realization, id_receipt) VALUES (900, 900, 5, 'П788', "
               "#06/01/2027#, 5)"
            << "«Гриппол»: серия П788, реализовать до 01.06.2027, количество 5, приход № 5 от "
               "01.12.2026";
        QTest::newRow("room sanitation")
            << 13
            << "INSERT INTO room (IDR, rname) VALUES (900, 'Группа 1');INSERT INTO room_work "
               "(IDRW, "
               "rwname) VALUES (900, 'Влажная уборка');INSERT INTO j_room_work (IDJRW, IDR, IDRW, "
               "jdate, time1) VALUES (900, 900, 900, #12/05/2026#, '10:30:00')"
            << "05.12.2026 10:30: «Группа 1», «Влажная уборка»";
        // Namesakes without a birth date, told apart by their posts and hiring days.
        const QString namesakes =
            "INSERT INTO work (IDW, wname) VALUES (900, 'Повар');INSERT INTO personal (IDP, "
            "pname, pdate, IDW) VALUES (900, 'Зуева Ольга', #02/01/2021#, 900);INSERT INTO "
            "personal (IDP, pname, pdate) VALUES (901, 'Зуева Ольга', #09/01/2022#);";
        // Both namesakes lack a birth date. Row 900 has a post and hiring date and is named
        // "(Повар, с …)"; row 901 has only a hiring date, as the hygiene row shows.
        QTest::newRow("staff namesake") << 6 << namesakes << "Зуева Ольга (Повар, с 01.02.2021)";
        QTest::newRow("examination of a staff namesake")
            << 14
            << namesakes +
                   "INSERT INTO personal_med (IDPM, IDP, pmdate) VALUES (900, 900, "
                   "#12/01/2026#)"
            << "Зуева Ольга (Повар, с 01.02.2021): медосмотр 01.12.2026";
        QTest::newRow("hygiene mark of a staff namesake")
            << 63
            << namesakes +
                   "INSERT INTO j_zdor_sotrud (idjzsotr, IDP, jdate) VALUES (900, 901, "
                   "#12/02/2026#)"
            << "Зуева Ольга (с 01.09.2022): 02.12.2026";
        // A person whose name no one else shares gets no parentheses, even with a hiring date.
        QTest::newRow("staff member of her own name")
            << 14
            << "INSERT INTO personal (IDP, pname, pdate) VALUES (900, 'Юдина Вера', "
               "#02/01/2021#);INSERT INTO personal_med (IDPM, IDP, pmdate) VALUES (900, 900, "
               "#12/01/2026#)"
            << "Юдина Вера: медосмотр 01.12.2026";
        // With a born date given, the birth date is what appears in the parentheses.
        QTest::newRow("staff vaccination")
            << 70
            << "INSERT INTO personal (IDP, pname, born) VALUES (900, 'Орлова Нина', "
               "#02/03/1975#);INSERT INTO priviv (IDPR, pname) VALUES (900, 'Грипп');INSERT INTO "
               "j_priviv_pers (IDJPRP, IDP, IDPR, jpdate1) VALUES (900, 900, 900, #10/01/2026#)"
            << "Орлова Нина (03.02.1975): прививка «Грипп», план 01.10.2026";
    }
    void recordsNamedByThemselves() {
        QFETCH(int, code);
        QFETCH(QString, rows);
        QFETCH(QString, name);
        namesFile();
        kv::dao::Transaction keep(db());
        // Receipt 5 with its rdate is inserted before the row's own statements, for the batch row
        // that refers to it.
        db().Execute(QStringLiteral(
            "INSERT INTO receipt (id, №docum, status, rdate) VALUES (5, '5', -1, #12/01/2026#)"));
        for (const QString& sql : rows.split(u';', Qt::SkipEmptyParts))
            db().Execute(sql);
        QCOMPARE(kv::core::RecordName(db(), RegisterCode(code), 900), name);
    }
    void everyNamingReadsItsRecord() {
        namesFile();
        int named = 0;
        for (RegisterCode code = 0; code < kv::core::RegisterTableSize; ++code) {
            if (!kv::core::NamesRecords(code)) continue;
            ++named;
            kv::dao::Transaction keep(db());
            const QString table = kv::core::RegisterTables(code);
            // Only the key 900 is set, so every other column is null, and naming must cope with
            // that without throwing.
            db().Execute(QStringLiteral("INSERT INTO ") + table + u'(' +
                         kv::core::RegisterKeyFields(code) + QStringLiteral(") VALUES (900)"));
            QString name;
            try {
                name = kv::core::RecordName(db(), code, 900);
            } catch (const kv::Error& e) {
                // A thrown kv::Error fails the slot and prints the register code with the error's
                // description.
                QFAIL(qPrintable(QString::number(code) + u' ' + e.description()));
            }
            // A key with no row must give an empty name.
            QVERIFY2(kv::core::RecordName(db(), code, 901).isEmpty(), qPrintable(table));
        }
        // At least 30 registers name their records.
        QVERIFY(named >= 30);
    }

    // Many rows are named in part, with how many more.
    void longSelectionNamedInPart() {
        QStringList names;
        // Seventeen names, "1" to "17".
        for (int i = 1; i <= 17; ++i)
            names << QString::number(i);
        const QString question = kv::core::DeleteQuestion(names);
        QVERIFY(
            question.startsWith(QStringLiteral("Удалить выделенные строки (17)?\r\n\r\n\"1\"")));
        // The first 15 are quoted and the rest are summarised as 17 − 15 = 2 more. "16" is
        // therefore absent.
        QVERIFY(question.contains(QStringLiteral("\"15\"\r\n… и еще строк: 2")));
        QVERIFY(!question.contains(QStringLiteral("\"16\"")));
    }

    // Titles are looked up by register code and table name, given in lower or upper case. A table
    // with no title gives an empty string.
    void titles() {
        QCOMPARE(DependentTitle(4, QStringLiteral("j_anizm")),
                 QStringLiteral("Журнале антропометрических измерений"));
        QCOMPARE(DependentTitle(66, QStringLiteral("j_razw_det_point")),
                 QStringLiteral("Журнале развития"));
        QCOMPARE(DependentTitle(21, QStringLiteral("STORAGE")),
                 QStringLiteral("Остатки на складе"));
        QCOMPARE(DependentTitle(4, QStringLiteral("sj_prof_work")), QString());
    }
};

// Runs without a GUI application, since this file shows no widgets. Every message goes through the
// scripted answerers, whose queued answers are taken in order.
QTEST_GUILESS_MAIN(TestDeleteRows)
#include "test_delete_rows.moc"
