/*
 * Drives the register editor's save path against a real database file. Each test builds a SaveTask
 * that stands for the editor's fields, seeds rows with SQL and calls RunSave or one of the
 * separate checks (CheckFieldRules, CheckPersonDays, MissingChildOrDay, WriteFieldsToRow). It then
 * compares the outcome's kind, problem text and focused field with what the tables hold
 * afterwards. The anonymous-namespace helpers build tasks, fill field values by screen index,
 * script the yes/no answers and read tables back through App().AppDb. init gives every test its
 * own copy of one empty template file, holding a single supplier, so no test sees another's rows.
 * Data-driven tests pair a _data method listing the cases with a method that fetches and runs each
 * one.
 */
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include "core/app_state.h"
#include "core/group_history.h"
#include "core/illness_attendance.h"
#include "database/create.h"
#include "database/db_procedures.h"
#include "platform/dao/database.h"
#include "platform/dao/recordset.h"
#include "registers/editor/editor_fields.h"
#include "registers/editor/editor_opening.h"
#include "registers/editor/editor_save.h"
#include "registers/list/list_query.h"
#include "testsupport.h"

using namespace kv::registers::editor;
using namespace kv::core;

namespace {

// Fixed current day used as each task's today and documentDate, so checks that compare with the
// current date, or propose it, give the same result on every run; tests that need a later calendar
// set their own today.
const QDate kToday(2024, 6, 15);

// Builds a save task in the form the editor hands over: the screen's fields with one value per
// field. id 0 means a new record; a nonzero id with copy set means the stored record's values
// saved as a new row.
SaveTask Task(RegisterCode code, qint32 id = 0, bool copy = false) {
    SaveTask t;
    t.code = code;
    t.fields = ScreenFields(code, false);
    // Values start default; only non-heading fields are then marked present, because a heading
    // holds no value. shownValuesKeepTheirStoredForm clears the flag on fields it wants left as
    // the row holds them.
    t.values.resize(t.fields.size());
    for (size_t i = 0; i < t.fields.size(); ++i)
        t.values[i].exists = t.fields[i].kind != FieldKind::Heading;
    t.recordId = id;
    t.copyMode = copy;
    // A new record or a copy must be written even if nothing was typed, so it starts modified. A
    // stored record opened as itself starts unchanged, and saveOutcomes shows such a save stores
    // nothing; tests that want a stored record written set isModified themselves.
    t.isModified = id == 0 || copy;
    // Query that loads the stored record, built from code and id; the vaccination and
    // stored-illness tests replace it with their own.
    t.recordQuery = RecordQueryText(code, id);
    t.today = kToday;
    t.documentDate = kToday;
    return t;
}
// Sets the typed text of field i; indices follow the screen's field order, so every index used
// below depends on ScreenFields.
void Text(SaveTask& t, int i, const QString& text) {
    t.values[size_t(i)].text = text;
}
// Marks field i as a choice made: position 0 is the first list row, key the chosen row's id, text
// what the list shows. The default text is non-blank because a list showing only blanks counts as
// no choice (requiredListAndQuestionOrder).
void Choose(SaveTask& t, int i, qint32 key, const QString& text = QStringLiteral("x")) {
    t.values[size_t(i)].position = 0;
    t.values[size_t(i)].key = key;
    t.values[size_t(i)].text = text;
}
// Sets field i's date; a default-constructed QDate stands for an empty date box.
void Day(SaveTask& t, int i, const QDate& d) {
    t.values[size_t(i)].date = d;
}

// Answers every question with the next scripted answer (Yes when none is left) and keeps them.
struct Answers {
    // Answers consumed front to back.
    QList<bool> script;
    // Every question's text in the order asked; tests compare these texts whole.
    QStringList asked;
    // The callback captures this, so the Answers object must outlive the RunSave call that uses
    // it; every test keeps it as a local beside that call.
    Asker asker() {
        return [this](Question, const QString& text) {
            asked << text;
            // An empty script answers Yes, so script = {false} answers No to the first question
            // only and Yes to any after it.
            return script.isEmpty() ? true : script.takeFirst();
        };
    }
};

// An illness of child 7 with disease 1 from `from` to `to`, saved with No to every question.
SaveOutcome SaveIllness(SaveTask t, const QDate& from, const QDate& to) {
    // Forced modified because a stored illness may be given new days. Today is moved to 2031-01-01
    // so the 2030 periods are never asked about as lying after today. Field 0 is the child, 1 the
    // disease, 3 the first day and 4 the last, the fields illnessWithinTheStay expects focused.
    t.isModified = true;
    t.today = QDate(2031, 1, 1);
    Choose(t, 0, 7);
    Choose(t, 1, 1);
    Day(t, 3, from);
    Day(t, 4, to);
    Answers answers;
    answers.script = {false};
    return RunSave(*App().AppDb, t, answers.asker());
}

// A new line of write-off `document` dated `date`: `quantity` of batch `batch` («Бинт»).
SaveTask WriteOffLine(qint32 document, const QDate& date, qint32 batch, const QString& quantity) {
    // Field 0 is the batch and field 1 the quantity; documentDate is the day the remainder is
    // counted at, so a June line sees batch 2's June remainder of 14 in stockRemainders.
    SaveTask t = Task(RegWriteOffs);
    t.parentId = document;
    t.documentDate = date;
    Choose(t, 0, batch, QStringLiteral("Бинт"));
    Text(t, 1, quantity);
    return t;
}

// Count, Value and Exec all go through App().AppDb, so they work only between init and cleanup;
// stock tests that open a file of their own call that file directly.
int Count(const QString& sql) {
    return kv::database::CountRows(*App().AppDb, sql);
}
// Reads one field of the first row of sql through LookupValue.
QVariant Value(const QString& sql, const QString& field) {
    return kv::database::LookupValue(*App().AppDb, sql, field);
}
void Exec(const char* sql) {
    // Takes UTF-8, so the Cyrillic literals in seed statements reach the database intact.
    App().AppDb->Execute(QString::fromUtf8(sql));
}
// Rows of a history as "from>to dd.MM.yyyy" from the query's three columns.
QStringList HistoryRows(const QString& sql) {
    // Example: a j_tgroup row (0, 1, 2023-09-01) becomes "0>1 01.09.2023". Rows come in the
    // query's order, so callers sort by key or date to get a stable list.
    QStringList got;
    for (auto rs = App().AppDb->OpenRecordset(sql); !rs.Eof(); rs.MoveNext())
        got << QStringLiteral("%1>%2 %3")
                   .arg(rs.Value(0).toInt())
                   .arg(rs.Value(1).toInt())
                   .arg(rs.Value(2).toDate().toString(u"dd.MM.yyyy"));
    return got;
}

// A stored group's save from its editor: number and name as its key, its age group and dates.
SaveTask GroupTask(qint32 id, const QString& name, int openedType, int type,
                   const QDate& existsFrom, const QDate& typeFrom) {
    SaveTask t = Task(RegGroups, id);
    t.isModified = true;
    // The age group the editor opened with; groupDates passes 1 for a one-row history and 2 for a
    // two-row one, the latest row's type in each.
    t.openedOwnerId = openedType;
    // Field 0 is the group's number, written as its id; 1 the name; 2 the age group; 3 "Существует
    // с"; 4 the age group's date.
    Text(t, 0, QString::number(id));
    Text(t, 1, name);
    Choose(t, 2, type);
    Day(t, 3, existsFrom);
    Day(t, 4, typeFrom);
    return t;
}

// Batch 1 (10 of Анальгин, executed receipt 1) gives 6 to executed issue 1 and 3 to executed
// write-off 1; issue 2 is a draft; batch 2 (5) belongs to draft receipt 2.
void StockLinesFixture() {
    // Worked remainder: batch 1 received 10, executed issue 1 took 6 and executed write-off 1 took
    // 3, leaving 1. Status -1 marks an executed document and 0 a draft, which is what sets draft
    // receipt 2 and draft issue 2 apart in the stock tests.
    for (const char* sql :
         {"INSERT INTO meds (IDM, mname) VALUES (900, 'Анальгин')",
          "INSERT INTO receipt (id, №docum, rdate, status) VALUES (1, '1', '2024-03-01', -1)",
          "INSERT INTO receipt (id, №docum, rdate, status) VALUES (2, '2', '2024-03-02', 0)",
          "INSERT INTO storage (id, IDM, quantity, cost, id_receipt, status, seria, "
          "date_realization) VALUES (1, 900, 10, 1, 1, 0, 'A', '2025-01-01')",
          "INSERT INTO storage (id, IDM, quantity, cost, id_receipt, status, "
          "date_realization) VALUES (2, 900, 5, 1, 2, 0, '2025-01-01')",
          "INSERT INTO expence_docum (id, №docum, ddate, status) VALUES (1, '1', "
          "'2024-03-05', -1)",
          "INSERT INTO expence_docum (id, №docum, ddate, status) VALUES (2, '2', "
          "'2024-03-06', 0)",
          "INSERT INTO expense (id, id_storage, quantity, id_expence_docum) VALUES (1, 1, 6, "
          "1)",
          "INSERT INTO spisanie (id, №docum, wdate, status) VALUES (1, '1', '2024-03-07', -1)",
          "INSERT INTO spisanie_point (id, id_storage, quantity, id_spisanie) VALUES (1, 1, 3, "
          "1)"})
        Exec(sql);
}

}  // namespace

// One QtTest class whose private slots are the test functions; env_ owns the folder holding
// empty.mdb, save.mdb and the stock files.
class TestEditorSave : public QObject {
    Q_OBJECT

    kv::test::TestEnvironment env_;
    // The database init opened; there is none before init or after cleanup.
    kv::dao::Database& db() { return *App().AppDb; }

    // Saves a child, the move's day answered by `answer` (null: the question given up), each
    // question kept in `asked`; the save ends refused at `field` with `problem`, or completed
    // (`field` -1).
    void SaveChild(SaveTask& t, const QDate& answer, QList<MoveQuestion>& asked,
                   const QString& problem, int field) {
        // Records each move question and returns the scripted day; a null answer returns nullopt,
        // which gives the question up. childMove expects that to end at field 18 with no text and
        // nothing stored.
        t.askMoveDate = [&asked, answer](const MoveQuestion& q) -> std::optional<QDate> {
            asked << q;
            if (answer.isNull()) return std::nullopt;
            return answer;
        };
        Answers answers;
        // A failing QCOMPARE here returns only from this helper, so callers check
        // QTest::currentTestFailed() before going on.
        const SaveOutcome out = RunSave(db(), t, answers.asker());
        QCOMPARE(out.problem.text, problem);
        QCOMPARE(out.problem.field, field);
        // Refused whenever a field is named, Completed at -1; a given-up move, field 18 with empty
        // text, therefore counts as refused.
        QCOMPARE(int(out.kind),
                 int(field < 0 ? SaveOutcome::Kind::Completed : SaveOutcome::Kind::Refused));
    }

  private slots:
    // Runs once. The template file is created here and each init copies it, so every test starts
    // from an identical file without building the schema again.
    void initTestCase() {
        // The registers that record a person's days, from the editor's screens, as at start.
        kv::core::PersonDaysSource() = kv::registers::editor::ScreenPersonDays;
        QVERIFY(kv::database::CreateDatabaseFile(env_.path(QStringLiteral("empty.mdb")), false));
        App().Reset();
    }
    // Every test starts from a copy of one new database.
    void init() {
        // The previous database is dropped first, so save.mdb is not held open while it is removed
        // and replaced.
        App().Reset();
        // remove ignores a missing file, so the first test works too; QFile::copy does not
        // overwrite, hence the removal before it.
        QFile::remove(env_.path(QStringLiteral("save.mdb")));
        QVERIFY(QFile::copy(env_.path(QStringLiteral("empty.mdb")),
                            env_.path(QStringLiteral("save.mdb"))));
        App().AppDb = kv::dao::Database::Open(env_.path(QStringLiteral("save.mdb")));
        // The template's suppliers are replaced by exactly one, id 1, whose name holds quotes, a
        // semicolon and a comment dash. genericChecks types that name back to show it is matched
        // as data, and saveOutcomes counts from this single row.
        Exec("DELETE FROM supplier");
        Exec("INSERT INTO supplier (IDS, sname) VALUES (1, 'O''Brien \"Ко\"; --')");
    }
    // Leaves no database open after the last test.
    void cleanup() { App().Reset(); }

    // New, unchanged, copy, refused then saved once.
    void saveOutcomes() {
        Answers answers;
        // Supplier count traced through the test: 1 seeded, 2 after the new one, still 2 after the
        // unchanged save, 3 after the copy, 4 after the refused task is filled and saved again.
        SaveTask fresh = Task(RegSuppliers);
        Text(fresh, 0, QStringLiteral("Аптека"));
        SaveOutcome out = RunSave(db(), fresh, answers.asker());
        QCOMPARE(int(out.kind), int(SaveOutcome::Kind::Completed));
        // The save reports -1 for a new record and 0 for an unchanged one; both values are pinned
        // here.
        QCOMPARE(out.refreshAfterSave, -1);
        QCOMPARE(Value(QStringLiteral("select sname from supplier where ids=%1").arg(out.recordId),
                       QStringLiteral("sname")),
                 QVariant(QStringLiteral("Аптека")));

        // Record 1 opened as itself and not modified: the typed name is never written, as the
        // count of 0 confirms.
        SaveTask unchanged = Task(RegSuppliers, 1);
        Text(unchanged, 0, QStringLiteral("другое"));
        out = RunSave(db(), unchanged, answers.asker());
        QCOMPARE(int(out.kind), int(SaveOutcome::Kind::Completed));
        QCOMPARE(out.refreshAfterSave, 0);
        QCOMPARE(Count(QStringLiteral("select * from supplier where sname='другое'")), 0);

        // The copy is written under a new key, while row 1 keeps its stored name.
        SaveTask copy = Task(RegSuppliers, 1, true);
        Text(copy, 0, QStringLiteral("Копия"));
        out = RunSave(db(), copy, answers.asker());
        QVERIFY(out.recordId != 1);
        QCOMPARE(Count(QStringLiteral("select * from supplier")), 3);
        QCOMPARE(Count(QStringLiteral("select * from supplier where ids=1 and sname like 'O%'")),
                 1);

        // Nothing typed in the required name: refused naming field 0, nothing written. The same
        // task can then be filled and saved.
        SaveTask refused = Task(RegSuppliers);
        out = RunSave(db(), refused, answers.asker());
        QCOMPARE(int(out.kind), int(SaveOutcome::Kind::Refused));
        QCOMPARE(out.problem.text,
                 QStringLiteral("Необходимо обязательно заполнить поле \"Наименование\"."));
        QCOMPARE(out.problem.field, 0);
        Text(refused, 0, QStringLiteral("Склад"));
        out = RunSave(db(), refused, answers.asker());
        QCOMPARE(int(out.kind), int(SaveOutcome::Kind::Completed));
        QCOMPARE(Count(QStringLiteral("select * from supplier")), 4);
    }

    // The registers whose rows belong to a child's day are found from their screens: a row of
    // one without its child, or without its day, is refused naming the field to fill. A day of
    // the attendance opened as a copy (a mode left by another window) writes nothing: its child
    // and date are the row's, never the screen's.
    void childRowWithoutChildOrDay() {
        // Tries codes 0 to 71, skipping any without a screen, without a table, or whose table the
        // file lacks.
        QList<int> childRegisters;
        for (int code = 0; code <= 71; ++code) {
            const std::vector<EditorField> fields = ScreenFields(RegisterCode(code), false);
            const QString table = RegisterTables(RegisterCode(code));
            if (fields.empty() || table.isEmpty() || !db().TableDefinition(table)) continue;
            // WHERE 0=1 opens an empty recordset with the table's columns, and AddNew gives a
            // blank row in which every column is empty.
            kv::dao::Recordset row = db().OpenRecordset(QStringLiteral("SELECT * FROM ") + table +
                                                        QStringLiteral(" WHERE 0=1"));
            row.AddNew();
            const auto child = MissingChildOrDay(db(), table, fields, row);
            // No problem on a blank row means the table records no child's day, so the register is
            // left out of the list.
            if (!child) continue;
            childRegisters << code;
            const EditorField& childField = fields[size_t(child->field)];
            QCOMPARE(child->text, QStringLiteral("Запись не сохранена: в ней нет ребенка. "
                                                 "Выберите его в поле \"%1\".")
                                      .arg(childField.Caption()));
            // With the child set to 1 only the day is missing; with the day set as well the row
            // passes. This shows the check asks for the child first and the day second.
            row.SetValue(childField.Column(), 1);
            const auto day = MissingChildOrDay(db(), table, fields, row);
            QVERIFY(day);
            const EditorField& dayField = fields[size_t(day->field)];
            QCOMPARE(day->text, QStringLiteral("Запись не сохранена: в ней нет даты. Заполните "
                                               "поле \"%1\".")
                                    .arg(dayField.Caption()));
            row.SetValue(dayField.Column(), QDate(2024, 3, 4));
            QVERIFY(!MissingChildOrDay(db(), table, fields, row));
        }
        // The registers found, compared as a set, so a screen gaining or losing a child field
        // changes this list.
        QCOMPARE(childRegisters, (QList<int>{9, 10, 19, 20, 44, 49, 52, 53, 57}));

        Exec(
            "INSERT INTO j_attend (IDJA, IDCH, jdate, status, t) VALUES (1, 7, '2024-03-04', 1, "
            "36.6)");
        // Attendance row 1 opened as a copy with its child and date fields disabled; only field 9,
        // the temperature, is changed. The refusal at field 0, with j_attend still holding one
        // row, shows nothing is written.
        SaveTask copy = Task(RegAttendance, 1, true);
        Choose(copy, 0, 7);
        copy.values[0].enabled = false;
        Day(copy, 1, QDate(2024, 3, 4));
        copy.values[1].enabled = false;
        Text(copy, 9, QStringLiteral("37,9"));
        Answers answers;
        const SaveOutcome out = RunSave(db(), copy, answers.asker());
        QCOMPARE(int(out.kind), int(SaveOutcome::Kind::Refused));
        QCOMPARE(out.problem.field, 0);
        QCOMPARE(Count(QStringLiteral("select * from j_attend")), 1);
    }

    // A write the file refuses stores nothing of the save and reports it.
    void failedWriteRollsBack() {
        // Two age groups, and group 1 in the first since 2020-09-01. The save below changes its
        // name and its age group, so it would write both groupp and j_tgroup.
        Exec("INSERT INTO type_group (IDTG, tgname, status, yj) VALUES (1, 'Младшая', -1, 3)");
        Exec("INSERT INTO type_group (IDTG, tgname, status, yj) VALUES (2, 'Старшая', -1, 5)");
        Exec("INSERT INTO groupp (IDG, num, gname, IDTG) VALUES (1, 1, 'Солнышко', 1)");
        Exec(
            "INSERT INTO j_tgroup (IDJTGR, IDTG1, IDTG2, IDG, jtgdate) VALUES "
            "(1, 0, 1, 1, '2020-09-01')");
        // ExecNative hands the statement to the engine unchanged; the trigger makes every update
        // of groupp fail with the text "disk full".
        App().AppDb->ExecNative(QStringLiteral(
            "CREATE TRIGGER refuse BEFORE UPDATE ON groupp BEGIN SELECT RAISE(ABORT, 'disk "
            "full'); END"));
        SaveTask t =
            GroupTask(1, QStringLiteral("Радуга"), 1, 2, QDate(2019, 9, 1), QDate(2024, 1, 1));
        Answers answers;
        const SaveOutcome out = RunSave(db(), t, answers.asker());
        // Dropped straight after the save, before any check can end the test early.
        Exec("DROP TRIGGER refuse");
        QCOMPARE(int(out.kind), int(SaveOutcome::Kind::Refused));
        QVERIFY(out.storeFailed);
        QVERIFY(out.problem.text.startsWith(
            QStringLiteral("Возникла ошибка при сохранении данных. Проверьте, изменились ли "
                           "данные в справочнике. Ошибка: ")));
        QVERIFY(out.problem.text.contains(QStringLiteral("disk full")));
        // The history row and the name are as seeded: nothing the save would have written to
        // j_tgroup remains after the groupp update fails.
        QCOMPARE(Count(QStringLiteral("select * from j_tgroup")), 1);
        QCOMPARE(Value(QStringLiteral("select jtgdate from j_tgroup"), QStringLiteral("jtgdate")),
                 QVariant(QDate(2020, 9, 1)));
        QCOMPARE(Value(QStringLiteral("select gname from groupp"), QStringLiteral("gname")),
                 QVariant(QStringLiteral("Солнышко")));
    }

    // The refusal's hint names the window's kind of record: a journal's record is no reference
    // book's (a full disk in the deworming journal, a staff vaccination), a line a document's.
    void failedWriteNamesItsPlace() {
        // A child, id 1, for the deworming record; the trigger below aborts every insert into
        // J_DEG.
        Exec(
            "INSERT INTO child (IDCH, fam, name_sh, IDG, status) VALUES (1, 'Иванов', 'Петя', 1, "
            "0)");
        App().AppDb->ExecNative(QStringLiteral(
            "CREATE TRIGGER refuse BEFORE INSERT ON J_DEG BEGIN SELECT RAISE(ABORT, 'disk "
            "full'); END"));
        // Deworming: fields 0 and 1 chosen with key 1, field 3 the examination day.
        SaveTask t = Task(RegDeworming);
        Choose(t, 0, 1);
        Choose(t, 1, 1);
        Day(t, 3, kToday);
        Answers answers;
        const SaveOutcome out = RunSave(db(), t, answers.asker());
        Exec("DROP TRIGGER refuse");
        QVERIFY2(out.storeFailed, qPrintable(out.problem.text));
        QVERIFY2(out.problem.text.startsWith(QStringLiteral(
                     "Возникла ошибка при сохранении данных. Проверьте, изменились ли данные в "
                     "журнале. Ошибка: ")),
                 qPrintable(out.problem.text));
        QCOMPARE(Count(QStringLiteral("select * from J_DEG")), 0);
        // Takes the second sentence of the refusal. For "Возникла ошибка при сохранении данных.
        // Проверьте, изменились ли данные в журнале. Ошибка: " the text between the first and
        // second full stops, trimmed, is "Проверьте, изменились ли данные в журнале".
        const auto place = [](RegisterCode code) {
            return SaveFailureText(code, 1, QString()).section(u'.', 1, 1).trimmed();
        };
        QCOMPARE(place(RegStaffVaccinations),
                 QStringLiteral("Проверьте, изменились ли данные в журнале"));
        QCOMPARE(place(RegReceipts), QStringLiteral("Проверьте, изменились ли данные в документе"));
        QCOMPARE(place(RegSuppliers),
                 QStringLiteral("Проверьте, изменились ли данные в справочнике"));
    }

    // Code 23 is the order lines register and 28 the suppliers, as the branch in genericChecks
    // shows.
    void genericChecks_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");  // field 0 of suppliers, field 1 of order lines
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("copy");
        QTest::addColumn<QString>("message");
        const QString bad = QStringLiteral(
            "Значение \"%1\" поля \"Количество\" некорректно. Измените введенное значение.");
        // A quantity must be a positive number: "0,0" is refused like "0", and so are "-1" and
        // letters, while "0,5" with a decimal comma passes.
        QTest::newRow("quantity 0") << 23 << "0" << 0 << false << bad.arg("0");
        QTest::newRow("quantity 0,0") << 23 << "0,0" << 0 << false << bad.arg("0,0");
        QTest::newRow("quantity abc") << 23 << "abc" << 0 << false << bad.arg("abc");
        QTest::newRow("quantity -1") << 23 << "-1" << 0 << false << bad.arg("-1");
        QTest::newRow("quantity 0,5") << 23 << "0,5" << 0 << false << "";
        QTest::newRow("quantity 12") << 23 << "12" << 0 << false << "";
        const QString duplicate = QStringLiteral(
            "Значение \"%1\" поля \"Наименование\" уже имеется в другой строке справочника. "
            "Измените введенное значение.");
        // Typed quotes, semicolons and dashes are data: the stored name is found, nothing else.
        const QString odd = QStringLiteral("O'Brien \"Ко\"; --");
        // The seeded name typed again is a duplicate. Typed in other letter case it still is, so
        // the comparison ignores case, Cyrillic letters included.
        QTest::newRow("name with quotes") << 28 << odd << 0 << false << duplicate.arg(odd);
        QTest::newRow("other case") << 28 << QStringLiteral("o'brien \"кО\"; --") << 0 << false
                                    << duplicate.arg(QStringLiteral("o'brien \"кО\"; --"));
        // Editing record 1 with its own name is no duplicate; a copy of record 1 is a new row, so
        // its source counts as another row with that name.
        QTest::newRow("edit keeps its own") << 28 << odd << 1 << false << "";
        QTest::newRow("copy keeps its source's") << 28 << odd << 1 << true << duplicate.arg(odd);
        // Two blanks count as an empty required field.
        QTest::newRow("blank required")
            << 28 << "  " << 0 << false
            << "Необходимо обязательно заполнить поле \"Наименование\".";
    }
    // CheckFieldRules only checks: the final supplier count of 1 shows it writes nothing in any
    // case.
    void genericChecks() {
        QFETCH(int, code);
        QFETCH(QString, text);
        QFETCH(int, id);
        QFETCH(bool, copy);
        QFETCH(QString, message);
        SaveTask t = Task(RegisterCode(code), id, copy);
        // Order line fields: 0 medicine, 1 the quantity under test, 2 a valid price of 1, so only
        // the quantity can be refused.
        if (code == RegOrders) {
            Choose(t, 0, 1, QStringLiteral("Анальгин"));
            Text(t, 1, text);
            Text(t, 2, QStringLiteral("1"));
        } else {
            Text(t, 0, text);
        }
        const auto problem = CheckFieldRules(db(), t);
        QCOMPARE(problem ? problem->text : QString(), message);
        QCOMPARE(Count(QStringLiteral("select * from supplier")), 1);
    }

    // Register rules with a refusal of their own: a control visit's year must be a year of the
    // registration, the sanitary fill needs its work, the report dialog a ticked variant, a
    // child's account number (as stored: trimmed) and a vaccination type's vaccine are unique.
    void registerRefusals_data() {
        // Code 61 is the dispensary register, 101 the sanitation fill defaults, 34 the report
        // variant dialog, 4 the children and 18 the vaccinations.
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("copy");
        QTest::addColumn<QString>("message");
        const QString year = QStringLiteral("Некорректно заполнено поле \"Год\".");
        // The registration seeded in registerRefusals runs from 2015-03-01 to 2020-05-31, so only
        // years 2015 to 2020 pass: 2014 and 2021 are refused, and " 2019 " passes once trimmed.
        QTest::newRow("visit year empty") << 61 << "" << 0 << false << year;
        QTest::newRow("visit year not a number") << 61 << "20x4" << 0 << false << year;
        QTest::newRow("visit year before registration") << 61 << "2014" << 0 << false << year;
        QTest::newRow("visit year after release") << 61 << "2021" << 0 << false << year;
        QTest::newRow("visit year") << 61 << " 2019 " << 0 << false << "";
        // A short year is read as the date boxes read it; three digits are no year.
        QTest::newRow("visit year short") << 61 << "19" << 0 << false << "";
        QTest::newRow("visit year of three digits") << 61 << "201" << 0 << false << year;
        // text is the chosen sanitary work's key; empty means no work chosen.
        QTest::newRow("fill without a work")
            << 101 << "" << 0 << false
            << "Необходимо обязательно выбрать строку в списке \"Санитарная работа\".";
        QTest::newRow("fill with a work") << 101 << "1" << 0 << false << "";
        // text is the index of the field ticked; empty means none.
        QTest::newRow("report without a variant")
            << 34 << "" << 0 << false << "Выберите вид отчета.";
        QTest::newRow("report variant") << 34 << "2" << 0 << false << "";
        const QString number = QStringLiteral(
            "Значение \"123\" поля \"Номер л/с\" уже имеется в другой строке справочника. "
            "Измените введенное значение.");
        // Field 28 is the account number. Child 1 is stored with '123', so " 123 " trimmed
        // collides; child 1 itself does not collide; a copy of child 1 does.
        QTest::newRow("account number with blanks") << 4 << " 123 " << 0 << false << number;
        QTest::newRow("account number of the child itself") << 4 << "123" << 1 << false << "";
        QTest::newRow("account number of a copy") << 4 << "123" << 1 << true << number;
        const QString vaccine = QStringLiteral(
            "Значение \"x\" поля \"Наименование вакцины\" уже имеется в другой строке "
            "справочника. Измените введенное значение.");
        // Under vaccination type 2, which already allows vaccines 1 and 3: choosing 1 passes as
        // the record's own, 3 collides with the other row of type 2, and 4, allowed only for type
        // 5, passes.
        QTest::newRow("vaccine kept") << 18 << "1" << 1 << false << "";
        QTest::newRow("vaccine already allowed") << 18 << "3" << 1 << false << vaccine;
        QTest::newRow("vaccine allowed for another type") << 18 << "4" << 1 << false << "";
    }
    void registerRefusals() {
        QFETCH(int, code);
        QFETCH(QString, text);
        QFETCH(int, id);
        QFETCH(bool, copy);
        QFETCH(QString, message);
        // One seed serves every case: a registration for the year check, child 1 with account
        // number '123', and vaccines allowed for types 2 and 5.
        Exec(
            "INSERT INTO J_DISP (IDJD, IDCH, DateBeg, DateEnd) VALUES (1, 1, '2015-03-01', "
            "'2020-05-31')");
        Exec(
            "INSERT INTO child (IDCH, fam, name_sh, Number_lc) VALUES (1, 'Иванов', 'Петя', "
            "'123')");
        Exec("INSERT INTO med_priv (idpr, idm) VALUES (2, 1)");
        Exec("INSERT INTO med_priv (idpr, idm) VALUES (2, 3)");
        Exec("INSERT INTO med_priv (idpr, idm) VALUES (5, 4)");
        SaveTask t = Task(RegisterCode(code), id, copy);
        t.isModified = true;
        std::optional<Problem> problem;
        // These two screens leave other required fields empty, so only CheckFieldRules is run; a
        // full save would stop at those fields first.
        if (code == RegChildren || code == RegVaccinations) {
            if (code == RegChildren) Text(t, 28, text);
            if (code == RegVaccinations) {
                t.parentId = 2;
                t.recordQuery = RecordQueryText(RegVaccinations, id, 2);
                Choose(t, 0, text.toInt());
            }
            problem = CheckFieldRules(db(), t);
            // Fields the case leaves empty may be named; the field it checks may not.
            const int checked = code == RegChildren ? 28 : 0;
            // When no refusal is expected, a problem on some other empty field is dropped; one on
            // the checked field, 28 or 0, still fails the comparison.
            if (message.isEmpty() && problem && problem->field != checked) problem.reset();
        } else {
            // parentId ties the visit to registration 1; field 1 holds the year.
            if (code == RegDispensaryRegister) {
                t.parentId = 1;
                t.values[1].text = text;
            }
            // Field 0 is the date, 1 the work, 2 a time.
            if (code == RegSanitationFillDefaults) {
                Day(t, 0, kToday);
                if (!text.isEmpty()) Choose(t, 1, text.toInt());
                t.values[2].time = QTime(9, 5);
            }
            // Ticking field 2 is expected to come back as reportVariant 2.
            if (code == RegReportVariantDialog && !text.isEmpty())
                t.values[size_t(text.toInt())].checked = 1;
            Answers answers;
            const SaveOutcome out = RunSave(db(), t, answers.asker());
            QCOMPARE(int(out.kind), int(message.isEmpty() ? SaveOutcome::Kind::Completed
                                                          : SaveOutcome::Kind::Refused));
            if (!message.isEmpty()) problem = out.problem;
            // A completed visit adds one J_DISP_WAS row and a refused one none; the bool compares
            // as 1 or 0.
            if (code == RegDispensaryRegister)
                QCOMPARE(Count(QStringLiteral("select * from J_DISP_WAS")), message.isEmpty());
            // The fill dialog returns its chosen work in fillWorkId only when completed.
            if (code == RegSanitationFillDefaults)
                QCOMPARE(out.fillWorkId.has_value(), message.isEmpty());
            if (code == RegReportVariantDialog)
                QCOMPARE(out.reportVariant.value_or(-1), message.isEmpty() ? 2 : -1);
        }
        QCOMPARE(problem ? problem->text : QString(), message);
    }

    // A negative price or percentage is refused at the save with the field named, whatever
    // reached the field; nothing is written.
    void negativeNumbersAtSave_data() {
        // Each case types text into one field; a price or percentage of 0 passes, since only
        // values below zero are refused.
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        const QString price = "Значение поля \"Цена\" не может быть отрицательным.";
        // Field 2 is the price on both the order line and the stock batch screens; "-0.5" shows a
        // negative written with a point is refused too.
        QTest::newRow("order line") << int(RegOrders) << 2 << "-1" << price;
        QTest::newRow("stock batch") << int(RegStock) << 2 << "-0.5" << price;
        QTest::newRow("price 0") << int(RegOrders) << 2 << "0"
                                 << "";
        // Field 30 of the children screen is the percentage.
        QTest::newRow("child's percentage")
            << int(RegChildren) << 30 << "-5"
            << "Значение поля \"Процент фиксированной стоимости дня\" не может быть "
               "отрицательным.";
        QTest::newRow("child's percentage 0") << int(RegChildren) << 30 << "0"
                                              << "";
    }
    void negativeNumbersAtSave() {
        QFETCH(int, code);
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        SaveTask t = Task(RegisterCode(code));
        // The child's other required fields are filled first (surname 1, name 2, birth 4, sex 7,
        // group 18, arrival 19, status 20), so the percentage is the only thing left to refuse.
        if (code == RegChildren) {
            Text(t, 1, QStringLiteral("Иванов"));
            Text(t, 2, QStringLiteral("Петя"));
            Day(t, 4, QDate(2020, 1, 1));
            Choose(t, 7, 1, QStringLiteral("муж"));
            Choose(t, 18, 1, QStringLiteral("Ромашка"));
            Day(t, 19, QDate(2023, 9, 1));
            Choose(t, 20, 0, QStringLiteral("не выпущен"));
        } else {
            // Lines need a medicine in field 0 and a quantity in field 1; the price goes in field
            // 2.
            Choose(t, 0, 1, QStringLiteral("Анальгин"));
            Text(t, 1, QStringLiteral("2"));
        }
        Text(t, field, text);
        const auto problem = CheckFieldRules(db(), t);
        QCOMPARE(problem ? problem->text : QString(), message);
        // Cases that pass end here without a save.
        if (!problem) return;
        QCOMPARE(problem->field, field);
        Answers answers;
        // Order lines are stored in order_point; rows are counted before and after the save to
        // show that the refusal writes nothing.
        const QString rows = QStringLiteral("select * from ") +
                             (code == RegOrders ? QStringLiteral("order_point")
                                                : RegisterTables(RegisterCode(code)));
        const int before = Count(rows);
        const SaveOutcome out = RunSave(db(), t, answers.asker());
        QCOMPARE(int(out.kind), int(SaveOutcome::Kind::Refused));
        QCOMPARE(out.problem.text, message);
        QCOMPARE(Count(rows), before);
    }

    // A stock batch and an order line are saved though their tables keep no sum: the shown
    // quantity times the price is not stored.
    void linesWithoutStoredSum() {
        Exec("INSERT INTO storage (id, IDM, quantity, cost, status) VALUES (7, 2, 20, 5, -1)");
        Exec("INSERT INTO orders (id, odate, status) VALUES (3, #06/01/2024#, 0)");
        Exec("INSERT INTO order_point (id, IDM, id_orders, quantity, cost) VALUES (4, 2, 3, 1, 1)");
        Answers answers;
        // Both lines get medicine 2, quantity 3, price 2,5 and, in field 3, the shown sum 7,5 (3 ×
        // 2,5). Each save is expected to complete with no column for that sum.
        for (auto [code, id] : {std::pair{RegStock, 7}, std::pair{RegOrders, 4}}) {
            SaveTask t = Task(code, id);
            t.isModified = true;
            Choose(t, 0, 2, QStringLiteral("Вата"));
            Text(t, 1, QStringLiteral("3"));
            Text(t, 2, QStringLiteral("2,5"));
            Text(t, 3, QStringLiteral("7,5"));
            const SaveOutcome out = RunSave(db(), t, answers.asker());
            QCOMPARE(out.problem.text, QString());
            QCOMPARE(int(out.kind), int(SaveOutcome::Kind::Completed));
        }
        // Read back: quantity 3 in storage and price 2,5 in order_point, with the decimal comma
        // taken as the decimal separator.
        QCOMPARE(Value(QStringLiteral("select quantity from storage where id=7"),
                       QStringLiteral("quantity"))
                     .toDouble(),
                 3.0);
        QCOMPARE(
            Value(QStringLiteral("select cost from order_point where id=4"), QStringLiteral("cost"))
                .toDouble(),
            2.5);
        // Numbers typed with a point reach the save unchanged when the line is saved from its
        // own field: they are stored as the numbers they mean, never dropped.
        SaveTask point = Task(RegOrders, 4);
        point.isModified = true;
        Choose(point, 0, 2, QStringLiteral("Вата"));
        Text(point, 1, QStringLiteral("1.5"));
        Text(point, 2, QStringLiteral("0.4"));
        QCOMPARE(int(RunSave(db(), point, answers.asker()).kind),
                 int(SaveOutcome::Kind::Completed));
        QCOMPARE(Value(QStringLiteral("select quantity from order_point where id=4"),
                       QStringLiteral("quantity"))
                     .toDouble(),
                 1.5);
        // Both sides are cast to float, so digits beyond a float's precision do not fail the
        // comparison.
        QCOMPARE(float(Value(QStringLiteral("select cost from order_point where id=4"),
                             QStringLiteral("cost"))
                           .toDouble()),
                 0.4f);
    }

    void requiredListAndQuestionOrder() {
        SaveTask t = Task(RegOrders);
        // Key 1 is chosen, but the list shows only blanks, which is refused as no row chosen in
        // "Средство".
        Choose(t, 0, 1, QStringLiteral("  "));
        QCOMPARE(CheckFieldRules(db(), t)->text,
                 QStringLiteral("Необходимо обязательно выбрать строку в списке \"Средство\"."));
        // A date after today is asked about before an empty required field is named.
        SaveTask child = Task(RegChildren);
        // Only birth date (field 4) and arrival (field 19, two days after today) are filled;
        // surname and the other required fields stay empty.
        Day(child, 4, QDate(2020, 1, 1));
        Day(child, 19, kToday.addDays(2));
        Answers answers;
        // No to the one question: the save ends with empty problem text and focus on field 19, and
        // nothing else is asked. So the future date is raised before any empty required field is
        // named.
        answers.script = {false};
        const SaveOutcome out = RunSave(db(), child, answers.asker());
        QCOMPARE(answers.asked.size(), 1);
        QVERIFY(
            answers.asked[0].startsWith(QStringLiteral("Значение поля \"Дата зачисления\" "
                                                       "больше текущей даты.")));
        QCOMPARE(out.problem.text, QString());
        QCOMPARE(out.problem.field, 19);
    }

    // The date a register's list finds its rows by is required in its editor, with the message
    // of any required field (the deworming and parasite screens had it optional); a required date
    // or time left empty is refused like a required text.
    void listDateRequired() {
        // Each screen is tried with and without stock keeping, since its fields are defined per
        // context.
        for (const RegisterCode code : ScreenCodes())
            for (const bool stock : {false, true}) {
                const kv::registers::PeriodColumn* period = kv::registers::ListPeriodColumn(code);
                // The documents' screens are their lines; the documents window dates them.
                if (!period || (code >= RegOrders && code <= RegWriteOffs)) continue;
                ScreenContext context;
                context.stockKeeping = stock;
                const std::vector<EditorField> fields = *DefineEditorFields(code, context);
                // The field bound to the list's period column is matched by column name, ignoring
                // case.
                const auto at = std::find_if(fields.begin(), fields.end(), [&](const auto& f) {
                    return f.Column().compare(period->Column(), Qt::CaseInsensitive) == 0;
                });
                QVERIFY2(at != fields.end(), qPrintable(QString::number(code)));
                // Any requirement other than Optional passes.
                QVERIFY2(at->requirement != Requirement::Optional,
                         qPrintable(QString::number(code)));
            }
        // Three screens whose date field must produce the required-field refusal: the date field's
        // index and the expected message.
        const struct {
            RegisterCode code;
            int date;
            const char* message;
        } rows[] = {
            {RegDeworming, 3, "Необходимо обязательно заполнить поле \"Дата осмотра\"."},
            {RegParasiteScreening, 3,
             "Необходимо обязательно заполнить поле \"Дата обследования\"."},
            {RegRoomSanitation, 0, "Необходимо обязательно заполнить поле \"Дата\"."},
        };
        for (const auto& row : rows) {
            SaveTask t = Task(row.code);
            // Default context; every list field is chosen, so the first refusal left is the empty
            // date.
            t.fields = *DefineEditorFields(row.code, {});
            for (int i = 0; i < int(t.fields.size()); ++i)
                if (t.fields[size_t(i)].kind == FieldKind::List) Choose(t, i, 1);
            const auto problem = CheckFieldRules(db(), t);
            QVERIFY(problem);
            QCOMPARE(problem->text, QString::fromUtf8(row.message));
            QCOMPARE(problem->field, row.date);
        }
    }

    // A staff member's vaccinations are listed under her examinations: her only examination
    // given to another member is refused, naming her and them; with another examination of hers,
    // or without vaccinations, the change saves.
    void lastExamKeepsItsVaccinations() {
        // Staff 2 has examination 1 and two vaccinations; staff 4 has examination 2 and none.
        Exec("INSERT INTO personal (IDP, pname, status) VALUES (2, 'Белова Анна', 0)");
        Exec("INSERT INTO personal (IDP, pname, status) VALUES (4, 'Громова Ирина', 0)");
        Exec("INSERT INTO personal_med (IDPM, IDP, pmdate) VALUES (1, 2, '2024-03-01')");
        Exec("INSERT INTO personal_med (IDPM, IDP, pmdate) VALUES (2, 4, '2024-03-02')");
        Exec("INSERT INTO j_priviv_pers (IDP, IDPR, jpdate1) VALUES (2, 1, '2024-03-01')");
        Exec("INSERT INTO j_priviv_pers (IDP, IDPR, jpdate1) VALUES (2, 2, '2024-03-01')");
        // Gives examination id to staff member staff, dated 2024-03-(1+id) so that each
        // examination keeps a date of its own.
        const auto exam = [&](qint32 id, qint32 staff) {
            SaveTask t = Task(RegStaffMedicalExams, id);
            t.isModified = true;
            Choose(t, 0, staff, QStringLiteral("x"));
            Day(t, 2, QDate(2024, 3, 1 + id));
            Answers answers;
            return RunSave(db(), t, answers.asker());
        };
        // Examination 1 to staff 4 would leave staff 2 with no examination while two vaccinations
        // remain; the "(2)" in the message is that count. Focus is on field 0, and the row keeps
        // IDP 2.
        SaveOutcome out = exam(1, 4);
        QCOMPARE(int(out.kind), int(SaveOutcome::Kind::Refused));
        QCOMPARE(out.problem.text,
                 QStringLiteral("Невозможно заменить значение поля \"ФИО сотрудника\": это "
                                "единственный медосмотр сотрудника \"Белова Анна\", и без него "
                                "прививки этого сотрудника (2) не будут видны в журнале. Сначала "
                                "добавьте этому сотруднику другой медосмотр."));
        QCOMPARE(out.problem.field, 0);
        QCOMPARE(Count(QStringLiteral("select * from personal_med where IDPM=1 and IDP=2")), 1);
        // Громова has no vaccinations: her examination may go to Белова.
        QCOMPARE(int(exam(2, 2).kind), int(SaveOutcome::Kind::Completed));
        // Белова has two examinations now: either may go.
        QCOMPARE(int(exam(1, 4).kind), int(SaveOutcome::Kind::Completed));
        // Traced: examination 2 went to staff 2, then examination 1 to staff 4, so staff 2 ends
        // with one examination again.
        QCOMPARE(Count(QStringLiteral("select * from personal_med where IDP=2")), 1);
    }

    // Any overlap with another illness of the child collides; a copy's source counts too.
    void illnessCollision_data() {
        // The stored illness of child 7 runs from 2030-03-01 to 2030-03-20; each case saves a
        // period against it.
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("copy");
        QTest::addColumn<bool>("refused");
        // 15-25 March overlaps its end, 5-10 March lies inside it and 25 Feb-25 Mar encloses it:
        // all refused. 21-25 March starts the day after it ends and passes.
        QTest::newRow("overlapping end")
            << QDate(2030, 3, 15) << QDate(2030, 3, 25) << 0 << false << true;
        QTest::newRow("inside") << QDate(2030, 3, 5) << QDate(2030, 3, 10) << 0 << false << true;
        QTest::newRow("enclosing")
            << QDate(2030, 2, 25) << QDate(2030, 3, 25) << 0 << false << true;
        QTest::newRow("after") << QDate(2030, 3, 21) << QDate(2030, 3, 25) << 0 << false << false;
        // Editing illness 1 does not collide with its own days; a copy of it is a new record and
        // collides with its source.
        QTest::newRow("edited itself")
            << QDate(2030, 3, 2) << QDate(2030, 3, 20) << 1 << false << false;
        QTest::newRow("copy of it") << QDate(2030, 3, 1) << QDate(2030, 3, 20) << 1 << true << true;
    }
    void illnessCollision() {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(int, id);
        QFETCH(bool, copy);
        QFETCH(bool, refused);
        Exec("UPDATE INF SET mes = 9");
        Exec("INSERT INTO child (IDCH, fam, name_sh) VALUES (7, \x27Орлов\x27, \x27Гена\x27)");
        Exec("INSERT INTO ill (IDI, iname, siname) VALUES (1, \x27Грипп\x27, \x27Гр\x27)");
        Exec(
            "INSERT INTO j_ill (IDJI, IDCH, IDI, date1, date2) VALUES (1, 7, 1, '2030-03-01', "
            "'2030-03-20')");
        // SaveIllness chooses child 7 and disease 1, matching the seeded rows, so the refusal can
        // name the child, the disease and the stored period.
        const SaveOutcome out = SaveIllness(Task(RegIllnessRegister, id, copy), from, to);
        QCOMPARE(out.kind == SaveOutcome::Kind::Refused, refused);
        // She learns which illness holds the days, to mend the one that is wrong.
        if (refused)
            QCOMPARE(out.problem.text,
                     QStringLiteral("Границы периода болезни определены некорректно. Измените "
                                    "границы.\r\n\r\nЭти дни уже входят в период болезни: Орлов "
                                    "Гена: «Грипп», с 01.03.2030 по 20.03.2030."));
    }

    // Another illness of the child stored with a day that names no day, one column at a time:
    // where its other day does not rule the overlap out, the save is refused and names that
    // record; where it does, the illness is stored. The text of the day never stands for one.
    void illnessCollisionWithUnreadDay_data() {
        // Each case stores an illness of child 7 whose first or last day is text naming no
        // calendar day: a 30th of February, a 31st of April, or a word.
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("named");  // the day named; "" when stored
        // First day unreadable, last day 2030-03-10: a new illness of 5-6 March ends before that
        // last day, so overlap cannot be ruled out; it is refused, quoting the stored text.
        QTest::newRow("first day of no day, in another form")
            << "30.02.2030"
            << "2030-03-10" << QDate(2030, 3, 5) << QDate(2030, 3, 6) << "30.02.2030";
        QTest::newRow("first day of no day")
            << "2030-02-30"
            << "2030-03-10" << QDate(2030, 3, 5) << QDate(2030, 3, 6) << "2030-02-30";
        QTest::newRow("last day of no day")
            << "2030-04-20"
            << "2030-04-31" << QDate(2030, 4, 25) << QDate(2030, 4, 26) << "2030-04-31";
        QTest::newRow("last day a word")
            << "2030-04-20"
            << "весна" << QDate(2030, 4, 10) << QDate(2030, 4, 26) << "весна";
        // Same stored row, but 11-12 March starts after its last day of 10 March, which rules out
        // overlap, so it is stored.
        QTest::newRow("over after its last day")
            << "2030-02-30"
            << "2030-03-10" << QDate(2030, 3, 11) << QDate(2030, 3, 12) << "";
        // Last day a word, first day 2030-04-20: 10-19 April ends before the first day and is
        // stored, while 10-26 April in the case above reaches past it and is refused.
        QTest::newRow("before its first day")
            << "2030-04-20"
            << "весна" << QDate(2030, 4, 10) << QDate(2030, 4, 19) << "";
    }
    void illnessCollisionWithUnreadDay() {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, named);
        Exec("UPDATE INF SET mes = 9");
        Exec("INSERT INTO child (IDCH, fam, name_sh) VALUES (7, \x27Орлов\x27, \x27Гена\x27)");
        Exec("INSERT INTO ill (IDI, iname, siname) VALUES (1, \x27Грипп\x27, \x27Гр\x27)");
        // The two texts are bound as parameters, so the unreadable days reach the table unchanged.
        db().Execute(QStringLiteral("INSERT INTO j_ill (IDJI, IDCH, IDI, date1, date2) VALUES (1, "
                                    "7, 1, ?, ?)"),
                     {first, last});
        const SaveOutcome out = SaveIllness(Task(RegIllnessRegister), from, to);
        QCOMPARE(out.kind == SaveOutcome::Kind::Refused, !named.isEmpty());
        // Two rows when stored, only the seeded one when refused.
        QCOMPARE(Count(QStringLiteral("select * from j_ill")), named.isEmpty() ? 2 : 1);
        if (named.isEmpty()) return;
        QCOMPARE(out.problem.text,
                 QStringLiteral("Период болезни нельзя сверить с записью, дату которой программа "
                                "не может прочитать:\r\n\r\n«Журнал учета заболеваемости детей»: "
                                "Орлов Гена — дата «") +
                     named + QStringLiteral("»\r\n\r\nИсправьте дату этой записи."));
        // Focus goes to field 3, the new illness's first day.
        QCOMPARE(out.problem.field, 3);
    }

    // An illness stays within the child's stay: one begun before the arrival or going on after
    // the leaving is refused at that bound (the attendance it would rewrite with it); one of a
    // child stored as left without a date passes. It has both its days, the last not before the
    // first: no grid shows it otherwise.
    void illnessWithinTheStay_data() {
        // Child 7 arrives on 2030-03-05; each case saves an illness against that stay.
        QTest::addColumn<QDate>("leaving");  // null: left without a date
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<int>("field");
        // 5-20 March touches both the arrival and the leaving day and passes, so both bounds are
        // inclusive.
        const QDate left(2030, 3, 20);
        QTest::newRow("within") << left << QDate(2030, 3, 5) << left << "" << -1;
        // 4-6 March starts a day before the arrival and is refused at field 3; 18-21 March ends a
        // day after the leaving and is refused at field 4.
        QTest::newRow("before the arrival")
            << left << QDate(2030, 3, 4) << QDate(2030, 3, 6)
            << "Период болезни не может начинаться раньше даты зачисления ребенка (05.03.2030)."
            << 3;
        QTest::newRow("after the leaving")
            << left << QDate(2030, 3, 18) << QDate(2030, 3, 21)
            << "Период болезни не может заканчиваться позже даты выпуска ребенка (20.03.2030)."
            << 4;
        // Stored as left (status -1) with no leaving date there is no upper bound, so 18-25 March
        // passes.
        QTest::newRow("left without a date")
            << QDate() << QDate(2030, 3, 18) << QDate(2030, 3, 25) << "" << -1;
        // A last day before the first and an empty last day are both refused at field 4.
        QTest::newRow("last day before the first")
            << left << QDate(2030, 3, 10) << QDate(2030, 3, 8)
            << "Значение правой границы периода болезни некорректно." << 4;
        QTest::newRow("no last day") << left << QDate(2030, 3, 10) << QDate()
                                     << "Необходимо обязательно заполнить поле \"По\"." << 4;
    }
    void illnessWithinTheStay() {
        QFETCH(QDate, leaving);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, problem);
        QFETCH(int, field);
        Exec("UPDATE INF SET mes = 9");
        // With no leaving day the parameter is a null QVariant, so the row stores Null rather than
        // a date.
        db().Execute(QStringLiteral("INSERT INTO child (IDCH, fam, name_sh, IDG, date_arrival, "
                                    "status, date_direction) VALUES (7, 'Иванов', 'Петя', 1, "
                                    "'2030-03-05', -1, ?)"),
                     {leaving.isValid() ? QVariant(leaving) : QVariant()});
        const SaveOutcome out = SaveIllness(Task(RegIllnessRegister), from, to);
        QCOMPARE(out.problem.text, problem);
        QCOMPARE(out.problem.field, field);
        // One j_ill row when saved, none when refused.
        QCOMPARE(Count(QStringLiteral("select * from j_ill")), field < 0 ? 1 : 0);
    }

    // An illness gives the attendance journal only what it changes: «Б» on its days («НБ» on
    // the first), no mark on a day off, and the marks of days it covered already (her
    // corrections since) left as they are; a row keeps its temperature, ticks and note, and one
    // that held only the mark goes with it. The question names each change and is not asked
    // when there is none. March 2031; the 8th is a day off.
    void illnessAttendance_data() {
        // Each case sets up March 2031 attendance marks and saves one illness period over them.
        QTest::addColumn<QString>("stored");   // the stored illness "d-d", "" for a new one
        QTest::addColumn<QString>("marks");    // marks over the present days 1-12 but 8; "." a
                                               // row of the mark alone, "-" no row
        QTest::addColumn<QString>("period");   // the period saved
        QTest::addColumn<bool>("yes");         // the answer
        QTest::addColumn<QString>("changes");  // the question's lines, "" when not asked
        QTest::addColumn<QString>("after");    // the marks of 3-10 afterwards
        // Said wherever a mark of hers is replaced by the illness's.
        const QString kLost = QStringLiteral(
            "||Замененная отметка не сохраняется: если период болезни потом сократить, этот день "
            "останется без отметки.");
        // A new illness of 6-9 March over present marks: «НБ» on the 6th, «Б» on the 7th and 9th;
        // the 8th, a day off, stays unmarked. Three marks are replaced, so kLost is appended, and
        // Yes writes them.
        QTest::newRow("new, over present marks and a day off")
            << ""
            << ""
            << "6-9" << true
            << "06.03.2031: «+» заменяется на «НБ»|07.03.2031: «+» заменяется на «Б»|"
               "09.03.2031: «+» заменяется на «Б»" +
                   kLost
            << "3:+ 4:+ 5:+ 6:НБ 7:Б 8: 9:Б 10:+";
        // Answered No: the question is the same, but every mark stays «+».
        QTest::newRow("new, answered No") << ""
                                          << ""
                                          << "6-7" << false
                                          << "06.03.2031: «+» заменяется на «НБ»|07.03.2031: «+» "
                                             "заменяется на «Б»" +
                                                 kLost
                                          << "3:+ 4:+ 5:+ 6:+ 7:+ 8: 9:+ 10:+";
        // A stored illness saved with the same period and the marks it wrote: nothing to change,
        // so no question is asked.
        QTest::newRow("stored, unchanged") << "6-9"
                                           << "6:НБ 7:Б 9:Б"
                                           << "6-9" << true << ""
                                           << "3:+ 4:+ 5:+ 6:НБ 7:Б 8: 9:Б 10:+";
        // The 7th was changed to «+» after the illness wrote it; saving the same period leaves
        // that mark, and no question is asked.
        QTest::newRow("a day she corrected since") << "6-9"
                                                   << "6:НБ 7:+ 9:Б"
                                                   << "6-9" << true << ""
                                                   << "3:+ 4:+ 5:+ 6:НБ 7:+ 8: 9:Б 10:+";
        // The 7th has no row, so «Б» is added there; that is the only change named.
        QTest::newRow("a day of it without a mark") << "6-9"
                                                    << "6:НБ 7:- 9:Б"
                                                    << "6-9" << true << "07.03.2031: ставится «Б»"
                                                    << "3:+ 4:+ 5:+ 6:НБ 7:Б 8: 9:Б 10:+";
        // Shortened from 3-10 to 5-7: the 3rd, 4th, 9th and 10th lose their marks, and the 5th
        // turns from «Б» into the first day's «НБ». The 9th and 10th, consecutive, are named as
        // one range; the 9th held only its mark, so its row goes.
        QTest::newRow("shortened")
            << "3-10"
            << "3:НБ 4:Б 5:Б 6:Б 7:Б 9:Б. 10:Б"
            << "5-7" << true
            << "03.03.2031: снимается «НБ», день остается без отметки|04.03.2031: снимается «Б», "
               "день остается без отметки|05.03.2031: «Б» заменяется на «НБ»|09.03.2031 - "
               "10.03.2031: снимается «Б», день остается без отметки"
            << "3: 4: 5:НБ 6:Б 7:Б 8: 9: 10:";
        // Moved from 5-7 to 3-6: the 3rd and 4th get «НБ» and «Б» over «+», the 5th changes from
        // «НБ» to «Б», the 6th keeps «Б» and is not named, and the 7th loses its mark.
        QTest::newRow("moved earlier")
            << "5-7"
            << "5:НБ 6:Б 7:Б"
            << "3-6" << true
            << "03.03.2031: «+» заменяется на «НБ»|04.03.2031: «+» заменяется на «Б»|"
               "05.03.2031: «НБ» заменяется на «Б»|07.03.2031: снимается «Б», день остается без "
               "отметки" +
                   kLost
            << "3:НБ 4:Б 5:Б 6:Б 7: 8: 9:+ 10:+";
        // An illness mark stored on the day off is removed, with the day off given as the reason.
        QTest::newRow("an illness mark stored on a day off")
            << "6-9"
            << "6:НБ 7:Б 8:Б. 9:Б"
            << "6-9" << true << "08.03.2031: снимается «Б» (выходной день)"
            << "3:+ 4:+ 5:+ 6:НБ 7:Б 8: 9:Б 10:+";
        // Her «П» that the illness replaced when she typed its end a day too far cannot come back
        // (the row has one mark): the question says that the day stays without a mark.
        QTest::newRow("end corrected over a bare mark")
            << "6-10"
            << "6:НБ 7:Б 9:Б 10:Б."
            << "6-9" << true << "10.03.2031: снимается «Б», день остается без отметки"
            << "3:+ 4:+ 5:+ 6:НБ 7:Б 8: 9:Б 10:";
    }
    void illnessAttendance() {
        QFETCH(QString, stored);
        QFETCH(QString, marks);
        QFETCH(QString, period);
        QFETCH(bool, yes);
        QFETCH(QString, changes);
        QFETCH(QString, after);
        // Turns a day number given as text into that day of March 2031.
        const auto march = [](const QString& day) { return QDate(2031, 3, day.toInt()); };
        Exec(
            "INSERT INTO child (IDCH, fam, name_sh, IDG, date_arrival, status) VALUES (7, "
            "'Петров', 'Ваня', 3, '2030-09-01', 0)");
        // vih holds days off; the 8th is one.
        Exec("INSERT INTO vih (vdate) VALUES ('2031-03-08')");
        // Days 1 to 12, except the 8th, start as present, with a temperature, ticks and a note,
        // all in group 3.
        for (int d = 1; d <= 12; ++d)
            if (d != 8)
                db().Execute(QStringLiteral("INSERT INTO j_attend (IDCH, jdate, status, t, ped, "
                                            "koga, comment, IDG) VALUES (7, ?, 1, 36.6, -1, -1, "
                                            "'утро', 3)"),
                             {QDate(2031, 3, d)});
        // Each mark in the case rewrites its day: the row is deleted; "-" leaves none; a mark
        // ending in "." inserts a row holding only the mark; any other mark inserts a full row.
        for (const QString& mark : marks.split(u' ', Qt::SkipEmptyParts)) {
            const QStringList parts = mark.split(u':');
            const QDate day = march(parts[0]);
            QString text = parts[1];
            db().Execute(QStringLiteral("DELETE FROM j_attend WHERE jdate=?"), {day});
            if (text == u'-') continue;
            const bool bare = text.endsWith(u'.');
            if (bare) text.chop(1);
            // «+» gives status 1, marks ending in «Б» status 2, anything else 3. statusUch is true
            // unless the mark starts with «Н», so «НБ» and «Б» share status 2 and differ only in
            // statusUch.
            const int status = text == u'+' ? 1 : text.endsWith(u'Б') ? 2 : 3;
            db().Execute(bare ? QStringLiteral("INSERT INTO j_attend (IDCH, jdate, status, "
                                               "statusUch, IDG) VALUES (7, ?, ?, ?, 3)")
                              : QStringLiteral("INSERT INTO j_attend (IDCH, jdate, status, "
                                               "statusUch, t, ped, koga, comment, IDG) VALUES "
                                               "(7, ?, ?, ?, 36.6, -1, -1, 'утро', 3)"),
                         {day, status, !text.startsWith(u'Н')});
        }
        SaveTask t = Task(RegIllnessRegister);
        // A stored illness is inserted as record 5, and the task is opened on it with a query
        // selecting that row.
        if (!stored.isEmpty()) {
            const QStringList d = stored.split(u'-');
            db().Execute(QStringLiteral("INSERT INTO j_ill (IDJI, IDCH, IDI, date1, date2, IDG) "
                                        "VALUES (5, 7, 1, ?, ?, 3)"),
                         {march(d[0]), march(d[1])});
            t = Task(RegIllnessRegister, 5);
            t.recordQuery = QStringLiteral("select * from j_ill where IDJI=5");
        }
        const QStringList p = period.split(u'-');
        t.isModified = true;
        t.today = QDate(2031, 4, 1);
        Choose(t, 0, 7, QStringLiteral("Петров Ваня"));
        Choose(t, 1, 1);
        Day(t, 3, march(p[0]));
        Day(t, 4, march(p[1]));
        // Rows still holding every fixture column; their count must not change, since the save
        // touches marks only.
        const QString full = QStringLiteral(
            "select * from j_attend where IDCH=7 and t=36.6 and ped=-1 and koga=-1 and "
            "comment='утро'");
        const int fullRows = Count(full);
        Answers answers;
        answers.script = {yes};
        const SaveOutcome out = RunSave(db(), t, answers.asker());
        QCOMPARE(int(out.kind), int(SaveOutcome::Kind::Completed));
        // The question is a header naming the child, followed by the case's lines joined with
        // CRLF; an empty changes column means no question at all.
        QCOMPARE(answers.asked.join(u'|'),
                 changes.isEmpty() ? QString()
                                   : QStringLiteral("Внести изменения в журнал посещаемости?\r\n"
                                                    "\r\nОтметки ребенка Петров Ваня:\r\n") +
                                         QString(changes).replace(u'|', QStringLiteral("\r\n")));
        QStringList got;
        // Reads back days 3 to 10 and renders each row's status and statusUch through
        // AttendanceMarkText; a day with no row shows nothing after its colon.
        for (int d = 3; d <= 10; ++d) {
            const auto rs = db().OpenRecordset(
                QStringLiteral("select status, statusUch from j_attend where IDCH=7 and jdate=?"),
                {QDate(2031, 3, d)});
            QString mark;
            if (!rs.Eof())
                mark = kv::core::AttendanceMarkText(
                    {int(rs.Value(0).toInt()), rs.Value(1).toInt() != 0});
            got << QStringLiteral("%1:%2").arg(d).arg(mark);
        }
        QCOMPARE(got.join(u' '), after);
        // What a row holds besides its mark stays; a row of the mark alone goes with it.
        QCOMPARE(Count(full), fullRows);
        // A bare row whose mark was removed must be deleted, not left holding neither mark nor
        // temperature.
        QCOMPARE(Count(QStringLiteral("select * from j_attend where IDCH=7 and t is null and "
                                      "status is null")),
                 0);
    }

    void groupHistory() {
        // A new group whose type starts later than the group: two rows.
        WriteGroupHistory(db(), 5, {9, 1, QDate(2020, 9, 1), QDate(2023, 9, 1)});
        // Both rows are 9→1 for group 5.
        QCOMPARE(
            Count(QStringLiteral("select * from j_tgroup where idg=5 and idtg1=9 and idtg2=1")), 2);
        // The last three log texts show the history write, the new row's columns and the
        // duplication that gives the second row.
        QCOMPARE(kv::test::LogTexts().mid(kv::test::LogTexts().size() - 3),
                 QStringList({QStringLiteral("Записываем таблицу рабочую по группе"),
                              QStringLiteral("Новая строка: 9, 1, 5, 01.09.2023"),
                              QStringLiteral("Дублирование")}));
        // Same type, later date: the latest row moves; a new type adds a row after it.
        WriteGroupHistory(db(), 5, {1, 1, QDate(2020, 9, 1), QDate(2023, 10, 1)});
        // Moving the date while keeping the type changes the latest row in place: still two rows,
        // one of them now on 2023-10-01.
        QCOMPARE(Count(QStringLiteral("select * from j_tgroup where idg=5")), 2);
        QCOMPARE(Count(QStringLiteral("select * from j_tgroup where jtgdate='2023-10-01'")), 1);
        // Age group 2 from 2024-09-01 is a new type and adds a third row, 1→2.
        WriteGroupHistory(db(), 5, {1, 2, QDate(2020, 9, 1), QDate(2024, 9, 1)});
        QCOMPARE(Count(QStringLiteral("select * from j_tgroup where idg=5")), 3);
        QCOMPARE(Count(QStringLiteral("select * from j_tgroup where idtg1=1 and idtg2=2 and "
                                      "jtgdate='2024-09-01'")),
                 1);
    }

    // A group's two dates as the editor saves them: the one she changed is stored (a group of
    // one row showed its date in both), and a date that would start the group past its marks
    // (an illness on 04.03.2024, a day on 05.03.2024) is refused with nothing stored.
    void groupDates_data() {
        // Each case seeds group 5's history, saves the group from its editor and compares the
        // history afterwards.
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<int>("type");
        QTest::addColumn<QDate>("existsFrom");
        QTest::addColumn<QDate>("typeFrom");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<int>("field");
        QTest::addColumn<QStringList>("after");
        // A single-row history: group 5 in age group 1 from 2023-09-01.
        const QStringList one{"0>1 01.09.2023"};
        const QDate start(2023, 9, 1);
        // Group 5's marks: an illness on 04.03.2024 and attendance on 05 and 06.03.2024; the
        // attendance of 01.03.2024 belongs to group 6 and is not counted. A date of 06.03.2024 has
        // two marks before it, the first being the illness, which the message names.
        const QString marks = QStringLiteral(
            "\" не может быть позже отметок группы в журналах (отметок до нее: 2, первая - "
            "04.03.2024, \"Журнал учета заболеваемости детей\").");
        // With one row both dates show the same day; changing either one alone moves that row to
        // 01.09.2022.
        QTest::newRow("\"Существует с\" alone")
            << one << 1 << QDate(2022, 9, 1) << start << "" << -1 << QStringList{"0>1 01.09.2022"};
        QTest::newRow("the age group's date alone")
            << one << 1 << start << QDate(2022, 9, 1) << "" << -1 << QStringList{"0>1 01.09.2022"};
        // Both dates changed to different days split the history into two rows: the group from
        // 01.09.2022, and age group 1 again from 09.01.2023.
        QTest::newRow("both, to two dates")
            << one << 1 << QDate(2022, 9, 1) << QDate(2023, 1, 9) << "" << -1
            << QStringList{"0>1 01.09.2022", "1>1 09.01.2023"};
        // Age group 2 from 01.06.2024 adds a 1>2 row after the existing one.
        QTest::newRow("a new age group") << one << 2 << start << QDate(2024, 6, 1) << "" << -1
                                         << QStringList{"0>1 01.09.2023", "1>2 01.06.2024"};
        // Starting on the first mark's day is allowed; the bound is inclusive.
        QTest::newRow("on the first mark's day")
            << one << 1 << QDate(2024, 3, 4) << start << "" << -1 << QStringList{"0>1 04.03.2024"};
        // Past the marks: refused at field 3 or field 4, with the history unchanged.
        QTest::newRow("\"Существует с\" past the marks")
            << one << 1 << QDate(2024, 3, 6) << start
            << QStringLiteral("Дата \"Существует с") + marks << 3 << one;
        QTest::newRow("the age group's date past the marks")
            << one << 1 << start << QDate(2024, 3, 6)
            << QStringLiteral("Дата \"Существует в возрастной группе с") + marks << 4 << one;
        // One age group on a day: on the current row's date a new age group corrects that row,
        // before it the change is refused; no row of the history goes onto another's date.
        const QStringList two{"0>1 01.09.2023", "1>2 01.01.2024"};
        const QString order = QStringLiteral(
            " группа в возрастной группе \"%1\", а в один день у группы одна возрастная группа.");
        // Age group 2 on the row's own date replaces that row's type instead of adding a row.
        QTest::newRow("a new age group on the row's date corrects it")
            << one << 2 << start << start << "" << -1 << QStringList{"0>2 01.09.2023"};
        // Two rows: age group 1 from 01.09.2023 and age group 2 from 01.01.2024. Age group 1 on
        // 01.01.2024 corrects the latest row to 1>1.
        QTest::newRow("the latest of two rows corrected")
            << two << 1 << start << QDate(2024, 1, 1) << "" << -1
            << QStringList{"0>1 01.09.2023", "1>1 01.01.2024"};
        // Age group 1 from 01.12.2023, before the current row's date, is refused at field 4,
        // naming age group 2 held from 01.01.2024.
        QTest::newRow("a new age group before the current row's date")
            << two << 1 << start << QDate(2023, 12, 1)
            << QStringLiteral(
                   "Дата \"Существует в возрастной группе с\" должна быть позже 01.01.2024: с "
                   "этой даты") +
                   order.arg(QStringLiteral("Средняя")) +
                   QStringLiteral(
                       " Чтобы исправить возрастную группу с 01.01.2024, оставьте "
                       "эту дату.")
            << 4 << two;
        // The latest row moved onto 01.09.2023 would put two age groups on one day; refused,
        // naming age group 1 held from then.
        QTest::newRow("the latest row onto the first row's date")
            << two << 2 << start << start
            << QStringLiteral(
                   "Дата \"Существует в возрастной группе с\" должна быть позже 01.09.2023: с "
                   "этой даты") +
                   order.arg(QStringLiteral("Младшая"))
            << 4 << two;
        // The group's start moved onto 01.01.2024 would share the second row's date; refused at
        // field 3.
        QTest::newRow("\"Существует с\" onto a later row's date")
            << two << 2 << QDate(2024, 1, 1) << QDate(2024, 1, 1)
            << QStringLiteral("Дата \"Существует с\" должна быть раньше 01.01.2024: с этой даты") +
                   order.arg(QStringLiteral("Средняя"))
            << 3 << two;
        // No stored history: an age group date of 01.08.2023, before the group's start of
        // 01.09.2023, is refused at field 3 and nothing is stored. In the next case the later age
        // group moves to 01.04.2024, past the marks, and still saves, because the group stays in
        // age group 1 until then.
        QTest::newRow("no history yet: the age group before the start")
            << QStringList{} << 1 << start << QDate(2023, 8, 1)
            << QStringLiteral("Дата \"Существует с\" должна быть раньше 01.08.2023: с этой даты") +
                   order.arg(QStringLiteral("Младшая"))
            << 3 << QStringList{};
        // The group stays in its first age group until the second's date.
        QTest::newRow("a later age group past the marks")
            << QStringList{"0>1 01.09.2023", "1>2 01.01.2024"} << 2 << start << QDate(2024, 4, 1)
            << "" << -1 << QStringList{"0>1 01.09.2023", "1>2 01.04.2024"};
    }
    void groupDates() {
        QFETCH(QStringList, before);
        QFETCH(int, type);
        QFETCH(QDate, existsFrom);
        QFETCH(QDate, typeFrom);
        QFETCH(QString, problem);
        QFETCH(int, field);
        QFETCH(QStringList, after);
        for (const char* sql :
             {"INSERT INTO type_group (IDTG, tgname, yj) VALUES (1, 'Младшая', 3)",
              "INSERT INTO type_group (IDTG, tgname, yj) VALUES (2, 'Средняя', 4)",
              "INSERT INTO groupp (IDG, num, gname, IDTG) VALUES (5, 5, 'Ромашка', 1)",
              "INSERT INTO j_attend (IDCH, jdate, status, IDG) VALUES (7, '2024-03-05', 1, 5)",
              "INSERT INTO j_attend (IDCH, jdate, status, IDG) VALUES (7, '2024-03-06', 1, 5)",
              "INSERT INTO j_attend (IDCH, jdate, status, IDG) VALUES (8, '2024-03-01', 1, 6)",
              "INSERT INTO j_ill (IDI, IDCH, date1, date2, IDG) VALUES (1, 7, '2024-03-04', "
              "'2024-03-04', 5)"})
            Exec(sql);
        for (const QString& row : before) {
            // "a>b dd.MM.yyyy" splits on '>' and the blank into the two types and the date.
            const QStringList parts = row.split(QRegularExpression(QStringLiteral("[> ]")));
            db().Execute(
                QStringLiteral("INSERT INTO j_tgroup (IDTG1, IDTG2, IDG, jtgdate) "
                               "VALUES (?, ?, 5, ?)"),
                {parts[0].toInt(), parts[1].toInt(), QDate::fromString(parts[2], u"dd.MM.yyyy")});
        }
        // The opened age group is the latest row's type: 1 for one-row histories, 2 for two-row
        // ones.
        SaveTask t = GroupTask(5, QStringLiteral("Ромашка"), before.size() == 1 ? 1 : 2, type,
                               existsFrom, typeFrom);
        t.openedArrivalDate = QDate(2023, 9, 1);
        Answers answers;
        const SaveOutcome out = RunSave(db(), t, answers.asker());
        QCOMPARE(out.problem.text, problem);
        QCOMPARE(out.problem.field, field);
        QCOMPARE(HistoryRows(QStringLiteral(
                     "select IDTG1, IDTG2, jtgdate from j_tgroup where idg=5 order by idjtgr")),
                 after);
    }

    // "Существует с" moved past the day a child's history puts him in the group (his arrival,
    // another's move in), marks or none, is refused naming the first such child: the month windows
    // would no longer list his days before it. His day itself, or a child without an arrival date
    // and without a dated row (no day to name), lets it save.
    void groupDatesPastChildren_data() {
        // Group 5 exists from 01.01.2024; each case moves that start.
        QTest::addColumn<QDate>("existsFrom");
        QTest::addColumn<bool>("undated");  // Соколов without an arrival date or a dated row
        QTest::addColumn<QString>("problem");
        // Child 9 arrives in group 5 on 10.01.2024 and child 10 moves in on 11.01.2024. A start of
        // 01.02.2024 is past both, so the count is 2 and the first named is child 9 with his day.
        QTest::newRow("past his arrival")
            << QDate(2024, 2, 1) << false
            << "Дата \"Существует с\" не может быть позже зачисления или перевода детей в группу "
               "(детей до нее: 2, первый - Соколов Ваня, с 10.01.2024).";
        // Starting on child 9's arrival day is allowed; child 10's move, a day later, is not
        // before it.
        QTest::newRow("on his arrival") << QDate(2024, 1, 10) << false << "";
        // With child 9 undated and child 10 removed, no child has a day to compare, so 11.01.2024
        // saves.
        QTest::newRow("no day to name") << QDate(2024, 1, 11) << true << "";
    }
    void groupDatesPastChildren() {
        QFETCH(QDate, existsFrom);
        QFETCH(bool, undated);
        QFETCH(QString, problem);
        for (const char* sql :
             {"INSERT INTO type_group (IDTG, tgname, yj) VALUES (1, 'Младшая', 3)",
              "INSERT INTO groupp (IDG, num, gname, IDTG) VALUES (5, 5, 'Ромашка', 1)",
              "INSERT INTO groupp (IDG, num, gname, IDTG) VALUES (6, 6, 'Пчелка', 1)",
              "INSERT INTO j_tgroup (IDTG1, IDTG2, IDG, jtgdate) VALUES (0, 1, 5, '2024-01-01')",
              "INSERT INTO child (IDCH, fam, name_sh, IDG, date_arrival, status) VALUES (9, "
              "'Соколов', 'Ваня', 5, '2024-01-10', 0)",
              "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (9, 0, 5, '2024-01-10')",
              // Moved in from "Пчелка" on 11.01.2024.
              "INSERT INTO child (IDCH, fam, name_sh, IDG, date_arrival, status) VALUES (10, "
              "'Павлов', 'Илья', 5, '2023-09-01', 0)",
              "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (10, 0, 6, '2023-09-01')",
              "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (10, 6, 5, '2024-01-11')"})
            Exec(sql);
        // The undated case clears child 9's arrival and move date and deletes child 10 with his
        // history.
        if (undated) {
            Exec("UPDATE child SET date_arrival = NULL WHERE IDCH = 9");
            Exec("UPDATE J_GCHILD SET jgcdate = NULL WHERE IDCH = 9");
            Exec("DELETE FROM J_GCHILD WHERE IDCH = 10");
            Exec("DELETE FROM child WHERE IDCH = 10");
        }
        // Both dates are existsFrom, so the single history row moves as a whole.
        SaveTask t = GroupTask(5, QStringLiteral("Ромашка"), 1, 1, existsFrom, existsFrom);
        Answers answers;
        const SaveOutcome out = RunSave(db(), t, answers.asker());
        QCOMPARE(out.problem.text, problem);
        QCOMPARE(out.problem.field, problem.isEmpty() ? -1 : 3);
        // Saved: the row moves to existsFrom; refused: it keeps the seeded 01.01.2024.
        const QString stored =
            problem.isEmpty() ? existsFrom.toString(u"dd.MM.yyyy") : QStringLiteral("01.01.2024");
        QCOMPARE(HistoryRows(QStringLiteral(
                     "select IDTG1, IDTG2, jtgdate from j_tgroup where idg=5 order by idjtgr")),
                 QStringList{QStringLiteral("0>1 ") + stored});
    }

    // An existing child saved with another group is moved from the day asked for: the
    // question names the child and both groups, proposes today (the leaving day of one who
    // left before) and allows no day before its arrival or latest move nor after its leaving;
    // giving it up or a day outside stores nothing. An arrival after the child's first move is
    // refused, and so is a leaving before its latest move.
    void childMove_data() {
        // Each case saves child 7, now in group 3, with group 2 chosen, and answers the move
        // question.
        QTest::addColumn<QDate>("arrival");
        QTest::addColumn<QDate>("answer");  // null: the question given up
        QTest::addColumn<QString>("problem");
        QTest::addColumn<int>("field");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("group");
        QTest::addColumn<QDate>("leaving");  // «выпущен» on that day; null: staying
        // Child 7 arrived in group 1 on 01.03.2024 and moved to group 3 on 01.04.2024; the save
        // puts him in group 2, so a 3>2 row is expected on the day answered.
        const QDate arrival(2024, 3, 1);
        const QStringList before{"0>1 01.03.2024", "1>3 01.04.2024"};
        // Leaving on 10.05.2024 makes that the latest allowed day: 11.05 is refused at field 18,
        // and 10.05 stores the move.
        QTest::newRow("moved after the leaving")
            << arrival << QDate(2024, 5, 11) << MoveTooLateMessage(QDate(2024, 5, 10)) << 18
            << before << 3 << QDate(2024, 5, 10);
        QTest::newRow("moved on the leaving day")
            << arrival << QDate(2024, 5, 10) << "" << -1 << (before + QStringList{"3>2 10.05.2024"})
            << 2 << QDate(2024, 5, 10);
        // A leaving on 25.03.2024 comes before the latest move on 01.04.2024: refused at field 23
        // before any move is asked.
        QTest::newRow("left before the latest move")
            << arrival << QDate(2024, 3, 25)
            << "Дата выпуска не может быть раньше перевода ребенка в другую группу "
               "(01.04.2024)."
            << 23 << before << 3 << QDate(2024, 3, 25);
        QTest::newRow("moved on 11.05") << arrival << QDate(2024, 5, 11) << "" << -1
                                        << (before + QStringList{"3>2 11.05.2024"}) << 2 << QDate();
        // A move dated on the latest move's day replaces that row (1>3 becomes 1>2) instead of
        // adding a row.
        QTest::newRow("moved on the day of the latest move")
            << arrival << QDate(2024, 4, 1) << "" << -1
            << QStringList{"0>1 01.03.2024", "1>2 01.04.2024"} << 2 << QDate();
        // Given up: focus on field 18, no text, history and group unchanged.
        QTest::newRow("given up") << arrival << QDate() << "" << 18 << before << 3 << QDate();
        // 31.03 is a day before the latest move: refused with the too-early message.
        QTest::newRow("before the latest move")
            << arrival << QDate(2024, 3, 31) << MoveTooEarlyMessage(QDate(2024, 4, 1)) << 18
            << before << 3 << QDate();
        // A new arrival of 04.03.2024 rewrites the first row's date; the move is then added on
        // 15.06.2024.
        QTest::newRow("arrival changed, moved")
            << QDate(2024, 3, 4) << QDate(2024, 6, 15) << "" << -1
            << QStringList{"0>1 04.03.2024", "1>3 01.04.2024", "3>2 15.06.2024"} << 2 << QDate();
        // An arrival of 02.04.2024 is after the first move: refused at field 19.
        QTest::newRow("arrival after the first move")
            << QDate(2024, 4, 2) << QDate(2024, 6, 15)
            << "Дата зачисления не может быть позже перевода ребенка в другую группу "
               "(01.04.2024)."
            << 19 << before << 3 << QDate();
    }
    void childMove() {
        QFETCH(QDate, arrival);
        QFETCH(QDate, answer);
        QFETCH(QString, problem);
        QFETCH(int, field);
        QFETCH(QStringList, rows);
        QFETCH(int, group);
        QFETCH(QDate, leaving);
        for (const char* sql :
             {"INSERT INTO groupp (IDG, num, gname) VALUES (1, 1, 'Ромашка')",
              "INSERT INTO groupp (IDG, num, gname) VALUES (2, 2, 'Пчёлка')",
              "INSERT INTO groupp (IDG, num, gname) VALUES (3, 3, 'Радуга')",
              "INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, pol, IDG, date_arrival, "
              "status) VALUES (7, 'Иванов', 'Петя', '2020-05-01', -1, 3, '2024-03-01', 0)",
              "INSERT INTO j_gchild (IDCH, IDG1, IDG2, jgcdate) VALUES (7, 0, 1, '2024-03-01')",
              "INSERT INTO j_gchild (IDCH, IDG1, IDG2, jgcdate) VALUES (7, 1, 3, '2024-04-01')"})
            Exec(sql);
        SaveTask t = Task(RegChildren, 7);
        t.isModified = true;
        // The group the record was opened with; the group 2 chosen in field 18 differs from it,
        // which is what makes this a move.
        t.openedOwnerId = 3;
        t.openedArrivalDate = QDate(2024, 3, 1);
        Text(t, 1, QStringLiteral("Иванов"));
        Text(t, 2, QStringLiteral("Петя"));
        Day(t, 4, QDate(2020, 5, 1));
        Choose(t, 7, -1, QStringLiteral("мужской"));
        Choose(t, 18, 2, QStringLiteral("Пчёлка"));
        Day(t, 19, arrival);
        Choose(t, 20, 0, QStringLiteral("не выпущен"));
        // Released: status key -1, list position 1, and a leaving date in field 23.
        if (leaving.isValid()) {
            Choose(t, 20, -1, QStringLiteral("выпущен"));
            t.values[20].position = 1;
            Day(t, 23, leaving);
        }
        QList<MoveQuestion> asked;
        SaveChild(t, answer, asked, problem, field);
        if (QTest::currentTestFailed()) return;
        // Refusals at fields 19 and 23 come before the move question, so its contents are checked
        // only in the other cases.
        if (field != 19 && field != 23) {
            QCOMPARE(asked.size(), 1);
            QCOMPARE(asked[0].child, QStringLiteral("Иванов Петя"));
            QCOMPARE(asked[0].fromGroup, QStringLiteral("Радуга"));
            QCOMPARE(asked[0].toGroup, QStringLiteral("Пчёлка"));
            // The proposed day is today, or the leaving day for a child who left; the earliest
            // allowed day is the latest move's day.
            QCOMPARE(asked[0].proposed, leaving.isValid() ? leaving : kToday);
            QCOMPARE(asked[0].earliest, QDate(2024, 4, 1));
            QCOMPARE(asked[0].latest, leaving);
        }
        QCOMPARE(HistoryRows(QStringLiteral("select IDG1, IDG2, jgcdate from j_gchild where "
                                            "idch=7 order by jgcdate, idjgc")),
                 rows);
        // The child's stored group follows the history: 2 when the move is stored, 3 otherwise.
        QCOMPARE(Value(QStringLiteral("select IDG from child where idch=7"), QStringLiteral("IDG"))
                     .toInt(),
                 group);
    }

    // A child's history puts him in a group only from the group's first day (the month windows
    // list it from there on): a new child's arrival, an arrival moved earlier and a move dated
    // before that day are refused, naming it, with the focus in the date given.
    void childBeforeGroupStart_data() {
        // Each case saves a child into a group before or on the day the group starts.
        QTest::addColumn<bool>("isNew");
        QTest::addColumn<QDate>("arrival");
        QTest::addColumn<int>("group");
        QTest::addColumn<QDate>("answer");  // the move's day
        QTest::addColumn<QString>("problem");
        QTest::addColumn<int>("field");
        QTest::addColumn<QStringList>("rows");  // the child 7's history after
        // Group 1 exists from 01.01.2024 and group 2 from 10.03.2024; child 7 is in group 1 since
        // 01.03.2024.
        const QDate arrival(2024, 3, 1), start(2024, 3, 10);
        const QStringList stored{"0>1 01.03.2024"};
        const QString arrivalRefused =
            "Дата зачисления не может быть раньше 10.03.2024 - дня, с которого существует группа "
            "\"Пчёлка\".";
        // A new child in group 2 arriving on 09.03.2024 is refused at field 19; on 10.03 he is
        // stored. Child 7's history is untouched either way.
        QTest::newRow("new child before the group's start")
            << true << start.addDays(-1) << 2 << QDate() << arrivalRefused << 19 << stored;
        QTest::newRow("new child on the group's start")
            << true << start << 2 << QDate() << "" << -1 << stored;
        // Moving child 7 to group 2 on 09.03.2024 is refused at field 18; on 10.03 the 1>2 row is
        // added.
        QTest::newRow("moved before the group's start")
            << false << arrival << 2 << start.addDays(-1)
            << "Дата перевода не может быть раньше 10.03.2024 - дня, с которого существует "
               "группа \"Пчёлка\"."
            << 18 << stored;
        QTest::newRow("moved on the group's start")
            << false << arrival << 2 << start << "" << -1
            << QStringList{"0>1 01.03.2024", "1>2 10.03.2024"};
        // Child 7's arrival moved to 31.12.2023 precedes group 1's start: refused at field 19.
        QTest::newRow("arrival moved before the group's start")
            << false << QDate(2023, 12, 31) << 1 << QDate()
            << "Дата зачисления не может быть раньше 01.01.2024 - дня, с которого существует "
               "группа \"Ромашка\"."
            << 19 << stored;
    }
    void childBeforeGroupStart() {
        QFETCH(bool, isNew);
        QFETCH(QDate, arrival);
        QFETCH(int, group);
        QFETCH(QDate, answer);
        QFETCH(QString, problem);
        QFETCH(int, field);
        QFETCH(QStringList, rows);
        for (const char* sql :
             {"INSERT INTO groupp (IDG, num, gname) VALUES (1, 1, 'Ромашка')",
              "INSERT INTO groupp (IDG, num, gname) VALUES (2, 2, 'Пчёлка')",
              "INSERT INTO j_tgroup (IDTG1, IDTG2, IDG, jtgdate) VALUES (0, 1, 1, '2024-01-01')",
              "INSERT INTO j_tgroup (IDTG1, IDTG2, IDG, jtgdate) VALUES (0, 1, 2, '2024-03-10')",
              "INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, pol, IDG, date_arrival, "
              "status) VALUES (7, 'Иванов', 'Петя', '2020-05-01', -1, 1, '2024-03-01', 0)",
              "INSERT INTO j_gchild (IDCH, IDG1, IDG2, jgcdate) VALUES (7, 0, 1, '2024-03-01')"})
            Exec(sql);
        SaveTask t = Task(RegChildren, isNew ? 0 : 7);
        t.isModified = true;
        t.openedOwnerId = isNew ? 0 : 1;
        t.openedArrivalDate = isNew ? QDate() : QDate(2024, 3, 1);
        Text(t, 1, isNew ? QStringLiteral("Петров") : QStringLiteral("Иванов"));
        Text(t, 2, QStringLiteral("Петя"));
        Day(t, 4, QDate(2020, 5, 1));
        Choose(t, 7, -1, QStringLiteral("мужской"));
        Choose(t, 18, group, group == 1 ? QStringLiteral("Ромашка") : QStringLiteral("Пчёлка"));
        Day(t, 19, arrival);
        Choose(t, 20, 0, QStringLiteral("не выпущен"));
        QList<MoveQuestion> asked;
        SaveChild(t, answer, asked, problem, field);
        if (QTest::currentTestFailed()) return;
        // One child is seeded; a second appears only when a new child is saved.
        QCOMPARE(Count(QStringLiteral("select * from child")), 1 + (isNew && field < 0 ? 1 : 0));
        if (answer.isValid()) {
            QCOMPARE(asked.size(), 1);
            QCOMPARE(asked[0].groupStart, QDate(2024, 3, 10));
            // The proposed day is never before the group's start; with today at 15.06.2024 it is
            // today.
            QCOMPARE(asked[0].proposed, std::max(kToday, QDate(2024, 3, 10)));
        }
        QCOMPARE(HistoryRows(QStringLiteral("select IDG1, IDG2, jgcdate from j_gchild where "
                                            "idch=7 order by jgcdate, idjgc")),
                 rows);
    }

    // A child born after his «Дата зачисления» is refused in «Дата рождения» with the reason
    // and the day of his arrival; nothing is stored.
    void childBornAfterArrival() {
        // Group 1 exists from 01.01.2024, so the arrival below is not refused for the group's
        // start.
        for (const char* sql :
             {"INSERT INTO groupp (IDG, num, gname) VALUES (1, 1, 'Ромашка')",
              "INSERT INTO j_tgroup (IDTG1, IDTG2, IDG, jtgdate) VALUES (0, 1, 1, '2024-01-01')"})
            Exec(sql);
        SaveTask t = Task(RegChildren);
        t.isModified = true;
        Text(t, 1, QStringLiteral("Петров"));
        Text(t, 2, QStringLiteral("Петя"));
        // Born on 05.03.2024, four days after the arrival in field 19.
        Day(t, 4, QDate(2024, 3, 5));
        Choose(t, 7, -1, QStringLiteral("мужской"));
        Choose(t, 18, 1, QStringLiteral("Ромашка"));
        Day(t, 19, QDate(2024, 3, 1));
        Choose(t, 20, 0, QStringLiteral("не выпущен"));
        QList<MoveQuestion> asked;
        // No move is involved here; the null answer would give the question up if one were asked.
        SaveChild(t, QDate(), asked,
                  QStringLiteral("Значение поля \"Дата рождения\" некорректно: ребенок не может "
                                 "родиться позже даты зачисления (01.03.2024)."),
                  4);
        QCOMPARE(Count(QStringLiteral("select * from child")), 0);
    }

    // A child's leaving: «выпущен» needs its date when she sets it (one stored as left without
    // a date saves as he is); a leaving date before the child's marks is refused, naming how
    // many and the first, with the focus in the date; on the last mark's day it is stored.
    void childLeaving_data() {
        // Each case saves child 7 (or a new child) with or without «выпущен» and compares how the
        // save ends.
        QTest::addColumn<bool>("isNew");
        QTest::addColumn<int>("storedStatus");
        QTest::addColumn<bool>("released");
        QTest::addColumn<QDate>("leaving");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<int>("field");
        const QString required =
            QStringLiteral("Необходимо обязательно заполнить поле \"Дата выпуска\".");
        // «выпущен» set without a date is refused at field 23, for a new child and a stored one
        // alike.
        QTest::newRow("new, released without a date")
            << true << 0 << true << QDate() << required << 23;
        QTest::newRow("released without a date") << false << 0 << true << QDate() << required << 23;
        // A child stored as released (status -1) with no date is saved again as he is.
        QTest::newRow("stored left without a date, saved as he is")
            << false << -1 << true << QDate() << "" << -1;
        // Marks on 04, 11 and 12.03.2024: a leaving on 10.03 has two marks after it, the first on
        // 11.03; on 12.03, the last mark's day, the leaving is stored.
        QTest::newRow("left before the marks")
            << false << 0 << true << QDate(2024, 3, 10)
            << "Дата выпуска не может быть раньше отметок ребенка в журналах (отметок после нее: "
               "2, первая - 11.03.2024, \"Журнал учета посещаемости детей\")."
            << 23;
        QTest::newRow("left on the last mark's day")
            << false << 0 << true << QDate(2024, 3, 12) << "" << -1;
        // Not released: no leaving date is required.
        QTest::newRow("staying") << false << -1 << false << QDate() << "" << -1;
    }
    void childLeaving() {
        QFETCH(bool, isNew);
        QFETCH(int, storedStatus);
        QFETCH(bool, released);
        QFETCH(QDate, leaving);
        QFETCH(QString, problem);
        QFETCH(int, field);
        Exec("INSERT INTO groupp (IDG, num, gname) VALUES (1, 1, 'Ромашка')");
        // The temporary QByteArray from toUtf8 lives until the end of the full expression, so
        // constData stays valid for the whole Exec call.
        Exec(QStringLiteral("INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, pol, IDG, "
                            "date_arrival, status) VALUES (7, 'Иванов', 'Петя', '2020-05-01', -1, "
                            "1, '2024-03-01', %1)")
                 .arg(storedStatus)
                 .toUtf8()
                 .constData());
        for (const char* sql :
             {"INSERT INTO j_gchild (IDCH, IDG1, IDG2, jgcdate) VALUES (7, 0, 1, '2024-03-01')",
              "INSERT INTO j_attend (IDCH, jdate, status, IDG) VALUES (7, '2024-03-04', 1, 1)",
              "INSERT INTO j_attend (IDCH, jdate, status, IDG) VALUES (7, '2024-03-11', 1, 1)",
              "INSERT INTO j_attend (IDCH, jdate, status, IDG) VALUES (7, '2024-03-12', 1, 1)"})
            Exec(sql);
        SaveTask t = Task(RegChildren, isNew ? 0 : 7);
        t.isModified = true;
        t.openedOwnerId = 1;
        t.openedArrivalDate = isNew ? QDate() : QDate(2024, 3, 1);
        Text(t, 1, isNew ? QStringLiteral("Петров") : QStringLiteral("Иванов"));
        Text(t, 2, QStringLiteral("Петя"));
        Day(t, 4, QDate(2020, 5, 1));
        Choose(t, 7, -1, QStringLiteral("мужской"));
        Choose(t, 18, 1, QStringLiteral("Ромашка"));
        Day(t, 19, QDate(2024, 3, 1));
        Choose(t, 20, released ? -1 : 0,
               released ? QStringLiteral("выпущен") : QStringLiteral("не выпущен"));
        // Position 1 is the released row of the status list, 0 the not released one.
        t.values[20].position = released ? 1 : 0;
        Day(t, 23, leaving);
        Answers answers;
        const SaveOutcome out = RunSave(db(), t, answers.asker());
        QCOMPARE(out.problem.text, problem);
        QCOMPARE(out.problem.field, field);
        QCOMPARE(Count(QStringLiteral("select * from child")), 1 + (isNew && field < 0 ? 1 : 0));
        // Refused: the stored status is as seeded. Saved: date_direction holds the leaving date,
        // or Null when the child is not released.
        if (field >= 0) {
            QCOMPARE(int(out.kind), int(SaveOutcome::Kind::Refused));
            QCOMPARE(Value(QStringLiteral("select status from child where idch=7"),
                           QStringLiteral("status"))
                         .toInt(),
                     storedStatus);
            return;
        }
        QCOMPARE(int(out.kind), int(SaveOutcome::Kind::Completed));
        QCOMPARE(Value(QStringLiteral("select date_direction from child where idch=7"),
                       QStringLiteral("date_direction"))
                     .toDate(),
                 released ? leaving : QDate());
    }

    // A staff member's hiring and dismissal leave none of the member's marks of the staff
    // registers outside them, as a child's stay does; only a bound moved inwards is looked at,
    // so a record stored as it is saves again, and an examination may come before the hiring.
    // Marks: hygiene on 14.12.2026, an examination on 02.12.2026.
    void staffDatesKeepMarks_data() {
        // Each case saves staff member 9 with a hiring date and an optional dismissal and compares
        // the refusal.
        QTest::addColumn<QString>("storedDismissal");  // "" not dismissed
        QTest::addColumn<QDate>("hired");
        QTest::addColumn<QDate>("dismissed");  // invalid: not ticked
        QTest::addColumn<QString>("problem");
        QTest::addColumn<int>("field");
        // Staff 9 is hired on 10.01.2020; marks are staff hygiene on 14.12.2026 and an examination
        // on 02.12.2026.
        const QDate hired(2020, 1, 10);
        const QString after = QStringLiteral(
            "Дата увольнения не может быть раньше отметок сотрудника в журналах (отметок после "
            "нее: %1, первая - %2).");
        const QString hygiene = QStringLiteral("14.12.2026, \"Гигиенический журнал (сотрудники)\"");
        // Dismissed on 30.11.2026, both marks fall after it and the examination comes first; on
        // 13.12 only the hygiene mark does; on 14.12 the dismissal is stored.
        QTest::newRow("dismissed before a mark")
            << "" << hired << QDate(2026, 11, 30)
            << after.arg(2).arg(
                   QStringLiteral("02.12.2026, \"Журнал проведения медосмотров сотрудников\""))
            << 8;
        QTest::newRow("dismissed between the marks")
            << "" << hired << QDate(2026, 12, 13) << after.arg(1).arg(hygiene) << 8;
        QTest::newRow("dismissed on the last mark's day")
            << "" << hired << QDate(2026, 12, 14) << "" << -1;
        // A stored dismissal of 20.12 moved to 10.12 is checked: one mark after it (14.12), since
        // the examination of 02.12 comes before.
        QTest::newRow("a dismissal moved earlier")
            << "2026-12-20" << hired << QDate(2026, 12, 10) << after.arg(1).arg(hygiene) << 8;
        // Stored dismissal of 01.12.2026, with both marks after it, saved unchanged: not moved
        // inwards, so not checked.
        QTest::newRow("stored past its marks, saved as it is")
            << "2026-12-01" << hired << QDate(2026, 12, 1) << "" << -1;
        QTest::newRow("no longer dismissed") << "2026-12-01" << hired << QDate() << "" << -1;
        // An examination before the hiring is the one made for it: history she brings.
        QTest::newRow("hired after an examination")
            << "" << QDate(2026, 12, 5) << QDate() << "" << -1;
        // Hired on 05.12.2026, after the examination of 02.12, passes. Hired on 15.12, after the
        // hygiene mark of 14.12, is refused at field 3.
        QTest::newRow("hired after a mark")
            << "" << QDate(2026, 12, 15) << QDate()
            << "Дата приема на работу не может быть позже отметок сотрудника в журналах (отметок "
               "до нее: 1, первая - 14.12.2026, \"Гигиенический журнал (сотрудники)\")."
            << 3;
    }
    void staffDatesKeepMarks() {
        QFETCH(QString, storedDismissal);
        QFETCH(QDate, hired);
        QFETCH(QDate, dismissed);
        QFETCH(QString, problem);
        QFETCH(int, field);
        // An empty storedDismissal gives status 0 and a Null pdate2; otherwise status -1 and that
        // date text.
        db().Execute(QStringLiteral("INSERT INTO personal (IDP, pname, pdate, status, pdate2) "
                                    "VALUES (9, 'Алексеев Тимофей', '2020-01-10', ?, ?)"),
                     {storedDismissal.isEmpty() ? 0 : -1,
                      storedDismissal.isEmpty() ? QVariant() : QVariant(storedDismissal)});
        Exec("INSERT INTO j_zdor_sotrud (IDP, jdate, IDZNACH) VALUES (9, '2026-12-14', 1)");
        Exec("INSERT INTO personal_med (IDP, pmdate) VALUES (9, '2026-12-02')");
        SaveTask t = Task(RegStaff, 9);
        t.isModified = true;
        // Today lies after every date in the cases, so none is asked about as lying in the future.
        t.today = QDate(2026, 12, 20);
        Text(t, 0, QStringLiteral("Алексеев Тимофей"));
        Day(t, 3, hired);
        // Field 7 is the dismissed tick, 8 its date, and 3 the hiring date.
        t.values[7].checked = dismissed.isValid() ? 1 : 0;
        Day(t, 8, dismissed);
        Answers answers;
        const SaveOutcome out = RunSave(db(), t, answers.asker());
        QCOMPARE(out.problem.text, problem);
        QCOMPARE(out.problem.field, field);
        // Refused: the row as it was; saved: the dates she gave.
        const QDate storedHired = field >= 0 ? QDate(2020, 1, 10) : hired;
        const QString storedEnd = field >= 0 ? storedDismissal : dismissed.toString(Qt::ISODate);
        // Exactly one personal row holds the expected dates; pdate2 is matched as Null when no
        // dismissal is expected.
        QCOMPARE(
            Count(QStringLiteral("select * from personal where IDP=9 and pdate='%1' and %2")
                      .arg(storedHired.toString(Qt::ISODate),
                           storedEnd.isEmpty() ? QStringLiteral("pdate2 is null")
                                               : QStringLiteral("pdate2='%1'").arg(storedEnd))),
            1);
    }

    // Every screen that names a person on a day: a record dated after the person's stay ended
    // is refused naming the end, one dated before it began also where the register records only
    // days of the stay; a day of the stay is none of that. The screens are found by their person
    // lists, not named here one by one.
    void personDaysWithinStay() {
        // Child 7 and staff 7 share the key 7, each with a stay from 01.03.2024 to 31.05.2024, so
        // choosing 7 in any person field finds a stay of either kind.
        Exec(
            "INSERT INTO child (IDCH, fam, name_sh, IDG, date_arrival, status, date_direction) "
            "VALUES (7, 'Иванова', 'Мария', 1, '2024-03-01', -1, '2024-05-31')");
        Exec(
            "INSERT INTO personal (IDP, pname, pdate, status, pdate2) VALUES (7, 'Андреев "
            "Егор', '2024-03-01', -1, '2024-05-31')");
        QList<int> named;
        for (const RegisterCode code : ScreenCodes()) {
            const std::vector<EditorField> fields = ScreenFields(code, false);
            const std::optional<PersonField> person = PersonFieldOf(fields);
            // Screens with no person field or no record day take no part in this check.
            if (!person || RecordDayField(fields) < 0) continue;
            named << code;
            const bool child = person->kind == PersonKind::Child;
            const int day = RecordDayField(fields);
            // 01.06.2024 is after the stay, 29.02.2024 before it, and 01.04.2024 inside it.
            for (const QDate& date : {QDate(2024, 6, 1), QDate(2024, 2, 29), QDate(2024, 4, 1)}) {
                SaveTask t = Task(code);
                Choose(t, person->field, 7,
                       child ? QStringLiteral("Иванова Мария") : QStringLiteral("Андреев Егор"));
                // Every date field gets the same day, so whichever field is the record's day holds
                // it.
                for (int i = 0; i < int(fields.size()); ++i)
                    if (fields[size_t(i)].kind == FieldKind::Date) Day(t, i, date);
                const std::optional<Problem> problem = CheckPersonDays(db(), t);
                const QString what = QString::number(code) + u' ' + date.toString(Qt::ISODate);
                // Builds the expected text from the day field's caption, the side, the kind of
                // bound for a child or a staff member, the person and the bound's date.
                const auto refusal = [&](const char* side, const char* childBound,
                                         const char* staffBound, const char* bound) {
                    return QStringLiteral(
                               "Значение поля \"%1\" не может быть %2 даты %3 \"%4\" (%5).")
                        .arg(fields[size_t(day)].Caption(), QString::fromUtf8(side),
                             QString::fromUtf8(child ? childBound : staffBound),
                             child ? QStringLiteral("Иванова Мария")
                                   : QStringLiteral("Андреев Егор"),
                             QString::fromUtf8(bound));
                };
                QString expected;
                if (date.month() == 6)
                    expected =
                        refusal("позже", "выпуска ребенка", "увольнения сотрудника", "31.05.2024");
                // A day before the stay is refused only where the register keeps no history from
                // before the stay.
                if (date.month() == 2 && !KeepsHistoryFromBefore(code))
                    expected = refusal("раньше", "зачисления ребенка",
                                       "приема на работу сотрудника", "01.03.2024");
                QVERIFY2((problem ? problem->text : QString()) == expected,
                         qPrintable(what + u'\n' + (problem ? problem->text : QString())));
                // A refusal focuses the record's day field.
                if (problem) QCOMPARE(problem->field, day);
            }
        }
        // Illness, attendance, examinations, vaccinations, reactions, sanitation, parasites,
        // deworming, tuberculosis, anthropometry, staff hygiene, disinfection, staff vaccinations.
        QCOMPARE(named, (QList<int>{9, 10, 14, 19, 20, 44, 49, 52, 53, 57, 63, 69, 70}));

        // Days a record plans ahead are no days of the stay: an examination of his last month
        // proposes the next one a year on.
        SaveTask exam = Task(RegStaffMedicalExams);
        Choose(exam, 0, 7, QStringLiteral("Андреев Егор"));
        // An examination on 20.05.2024, inside the stay; field 3, the next examination a year
        // later, lies past the dismissal and still passes.
        Day(exam, 2, QDate(2024, 5, 20));
        Day(exam, 3, QDate(2025, 5, 20));
        QVERIFY(!CheckPersonDays(db(), exam));

        // A stored deworming after her leaving (an older file) saves as it is; moved to another
        // day after it, or given to her from another child, it is refused.
        Exec(
            "INSERT INTO child (IDCH, fam, name_sh, IDG, status) VALUES (8, 'Петров', 'Ян', 1, "
            "0)");
        // Deworming 5 of child 7 on 03.06.2024, after the end of her stay, and deworming 6 of
        // child 8 on the same day.
        Exec("INSERT INTO J_DEG (IDJDEG, IDCH, jdate) VALUES (5, 7, '2024-06-03')");
        Exec("INSERT INTO J_DEG (IDJDEG, IDCH, jdate) VALUES (6, 8, '2024-06-03')");
        // Record 5 kept on its stored day passes; moved a day later it is refused; record 6 given
        // to child 7 is refused.
        for (const auto& [id, date, refused] :
             {std::tuple{5, QDate(2024, 6, 3), false}, std::tuple{5, QDate(2024, 6, 4), true},
              std::tuple{6, QDate(2024, 6, 3), true}}) {
            SaveTask t = Task(RegDeworming, id);
            Choose(t, 1, 7, QStringLiteral("Иванова Мария"));
            Day(t, 3, date);
            QCOMPARE(CheckPersonDays(db(), t).has_value(), refused);
        }
    }

    void writeFieldsToRow_data() {
        // Each case writes one field into a blank row and compares the column's value, or the
        // refusal.
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("problem");
        // Children: a blank patronymic is written as Null, no choice as 0, a disabled optional
        // date as Null, the «направлен» text as '' when the child is not released, and "12.5" as
        // 12.5.
        QTest::newRow("blank text") << 4 << 3 << "otch" << QVariant() << "";
        QTest::newRow("no choice") << 4 << 13 << "IDC" << QVariant(0LL) << "";
        QTest::newRow("empty optional date") << 4 << 23 << "date_direction" << QVariant() << "";
        QTest::newRow("not released") << 4 << 22 << "direction" << QVariant(QString("")) << "";
        QTest::newRow("point in a number") << 4 << 30 << "proz" << QVariant(12.5) << "";
        // Letters in the percentage give a refusal naming the field by its caption, "%".
        QTest::newRow("not a number")
            << 4 << 28 << "proz" << QVariant()
            << "Значение \"abc\" поля \"%\" некорректно. Измените введенное значение.";
        // Staff: a grayed tick (checked 2) writes status 0, and no dismissal date is written with
        // it.
        QTest::newRow("grayed box") << 6 << 7 << "status" << QVariant(0LL) << "";
        QTest::newRow("not dismissed") << 6 << 8 << "pdate2" << QVariant() << "";
        // The visit year " 2024 " is written to J_DISP_WAS.Years as 01.01.2024.
        QTest::newRow("visit year") << 61 << 1 << "Years" << QVariant(QDate(2024, 1, 1)) << "";
    }
    void writeFieldsToRow() {
        QFETCH(int, code);
        QFETCH(int, field);
        QFETCH(QString, column);
        QFETCH(QVariant, stored);
        QFETCH(QString, problem);
        SaveTask t = Task(RegisterCode(code));
        if (code == RegChildren) {
            Text(t, 3, QStringLiteral("   "));
            Choose(t, 20, 0, QStringLiteral("не выпущен"));
            Text(t, 22, QStringLiteral("школа"));
            t.values[23].enabled = false;
            // Field 30 gets "abc" only in the case that expects the refusal; every other case
            // writes 12.5.
            Text(t, 30, field == 28 ? QStringLiteral("abc") : QStringLiteral("12.5"));
        }
        if (code == RegStaff) {
            t.values[7].checked = 2;
            Day(t, 8, QDate(2024, 1, 1));
        }
        if (code == RegDispensaryRegister) Text(t, 1, QStringLiteral(" 2024 "));
        // The visit is written to J_DISP_WAS, not to the register's own table.
        const QString table = code == RegDispensaryRegister ? QStringLiteral("J_DISP_WAS")
                                                            : RegisterTables(RegisterCode(code));
        // An empty recordset plus AddNew gives a blank row, so every value read back is one
        // WriteFieldsToRow put there.
        auto row = db().OpenRecordset(QStringLiteral("SELECT * FROM ") + table +
                                      QStringLiteral(" WHERE 0=1"));
        row.AddNew();
        const auto p = WriteFieldsToRow(db(), t, row);
        QCOMPARE(p ? p->text : QString(), problem);
        if (problem.isEmpty()) {
            const QVariant got = row.Value(column);
            // Presence and string form are compared, so a 0 stored as any integer type still
            // matches "0".
            QCOMPARE(got.isValid() && !got.isNull(), stored.isValid());
            if (stored.isValid()) QCOMPARE(got.toString(), stored.toString());
        }
    }

    // A save writes back what a field shows; where that shows as stored (an empty text, a text
    // with outer blanks, an unticked Null), the row keeps its stored form, '' or Null, so that a
    // pass through the boxes changes nothing in the file. A value she changed is written.
    void shownValuesKeepTheirStoredForm_data() {
        // Each case stores one column in a known form, saves the field showing it and compares
        // what is written back.
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("row");  // the stored row's other columns, in SQL
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("stored");    // SQL literal
        QTest::addColumn<QString>("shown");     // the field's text; "tick" for a ticked box
        QTest::addColumn<QString>("expected");  // "null:" or "text:" and the value
        const QString child = QStringLiteral("fam='Иванов', name_sh='Петя', status=0");
        const QString san = QStringLiteral("IDCH=1, jdate='2024-03-01'");
        const QString screening = QStringLiteral("IDCH=1, jdate1='2024-03-01'");
        // The patronymic stored as '' and as Null both show as an empty box; each is expected back
        // in its own form, while a typed name replaces it. The released-to text behaves the same.
        QTest::newRow("empty patronymic") << 4 << child << 3 << "otch"
                                          << "''"
                                          << ""
                                          << "text:";
        QTest::newRow("Null patronymic") << 4 << child << 3 << "otch"
                                         << "NULL"
                                         << ""
                                         << "null:";
        QTest::newRow("patronymic typed") << 4 << child << 3 << "otch"
                                          << "''"
                                          << "Ильич"
                                          << "text:Ильич";
        QTest::newRow("not released, Null") << 4 << child << 22 << "direction"
                                            << "NULL"
                                            << ""
                                            << "null:";
        QTest::newRow("not released, empty") << 4 << child << 22 << "direction"
                                             << "''"
                                             << ""
                                             << "text:";
        // Code 44's note: '' stays '', and a note with a trailing blank keeps the blank.
        QTest::newRow("empty note") << 44 << san << 5 << "comment"
                                    << "''"
                                    << ""
                                    << "text:";
        QTest::newRow("note with a blank") << 44 << san << 5 << "comment"
                                           << "'кариес '"
                                           << "кариес "
                                           << "text:кариес ";
        // Code 49's cure tick: stored 0, ticked on the screen, written as -1.
        QTest::newRow("tick given") << 49 << screening << 6 << "cure1"
                                    << "0"
                                    << "tick"
                                    << "text:-1";
    }
    void shownValuesKeepTheirStoredForm() {
        QFETCH(int, code);
        QFETCH(QString, row);
        QFETCH(int, field);
        QFETCH(QString, column);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QFETCH(QString, expected);
        const QString table = RegisterTables(RegisterCode(code));
        const QString key = RegisterKeyFields(RegisterCode(code));
        // A row with key 1 is inserted, then the case's other columns and the column under test
        // are set.
        db().Execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (1)").arg(table, key));
        db().Execute(QStringLiteral("UPDATE %1 SET %2, %3=%4").arg(table, row, column, stored));
        SaveTask t = Task(RegisterCode(code), 1);
        t.isModified = true;
        if (code == RegChildren) Choose(t, 20, 0, QStringLiteral("не выпущен"));
        if (shown == QStringLiteral("tick"))
            t.values[size_t(field)].checked = 1;
        else
            Text(t, field, shown);
        // The other fields show what the row holds: left as they are.
        auto rs = db().OpenRecordset(QStringLiteral("SELECT * FROM %1 WHERE %2=1").arg(table, key));
        // Every text and date field other than the one under test is marked absent; lists and
        // check boxes stay present.
        for (int i = 0; i < int(t.fields.size()); ++i)
            if (i != field && t.fields[size_t(i)].kind != FieldKind::List &&
                t.fields[size_t(i)].kind != FieldKind::CheckBox)
                t.values[size_t(i)].exists = false;
        // Edit, WriteFieldsToRow, then Update writes the row; a returned problem fails the check.
        rs.Edit();
        QVERIFY(!WriteFieldsToRow(db(), t, rs));
        rs.Update();
        // An invalid QVariant reads as "null:", anything else as "text:" followed by its string,
        // so '' gives "text:".
        const QVariant got =
            db().OpenRecordset(QStringLiteral("SELECT %1 FROM %2").arg(column, table)).Value(0);
        QCOMPARE(
            (got.isValid() ? QStringLiteral("text:") : QStringLiteral("null:")) + got.toString(),
            expected);
    }

    // Every status and tick that empties fields, with those fields: set to empty, the save
    // empties exactly them (a tick under an unticked tick too); set back, the save keeps them.
    void fieldsEmptiedByChoice_data() {
        // Each case names a register, the status or tick that empties fields, and the captions of
        // those fields.
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("controller");
        QTest::addColumn<QStringList>("emptied");
        // The fields a "not done" vaccination empties, shared by children's vaccinations (19) and
        // staff vaccinations (70).
        const QStringList vaccination{
            "Дата факта",         "Доза", "Вакцина", "Серия", "Завод-изготовитель", "Годен до",
            "Реакция на прививку"};
        // Code 4 is the children's status, 6 the dismissal tick, 14 the examination ticks, 10 the
        // attendance ticks and 49 the parasite screening ticks; each case lists the captions
        // cleared, in screen order.
        QTest::newRow("child not released")
            << 4 << "Статус"
            << QStringList{"Направлен в:", "Дата выпуска", "Дата выдачи документов на руки"};
        QTest::newRow("staff not dismissed") << 6 << "Уволен" << QStringList{"Дата увольнения"};
        QTest::newRow("vaccination not done") << 19 << "Выполнено" << vaccination;
        QTest::newRow("staff vaccination not done") << 70 << "Выполнено" << vaccination;
        QTest::newRow("no helminth test")
            << 14 << "Анализ на яйца гельминтов"
            << QStringList{"Результат", "Дата сдачи анализа", "Дата следующей сдачи анализа"};
        QTest::newRow("no sanitary course")
            << 14 << "Санминимум" << QStringList{"Дата прохождения", "Дата следующего прохождения"};
        QTest::newRow("no fluorography")
            << 14 << "Флюрография"
            << QStringList{"Результат флюрографии", "Дата прохождения флюрографии"};
        QTest::newRow("no lice check")
            << 10 << "Осмотр на педикулез" << QStringList{"Выявлено", "Сухие", "Живые"};
        QTest::newRow("no lice found") << 10 << "Выявлено" << QStringList{"Сухие", "Живые"};
        QTest::newRow("no skin check")
            << 10 << "Осмотр на кожные заболевания" << QStringList{"Состояние кожи"};
        QTest::newRow("no cure") << 49 << "Лечение"
                                 << QStringList{"Контрольное обследование", "Повторное лечение",
                                                "Дата лечения", "Препарат", "Доза"};
        QTest::newRow("no control")
            << 49 << "Контрольное обследование"
            << QStringList{"Повторное лечение", "Дата контрольного обследования", "Результат"};
        QTest::newRow("no repeated cure")
            << 49 << "Повторное лечение"
            << QStringList{"Дата повторного лечения", "Препарат", "Доза"};
    }
    void fieldsEmptiedByChoice() {
        QFETCH(int, code);
        QFETCH(QString, controller);
        QFETCH(QStringList, emptied);
        SaveTask filled = Task(RegisterCode(code));
        filled.fields = ScreenFields(RegisterCode(code), true);
        filled.values.assign(filled.fields.size(), FieldState{});
        // Every field starts filled (text "x", position 0, key 5, tick 1, a date), so an emptied
        // field stands apart from every other.
        for (size_t i = 0; i < filled.fields.size(); ++i) {
            FieldState& v = filled.values[i];
            v.exists = filled.fields[i].kind != FieldKind::Heading;
            v.text = QStringLiteral("x");
            v.position = 0;
            v.key = 5;
            v.checked = 1;
            v.date = QDate(2024, 1, 1);
        }
        // The controller is found by its caption.
        const int c = FieldIndexByCaption(filled.fields, controller);
        QVERIFY(c >= 0);
        // Puts the controller in its emptying or keeping state: a tick cleared or set, or a list
        // key of 0 for not released and -1 for released.
        const auto set = [&](SaveTask& t, bool empties) {
            FieldState& v = t.values[size_t(c)];
            if (t.fields[size_t(c)].kind == FieldKind::CheckBox) {
                v.checked = empties ? 0 : 1;
            } else {
                v.key = empties ? 0 : -1;  // "не выпущен" / "выпущен"
            }
        };
        QStringList got;
        // The captions FieldsEmptiedByChoice assigns to this controller must equal the case's
        // list, in order.
        for (const EmptiedFields& e : FieldsEmptiedByChoice(RegisterCode(code), filled.fields))
            if (e.controller == c)
                for (int i : e.fields)
                    got << filled.fields[size_t(i)].Caption();
        QCOMPARE(got, emptied);

        // In the keeping state EmptyFieldsHiddenByChoice changes no field's text.
        SaveTask kept = filled;
        set(kept, false);
        const SaveTask keptBefore = kept;
        EmptyFieldsHiddenByChoice(kept);
        for (size_t i = 0; i < kept.values.size(); ++i)
            QCOMPARE(kept.values[i].text, keptBefore.values[i].text);

        SaveTask hidden = filled;
        set(hidden, true);
        EmptyFieldsHiddenByChoice(hidden);
        for (size_t i = 0; i < hidden.values.size(); ++i) {
            const FieldState& v = hidden.values[i];
            const int index = int(i);
            bool under = false;
            for (const EmptiedFields& e : FieldsEmptiedByChoice(RegisterCode(code), filled.fields))
                if (e.controller == c &&
                    std::find(e.fields.begin(), e.fields.end(), index) != e.fields.end())
                    under = true;
            // Under the controller: empty text, no list position, unticked, no date, but still
            // present, so the save writes the empty values. When the lice check is unticked, its
            // ticks below also go, and their fields «Сухие» and «Живые» are emptied too.
            if (under) {
                QVERIFY2(v.text.isEmpty() && v.position < 0 && v.checked == 0 &&
                             !v.date.isValid() && v.exists,
                         qPrintable(filled.fields[i].Caption()));
            } else if (index != c && code != RegAttendance && code != RegParasiteScreening) {
                // Other fields keep "x"; attendance and parasite screening are left out, since
                // their ticks lie under other ticks and may empty more fields.
                QCOMPARE(v.text, QStringLiteral("x"));
            }
        }
        // A tick under an unticked tick empties its own fields as well.
        if (code == RegAttendance && controller == QStringLiteral("Осмотр на педикулез"))
            for (const char* caption : {"Сухие", "Живые"})
                QVERIFY(hidden
                            .values[size_t(
                                FieldIndexByCaption(hidden.fields, QString::fromUtf8(caption)))]
                            .text.isEmpty());
    }

    // Remainders from the received quantity: approved documents only, up to the cut-off date.
    void stockRemainders() {
        // A separate file built by CreateStockFixture; its calls go to stock directly, not through
        // App().AppDb.
        QFile::remove(env_.path(QStringLiteral("stock.mdb")));
        auto stock = kv::dao::Database::Create(env_.path(QStringLiteral("stock.mdb")));
        kv::test::CreateStockFixture(*stock);
        const QDate may(2024, 5, 1), june(2024, 6, 1);
        // Remainders from the fixture: batch 1 has 7 in May and 6 in June, batch 2 18 and 14.
        // Batch 3 in June and batch 4 in May have none and give an empty optional rather than 0;
        // batch 4 has 30 in June.
        QCOMPARE(BatchRemainder(*stock, 1, may), std::optional<double>(7));
        QCOMPARE(BatchRemainder(*stock, 2, may), std::optional<double>(18));
        QCOMPARE(BatchRemainder(*stock, 3, june), std::optional<double>());
        QCOMPARE(BatchRemainder(*stock, 4, may), std::optional<double>());
        QCOMPARE(BatchRemainder(*stock, 1, june), std::optional<double>(6));
        QCOMPARE(BatchRemainder(*stock, 2, june), std::optional<double>(14));
        QCOMPARE(BatchRemainder(*stock, 4, june), std::optional<double>(30));
        QCOMPARE(BatchRemainder(*stock, 5, june), std::optional<double>(5));
        // A write-off line of batch 2 (no second quantity) above its remainder is asked about.
        stock->Execute(QStringLiteral(
            "INSERT INTO spisanie (id, wdate, status) VALUES (90, '2024-06-01', 0)"));
        // Writing off 15 from batch 2, whose June remainder is 14, is asked about. No refuses with
        // focus on field 1 and its text selected for retyping.
        SaveTask t = WriteOffLine(90, june, 2, QStringLiteral("15"));
        Answers answers;
        answers.script = {false};
        const SaveOutcome out = RunSave(*stock, t, answers.asker());
        QCOMPARE(answers.asked, QStringList(QStringLiteral(
                                    "На складе не хватает средства либо вы неправильно заполнили "
                                    "поле \"Количество\"! Остаток: 14 единиц. Продолжить?")));
        QCOMPARE(out.problem.field, 1);
        QVERIFY(out.problem.selectAll);
        // An issue line of a batch that shows no remainder: the question names 0, not a blank.
        stock->Execute(QStringLiteral(
            "INSERT INTO expence_docum (id, ddate, status) VALUES (90, '2024-06-01', 0)"));
        SaveTask issue = Task(RegIssues);
        issue.parentId = 90;
        issue.documentDate = june;
        // Issue line: the batch in field 0 and the quantity in field 2. Batch 3 has no June
        // remainder, and the question states it as 0 units.
        Choose(issue, 0, 3, QStringLiteral("Бинт"));
        Text(issue, 2, QStringLiteral("2"));
        Answers refused;
        refused.script = {false};
        RunSave(*stock, issue, refused.asker());
        QCOMPARE(refused.asked,
                 QStringList(QStringLiteral(
                     "На складе не хватает средства, либо вы неправильно заполнили поле "
                     "\"Количество\"! Остаток на складе: 0 единиц. Продолжить?")));
    }

    // The balance queries are made whole or not at all: on a full disk a remainder at another
    // date is none, not the one of the date the queries were made for; a write-off line saved
    // then is refused with the disk's words, nothing stored.
    void stockRemaindersOnFullDisk() {
        // The file is created in a new folder and closed at the end of the block below, before the
        // full-disk state is set up and the file is opened again.
        const QString path = kv::test::FileInNewFolder(env_, QStringLiteral("fullstock"),
                                                       QStringLiteral("stock.mdb"));
        {
            auto made = kv::dao::Database::Create(path);
            kv::test::CreateStockFixture(*made);
        }
        const QDate may(2024, 5, 1), june(2024, 6, 1);
        // While setFull(true) holds, the checks below expect remainders and saves to fail as on a
        // full disk.
        kv::test::FullDisk disk;
        auto stock = kv::dao::Database::Open(path);
        stock->Execute(QStringLiteral(
            "INSERT INTO spisanie (id, wdate, status) VALUES (91, '2024-06-01', 0)"));
        const int lines =
            kv::database::CountRows(*stock, QStringLiteral("select * from spisanie_point"));
        // May's remainder is read while the disk has room. Once it is full, neither June's nor
        // May's is returned, so the May result from before is neither given for June nor reused
        // for May.
        QCOMPARE(BatchRemainder(*stock, 2, may), std::optional<double>(18));
        disk.setFull(true);
        QCOMPARE(BatchRemainder(*stock, 2, june), std::optional<double>());
        QCOMPARE(BatchRemainder(*stock, 2, may), std::optional<double>());
        // The batch list of a vaccination's day says so rather than listing none.
        QVERIFY_THROWS_EXCEPTION(kv::Error, BatchesInStockAt(*stock, 2, june));
        SaveTask t = WriteOffLine(91, june, 2, QStringLiteral("1"));
        Answers answers;
        // Refused as a failed store carrying the disk's message; once there is room again,
        // spisanie_point holds as many lines as before.
        const SaveOutcome out = RunSave(*stock, t, answers.asker());
        QVERIFY(out.storeFailed);
        QVERIFY2(out.problem.text.contains(QStringLiteral("На диске недостаточно места")),
                 qPrintable(out.problem.text));
        disk.setFull(false);
        QCOMPARE(kv::database::CountRows(*stock, QStringLiteral("select * from spisanie_point")),
                 lines);
    }

    // A stored line of an executed document took its quantity from the remainder already: saved
    // again, that quantity is its own to take. Batch 1 has 1 left after executed issue line 1 (6)
    // and write-off line 1 (3); batch 3 has 2; draft issue 2 holds a line of 1 from batch 1.
    void ownQuantityCountsBack_data() {
        // Each case saves a stored issue or write-off line with a batch and quantity, and names
        // the remainder the question should state.
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("batch");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("asked");  // the remainder the question names; "" none
        QTest::newRow("executed issue line unchanged") << 25 << 1 << 1 << "6"
                                                       << "";
        QTest::newRow("executed issue line within what is left") << 25 << 1 << 1 << "7"
                                                                 << "";
        QTest::newRow("executed issue line beyond it") << 25 << 1 << 1 << "7,5"
                                                       << "7";
        // Moved to batch 3, the 6 from batch 1 do not count; batch 3 has 2, which the question
        // names.
        QTest::newRow("executed issue line given another batch") << 25 << 1 << 3 << "6"
                                                                 << "2";
        QTest::newRow("draft issue line") << 25 << 2 << 1 << "1"
                                          << "";
        QTest::newRow("draft issue line beyond what is left") << 25 << 2 << 1 << "2"
                                                              << "1";
        QTest::newRow("executed write-off line unchanged") << 26 << 1 << 1 << "3"
                                                           << "";
        QTest::newRow("executed write-off line beyond it") << 26 << 1 << 1 << "5"
                                                           << "4";
        QTest::newRow("executed write-off line given another batch") << 26 << 1 << 3 << "3"
                                                                     << "2";
    }
    void ownQuantityCountsBack() {
        QFETCH(int, code);
        QFETCH(int, line);
        QFETCH(int, batch);
        QFETCH(QString, quantity);
        QFETCH(QString, asked);
        StockLinesFixture();
        Exec(
            "INSERT INTO storage (id, IDM, quantity, cost, id_receipt, status, "
            "date_realization) VALUES (3, 900, 2, 1, 1, 0, '2025-01-01')");
        Exec(
            "INSERT INTO expense (id, id_storage, quantity, id_expence_docum) VALUES (2, 1, 1, 2)");
        const bool issue = code == RegIssues;
        SaveTask t = Task(RegisterCode(code), line);
        // Issue line n belongs to issue n; the write-off line belongs to write-off 1.
        t.parentId = issue ? line : 1;
        Choose(t, 0, batch, QStringLiteral("Анальгин"));
        // The remainder an issue line shows: the batch's, its own line taken out.
        if (issue) Text(t, 1, StockRemainderText(db(), batch, kToday));
        Text(t, issue ? 2 : 1, quantity);
        t.isModified = false;  // the questions come whether she changed anything or not
        Answers answers;
        // No to the question, so the save ends refused.
        answers.script = {false};
        const SaveOutcome out = RunSave(db(), t, answers.asker());
        if (asked.isEmpty()) {
            QCOMPARE(answers.asked, QStringList());
            QCOMPARE(int(out.kind), int(SaveOutcome::Kind::Completed));
            return;
        }
        // The two questions differ in wording: the issue's has a comma and says «Остаток на
        // складе», the write-off's just «Остаток».
        QCOMPARE(answers.asked,
                 QStringList(
                     issue ? QStringLiteral("На складе не хватает средства, либо вы неправильно "
                                            "заполнили поле \"Количество\"! Остаток на складе: ") +
                                 asked + QStringLiteral(" единиц. Продолжить?")
                           : QStringLiteral("На складе не хватает средства либо вы неправильно "
                                            "заполнили поле \"Количество\"! Остаток: ") +
                                 asked + QStringLiteral(" единиц. Продолжить?")));
        QCOMPARE(int(out.kind), int(SaveOutcome::Kind::Refused));
    }

    // The lines of executed documents and the batches in stock never take stock below zero.
    // Batch 1 (10, executed receipt) gives 6 to an executed issue and 3 to an executed write-off;
    // issue 2 is a draft; batch 2 belongs to a draft receipt.
    void executedStockLines_data() {
        // Each case edits a line or batch drawing on batch 1 (or draft batch 2) and names the
        // refusal, if any.
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("id");      // the line or batch edited; 0 a new one
        QTest::addColumn<int>("parent");  // its document
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("refusal");  // how it ends; "" saved
        const QString line =
            "Документ выполнен, строку нельзя сохранить. На складе не хватает "
            "средства ";
        QTest::newRow("executed issue line within what is left") << 25 << 1 << 1 << "7"
                                                                 << "";
        QTest::newRow("executed issue line beyond it")
            << 25 << 1 << 1 << "8" << line + "%1: остаток 7, требуется 8.";
        // A new line of executed write-off 1 has only the 1 left to take.
        QTest::newRow("new line of an executed write-off")
            << 26 << 0 << 1 << "2" << line + "%1: остаток 1, требуется 2.";
        // A draft issue line is not held to the remainder: 50 saves.
        QTest::newRow("draft issue line") << 25 << 0 << 2 << "50"
                                          << "";
        // Receipt batch 1 (code 24) cannot drop below the 9 (6 + 3) taken by executed documents;
        // exactly 9 saves.
        QTest::newRow("receipt batch cut below what was taken")
            << 24 << 1 << 1 << "8"
            << "Количество партии %1 не может быть меньше, чем из нее уже выдано и списано "
               "выполненными документами: 9.";
        QTest::newRow("receipt batch cut to what was taken") << 24 << 1 << 1 << "9"
                                                             << "";
        // Batch 2 of a draft receipt (code 27) has nothing taken from it.
        QTest::newRow("batch of a draft receipt") << 27 << 2 << 0 << "1"
                                                  << "";
    }
    void executedStockLines() {
        QFETCH(int, code);
        QFETCH(int, id);
        QFETCH(int, parent);
        QFETCH(QString, quantity);
        QFETCH(QString, refusal);
        StockLinesFixture();
        SaveTask t = Task(RegisterCode(code), id);
        t.isModified = true;
        t.parentId = parent;
        // The batch checked after a refusal: 2 for code 27, 1 otherwise.
        const int batch = code == 27 ? 2 : 1;
        // Lines choose batch 1 in field 0 and put the quantity in field 2 (issue) or 1
        // (write-off); batches fill medicine 900, quantity, price 1 and the expiry in field 4.
        if (code == 25 || code == 26) {
            Choose(t, 0, 1, QStringLiteral("A"));
            Text(t, code == 25 ? 2 : 1, quantity);
        } else {
            Choose(t, 0, 900, QStringLiteral("Анальгин"));
            Text(t, 1, quantity);
            Text(t, 2, QStringLiteral("1"));
            Day(t, 4, QDate(2025, 1, 1));
        }
        const QString table = code == 25   ? QStringLiteral("expense")
                              : code == 26 ? QStringLiteral("spisanie_point")
                                           : QStringLiteral("storage");
        // Rows touching batch 1: lines by id_storage, the batch by its id.
        const QString rows = QStringLiteral("select * from ") + table +
                             QStringLiteral(" where id_storage=1 or id=1");
        const int before = Count(rows);
        Answers answers;
        const SaveOutcome out = RunSave(db(), t, answers.asker());
        if (refusal.isEmpty()) {
            QCOMPARE(out.problem.text, QString());
            QCOMPARE(int(out.kind), int(SaveOutcome::Kind::Completed));
            return;
        }
        // Every refusal names batch 1 by medicine, series and expiry.
        const QString name =
            QStringLiteral("\"Анальгин\" (серия \"A\", реализовать до 01.01.2025)");
        QCOMPARE(out.problem.text, refusal.arg(name));
        QCOMPARE(int(out.kind), int(SaveOutcome::Kind::Refused));
        QCOMPARE(Count(rows), before);
        QCOMPARE(Count(QStringLiteral("select * from storage where id=") + QString::number(batch) +
                       QStringLiteral(" and quantity=") + (batch == 1 ? "10" : "5")),
                 1);
        QCOMPARE(Count(QStringLiteral("select * from expense where id=1 and quantity=6")), 1);
    }

    // A batch that documents draw on keeps its medicine: those documents would otherwise say
    // another medicine was issued or written off. One nothing draws on may change it.
    void batchMedicineStaysWhileDrawnOn_data() {
        // Each case moves a batch to another medicine and says whether the save is refused.
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("refused");
        // Batch 1 is drawn on by executed issue 1 and write-off 1, whether opened as a receipt
        // line (24) or a stock batch (27); batch 2 of draft receipt 2 is drawn on by nothing.
        QTest::newRow("receipt line drawn on") << 24 << 1 << true;
        QTest::newRow("stock batch drawn on") << 27 << 1 << true;
        QTest::newRow("batch nothing draws on") << 27 << 2 << false;
    }
    void batchMedicineStaysWhileDrawnOn() {
        QFETCH(int, code);
        QFETCH(int, id);
        QFETCH(bool, refused);
        StockLinesFixture();
        Exec("INSERT INTO meds (IDM, mname) VALUES (901, 'Бинт')");
        SaveTask t = Task(RegisterCode(code), id);
        t.isModified = true;
        // A receipt line belongs to receipt 1; the stock batch screen has no parent.
        t.parentId = code == 24 ? 1 : 0;
        // Every case moves the batch to medicine 901 and keeps its quantity.
        Choose(t, 0, 901, QStringLiteral("Бинт"));
        Text(t, 1, id == 1 ? QStringLiteral("10") : QStringLiteral("5"));
        Text(t, 2, QStringLiteral("1"));
        Day(t, 4, QDate(2025, 1, 1));
        Answers answers;
        const SaveOutcome out = RunSave(db(), t, answers.asker());
        const QString batch = QStringLiteral("select * from storage where id=") +
                              QString::number(id) + QStringLiteral(" and IDM=");
        if (!refused) {
            QCOMPARE(out.problem.text, QString());
            QCOMPARE(Count(batch + QStringLiteral("901")), 1);
            return;
        }
        QCOMPARE(out.problem.text,
                 QStringLiteral("Средство партии \"Анальгин\" (серия \"A\", реализовать до "
                                "01.01.2025) нельзя заменить: партия используется в документах "
                                "расхода. Для другого средства добавьте новую партию."));
        QCOMPARE(out.problem.field, 0);
        QCOMPARE(int(out.kind), int(SaveOutcome::Kind::Refused));
        // Refused at field 0; the batch still has medicine 900.
        QCOMPARE(Count(batch + QStringLiteral("900")), 1);
    }

    // An opening batch arrives on its delivery date, which may not move past the first record
    // that draws on it (the executed issue of 05.03.2024). A receipt's batch arrives with its
    // receipt, whatever its own delivery date says.
    void batchDeliveryNotAfterItsUse_data() {
        // Each case sets batch 1's delivery date and names the refusal, if any.
        QTest::addColumn<bool>("opening");
        QTest::addColumn<QDate>("delivery");
        QTest::addColumn<QString>("refusal");
        // An opening batch may be delivered on 05.03.2024, the day of executed issue 1, but not on
        // 06.03.
        QTest::newRow("opening batch up to its first use") << true << QDate(2024, 3, 5) << "";
        QTest::newRow("opening batch past its first use")
            << true << QDate(2024, 3, 6)
            << "Партия \"Анальгин\" (серия \"A\", реализовать до 01.01.2025) уже использована "
               "раньше даты поставки: документ расхода № 1 от 05.03.2024. Измените дату поставки: "
               "не позже 05.03.2024.";
        // A receipt's batch arrives with its receipt, so 06.03 in its own field is not checked
        // against the issue.
        QTest::newRow("batch of a receipt") << false << QDate(2024, 3, 6) << "";
    }
    void batchDeliveryNotAfterItsUse() {
        QFETCH(bool, opening);
        QFETCH(QDate, delivery);
        QFETCH(QString, refusal);
        StockLinesFixture();
        // Turns batch 1 into an opening batch: status -1, no receipt, delivered on 01.03.2024.
        if (opening)
            Exec("UPDATE storage SET status=-1, id_receipt=0, rddate='2024-03-01' WHERE id=1");
        SaveTask t = Task(RegStock, 1);
        t.isModified = true;
        Choose(t, 0, 900, QStringLiteral("Анальгин"));
        Text(t, 1, QStringLiteral("10"));
        Text(t, 2, QStringLiteral("1"));
        Day(t, 4, QDate(2025, 1, 1));
        // Field 7 is the delivery date; field 4 is the expiry.
        Day(t, 7, delivery);
        Answers answers;
        const SaveOutcome out = RunSave(db(), t, answers.asker());
        QCOMPARE(out.problem.text, refusal);
        if (refusal.isEmpty()) return;
        QCOMPARE(out.problem.field, 7);
        // Refused: rddate stays 01.03.2024.
        QCOMPARE(Count("select * from storage where id=1 and rddate='2024-03-01'"), 1);
    }

    void fridgeDatePerRoomAndEquipment() {
        // Fridge 1 of room 1 has a reading on 01.06.2024: a second reading of that fridge on that
        // day is refused, while fridge 2 on the same day is not.
        Exec("INSERT INTO J_TEMP_REJ (IDR, IDFRG, jdate) VALUES (1, 1, '2024-06-01')");
        for (const auto& [fridge, refused] : {std::pair{1, true}, std::pair{2, false}}) {
            SaveTask t = Task(RegFridgeTemperature);
            Choose(t, 0, 1);
            Choose(t, 1, fridge);
            Day(t, 2, QDate(2024, 6, 1));
            QCOMPARE(CheckFieldRules(db(), t).has_value(), refused);
        }
    }

    // A reading of the same fridge of the room, or of the same storeroom, whose day is stored as
    // another tool writes it, on the day written there: the save names it rather than store a
    // second reading of the day; another fridge, another room, another day, the reading itself
    // are saved as ever.
    void readingBesideAnUnreadOne() {
        // ExecNative stores the days as raw text in forms other than the one the save writes:
        // "12/06/2024" for fridge 1 of room 1, and a date followed by a word for storeroom reading
        // 77.
        db().ExecNative(QStringLiteral(
            "INSERT INTO J_TEMP_REJ (IDR, IDFRG, jdate) VALUES (1, 1, '12/06/2024')"));
        db().ExecNative(QStringLiteral(
            "INSERT INTO J_TEMP_VL_R (JTVR, IDR, jdate) VALUES (77, 1, '2024-06-03 утром')"));
        // Each tuple: register, room, fridge (0 for storerooms), day of June 2024, and the stored
        // text the refusal must quote ("" for no refusal). Only the same room and fridge on the
        // day written there is refused.
        for (const auto& [code, room, fridge, day, unread] :
             {std::tuple{RegFridgeTemperature, 1, 1, 12, "12/06/2024"},
              std::tuple{RegFridgeTemperature, 1, 2, 12, ""},
              std::tuple{RegFridgeTemperature, 2, 1, 12, ""},
              std::tuple{RegFridgeTemperature, 1, 1, 13, ""},
              std::tuple{RegStoreroomClimate, 1, 0, 3, "2024-06-03 утром"},
              std::tuple{RegStoreroomClimate, 2, 0, 3, ""}}) {
            SaveTask t = Task(code);
            Choose(t, 0, room);
            const int date = code == RegFridgeTemperature ? 2 : 1;
            if (code == RegFridgeTemperature) Choose(t, 1, fridge);
            Day(t, date, QDate(2024, 6, day));
            // A storeroom's other fields, left empty, are asked for after the day.
            const std::optional<Problem> p = CheckFieldRules(db(), t);
            const QString named = QString::fromUtf8(unread);
            const bool besideUnread = p && p->text.contains(QStringLiteral("нельзя сверить"));
            QCOMPARE(besideUnread, !named.isEmpty());
            if (!besideUnread) continue;
            // The day is padded to two digits, so 3 gives "03.06.2024".
            QVERIFY2(p->text.startsWith(QStringLiteral("Запись за %1.06.2024 нельзя сверить")
                                            .arg(day, 2, 10, QLatin1Char('0'))) &&
                         p->text.contains(QStringLiteral("дата «") + named + u'»'),
                     qPrintable(p->text));
            QCOMPARE(p->field, date);
            // The refusal names the record for her to open: the only one of that day.
            QCOMPARE(int(p->named.size()), 1);
            QCOMPARE(p->named.front().code, code);
            // The named record's id, together with the stored text, finds exactly one row.
            QCOMPARE(
                Count(QStringLiteral("select * from %1 where %2=%3")
                          .arg(kv::core::RegisterTables(code), kv::core::RegisterKeyFields(code))
                          .arg(p->named.front().id)
                          .append(QStringLiteral(" and jdate='%1'").arg(named))),
                1);
        }
        // The reading whose day it is, given a day she types, is no other of itself.
        SaveTask own = Task(RegStoreroomClimate, 77);
        // Reading 77 itself, given its own day, must not be refused as beside an unread reading.
        Choose(own, 0, 1);
        Day(own, 1, QDate(2024, 6, 3));
        const std::optional<Problem> p = CheckFieldRules(db(), own);
        QVERIFY(!p || !p->text.contains(QStringLiteral("нельзя сверить")));
    }
};

// QTEST_GUILESS_MAIN runs the test slots without a GUI application; the .moc include is needed
// because the Q_OBJECT class is declared in this file.
QTEST_GUILESS_MAIN(TestEditorSave)
#include "test_editor_save.moc"
