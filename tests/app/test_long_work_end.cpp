// A logout or a shutdown that comes in the middle of long work waits for it. Each long work of
// the program runs on a slow disk (every row the work reads or writes takes 20 ms on the clock
// the work is timed by, every write 0.4 s more) and SIGTERM, SIGHUP or SIGINT is sent to the
// process 1.2 s into the work (or the desktop asks to log out, or she presses the main window's
// close box): the work stores every row once, no window is closed and the program stays while it
// runs, and once it has ended the program ends as her close boxes end it, asking where they ask.

#include <signal.h>
#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QDirIterator>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTreeView>
#include <QTreeWidget>
#include <functional>

#include "app/ending.h"
#include "children_fixture.h"
#include "core/ui/dispatcher.h"
#include "ending_support.h"
#include "import/ui/frm_import.h"
#include "platform/busy.h"
#include "platform/files.h"
#include "platform/ui/busy_view.h"
#include "stock/ui/frm_pfsch.h"
#include "vaccination/group_entry/ui/frm_priv.h"
#include "walk_support.h"

#if __has_include(<xcb/xcb.h>)
#include <xcb/xcb.h>
#define KV_TEST_XCB 1
#endif

using kv::messages::Answer;
using kv::registers::ListPart;
using kv::registers::ui::frmSprav;
using kv::stock::ui::frmPFSch;
using kv::test::ending::RealWindows;
using kv::vaccination::group_entry::ui::frmPriv;

namespace {

// Where the program starts long work, by source file: the works, whose loop keeps the windows
// painted and lets an end request in, which waits for them; and the event loops of its own, each
// run inside a work or by a box or window that asks her. A new one fails the test below until it
// is listed here and, where it writes, driven by a row of endWaitsForTheWork.
struct LongWorkPlace {
    const char* file;
    int works;
    int loops;
};
const LongWorkPlace kLongWorkPlaces[] = {
    {"core/group_history.cpp", 1, 0},    // the start-up pass
    {"core/ui/frm_main.cpp", 2, 1},      // every command: the archive copy; the row menu she picks
    {"database/check.cpp", 1, 0},        // the upgrade of a file, before the main window
    {"import/ui/frm_import.cpp", 3, 0},  // reading, the check, the import
    {"platform/ui/print_preview.cpp", 2, 0},   // printing and saving a preview: no writes
    {"registers/grid/ui/frm_hpos.cpp", 3, 0},  // the grid's fill (reads), its toolbar: the day fill
    {"registers/list/ui/frm_sprav.cpp", 4, 0},  // the toolbar: the rooms' fill, copy, delete,
                                                // entries
    {"stock/ui/frm_pfsch.cpp", 1, 0},           // the document's print
    {"vaccination/group_entry/ui/frm_priv.cpp", 1, 0},  // the group entry's posting
    {"platform/ui/busy_view.cpp", 0, 2},                // the paint-only loop of long work
    {"platform/ui/message_boxes.cpp", 0, 2},  // a box or window that asks her: the work pauses
    {"platform/ui/file_dialog.cpp", 0, 1},    // the same
    {"platform/keyring.cpp", 0, 1},           // the keyring asked inside a command's work
    {"app/main.cpp", 0, 1},                   // the program's own loop
};

// Twelve children of Солнышко, each dewormed on 5 March 2024; groups Радуга and «Ромашка 3» beside
// it (the group of the children's workbook), Солнышко's evaluation periods in six months; ten
// rooms; a receipt of 10 March 2024 with 120 lines.
QList<QByteArray> Fixture() {
    QList<QByteArray> sql{
        "UPDATE INF SET [5week] = 0, mes = 9, VestSkl = -1",
        "INSERT INTO type_group (tgname, status, yj) VALUES (\"Младшая\", 0, 3)",
        "INSERT INTO supplier (IDS, sname, phone) VALUES (900, \"Аптека № 5\", \"123\")",
        "INSERT INTO supplier (IDS, sname, phone) VALUES (901, \"Аптека № 7\", \"456\")",
        "INSERT INTO room_work (IDRW, rwname) VALUES (1, \"Влажная уборка\")",
        "INSERT INTO clinic (cname, chname) VALUES (\"П\", \"Пол-ка №1\")",
        "INSERT INTO ill (IDTI, iname, siname) VALUES (1, \"Грипп\", \"ОРВИ\")",
        "INSERT INTO meds (IDM, mname, status) VALUES (901, \"Анальгин\", 0)",
        "INSERT INTO zavod (IDZ, zname, zshname) VALUES (900, \"Фармстандарт\", \"ФС\")",
        "INSERT INTO receipt (id, [№docum], IDS, rdate, status) VALUES (900, \"1\", 900, "
        "#03/10/2024#, 0)",
    };
    for (int line = 1; line <= 120; ++line)
        sql << QStringLiteral(
                   "INSERT INTO storage (IDM, quantity, date_realization, id_receipt, "
                   "cost, status, seria, IDZ) VALUES (901, %1, #12/31/2099#, 900, "
                   "10, 0, \"С-%1\", 900)")
                   .arg(line)
                   .toUtf8();
    const char* const groups[] = {"Солнышко", "Радуга", "Ромашка 3"};
    for (int g = 1; g <= 3; ++g) {
        sql << QStringLiteral(
                   "INSERT INTO groupp (IDG, num, gname, IDTG) VALUES (%1, %1, \"%2\", "
                   "1)")
                   .arg(g)
                   .arg(QString::fromUtf8(groups[g - 1]))
                   .toUtf8();
        sql << QStringLiteral(
                   "INSERT INTO J_TGROUP (IDTG1, IDTG2, IDG, jtgdate) VALUES (0, 1, "
                   "%1, #01/01/2020#)")
                   .arg(g)
                   .toUtf8();
    }
    sql << ChildrenOfOneGroup(12);
    for (int c = 1; c <= 12; ++c)
        sql << QStringLiteral(
                   "INSERT INTO J_DEG (IDCH, jdate, res) VALUES (%1, #03/05/2024#, "
                   "\"отр.\")")
                   .arg(c)
                   .toUtf8();
    for (int r = 1; r <= 10; ++r)
        sql << QStringLiteral("INSERT INTO room (IDR, rname) VALUES (%1, \"Комната %1\")")
                   .arg(r)
                   .toUtf8();
    for (int month = 1; month <= 6; ++month)
        sql << QStringLiteral("INSERT INTO period_ozenki (idg, mes) VALUES (1, %1)")
                   .arg(month)
                   .toUtf8();
    return sql;
}

// The same database as it was before the start-up pass put its records in step: the children
// have no history yet, which the pass writes.
QList<QByteArray> FixtureBeforeThePass() {
    QList<QByteArray> sql = Fixture();
    sql.removeIf([](const QByteArray& s) { return s.startsWith("INSERT INTO J_GCHILD"); });
    sql << "UPDATE INF SET RecordsInStep = 0";
    return sql;
}

// In place of a signal: the desktop's logout request, which its own notifier brings in.
constexpr int kLogoutRequest = -1;
// In place of a signal: her close box on the main window, as the X platform brings it
// (CloseBoxOfTheMainWindow).
constexpr int kMainCloseBox = -2;

// The X atoms of the window manager's close request, as this test's display numbers them.
constexpr quint32 kWmProtocols = 301;
constexpr quint32 kWmDeleteWindow = 302;

// Her close box on the main window, as the X platform brings it: the window manager asks the
// main window to close (a client message WM_DELETE_WINDOW), which passes the program's native
// event filters first; one that none takes becomes the main window's close, which the toolkit
// drops for a window a modal window blocks. Whether a modal window was over it.
bool CloseBoxOfTheMainWindow(QWidget& main) {
    QWidget* modal = QApplication::activeModalWidget();
    const bool blocked = modal && modal != &main;
#ifdef KV_TEST_XCB
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = xcb_window_t(main.windowHandle()->winId());
    request.type = kWmProtocols;
    request.data.data32[0] = kWmDeleteWindow;
    qintptr result = 0;
    if (QAbstractEventDispatcher::instance()->filterNativeEvent(
            QByteArrayLiteral("xcb_generic_event_t"), &request, &result))
        return blocked;
#endif
    if (!blocked) {
        QCloseEvent close;
        QCoreApplication::sendEvent(main.windowHandle(), &close);
    }
    return blocked;
}

// The program's windows shown now: its own top-level windows and the windows in its frame.
QList<QPointer<QWidget>> ShownWindows() {
    QList<QPointer<QWidget>> shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() != u"busyProgress" &&
            !qobject_cast<kv::core::frmSplash*>(w))
            shown << w;
    if (MainWindow())
        for (QMdiSubWindow* sub : MainWindow()->mdiArea()->subWindowList())
            if (sub->isVisible()) shown << sub->widget();
    return shown;
}

QString Name(const QPointer<QWidget>& w) {
    return QStringLiteral("a window closed under its work") +
           (w ? QStringLiteral(": ") + QString::fromLatin1(w->metaObject()->className())
              : QString());
}

// The disk of the test, and what the test sees of the program while a long work runs on it.
class SlowDisk : public kv::busy::View {
  public:
    static constexpr qint64 kLookMs = 20;      // a row read or written
    static constexpr qint64 kWriteMs = 400;    // a write, besides
    static constexpr qint64 kSignalMs = 1200;  // into the work

    SlowDisk() {
        kv::busy::InstallBusyView();
        shown_ = kv::busy::SetView(this);
        kv::busy::SetClock([this] { return look(kLookMs); });
        previousHook_ = kv::dao::SetWriteHook([this] { look(kWriteMs); });
    }
    ~SlowDisk() override {
        kv::dao::SetWriteHook(previousHook_);
        kv::busy::SetClock(nullptr);
        kv::busy::SetView(shown_);
    }

    // The next work that runs gets `signal` (or kLogoutRequest) `afterMs` in.
    void arm(int signal, qint64 afterMs = kSignalMs) {
        signal_ = signal;
        signalAfterMs_ = afterMs;
    }
    bool sent() const { return sent_; }
    // Whether a modal window was over the main window when her close box came.
    bool closedUnderModal() const { return closedUnderModal_; }
    // A paint of the work's progress after the signal, while the work ran: the loop where the
    // request comes in.
    bool paintedAfterSignal() const { return paintedAfterSignal_; }
    // What happened to the program's windows while a work ran.
    const QStringList& faults() const { return faults_; }

    void setWaitCursor(bool on) override { shown_->setWaitCursor(on); }
    void showProgress(const QString& what, qint64 elapsedMs) override {
        notePaint();
        shown_->showProgress(what, elapsedMs);
    }
    void hideProgress() override { shown_->hideProgress(); }
    void keepPainted(qint64 elapsedMs) override {
        notePaint();
        shown_->keepPainted(elapsedMs);
    }

  private:
    qint64 look(qint64 takes) {
        now_ += takes;
        if (!kv::busy::Running()) {
            started_ = -1;
            return now_;
        }
        // The windows shown as the work goes on must stay until it has ended; a window may close
        // itself as the last step of its work.
        if (started_ < 0) {
            started_ = now_;
            shownWindows_ = ShownWindows();
        }
        for (const QPointer<QWidget>& w : shownWindows_)
            if ((!w || !w->isVisible()) && !faults_.contains(Name(w))) faults_ << Name(w);
        if (signal_ && !sent_ && now_ - started_ >= signalAfterMs_) {
            sent_ = true;
            if (signal_ == kMainCloseBox) {
                // The platform holds her click as input, which the work's loop leaves for later:
                // it comes in the first loop that takes input again, as a timer (not a posted
                // call, which the work's loop runs) does.
                QTimer::singleShot(1, qApp, [this] {
                    if (MainWindow()) closedUnderModal_ = CloseBoxOfTheMainWindow(*MainWindow());
                });
            } else if (signal_ == kLogoutRequest) {
                // Answered at once, as the desktop waits: nothing closed, the logout cancelled.
                if (kv::app::CloseWindowsForLogout())
                    faults_ << QStringLiteral("the logout went on under the work");
            } else if (::kill(::getpid(), signal_) != 0) {
                faults_ << QStringLiteral("no signal sent");
            }
        }
        return now_;
    }
    void notePaint() {
        if (sent_ && kv::busy::Running()) paintedAfterSignal_ = true;
    }

    int signal_ = 0;
    qint64 signalAfterMs_ = kSignalMs;
    kv::busy::View* shown_ = nullptr;
    kv::dao::WriteHook previousHook_;
    qint64 now_ = 0;
    qint64 started_ = -1;
    QList<QPointer<QWidget>> shownWindows_;
    bool sent_ = false;
    bool closedUnderModal_ = false;
    bool paintedAfterSignal_ = false;
    QStringList faults_;
};

// The program's windows as the test drives them (RealWindows), and one box of its own shown as
// the real box it is, which she answers by its default button a moment later.
class WindowsAndOneRealBox : public RealWindows {
  public:
    using RealWindows::RealWindows;

    // The box whose text begins with `text` is the real one.
    void realBox(const QString& text) { real_ = text; }

    kv::messages::Answer message(const kv::messages::Message& m) override {
        if (real_.isEmpty() || !m.text.startsWith(real_)) return RealWindows::message(m);
        kv::messages::Handler* boxes = kv::messages::SetWindowHandler(nullptr);
        kv::messages::SetWindowHandler(boxes);
        QTimer::singleShot(kAnswerMs, qApp, [text = m.text] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || box->text() != text || !box->defaultButton()) return;
            QPushButton* ok = box->defaultButton();
            kv::test::ClickOver(ok, ok->rect().center());
        });
        return boxes->message(m);
    }

  private:
    static constexpr int kAnswerMs = 300;
    QString real_;
};

void Trigger(QToolBar* bar, const char* key) {
    kv::core::ToolbarButton(bar, QString::fromLatin1(key))->trigger();
}

}  // namespace

class TestLongWorkEnd : public QObject {
    Q_OBJECT
    kv::test::TestEnvironment env_;
    QString db_;

    // Makes a new database holding `fixture`, the one the program opens at its start.
    bool makeFile(const QList<QByteArray>& fixture, const QString& name) {
        static int made = 0;
        db_ = env_.path(QStringLiteral("%1 %2.mdb").arg(name).arg(++made));
        App().Reset();
        kv::messages::ScriptedAnswerer quiet;
        if (!kv::database::CreateDatabaseFile(db_, false)) return false;
        for (const QByteArray& sql : fixture)
            App().AppDb->Execute(QString::fromUtf8(sql));
        App().AppDb.reset();
        kv::settings::SaveSetting(QStringLiteral("User"), QStringLiteral("DB"), db_);
        return true;
    }

    // Starts the program on its database as a user starts it: the splash closed.
    bool startProgram() {
        kv::messages::ScriptedAnswerer start;
        if (!kv::app::Main({}) || !MainWindow()) return false;
        MainWindow()->resize(1280, 900);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<kv::core::frmSplash*>(w)) w->close();
        return App().DbOpen;
    }

    // The file, whole, opened again after the program ended.
    bool reopen() {
        App().AppDb.reset();
        if (const QString problem = kv::dao::IntegrityProblem(db_); !problem.isEmpty()) {
            qWarning("%s", qPrintable(problem));
            return false;
        }
        App().AppDb = kv::dao::Database::Open(db_);
        return true;
    }

    frmSprav* list(const char* item) {
        auto* w = OpenByMenu<frmSprav>(item);
        if (w) w->FinishFill();
        return w;
    }

  private slots:
    void initTestCase() {
        kv::app::WatchLogout();
        kv::app::SetAtomNumbers([](const char* name) {
            const QByteArray atom(name);
            return atom == "WM_PROTOCOLS"       ? kWmProtocols
                   : atom == "WM_DELETE_WINDOW" ? kWmDeleteWindow
                                                : quint32(0);
        });
    }
    void cleanupTestCase() { kv::app::SetAtomNumbers({}); }
    void cleanup() {
        if (MainWindow()) MainWindow()->close();
        Settle();
        App().AppDb.reset();
    }

    // Every place that starts long work or runs an event loop of its own is listed above.
    void longWorkPlacesListed() {
        QStringList found;
        QDirIterator files(QStringLiteral(KV_SOURCE_DIR), {QStringLiteral("*.cpp")}, QDir::Files,
                           QDirIterator::Subdirectories);
        const QDir root(QStringLiteral(KV_SOURCE_DIR));
        const QRegularExpression loop(QStringLiteral(R"(processEvents\(|\bexec\()"));
        while (files.hasNext()) {
            QFile file(files.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(file.readAll());
            const QString name = root.relativeFilePath(file.fileName());
            const qsizetype works =
                name.startsWith(u"platform/busy") ? 0 : text.count(QStringLiteral("busy::Work"));
            const qsizetype loops = text.count(loop);
            if (works || loops) found << QStringLiteral("%1 %2 %3").arg(name).arg(works).arg(loops);
        }
        QStringList listed;
        for (const LongWorkPlace& p : kLongWorkPlaces)
            listed << QStringLiteral("%1 %2 %3")
                          .arg(QString::fromLatin1(p.file))
                          .arg(p.works)
                          .arg(p.loops);
        found.sort();
        listed.sort();
        QCOMPARE(found, listed);
    }

    // Every long work of the program, each on the slow disk with an end signal 1.2 s in: her
    // rows all stored once; while the work runs no window is closed and the program stays; once
    // it has ended the program ends.
    void endWaitsForTheWork_data() {
        QTest::addColumn<QString>("work");
        QTest::addColumn<int>("signal");
        QTest::addColumn<QString>("stored");  // what the work stores, read back
        QTest::addColumn<QString>("expected");
        QTest::newRow("attendance day fill")
            << "attendance" << SIGTERM
            << "SELECT count(*), count(DISTINCT IDCH) FROM j_attend WHERE jdate = #03/12/2024#"
            << "12|12";
        QTest::newRow("attendance day fill, the desktop's logout")
            << "attendance" << kLogoutRequest
            << "SELECT count(*), count(DISTINCT IDCH) FROM j_attend WHERE jdate = #03/12/2024#"
            << "12|12";
        QTest::newRow("sanitary rooms' day fill")
            << "sanitation" << SIGHUP
            << "SELECT count(*), count(DISTINCT IDR) FROM j_room_work WHERE jdate = #03/04/2024#"
            << "10|10";
        QTest::newRow("group entry's posting")
            << "group entry" << SIGINT
            << "SELECT count(*), count(DISTINCT IDCH) FROM J_DEG WHERE res = \"полож.\""
            << "12|12";
        QTest::newRow("import") << "import" << SIGTERM
                                << "SELECT count(*), count(DISTINCT fam) FROM child WHERE fam IN "
                                   "(\"Иванов\", \"Сидорова\", \"Ёлкин\")"
                                << "2|2";  // the third's clinic is unknown
        QTest::newRow("import, the main window's close box")
            << "import" << kMainCloseBox
            << "SELECT count(*), count(DISTINCT fam) FROM child WHERE fam IN "
               "(\"Иванов\", \"Сидорова\", \"Ёлкин\")"
            << "2|2";
        QTest::newRow("group entry's posting, the main window's close box")
            << "group entry" << kMainCloseBox
            << "SELECT count(*), count(DISTINCT IDCH) FROM J_DEG WHERE res = \"полож.\""
            << "12|12";

        QTest::newRow("copy to groups")
            << "copy to groups" << SIGHUP
            << "SELECT count(*), count(DISTINCT idg * 100 + mes) FROM period_ozenki"
            << "18|18";
        QTest::newRow("delete of many rows")
            << "delete" << SIGINT
            << "SELECT (SELECT count(*) FROM J_DEG), (SELECT count(*) FROM child)"
            << "0|12";
        QTest::newRow("archive copy")
            << "archive" << SIGTERM << "SELECT count(*), count(DISTINCT IDCH) FROM child"
            << "12|12";
        QTest::newRow("start-up pass")
            << "start-up" << SIGHUP << "SELECT count(*), count(DISTINCT IDCH) FROM J_GCHILD"
            << "12|12";
    }
    void endWaitsForTheWork() {
        QFETCH(QString, work);
        QFETCH(int, signal);
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        const bool startUp = work == u"start-up";
        QVERIFY(makeFile(startUp ? FixtureBeforeThePass() : Fixture(), work));
        if (!startUp) QVERIFY(startProgram());
        kv::messages::ScriptedAnswerer answers;
        WindowsAndOneRealBox windows(answers);
        SlowDisk disk;
        QString archive;
        // The signal comes in the work she starts, not in the opening of its window.
        if (startUp) disk.arm(signal);
        if (startUp) {
            // The pass runs as the program starts, before its window is shown.
            QVERIFY(startProgram());
        } else if (work == u"attendance") {
            auto* w = OpenByMenu<frmHPos>("mnuPlan");
            QVERIFY(w);
            ShowMonth2024(w);
            const QList<QListWidgetItem*> group =
                w->List1()->findItems(QStringLiteral("Солнышко"), Qt::MatchContains);
            QCOMPARE(group.size(), 1);
            w->List1()->setCurrentItem(group[0]);
            Settle();
            w->HF1()->setCurrentCell(RowOf(w, QStringLiteral("Абрамовб Петя")),
                                     w->Grid().DayColumn(12));
            answers.answer(Answer::Ok);
            disk.arm(signal);
            w->Toolbar1_ButtonClick(w->Button(QStringLiteral("keyFiltr")));
        } else if (work == u"sanitation") {
            frmSprav* w = list("mnuTypeMenu");
            QVERIFY(w);
            windows.onWindow([](QDialog& d) {
                auto* e = qobject_cast<frmSD1*>(&d);
                QVERIFY(e);
                QVERIFY(Enter(*e, QStringLiteral("Дата"), QDate(2024, 3, 4)));
                QVERIFY(Enter(*e, QStringLiteral("Санитарная работа"), 1));
                QVERIFY(Enter(*e, QStringLiteral("Время"), QTime(9, 15)));
                LeaveEveryField(*e);
                e->Ok->click();
            });
            disk.arm(signal);
            Trigger(w->Toolbar1(), "keyAddV");
        } else if (work == u"group entry") {
            frmSprav* w = list("mnuJdeg");
            QVERIFY(w);
            windows.onWindow([](QDialog& d) {
                auto* e = qobject_cast<frmPriv*>(&d);
                QVERIFY(e);
                e->Text1[1]->setText(QStringLiteral("полож."));
                e->Ok->click();
            });
            disk.arm(signal);
            Trigger(w->Toolbar1(), "keyPlan");
        } else if (work == u"import") {
            frmSprav* w = list("mnuChild1");
            QVERIFY(w);
            answers.chooseFile(QStringLiteral(KV_WORKBOOKS "/children.xls"));
            // Her close box comes in the loop of the import's result box, over the main window.
            if (signal == kMainCloseBox) windows.realBox(QStringLiteral("Импортировано строк"));
            windows.onWindow([&](QDialog& d) {
                QVERIFY(qobject_cast<kv::import::frmImport*>(&d));
                auto* check = d.findChild<QPushButton*>(QStringLiteral("CheckIt"));
                auto* ok = d.findChild<QPushButton*>(QStringLiteral("OKButton"));
                QVERIFY(check && ok);
                check->click();
                disk.arm(signal);
                ok->click();
            });
            Trigger(w->Toolbar1(), "keyImp");
        } else if (work == u"copy to groups") {
            App().CurrentRegisterCode = kv::core::RegEvaluationPeriods;
            kv::core::OpenRegisterWindow();
            Settle();
            auto* w = qobject_cast<frmSprav*>(MainWindow()->mdiArea()->activeSubWindow()->widget());
            QVERIFY(w);
            w->FinishFill();
            w->Cm1(0)->setCurrentIndex(w->Cm1(0)->findData(1));
            w->FinishFill();
            windows.onWindow([](QDialog& d) {
                auto* ok = d.findChild<QPushButton*>(QStringLiteral("bPrint"));
                QVERIFY(ok);
                ok->click();  // to every group
            });
            disk.arm(signal);
            Trigger(w->Toolbar1(), "keyCopyTo");
        } else if (work == u"delete") {
            frmSprav* w = list("mnuJdeg");
            QVERIFY(w);
            w->Cm1(0)->setCurrentIndex(w->Cm1(0)->findData(1));
            w->DTPicker2()->setDate(QDate(2024, 1, 1));
            w->FinishFill();
            QCOMPARE(w->UpperModel()->rowCount(), 12);
            w->Спр()->setFocus();
            w->Спр()->selectAll();
            answers.answer(Answer::Yes);
            disk.arm(signal);
            Trigger(w->Toolbar1(), "keyDel");
        } else if (work == u"archive") {
            // One write, the copy: the signal comes as it begins.
            disk.arm(signal, 0);
            MainWindow()->item(QStringLiteral("mnuToolsArh"))->trigger();
            QDirIterator copies(kv::files::ProgramFile(QStringLiteral("Архив")),
                                {QStringLiteral("*.mdb")}, QDir::Files);
            QVERIFY(copies.hasNext());
            archive = copies.next();
        }
        QVERIFY2(disk.faults().isEmpty(), qPrintable(disk.faults().join(u'\n')));
        QVERIFY2(disk.sent(), "the work ended before its signal");
        // The import's result box is over the main window when her close box comes: the
        // toolkit lets no close pass to a window under a modal one.
        if (work == u"import" && signal == kMainCloseBox)
            QTRY_VERIFY_WITH_TIMEOUT(disk.closedUnderModal(), 10000);
        if (work != u"archive" && !startUp) QVERIFY(disk.paintedAfterSignal());
        // Once the work has ended, the program ends.
        QTRY_VERIFY_WITH_TIMEOUT(!MainWindow(), 10000);
        QVERIFY2(disk.faults().isEmpty(), qPrintable(disk.faults().join(u'\n')));
        QVERIFY(reopen());
        QCOMPARE(Rows(stored), QStringList{expected});
        if (!archive.isEmpty()) {
            QCOMPARE(kv::dao::IntegrityProblem(archive), QString());
            App().AppDb = kv::dao::Database::Open(archive);
            QCOMPARE(Rows(stored), QStringList{expected});
        }
    }

    // A work under a window that asks before it closes (a receipt she has changed, printed):
    // the question comes once the print has been made; «Отмена» keeps the window, her change in
    // it, and the program; «Нет» ends it with the receipt as it was.
    void questionAfterTheWork_data() {
        QTest::addColumn<Answer>("answer");
        QTest::newRow("«Отмена»") << Answer::Cancel;
        QTest::newRow("«Нет»") << Answer::No;
    }
    void questionAfterTheWork() {
        QFETCH(Answer, answer);
        QVERIFY(makeFile(Fixture(), QStringLiteral("receipt %1").arg(int(answer))));
        QVERIFY(startProgram());
        kv::messages::ScriptedAnswerer answers;
        RealWindows windows(answers);
        SlowDisk disk;
        frmSprav* w = list("mnuReceip");
        QVERIFY(w);
        w->DTPicker2()->setDate(QDate(2024, 1, 1));
        w->FinishFill();
        QVERIFY(w->SelectRowByKey(ListPart::Upper, 900));
        QString asked;
        bool keptOpen = false;
        windows.onWindow([&](QDialog& d) {
            // Given up at the end, whatever came of the script: the window's loop ends.
            const auto giveUp = qScopeGuard([&] {
                if (!d.isVisible()) return;
                answers.answer(Answer::No);
                d.close();
            });
            auto* receipt = qobject_cast<frmPFSch*>(&d);
            QVERIFY(receipt);
            const QString other = QStringLiteral("Аптека № 7");
            receipt->Cm1[2]->setCurrentIndex(receipt->Cm1[2]->findText(other));
            const auto before = answers.messages().size();
            answers.answer(answer);
            disk.arm(SIGTERM, 0);
            receipt->bPrint->click();
            QCOMPARE(answers.messages().size(), before);  // nothing asked while it printed
            QTRY_VERIFY(answers.messages().size() > before);
            asked = answers.messages()[before].text;
            keptOpen = d.isVisible();
            if (keptOpen) {
                QCOMPARE(receipt->Cm1[2]->currentText(), other);
                QTest::qWait(50);
                QVERIFY(d.isVisible() && MainWindow());
            }
        });
        Trigger(w->Toolbar1(), "keyEdit");
        Settle();
        QVERIFY2(disk.faults().isEmpty(), qPrintable(disk.faults().join(u'\n')));
        QVERIFY2(disk.sent(), "the work ended before its signal");
        QVERIFY(disk.paintedAfterSignal());
        kv::test::ending::CheckAskedAsTheCloseBox(asked, keptOpen, answer);
        if (QTest::currentTestFailed()) return;
        QVERIFY(reopen());
        QCOMPARE(Rows(QStringLiteral("SELECT IDS, (SELECT count(*) FROM storage) FROM receipt")),
                 QStringList{QStringLiteral("900|120")});
    }
};

QTEST_MAIN(TestLongWorkEnd)
#include "test_long_work_end.moc"
