/*
 * Checks the register lookup tables of core/registers, where each RegisterCode indexes parallel
 * tables of database table names, key fields, titles, item names, caption fields, related
 * registers and window kinds. Sample rows pin whole entries at once, and the bounds tests pin the
 * last valid index of each table. Every accessor must throw kv::Error with SubscriptOutOfRange for
 * a code past its table. RegisterCodeByTitle must map each title back to its code, and
 * AppState::Reset must return the shared application state to its defaults.
 */
#include <QtTest>
#include <functional>

#include "core/app_state.h"
#include "core/registers.h"
#include "platform/error.h"
#include "testsupport.h"

using namespace kv::core;

class TestRegisters : public QObject {
    Q_OBJECT

    kv::test::TestEnvironment env_;

  private slots:
    void fullRows_data();
    void fullRows();
    void tableBounds();
    void outOfRange_data();
    void outOfRange();
    void linesHaveTableButNoTexts_data();
    void linesHaveTableButNoTexts();
    void lowerCaseKeyFields();
    void windowKinds();
    void titlesIdentifyOneCode();
    void appStateReset();
};

// related is -1 where a code has no related register; an empty string means the table has no text
// for that code.
void TestRegisters::fullRows_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("itemName");
    QTest::addColumn<int>("captionField");
    QTest::addColumn<int>("related");

    // Code 0 has an item name but no title and a caption field of 1.
    QTest::newRow("0 organisation: item name, no window") << 0 << "INF"
                                                          << "IDLU"
                                                          << ""
                                                          << "Организация" << 1 << -1;
    QTest::newRow("4 children") << 4 << "child"
                                << "IDCH"
                                << "Дети"
                                << "Ребенок" << 1 << 3;
    // The receipts use the lower-case key "id", caption field 0, and relate to code 27.
    QTest::newRow("24 receipts with their batches") << 24 << "receipt"
                                                    << "id"
                                                    << "Приход"
                                                    << "Приход" << 0 << 27;
    // Code 43 has nothing in any text table and no related register.
    QTest::newRow("43 names nothing") << 43 << ""
                                      << ""
                                      << ""
                                      << "" << 0 << -1;
    QTest::newRow("44 upper-case table, caption field 2")
        << 44 << "J_SAN"
        << "IDJSAN"
        << "Журнал санации полости рта"
        << "Журнал санации полости рта" << 2 << -1;
    QTest::newRow("45 title and item name differ")
        << 45 << ""
        << ""
        << "Журнал учета приема детей в Ясли-Детский сад"
        << "Журнал учета приема детей в ясли-сад" << 0 << 46;
    QTest::newRow("56 item name without title") << 56 << ""
                                                << ""
                                                << ""
                                                << "Прививочный журнал" << 0 << 19;
    QTest::newRow("63 lower-case key") << 63 << "j_zdor_sotrud"
                                       << "idjzsotr"
                                       << "Гигиенический журнал (сотрудники)"
                                       << "Гигиенический журнал (сотрудники)" << 0 << -1;
    QTest::newRow("66 last related entry") << 66 << "period_ozenki"
                                           << "IDPEROZ"
                                           << "Периоды оценивания инд. развития"
                                           << "Период оценивания инд. развития" << 1 << -1;
}

void TestRegisters::fullRows() {
    QFETCH(int, code);
    QFETCH(QString, table);
    QFETCH(QString, key);
    QFETCH(QString, title);
    QFETCH(QString, itemName);
    QFETCH(int, captionField);
    QFETCH(int, related);
    // Each accessor is read for the same code, so one row pins a whole entry across all tables.
    const auto c = RegisterCode(code);
    QCOMPARE(RegisterTables(c), table);
    QCOMPARE(RegisterKeyFields(c), key);
    QCOMPARE(RegisterTitles(c), title);
    QCOMPARE(RegisterItemNames(c), itemName);
    // Caption field and related register are cast to int to compare with the int columns.
    QCOMPARE(int(RegisterCaptionFields(c)), captionField);
    QCOMPARE(int(RelatedRegisters(c)), related);
}

// The last entry of each table is there; the first one past it is not (see outOfRange).
void TestRegisters::tableBounds() {
    // The main tables hold codes 0 to 71 and RelatedRegisters only 0 to 66.
    QCOMPARE(RegisterTableSize, 72);
    QCOMPARE(RelatedRegistersSize, 67);
    QCOMPARE(RegisterTitles(71),
             QStringLiteral("Журнал учета температуры и влажности в складских помещениях"));
    QCOMPARE(RegisterTables(71), QStringLiteral("J_TEMP_VL_R"));
    QCOMPARE(RegisterKeyFields(71), QStringLiteral("JTVR"));
    // Code 66 is the last related entry and itself relates to nothing.
    QCOMPARE(int(RelatedRegisters(66)), -1);
}

using Reader = std::function<void(RegisterCode)>;
// Lets a std::function be stored in a test data column.
Q_DECLARE_METATYPE(Reader)

void TestRegisters::outOfRange_data() {
    QTest::addColumn<Reader>("reader");
    QTest::addColumn<int>("code");

    // Every accessor is wrapped with the same signature, so one loop builds rows for all seven.
    const QList<QPair<const char*, Reader>> readers{
        {"RegisterTables", [](RegisterCode c) { RegisterTables(c); }},
        {"RegisterKeyFields", [](RegisterCode c) { RegisterKeyFields(c); }},
        {"RegisterCaptionFields", [](RegisterCode c) { RegisterCaptionFields(c); }},
        {"RegisterItemNames", [](RegisterCode c) { RegisterItemNames(c); }},
        {"RegisterTitles", [](RegisterCode c) { RegisterTitles(c); }},
        {"RelatedRegisters", [](RegisterCode c) { RelatedRegisters(c); }},
        {"RegisterWindowKind", [](RegisterCode c) { RegisterWindowKind(c); }},
    };
    for (const auto& [name, reader] : readers) {
        // -1 and 72 lie just outside the main tables; the two named codes must be refused by every
        // accessor as well.
        for (int code : {-1, 72, int(RegDevelopmentResultEntry), int(RegSanitationFillDefaults)}) {
            QTest::addRow("%s(%d)", name, code) << reader << code;
        }
    }
    // RelatedRegisters ends at 66 although the other tables go on.
    for (int code : {67, 71}) {
        // Codes 67 and 71 are valid in the other tables but lie past RelatedRegisters.
        QTest::addRow("RelatedRegisters(%d)", code)
            << Reader([](RegisterCode c) { RelatedRegisters(c); }) << code;
    }
}

// A reader that returns normally reaches QFAIL; a throw is checked for both its error number and
// its description text.
void TestRegisters::outOfRange() {
    QFETCH(Reader, reader);
    QFETCH(int, code);
    try {
        reader(RegisterCode(code));
        QFAIL("no error for a code outside the table");
    } catch (const kv::Error& e) {
        QCOMPARE(e.number(), kv::err::SubscriptOutOfRange);
        QCOMPARE(e.description(),
                 QStringLiteral("Индекс выходит за пределы допустимого диапазона"));
    }
}

void TestRegisters::linesHaveTableButNoTexts_data() {
    QTest::addColumn<int>("code");
    // These codes have a table name but empty title and item name.
    for (int code : {30, 31, 32, 33, 40, 55, 68})
        QTest::addRow("%d", code) << code;
}

void TestRegisters::linesHaveTableButNoTexts() {
    QFETCH(int, code);
    QVERIFY(!RegisterTables(RegisterCode(code)).isEmpty());
    QVERIFY(RegisterTitles(RegisterCode(code)).isEmpty());
    QVERIFY(RegisterItemNames(RegisterCode(code)).isEmpty());
}

void TestRegisters::lowerCaseKeyFields() {
    // Codes 23 to 27 and 30 to 32 all use the lower-case key "id".
    for (RegisterCode code : {23, 24, 25, 26, 27, 30, 31, 32}) {
        QCOMPARE(RegisterKeyFields(code), QStringLiteral("id"));
    }
    QCOMPARE(RegisterKeyFields(RegVaccineMedicines), QStringLiteral("idm"));
    QCOMPARE(RegisterKeyFields(RegAnthropometry), QStringLiteral("idjanizm"));
}

void TestRegisters::windowKinds() {
    QList<int> grids;
    // Exactly six codes open as a grid; the checks below cover the other three kinds.
    for (RegisterCode code = 0; code < RegisterTableSize; ++code) {
        if (RegisterWindowKind(code) == WindowKind::Grid) grids << code;
    }
    QCOMPARE(grids, (QList<int>{9, 10, 35, 47, 63, 71}));
    QCOMPARE(RegisterWindowKind(RegDevelopmentRegister), WindowKind::None);
    QCOMPARE(RegisterWindowKind(RegOrganisation), WindowKind::NoWindow);
    QCOMPARE(RegisterWindowKind(RegAdmissionRegister), WindowKind::List);
    QCOMPARE(RegisterWindowKind(RegDisinfection), WindowKind::List);
}

// The dispatcher finds a window by its caption, so every title must lead back to its code.
void TestRegisters::titlesIdentifyOneCode() {
    // Counting titled codes keeps the loop from passing with few or no titles; more than 50 must
    // be checked.
    int titled = 0;
    for (RegisterCode code = 0; code < RegisterTableSize; ++code) {
        const QString title = RegisterTitles(code);
        if (title.isEmpty()) continue;
        ++titled;
        // A duplicate title would make one of the two codes fail this compare.
        QCOMPARE(RegisterCodeByTitle(title), std::optional<RegisterCode>(code));
    }
    QVERIFY(titled > 50);
    // Empty text, another letter case and a trailing blank are all refused, so only exact titles
    // match.
    QCOMPARE(RegisterCodeByTitle(QString()), std::nullopt);
    QCOMPARE(RegisterCodeByTitle(QStringLiteral("дети")), std::nullopt);  // letter case counts
    QCOMPARE(RegisterCodeByTitle(QStringLiteral("Дети ")), std::nullopt);
}

void TestRegisters::appStateReset() {
    AppState& app = App();
    // App() returns the same object on every call, so the changes below reach the shared state.
    QCOMPARE(&App(), &app);
    // Each field gets a non-default value so that Reset has something to restore.
    app.CurrentRegisterCode = RegAttendance;
    app.CurrentRecordId = 17;
    app.CopyMode = true;
    app.DocumentDate = QDate(2024, 3, 1);
    app.RefreshAfterSave = -1;
    app.ShowRemovedSwitch = false;
    app.MonthNames << QStringLiteral("Январь");

    app.Reset();
    QCOMPARE(app.CurrentRegisterCode, RegisterCode(0));
    QCOMPARE(app.CurrentRecordId, 0);
    QVERIFY(!app.CopyMode);
    QVERIFY(app.DocumentDate.isNull());
    QCOMPARE(app.RefreshAfterSave, 0);
    // ShowRemovedSwitch defaults to true, which is why it is set false above; TypeAheadEnabled is
    // only checked after Reset.
    QVERIFY(app.ShowRemovedSwitch);
    QVERIFY(app.TypeAheadEnabled);
    QVERIFY(app.MonthNames.isEmpty());
    QVERIFY(!app.AppDb);
}

// Runs the tests with no GUI application object.
QTEST_GUILESS_MAIN(TestRegisters)
#include "test_registers.moc"
