// Commands that write many rows: copying evaluation months to groups, moving a group between
// age groups and a month between rows, filling the sanitation register for a day.

#include <QScopeGuard>
#include <QtTest>

#include "core/app_state.h"
#include "database/create.h"
#include "database/db_procedures.h"
#include "platform/messages.h"
#include "platform/settings.h"
#include "registers/commands/group_commands.h"
#include "testsupport.h"

using namespace kv::registers::commands;
using kv::core::App;
using kv::messages::Answer;
using kv::messages::ScriptedAnswerer;

namespace {

// Fixture shared by every test: age groups 3 and 4 both have yj 3, group 1 starts in age group 2
// with months 9, 10 and 10 again, group 2 holds only month 9, group 3 holds none, and two rooms
// with a single room work give two sanitation rows per filled day and time.
const char* const kFixture[] = {
    "INSERT INTO type_group (IDTG, tgname, yj) VALUES (1, \"Ясельная\", 1)",
    "INSERT INTO type_group (IDTG, tgname, yj) VALUES (2, \"Младшая\", 2)",
    "INSERT INTO type_group (IDTG, tgname, yj) VALUES (3, \"Средняя\", 3)",
    "INSERT INTO type_group (IDTG, tgname, yj) VALUES (4, \"Вторая средняя\", 3)",
    "INSERT INTO groupp (IDG, num, gname, IDTG) VALUES (1, 1, \"А\", 2)",
    "INSERT INTO groupp (IDG, num, gname, IDTG) VALUES (2, 2, \"Б\", 1)",
    "INSERT INTO groupp (IDG, num, gname, IDTG) VALUES (3, 3, \"В\", 1)",
    "INSERT INTO period_ozenki (IDPEROZ, idg, mes) VALUES (1, 1, 9)",
    "INSERT INTO period_ozenki (IDPEROZ, idg, mes) VALUES (2, 1, 10)",
    "INSERT INTO period_ozenki (IDPEROZ, idg, mes) VALUES (3, 1, 10)",
    "INSERT INTO period_ozenki (IDPEROZ, idg, mes) VALUES (4, 2, 9)",
    "INSERT INTO room (IDR, rname) VALUES (1, \"Группа\")",
    "INSERT INTO room (IDR, rname) VALUES (2, \"Спальня\")",
    "INSERT INTO room_work (IDRW, rwname) VALUES (1, \"Влажная уборка\")",
};

// Counts the rows a query returns on the application database, binding params to its placeholders.
int count(const QString& sql, const kv::dao::Params& params = {}) {
    return kv::database::CountRows(*App().AppDb, sql, params);
}

// Builds the editor result of a saved sanitation dialog; work id 1 is the only room_work row in
// the fixture, so each fill writes one row per room.
EditorResult fillParameters(QDate date, const char* time, const char* note = "") {
    EditorResult r;
    r.saved = true;
    r.sanitationDate = date;
    r.sanitationWorkId = 1;
    r.sanitationTime = QString::fromUtf8(time);
    r.sanitationNote = QString::fromUtf8(note);
    return r;
}

}  // namespace

// Private slots run in declaration order against the one database built in initTestCase, so each
// test starts from the rows the earlier ones left, and sanitationFill, which deletes every room,
// must stay last.
class TestGroupCommands : public QObject {
    Q_OBJECT
    kv::test::TestEnvironment env;

    // Dereferences the global database, so it must not be called while moveGroupOnFullDisk has
    // moved that database out.
    kv::dao::Database& db() { return *App().AppDb; }

  private slots:
    // The second argument to CreateDatabaseFile is false; the fixture rows are then inserted into
    // the new file.
    void initTestCase() {
        QVERIFY(kv::database::CreateDatabaseFile(env.path(QStringLiteral("g.mdb")), false));
        kv::test::ExecuteAll(db(), kFixture);
    }

    void copyToGroups() {
        ChoiceRequest shown;
        ChoiceResult answer{true, 0};
        // The seam stands in for the choice dialog: it keeps the request it was shown and returns
        // whatever answer holds at that moment, so later steps change the answer without
        // rebuilding the seam.
        const ChoiceSeam choose = [&](const ChoiceRequest& r) {
            shown = r;
            return answer;
        };
        // Ids 1, 2, 3 with index 0 selected make group 1 the source of the copy.
        const FilterChoice source{{1, 2, 3}, 0};
        const QString settingsBefore = kv::settings::OpenStore()->fileName();
        // Compared at the end to show that no step of the command, chosen, cancelled or refused,
        // writes to the settings store.
        const QStringList keysBefore = kv::settings::OpenStore()->allKeys();

        RunOutcome out = CopyRowsToGroups(db(), 66, source, choose);
        QCOMPARE(shown.caption, QStringLiteral("Выберите группу КУДА копировать"));
        // Four items: the leading entry at index 0 plus one per group.
        QCOMPARE(shown.items.size(), size_t(4));
        QCOMPARE(shown.items[0].text, QStringLiteral("Все"));
        QCOMPARE(shown.selected, 0);
        // Б lacked 10, В lacked 9 and 10; the month held twice is copied once.
        QCOMPARE(out.statusText, QStringLiteral("Скопировано строк 3"));
        QCOMPARE(out.information,
                 QStringLiteral("Копирование выполнено. Всего скопировано строк 3"));
        // Group 3 had no months, so both distinct source months now exist for it.
        QCOMPARE(count(QStringLiteral("select * from period_ozenki where idg=3")), 2);

        // Every group now holds the source months, so a repeat copies nothing and leaves
        // information empty.
        out = CopyRowsToGroups(db(), 66, source, choose);
        QCOMPARE(out.statusText,
                 QStringLiteral("Данные во всех группах уже заполнены. Копирование не выполнено."));
        QVERIFY(out.information.isEmpty());

        answer = {true, 1};  // the source group itself
        // Copying a group onto itself adds no rows, so the result matches the status of a run
        // where everything was already filled.
        QCOMPARE(CopyRowsToGroups(db(), 66, source, choose).statusText, out.statusText);
        // An accepted dialog with no selected index is refused with a problem rather than copying
        // anywhere.
        answer = {true, std::nullopt};
        QCOMPARE(
            CopyRowsToGroups(db(), 66, source, choose).problem->text,
            QStringLiteral("Не было выбрано значение куда копировать. Копирование невозможно."));
        // A cancelled dialog yields neither a problem nor a status.
        answer = {false, 0};
        out = CopyRowsToGroups(db(), 66, source, choose);
        QVERIFY(!out.problem && out.statusText.isEmpty());
        // With register code 3 instead of 66 the command produces no status text.
        QVERIFY(CopyRowsToGroups(db(), 3, source, choose).statusText.isEmpty());
        QCOMPARE(kv::settings::OpenStore()->allKeys(), keysBefore);
    }

    // Rows run in order on the same group, so history accumulates: 2 to 3 writes one row for
    // today, 3 back to 2 leaves none, 2 to 1 leaves one; refused rows return before history is
    // checked.
    void moveGroup_data() {
        QTest::addColumn<int>("ageGroup");
        QTest::addColumn<bool>("up");
        QTest::addColumn<int>("target");   // 0: refused
        QTest::addColumn<int>("history");  // rows of today's history afterwards
        // Moves of one day leave one history row, none when they come back to the start.
        QTest::newRow("year 2 up") << 2 << true << 3 << 1;
        QTest::newRow("year 3 back down") << 3 << false << 2 << 0;
        QTest::newRow("year 2 down") << 2 << false << 1 << 1;
        QTest::newRow("youngest down") << 1 << false << 0 << 1;
        // Age group 4 shares yj 3 with age group 3, so moving up from 3 finds no next group
        // instead of choosing 4.
        QTest::newRow("oldest up, never to the same year") << 3 << true << 0 << 1;
    }
    void moveGroup() {
        QFETCH(int, ageGroup);
        QFETCH(bool, up);
        QFETCH(int, target);
        QFETCH(int, history);
        // Each row sets the starting age group directly, not through a move, so no history is
        // written by this step.
        db().Execute(QStringLiteral("UPDATE groupp SET IDTG = ? WHERE IDG = 1"), {ageGroup});
        // Register code 3 selects the age-group move; position 1 is one-based and picks key 1,
        // group 1, and the filter over age groups 1 to 4 has the current one selected at index
        // ageGroup - 1.
        MoveRequest request{3, true, 1, {1}, {{1, 2, 3, 4}, ageGroup - 1}};
        const RunOutcome out =
            MoveGroupToAgeGroup(db(), request, up ? MoveDirection::Up : MoveDirection::Down);
        const int now = kv::database::LookupValue(db(),
                                                  QStringLiteral("select IDTG from groupp "
                                                                 "where IDG=1"),
                                                  QStringLiteral("IDTG"))
                            .toInt();
        if (target == 0) {
            QCOMPARE(out.problem->text,
                     QStringLiteral("Не найдена ") +
                         (up ? QStringLiteral("следующая") : QStringLiteral("предыдущая")) +
                         QStringLiteral(" возрастная группа!"));
            // A refusal leaves the group in its starting age group.
            QCOMPARE(now, ageGroup);
            return;
        }
        QVERIFY(!out.problem);
        QCOMPARE(now, target);
        // The returned filter index is zero-based within the list 1 to 4, so age group 3 gives
        // index 2, and the moved group's key 1 is to be reselected.
        QCOMPARE(out.firstFilterIndex, std::optional<int>(target - 1));
        QCOMPARE(out.selectUpperKey, std::optional<qint32>(1));
        // date() compares against the database's current date, counting only today's history rows.
        QCOMPARE(count(QStringLiteral("select * from j_tgroup where idg=1 and jtgdate=date()")),
                 history);
    }

    // A move on a disk with little room: the history row and the group's age group are written
    // together or not at all, and a refusal says why, the file left as it was.
    void moveGroupOnFullDisk_data() {
        QTest::addColumn<qint64>("room");
        // With 0 or 2000 bytes the move must be refused; with 4000000 it may either succeed or be
        // refused, and the test checks whichever happens is consistent.
        for (const qint64 room : {0, 2000, 4000000})
            QTest::addRow("%lld bytes of room", room) << room;
    }
    void moveGroupOnFullDisk() {
        QFETCH(qint64, room);
        // Starting from age group 1 with no history, a move up from filter index 0 targets age
        // group 2.
        db().Execute(QStringLiteral("UPDATE groupp SET IDTG = 1 WHERE IDG = 1"));
        db().Execute(QStringLiteral("DELETE FROM j_tgroup"));
        const QString path = kv::test::FileInNewFolder(env, QStringLiteral("full%1").arg(room),
                                                       QStringLiteral("g.mdb"));
        // The move runs on a copy in its own folder so that limiting the disk and comparing file
        // state touch only that file.
        QVERIFY(db().BackupTo(path));
        const kv::test::FileState before = kv::test::StateOf(path);
        // The application database is moved aside and the guard puts it back even when a check
        // below returns early, since the later tests use db().
        std::unique_ptr<kv::dao::Database> kept = std::move(App().AppDb);
        const auto restore = qScopeGuard([&] { App().AppDb = std::move(kept); });
        RunOutcome out;
        int type = 0, history = 0;
        {
            kv::test::FullDisk disk;
            // The copy is opened before the room is limited, so only the move itself runs short of
            // space.
            App().AppDb = kv::dao::Database::Open(path);
            disk.setRoom(room);
            out =
                MoveGroupToAgeGroup(db(), {3, true, 1, {1}, {{1, 2, 3, 4}, 0}}, MoveDirection::Up);
            type = kv::database::LookupValue(db(),
                                             QStringLiteral("select IDTG from groupp where "
                                                            "IDG=1"),
                                             QStringLiteral("IDTG"))
                       .toInt();
            history = count(QStringLiteral("select * from j_tgroup where idg=1 and idtg2=2"));
            // The copy is closed while the limit still applies and before its file state is
            // compared.
            App().AppDb.reset();
        }
        if (!out.problem) {
            // Success is only accepted above 2000 bytes, and then both writes must be present: the
            // new age group and one history row to age group 2.
            QVERIFY(room > 2000);
            QCOMPARE(type, 2);
            QCOMPARE(history, 1);
            return;
        }
        QVERIFY2(out.problem->text.startsWith(
                     QStringLiteral("Группа не переведена в другую возрастную группу: На диске "
                                    "недостаточно места")),
                 qPrintable(out.problem->text));
        // On refusal neither write survives, no reload is asked for, and the file's state equals
        // the one taken before the move.
        QVERIFY(!out.reload);
        QCOMPARE(type, 1);
        QCOMPARE(history, 0);
        QVERIFY(kv::test::StateOf(path) == before);
    }

    // A change of age group dated after today stands: a move today is refused, naming it, and
    // the file stays as it was, so that the list of groups and the month windows agree from
    // that date on.
    void moveRefusedBeforeALaterChange() {
        // Group 1 sits in age group 3 with a single history row moving it from 2 to 3 thirty days
        // from now.
        db().Execute(QStringLiteral("UPDATE groupp SET IDTG = 3 WHERE IDG = 1"));
        db().Execute(QStringLiteral("DELETE FROM j_tgroup"));
        const QDate later = QDate::currentDate().addDays(30);
        db().Execute(QStringLiteral("INSERT INTO j_tgroup (IDTG1, IDTG2, IDG, jtgdate) VALUES (2, "
                                    "3, 1, ?)"),
                     {later});
        // Snapshot of every history row plus the group's current age group as a fifth column, to
        // prove the refusal wrote nothing.
        const auto state = [&] {
            QStringList out;
            for (kv::dao::Recordset rs = db().OpenRecordset(
                     QStringLiteral("select IDJTGR, IDTG1, IDTG2, jtgdate, (select IDTG from "
                                    "groupp where IDG=1) from j_tgroup"));
                 !rs.Eof(); rs.MoveNext())
                for (int i = 0; i < rs.FieldCount(); ++i)
                    out << rs.Value(i).toString();
            return out;
        };
        const QStringList before = state();
        // Filter index 2 is age group 3; moving down today would clash with the later row.
        const RunOutcome out =
            MoveGroupToAgeGroup(db(), {3, true, 1, {1}, {{1, 2, 3, 4}, 2}}, MoveDirection::Down);
        QVERIFY(out.problem);
        // The message names the later date as dd.MM.yyyy, the group's name and the name of the age
        // group that row moves it into.
        QCOMPARE(out.problem->text,
                 QStringLiteral("С ") + later.toString(u"dd.MM.yyyy") +
                     QStringLiteral(" группа \"") +
                     kv::database::LookupValue(db(),
                                               QStringLiteral("select gname from groupp where "
                                                              "IDG=1"),
                                               QStringLiteral("gname"))
                         .toString() +
                     QStringLiteral("\" переходит в возрастную группу \"") +
                     kv::database::LookupValue(db(),
                                               QStringLiteral("select tgname from type_group "
                                                              "where IDTG=3"),
                                               QStringLiteral("tgname"))
                         .toString() +
                     QStringLiteral("\": перевести ее сегодня нельзя, иначе с этой даты журналы "
                                    "и список групп разойдутся. Измените возрастную группу или "
                                    "дату в карточке группы."));
        QVERIFY(!out.reload);
        QCOMPARE(state(), before);
        // Once that change is dated today, today's move corrects it.
        db().Execute(QStringLiteral("UPDATE j_tgroup SET jtgdate = ?"), {QDate::currentDate()});
        // With the pending row dated today, moving down succeeds and the group ends in age group
        // 2.
        QVERIFY(
            !MoveGroupToAgeGroup(db(), {3, true, 1, {1}, {{1, 2, 3, 4}, 2}}, MoveDirection::Down)
                 .problem);
        QCOMPARE(
            kv::database::LookupValue(db(), QStringLiteral("select IDTG from groupp where IDG=1"),
                                      QStringLiteral("IDTG"))
                .toInt(),
            2);
    }

    void moveRefusals() {
        // Position 0 means no row is selected, and the command refuses before moving anything.
        const MoveRequest none{3, true, 0, {1}, {{2}, 0}};
        QCOMPARE(MoveGroupToAgeGroup(db(), none, MoveDirection::Up).problem->text,
                 QStringLiteral("Не выделена строка. Сначала выделите строку, которую нужно "
                                "переместить."));
        const MoveRequest filterActive{3, false, 1, {1}, {{2}, 0}};
        // With the second field false the same one-based request reports no problem.
        QVERIFY(!MoveGroupToAgeGroup(db(), filterActive, MoveDirection::Up).problem);
    }

    // Months 9, 10, 11 in key order, 10 selected: up gives 10, 9, 11; down on the last does
    // nothing.
    void moveMonth() {
        // Group id 9 matches no fixture group, so these three rows are the only ones the month
        // move and the query below see.
        db().Execute(
            QStringLiteral("INSERT INTO period_ozenki (IDPEROZ, idg, mes) VALUES (20, 9, 9)"));
        db().Execute(
            QStringLiteral("INSERT INTO period_ozenki (IDPEROZ, idg, mes) VALUES (21, 9, 10)"));
        db().Execute(
            QStringLiteral("INSERT INTO period_ozenki (IDPEROZ, idg, mes) VALUES (22, 9, 11)"));
        const auto months = [&] {
            QList<int> m;
            kv::dao::Recordset rs = db().OpenRecordset(
                QStringLiteral("select mes from period_ozenki where idg=9 order by IDPEROZ"));
            for (; !rs.Eof(); rs.MoveNext())
                m.append(rs.Value(0).toInt());
            return m;
        };
        // Register code 66 selects the month move; position 2 picks key 21, the row holding month
        // 10.
        MoveRequest request{66, true, 2, {20, 21, 22}, {}};
        RunOutcome out = MoveGroupToAgeGroup(db(), request, MoveDirection::Up);
        // Up exchanges months between keys 20 and 21 while the keys keep their order, and key 20,
        // now holding the selected month, is to be reselected.
        QCOMPARE(months(), (QList<int>{10, 9, 11}));
        QCOMPARE(out.selectUpperKey, std::optional<qint32>(20));
        request.position = 3;
        // Position 3 is the last key, so moving down changes nothing and asks for no reload.
        out = MoveGroupToAgeGroup(db(), request, MoveDirection::Down);
        QVERIFY(!out.reload);
        QCOMPARE(months(), (QList<int>{10, 9, 11}));
    }

    void sanitationFill() {
        EditorResult next;
        QList<EditorRequest> requests;
        // The editor seam records each request and returns whatever next holds; the other two
        // seams are left empty.
        const CommandEnv e{[&](const EditorRequest& r) {
                               requests.append(r);
                               return next;
                           },
                           {},
                           {}};
        const Period period{{2024, 3, 1}, {2024, 3, 31}};
        // Jet date literal in month/day/year order, so this selects 2 April 2024.
        const QString day = QStringLiteral("select * from j_room_work where jdate=#04/02/2024#");

        // A default EditorResult is unsaved, so the editor counts as closed: register 101 is
        // requested and nothing is written.
        RunOutcome out = FillSanitationRegister(db(), period, e);  // closed: nothing
        QCOMPARE(requests.last().registerCode, RegisterCode(101));
        QVERIFY(!out.reload && out.statusText.isEmpty());

        next = fillParameters({2024, 4, 2}, "9:30:00", "утро");
        out = FillSanitationRegister(db(), period, e);
        QCOMPARE(count(day), 2);
        QCOMPARE(out.information, QStringLiteral("Операция выполнена успешно! Записано строк: 2"));
        // 2 April lies after the March period, so only its end moves to that day, which asks for a
        // reload.
        QCOMPARE(out.period.to, QDate(2024, 4, 2));
        QCOMPARE(out.period.from, period.from);
        QVERIFY(out.periodEndChanged && out.reload);

        // Refilling the same day and time asks once; No keeps the two earlier rows untouched,
        // while Yes replaces them, so the count stays 2 and both carry the new note.
        for (const Answer a : {Answer::No, Answer::Yes}) {
            ScriptedAnswerer answers;
            answers.answer(a);
            next = fillParameters({2024, 4, 2}, "9:30:00", a == Answer::Yes ? "вечер" : "");
            out = FillSanitationRegister(db(), period, e);
            QCOMPARE(answers.messages().size(), 1);
            QVERIFY(answers.messages()[0].text.startsWith(
                QStringLiteral("На выбранную дату 02.04.2024 в \"Журнале")));
            QCOMPARE(count(day), 2);
            QCOMPARE(count(day + QStringLiteral(" and comment=?"), {QStringLiteral("вечер")}),
                     a == Answer::Yes ? 2 : 0);
            QCOMPARE(out.statusText, a == Answer::No
                                         ? QStringLiteral("Операция отменена пользователем.")
                                         : QStringLiteral("Операция выполнена успешно."));
            QVERIFY(out.reload);
        }

        // Another time stands beside; a day before the period widens its start.
        next = fillParameters({2024, 4, 2}, "14:00:00");
        // A different time on the same day adds two rows rather than replacing, giving four.
        FillSanitationRegister(db(), period, e);
        QCOMPARE(count(day), 4);
        next = fillParameters({2024, 2, 20}, "9:30:00");
        // 20 February lies before the period, so only its start moves; its rows fall on another
        // day and leave the 2 April count at four.
        out = FillSanitationRegister(db(), period, e);
        QCOMPARE(out.period.from, QDate(2024, 2, 20));
        QCOMPARE(out.period.to, period.to);

        // Without rooms nothing is written or replaced, and the command says so.
        db().Execute(QStringLiteral("DELETE * FROM room"));
        ScriptedAnswerer answers;
        answers.answer(Answer::Yes);
        next = fillParameters({2024, 4, 2}, "9:30:00");
        // Even with Yes scripted for the replace question, the four rows of 2 April remain and no
        // information is given.
        out = FillSanitationRegister(db(), period, e);
        QVERIFY(out.problem);
        QVERIFY(out.information.isEmpty());
        QCOMPARE(count(day), 4);
    }
};

// Runs without a GUI application; choices and messages come from the seams and the scripted
// answerer rather than dialogs.
QTEST_GUILESS_MAIN(TestGroupCommands)
#include "test_group_commands.moc"
