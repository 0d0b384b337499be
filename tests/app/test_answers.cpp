// Every question she is asked before a write, answered each way (Да and Нет, ОК and Отмена, Esc,
// the window's ×, her keys: an Enter as it shows, Esc once read and an Enter just after) on the
// real box of the window that asks it, and the stored rows compared afterwards; the places that
// ask such a question, listed.

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QtTest>
#include <map>

#include "children_fixture.h"
#include "core/app_state.h"
#include "core/ui/child_window.h"
#include "hand_answers.h"
#include "march_fixture.h"
#include "platform/messages.h"
#include "registers/editor/ui/frm_sd1.h"
#include "registers/grid/ui/frm_hpos.h"
#include "stock/ui/frm_pfsch.h"
#include "testsupport.h"
#include "vaccination/card/ui/frm_sprav2.h"
#include "walk_support.h"

using kv::core::App;
using kv::messages::Answer;
using kv::test::Hand;
using kv::test::HandAnswers;
using kv::test::HandName;
using kv::test::WholeDatabase;

namespace {

const char* const kMarchDaysOff =
    "SELECT Day(vdate) FROM vih WHERE vdate BETWEEN #03/01/2024# AND #03/31/2024# ORDER BY vdate";
const char* const kIvanovMarks =
    "SELECT Day(jdate), status, statusUch FROM j_attend WHERE IDCH = 1 ORDER BY jdate";

// Every source file that asks a question with a choice (Да/Нет, ОК/Отмена, ...) through the
// message seam, with the number of places that ask, and the tests that answer them each way on
// the window that asks and compare the stored rows after (her keys among the ways: the rows
// «Enter, Esc»). A question added anywhere fails questionPlacesListed until it is listed here
// with the tests that answer it.
struct QuestionPlace {
    const char* file;
    int places;
    const char* answeredBy;  // the tests that answer it each way, or why none need to
};
const QuestionPlace kQuestionPlaces[] = {
    {"core/record_names.cpp", 1,
     "app/test_answers.cpp listDeleteAnsweredEachWay, questionsAnsweredEachWay (the illness "
     "grid's delete); app/test_walks.cpp deletesAskFirst (Нет, Да)"},
    {"core/ui/unread_refusal.cpp", 2,
     "app/test_unread_days.cpp dayOffGivenInIllnessAnsweredEachWay (the day-off window's "
     "question); app/test_unread_days.cpp refusalOpensTheRecord (the open question, which writes "
     "nothing itself)"},
    {"database/file_commands.cpp", 3, "app/test_answers_files.cpp fileQuestionsAnsweredEachWay"},
    {"import/ui/frm_import.cpp", 2, "app/test_answers_files.cpp importAnsweredEachWay"},
    {"online/remote_access.cpp", 2, "asks before no write to the database"},
    {"online/ui/frm_tpmail.cpp", 2, "asks before no write to the database"},
    {"online/update.cpp", 1, "asks before no write to the database"},
    {"registers/commands/delete_rows.cpp", 1, "app/test_answers_files.cpp restAnsweredEachWay"},
    {"registers/commands/edit_commands.cpp", 2, "asks before an entry window opens"},
    {"registers/commands/group_commands.cpp", 1, "app/test_answers_files.cpp roomsAnsweredEachWay"},
    {"registers/editor/ui/editor_behaviour.cpp", 3,
     "app/test_answers.cpp illnessCopyAndChildAnsweredEachWay (the journal question); "
     "app/test_answers_stock.cpp shortageAnsweredEachWay (the remainder question); "
     "registers/editor/ui/test_stored_rows.cpp proposedBirthDateAsked (the birth date "
     "proposed); app/test_question_keys.cpp okQuestionTakesNoSecondEnter (her keys on the "
     "journal and the birth date questions)"},
    {"registers/editor/ui/field_factory.cpp", 1, "asks before a reference book opens"},
    {"registers/editor/ui/frm_sd1.cpp", 2, "app/test_answers.cpp entryLeftAnsweredEachWay"},
    {"registers/grid/ui/frm_hpos.cpp", 4, "app/test_answers.cpp questionsAnsweredEachWay"},
    {"registers/list/ui/frm_sprav.cpp", 1, "asks before a print"},
    {"reports/ui/frm_print_disp.cpp", 1, "asks before a print"},
    {"stock/document_header.cpp", 1, "app/test_answers_stock.cpp futureDateAnsweredEachWay"},
    {"stock/ui/frm_pfsch.cpp", 6,
     "app/test_answers.cpp entryLeftAnsweredEachWay (the closing question); "
     "app/test_answers_stock.cpp saveFirstAnsweredEachWay, autoWriteOffAnsweredEachWay, "
     "openWriteOffAnsweredEachWay, copyAnsweredEachWay, approvalAnsweredEachWay"},
    {"vaccination/card/ui/frm_sprav2.cpp", 4,
     "app/test_answers.cpp entryLeftAnsweredEachWay (the closing question); "
     "app/test_answers_stock.cpp cardSavedFirstAnsweredEachWay, cardDeleteAnsweredEachWay"},
};

}  // namespace

class TestAnswers : public QObject {
    Q_OBJECT
    kv::test::TestEnvironment env_;
    kv::test::KeptDatabase fixture_;

    void restore() { QVERIFY(fixture_.restore()); }

  private slots:
    void questionPlacesListed() {
        const QStringList found = kv::test::SourcePlaces(QRegularExpression(QStringLiteral(
            R"(Buttons::(YesNo|OkCancel|YesNoCancel|RetryCancel|AbortRetryIgnore)\b)")));
        QStringList listed;
        for (const QuestionPlace& p : kQuestionPlaces) {
            listed << QStringLiteral("%1 %2").arg(QString::fromLatin1(p.file)).arg(p.places);
            // Every question before a write is answered each way by some test.
            QVERIFY2(*p.answeredBy, p.file);
        }
        listed.sort();
        QCOMPARE(found, listed);
    }

    void initTestCase() {
        QVERIFY(StartProgram(env_, QStringLiteral("answers.mdb"), kMarchFixture));
        QVERIFY(fixture_.keep());
    }

    // The questions of the month grids before they write: the fills, a mark or a delete on a
    // day an illness marks, a day off on such a day, an illness deleted. Each answered each way
    // on the real box, and the whole database compared afterwards: a refusal at any question
    // writes nothing. The weekends' question comes only because the days off change the marks
    // of an illness.
    void questionsAnsweredEachWay_data() {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("day");
        QTest::addColumn<QList<Hand>>("hands");
        QTest::addColumn<QStringList>("questions");
        QTest::addColumn<QString>("query");  // after a write: what it wrote
        QTest::addColumn<QStringList>("written");
        const QString month = QStringLiteral("Заполнить выбранный месяц по умолчанию?");
        const QString year = QStringLiteral("Заполнить выбранный год по умолчанию?");
        const QString weekends = QStringLiteral("Отметить выходные дни?");
        const QString day = QStringLiteral("Заполнить выбранный день (12.03.2024) по умолчанию?");
        const struct {
            const char* menu;
            const char* what;
            const char* name;
        } fills[] = {{"mnuVih", "button", "days off, toolbar button"},
                     {"mnuVih", "month", "days off, month"},
                     {"mnuVih", "year", "days off, year"}};
        for (const auto& f : fills) {
            const QString question =
                QString::fromLatin1(f.what) == QStringLiteral("year") ? year : month;
            // Her keys on each question once: the fills ask the same.
            const bool first = &f == &fills[0];
            for (Hand refusal : {Hand::Cancel, Hand::Esc, Hand::Close, Hand::Keys})
                if (first || refusal != Hand::Keys)
                    QTest::addRow("%s: %s", f.name, qPrintable(HandName(refusal)))
                        << f.menu << f.what << "" << 12 << QList<Hand>{refusal}
                        << QStringList{question} << QString() << QStringList();
            for (Hand refusal : {Hand::No, Hand::Esc, Hand::Close, Hand::Keys})
                if (first || refusal != Hand::Keys)
                    QTest::addRow("%s: ОК, weekends %s", f.name, qPrintable(HandName(refusal)))
                        << f.menu << f.what << "" << 12 << QList<Hand>{Hand::Ok, refusal}
                        << QStringList{question, weekends} << QString() << QStringList();
            // Every weekend of the month, and the illness's marks gone from 9 and 10 March.
            QTest::addRow("%s: ОК, weekends Да", f.name)
                << f.menu << f.what << "" << 12 << QList<Hand>{Hand::Ok, Hand::Yes}
                << QStringList{question, weekends}
                << QString::fromLatin1(kMarchDaysOff) + QStringLiteral(" -- ") +
                       QString::fromLatin1(kIvanovMarks)
                << QStringList{"2",  "3",  "9",  "10", "16",    "17",     "23",
                               "24", "30", "31", "--", "7|2|0", "8|2|-1", "11|2|-1"};
        }
        for (Hand refusal : {Hand::Cancel, Hand::Esc, Hand::Close, Hand::Keys}) {
            QTest::addRow("attendance day: %s", qPrintable(HandName(refusal)))
                << "mnuPlan"
                << "button"
                << "Петрова Оля" << 12 << QList<Hand>{refusal} << QStringList{day} << QString()
                << QStringList();
            QTest::addRow("staff hygiene day: %s", qPrintable(HandName(refusal)))
                << "mnuZdorSotr"
                << "button"
                << "Белова" << 12 << QList<Hand>{refusal} << QStringList{day} << QString()
                << QStringList();
        }
        // Her acts in the grids on Friday 8 March, a day Иванов's illness marks: each asks first.
        const QString illnessDay = QStringLiteral("08.03.2024 входит в период болезни");
        const QString journal = QStringLiteral("Внести изменения в журнал посещаемости?");
        const QString deleting = QStringLiteral("Удалить запись?");
        for (Hand no : {Hand::No, Hand::Esc, Hand::Close, Hand::Keys}) {
            QTest::addRow("attendance «+» on an illness day: %s", qPrintable(HandName(no)))
                << "mnuPlan"
                << "enter"
                << "Иванов Петя" << 8 << QList<Hand>{no} << QStringList{illnessDay} << QString()
                << QStringList();
            QTest::addRow("attendance delete on an illness day: %s", qPrintable(HandName(no)))
                << "mnuPlan"
                << "delete"
                << "Иванов Петя" << 8 << QList<Hand>{no} << QStringList{illnessDay} << QString()
                << QStringList();
            QTest::addRow("day off on an illness day: %s", qPrintable(HandName(no)))
                << "mnuVih"
                << "enter"
                << "" << 8 << QList<Hand>{no}
                << QStringList{QStringLiteral("Сделать 08.03.2024 выходным днем?")} << QString()
                << QStringList();
            QTest::addRow("illness delete: %s", qPrintable(HandName(no)))
                << "mnuDayMenu"
                << "delete"
                << "Иванов Петя" << 8 << QList<Hand>{no} << QStringList{deleting} << QString()
                << QStringList();
            // The illness goes; its marks stay where she says no to the journal.
            QTest::addRow("illness delete: Да, journal %s", qPrintable(HandName(no)))
                << "mnuDayMenu"
                << "delete"
                << "Иванов Петя" << 8 << QList<Hand>{Hand::Yes, no}
                << QStringList{deleting, journal}
                << QString::fromLatin1("SELECT count(*) FROM j_ill -- ") +
                       QString::fromLatin1(kIvanovMarks)
                << QStringList{"0", "--", "7|2|0", "8|2|-1", "9|2|-1", "10|2|-1", "11|2|-1"};
        }
        QTest::newRow("attendance «+» on an illness day: Да")
            << "mnuPlan"
            << "enter"
            << "Иванов Петя" << 8 << QList<Hand>{Hand::Yes} << QStringList{illnessDay}
            << QString::fromLatin1(kIvanovMarks)
            << QStringList{"7|2|0", "8|1|-1", "9|2|-1", "10|2|-1", "11|2|-1"};
        QTest::newRow("attendance delete on an illness day: Да")
            << "mnuPlan"
            << "delete"
            << "Иванов Петя" << 8 << QList<Hand>{Hand::Yes} << QStringList{illnessDay}
            << QString::fromLatin1(kIvanovMarks)
            << QStringList{"7|2|0", "9|2|-1", "10|2|-1", "11|2|-1"};
        QTest::newRow("day off on an illness day: Да")
            << "mnuVih"
            << "enter"
            << "" << 8 << QList<Hand>{Hand::Yes}
            << QStringList{QStringLiteral("Сделать 08.03.2024 выходным днем?")}
            << QString::fromLatin1(kMarchDaysOff) + QStringLiteral(" -- ") +
                   QString::fromLatin1(kIvanovMarks)
            << QStringList{"8", "--", "7|2|0", "9|2|-1", "10|2|-1", "11|2|-1"};
        QTest::newRow("illness delete: Да, journal Да")
            << "mnuDayMenu"
            << "delete"
            << "Иванов Петя" << 8 << QList<Hand>{Hand::Yes, Hand::Yes}
            << QStringList{deleting, journal}
            << QString::fromLatin1("SELECT count(*) FROM j_ill -- ") +
                   QString::fromLatin1(kIvanovMarks)
            << QStringList{"0", "--"};
        QTest::newRow("attendance day: ОК")
            << "mnuPlan"
            << "button"
            << "Петрова Оля" << 12 << QList<Hand>{Hand::Ok} << QStringList{day}
            << "SELECT IDCH, status, IDG FROM j_attend WHERE jdate = #03/12/2024# ORDER BY IDCH"
            << QStringList{"1|1|1", "2|1|1"};
        QTest::newRow("staff hygiene day: ОК")
            << "mnuZdorSotr"
            << "button"
            << "Белова" << 12 << QList<Hand>{Hand::Ok} << QStringList{day}
            << "SELECT z.IDP, s.name FROM j_zdor_sotrud AS z INNER JOIN SOKR_ZNACH AS s ON "
               "z.IDZNACH = s.IDZNACH WHERE z.jdate = #03/12/2024#"
            << QStringList{"1|Здоров"};
    }
    void questionsAnsweredEachWay() {
        QFETCH(QString, menu);
        QFETCH(QString, what);
        QFETCH(QString, name);
        QFETCH(int, day);
        QFETCH(QList<Hand>, hands);
        QFETCH(QStringList, questions);
        QFETCH(QString, query);
        QFETCH(QStringList, written);
        restore();
        const QStringList before = WholeDatabase();
        {
            HandAnswers answers;
            answers.queue(hands);
            DoInGrid(menu, what, name, day);
            QVERIFY2(answers.problems.isEmpty(), qPrintable(answers.problems.join(u'\n')));
            QCOMPARE(answers.pending(), 0);
            QCOMPARE(answers.asked.size(), questions.size());
            for (int i = 0; i < questions.size(); ++i)
                QVERIFY2(answers.asked[i].contains(questions[i]), qPrintable(answers.asked[i]));
        }
        if (query.isEmpty()) {
            QCOMPARE(WholeDatabase(), before);
        } else {
            QStringList rows;
            for (const QString& sql : query.split(QStringLiteral(" -- "))) {
                if (!rows.isEmpty()) rows << QStringLiteral("--");
                rows << kv::test::walk::Rows(sql);
            }
            QCOMPARE(rows, written);
        }
        kv::test::walk::CloseAll();
    }

    // An illness saved as a copy with its own days, and an illness given to another child: the
    // question before the journal is written answered each way, and both children's marks
    // judged. A copy leaves its source's marks alone; a child the illness leaves keeps no mark
    // of it.
    void illnessCopyAndChildAnsweredEachWay_data() {
        QTest::addColumn<bool>("copy");
        QTest::addColumn<int>("hand");
        QTest::addColumn<QStringList>("illnesses");
        QTest::addColumn<QStringList>("marks");  // both children's, child|day|status|counted
        const QStringList ivanov{"1|7|2|0", "1|8|2|-1", "1|9|2|-1", "1|10|2|-1", "1|11|2|-1"};
        const QStringList copied{"1|2024-03-07|2024-03-11", "1|2024-03-18|2024-03-19"};
        for (Hand no : {Hand::No, Hand::Esc, Hand::Close, Hand::Keys}) {
            QTest::addRow("copy: %s", qPrintable(HandName(no)))
                << true << int(no) << copied << ivanov;
            QTest::addRow("another child: %s", qPrintable(HandName(no)))
                << false << int(no) << QStringList{"2|2024-03-07|2024-03-11"} << ivanov;
        }
        QTest::newRow("copy: Да") << true << int(Hand::Yes) << copied
                                  << ivanov + QStringList{"1|18|2|0", "1|19|2|-1"};
        QTest::newRow("another child: Да")
            << false << int(Hand::Yes) << QStringList{"2|2024-03-07|2024-03-11"}
            << QStringList{"2|7|2|0", "2|8|2|-1", "2|9|2|-1", "2|10|2|-1", "2|11|2|-1"};
    }
    void illnessCopyAndChildAnsweredEachWay() {
        QFETCH(bool, copy);
        QFETCH(int, hand);
        QFETCH(QStringList, illnesses);
        QFETCH(QStringList, marks);
        restore();
        using kv::registers::editor::ui::frmSD1;
        kv::messages::ScriptedAnswerer windows;
        QStringList problems;
        windows.onDialog([&](QDialog& d) {
            auto* e = qobject_cast<frmSD1*>(&d);
            if (!e) return int(QDialog::Rejected);
            if (copy) {
                // Her own days for the copy, typed as a keyboard types them.
                if (!Enter(*e, QStringLiteral("С"), QDate(2024, 3, 18))) problems << "С";
                if (!Enter(*e, QStringLiteral("По"), QDate(2024, 3, 19))) problems << "По";
            } else if (!e->ChooseByKey(0, 2)) {
                // The child's list is shut to her hand in this window: the editor's own choice.
                problems << QStringLiteral("child");
            }
            LeaveEveryField(*e);
            e->Ok->click();
            if (e->isVisible()) problems << QStringLiteral("refused");
            return int(QDialog::Accepted);
        });
        {
            HandAnswers answers;
            answers.queue({Hand(hand)});
            OpenIvanovIllness(copy);
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u',')));
            QVERIFY2(answers.problems.isEmpty(), qPrintable(answers.problems.join(u'\n')));
            QCOMPARE(answers.pending(), 0);
            QCOMPARE(answers.asked.size(), 1);
            QVERIFY2(answers.asked[0].startsWith(
                         QStringLiteral("Внести изменения в журнал посещаемости?")),
                     qPrintable(answers.asked[0]));
        }
        QCOMPARE(kv::test::walk::Rows(
                     QStringLiteral("SELECT IDCH, date1, date2 FROM j_ill ORDER BY IDJI")),
                 illnesses);
        QCOMPARE(kv::test::walk::Rows(QStringLiteral(
                     "SELECT IDCH, Day(jdate), status, statusUch FROM j_attend ORDER BY IDCH, "
                     "jdate")),
                 marks);
    }

    // An entry window left with a change she typed: the record editor and a stock document by
    // «Отмена», by the window's × and by Esc, the vaccination card by its × (it has no other way
    // out). Its question about saving answered each way: Да stores her value, Нет leaves the row
    // as it was; Отмена, Esc and × keep the window open with her text, nothing stored, until she
    // leaves again with Нет.
    void entryLeftAnsweredEachWay_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("leave");
        QTest::addColumn<int>("hand");
        const struct {
            const char* window;
            const char* leave;
        } ways[] = {{"editor", "Отмена"},   {"editor", "×"},   {"editor", "Esc"},  {"card", "×"},
                    {"document", "Отмена"}, {"document", "×"}, {"document", "Esc"}};
        for (const auto& way : ways)
            for (Hand hand :
                 {Hand::Yes, Hand::No, Hand::Cancel, Hand::Esc, Hand::Close, Hand::Keys})
                // Her keys once a window.
                if (hand != Hand::Keys || QByteArray(way.leave) != "Esc")
                    QTest::addRow("%s, %s: %s", way.window, way.leave, qPrintable(HandName(hand)))
                        << QString::fromUtf8(way.window) << QString::fromUtf8(way.leave)
                        << int(hand);
    }
    void entryLeftAnsweredEachWay() {
        QFETCH(QString, window);
        QFETCH(QString, leave);
        QFETCH(int, hand);
        restore();
        using kv::registers::editor::ui::frmSD1;
        using kv::stock::ui::frmPFSch;
        using kv::vaccination::card::ui::FrmSprav2;
        const bool card = window == QStringLiteral("card");
        const bool document = window == QStringLiteral("document");
        const QString typed = card ? QStringLiteral("Вводится по календарю")
                              : document ? QStringLiteral("Срочно, до 5 марта")
                                         : QStringLiteral("8 (812) 555-01-02");
        const QString stored = card ? QStringLiteral("SELECT comment FROM priviv WHERE IDPR = 1")
                               : document
                                   ? QStringLiteral("SELECT comment FROM orders WHERE id = 1")
                                   : QStringLiteral("SELECT pfone FROM personal WHERE IDP = 1");
        const QString before = kv::test::walk::Value(stored);
        const QString question =
            card ? QStringLiteral("Были внесены изменения. Сохранить и закрыть?")
                 : QStringLiteral("Сохранить изменения?");
        kv::messages::ScriptedAnswerer windows;
        QStringList problems;
        HandAnswers answers;
        windows.onDialog([&](QDialog& d) {
            auto* e = qobject_cast<frmSD1*>(&d);
            auto* c = qobject_cast<FrmSprav2*>(&d);
            auto* o = qobject_cast<frmPFSch*>(&d);
            if (!e && !c && !o) return int(QDialog::Rejected);
            QApplication::setActiveWindow(&d);
            QWidget* box =
                e   ? e->GetFieldControl(e->FieldIndexByCaption(QStringLiteral("Телефоны")))
                : c ? c->GetFieldControl(2)
                    : o->Text4;
            box->setFocus();
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            kv::test::TypeAsKeyboard(box, typed);
            const auto shown = [&] {
                if (auto* line = qobject_cast<QLineEdit*>(box)) return line->text();
                return static_cast<QPlainTextEdit*>(box)->toPlainText();
            };
            if (shown() != typed) problems << QStringLiteral("typed: ") + shown();
            const auto leaveOnce = [&] {
                if (leave == QStringLiteral("Отмена")) {
                    // She has read the window (or it is back from under a question) first.
                    kv::test::WaitTillKeysTaken();
                    QPushButton* cancel = e ? e->Cancel : o->bCancel;
                    kv::test::ClickOver(cancel, cancel->rect().center());
                } else if (leave == QStringLiteral("Esc")) {
                    // From her box, where the focus is back once a question has gone.
                    QApplication::setActiveWindow(&d);
                    box->setFocus();
                    QTest::keyClick(box, Qt::Key_Escape);
                } else
                    d.close();
                kv::test::walk::Settle();
            };
            answers.queue({Hand(hand)});
            leaveOnce();
            const bool stays = Hand(hand) != Hand::Yes && Hand(hand) != Hand::No;
            if (d.isVisible() != stays) problems << QStringLiteral("open: %1").arg(d.isVisible());
            if (d.isVisible()) {
                if (shown() != typed) problems << QStringLiteral("text lost");
                if (kv::test::walk::Value(stored) != before) problems << QStringLiteral("stored");
                answers.queue({Hand::No});
                leaveOnce();
                if (d.isVisible()) {
                    problems << QStringLiteral("still open");
                    d.done(QDialog::Rejected);
                }
            }
            return d.result();
        });
        auto* list =
            kv::test::walk::OpenByMenu<kv::registers::ui::frmSprav>(card       ? "mnuPrivivki"
                                                                    : document ? "mnuOrder"
                                                                               : "mnuPersonal1");
        QVERIFY(list);
        if (document) {
            // The list's period from the start of March, as she sets it.
            list->DTPicker2()->setDate(QDate(2024, 3, 1));
            list->FinishFill();
        }
        QVERIFY(list->SelectRowByKey(kv::registers::ListPart::Upper, 1));
        kv::core::ToolbarButton(list->Toolbar1(), QStringLiteral("keyEdit"))->trigger();
        kv::test::walk::Settle();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u',')));
        QVERIFY2(answers.problems.isEmpty(), qPrintable(answers.problems.join(u'\n')));
        QCOMPARE(answers.pending(), 0);
        QVERIFY(!answers.asked.isEmpty());
        for (const QString& asked : answers.asked)
            QVERIFY2(asked.startsWith(question), qPrintable(asked));
        QCOMPARE(kv::test::walk::Value(stored), Hand(hand) == Hand::Yes ? typed : before);
        kv::test::walk::CloseAll();
    }

    // A row of a list deleted from its toolbar: the question answered each way; only Да deletes.
    void listDeleteAnsweredEachWay_data() {
        QTest::addColumn<int>("hand");
        for (Hand hand : {Hand::Yes, Hand::No, Hand::Esc, Hand::Close, Hand::Keys})
            QTest::addRow("%s", qPrintable(HandName(hand))) << int(hand);
    }
    void listDeleteAnsweredEachWay() {
        QFETCH(int, hand);
        restore();
        const QStringList before = WholeDatabase();
        auto* list = kv::test::walk::OpenByMenu<kv::registers::ui::frmSprav>("mnuPersonal1");
        QVERIFY(list);
        QVERIFY(list->SelectRowByKey(kv::registers::ListPart::Upper, 1));
        {
            HandAnswers answers;
            answers.queue({Hand(hand)});
            kv::core::ToolbarButton(list->Toolbar1(), QStringLiteral("keyDel"))->trigger();
            kv::test::walk::Settle();
            QVERIFY2(answers.problems.isEmpty(), qPrintable(answers.problems.join(u'\n')));
            QCOMPARE(answers.pending(), 0);
            QCOMPARE(answers.asked.size(), 1);
            QVERIFY2(answers.asked[0].contains(QStringLiteral("Белова")),
                     qPrintable(answers.asked[0]));
        }
        if (Hand(hand) == Hand::Yes)
            QCOMPARE(kv::test::walk::Value(QStringLiteral("SELECT count(*) FROM personal")),
                     QStringLiteral("0"));
        else
            QCOMPARE(WholeDatabase(), before);
        kv::test::walk::CloseAll();
    }

    // A value as long as its column holds, typed into the box and saved, is read back whole; a
    // character more is not taken.
    void fullLengthKeptWhole() {
        restore();
        using kv::registers::editor::ui::frmSD1;
        QString phones;
        for (int i = 0; phones.size() < 100; ++i)
            phones += QStringLiteral("8 (812) 555-%1, ").arg(i, 2, 10, QLatin1Char('0'));
        phones = phones.left(100);
        kv::messages::ScriptedAnswerer answers;
        QStringList problems;
        answers.onDialog([&](QDialog& d) {
            auto* e = qobject_cast<frmSD1*>(&d);
            if (!e) return int(QDialog::Rejected);
            if (!Enter(*e, QStringLiteral("ФИО сотрудника"), QStringLiteral("Смирнова Анна")))
                problems << QStringLiteral("ФИО");
            if (!Enter(*e, QStringLiteral("Дата приема на работу"), QDate(2024, 3, 1)))
                problems << QStringLiteral("Дата");
            if (!Enter(*e, QStringLiteral("Дата рождения"), QDate(1990, 4, 4)))
                problems << QStringLiteral("Дата рождения");
            QLineEdit* box = e->Text1[size_t(e->FieldIndexByCaption(QStringLiteral("Телефоны")))];
            box->setFocus();
            kv::test::TypeAsKeyboard(box, phones + QStringLiteral("7"));
            if (box->text() != phones) problems << QStringLiteral("shown: ") + box->text();
            LeaveEveryField(*e);
            e->Ok->click();
            if (e->isVisible()) problems << QStringLiteral("refused");
            return int(QDialog::Accepted);
        });
        auto* list = kv::test::walk::OpenByMenu<kv::registers::ui::frmSprav>("mnuPersonal1");
        QVERIFY(list);
        kv::core::ToolbarButton(list->Toolbar1(), QStringLiteral("keyAdd"))->trigger();
        kv::test::walk::Settle();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u',')));
        for (const auto& m : answers.messages())
            QFAIL(qPrintable(m.text));
        QCOMPARE(kv::test::walk::Value(
                     QStringLiteral("SELECT pfone FROM personal WHERE pname = \"Смирнова Анна\"")),
                 phones);
        kv::test::walk::CloseAll();
    }
};

QTEST_MAIN(TestAnswers)
#include "test_answers.moc"
