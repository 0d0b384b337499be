// What the list window decides by register code: toolbar set-up, settings keys and restored
// positions and periods, the list and command of keys and toolbar, sorting, status line and the
// general print's title.

#include <QtTest>

#include "registers/list/list_definition.h"
#include "registers/list/list_window_rules.h"

using namespace kv::registers;

class TestListWindowRules : public QObject {
    Q_OBJECT

  private slots:
    // Each data row gives a register code, the tool buttons expected on screen in toolbar order,
    // whether there is a print menu, the menu's items and the left offset of the filter frame.
    void toolbar_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("buttons");  // shown buttons (not separators)
        QTest::addColumn<bool>("printMenu");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<int>("frameLeft");
        // The four record buttons most rows share; register-specific buttons follow them because
        // the slot collects shown buttons in the order ToolbarButtons() lists them.
        const QStringList record{"keyAdd", "keyEdit", "keyCopy", "keyDel"};
        QTest::newRow("1") << 1 << record << false << QStringList() << 1980;
        QTest::newRow("3") << 3 << (record + QStringList{"keyImp", "keyUp", "keyDown"}) << false
                           << QStringList() << 2780;
        QTest::newRow("4") << 4 << (record + QStringList{"keyImp", "PrintV", "keyJpriem"}) << true
                           << QStringList{"keyCardPriv", "keyprivc"} << 3090;
        QTest::newRow("7") << 7 << QStringList{"keyEdit"} << false << QStringList() << 350;
        QTest::newRow("13") << 13 << (record + QStringList{"PrintV"}) << true
                            << QStringList{"keyJkontrol", "keyJkvarc"} << 2680;
        QTest::newRow("19") << 19 << (record + QStringList{"keyMakePL", "keyPlan", "PrintV"})
                            << false << QStringList() << 2750;
        // The frame offset does not follow the button count alone: 45 with one button and 58 with
        // none both expect 60.
        QTest::newRow("45") << 45 << QStringList{"keyImp"} << false << QStringList() << 60;
        QTest::newRow("58") << 58 << QStringList() << false << QStringList() << 60;
        QTest::newRow("61") << 61 << (record + QStringList{"PrintV"}) << true
                            << QStringList{"PrintVJD", "PrintVJDDR", "PrintVOtch"} << 2180;
        QTest::newRow("66") << 66 << (record + QStringList{"keyCopyTo", "keyUp", "keyDown"})
                            << false << QStringList() << 2780;
    }
    // Keeps only entries of kind Button that the setup shows, so separators never reach the
    // comparison and the order is that of the master button list.
    void toolbar() {
        QFETCH(int, code);
        QFETCH(QStringList, buttons);
        QFETCH(bool, printMenu);
        QFETCH(QStringList, items);
        QFETCH(int, frameLeft);
        const ToolbarSetup s = ToolbarSetupFor(RegisterCode(code));
        QStringList shown;
        for (const ToolbarButton& b : ToolbarButtons())
            if (b.kind == ToolKind::Button && s.IsShown(QString::fromUtf16(b.key)))
                shown << QString::fromUtf16(b.key);
        QCOMPARE(shown, buttons);
        QCOMPARE(s.printMenu, printMenu);
        QCOMPARE(s.printItems, items);
        QCOMPARE(s.frameLeft, frameLeft);
    }

    // The same key gets a different tooltip per register: keyUp in 3 and 66, keyPlan in 19 and 20.
    void tooltipsAndCombos() {
        QCOMPARE(ToolbarSetupFor(3).Tooltip("keyUp"),
                 QString("Переместить группу в следующую возрастную группу"));
        QCOMPARE(ToolbarSetupFor(66).Tooltip("keyUp"), QString("Переместить вверх"));
        QCOMPARE(ToolbarSetupFor(20).Tooltip("keyPlan"), QString("Заполнить журнал"));
        QCOMPARE(ToolbarSetupFor(19).Tooltip("keyPlan"), QString("Выполнить прививочный план"));
        const ToolbarSetup s38 = ToolbarSetupFor(38);
        // Integer division: 5300 - 5300 / 6 = 5300 - 883 = 4417.
        QCOMPARE(s38.combos[0].width, 5300 - 5300 / 6);
        QVERIFY(s38.combos[1].visible && s38.combos[2].visible);
        // 6000 + 4500 + 150 = 10650.
        QCOMPARE(ToolbarSetupFor(37).frameWidth, 6000 + 4500 + 150);
        QVERIFY(!ToolbarSetupFor(36).IsShown("keyPl"));
        QVERIFY(ToolbarSetupFor(61).optionFrame && !ToolbarSetupFor(4).optionFrame);
    }

    void settingsKeys() {
        // ChoiceKey appends the index to DG and the code, except that index 0 (register 6) and
        // register 65 (even at index 2) give the bare DG and code.
        QCOMPARE(ChoiceKey(4, 1), QString("DG4_1"));
        QCOMPARE(ChoiceKey(6, 0), QString("DG6"));
        QCOMPARE(ChoiceKey(65, 2), QString("DG65"));
        // Activation and deactivation keys differ for one register: 4 reads DG4_0 and DG4_1 on
        // activation but its first deactivation key is DG4, while 65 uses DG65 for both activation
        // slots.
        QCOMPARE(ActivationKeys(4), (std::array<QString, 2>{"DG4_0", "DG4_1"}));
        QCOMPARE(ActivationKeys(66)[0], QString("DG66"));  // where its choice is saved
        QCOMPARE(ActivationKeys(65), (std::array<QString, 2>{"DG65", "DG65"}));
        // Register 1 gets an empty first activation key, as 65 gets an empty first deactivation
        // key.
        QVERIFY(ActivationKeys(1)[0].isEmpty());
        QCOMPARE(DeactivationKeys(61), (std::array<QString, 2>{"DG61_0", "DG61_1"}));
        QVERIFY(DeactivationKeys(65)[0].isEmpty());
        QCOMPARE(DeactivationKeys(4)[0], QString("DG4"));
        // DTP, the code, an underscore and the bound index: 19 and 2 give DTP19_2.
        QCOMPARE(PeriodKey(19, 2), QString("DTP19_2"));
        // Saved positions: in range, outside, negative, missing, no number, empty list.
        QCOMPARE(RestoredPosition(QString("2"), 3), 2);
        QCOMPARE(RestoredPosition(QString("7"), 3), 0);
        QCOMPARE(RestoredPosition(QString("-1"), 3), 0);
        QCOMPARE(RestoredPosition(std::nullopt, 3), 0);
        QCOMPARE(RestoredPosition(QString("x"), 3), 0);
        // An empty list gives -1 whatever was stored.
        QCOMPARE(RestoredPosition(QString("1"), 0), -1);
        // The entry kept by its key: found wherever it stands now, the first once it is gone
        // or when none was chosen; the position only where no key was ever kept.
        QCOMPARE(ChoiceEntryKey(19, 1), QString("DGK19_1"));
        // Row keys in list order; key 5 stands at position 3.
        const std::vector<qint32> keys{14, 7, 3, 5};
        // A stored key wins over the stored position: "5" is found at 3 though position "1" was
        // kept.
        QCOMPARE(RestoredEntry(QString("5"), QString("1"), keys), 3);
        // A key no longer in the list, or an empty one, gives the first entry, not the kept
        // position 2.
        QCOMPARE(RestoredEntry(QString("9"), QString("2"), keys), 0);
        QCOMPARE(RestoredEntry(QString(""), QString("2"), keys), 0);
        // Only where no key was stored at all does the position "2" count.
        QCOMPARE(RestoredEntry(std::nullopt, QString("2"), keys), 2);
        QCOMPARE(RestoredEntry(std::nullopt, std::nullopt, keys), 0);
        QCOMPARE(RestoredEntry(QString("5"), std::nullopt, {}), -1);
        // Keys compare as numbers, negatives included: "-1" matches the second key, so the result
        // is 1.
        QCOMPARE(RestoredEntry(QString("-1"), std::nullopt, {0, -1}), 1);
    }

    // Activation periods with today fixed at 20 May 2024; the first of its month is the default
    // start.
    void period() {
        const QDate today(2024, 5, 20);
        const QDate first(2024, 5, 1);
        // Stored dates, a date of 1899, garbage and missing keys.
        Period p = ActivationPeriod(4, QString("2024-03-02"), QString("2024-04-01"), today, {});
        QCOMPARE(p.from, QDate(2024, 3, 2));
        QCOMPARE(p.to, QDate(2024, 4, 1));
        QVERIFY(!p.writeFrom && !p.writeTo);
        // A start of 1899-12-30 and an unreadable end are both replaced, by the first of today's
        // month and by today, and both are flagged to be written.
        p = ActivationPeriod(4, QString("1899-12-30"), QString("garbage"), today, {});
        QCOMPARE(p.from, first);
        QCOMPARE(p.to, today);
        QVERIFY(p.writeFrom && p.writeTo);
        // Missing keys also set both write flags.
        p = ActivationPeriod(4, std::nullopt, std::nullopt, today, {});
        QVERIFY(p.writeFrom && p.writeTo);
        // Fixed periods of 27 and of the document registers; the admissions hand-over.
        p = ActivationPeriod(27, QString("2024-03-02"), QString("2024-04-01"), today, {});
        QCOMPARE(p.from, today);
        QCOMPARE(p.to, today);
        // Register 24 starts 30 days before today, on 20 April 2024.
        p = ActivationPeriod(24, QString("2024-03-02"), QString("2024-04-01"), today, {});
        QCOMPARE(p.from, today.addDays(-30));
        // Later activations keep the period she set in those windows, and the admissions the
        // period shown (one handed over is in no setting); the others read theirs.
        const Period set{QDate(2024, 4, 1), QDate(2024, 4, 15)};
        // Given an already set period as the last argument, these registers keep it over the
        // stored dates and write nothing.
        for (int code : {23, 24, 25, 26, 27, 45}) {
            p = ActivationPeriod(code, QString("2024-03-02"), QString("2024-04-01"), today, {},
                                 set);
            QCOMPARE(p.from, set.from);
            QCOMPARE(p.to, set.to);
            QVERIFY(!p.writeFrom && !p.writeTo);
        }
        // Register 4 still reads its stored start when a set period is passed.
        p = ActivationPeriod(4, QString("2024-03-02"), QString("2024-04-01"), today, {}, set);
        QCOMPARE(p.from, QDate(2024, 3, 2));
        // For 45 a hand-over date becomes the start, 1 Sep 2023, and the missing end becomes
        // today.
        p = ActivationPeriod(45, QString("2024-03-02"), std::nullopt, today, QDate(2023, 9, 1));
        QCOMPARE(p.from, QDate(2023, 9, 1));
        QCOMPARE(p.to, today);
        // A new hand-over wins over the period shown.
        p = ActivationPeriod(45, QString("2024-03-02"), std::nullopt, today, QDate(2023, 9, 1),
                             set);
        QCOMPARE(p.from, QDate(2023, 9, 1));
        // The group entry's end date and ОбновДатаСпр.
        const QDate a(2024, 5, 1), b(2024, 5, 30);
        // The end only moves on: an entry of a day inside the period keeps it.
        QCOMPARE(PeriodEndAfterGroupEntry(b, QDate(2024, 5, 10)), b);
        QCOMPARE(PeriodEndAfterGroupEntry(b, a), b);
        QCOMPARE(PeriodEndAfterGroupEntry(b, QDate()), b);
        QCOMPARE(PeriodEndAfterGroupEntry(b, QDate(2024, 6, 5)), QDate(2024, 6, 5));
        // 0 for a day inside the period, bounds included, 1 for a day before the start, 2 for a
        // day after the end.
        QCOMPARE(PeriodBoundToMove(a, b, QDate(2024, 5, 10)), 0);
        QCOMPARE(PeriodBoundToMove(a, b, a), 0);
        QCOMPARE(PeriodBoundToMove(a, b, b), 0);
        QCOMPARE(PeriodBoundToMove(a, b, QDate(2024, 4, 1)), 1);
        QCOMPARE(PeriodBoundToMove(a, b, QDate(2024, 6, 1)), 2);
    }

    void commands() {
        using C = RecordCommand;
        const auto U = ListPart::Upper;
        const auto L = ListPart::Lower;
        // For 14 the lower list is the target only when the second argument is true; for 27 the
        // lower list is chosen even from the upper one.
        QCOMPARE(ActionListFor(14, true, L), L);
        QCOMPARE(ActionListFor(14, false, L), U);
        QCOMPARE(ActionListFor(27, true, U), L);
        // For 18 the flag decides: true keeps the part given, false moves to the lower list.
        QCOMPARE(DeleteListFor(18, U, true), std::optional<ListPart>(U));
        QCOMPARE(DeleteListFor(18, U, false), std::optional<ListPart>(L));
        // An empty optional for 27's lower list means no list is deleted from.
        QCOMPARE(DeleteListFor(27, L, true), std::optional<ListPart>());  // medicines stay
        QCOMPARE(DeleteListFor(4, L, true), std::optional<ListPart>(L));
        // Register 4 maps Insert, Enter, F9 and Delete to the four record commands; with the last
        // argument true, Delete maps to nothing.
        QCOMPARE(KeyCommand(4, U, Qt::Key_Insert, false), C::Add);
        QCOMPARE(KeyCommand(4, U, Qt::Key_Enter, false), C::Edit);
        QCOMPARE(KeyCommand(4, U, Qt::Key_F9, false), C::Copy);
        QCOMPARE(KeyCommand(4, U, Qt::Key_Delete, false), C::Delete);
        QCOMPARE(KeyCommand(4, U, Qt::Key_Delete, true), C::None);
        // Escape moves the focus to the filter in 4 but has no command in 6.
        QCOMPARE(KeyCommand(4, U, Qt::Key_Escape, false), C::FocusFilter);
        QCOMPARE(KeyCommand(6, U, Qt::Key_Escape, false), C::None);
        // In 27 Return gives FocusUpper in the upper list and Edit in the lower one.
        QCOMPARE(KeyCommand(27, U, Qt::Key_Return, false), C::FocusUpper);
        QCOMPARE(KeyCommand(27, L, Qt::Key_Return, false), C::Edit);
        QCOMPARE(KeyCommand(58, U, Qt::Key_Insert, false), C::None);
        // A double click on row 0 of 4 adds and one on row 3 edits; in 59 it does nothing.
        QCOMPARE(UpperDoubleClickCommand(4, 0), C::Add);
        QCOMPARE(UpperDoubleClickCommand(4, 3), C::Edit);
        QCOMPARE(UpperDoubleClickCommand(59, 3), C::None);
        // No record command where the list has no key, nor on a row without one.
        for (int code : {58, 59, 60})
            for (C c : {C::Add, C::Edit, C::Copy, C::Delete})
                QVERIFY(!RecordCommandAllowed(ListDefinition(RegisterCode(code)), U, c, 3, false));
        // In 4, Add and Edit pass on row 0 while Edit on row 2 is refused; 18 allows Delete in the
        // lower list on row 2 with the last argument true.
        QVERIFY(RecordCommandAllowed(ListDefinition(4), U, C::Add, 0, false));
        QVERIFY(RecordCommandAllowed(ListDefinition(4), U, C::Edit, 0, false));
        QVERIFY(!RecordCommandAllowed(ListDefinition(4), U, C::Edit, 2, false));
        QVERIFY(RecordCommandAllowed(ListDefinition(18), L, C::Delete, 2, true));
    }

    // The first click, on column 1, returns false; the click on column 3 returns true and sorts
    // ascending.
    void sorting() {
        SortState s;
        QVERIFY(!s.Click(1));
        QVERIFY(s.Click(3));
        QVERIFY(!s.descending);
        s.Click(3);
        QVERIFY(s.descending);  // the same header reverses
        s.Click(4);
        QVERIFY(s.descending);  // another keeps the direction
        QCOMPARE(s.column, 4);

        // The row index is shown one-based, so 2 reads "Строка: 3"; false drops the selection
        // count, leaving a trailing space, and a row of -1 gives an empty text.
        QCOMPARE(RowStatusText(2, 17, 2),
                 QString("Строка: 3. Всего строк: 17. Выделено строк: 2."));
        QCOMPARE(RowStatusText(2, 17, 2, false), QString("Строка: 3. Всего строк: 17. "));
        QVERIFY(RowStatusText(-1, 17, 0).isEmpty());
        QCOMPARE(ListStatusText(0, 1, 1), QString("Строка: 1. Всего строк: 1. Выделено строк: 1."));
        // The list text keeps the total even with no current row.
        QCOMPARE(ListStatusText(-1, 0, 0), QString("Всего строк: 0."));
    }

    // The print title's prefix depends on the register: 44 has none, only its bare title from
    // RegisterTitles.
    void printTitles_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("title");
        QTest::newRow("4") << 4 << "Справочник Дети";
        QTest::newRow("19") << 19 << "Отчет Прививочный журнал";
        QTest::newRow("24") << 24 << "Журнал документов Приход";
        QTest::newRow("13") << 13 << "Журнал контроля за санитарным состоянием помещений";
        QTest::newRow("70") << 70 << "Справочник " + kv::core::RegisterTitles(70);
        QTest::newRow("58") << 58 << "Справочник " + kv::core::RegisterTitles(58);
        QTest::newRow("44") << 44 << kv::core::RegisterTitles(44);
    }
    void printTitles() {
        QFETCH(int, code);
        QFETCH(QString, title);
        QCOMPARE(GeneralPrintTitle(RegisterCode(code)), title);
        // Checked in every data row, whatever the code: 69 prints the disinfection form, 70 the
        // general one.
        QCOMPARE(PrintFormFor(69), PrintForm::Disinfection);
        QCOMPARE(PrintFormFor(70), PrintForm::General);
    }
};

// A guiless main: the rules need a core application only, no widgets.
QTEST_GUILESS_MAIN(TestListWindowRules)
#include "test_list_window_rules.moc"
