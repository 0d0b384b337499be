// The questions before a file is replaced, a workbook imported, the rest of several selected rows
// deleted or a day of the rooms' sanitation journal written again: each answered each way on the
// real box of the window that asks it, and the stored rows, and the files on disk, compared
// afterwards. A refusal writes nothing; «Да» does what the question says and no more.

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest>

#include "children_fixture.h"
#include "core/app_state.h"
#include "core/ui/child_window.h"
#include "database/file_commands.h"
#include "database/ui/frm_drive.h"
#include "database/ui/frm_spros.h"
#include "hand_answers.h"
#include "import/ui/frm_import.h"
#include "platform/dao/database.h"
#include "platform/messages.h"
#include "platform/ui/print_preview.h"
#include "registers/list/ui/frm_sprav.h"
#include "testsupport.h"
#include "walk_support.h"

using kv::core::App;
using kv::registers::ListPart;
using kv::registers::ui::frmSprav;
using kv::test::Hand;
using kv::test::HandAnswers;
using kv::test::HandName;
using kv::test::WholeDatabase;

namespace {

// Group 1 "Солнышко" holds Иванов Петя; groups 2 "Радуга" and 3 "Ромашка" hold nobody. Rooms
// "Кухня" and "Склад"; the sanitation works "Влажная уборка" and "Кварцевание" (both are
// written on 4 March 2024 at 0:05 by the test itself, as the window writes them).
const char* const kFixture[] = {
    "INSERT INTO type_group (tgname, status, yj) VALUES (\"Младшая\", 0, 3)",
    "INSERT INTO groupp (IDG, num, gname, IDTG) VALUES (1, 1, \"Солнышко\", 1)",
    "INSERT INTO groupp (IDG, num, gname, IDTG) VALUES (2, 2, \"Радуга\", 1)",
    "INSERT INTO groupp (IDG, num, gname, IDTG) VALUES (3, 3, \"Ромашка\", 1)",
    "INSERT INTO J_TGROUP (IDTG1, IDTG2, IDG, jtgdate) VALUES (0, 1, 1, #01/01/2020#)",
    "INSERT INTO child (IDCH, fam, name_sh, IDG, status) VALUES (1, \"Иванов\", \"Петя\", 1, 0)",
    "UPDATE child SET pol = -1, date_ofbirth = #03/15/2021#, date_arrival = #09/01/2023#",
    "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (1, 0, 1, #09/01/2023#)",
    "INSERT INTO room (IDR, rname) VALUES (1, \"Кухня\")",
    "INSERT INTO room (IDR, rname) VALUES (2, \"Склад\")",
    "INSERT INTO room_work (IDRW, rwname) VALUES (1, \"Влажная уборка\")",
    "INSERT INTO room_work (IDRW, rwname) VALUES (2, \"Кварцевание\")",
};

// The children stored, "surname name" in order of surname.
QStringList Children() {
    return kv::test::walk::Rows(
        QStringLiteral("SELECT fam & \" \" & name_sh FROM child ORDER BY fam"));
}

// The rows of a question's test: «Да», and the refusals «Нет», Esc, × and her keys.
void EveryHand() {
    QTest::addColumn<int>("hand");
    for (Hand hand : {Hand::Yes, Hand::No, Hand::Esc, Hand::Close, Hand::Keys})
        QTest::addRow("%s", qPrintable(HandName(hand))) << int(hand);
}

// A click of her hand on a button of a window, as the platform sends it, once she has read the
// window (or it is back from under a question).
void Press(QPushButton* button) {
    kv::test::WaitTillKeysTaken();
    kv::test::ClickOver(button, button->rect().center());
}

// The desktop while it lives: a message box shown takes the activation from the frame, whose
// active window is deactivated, and the frame is made active again while the box is up (a press
// on it, the desktop's own order of windows): its active window comes forward once more.
class ActivationBack : public QObject {
  public:
    ActivationBack() { qApp->installEventFilter(this); }
    ~ActivationBack() override { qApp->removeEventFilter(this); }
    ActivationBack(const ActivationBack&) = delete;
    ActivationBack& operator=(const ActivationBack&) = delete;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A box that the window coming forward shows is up before the frame is active again.
        if (event->type() != QEvent::Show || !qobject_cast<QMessageBox*>(watched) ||
            !kv::test::walk::MainWindow() || activating_)
            return false;
        QMdiArea* frame = kv::test::walk::MainWindow()->mdiArea();
        QMdiSubWindow* active = frame->currentSubWindow();
        const QScopedValueRollback<bool> activating(activating_, true);
        frame->setActiveSubWindow(nullptr);
        if (active) frame->setActiveSubWindow(active);
        return false;
    }

  private:
    bool activating_ = false;
};

// The first column of the rows of `sql` in the database file at `path`, read beside the
// program's own connection.
QStringList RowsOfFile(const QString& path, const QString& sql) {
    QStringList rows;
    auto db = kv::dao::Database::OpenReadOnly(path);
    for (auto rs = db->OpenRecordset(sql); !rs.Eof(); rs.MoveNext())
        rows << rs.Value(0).toString();
    return rows;
}

}  // namespace

class TestAnswersFiles : public QObject {
    Q_OBJECT
    kv::test::TestEnvironment env_;
    kv::test::KeptDatabase fixture_;
    QString main_;  // the database file in use
    int caseNo_ = 0;

    // The fixture put back, in the file of the start: «Сохранить как» goes on in its copy.
    void restore() {
        kv::test::walk::CloseAll();
        if (QFileInfo(App().AppDb->Path()).absoluteFilePath() !=
            QFileInfo(main_).absoluteFilePath())
            QVERIFY(kv::database::SwitchDatabase(main_));
        QVERIFY(fixture_.restore());
    }

    // The rooms' day filled from the sanitation journal's toolbar, as she fills it: 4 March
    // 2024, the work `work` at 0:05 with the note `note`.
    static QStringList FillRooms(kv::messages::ScriptedAnswerer& windows, const QString& note,
                                 int work = 1) {
        auto* list = kv::test::walk::OpenByMenu<frmSprav>("mnuTypeMenu");
        if (!list) return {QStringLiteral("no journal")};
        return EditThrough(
            windows,
            {{QStringLiteral("Дата"), QDate(2024, 3, 4)},
             {QStringLiteral("Санитарная работа"), work},
             {QStringLiteral("Время"), QTime(0, 5)},
             {QStringLiteral("Примечание"), note}},
            [&] {
                kv::core::ToolbarButton(list->Toolbar1(), QStringLiteral("keyAddV"))->trigger();
                kv::test::walk::Settle();
            });
    }

  private slots:
    void initTestCase() {
        main_ = env_.path(QStringLiteral("answers_files.mdb"));
        QVERIFY(StartProgram(env_, QStringLiteral("answers_files.mdb"), kFixture));
        {
            // The day of the rooms as the window writes it, the cleaning to be written again
            // by the tests; the quartzing at the same time is another work's.
            kv::messages::ScriptedAnswerer windows;
            for (int work : {1, 2})
                QCOMPARE(
                    FillRooms(windows, QStringLiteral("хлорамин"), work),
                    QStringList{QStringLiteral("Операция выполнена успешно! Записано строк: 2")});
            kv::test::walk::CloseAll();
        }
        QVERIFY(fixture_.keep());
    }

    // The file commands of the main menu, each over a file that is there: «Сохранить как» a name
    // typed without its extension that leads to another database, the copy to a disk that holds
    // an older copy written later, the restore from a disk. A refusal leaves every file byte
    // for byte and the database in use as it was; «Да» replaces the file with the copy.
    void fileQuestionsAnsweredEachWay_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("hand");
        for (const char* item : {"mnuFileSaveAs", "mnuFileSaveTo", "mnuFileOpenFrom"})
            for (Hand hand : {Hand::Yes, Hand::No, Hand::Esc, Hand::Close, Hand::Keys})
                QTest::addRow("%s: %s", item, qPrintable(HandName(hand)))
                    << QString::fromLatin1(item) << int(hand);
    }
    void fileQuestionsAnsweredEachWay() {
        QFETCH(QString, item);
        QFETCH(int, hand);
        restore();
        const bool saveAs = item == QStringLiteral("mnuFileSaveAs");
        const bool restoring = item == QStringLiteral("mnuFileOpenFrom");
        const QString drive = env_.path(QStringLiteral("usb%1").arg(++caseNo_));
        QVERIFY(QDir().mkpath(drive));
        kv::database::SetDriveSource([drive] {
            return QList<kv::database::DriveEntry>{{drive, QStringLiteral("USB")}};
        });
        // The file over which the copy would go: another database, with a group of its own.
        const QString other = saveAs ? QDir(drive).filePath(QStringLiteral("копия.mdb"))
                                     : QDir(drive).filePath(QFileInfo(main_).fileName());
        QVERIFY(kv::database::BackupDatabase(*App().AppDb, other));
        kv::dao::Database::Open(other)->Execute(
            QStringLiteral("INSERT INTO groupp (IDG, num, gname) VALUES (9, 9, \"На диске\")"));
        if (!restoring) {
            // Written an hour after the database in use: the copy question says it is newer.
            QFile f(other);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(3600),
                                  QFileDevice::FileModificationTime));
        }
        const kv::test::FileState otherBefore = kv::test::StateOf(other);
        const kv::test::FileState mainBefore = kv::test::StateOf(main_);
        const QStringList before = WholeDatabase();

        kv::messages::ScriptedAnswerer windows;
        if (saveAs) windows.chooseFile(QDir(drive).filePath(QStringLiteral("копия")));
        windows.onDialog([](QDialog& d) {
            auto* w = qobject_cast<kv::database::frmDrive*>(&d);
            if (!w) return int(QDialog::Rejected);
            Press(w->OKButton);
            return d.result();
        });
        const QString question =
            saveAs      ? QStringLiteral("уже существует. Заменить его копией текущей базы данных?")
            : restoring ? QStringLiteral("Текущий файл будет сохранен рядом с ней. Продолжить?")
                        : QStringLiteral("Файл на диске новее текущей базы данных.");
        {
            HandAnswers answers;
            answers.queue({Hand(hand)});
            // The copy to a disk and the restore tell which files they wrote, «Сохранить как»
            // which file her work goes on in.
            if (Hand(hand) == Hand::Yes) answers.queue({Hand::Ok});
            kv::test::walk::MainWindow()->item(item)->trigger();
            kv::test::walk::Settle();
            QVERIFY2(answers.missed().isEmpty(), qPrintable(answers.missed()));
            QVERIFY(!answers.asked.isEmpty());
            QVERIFY2(answers.asked[0].contains(question), qPrintable(answers.asked[0]));
        }
        const QString inUse = QFileInfo(App().AppDb->Path()).absoluteFilePath();
        const auto groups = QStringLiteral("SELECT gname FROM groupp ORDER BY IDG");
        if (Hand(hand) != Hand::Yes) {
            QCOMPARE(kv::test::StateOf(other), otherBefore);
            QCOMPARE(kv::test::StateOf(main_), mainBefore);
            QCOMPARE(inUse, QFileInfo(main_).absoluteFilePath());
            QCOMPARE(WholeDatabase(), before);
        } else if (restoring) {
            // The copy in use, and the database of before kept beside it.
            QCOMPARE(inUse, QFileInfo(main_).absoluteFilePath());
            QCOMPARE(kv::test::walk::Rows(groups),
                     (QStringList{"Солнышко", "Радуга", "Ромашка", "На диске"}));
            const QStringList kept = QFileInfo(main_).dir().entryList(
                {QStringLiteral("answers_files_до_восстановления_*.mdb")}, QDir::Files);
            QCOMPARE(kept.size(), 1);
            QCOMPARE(RowsOfFile(QFileInfo(main_).dir().filePath(kept[0]), groups),
                     (QStringList{"Солнышко", "Радуга", "Ромашка"}));
        } else {
            // The file holds the database in use, and «Сохранить как» goes on in it.
            QCOMPARE(inUse, QFileInfo(saveAs ? other : main_).absoluteFilePath());
            QCOMPARE(WholeDatabase(), before);
            if (!saveAs)
                QCOMPARE(RowsOfFile(other, groups), (QStringList{"Солнышко", "Радуга", "Ромашка"}));
        }
        kv::database::SetDriveSource(nullptr);
    }

    // The list of children and the attendance grid open on Иванов Петя, and the database in use
    // replaced by a restored copy, or by a new database, in which he is not: the windows, which
    // showed the file of before, close without a word; the command's own questions and notices
    // are all she is shown.
    void windowsOfTheFileBeforeCloseSilently_data() {
        QTest::addColumn<QString>("item");
        QTest::newRow("restore") << QStringLiteral("mnuFileOpenFrom");
        QTest::newRow("new database") << QStringLiteral("mnuFileCr");
    }
    void windowsOfTheFileBeforeCloseSilently() {
        QFETCH(QString, item);
        restore();
        const bool restoring = item == QStringLiteral("mnuFileOpenFrom");
        const QString drive = env_.path(QStringLiteral("usb%1").arg(++caseNo_));
        QVERIFY(QDir().mkpath(drive));
        kv::database::SetDriveSource([drive] {
            return QList<kv::database::DriveEntry>{{drive, QStringLiteral("USB")}};
        });
        const auto forget = qScopeGuard([] { kv::database::SetDriveSource(nullptr); });
        const QString copy = QDir(drive).filePath(QFileInfo(main_).fileName());
        QVERIFY(kv::database::BackupDatabase(*App().AppDb, copy));
        kv::dao::Database::Open(copy)->Execute(QStringLiteral("DELETE * FROM child"));

        auto* list = kv::test::walk::OpenByMenu<frmSprav>("mnuChild1");
        QVERIFY(list);
        list->Cm1(0)->setCurrentIndex(list->Cm1(0)->findData(1));  // Солнышко
        list->FinishFill();
        QVERIFY(list->SelectRowByKey(ListPart::Upper, 1));
        frmHPos* grid = OpenGrid(kv::core::RegAttendance, 3);
        QVERIFY(grid);
        const int row = RowOf(grid, QStringLiteral("Иванов Петя"));
        QVERIFY(row > 0);
        grid->HF1()->setCurrentCell(row, grid->Grid().DayColumn(4));
        // Her list in front, the grid behind it.
        SubOf(list)->showNormal();
        MainWindow()->mdiArea()->setActiveSubWindow(SubOf(list));
        kv::test::walk::Settle();

        kv::messages::ScriptedAnswerer windows;
        windows.chooseFile(env_.path(QStringLiteral("new%1.mdb").arg(caseNo_)));
        windows.onDialog([](QDialog& d) {
            if (auto* w = qobject_cast<kv::database::frmDrive*>(&d)) Press(w->OKButton);
            if (auto* w = qobject_cast<kv::database::frmSpros*>(&d)) Press(w->Command1);
            return d.result();
        });
        HandAnswers answers;
        const ActivationBack desktop;
        // Every activation comes in a second of its own, when the window reads its rows again.
        const std::function<QTime()> clock = frmSprav::Clock();
        const auto keepClock = qScopeGuard([clock] { frmSprav::Clock() = clock; });
        frmSprav::Clock() = [at = QTime(8, 0)]() mutable { return at = at.addSecs(1); };
        if (restoring)
            answers.queue({Hand::Yes, Hand::Ok});
        else
            answers.queue({Hand::Ok});  // the parameters as proposed
        MainWindow()->item(item)->trigger();
        kv::test::walk::Settle();
        QVERIFY2(answers.missed().isEmpty(), qPrintable(answers.missed()));
        QStringList expected;
        if (restoring)
            expected << QStringLiteral("Продолжить?")
                     << QStringLiteral("База данных восстановлена");
        else
            expected << QStringLiteral("База данных будет создана с параметрами");
        QCOMPARE(answers.asked.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i)
            QVERIFY2(answers.asked[i].contains(expected[i]), qPrintable(answers.asked.join(u'\n')));
        QCOMPARE(MainWindow()->mdiArea()->subWindowList().size(), 0);
        QCOMPARE(kv::test::walk::Rows(QStringLiteral("SELECT count(*) FROM child")),
                 QStringList{"0"});
    }

    // The import of children from the list's toolbar, each question answered each way: on a
    // workbook with a column the import does not read, the question before the window lists the
    // rows; with two of three rows selected, or one picked by hand, the question after OK. A
    // refusal stores nothing (the first closes the window, the others leave her in the list, which
    // she leaves by «Отмена»); «Да» stores the rows it names, without the column it does not read.
    void importAnsweredEachWay_data() {
        QTest::addColumn<bool>("selection");
        QTest::addColumn<bool>("one");
        QTest::addColumn<int>("hand");
        for (int kind : {0, 1, 2})
            for (Hand hand : {Hand::Yes, Hand::No, Hand::Esc, Hand::Close, Hand::Keys})
                QTest::addRow("%s: %s",
                              kind == 2   ? "one row of three picked by hand"
                              : kind == 1 ? "two rows of three selected"
                                          : "a column not read",
                              qPrintable(HandName(hand)))
                    << (kind > 0) << (kind == 2) << int(hand);
    }
    void importAnsweredEachWay() {
        QFETCH(bool, selection);
        QFETCH(bool, one);
        QFETCH(int, hand);
        restore();
        const bool yes = Hand(hand) == Hand::Yes;
        const QStringList before = WholeDatabase();
        kv::messages::ScriptedAnswerer windows;
        windows.chooseFile(
            selection
                ? kv::test::walk::ChildrenBook(env_.path(QStringLiteral("three.xls")),
                                               {"Лебедев Миша", "Орлов Ваня", "Соколова Маша"})
                : kv::test::walk::ChildrenBook(env_.path(QStringLiteral("unread.xls")),
                                               {"Лебедев Миша", "Соколова Маша"},
                                               {"Примечание врача"}));
        QStringList problems;
        HandAnswers answers;
        answers.queue({Hand(hand)});
        if (yes) answers.queue({Hand::Ok});  // what was imported
        windows.onDialog([&](QDialog& d) {
            if (!qobject_cast<kv::import::frmImport*>(&d)) {
                problems << QStringLiteral("window: ") + d.windowTitle();
                return int(QDialog::Rejected);
            }
            if (selection) {
                // A click on the first row, and Ctrl and a click on the third, as her hand
                // selects; or a click on the second row, then ↓ to the third.
                auto* rows = d.findChild<QTreeWidget*>(QStringLiteral("Спр"));
                for (int i : one ? QList<int>{1} : QList<int>{0, 2}) {
                    const QRect r = rows->visualRect(rows->model()->index(i, 1));
                    QTest::mouseClick(d.windowHandle(), Qt::LeftButton,
                                      i == 2 ? Qt::ControlModifier : Qt::NoModifier,
                                      rows->viewport()->mapTo(&d, r.center()),
                                      QApplication::doubleClickInterval() + 1);
                }
                if (one) {
                    kv::test::WaitTillKeysTaken();
                    kv::test::KeyToWindow(d.windowHandle(), Qt::Key_Down);
                }
                if (rows->selectedItems().size() != (one ? 1 : 2))
                    problems << QStringLiteral("selected: %1").arg(rows->selectedItems().size());
            }
            Press(d.findChild<QPushButton*>(QStringLiteral("OKButton")));
            if (selection && !yes) {
                if (!d.isVisible()) problems << QStringLiteral("the list closed");
                if (WholeDatabase() != before) problems << QStringLiteral("stored");
                Press(d.findChild<QPushButton*>(QStringLiteral("CancelButton")));
            }
            if (d.isVisible()) problems << QStringLiteral("the window stays open");
            return d.result();
        });
        auto* list = kv::test::walk::OpenByMenu<frmSprav>("mnuChild1");
        QVERIFY(list);
        kv::core::ToolbarButton(list->Toolbar1(), QStringLiteral("keyImp"))->trigger();
        kv::test::walk::Settle();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
        QVERIFY2(answers.missed().isEmpty(), qPrintable(answers.missed()));
        QVERIFY(!answers.asked.isEmpty());
        QVERIFY2(answers.asked[0].startsWith(
                     selection ? QStringLiteral("Выделено строк: %1 из 3.").arg(one ? 1 : 2)
                               : QStringLiteral(
                                     "Эти столбцы книги импорт не читает: «Примечание врача»")),
                 qPrintable(answers.asked[0]));
        QCOMPARE(windows.dialogs().size(), selection || yes ? 1 : 0);
        if (yes && one) {
            QCOMPARE(Children(), (QStringList{"Иванов Петя", "Соколова Маша"}));
        } else if (yes) {
            QCOMPARE(Children(), (QStringList{"Иванов Петя", "Лебедев Миша", "Соколова Маша"}));
            QVERIFY(!WholeDatabase().join(u'\n').contains(QStringLiteral("аллергия")));
        } else {
            QCOMPARE(WholeDatabase(), before);
        }
        kv::test::walk::CloseAll();
    }

    // The three groups selected in their list and deleted: «Солнышко», the first, holds a
    // child and stays; the question whether to delete the others answered each way. A refusal
    // deletes nothing; «Да» deletes the two empty groups and nothing else.
    void restAnsweredEachWay_data() { EveryHand(); }
    void restAnsweredEachWay() {
        QFETCH(int, hand);
        restore();
        QStringList before = WholeDatabase();
        auto* list = kv::test::walk::OpenByMenu<frmSprav>("mnuGroup");
        QVERIFY(list);
        QVERIFY(list->SelectRowByKey(ListPart::Upper, 1));
        // Shift and ↓ twice from the first row, as her keyboard selects the three.
        QApplication::setActiveWindow(kv::test::walk::MainWindow());
        list->Спр()->setFocus();
        kv::test::WaitTillKeysTaken();
        for (int i = 0; i < 2; ++i)
            kv::test::KeyToWindow(kv::test::walk::MainWindow()->windowHandle(), Qt::Key_Down,
                                  Qt::ShiftModifier);
        QCOMPARE(list->Спр()->selectionModel()->selectedRows().size(), 3);
        {
            HandAnswers answers;
            answers.queue({Hand::Yes, Hand(hand)});
            kv::core::ToolbarButton(list->Toolbar1(), QStringLiteral("keyDel"))->trigger();
            kv::test::walk::Settle();
            QVERIFY2(answers.missed().isEmpty(), qPrintable(answers.missed()));
            QCOMPARE(answers.asked.size(), 2);
            QVERIFY2(answers.asked[0].startsWith(QStringLiteral("Удалить выделенные строки (3)?")),
                     qPrintable(answers.asked[0]));
            QVERIFY2(answers.asked[1].contains(QStringLiteral("\"Солнышко\"")) &&
                         answers.asked[1].endsWith(
                             QStringLiteral("Удалить остальные выделенные строки?")),
                     qPrintable(answers.asked[1]));
        }
        // The two groups go with their history of age groups.
        if (Hand(hand) == Hand::Yes)
            before.removeIf([](const QString& row) {
                const QStringList f = row.split(u'|');
                const auto empty = [](const QString& key) {
                    return key == QStringLiteral("2") || key == QStringLiteral("3");
                };
                return (row.startsWith(u"groupp:") && empty(f[0].section(u':', 1))) ||
                       (row.startsWith(u"J_TGROUP:") && empty(f[3]));
            });
        QCOMPARE(WholeDatabase(), before);
        kv::test::walk::CloseAll();
    }

    // The rooms' day filled again for the same work and time: the question whether to replace
    // the rows answered each way. A refusal leaves the journal as it was; «Да» puts the new
    // note in place of the old one in each room's row of that work, and nothing else changes
    // (the quartzing at the same time stays).
    void roomsAnsweredEachWay_data() { EveryHand(); }
    void roomsAnsweredEachWay() {
        QFETCH(int, hand);
        restore();
        const QString journal = QStringLiteral(
            "SELECT IDR, IDRW, jdate, time1, comment FROM j_room_work ORDER BY IDRW, IDR");
        const QStringList before = WholeDatabase();
        const QStringList rows = kv::test::walk::Rows(journal);
        QCOMPARE(
            rows,
            (QStringList{"1|1|2024-03-04|00:05:00|хлорамин", "2|1|2024-03-04|00:05:00|хлорамин",
                         "1|2|2024-03-04|00:05:00|хлорамин", "2|2|2024-03-04|00:05:00|хлорамин"}));
        kv::messages::ScriptedAnswerer windows;
        {
            HandAnswers answers;
            answers.queue({Hand(hand)});
            if (Hand(hand) == Hand::Yes) answers.queue({Hand::Ok});  // how many rows it wrote
            const QStringList problems = FillRooms(windows, QStringLiteral("вода"));
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
            QVERIFY2(answers.missed().isEmpty(), qPrintable(answers.missed()));
            QVERIFY(!answers.asked.isEmpty());
            QVERIFY2(answers.asked[0].startsWith(QStringLiteral(
                         "На выбранную дату 04.03.2024 в \"Журнале контроля санитарного "
                         "состояния помещений\" уже внесена информация.")),
                     qPrintable(answers.asked[0]));
        }
        if (Hand(hand) != Hand::Yes) {
            QCOMPARE(WholeDatabase(), before);
        } else {
            QCOMPARE(kv::test::walk::Rows(journal),
                     (QStringList{"1|1|2024-03-04|00:05:00|вода", "2|1|2024-03-04|00:05:00|вода",
                                  "1|2|2024-03-04|00:05:00|хлорамин",
                                  "2|2|2024-03-04|00:05:00|хлорамин"}));
            const auto others = [](QStringList all) {
                all.removeIf([](const QString& row) { return row.startsWith(u"j_room_work:"); });
                return all;
            };
            QCOMPARE(others(WholeDatabase()), others(before));
        }
        kv::test::walk::CloseAll();
    }

    // In «Дети» she prints into a file and names her own database: «Печать» of the print dialog
    // refuses it with a word that names it and stays open, as «Сохранить в PDF» refuses a link
    // to it; the file stays byte for byte and every record with it.
    void printingIntoTheDatabaseRefused() {
        restore();
        const QString link = env_.path(QStringLiteral("ссылка.mdb"));
        QFile::remove(link);
        QVERIFY(QFile::link(main_, link));
        const kv::test::FileState mainBefore = kv::test::StateOf(main_);
        const QStringList before = WholeDatabase();
        kv::messages::ScriptedAnswerer windows;
        bool stayed = false;
        windows.onDialog([&](QDialog& d) {
            auto* preview = qobject_cast<kv::print::ui::PrintPreview*>(&d);
            if (!preview) return int(QDialog::Rejected);
            windows.onDialog([&](QDialog& print) {
                auto* printers = print.findChild<QComboBox*>(QStringLiteral("printers"));
                auto* file = print.findChild<QLineEdit*>(QStringLiteral("filename"));
                auto* buttons = print.findChild<QDialogButtonBox*>();
                if (!QTest::qWaitForWindowExposed(&print) || !printers || !file || !buttons)
                    return int(QDialog::Rejected);
                printers->setCurrentIndex(printers->count() - 1);  // «Печать в файл (PDF)»
                kv::test::TypeOver(file, main_);
                Press(qobject_cast<QPushButton*>(buttons->button(QDialogButtonBox::Ok)));
                stayed = print.isVisible();
                return int(QDialog::Rejected);
            });
            preview->printAction()->trigger();
            windows.chooseFile(link);
            preview->pdfAction()->trigger();
            return int(QDialog::Rejected);
        });
        {
            HandAnswers answers;
            answers.queue({Hand::Ok, Hand::Ok});
            frmSprav* children = OpenRegisterList(kv::core::RegChildren);
            QVERIFY(children);
            kv::core::ToolbarButton(children->Toolbar1(), QStringLiteral("PrintV"))->trigger();
            kv::test::walk::Settle();
            QVERIFY2(answers.missed().isEmpty(), qPrintable(answers.missed()));
            QCOMPARE(answers.asked.size(), 2);
            QCOMPARE(answers.asked[0], kv::dao::WorkingDatabaseRefusal(main_));
            QVERIFY2(answers.asked[1].contains(link) &&
                         answers.asked[1].contains(QStringLiteral("открытая база данных")),
                     qPrintable(answers.asked[1]));
        }
        QCOMPARE(windows.dialogs(), (QStringList{"Справочник Дети", "Печать"}));
        QVERIFY(stayed);
        QCOMPARE(kv::test::StateOf(main_), mainBefore);
        QCOMPARE(WholeDatabase(), before);
        kv::test::walk::CloseAll();
    }
};

QTEST_MAIN(TestAnswersFiles)
#include "test_answers_files.moc"
