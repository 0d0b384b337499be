// The report windows driven headless through the message seam: the dispensary print
// parameters, the report parameter window's remembered choice, and the column check list.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QStyle>
#include <QtTest>

#include "core/app_state.h"
#include "core/registers.h"
#include "database/create.h"
#include "platform/dao/database.h"
#include "platform/messages.h"
#include "platform/settings.h"
#include "platform/ui/print_preview.h"
#include "reports/ui/frm_print_disp.h"
#include "reports/ui/frm_ur_dial.h"
#include "reports/ui/report_commands.h"
#include "testsupport.h"

using kv::core::App;
using kv::messages::Answer;
using kv::messages::ScriptedAnswerer;
using kv::reports::ui::frmPrintDisp;

class TestReportWindows : public QObject {
    Q_OBJECT

    kv::test::TestEnvironment env_;

    // Runs the four-year print; `script` drives its parameter window.
    void fourYears(const QString& year, std::function<int(frmPrintDisp&)> script,
                   ScriptedAnswerer& answers) {
        App().CurrentRegisterCode = kv::core::RegDispensaryRegister;
        App().DispensaryPrintYear = year;
        App().DispensaryPrintGroupId = 2;
        answers.onDialog([script](QDialog& d) { return script(static_cast<frmPrintDisp&>(d)); });
        kv::reports::ui::PrintDispensaryRegister(0);
    }

    // Shows a window as the nurse meets it, active with its first field in hand.
    static bool ShowActive(QWidget& w) {
        w.show();
        QApplication::setActiveWindow(&w);
        return QTest::qWaitForWindowActive(&w);
    }

    // Answers the print preview: closes it, its document's paragraphs kept in `paragraphs`.
    static std::function<int(QDialog&)> ReadPreview(QStringList& paragraphs) {
        return [&paragraphs](QDialog& d) {
            paragraphs =
                static_cast<kv::print::ui::PrintPreview&>(d).document().toPlainText().split(u'\n');
            return int(QDialog::Rejected);
        };
    }

  private slots:
    void initTestCase() {
        QVERIFY(kv::database::CreateDatabaseFile(env_.path(QStringLiteral("w.mdb")), false));
        for (const char* sql : {
                 "INSERT INTO groupp (num, gname, IDTG) VALUES (1, \"Малыши\", 0)",
                 "INSERT INTO groupp (num, gname, IDTG) VALUES (2, \"Звездочки\", 0)",
                 "INSERT INTO child (fam, name_sh, IDG) VALUES (\"Козлов\", \"Миша\", 2)",
                 "INSERT INTO j_disp (IDCH, IDI, DateBeg) VALUES (1, 0, #10/01/2020#)",
                 "INSERT INTO j_disp_was (IDJD, Years, WasS) VALUES (1, #01/01/2021#, -1)",
             })
            App().AppDb->Execute(QString::fromUtf8(sql));
    }

    void dispensaryPeriodFollowsStartYear() {
        ScriptedAnswerer answers;
        QString shown;
        fourYears(
            QStringLiteral("2020"),
            [&](frmPrintDisp& w) {
                shown = w.Cm1[0]->currentText() + u'|' + w.Cm1[4]->currentText() + u'|' +
                        w.Cm1[5]->currentText() + u'|' + QString::number(w.Cm1[5]->isEnabled());
                w.OK->click();
                return QDialog::Rejected;
            },
            answers);
        QCOMPARE(shown, QStringLiteral("Звездочки|2020|2023|0"));
        QCOMPARE(App().DispensaryPrintConfirmed, -1);
        QCOMPARE(App().DispensaryPrintYear, QStringLiteral("2023"));
        QCOMPARE(App().DispensaryPrintAllStatuses, -1);
        // The preview of the print followed the window.
        QCOMPARE(answers.dialogs().size(), 2);
    }

    // A child moved to another group since his visits: the window's check finds his record in
    // the group he was in then, where the print lists it, and not in his group of today.
    void dispensaryCheckedByTheGroupOfTheVisits() {
        const auto restore = qScopeGuard([] {
            App().AppDb->Execute(QStringLiteral("DELETE * FROM j_gchild"));
            App().AppDb->Execute(QStringLiteral("UPDATE child SET IDG = 2, date_arrival = Null"));
        });
        for (const char* sql :
             {"UPDATE child SET IDG = 1, date_arrival = #09/01/2019#",
              "INSERT INTO j_gchild (IDCH, IDG1, IDG2, jgcdate) VALUES (1, 0, 2, #09/01/2019#)",
              "INSERT INTO j_gchild (IDCH, IDG1, IDG2, jgcdate) VALUES (1, 2, 1, #01/10/2024#)"})
            App().AppDb->Execute(QString::fromUtf8(sql));
        for (const auto& [group, found] : {std::pair{2, true}, std::pair{1, false}}) {
            ScriptedAnswerer answers;
            answers.answer(Answer::No);
            QStringList printed;
            fourYears(
                QStringLiteral("2020"),
                [&, group = group](frmPrintDisp& w) {
                    w.Cm1[0]->setCurrentIndex(w.Cm1[0]->findData(group));
                    answers.onDialog(ReadPreview(printed));
                    w.OK->click();
                    return QDialog::Rejected;
                },
                answers);
            QCOMPARE(answers.messages().isEmpty(), found);
            QCOMPARE(App().DispensaryPrintConfirmed, found ? -1 : 0);
            QCOMPARE(printed.join(u'|').contains(QStringLiteral("Козлов")), found);
        }
    }

    // The year layout's check asks for the year's tuberculosis records as their print places
    // them: in the group the child was in then, not in his group of today.
    void yearCheckedByTheGroupOfTheRecord() {
        const auto restore = qScopeGuard([] {
            App().AppDb->Execute(QStringLiteral("DELETE * FROM j_gchild"));
            App().AppDb->Execute(QStringLiteral("UPDATE child SET IDG = 2, date_arrival = Null"));
            App().AppDb->Execute(QStringLiteral("UPDATE j_disp SET IDI = 0"));
            App().DispensaryPrintOneYear = 0;
        });
        for (const char* sql :
             {"INSERT INTO ill (IDI, iname) VALUES (900, \"Туберкулез\")",
              "UPDATE j_disp SET IDI = 900",
              "UPDATE child SET IDG = 1, date_arrival = #09/01/2019#",
              "INSERT INTO j_gchild (IDCH, IDG1, IDG2, jgcdate) VALUES (1, 0, 2, #09/01/2019#)",
              "INSERT INTO j_gchild (IDCH, IDG1, IDG2, jgcdate) VALUES (1, 2, 1, #01/10/2024#)"})
            App().AppDb->Execute(QString::fromUtf8(sql));
        for (const auto& [group, found] : {std::pair{2, true}, std::pair{1, false}}) {
            ScriptedAnswerer answers;
            answers.answer(Answer::No);
            App().CurrentRegisterCode = kv::core::RegDispensaryRegister;
            App().DispensaryPrintOneYear = -1;
            App().DispensaryPrintYear = QStringLiteral("2020");
            App().DispensaryPrintGroupId = group;
            frmPrintDisp w;
            w.Form_Load();
            QVERIFY(ShowActive(w));
            QCOMPARE(w.Cm1[0]->currentData().toInt(), group);
            QTest::mouseClick(w.OK, Qt::LeftButton);
            QCOMPARE(answers.messages().isEmpty(), found);
            QCOMPARE(App().DispensaryPrintConfirmed, found ? -1 : 0);
        }
        App().AppDb->Execute(QStringLiteral("DELETE * FROM ill WHERE IDI = 900"));
    }

    // A control visit whose year does not read is the only one of the years: the window's
    // check does not say there is none, and the print, made of what it can read, names it.
    void dispensaryCheckNamesAnUnreadVisit() {
        const auto restore = qScopeGuard([] {
            App().AppDb->Execute(QStringLiteral("DELETE * FROM j_disp_was"));
            App().AppDb->Execute(QStringLiteral(
                "INSERT INTO j_disp_was (IDJD, Years, WasS) VALUES (1, #01/01/2021#, -1)"));
        });
        App().AppDb->Execute(QStringLiteral(
            "UPDATE j_disp_was SET Years = '2021-02-30' WHERE Years = #01/01/2021#"));
        ScriptedAnswerer answers;
        answers.answer(Answer::No);
        QStringList printed;
        fourYears(
            QStringLiteral("2020"),
            [&](frmPrintDisp& w) {
                answers.onDialog(ReadPreview(printed));
                QTest::mouseClick(w.OK, Qt::LeftButton);
                return QDialog::Rejected;
            },
            answers);
        QCOMPARE(answers.messages().size(), 0);
        QCOMPARE(App().DispensaryPrintConfirmed, -1);
        // Named with the child of its dispensary record.
        QVERIFY2(printed.join(u'|').contains(
                     QStringLiteral("«Контрольные явки»: Козлов Миша — дата «2021-02-30»")),
                 qPrintable(printed.join(u'|')));
    }

    void dispensaryRefusals() {
        ScriptedAnswerer answers;
        // No status: a stop message, the window stays. Then "removed only" finds no visit:
        // Yes keeps the window open with its years, No closes it unconfirmed.
        answers.answer(Answer::Ok);
        answers.answer(Answer::Yes);
        answers.answer(Answer::No);
        QStringList seen;
        fourYears(
            QStringLiteral("2020"),
            [&](frmPrintDisp& w) {
                w.Ch1[1]->setChecked(false);
                w.Ch1[2]->setChecked(false);
                w.OK->click();
                seen << QString::number(w.isVisible());
                w.Ch1[2]->setChecked(true);
                w.OK->click();
                seen << QString::number(w.isVisible()) + w.Cm1[4]->currentText();
                w.OK->click();
                seen << QString::number(w.isVisible());
                return QDialog::Accepted;
            },
            answers);
        QCOMPARE(seen, (QStringList{"1", "12020", "0"}));
        QCOMPARE(answers.messages().value(0).icon, kv::messages::Icon::Stop);
        QVERIFY(answers.messages().value(1).text.startsWith(
            QStringLiteral("Нет ни одной контрольной явки")));
        QCOMPARE(App().DispensaryPrintConfirmed, 0);
        QCOMPARE(App().DispensaryPrintCurrentOnly, 0);
        QCOMPARE(answers.dialogs().size(), 1);  // no print
    }

    // Neither button is the window's default: Enter on a list does nothing, but Enter on the
    // button that has the focus presses it, as everywhere.
    void dispensaryEnterOnFocusedButton() {
        ScriptedAnswerer answers;
        bool openAfterList = false;
        fourYears(
            QStringLiteral("2020"),
            [&](frmPrintDisp& w) {
                if (!ShowActive(w)) return int(QDialog::Rejected);
                w.Cm1[0]->setFocus();
                QTest::keyClick(w.Cm1[0], Qt::Key_Return);
                openAfterList = w.isVisible() && App().DispensaryPrintConfirmed == 0;
                w.OK->setFocus();
                QTest::keyClick(w.OK, Qt::Key_Return);
                return w.result();
            },
            answers);
        QVERIFY(openAfterList);
        QCOMPARE(App().DispensaryPrintConfirmed, -1);
        QCOMPARE(answers.dialogs().size(), 2);  // the print followed
    }

    void parameterWindowRemembersItsChoice() {
        ScriptedAnswerer answers;
        answers.onDialog([](QDialog& d) {
            auto& w = static_cast<kv::reports::ui::frmInput&>(d);
            if (!w.Cm1[2]->isEditable()) return QDialog::Rejected;  // typed into as every list
            if (!ShowActive(w)) return QDialog::Rejected;
            // The period typed on the Russian layout: a Shift before each comma and slash; a
            // stray key in the year is refused, its digits run on.
            w.DT1[0]->setFocus(Qt::TabFocusReason);
            kv::test::TypeAsKeyboard(w.DT1[0], QStringLiteral("01,10,20ъ24"),
                                     kv::test::KeyboardLayout::Ru);
            w.DT1[1]->setFocus(Qt::TabFocusReason);
            kv::test::TypeAsKeyboard(w.DT1[1], QStringLiteral("31/12/2024"),
                                     kv::test::KeyboardLayout::Ru);
            w.Cm1[2]->setCurrentIndex(w.Cm1[2]->findText(QStringLiteral("Звездочки")));
            w.bPrint->click();
            return QDialog::Rejected;
        });
        QString again;
        answers.onDialog([](QDialog&) { return QDialog::Rejected; });  // the preview
        answers.onDialog([&](QDialog& d) {
            auto& w = static_cast<kv::reports::ui::frmInput&>(d);
            again = w.DT1[0]->date().toString(Qt::ISODate) + u'|' +
                    w.DT1[1]->date().toString(Qt::ISODate) + u'|' + w.Cm1[2]->currentText();
            return QDialog::Rejected;
        });
        kv::reports::ui::StartReport(QStringLiteral("План прививок"), -1);
        kv::reports::ui::StartReport(QStringLiteral("План прививок"), -1);
        QCOMPARE(answers.dialogs().size(), 3);
        QCOMPARE(again, QStringLiteral("2024-10-01|2024-12-31|Звездочки"));
        QCOMPARE(kv::settings::GetSetting(QStringLiteral("User"), QStringLiteral("CMI206")),
                 QStringLiteral("2"));
    }

    // The window as the nurse meets it: the whole report name readable in its title bar, and
    // a year typed over the proposed one is the year the report is built for.
    void parameterWindowAsShown() {
        ScriptedAnswerer answers;
        int width = 0, titleWidth = 0, helpRight = 0, year = 0, labelOff = -1;
        answers.onDialog([&](QDialog& d) {
            auto& w = static_cast<kv::reports::ui::frmInput&>(d);
            QFont bold = w.font();
            bold.setBold(true);
            width = w.width();
            titleWidth = QFontMetrics(bold).horizontalAdvance(w.windowTitle());
            helpRight = w.width() - w.Комманда2->geometry().right();
            // Each caption on the line of its field.
            labelOff = w.Label1[0]->geometry().center().y() - w.Txt1[0]->geometry().center().y();
            if (!ShowActive(w) || QApplication::focusWidget() == nullptr)
                return int(QDialog::Rejected);
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2021"));
            year = w.Txt1[0]->value();
            return int(QDialog::Rejected);
        });
        kv::reports::ui::StartReport(QStringLiteral("Число случаев заболевания детей"), 2);
        QCOMPARE(year, 2021);
        QVERIFY2(width >= titleWidth + 100,
                 qPrintable(QStringLiteral("%1 %2").arg(width).arg(titleWidth)));
        QVERIFY(helpRight < 30);  // "Помощь" stays at the right edge of a wider window
        QCOMPARE(labelOff, 0);
    }

    // A year typed short is of this century, as in every date box: "25" is 2025, not the
    // year shown before.
    void shortYearTyped() {
        ScriptedAnswerer answers;
        answers.onDialog([&](QDialog& d) {
            auto& w = static_cast<kv::reports::ui::frmInput&>(d);
            if (!ShowActive(w)) return int(QDialog::Rejected);
            w.Txt1[0]->setValue(2026);
            w.Txt1[0]->setFocus();
            w.Txt1[0]->selectAll();
            QTest::keyClicks(w.Txt1[0], QStringLiteral("25"));
            w.bPrint->click();
            return d.result();
        });
        QStringList paragraphs;
        answers.onDialog(ReadPreview(paragraphs));
        kv::reports::ui::StartReport(
            QStringLiteral("Ежегодный отчет посещаемости и заболеваемости детей"), -1);
        QVERIFY2(paragraphs.contains(QStringLiteral("за 2025 год")),
                 qPrintable(paragraphs.join(u'\n')));
    }

    // A period that ends before it starts: the message says what to change, the window stays
    // with the start of the period in hand, and no report is made.
    void reversedPeriod() {
        ScriptedAnswerer answers;
        answers.answer(Answer::Ok);
        QString focused;
        bool open = false;
        answers.onDialog([&](QDialog& d) {
            auto& w = static_cast<kv::reports::ui::frmInput&>(d);
            if (!ShowActive(w)) return int(QDialog::Rejected);
            w.DT1[0]->setDate(QDate(2026, 12, 31));
            w.DT1[1]->setDate(QDate(2026, 12, 1));
            w.DT1[1]->setFocus();
            w.bPrint->click();
            open = w.isVisible();
            focused = QApplication::focusWidget() == w.DT1[0] ? QStringLiteral("Начало")
                                                              : QStringLiteral("другое");
            return int(QDialog::Rejected);
        });
        kv::reports::ui::StartReport(QStringLiteral("Учет случаев болезни и травм детей"), -1);
        QCOMPARE(answers.messages().size(), 1);
        QCOMPARE(answers.messages()[0].text,
                 QStringLiteral("Начало периода (31.12.2026) позже его конца (01.12.2026). "
                                "Измените начало или конец периода."));
        QVERIFY(open);
        QCOMPARE(focused, QStringLiteral("Начало"));
        QCOMPARE(answers.dialogs().size(), 1);  // no preview
    }

    // Two children of the same name are told apart in the list of children by their birth
    // dates, and the card is of the one chosen.
    void namesakesInTheChildList() {
        for (const char* sql : {
                 "INSERT INTO child (fam, name_sh, date_ofbirth, IDG) VALUES (\"Смирнова\", "
                 "\"Оля\", #05/01/2020#, 1)",
                 "INSERT INTO child (fam, name_sh, date_ofbirth, IDG) VALUES (\"Смирнова\", "
                 "\"Оля\", #06/02/2021#, 2)",
             })
            App().AppDb->Execute(QString::fromUtf8(sql));
        ScriptedAnswerer answers;
        QStringList items;
        bool wideEnough = false;
        answers.onDialog([&](QDialog& d) {
            auto& w = static_cast<kv::reports::ui::frmInput&>(d);
            for (int i = 0; i < w.Cm1[0]->count(); ++i)
                items << w.Cm1[0]->itemText(i);
            // The list is wide enough for its longest line, within the window.
            wideEnough = w.Cm1[0]->width() >= w.Cm1[0]->sizeHint().width() &&
                         w.Cm1[0]->geometry().right() < w.width();
            const int at = w.Cm1[0]->findText(QStringLiteral("Смирнова Оля (02.06.2021)"));
            if (at < 0) return int(QDialog::Rejected);
            w.Cm1[0]->setCurrentIndex(at);
            w.bPrint->click();
            return d.result();
        });
        QStringList paragraphs;
        answers.onDialog(ReadPreview(paragraphs));
        kv::reports::ui::StartReport(QStringLiteral("Карта наблюдения"), -1);
        App().AppDb->Execute(QStringLiteral("DELETE FROM child WHERE fam = \"Смирнова\""));
        QVERIFY2(items.contains(QStringLiteral("Смирнова Оля (01.05.2020)")) &&
                     items.contains(QStringLiteral("Козлов Миша")),
                 qPrintable(items.join(u'|')));
        QVERIFY(wideEnough);
        QVERIFY2(paragraphs.contains(QStringLiteral("Дата рождения: 02.06.2021")),
                 qPrintable(paragraphs.join(u'\n')));
    }

    // A group typed into its list counts as typed: a name of the list in other letter case is
    // that group, a name the list does not hold is refused with the focus back in the list,
    // never read as the group shown before.
    void typedGroup_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");  // a line of the report, or the message
        const QString immunity = QStringLiteral("Отчет по иммунной прослойке");
        QTest::newRow("other case")
            << immunity << 1 << QStringLiteral("звездочки") << QStringLiteral("Группа: Звездочки");
        QTest::newRow("not in the list")
            << immunity << 1 << QStringLiteral("Звездачки")
            << QStringLiteral(
                   "В списке \"Группа\" нет значения \"Звездачки\". Выберите его из "
                   "списка.");
        QTest::newRow("no child") << QStringLiteral("Личная диагностическая карта") << 0
                                  << QString()
                                  << QStringLiteral(
                                         "Не выбрано значение поля \"Ребенок\". "
                                         "Выберите его из списка.");
    }
    void typedGroup() {
        QFETCH(QString, title);
        QFETCH(int, field);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        ScriptedAnswerer answers;
        answers.answer(Answer::Ok);
        bool listFocused = false;
        answers.onDialog([&](QDialog& d) {
            auto& w = static_cast<kv::reports::ui::frmInput&>(d);
            if (!ShowActive(w)) return int(QDialog::Rejected);
            QComboBox* list = w.Cm1[std::size_t(field)];
            list->setCurrentIndex(0);  // "Все" of the groups
            w.bCancel->setFocus();
            list->setEditText(typed);
            w.bPrint->click();
            listFocused = QApplication::focusWidget() == list ||
                          QApplication::focusWidget() == list->lineEdit();
            return d.result();
        });
        QStringList paragraphs;
        answers.onDialog(ReadPreview(paragraphs));
        kv::reports::ui::StartReport(title, -1);
        if (expected.startsWith(QStringLiteral("Группа: "))) {
            QVERIFY2(paragraphs.contains(expected), qPrintable(paragraphs.join(u'\n')));
            QVERIFY(answers.messages().isEmpty());
        } else {
            QCOMPARE(answers.messages().value(0).text, expected);
            QVERIFY(listFocused);
            QVERIFY(paragraphs.isEmpty());
        }
    }

    // A group or child list clicked, a letter that offers another entry, then a letter that
    // starts none, or Backspace and one, Tab and OK: the report is built on the entry it held.
    void offerTypedPastKeepsTheEntry_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("held");
        QTest::addColumn<QString>("typed");  // on the Russian layout; Tab follows
        QTest::addColumn<QString>("expected");
        const QString immunity = QStringLiteral("Отчет по иммунной прослойке");
        const QString card = QStringLiteral("Личная диагностическая карта");
        QTest::newRow("group, letter, stray letter") << immunity << 1 << "Малыши"
                                                     << "зъ"
                                                     << "Группа: Малыши";
        QTest::newRow("group, letter, Backspace, stray letter") << immunity << 1 << "Малыши"
                                                                << "з\bъ"
                                                                << "Группа: Малыши";
        QTest::newRow("child, letter, stray letter") << card << 0 << "Козлов Миша"
                                                     << "лъ"
                                                     << "Ребенок: Козлов Миша";
        QTest::newRow("child, letter, Backspace, stray letter") << card << 0 << "Козлов Миша"
                                                                << "л\bъ"
                                                                << "Ребенок: Козлов Миша";
    }
    void offerTypedPastKeepsTheEntry() {
        QFETCH(QString, title);
        QFETCH(int, field);
        QFETCH(QString, held);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        App().AppDb->Execute(QStringLiteral(
            "INSERT INTO child (fam, name_sh, IDG) VALUES (\"Лебедев\", \"Саша\", 1)"));
        ScriptedAnswerer answers;
        QString offered;
        answers.onDialog([&](QDialog& d) {
            auto& w = static_cast<kv::reports::ui::frmInput&>(d);
            if (!ShowActive(w)) return int(QDialog::Rejected);
            QComboBox* list = w.Cm1[std::size_t(field)];
            list->setCurrentIndex(list->findText(held));
            QLineEdit* edit = list->lineEdit();
            QTest::mouseClick(edit, Qt::LeftButton, {},
                              QPoint(edit->width() - 4, edit->height() / 2));
            if (!QTest::qWaitFor([&] { return edit->selectedText() == held; }))
                return int(QDialog::Rejected);
            kv::test::TypeAsKeyboard(list, typed.left(1), kv::test::KeyboardLayout::Ru);
            offered = list->currentText();
            kv::test::TypeAsKeyboard(list, typed.mid(1) + u'\t', kv::test::KeyboardLayout::Ru);
            QTest::mouseClick(w.bPrint, Qt::LeftButton);
            return d.result();
        });
        QStringList paragraphs;
        answers.onDialog(ReadPreview(paragraphs));
        kv::reports::ui::StartReport(title, -1);
        App().AppDb->Execute(QStringLiteral("DELETE FROM child WHERE fam = \"Лебедев\""));
        QVERIFY2(offered != held && !offered.isEmpty(), qPrintable(offered));
        QVERIFY(answers.messages().isEmpty());
        QVERIFY2(paragraphs.contains(expected), qPrintable(paragraphs.join(u'\n')));
    }

    // The wheel turned both ways and pressed over every box of a report's parameter window,
    // none of which she entered, changes nothing: the report is built on what it showed.
    void strayMouseKeepsTheParameters() {
        ScriptedAnswerer answers;
        QStringList changed;
        answers.onDialog([&](QDialog& d) {
            auto& w = static_cast<kv::reports::ui::frmInput&>(d);
            if (!ShowActive(w)) return int(QDialog::Rejected);
            w.Cm1[1]->setCurrentIndex(w.Cm1[1]->findText(QStringLiteral("Малыши")));
            changed = kv::test::BoxesTheMouseChanged(w);
            QTest::mouseClick(w.bPrint, Qt::LeftButton);
            return d.result();
        });
        QStringList paragraphs;
        answers.onDialog(ReadPreview(paragraphs));
        kv::reports::ui::StartReport(QStringLiteral("Отчет по иммунной прослойке"), -1);
        QCOMPARE(changed, QStringList());
        QVERIFY(answers.messages().isEmpty());
        QVERIFY2(paragraphs.contains(QStringLiteral("Группа: Малыши")),
                 qPrintable(paragraphs.join(u'\n')));
    }

    // What the parameter window shows is what every report of the menu is built on: its title
    // and the period, date, year, variant, group or child chosen, as lines of its document.
    void reportsTakeTheirParameters_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("variant");
        QTest::addColumn<QStringList>("expected");
        const QString period = QStringLiteral("за период с 01.10.2024 по 31.12.2024");
        const QString group = QStringLiteral("Группа: Звездочки");
        const QString year = QStringLiteral("за 2023 год");
        QTest::newRow("period") << QStringLiteral("Учет случаев болезни и травм детей") << -1
                                << QStringList{period};
        QTest::newRow("year, five years by groups")
            << QStringLiteral("Число случаев заболевания детей") << 1
            << QStringList{QStringLiteral("за 2019–2023 годы"), QStringLiteral("по группам")};
        QTest::newRow("year, one year by categories")
            << QStringLiteral("Анализ заболеваемости и посещаемости детей") << 2
            << QStringList{year, QStringLiteral("по категориям групп")};
        QTest::newRow("date and group") << QStringLiteral("Отчет по иммунной прослойке") << -1
                                        << QStringList{QStringLiteral("на 31.12.2024"), group};
        QTest::newRow("year") << QStringLiteral(
                                     "Ежегодный отчет посещаемости и заболеваемости детей")
                              << -1 << QStringList{year};
        QTest::newRow("period and group")
            << QStringLiteral("План прививок") << -1 << QStringList{period, group};
        QTest::newRow("year and group")
            << QStringLiteral("Список детей, которым поставлен диагноз тубинфекция") << -1
            << QStringList{year, group};
        QTest::newRow("child") << QStringLiteral("Личная диагностическая карта") << -1
                               << QStringList{QStringLiteral("Ребенок: Козлов Миша")};
        QTest::newRow("child and period")
            << QStringLiteral("Карта наблюдения") << -1
            << QStringList{QStringLiteral("Ребенок: Козлов Миша"), period};
    }
    void reportsTakeTheirParameters() {
        QFETCH(QString, title);
        QFETCH(int, variant);
        QFETCH(QStringList, expected);
        ScriptedAnswerer answers;
        answers.onDialog([](QDialog& d) {
            auto& w = static_cast<kv::reports::ui::frmInput&>(d);
            for (std::size_t i = 0; i < w.DT1.size(); ++i)
                if (w.DT1[i])
                    w.DT1[i]->setDate(w.Label1[i]->text() == QStringLiteral("Начало")
                                          ? QDate(2024, 10, 1)
                                          : QDate(2024, 12, 31));
            for (QSpinBox* year : w.Txt1)
                if (year) year->setValue(2023);
            for (std::size_t i = 0; i < w.Cm1.size(); ++i)
                if (w.Cm1[i])
                    w.Cm1[i]->setCurrentIndex(
                        w.Cm1[i]->findText(w.Label1[i]->text() == QStringLiteral("Ребенок")
                                               ? QStringLiteral("Козлов Миша")
                                               : QStringLiteral("Звездочки")));
            // The buttons keep the window's margin.
            const int margin = w.style()->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, &w);
            if (w.bPrint->x() < margin) return int(QDialog::Rejected);
            w.bPrint->click();
            return d.result();
        });
        QStringList paragraphs;
        answers.onDialog(ReadPreview(paragraphs));
        kv::reports::ui::StartReport(title, variant);
        QVERIFY2(paragraphs.contains(title), qPrintable(paragraphs.join(u'\n')));
        for (const QString& line : expected)
            QVERIFY2(paragraphs.contains(line), qPrintable(line + u'\n' + paragraphs.join(u'\n')));
    }

    void checkList() {
        kv::reports::ui::frmUrDial d;
        // Without sbornik the list starts at sc(1) and leaves out the last element and `minus`
        // before it; with rper the elements of sc(nper) stand in place of the one.
        d.univers({{"№"}, {"Дата"}, {"A", "B", "C"}, {"Группа"}, {"Подпись"}, {"итог"}},
                  QStringLiteral("Opt4"), 2, QStringLiteral("x"), 0, true, false);
        QCOMPARE(d.CheckItems, (QStringList{"Дата", "A", "B", "C", "Группа", "Подпись"}));
        QCOMPARE(d.Mode, 4);
        QCOMPARE(d.windowTitle(), QStringLiteral("Печатная форма"));
        QCOMPARE(d.Frame1->title(), QStringLiteral("Выберите графы для печати"));
        kv::settings::SaveSetting(QStringLiteral("User"), QStringLiteral("Opt4"),
                                  QStringLiteral("0101"));  // shorter: every box ticked
        d.Form_Load();
        QCOMPARE(d.Ch1.size(), size_t(6));
        QVERIFY(d.Ch1[0]->isChecked() && d.Ch1[5]->isChecked());
        for (QCheckBox* box : d.Ch1)
            box->setChecked(false);
        ScriptedAnswerer answers;
        d.OKButton_Click();
        QCOMPARE(App().RefreshAfterSave, 0);
        QCOMPARE(answers.messages().value(0).text,
                 QStringLiteral("Графы для печати не выбраны. Печатная форма не создана."));
        QCOMPARE(kv::reports::ui::CheckListChoice(QStringLiteral("Opt4")),
                 QStringLiteral("000000"));
        d.Ch1[3]->setChecked(true);
        d.OKButton_Click();
        QCOMPARE(App().RefreshAfterSave, -1);
        QCOMPARE(kv::reports::ui::CheckListChoice(QStringLiteral("Opt4")),
                 QStringLiteral("000100"));
    }
};

QTEST_MAIN(TestReportWindows)
#include "test_report_windows.moc"
