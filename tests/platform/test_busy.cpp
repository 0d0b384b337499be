// The rules of long work: when the wait cursor and the progress window come and go, on a clock
// the test moves.

#include <QtTest>

#include "platform/busy.h"

namespace {

// Notes what the window side is asked to show.
class Recorder : public kv::busy::View {
  public:
    QStringList calls;
    void setWaitCursor(bool on) override { calls << (on ? "cursor on" : "cursor off"); }
    void showProgress(const QString& what, qint64 elapsedMs) override {
        calls << QStringLiteral("progress %1 at %2").arg(what).arg(elapsedMs);
    }
    void hideProgress() override { calls << "progress off"; }
    void keepPainted(qint64 elapsedMs) override {
        calls << QStringLiteral("painted at %1").arg(elapsedMs);
    }
};

qint64 g_now = 0;

}  // namespace

class TestBusy : public QObject {
    Q_OBJECT
    Recorder view_;

  private slots:
    void init() {
        g_now = 0;
        view_.calls.clear();
        kv::busy::SetClock([] { return g_now; });
        kv::busy::SetView(&view_);
    }
    void cleanup() {
        kv::busy::SetView(nullptr);
        kv::busy::SetClock(nullptr);
    }

    void shortWorkShowsOnlyTheCursor() {
        {
            kv::busy::Work outer(QStringLiteral("Печать"));
            kv::busy::Work inner(QStringLiteral("Заполнение журнала"));  // one cursor for both
            g_now = 2000;
            kv::busy::Tick();  // exactly two seconds: not yet
        }
        kv::busy::Tick();  // no work: nothing
        QCOMPARE(view_.calls, (QStringList{"cursor on", "cursor off"}));
    }

    void longWorkShowsProgressNamedByTheOutermost() {
        {
            kv::busy::Work outer(QStringLiteral("Импорт данных"));
            g_now = 1500;
            kv::busy::Work inner(QStringLiteral("Проверка данных"));
            g_now = 2001;
            kv::busy::Tick();
            for (g_now = 2050; g_now <= 2300; g_now += 50)
                kv::busy::Tick();  // repainted at most every 100 ms
        }
        QCOMPARE(view_.calls,
                 (QStringList{"cursor on", "progress Импорт данных at 2001", "painted at 2150",
                              "painted at 2250", "progress off", "cursor off"}));
    }

    // A work known to be long shows its window at once, also under a work begun before it,
    // which still names it.
    void workKnownLongShowsAtOnce() {
        {
            kv::busy::Work known(QStringLiteral("Обновление структуры базы данных"),
                                 kv::busy::Progress::AtOnce);
        }
        {
            kv::busy::Work outer(QStringLiteral("Открыть"));
            g_now = 10;
            kv::busy::Work inner(QStringLiteral("Обновление структуры базы данных"),
                                 kv::busy::Progress::AtOnce);
        }
        QCOMPARE(view_.calls,
                 (QStringList{"cursor on", "progress Обновление структуры базы данных at 0",
                              "progress off", "cursor off", "cursor on", "progress Открыть at 10",
                              "progress off", "cursor off"}));
    }

    // A box during the work: its signs are away while it is up, and the time counts again
    // from its close.
    void boxSuspendsTheWork() {
        kv::busy::Work work(QStringLiteral("Заполнение журнала"));
        g_now = 2500;
        kv::busy::Tick();
        {
            kv::busy::Pause box;
            g_now = 9000;
            kv::busy::Tick();  // the user reads the box: no progress
        }
        g_now = 10000;
        kv::busy::Tick();  // one second after the box
        g_now = 11001;
        kv::busy::Tick();
        QCOMPARE(view_.calls,
                 (QStringList{"cursor on", "progress Заполнение журнала at 2500", "progress off",
                              "cursor off", "cursor on", "progress Заполнение журнала at 2001"}));
    }

    // A work begun inside a box (the preview's PDF save) shows its own signs.
    void workInsideABox() {
        kv::busy::Work report(QStringLiteral("Отчет"));
        {
            kv::busy::Pause preview;
            {
                kv::busy::Work save(QStringLiteral("Сохранение в PDF"));
                g_now = 3000;
                kv::busy::Tick();
            }
        }
        QCOMPARE(view_.calls, (QStringList{"cursor on", "cursor off", "cursor on",
                                           "progress Сохранение в PDF at 3000", "progress off",
                                           "cursor off", "cursor on"}));
    }
};

QTEST_GUILESS_MAIN(TestBusy)
#include "test_busy.moc"
