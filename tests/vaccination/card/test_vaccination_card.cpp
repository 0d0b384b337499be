/*
 * Tests the vaccination card's logic apart from its window. This covers the table of its three own
 * fields, how a field table is laid out into columns, caption marking, the check applied on
 * leaving a text box, the deletion helpers, reading the vaccines allowed for a vaccination, and
 * SaveCard with its refusals and writes. Every test runs on one database file created in
 * initTestCase and reshaped by kFixture, reached as App().AppDb. Slots run in declaration order
 * and share that file, so tests that add rows or change types put them back before ending. Later
 * tests can then rely on priviv rows 1 to 3 and their med_priv lines.
 */
#include <QTest>

#include "core/app_state.h"
#include "database/create.h"
#include "database/db_procedures.h"
#include "platform/dao/database.h"
#include "testsupport.h"
#include "vaccination/card/vaccination_card.h"

using namespace kv::vaccination::card;
using kv::core::App;
using kv::registers::editor::Requirement;
using kv::registers::editor::StockVariant;

namespace {

// priviv keeps only row 1 from the new file and gains rows 2 and 3 with different type_priv
// values. meds and med_priv are emptied and refilled so that vaccination 2 allows meds 10 and 11,
// and vaccination 3 allows 10 and 12. Med 11's name contains a CR LF and med 12 has no name at
// all, which readVariants uses.
const char* const kFixture[] = {
    // Only the first row of a new file stays.
    "DELETE FROM priviv WHERE IDPR <> 1",
    "DELETE FROM meds",
    "DELETE FROM med_priv",
    "INSERT INTO priviv (IDPR, pname, type_priv) VALUES (2, 'Корь', 2)",
    "INSERT INTO priviv (IDPR, pname, type_priv) VALUES (3, 'Грипп', 1)",
    "INSERT INTO meds (IDM, mname, status) VALUES (10, 'Вакцина А', 2)",
    "INSERT INTO meds (IDM, mname, status) VALUES (11, 'Вакцина\r\nБ', 2)",
    "INSERT INTO meds (IDM, status) VALUES (12, 2)",
    "INSERT INTO med_priv (idpr, idm) VALUES (2, 10)",
    "INSERT INTO med_priv (idpr, idm) VALUES (2, 11)",
    "INSERT INTO med_priv (idpr, idm) VALUES (3, 10)",
    "INSERT INTO med_priv (idpr, idm) VALUES (3, 12)",
};

// A save of the card's own fields as the window would hand it over.
CardSaveTask Task(qint32 id, bool copy, const QString& name, std::optional<qint32> type,
                  const QString& note = {}) {
    // fields comes from CardFields(NameLocked(id, copy)), so the name field is locked exactly when
    // NameLocked says. values gets one FieldState per field, each marked as existing. The code
    // below fills index 0 with the name, 1 with the type list and 2 with the note.
    CardSaveTask t;
    t.fields = CardFields(NameLocked(id, copy));
    t.values.resize(t.fields.size());
    for (FieldState& v : t.values)
        v.exists = true;
    t.values[0].text = name;
    // With no type, values[1] keeps its default position and key. The "no type" refusal row relies
    // on this to get the type-required message. With a type, position and key both take the type
    // number.
    if (type) {
        t.values[1].position = *type;
        t.values[1].key = *type;
        t.values[1].text = QStringLiteral("Прививка");
    }
    t.values[2].text = note;
    // recordId 0 asks for a new row. isModified is set so SaveCard does not skip the write;
    // unchangedCardWritesNothing clears it to test that path.
    t.recordId = id;
    t.copyMode = copy;
    t.isModified = true;
    return t;
}

// Counts the rows a query returns on the app's database. Tests compare counts before and after a
// save to show that nothing was written.
int Count(const QString& sql) {
    return kv::database::CountRows(*App().AppDb, sql);
}
// Reads one named field of the query's row. Used to check stored names, notes and types.
QVariant Value(const QString& sql, const QString& field) {
    return kv::database::LookupValue(*App().AppDb, sql, field);
}

// Makes n text fields that are identical except for the third member, which is set to the loop
// index. This way, layout's height and column break depend on the count alone.
std::vector<EditorField> SingleRowFields(int n) {
    std::vector<EditorField> fields;
    for (int i = 0; i < n; ++i)
        fields.push_back({kCardCode, StockVariant::AnyStock, i, "Поле", FieldKind::Text, "x", 0, 2,
                          0, CheckKind::NoCheck, Requirement::Optional});
    return fields;
}

}  // namespace

class TestVaccinationCard : public QObject {
    Q_OBJECT

    kv::test::TestEnvironment env_;
    kv::dao::Database& db() { return *App().AppDb; }

  private slots:
    // The fixture runs through db(), the app's database, right after the file is created.
    void initTestCase() {
        QVERIFY(kv::database::CreateDatabaseFile(env_.path(QStringLiteral("card.mdb")), false));
        kv::test::ExecuteAll(db(), kFixture);
    }
    void cleanupTestCase() { App().Reset(); }

    // CardFields yields three fields whose first has locked set to 1 or 0 from its argument. The
    // second field's listOrLength is 36. NameLocked holds only for row 1 opened without copy: a
    // copy of row 1, or any other row, keeps the name editable.
    void cardTable() {
        const auto fields = CardFields(true);
        QCOMPARE(fields.size(), size_t(3));
        QCOMPARE(fields[0].locked, 1);
        QCOMPARE(CardFields(false)[0].locked, 0);
        QCOMPARE(fields[1].listOrLength, 36);
        QVERIFY(NameLocked(1, false));
        QVERIFY(!NameLocked(1, true));
        QVERIFY(!NameLocked(2, false));
    }

    // The heights fit 340 plus 360 per control row: 12 rows give 4660 and 13 give 5020. The card's
    // three fields fill four rows, because its note takes two, which gives 340 + 4 × 360 = 1780. A
    // fourteenth field starts a second column, adding 6500 to the width: 7140 becomes 13640.
    void layout_data() {
        QTest::addColumn<int>("fields");  // 0: the card's own table
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("lastColumn");
        QTest::newRow("card") << 0 << 7140 << 1780 << 0;
        QTest::newRow("13 fields close one column") << 13 << 7140 << 5020 << 0;
        QTest::newRow("a 14th starts a second") << 14 << 13640 << 5020 << 1;
        QTest::newRow("12 fields") << 12 << 7140 << 4660 << 0;
    }
    void layout() {
        QFETCH(int, fields);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, lastColumn);
        // Row "card" lays out the real card table unlocked. The other rows use the synthetic
        // single-row fields.
        const auto table = fields == 0 ? CardFields(false) : SingleRowFields(fields);
        const CardLayout l = LayOutCard(table);
        QCOMPARE(l.frameWidth, width);
        QCOMPARE(l.frameHeight, height);
        QCOMPARE(l.lastColumn, lastColumn);
        // Whatever the fields, the window adds 200 to the frame width, and kListHeight plus 860 to
        // the frame height.
        QCOMPARE(l.windowWidth, width + 200);
        QCOMPARE(l.windowHeight, kListHeight + height + 860);
        // With 14 fields, field 12 is the last of column 0 at control row 12, and field 13 opens
        // column 1 at row 0. So one column holds 13 rows.
        if (fields == 14) {
            QCOMPARE(l.places[12].column, 0);
            QCOMPARE(l.places[12].controlRow, 12);
            QCOMPARE(l.places[13].column, 1);
            QCOMPARE(l.places[13].controlRow, 0);
        }
        if (fields == 0) {  // the note takes rows 2 and 3, its label on the second
            QCOMPARE(l.places[2].controlRow, 2);
            QCOMPARE(l.places[2].labelRow, 3);
        }
    }

    // The data pairs a frame of 7140 with a middle column of 7000, and 30000 with 10000. The first
    // and last columns stay 0 in both cases.
    void variantColumnWidths() {
        QCOMPARE(VariantColumnWidths(7140), (std::vector<int>{0, 7000, 0}));
        QCOMPARE(VariantColumnWidths(30000), (std::vector<int>{0, 10000, 0}));
    }

    // CardCaption joins the register name with the stored name, or for a new card with a fixed
    // new-card text already ending in " *". MarkModified adds the mark only when the flag it
    // receives is false, and returns the flag as true. Feeding its own result back in therefore
    // leaves a single mark. UnmarkedCaption drops a trailing " *" and leaves an unmarked caption
    // as it is.
    void captionMarks() {
        QCOMPARE(CardCaption(QStringLiteral("Прививки"), true, QStringLiteral("Корь")),
                 QStringLiteral("Прививки: Новая прививка *"));
        QCOMPARE(CardCaption(QStringLiteral("Прививки"), false, QStringLiteral("Корь")),
                 QStringLiteral("Прививки: Корь"));
        // A stored card is marked on its first change only.
        Marked m = MarkModified(QStringLiteral("Прививки: Корь"), false);
        QCOMPARE(m.caption, QStringLiteral("Прививки: Корь *"));
        QVERIFY(m.modified);
        m = MarkModified(m.caption, m.modified);
        QCOMPARE(m.caption, QStringLiteral("Прививки: Корь *"));
        // A new card comes marked.
        m = MarkModified(QStringLiteral("Прививки: Новая прививка *"), true);
        QCOMPARE(m.caption, QStringLiteral("Прививки: Новая прививка *"));
        QCOMPARE(UnmarkedCaption(QStringLiteral("Прививки: Новая прививка *")),
                 QStringLiteral("Прививки: Новая прививка"));
        QCOMPARE(UnmarkedCaption(QStringLiteral("Прививки: Корь")),
                 QStringLiteral("Прививки: Корь"));
        // With true, the message names the copy case. The window test missingRow checks the edit
        // wording as well.
        QCOMPARE(NotFoundMessage(true),
                 QStringLiteral("Не найдена копируемая запись. Обновите окно (F5), выделите "
                                "другую строку."));
    }

    // A name keeps its full stops; only a number's "." becomes its decimal comma.
    void leaveText_data() {
        // A refused text still carries the converted comma, as "1.5x" becoming "1,5x" shows, so
        // the box keeps what was typed. An empty text is refused under check 2.
        QTest::addColumn<int>("check");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("result");
        QTest::addColumn<bool>("refused");
        QTest::newRow("name") << 0 << "Гепатит В. (детск.)"
                              << "Гепатит В. (детск.)" << false;
        QTest::newRow("decimal") << 2 << "1.5"
                                 << "1,5" << false;
        QTest::newRow("decimal refused") << 2 << "1.5x"
                                         << "1,5x" << true;
        QTest::newRow("empty decimal refused") << 2 << ""
                                               << "" << true;
    }
    void leaveText() {
        QFETCH(int, check);
        QFETCH(QString, text);
        QFETCH(QString, result);
        QFETCH(bool, refused);
        // CheckKind is cast from the int column, so the data values must match the enum's numbers.
        const TextLeave out = LeaveText(CheckKind(check), text);
        QCOMPARE(out.text, result);
        QCOMPARE(out.refused, refused);
    }

    void deletionRules() {
        // The results are zero-based rows clamped to what is left: two rows left give at most 1,
        // and none left gives -1. VariantKey turns key text into a number and gives 0 for a blank
        // or non-numeric text.
        QCOMPARE(RowAfterDelete(5, 2), 1);   // the row now at the deleted place
        QCOMPARE(RowAfterDelete(2, 4), 1);   // the last rows went: the new last one
        QCOMPARE(RowAfterDelete(0, 1), -1);  // all went
        QCOMPARE(VariantKey(QStringLiteral("12")), 12);
        QCOMPARE(VariantKey(QStringLiteral(" ")), 0);
        QCOMPARE(VariantKey(QStringLiteral("x")), 0);
    }

    void readVariants() {
        // Keys come back as text. Med 11's CR LF reads back as a single space in its name. For
        // vaccination 3, nameless med 12 appears second, with a single space as its name.
        // Vaccination 0 has no lines, so the result is empty.
        const auto rows = ReadVariants(db(), 2);
        QCOMPARE(rows.size(), size_t(2));
        QCOMPARE(rows[0].name, QStringLiteral("Вакцина А"));
        QCOMPARE(rows[0].key, QStringLiteral("10"));
        QCOMPARE(rows[1].name, QStringLiteral("Вакцина Б"));
        const auto nameless = ReadVariants(db(), 3);
        QCOMPARE(nameless.size(), size_t(2));
        QCOMPARE(nameless[1].name, QStringLiteral(" "));
        QVERIFY(ReadVariants(db(), 0).empty());
    }

    // field is the index the refusal points focus at: 0 for the name, 1 for the type. The repeat
    // check trims and ignores letter case, so " корь " saved as row 3 clashes with row 2's "Корь"
    // and the message quotes the trimmed text. A copy of row 2 that keeps its name clashes too,
    // because the copy becomes a different row.
    void saveRefusals_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("copy");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("type");  // -1: none chosen
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("message");
        const QString required =
            QStringLiteral("Необходимо обязательно заполнить поле \"Наименование заболевания\".");
        QTest::newRow("blank name") << 0 << false << "   " << 1 << 0 << required;
        QTest::newRow("no type")
            << 0 << false << "Оспа" << -1 << 1
            << "Необходимо обязательно выбрать строку в списке \"Тип прививки\".";
        QTest::newRow("another row's name in other letters")
            << 3 << false << " корь " << 1 << 0
            << "Значение \"корь\" поля \"Наименование заболевания\" уже имеется в другой строке "
               "справочника. Измените введенное значение.";
        QTest::newRow("a copy keeping its source's name")
            << 2 << true << "Корь" << 2 << 0
            << "Значение \"Корь\" поля \"Наименование заболевания\" уже имеется в другой строке "
               "справочника. Измените введенное значение.";
    }
    void saveRefusals() {
        QFETCH(int, id);
        QFETCH(bool, copy);
        QFETCH(QString, name);
        QFETCH(int, type);
        QFETCH(int, field);
        QFETCH(QString, message);
        const int rows = Count(QStringLiteral("select * from priviv"));
        const CardSaveOutcome out =
            SaveCard(db(), Task(id, copy, name, type < 0 ? std::nullopt : std::optional(type)));
        QVERIFY(out.problem);
        QCOMPARE(out.problem->text, message);
        QCOMPARE(out.problem->field, field);
        QVERIFY(!out.stored);
        QCOMPARE(out.recordId, id);
        QCOMPARE(Count(QStringLiteral("select * from priviv")), rows);
        QCOMPARE(Value(QStringLiteral("select * from priviv where idpr=2"), "pname").toString(),
                 QStringLiteral("Корь"));
    }

    // A vaccination used by the journal keeps a type the journal's filter offers: made a reaction
    // test, its rows would be in no list. Refused, naming their number and the journal; another
    // vaccination type, or a type no row depends on, saves.
    void typeKeepsTheRowsInTheirList() {
        // Row 40 gets type 0, three j_priviv rows name vaccination 2, and one reaction row names
        // 40. These are the counts 3 and 1 that the messages quote.
        db().Execute(
            QStringLiteral("INSERT INTO priviv (IDPR, pname, type_priv) VALUES (40, "
                           "'Манту 2', 0)"));
        for (int i = 0; i < 3; ++i)
            db().Execute(QStringLiteral("INSERT INTO j_priviv (IDPR, IDCH, jpdate1) VALUES (2, 1, "
                                        "#03/0%1/2024#)")
                             .arg(i + 1));
        db().Execute(
            QStringLiteral("INSERT INTO j_priviv_reaction (IDPR, IDCH, date_pri) VALUES "
                           "(40, 1, #03/01/2024#)"));
        // The cases run in order on the same rows. Changing 2 to type 0 and 40 to type 1 are
        // refused. Changing 2 to 1 saves. Row 3 has no journal rows, so its change to 0 saves.
        const struct {
            qint32 id;
            const char* name;
            int type;
            const char* message;  // nullptr: saved
        } rows[] = {
            {2, "Корь", 0,
             "Изменение не сохранено: \"Корь\" используется в \"Прививочный журнал\" (строк: 3), "
             "и после изменения эти строки не будут показаны там ни при каком отборе. Верните "
             "прежнее значение."},
            {40, "Манту 2", 1,
             "Изменение не сохранено: \"Манту 2\" используется в \"Журнал реакции\" (строк: 1), "
             "и после изменения эти строки не будут показаны там ни при каком отборе. Верните "
             "прежнее значение."},
            {2, "Корь", 1, nullptr},
            {3, "Грипп", 0, nullptr},
        };
        for (const auto& row : rows) {
            const QString stored = QStringLiteral("select * from priviv where idpr=%1").arg(row.id);
            const int before = Value(stored, "type_priv").toInt();
            const CardSaveOutcome out =
                SaveCard(db(), Task(row.id, false, QString::fromUtf8(row.name), row.type));
            QCOMPARE(out.problem ? out.problem->text : QString(), QString::fromUtf8(row.message));
            QCOMPARE(out.stored, !row.message);
            if (row.message) QCOMPARE(out.problem->field, 1);
            // A refusal leaves type_priv as it was read before the save, and a save writes the
            // requested type.
            QCOMPARE(Value(stored, "type_priv").toInt(), row.message ? before : row.type);
        }
        // Puts the fixture's types back and removes row 40 and the journal rows, so later tests
        // see rows 1 to 3 as kFixture left them.
        db().Execute(QStringLiteral("UPDATE priviv SET type_priv = 2 WHERE IDPR = 2"));
        db().Execute(QStringLiteral("UPDATE priviv SET type_priv = 1 WHERE IDPR = 3"));
        db().Execute(QStringLiteral("DELETE FROM priviv WHERE IDPR = 40"));
        db().Execute(QStringLiteral("DELETE FROM j_priviv"));
        db().Execute(QStringLiteral("DELETE FROM j_priviv_reaction"));
    }

    void unchangedCardWritesNothing() {
        // With isModified false, SaveCard writes nothing and reports no second key. savedTypeKey
        // still gives the task's type 2, which differs from row 3's stored type 1.
        CardSaveTask t = Task(3, false, QStringLiteral("Другое"), 2);
        t.isModified = false;
        const CardSaveOutcome out = SaveCard(db(), t);
        QVERIFY(!out.refused());
        QVERIFY(!out.stored);
        QCOMPARE(out.savedTypeKey, 2);
        QVERIFY(!out.secondRecordId);
        QCOMPARE(Value(QStringLiteral("select * from priviv where idpr=3"), "pname").toString(),
                 QStringLiteral("Грипп"));
    }

    void newCardThenEdit() {
        // For a new card, the name is trimmed before storing, the empty note becomes Null, and
        // recordId gets the new key, above the fixture's 3. secondRecordId is filled, here with 1,
        // where the unchanged save above left it empty.
        CardSaveOutcome out = SaveCard(db(), Task(0, false, QStringLiteral("  Оспа  "), 1));
        QVERIFY(!out.refused());
        QVERIFY(out.stored);
        QVERIFY(out.recordId > 3);
        QCOMPARE(out.secondRecordId, std::optional<qint32>(1));
        QCOMPARE(out.savedTypeKey, 1);
        const QString row = QStringLiteral("select * from priviv where idpr=%1").arg(out.recordId);
        QCOMPARE(Value(row, "pname").toString(), QStringLiteral("Оспа"));
        QVERIFY(Value(row, "comment").isNull());  // an empty note is Null
        QCOMPARE(Value(row, "type_priv").toInt(), 1);

        // Its own stored name is no repeat; the same row is updated.
        const int rows = Count(QStringLiteral("select * from priviv"));
        // Saving the stored row under its own name is no repeat. The row count stays the same and
        // the note and type are updated in place.
        out = SaveCard(db(), Task(out.recordId, false, QStringLiteral("Оспа"), 0,
                                  QStringLiteral("ревакцинация")));
        QVERIFY(out.stored);
        QCOMPARE(Count(QStringLiteral("select * from priviv")), rows);
        QCOMPARE(Value(row, "comment").toString(), QStringLiteral("ревакцинация"));
        QCOMPARE(Value(row, "type_priv").toInt(), 0);
        // Rewrites the select into a delete of the same row, removing the card this test added.
        db().Execute(QString(row).replace(QStringLiteral("select *"), QStringLiteral("delete")));
    }

    void copyTakesTheSourcesVaccines() {
        // A copy of row 2 becomes a new row and takes row 2's med_priv lines, meds 10 and 11. Row
        // 2 keeps its own two lines. Both the copy's lines and its row are deleted at the end.
        const CardSaveOutcome out = SaveCard(db(), Task(2, true, QStringLiteral("Корь 2"), 2));
        QVERIFY(out.stored);
        QVERIFY(out.recordId != 2);
        QCOMPARE(Count(QStringLiteral("select * from med_priv where idpr=%1").arg(out.recordId)),
                 2);
        QCOMPARE(Count(QStringLiteral("select * from med_priv where idpr=%1 and idm=11")
                           .arg(out.recordId)),
                 1);
        QCOMPARE(Count(QStringLiteral("select * from med_priv where idpr=2")), 2);
        db().Execute(QStringLiteral("delete from med_priv where idpr=%1").arg(out.recordId));
        db().Execute(QStringLiteral("delete from priviv where idpr=%1").arg(out.recordId));
    }

    void refusedWriteStoresNothing() {
        // A file opened for reading only refuses the row: reported, nothing stored.
        const QString path = env_.path(QStringLiteral("readonly.mdb"));
        // The main database is moved out so that creating the second file does not replace it.
        // Whatever creation leaves in App().AppDb is dropped before the read-only open, and the
        // main database is put back right after.
        auto main = std::move(App().AppDb);
        QVERIFY(kv::database::CreateDatabaseFile(path, false));
        App().AppDb.reset();
        auto readOnly = kv::dao::Database::OpenReadOnly(path);
        App().AppDb = std::move(main);
        const QString all = QStringLiteral("select * from priviv");
        const int rows = kv::database::CountRows(*readOnly, all);
        // The save gets the read-only database directly. The failure comes back as storeError, a
        // fixed prefix followed by the database's own text, with recordId still 0 and the row
        // count unchanged.
        const CardSaveOutcome out = SaveCard(*readOnly, Task(0, false, QStringLiteral("Оспа"), 1));
        QVERIFY(!out.stored);
        QVERIFY(out.storeError.startsWith(QStringLiteral(
            "Возникла ошибка при сохранении данных. Проверьте, изменились ли данные в "
            "справочнике. Ошибка: ")));
        QCOMPARE(out.recordId, 0);
        QCOMPARE(kv::database::CountRows(*readOnly, all), rows);
    }

    void deleteLines() {
        // Med 10 is now allowed for vaccinations 2, 3 and 5. DeleteStatement inlines the med key
        // and the vaccination into the text. Deleting keys 10 and 99 from vaccination 3 removes
        // only (3, 10). That leaves 3 with med 12, and med 10 with the lines of 2 and 5.
        db().Execute(QStringLiteral("INSERT INTO med_priv (idpr, idm) VALUES (5, 10)"));
        const qint32 keys[] = {10, 99};
        QCOMPARE(DeleteStatement(10, 3),
                 QStringLiteral("DELETE med_priv.* From med_priv WHERE (med_priv.idm) =10 and "
                                "idpr = 3;"));
        // Only the line really deleted counts: a key without a line is none.
        QCOMPARE(DeleteVariantLines(db(), 3, keys), 1);
        QCOMPARE(Count(QStringLiteral("select * from med_priv where idpr=3")), 1);
        QCOMPARE(Count(QStringLiteral("select * from med_priv where idm=10")), 2);
    }
};

// The GUI-less main creates no application with windows, as none of these tests shows one.
QTEST_GUILESS_MAIN(TestVaccinationCard)
#include "test_vaccination_card.moc"
