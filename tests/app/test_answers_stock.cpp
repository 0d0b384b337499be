// The questions of the stock documents, the dispensary register and the vaccination card before
// they write, answered each way (Да and Нет, ОК and Отмена, Esc, the window's ×, her keys) on the
// real box of the window that asks, and the stored rows compared afterwards.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest>

#include "../stock/stock_fixture.h"
#include "core/app_state.h"
#include "core/ui/child_window.h"
#include "core/ui/frm_main.h"
#include "ending_support.h"
#include "hand_answers.h"
#include "platform/messages.h"
#include "registers/editor/editor_save.h"
#include "registers/editor/ui/frm_sd1.h"
#include "stock/ui/frm_pfsch.h"
#include "testsupport.h"
#include "vaccination/card/ui/frm_sprav2.h"
#include "walk_support.h"

using kv::core::App;
using kv::stock::ui::frmPFSch;
using kv::test::Hand;
using kv::test::HandAnswers;
using kv::test::HandName;
using kv::test::WholeDatabase;
using kv::vaccination::card::ui::FrmSprav2;

namespace {

// Stock keeping on, over the storeroom of spring 2024 (stock_fixture.h): batches 1 (Анальгин, 7
// left, sale by 01.06.2024) and 3 (Анальгин, 4 left, by 01.05.2024) are in stock past their
// dates, batch 4 (Анальгин, 6) till 2030; batch 2 (Бинт 5) is on the draft receipt 2; issue 1 is
// executed with one line (batch 1, 2), issue 2 a draft (batch 1, 5). The card "Ветрянка" (900,
// shown in the list of reaction tests as it opens) with its vaccines А, Б and В.
const char* const kFixture[] = {"UPDATE INF SET VestSkl = -1"};
const char* const kCard[] = {
    "INSERT INTO meds (IDM, mname, status) VALUES (10, 'Вакцина А', 2)",
    "INSERT INTO meds (IDM, mname, status) VALUES (11, 'Вакцина Б', 2)",
    "INSERT INTO meds (IDM, mname, status) VALUES (12, 'Вакцина В', 2)",
    "INSERT INTO priviv (IDPR, pname, type_priv, comment) VALUES (900, 'Ветрянка', 0, 'две дозы')",
    "INSERT INTO med_priv (idpr, idm) VALUES (900, 10)",
    "INSERT INTO med_priv (idpr, idm) VALUES (900, 11)",
    "INSERT INTO med_priv (idpr, idm) VALUES (900, 12)",
    // The drafts' totals as their lines make them, which a save stores.
    "UPDATE expence_docum SET sum = 62.5 WHERE id = 2",
    "UPDATE receipt SET sum = 15 WHERE id = 2",
    "INSERT INTO J_DISP (IDJD, IDCH, IDI, DateBeg) VALUES (900, 2, 2, #03/01/2024#)",
};

// Each batch's remainder counted today, "batch|remainder".
QStringList Remainders() {
    QStringList rows;
    for (const QString& batch : kv::test::walk::Rows(QStringLiteral("SELECT id FROM storage"))) {
        const auto rest = kv::registers::editor::BatchRemainder(*App().AppDb, batch.toInt(),
                                                                QDate::currentDate());
        rows << batch + u'|' + (rest ? QString::number(*rest) : QStringLiteral("-"));
    }
    return rows;
}

// A click of her hand on a button or a tick of a window, once she has read the window (or it is
// back from under a question).
void Click(QWidget* button, QPoint at = {}) {
    kv::test::WaitTillKeysTaken();
    kv::test::ClickOver(button, at.isNull() ? button->rect().center() : at);
}

// A press of a toolbar's button by her hand.
void Press(QToolBar* bar, QAction* action) {
    QWidget* button = bar->widgetForAction(action);
    QVERIFY(button);
    Click(button);
    kv::test::walk::Settle();
}

// The questions asked, each starting with its text.
bool AskedInTurn(const HandAnswers& answers, const QStringList& questions) {
    if (answers.asked.size() != questions.size()) return false;
    for (int i = 0; i < questions.size(); ++i)
        if (!answers.asked[i].startsWith(questions[i])) return false;
    return true;
}

// One row a hand, named by it, in the column "hand".
void HandRows(std::initializer_list<Hand> hands) {
    QTest::addColumn<int>("hand");
    for (Hand hand : hands)
        QTest::addRow("%s", qPrintable(HandName(hand))) << int(hand);
}

// The ways of using a new document's or card's lines before it is stored, in the columns "way"
// and "hand": the toolbar's button answered every way, each key and the double-click by `yes`
// and `no`.
void WayRows(std::initializer_list<Hand> every, Hand yes, Hand no) {
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("hand");
    for (Hand hand : every)
        QTest::addRow("toolbar: %s", qPrintable(HandName(hand))) << "toolbar" << int(hand);
    for (const char* way : {"Insert", "double-click", "Enter", "F9"})
        for (Hand hand : {yes, no})
            QTest::addRow("%s: %s", way, qPrintable(HandName(hand))) << way << int(hand);
}

// Her hand on the lines by a way of WayRows: the toolbar's `add`, a double-click on the list, or
// a key in it.
void UseLines(const QString& way, QToolBar* bar, QAction* add, QTreeWidget* lines) {
    if (way == QStringLiteral("toolbar")) {
        Press(bar, add);
        return;
    }
    if (way == QStringLiteral("double-click")) {
        QTest::mouseDClick(lines->viewport(), Qt::LeftButton, {},
                           lines->viewport()->rect().center());
    } else {
        lines->setFocus();
        QTest::keyClick(lines, way == QStringLiteral("Insert")  ? Qt::Key_Insert
                               : way == QStringLiteral("Enter") ? Qt::Key_Return
                                                                : Qt::Key_F9);
    }
    kv::test::walk::Settle();
}

const QString kSaveFirst =
    QStringLiteral("Для продолжения необходимо сохранить документ. Сохранить?");
const QString kAutoWriteOff = QStringLiteral("Выполнить автоматическое списание?");
const QString kNoneExpired =
    QStringLiteral("Не найдены медикаменты/дезинфицирующие средства на списание.");
const QString kOpenWriteOff = QStringLiteral("Открыть документ списания?");
const QString kCopyLines = QStringLiteral("У копируемого документа уже был заполнен список");
const QString kLeave = QStringLiteral("Сохранить изменения?");

}  // namespace

class TestAnswersStock : public QObject {
    Q_OBJECT
    kv::test::TestEnvironment env_;
    kv::test::KeptDatabase fixture_;

    void restore() { QVERIFY(fixture_.restore()); }

    // The register's list of `menu` over 2024 to today, `command` pressed on its row `select`
    // (none: as it stands), after `choose` has set its lists; the document window that opens is
    // handed to `script`, and closed unasked if the script leaves it open. False when no window
    // opened.
    static bool Document(kv::messages::ScriptedAnswerer& windows, const char* menu,
                         const char* command, qint32 select,
                         const std::function<void(frmPFSch&)>& script,
                         const std::function<void(kv::registers::ui::frmSprav*)>& choose = {}) {
        auto* list = kv::test::walk::OpenByMenu<kv::registers::ui::frmSprav>(menu);
        if (!list) return false;
        list->FinishFill();
        list->DTPicker2()->setDate(QDate(2024, 1, 1));
        list->DTPicker3()->setDate(std::max(QDate(2024, 12, 31), QDate::currentDate()));
        list->FinishFill();
        if (choose) choose(list);
        if (select && !list->SelectRowByKey(kv::registers::ListPart::Upper, select)) return false;
        bool shown = false;
        windows.onDialog([&](QDialog& d) {
            auto* w = qobject_cast<frmPFSch*>(&d);
            if (!w) return int(QDialog::Rejected);
            shown = true;
            QApplication::setActiveWindow(w);
            script(*w);
            if (w->isVisible()) {
                w->IsModified = false;
                w->CloseWithoutAsking = true;
                w->done(QDialog::Rejected);
            }
            return int(QDialog::Rejected);
        });
        kv::core::ToolbarButton(list->Toolbar1(), QString::fromLatin1(command))->trigger();
        kv::test::walk::Settle();
        return shown;
    }

  private slots:
    void initTestCase() {
        QVERIFY(StartProgram(env_, QStringLiteral("answers_stock.mdb"), kFixture));
        kv::test::CreateDocumentsFixture(*App().AppDb);
        kv::test::ExecuteAll(*App().AppDb, kCard);
        QVERIFY(fixture_.keep());
    }

    // A new issue's lines used before it is stored: each way of adding, opening or copying a line
    // asks that the document be stored first. Only ОК stores it (a draft, which goes again when
    // she leaves it empty) and opens a new line's window, where there is one to add.
    void saveFirstAnsweredEachWay_data() {
        WayRows({Hand::Ok, Hand::Cancel, Hand::Esc, Hand::Close, Hand::Keys}, Hand::Ok,
                Hand::Cancel);
    }
    void saveFirstAnsweredEachWay() {
        QFETCH(QString, way);
        QFETCH(int, hand);
        restore();
        const QStringList before = WholeDatabase();
        const QString documents = QStringLiteral("SELECT status FROM expence_docum ORDER BY id");
        kv::messages::ScriptedAnswerer windows;
        HandAnswers answers;
        bool lineOpened = false;
        QStringList stored;
        QVERIFY(Document(windows, "mnuExpense", "keyAdd", 0, [&](frmPFSch& w) {
            windows.onDialog([&](QDialog&) {
                lineOpened = true;
                return int(QDialog::Rejected);
            });
            answers.queue({Hand(hand)});
            UseLines(way, w.Toolbar1, w.Button(QStringLiteral("keyAdd")), w.Спр);
            QVERIFY(w.isVisible());
            stored = kv::test::walk::Rows(documents);
            // Left with «Нет»: a draft stored only to go on goes again.
            answers.queue({Hand::No});
            Click(w.bCancel);
            kv::test::walk::Settle();
            QVERIFY(!w.isVisible());
        }));
        QVERIFY2(answers.missed().isEmpty(), qPrintable(answers.missed()));
        const bool adds = way != QStringLiteral("Enter") && way != QStringLiteral("F9");
        QCOMPARE(lineOpened, adds && Hand(hand) == Hand::Ok);
        QVERIFY2(answers.asked.value(0) == kSaveFirst, qPrintable(answers.asked.join(u'\n')));
        QCOMPARE(stored,
                 (Hand(hand) == Hand::Ok ? QStringList{"-1", "0", "0"} : QStringList{"-1", "0"}));
        QCOMPARE(WholeDatabase(), before);
    }

    // A new receipt, its supplier chosen, left by each way a window is left: her «Да» to
    // «Сохранить изменения?» is her word to store it, and she is not asked again whether to store
    // it, only whether to execute it (Да); «Нет» stores nothing and closes it; «Отмена», Esc and
    // × keep it open with her choice in it, and the main window too.
    void newReceiptLeftEachWay_data() {
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("hand");
        for (Hand hand : {Hand::Yes, Hand::No, Hand::Cancel, Hand::Esc, Hand::Close})
            QTest::addRow("main window's close: %s", qPrintable(HandName(hand)))
                << "main" << int(hand);
        for (const char* way : {"×", "Esc", "Отмена"})
            for (Hand hand : {Hand::Yes, Hand::Cancel})
                QTest::addRow("%s: %s", way, qPrintable(HandName(hand))) << way << int(hand);
    }
    void newReceiptLeftEachWay() {
        QFETCH(QString, way);
        QFETCH(int, hand);
        restore();
        const QStringList before = WholeDatabase();
        const QString receipts = QStringLiteral(
            "SELECT r.id, s.sname, r.status FROM receipt r INNER JOIN supplier s ON s.IDS = r.IDS "
            "ORDER BY r.id");
        const QStringList receiptsBefore = kv::test::walk::Rows(receipts);
        auto* list = kv::test::walk::OpenByMenu<kv::registers::ui::frmSprav>("mnuReceip");
        QVERIFY(list);
        list->FinishFill();
        // The document runs modal, as the program shows it: the main window's close finds it
        // over the main window.
        kv::messages::ScriptedAnswerer windows;
        kv::test::ending::RealWindows real(windows);
        HandAnswers answers;
        bool opened = false;
        bool keptOpen = false;
        bool mainClosed = false;
        QString supplier;
        real.onWindow([&](QDialog& d) {
            auto* w = qobject_cast<frmPFSch*>(&d);
            QVERIFY(w);
            opened = true;
            QComboBox* from = w->Cm1[2];
            from->setCurrentIndex(from->findText(QStringLiteral("Медторг")));
            answers.queue({Hand(hand)});
            if (Hand(hand) == Hand::Yes) answers.queue({Hand::Yes});  // executed
            if (way == QStringLiteral("main")) {
                // The main window's close asks the windows over it first.
                mainClosed = kv::core::CloseWindowsOverMain();
            } else if (way == QStringLiteral("×")) {
                kv::test::CloseByItsButton(*w);
            } else if (way == QStringLiteral("Esc")) {
                QTest::keyClick(w, Qt::Key_Escape);
            } else {
                Click(w->bCancel);
            }
            kv::test::walk::Settle();
            keptOpen = w->isVisible();
            supplier = from->currentText();
            if (keptOpen) {
                answers.queue({Hand::No});
                w->close();
            }
        });
        answers.queue({Hand::No});  // not from an order
        kv::core::ToolbarButton(list->Toolbar1(), QStringLiteral("keyAdd"))->trigger();
        kv::test::walk::Settle();
        QVERIFY(opened);
        QVERIFY2(answers.missed().isEmpty(), qPrintable(answers.missed()));
        const bool stored = Hand(hand) == Hand::Yes;
        const bool stays = Hand(hand) != Hand::Yes && Hand(hand) != Hand::No;
        QStringList questions{QStringLiteral("Выполнить приход по заказу?"), kLeave};
        if (stored) questions << QStringLiteral("Выполнить приход?");
        if (stays) questions << kLeave;  // given up at the end of the case
        QVERIFY2(AskedInTurn(answers, questions), qPrintable(answers.asked.join(u'\n')));
        QCOMPARE(keptOpen, stays);
        QCOMPARE(mainClosed, way == QStringLiteral("main") && !stays);
        if (stays) QCOMPARE(supplier, QStringLiteral("Медторг"));
        if (stored)
            QCOMPARE(kv::test::walk::Rows(receipts), receiptsBefore + QStringList{"3|Медторг|-1"});
        else
            QCOMPARE(WholeDatabase(), before);
    }

    // The draft issue 2, her comment typed in its header, its line deleted by the key or all its
    // lines by the toolbar: the question says the delete is written at once and that «Отмена»
    // will not bring the line back. Да deletes it, and «Отмена» on the window, «Нет» to storing
    // the comment, leaves it deleted and the comment unstored; any other answer deletes nothing.
    void lineDeleteAnsweredEachWay_data() {
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("hand");
        for (Hand hand : {Hand::Yes, Hand::No, Hand::Esc, Hand::Close})
            QTest::addRow("Delete: %s", qPrintable(HandName(hand))) << "Delete" << int(hand);
        for (Hand hand : {Hand::Yes, Hand::Esc})
            QTest::addRow("all lines: %s", qPrintable(HandName(hand))) << "keyAllDay" << int(hand);
    }
    void lineDeleteAnsweredEachWay() {
        QFETCH(QString, way);
        QFETCH(int, hand);
        restore();
        const QStringList before = WholeDatabase();
        kv::messages::ScriptedAnswerer windows;
        HandAnswers answers;
        QStringList linesLeft;
        QVERIFY(Document(windows, "mnuExpense", "keyEdit", 2, [&](frmPFSch& w) {
            w.Text4->setFocus();
            kv::test::TypeAsKeyboard(w.Text4, QStringLiteral("срочно"));
            QTreeWidget* lines = w.Спр;
            QCOMPARE(lines->topLevelItemCount(), 1);
            kv::test::ClickOver(lines->viewport(),
                                lines->visualItemRect(lines->topLevelItem(0)).center());
            answers.queue({Hand(hand)});
            if (way == QStringLiteral("Delete"))
                QTest::keyClick(lines, Qt::Key_Delete);
            else
                Press(w.Toolbar1, w.Button(way));
            kv::test::walk::Settle();
            for (int r = 0; r < lines->topLevelItemCount(); ++r)
                linesLeft << lines->topLevelItem(r)->text(1);
            answers.queue({Hand::No});  // her comment given up
            Click(w.bCancel);
            kv::test::walk::Settle();
            QVERIFY(!w.isVisible());
        }));
        QVERIFY2(answers.missed().isEmpty(), qPrintable(answers.missed()));
        const QString question = answers.asked.value(0);
        QVERIFY2(question.startsWith(way == QStringLiteral("Delete")
                                         ? QStringLiteral("Удалить выделенную строку?")
                                         : QStringLiteral("Удалить все строки (1)?")) &&
                     question.endsWith(QStringLiteral(
                         "\r\n\r\nСтрока удаляется сразу: «Отмена» в этом окне ее не вернет.")),
                 qPrintable(question));
        QCOMPARE(answers.asked.value(1), kLeave);
        const bool deleted = Hand(hand) == Hand::Yes;
        QCOMPARE(linesLeft.size(), deleted ? 0 : 1);
        if (!deleted) {
            QCOMPARE(WholeDatabase(), before);
            return;
        }
        QCOMPARE(kv::test::walk::Rows(
                     QStringLiteral("SELECT count(*) FROM expense WHERE id_expence_docum = 2")),
                 QStringList{"0"});
        QCOMPARE(kv::test::walk::Rows(QStringLiteral(
                     "SELECT №docum, ddate, status, sum, comment FROM expence_docum ORDER BY id")),
                 (QStringList{"1|2024-04-02|-1|-|-", "2|2024-04-03|0|0|-"}));
    }

    // A new write-off offers the batches in stock past their dates: only Да writes them off
    // (batches 1 and 3 with their whole remainders); any other answer opens it empty.
    void autoWriteOffAnsweredEachWay_data() {
        HandRows({Hand::Yes, Hand::No, Hand::Esc, Hand::Close, Hand::Keys});
    }
    void autoWriteOffAnsweredEachWay() {
        QFETCH(int, hand);
        restore();
        const QStringList before = WholeDatabase();
        const QStringList remainders = Remainders();
        kv::messages::ScriptedAnswerer windows;
        HandAnswers answers;
        answers.queue({Hand(hand)});
        int lines = -1;
        QStringList written;
        QVERIFY(Document(windows, "mnuSpisanie", "keyAdd", 0, [&](frmPFSch& w) {
            lines = w.Спр->topLevelItemCount();
            written = kv::test::walk::Rows(QStringLiteral(
                "SELECT s.status, p.id_storage, p.quantity FROM spisanie s INNER JOIN "
                "spisanie_point p ON p.id_spisanie = s.id WHERE s.id > 1 ORDER BY p.id_storage"));
            if (Hand(hand) != Hand::Yes) {
                QCOMPARE(WholeDatabase(), before);
                answers.queue({Hand::No});  // left unsaved
                Click(w.bCancel);
                kv::test::walk::Settle();
                QVERIFY(!w.isVisible());
            }
        }));
        QVERIFY2(answers.missed().isEmpty(), qPrintable(answers.missed()));
        QVERIFY2(AskedInTurn(answers, Hand(hand) == Hand::Yes ? QStringList{kAutoWriteOff}
                                                              : QStringList{kAutoWriteOff, kLeave}),
                 qPrintable(answers.asked.join(u'\n')));
        if (Hand(hand) == Hand::Yes) {
            QCOMPARE(lines, 2);
            QCOMPARE(written, (QStringList{"0|1|7", "0|3|4"}));
        } else {
            QCOMPARE(lines, 0);
            QCOMPARE(written, QStringList());
            QCOMPARE(WholeDatabase(), before);
        }
        // Nothing is written off before the write-off is executed.
        QCOMPARE(Remainders(), remainders);
    }

    // Nothing past its date: the write-off opens only on Да; no answer stores anything.
    void openWriteOffAnsweredEachWay_data() {
        HandRows({Hand::Yes, Hand::No, Hand::Esc, Hand::Close, Hand::Keys});
    }
    void openWriteOffAnsweredEachWay() {
        QFETCH(int, hand);
        restore();
        App().AppDb->Execute(QStringLiteral("UPDATE storage SET date_realization = #01/01/2099#"));
        const QStringList before = WholeDatabase();
        kv::messages::ScriptedAnswerer windows;
        HandAnswers answers;
        answers.queue({Hand::Yes, Hand::Ok, Hand(hand)});
        const bool opened = Document(windows, "mnuSpisanie", "keyAdd", 0, [&](frmPFSch& w) {
            QCOMPARE(w.Спр->topLevelItemCount(), 0);
            answers.queue({Hand::No});  // left unsaved
            Click(w.bCancel);
            kv::test::walk::Settle();
            QVERIFY(!w.isVisible());
        });
        QVERIFY2(answers.missed().isEmpty(), qPrintable(answers.missed()));
        QStringList questions{kAutoWriteOff, kNoneExpired, kOpenWriteOff};
        if (Hand(hand) == Hand::Yes) questions << kLeave;
        QVERIFY2(AskedInTurn(answers, questions), qPrintable(answers.asked.join(u'\n')));
        QCOMPARE(opened, Hand(hand) == Hand::Yes);
        QCOMPARE(WholeDatabase(), before);
    }

    // A copy of the executed issue 1: only Да takes its line along. The copy, saved a draft,
    // holds the line or none; the source keeps its own.
    void copyAnsweredEachWay_data() {
        HandRows({Hand::Yes, Hand::No, Hand::Esc, Hand::Close, Hand::Keys});
    }
    void copyAnsweredEachWay() {
        QFETCH(int, hand);
        restore();
        const QStringList remainders = Remainders();
        kv::messages::ScriptedAnswerer windows;
        HandAnswers answers;
        answers.queue({Hand(hand)});
        int shown = -1;
        QVERIFY(Document(windows, "mnuExpense", "keyCopy", 1, [&](frmPFSch& w) {
            shown = w.Спр->topLevelItemCount();
            answers.queue({Hand::No});  // saved a draft
            Click(w.OKButton);
            kv::test::walk::Settle();
            QVERIFY(!w.isVisible());
        }));
        QVERIFY2(answers.missed().isEmpty(), qPrintable(answers.missed()));
        QVERIFY2(answers.asked.size() == 2 && answers.asked[0].startsWith(kCopyLines) &&
                     answers.asked[1].contains(QStringLiteral("сохранить как черновик")),
                 qPrintable(answers.asked.join(u'\n')));
        const bool withLines = Hand(hand) == Hand::Yes;
        QCOMPARE(shown, withLines ? 1 : 0);
        QCOMPARE(kv::test::walk::Rows(QStringLiteral(
                     "SELECT d.id, d.status, e.id_storage, e.quantity FROM expence_docum d LEFT "
                     "JOIN expense e ON e.id_expence_docum = d.id ORDER BY d.id, e.id")),
                 (QStringList{"1|-1|1|2", "2|0|1|5", withLines ? "3|0|1|2" : "3|0|-|-"}));
        QCOMPARE(Remainders(), remainders);
    }

    // The draft issue 2, the draft receipt 2 and the executed issue 1 confirmed by OK: the
    // question is answered by a button only, Esc and × leave it up; Да executes (and only then do
    // the remainders of a draft's batches change), Нет keeps or makes a draft, and nothing else
    // changes.
    void approvalAnsweredEachWay_data() {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<int>("document");
        QTest::addColumn<QList<int>>("hands");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("executed");  // the remainders after Да
        const QList<QList<Hand>> ways{{Hand::Yes},
                                      {Hand::No},
                                      {Hand::Esc, Hand::Yes},
                                      {Hand::Close, Hand::Yes},
                                      {Hand::Esc, Hand::Close, Hand::No},
                                      {Hand::Keys, Hand::No}};
        const QStringList unchanged{"1|7", "2|-", "3|4", "4|6"};
        for (const QList<Hand>& way : ways) {
            QList<int> hands;
            QStringList names;
            for (Hand hand : way) {
                hands << int(hand);
                names << HandName(hand);
            }
            const QByteArray name = names.join(QStringLiteral(", ")).toUtf8();
            QTest::addRow("draft issue: %s", name.constData())
                << "mnuExpense" << 2 << hands << "SELECT status FROM expence_docum WHERE id = 2"
                << QStringList{"1|2", "2|-", "3|4", "4|6"};
            QTest::addRow("draft receipt: %s", name.constData())
                << "mnuReceip" << 2 << hands << "SELECT status FROM receipt WHERE id = 2"
                << QStringList{"1|7", "2|5", "3|4", "4|6"};
            QTest::addRow("executed issue: %s", name.constData())
                << "mnuExpense" << 1 << hands << "SELECT status FROM expence_docum WHERE id = 1"
                << unchanged;
        }
    }
    void approvalAnsweredEachWay() {
        QFETCH(QString, menu);
        QFETCH(int, document);
        QFETCH(QList<int>, hands);
        QFETCH(QString, status);
        QFETCH(QStringList, executed);
        restore();
        const QStringList before = WholeDatabase();
        const QString statusBefore = kv::test::walk::Value(status);
        QCOMPARE(Remainders(), (QStringList{"1|7", "2|-", "3|4", "4|6"}));
        kv::messages::ScriptedAnswerer windows;
        HandAnswers answers;
        for (int hand : hands)
            answers.queue({Hand(hand)});
        QStringList opened;  // the window stores the sum of the lines it loads
        QVERIFY(
            Document(windows, menu.toLatin1().constData(), "keyEdit", document, [&](frmPFSch& w) {
                opened = WholeDatabase();
                Click(w.OKButton);
                kv::test::walk::Settle();
                QVERIFY(!w.isVisible());
            }));
        QVERIFY2(answers.missed().isEmpty(), qPrintable(answers.missed()));
        if (document == 2) QCOMPARE(opened, before);
        QCOMPARE(answers.asked.size(), 1);
        QVERIFY2(answers.asked[0].contains(QStringLiteral("\"Нет\" - сохранить как черновик")),
                 qPrintable(answers.asked[0]));
        const Hand last = Hand(hands.last());
        QCOMPARE(kv::test::walk::Value(status),
                 last == Hand::Yes ? QStringLiteral("-1") : QStringLiteral("0"));
        if (last == Hand::Yes) QCOMPARE(Remainders(), executed);
        if (kv::test::walk::Value(status) == statusBefore) QCOMPARE(WholeDatabase(), opened);
    }

    // The question closed without an answer, as the program's end closes it: nothing is written
    // and the executed document stays open as it was.
    void approvalClosedWithoutAnAnswer() {
        restore();
        QStringList before;
        kv::messages::ScriptedAnswerer windows;
        windows.answer(kv::messages::Answer::Cancel);
        QVERIFY(Document(windows, "mnuExpense", "keyEdit", 1, [&](frmPFSch& w) {
            before = WholeDatabase();  // the window stores the sum of the lines it loads
            Click(w.OKButton);
            kv::test::walk::Settle();
            QVERIFY(w.isVisible());
            QCOMPARE(WholeDatabase(), before);
            Click(w.bCancel);
            kv::test::walk::Settle();
        }));
        QCOMPARE(windows.pending(), 0);
        QVERIFY2(windows.messages().size() == 1 &&
                     windows.messages()[0].text.contains(QStringLiteral("сохранить как черновик")),
                 qPrintable(windows.messages().value(0).text));
        QCOMPARE(WholeDatabase(), before);
    }

    // A line beyond the batch's remainder, in an issue and in a write-off: only Да stores it (in
    // the draft, which cannot be executed with it, so the stock never goes below nothing); any
    // other answer keeps the line's window open on the quantity and stores no line.
    void shortageAnsweredEachWay_data() {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<int>("hand");
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QString>("question");
        const QString issue = QStringLiteral(
            "SELECT id_expence_docum, id_storage, quantity FROM expense ORDER BY id");
        const QString writeOff = QStringLiteral(
            "SELECT id_spisanie, id_storage, quantity FROM spisanie_point ORDER BY id");
        for (Hand hand : {Hand::Yes, Hand::No, Hand::Esc, Hand::Close, Hand::Keys}) {
            QTest::addRow("issue: %s", qPrintable(HandName(hand)))
                << "mnuExpense" << int(hand) << issue
                << "На складе не хватает средства, либо вы неправильно заполнили поле "
                   "\"Количество\"! Остаток на складе: 6 единиц. Продолжить?";
            QTest::addRow("write-off: %s", qPrintable(HandName(hand)))
                << "mnuSpisanie" << int(hand) << writeOff
                << "На складе не хватает средства либо вы неправильно заполнили поле "
                   "\"Количество\"! Остаток: 6 единиц. Продолжить?";
        }
    }
    void shortageAnsweredEachWay() {
        QFETCH(QString, menu);
        QFETCH(int, hand);
        QFETCH(QString, lines);
        QFETCH(QString, question);
        restore();
        const QStringList remainders = Remainders();
        const QStringList linesBefore = kv::test::walk::Rows(lines);
        const bool writeOff = menu == QStringLiteral("mnuSpisanie");
        kv::messages::ScriptedAnswerer windows;
        HandAnswers answers;
        if (writeOff) answers.queue({Hand::No});  // no automatic write-off
        QStringList problems;
        QString document;
        QVERIFY(Document(windows, menu.toLatin1().constData(), "keyAdd", 0, [&](frmPFSch& w) {
            windows.onDialog([&](QDialog& d) {
                auto* e = qobject_cast<kv::registers::editor::ui::frmSD1*>(&d);
                if (!e) return int(QDialog::Rejected);
                Entries entries{{QStringLiteral("Средство"), 4},
                                {QStringLiteral("Количество"), QStringLiteral("50")}};
                if (writeOff)
                    entries << std::pair{QStringLiteral("Причина"),
                                         QVariant(QStringLiteral("бой"))};
                for (const auto& [caption, value] : entries)
                    if (!Enter(*e, caption, value)) problems << caption;
                LeaveEveryField(*e);
                answers.queue({Hand(hand)});
                Click(e->Ok);
                kv::test::walk::Settle();
                if (Hand(hand) == Hand::Yes) {
                    if (e->isVisible()) problems << QStringLiteral("not stored");
                    return int(QDialog::Accepted);
                }
                if (!e->isVisible()) {
                    problems << QStringLiteral("closed");
                    return int(QDialog::Accepted);
                }
                const QWidget* quantity =
                    e->GetFieldControl(e->FieldIndexByCaption(QStringLiteral("Количество")));
                if (e->focusWidget() != quantity)
                    problems << QStringLiteral("focus: ") +
                                    (e->focusWidget() ? e->focusWidget()->objectName() : "none");
                if (kv::test::walk::Rows(lines) != linesBefore) problems << QStringLiteral("line");
                // She gives the line up.
                answers.queue({Hand::No});
                Click(e->Cancel);
                kv::test::walk::Settle();
                if (e->isVisible()) problems << QStringLiteral("still open");
                return int(QDialog::Rejected);
            });
            answers.queue({Hand::Ok});  // the document stored first
            Press(w.Toolbar1, w.Button(QStringLiteral("keyAdd")));
            document = QString::number(App().ParentRecordId);
            if (Hand(hand) != Hand::Yes) return;
            // Executed, the line would take the batch below nothing: refused, the draft kept.
            answers.queue({Hand::Yes, Hand::Ok});
            Click(w.OKButton);
            kv::test::walk::Settle();
            if (!w.isVisible()) problems << QStringLiteral("executed");
        }));
        if (Hand(hand) == Hand::Yes)
            QVERIFY2(answers.asked.last().startsWith(QStringLiteral(
                         "Документ нельзя выполнить. На складе не хватает средства")),
                     qPrintable(answers.asked.last()));
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u',')));
        QVERIFY2(answers.missed().isEmpty(), qPrintable(answers.missed()));
        QVERIFY2(answers.asked.contains(question), qPrintable(answers.asked.join(u'\n')));
        QCOMPARE(kv::test::walk::Rows(lines), Hand(hand) == Hand::Yes
                                                  ? linesBefore + QStringList{document + "|4|50"}
                                                  : linesBefore);
        QCOMPARE(Remainders(), remainders);
    }
    // A day after today in a dispensary record: the registration of a new record, the removal
    // of a stored one (Петрова's, open since 1 March 2024). «Нет», Esc and × store nothing and
    // leave her in the date box with her date; Да stores it (the removed record leaves the list,
    // which tells her so).
    void futureDateAnsweredEachWay_data() {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<int>("hand");
        for (bool stored : {false, true})
            for (Hand hand : {Hand::Yes, Hand::No, Hand::Esc, Hand::Close, Hand::Keys})
                QTest::addRow("%s: %s", stored ? "removal" : "registration",
                              qPrintable(HandName(hand)))
                    << stored << int(hand);
    }
    void futureDateAnsweredEachWay() {
        QFETCH(bool, stored);
        QFETCH(int, hand);
        restore();
        const QStringList before = WholeDatabase();
        const QDate day = QDate::currentDate().addDays(10);
        kv::messages::ScriptedAnswerer windows;
        HandAnswers answers;
        QStringList problems;
        const auto choose = [](kv::registers::ui::frmSprav* list) {
            // Group 1 in 2024, as she chooses them.
            list->Cm1(0)->setCurrentIndex(list->Cm1(0)->findData(1));
            list->Cm1(1)->setCurrentIndex(list->Cm1(1)->findData(2024));
            list->FinishFill();
        };
        const bool opened = Document(
            windows, "mnuJdisp", stored ? "keyEdit" : "keyAdd", stored ? 900 : 0,
            [&](frmPFSch& w) {
                QDateTimeEdit* date = w.DT1[stored ? 5 : 3];
                if (stored) {
                    Click(w.Ch1[4], QPoint(4, w.Ch1[4]->height() / 2));
                } else {
                    QComboBox* group = w.Cm1[0];
                    group->setCurrentIndex(
                        group->findText(QStringLiteral("Солнышко"), Qt::MatchContains));
                    w.Cm1[1]->setCurrentIndex(w.Cm1[1]->findData(1));
                    w.Cm1[2]->setCurrentIndex(w.Cm1[2]->findData(1));
                }
                w.OKButton->setFocus(Qt::TabFocusReason);
                date->setFocus(Qt::TabFocusReason);
                kv::test::TypeAsKeyboard(date, day.toString(QStringLiteral("dd,MM,yyyy")),
                                         kv::test::KeyboardLayout::Ru);
                if (!stored) answers.queue({Hand::Ok});  // a new record is stored first
                answers.queue({Hand(hand)});
                // Removed, the record leaves the list of open records, which says so.
                if (stored && Hand(hand) == Hand::Yes) answers.queue({Hand::Ok});
                Click(w.OKButton);
                kv::test::walk::Settle();
                if (Hand(hand) == Hand::Yes) {
                    if (w.isVisible()) problems << QStringLiteral("open");
                    return;
                }
                if (!w.isVisible()) problems << QStringLiteral("closed");
                if (w.focusWidget() != date) problems << QStringLiteral("focus");
                if (date->date() != day) problems << date->text();
                if (WholeDatabase() != before) problems << QStringLiteral("stored");
            },
            choose);
        QVERIFY(opened);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u',')));
        QVERIFY2(answers.missed().isEmpty(), qPrintable(answers.missed()));
        QStringList questions;
        if (!stored) questions << kSaveFirst;
        questions << QStringLiteral("Значение поля \"%1\" больше текущей даты.")
                         .arg(stored ? QStringLiteral("Дата снятия с учета")
                                     : QStringLiteral("Дата постановки на учет"));
        if (stored && Hand(hand) == Hand::Yes)
            questions << QStringLiteral("Строки «Петрова Оля Ивановна» больше нет в списке");
        QVERIFY2(AskedInTurn(answers, questions), qPrintable(answers.asked.join(u'\n')));
        if (Hand(hand) == Hand::Yes)
            QCOMPARE(kv::test::walk::Rows(QStringLiteral(
                         "SELECT idch, idi, DateBeg, DateEnd FROM J_DISP ORDER BY IDJD")),
                     (stored ? QStringList{"2|2|2024-03-01|" + day.toString(Qt::ISODate)}
                             : QStringList{"2|2|2024-03-01|-",
                                           "1|1|" + day.toString(Qt::ISODate) + "|-"}));
        else
            QCOMPARE(WholeDatabase(), before);
    }

    // A new card's lower list used before the card is stored: each way of adding, opening or
    // copying a vaccine asks that the card be stored first. Only Да stores it (and a new vaccine's
    // window opens, where there is one to add); otherwise the card stays open with her name,
    // nothing stored.
    void cardSavedFirstAnsweredEachWay_data() {
        WayRows({Hand::Yes, Hand::No, Hand::Esc, Hand::Close, Hand::Keys}, Hand::Yes, Hand::No);
    }
    void cardSavedFirstAnsweredEachWay() {
        QFETCH(QString, way);
        QFETCH(int, hand);
        restore();
        const QStringList before = WholeDatabase();
        const QString stored = QStringLiteral("SELECT count(*) FROM priviv WHERE pname = 'Оспа'");
        kv::messages::ScriptedAnswerer windows;
        HandAnswers answers;
        QStringList problems;
        bool lineOpened = false;
        windows.onDialog([&](QDialog& d) {
            auto* c = qobject_cast<FrmSprav2*>(&d);
            if (!c) return int(QDialog::Rejected);
            windows.onDialog([&](QDialog&) {
                lineOpened = true;
                return int(QDialog::Rejected);
            });
            QApplication::setActiveWindow(c);
            c->Text1[0]->setFocus();
            kv::test::TypeAsKeyboard(c->Text1[0], QStringLiteral("Оспа"));
            answers.queue({Hand(hand)});
            if (way == QStringLiteral("F9") && Hand(hand) == Hand::Yes)
                answers.queue({Hand::Ok});  // nothing to copy yet
            UseLines(way, c->Toolbar1,
                     kv::core::ToolbarButton(c->Toolbar1, QStringLiteral("keyAdd")), c->Спр2);
            if (!c->isVisible()) problems << QStringLiteral("closed");
            if (c->Text1[0]->text() != QStringLiteral("Оспа")) problems << c->Text1[0]->text();
            if (kv::test::walk::Value(stored) != (Hand(hand) == Hand::Yes ? "1" : "0"))
                problems << QStringLiteral("stored");
            // Left by ×: what she did not store is given up.
            if (Hand(hand) != Hand::Yes) answers.queue({Hand::No});
            c->close();
            kv::test::walk::Settle();
            if (c->isVisible()) problems << QStringLiteral("still open");
            return c->result();
        });
        auto* list = kv::test::walk::OpenByMenu<kv::registers::ui::frmSprav>("mnuPrivivki");
        QVERIFY(list);
        kv::core::ToolbarButton(list->Toolbar1(), QStringLiteral("keyAdd"))->trigger();
        kv::test::walk::Settle();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u',')));
        QVERIFY2(answers.missed().isEmpty(), qPrintable(answers.missed()));
        QCOMPARE(answers.asked.value(0),
                 QStringLiteral("Необходимо сохранить прививку. Продолжить?"));
        const bool adds = way != QStringLiteral("Enter") && way != QStringLiteral("F9");
        QCOMPARE(lineOpened, adds && Hand(hand) == Hand::Yes);
        if (Hand(hand) != Hand::Yes)
            QCOMPARE(WholeDatabase(), before);
        else
            QCOMPARE(kv::test::walk::Value(stored), QStringLiteral("1"));
    }

    // Vaccines А and В chosen in the card's lower list and deleted by the Delete key, on the
    // card as stored and on the card with her changed comment, which is to be stored first:
    // each question answered each way. Only Да stores the comment, only Да deletes, and exactly
    // the two rows named.
    void cardDeleteAnsweredEachWay_data() {
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QList<Hand>>("hands");
        QTest::addColumn<QString>("comment");
        QTest::addColumn<QStringList>("vaccines");
        const QStringList all{"10", "11", "12"};
        const QString typed = QStringLiteral("три дозы");
        for (Hand hand : {Hand::No, Hand::Esc, Hand::Close, Hand::Keys}) {
            QTest::addRow("stored card, delete: %s", qPrintable(HandName(hand)))
                << false << QList<Hand>{hand} << "две дозы" << all;
            QTest::addRow("changed card: %s", qPrintable(HandName(hand)))
                << true << QList<Hand>{hand} << "две дозы" << all;
            QTest::addRow("changed card: Да, delete %s", qPrintable(HandName(hand)))
                << true << QList<Hand>{Hand::Yes, hand} << typed << all;
        }
        QTest::newRow("stored card, delete: Да")
            << false << QList<Hand>{Hand::Yes} << "две дозы" << QStringList{"11"};
        QTest::newRow("changed card: Да, delete Да")
            << true << QList<Hand>{Hand::Yes, Hand::Yes} << typed << QStringList{"11"};
    }
    void cardDeleteAnsweredEachWay() {
        QFETCH(bool, changed);
        QFETCH(QList<Hand>, hands);
        QFETCH(QString, comment);
        QFETCH(QStringList, vaccines);
        restore();
        const QStringList before = WholeDatabase();
        kv::messages::ScriptedAnswerer windows;
        HandAnswers answers;
        QStringList problems;
        windows.onDialog([&](QDialog& d) {
            auto* c = qobject_cast<FrmSprav2*>(&d);
            if (!c) return int(QDialog::Rejected);
            QApplication::setActiveWindow(c);
            if (changed) {
                QWidget* box = c->GetFieldControl(2);
                box->setFocus();
                QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
                kv::test::TypeAsKeyboard(box, QStringLiteral("три дозы"));
            }
            QTreeWidget* list = c->Спр2;
            if (list->topLevelItemCount() != 3) problems << QStringLiteral("rows");
            kv::test::ClickOver(list->viewport(),
                                list->visualItemRect(list->topLevelItem(0)).center());
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                              list->visualItemRect(list->topLevelItem(2)).center());
            answers.queue(hands);
            list->setFocus();
            QTest::keyClick(list, Qt::Key_Delete);
            kv::test::walk::Settle();
            if (!c->isVisible()) problems << QStringLiteral("closed");
            if (c->IsModified) answers.queue({Hand::No});
            c->close();
            kv::test::walk::Settle();
            if (c->isVisible()) problems << QStringLiteral("still open");
            return c->result();
        });
        auto* list = kv::test::walk::OpenByMenu<kv::registers::ui::frmSprav>("mnuPrivivki");
        QVERIFY(list);
        QVERIFY(list->SelectRowByKey(kv::registers::ListPart::Upper, 900));
        kv::core::ToolbarButton(list->Toolbar1(), QStringLiteral("keyEdit"))->trigger();
        kv::test::walk::Settle();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u',')));
        QVERIFY2(answers.missed().isEmpty(), qPrintable(answers.missed()));
        QStringList questions;
        if (changed)
            questions << QStringLiteral("Сначала необходимо сохранить прививку. Продолжить?");
        if (!changed || hands[0] == Hand::Yes) {
            const QString deleting = answers.asked.value(questions.size());
            if (!deleting.contains(QStringLiteral("«Вакцина А»")) ||
                !deleting.contains(QStringLiteral("«Вакцина В»")) ||
                deleting.contains(QStringLiteral("Вакцина Б")))
                QFAIL(qPrintable(deleting));
            questions << deleting;
        }
        QCOMPARE(answers.asked.mid(0, questions.size()), questions);
        if (comment == QStringLiteral("две дозы") && vaccines.size() == 3)
            QCOMPARE(WholeDatabase(), before);
        QCOMPARE(
            kv::test::walk::Value(QStringLiteral("SELECT comment FROM priviv WHERE IDPR = 900")),
            comment);
        QCOMPARE(kv::test::walk::Rows(
                     QStringLiteral("SELECT idm FROM med_priv WHERE idpr = 900 ORDER BY idm")),
                 vaccines);
    }
};

QTEST_MAIN(TestAnswersStock)
#include "test_answers_stock.moc"
