// The window side of long work: the wait cursor over the windows, the progress window after two
// seconds, and a box during the work answered with the usual cursor.

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QProgressDialog>
#include <QWindow>
#include <QtTest>

#include "platform/busy.h"
#include "platform/messages.h"
#include "platform/ui/busy_view.h"
#include "testsupport.h"

namespace {

qint64 g_now = 0;

bool WaitCursorShown() {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::WaitCursor;
}

QProgressDialog* ProgressWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<QProgressDialog*>(w); p && p->isVisible()) return p;
    return nullptr;
}

// Answers a box and notes whether the wait cursor was over it.
class CursorAtBox : public kv::messages::ScriptedAnswerer {
  public:
    bool waitCursorOverBox = true;
    kv::messages::Answer message(const kv::messages::Message& m) override {
        waitCursorOverBox = WaitCursorShown() || ProgressWindow();
        return ScriptedAnswerer::message(m);
    }
};

}  // namespace

class TestBusyView : public QObject {
    Q_OBJECT
    kv::test::TestEnvironment env_;
    QMainWindow main_;

  private slots:
    void initTestCase() {
        main_.resize(640, 480);
        main_.show();
        kv::busy::SetClock([] { return g_now; });
        kv::busy::InstallBusyView();
    }
    void cleanupTestCase() {
        kv::busy::SetView(nullptr);
        kv::busy::SetClock(nullptr);
    }

    void longWorkThroughTheWindows() {
        QVERIFY(!WaitCursorShown());
        QPointer<QProgressDialog> progress;
        {
            kv::busy::Work work(QStringLiteral("Заполнение журнала"));
            QVERIFY(WaitCursorShown());
            g_now += 1000;
            kv::busy::Tick();
            QVERIFY(!ProgressWindow());

            // A question in the middle of the work: the usual cursor, no progress window.
            CursorAtBox answers;
            QCOMPARE(kv::messages::Show(QStringLiteral("Заполнить выбранный день?"),
                                        kv::messages::Icon::Question, kv::messages::Buttons::YesNo),
                     kv::messages::Answer::Yes);
            QVERIFY(!answers.waitCursorOverBox);
            QVERIFY(WaitCursorShown());

            g_now += 2500;
            kv::busy::Tick();
            progress = ProgressWindow();
            QVERIFY(progress);
            QCOMPARE(progress->parentWidget(), &main_);
            QVERIFY2(progress->labelText().startsWith(QStringLiteral("Заполнение журнала…")),
                     qPrintable(progress->labelText()));
            QVERIFY(progress->labelText().contains(QStringLiteral("Прошло 2 с")));
            const int value = progress->value();
            g_now += 1000;
            kv::busy::Tick();
            QVERIFY(progress->labelText().contains(QStringLiteral("Прошло 3 с")));
            QVERIFY(progress->value() != value);  // the bar moves on
        }
        QVERIFY(!WaitCursorShown());
        QVERIFY(!progress);
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    // The upgrade of a file at start, before the main window: the word comes at once, in a
    // window of its own kept above the start-up splash, shown before the work goes on.
    void workAtOnceBeforeTheMainWindow() {
        main_.hide();
        {
            kv::busy::Work work(QStringLiteral("Обновление структуры базы данных"),
                                kv::busy::Progress::AtOnce);
            QVERIFY(WaitCursorShown());
            const QPointer<QProgressDialog> progress = ProgressWindow();
            QVERIFY(progress);
            QCOMPARE(progress->parentWidget(), nullptr);
            QVERIFY(progress->windowFlags() & Qt::WindowStaysOnTopHint);
            QVERIFY(progress->windowHandle()->isExposed());
            QVERIFY2(progress->labelText().startsWith(
                         QStringLiteral("Обновление структуры базы данных…\nПрошло 0 с")),
                     qPrintable(progress->labelText()));
        }
        QVERIFY(!ProgressWindow());
        main_.show();
    }
};

QTEST_MAIN(TestBusyView)
#include "test_busy_view.moc"
