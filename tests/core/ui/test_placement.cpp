/*
 * Tests the main-window placement code, which works in twips: converting a screen work area,
 * deciding on a stored placement read through a key-and-fallback reader, placing and saving a real
 * widget, and the cascade, fit and tile arithmetic for child windows. The pure functions get fixed
 * rectangles and monitor lists built from the constants below. The widget tests first write the
 * five Main* settings through kv::settings, then read them back after SaveMainWindowPlacement.
 * Each data-driven slot pairs an X_data table with X, and X fetches the row's columns by name.
 */
#include <QHash>
#include <QWidget>
#include <QtTest>

#include "core/ui/placement.h"
#include "platform/settings.h"
#include "testsupport.h"

using namespace kv::core;

// These declarations let QTest data columns hold MainPlacement and std::optional<QPoint> values,
// which decide_data and cascade_data need.
Q_DECLARE_METATYPE(kv::core::MainPlacement)
Q_DECLARE_METATYPE(std::optional<QPoint>)

namespace {

// 1920 x 1040 pixels at 15 twips per pixel, and a second monitor to its right.
const TwipRect kPrimary{0, 0, 28800, 15600};
// The 57600 and 16200 are edges, not a size: (1920 + 1920) * 15 and 1080 * 15. This shows TwipRect
// holds left, top, right and bottom, which workAreaInTwips checks.
const TwipRect kSecond{28800, 0, 57600, 16200};
// The inset is 10 % and 80 % of kPrimary: 28800 * 0.1 = 2880, 15600 * 0.1 = 1560, 28800 * 0.8 =
// 23040, 15600 * 0.8 = 12480. The fields are left, top, width, height and state, as decide
// compares them.
const MainPlacement kPrimaryInset{2880, 1560, 23040, 12480, 0};

using Stored = QHash<QString, QString>;

// Every value is stored as text, as the settings hold it, so the rows can feed figures that fail
// to parse.
Stored Saved(const QString& left, const QString& top, const QString& width, const QString& height,
             const QString& state) {
    return Stored{{"MainLeft", left},
                  {"MainTop", top},
                  {"MainWidth", width},
                  {"MainHeight", height},
                  {"MainState", state}};
}

}  // namespace

class TestPlacement : public QObject {
    Q_OBJECT
    kv::test::TestEnvironment env_;

  private slots:
    void workAreaInTwips() {
        // Each pixel figure times 15: 1920 * 15 = 28800 and 1040 * 15 = 15600.
        QCOMPARE(GetWorkAreaTwips(QRect(0, 0, 1920, 1040), 15, 15), kPrimary);
        QCOMPARE(GetWorkAreaTwips(QRect(1920, 0, 1920, 1080), 15, 15), kSecond);
    }

    // Most rows give the decision kPrimary alone; twoMonitors adds kSecond to its right.
    void decide_data() {
        QTest::addColumn<Stored>("stored");
        QTest::addColumn<bool>("twoMonitors");
        QTest::addColumn<MainPlacement>("expected");
        // With an empty Stored every lookup returns its fallback, which the expected result shows
        // as the primary inset.
        QTest::newRow("first run: 10 % / 80 % of the primary area")
            << Stored{} << true << kPrimaryInset;
        QTest::newRow("inside the work area: kept")
            << Saved("1500", "1500", "15000", "9000", "0") << false
            << MainPlacement{1500, 1500, 15000, 9000, 0};
        // The decimal comma in "1500,5" is read as 1500.5.
        QTest::newRow("decimal comma read") << Saved("1500,5", "1500", "15000", "9000", "0")
                                            << false << MainPlacement{1500.5, 1500, 15000, 9000, 0};
        // A stored state of 1 is placed with state 0, so the window opens normal.
        QTest::newRow("minimised opens normal")
            << Saved("1500", "1500", "15000", "9000", "1") << false
            << MainPlacement{1500, 1500, 15000, 9000, 0};
        QTest::newRow("maximised stays maximised")
            << Saved("1500", "1500", "15000", "9000", "2") << false
            << MainPlacement{1500, 1500, 15000, 9000, 2};
        QTest::newRow("on the second monitor: kept")
            << Saved("30000", "1500", "15000", "9000", "0") << true
            << MainPlacement{30000, 1500, 15000, 9000, 0};
        // A left of 30000 lies in kSecond only, so without that monitor the placement falls back
        // to the primary inset.
        QTest::newRow("second monitor gone: refitted to the nearest")
            << Saved("30000", "1500", "15000", "9000", "0") << false << kPrimaryInset;
        // A maximised placement is kept as stored even though no listed area holds its left of
        // 30000.
        QTest::newRow("monitor gone, maximised: maximised on the nearest, kept")
            << Saved("30000", "1500", "15000", "9000", "2") << false
            << MainPlacement{30000, 1500, 15000, 9000, 2};
        // This is the 120-twip tolerance on every side: -120 + 29040 = 28920, which is 120 past
        // the right edge of 28800, and -120 + 15840 = 15720, which is 120 past the bottom of
        // 15600.
        QTest::newRow("all edges 120 twips out: kept")
            << Saved("-120", "-120", "29040", "15840", "0") << false
            << MainPlacement{-120, -120, 29040, 15840, 0};
        // One twip more than the tolerance on the left is refitted.
        QTest::newRow("left edge 121 out: refitted")
            << Saved("-121", "0", "15000", "9000", "0") << false << kPrimaryInset;
        // The bottom is 0 + 15721 = 15721, which is 121 past 15600.
        QTest::newRow("bottom edge 121 out: refitted")
            << Saved("0", "0", "15000", "15721", "0") << false << kPrimaryInset;
        // Any field that fails to parse or is out of range gives kResetPlacement for the whole
        // placement.
        QTest::newRow("left not a number: reset")
            << Saved("abc", "1500", "15000", "9000", "0") << false << kResetPlacement;
        QTest::newRow("empty height: reset")
            << Saved("1500", "1500", "15000", "", "0") << false << kResetPlacement;
        QTest::newRow("negative width: reset")
            << Saved("1500", "1500", "-5", "9000", "0") << false << kResetPlacement;
        QTest::newRow("unknown state: reset")
            << Saved("1500", "1500", "15000", "9000", "5") << false << kResetPlacement;
        // "3e10" parses as a number but is too large for a window edge.
        QTest::newRow("too large for a window edge: reset")
            << Saved("3e10", "1500", "15000", "9000", "0") << false << kResetPlacement;
    }
    void decide() {
        QFETCH(Stored, stored);
        QFETCH(bool, twoMonitors);
        QFETCH(MainPlacement, expected);
        const QList<TwipRect> areas =
            twoMonitors ? QList<TwipRect>{kPrimary, kSecond} : QList<TwipRect>{kPrimary};
        // The reader returns the stored text or the caller's fallback, so a missing key comes back
        // as whatever default DecideMainPlacement asks with.
        const MainPlacement got = DecideMainPlacement(
            [&stored](const QString& key, const QString& fallback) {
                return stored.value(key, fallback);
            },
            kPrimary, areas);
        // Comparing one field at a time makes a failing row name the field that differs.
        QCOMPARE(got.left, expected.left);
        QCOMPARE(got.top, expected.top);
        QCOMPARE(got.width, expected.width);
        QCOMPARE(got.height, expected.height);
        QCOMPARE(got.state, expected.state);
    }

    // Through a real window: what is placed is saved back unchanged; a minimised window keeps
    // the position saved before and stores only its state.
    void placeAndSave() {
        // At the 15 twips per pixel this environment shows, the figures are 100, 80, 400 and 300
        // pixels, as checked below.
        const QString section = QStringLiteral("Settings");
        kv::settings::SaveSetting(section, "MainLeft", "1500");
        kv::settings::SaveSetting(section, "MainTop", "1200");
        kv::settings::SaveSetting(section, "MainWidth", "6000");
        kv::settings::SaveSetting(section, "MainHeight", "4500");
        kv::settings::SaveSetting(section, "MainState", "0");
        QWidget window;
        PlaceMainWindow(window);
        QCOMPARE(window.pos(), QPoint(100, 80));
        QCOMPARE(window.size(), QSize(400, 300));
        // Moving to x 150 is saved as 150 * 15 = 2250 twips.
        window.move(150, 80);
        SaveMainWindowPlacement(window);
        QCOMPARE(kv::settings::GetSetting(section, "MainLeft"), QStringLiteral("2250"));
        QCOMPARE(kv::settings::GetSetting(section, "MainWidth"), QStringLiteral("6000"));
        QCOMPARE(kv::settings::GetSetting(section, "MainState"), QStringLiteral("0"));

        // A minimised window that moves saves only its state, so MainLeft keeps the 2250 saved
        // above.
        window.setWindowState(Qt::WindowMinimized);
        window.move(10, 10);
        SaveMainWindowPlacement(window);
        QCOMPARE(kv::settings::GetSetting(section, "MainLeft"), QStringLiteral("2250"));
        QCOMPARE(kv::settings::GetSetting(section, "MainState"), QStringLiteral("1"));
    }

    // The figures are outer ones: the frame counts in the size that is restored and saved,
    // whether the window is placed before it is shown (start-up) or while it is on screen.
    void outerFiguresFrameIncluded_data() {
        QTest::addColumn<bool>("placedBeforeShow");
        QTest::newRow("placed before shown") << true;
        QTest::newRow("placed while shown") << false;
    }
    void outerFiguresFrameIncluded() {
        // The row decides whether PlaceMainWindow runs before the window is shown or after it is
        // exposed.
        QFETCH(bool, placedBeforeShow);
        const QString section = QStringLiteral("Settings");
        const QStringList keys{"MainLeft", "MainTop", "MainWidth", "MainHeight"};
        const QStringList figures{"1500", "1200", "6000", "4500"};
        for (qsizetype i = 0; i < keys.size(); ++i)
            kv::settings::SaveSetting(section, keys[i], figures[i]);
        kv::settings::SaveSetting(section, "MainState", "0");
        QWidget window;
        if (placedBeforeShow) PlaceMainWindow(window);
        window.show();
        // Waiting for exposure lets the platform add the frame before the placement is read.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (!placedBeforeShow) PlaceMainWindow(window);
        // If there is no frame, frame and client sizes match and the test would prove nothing, so
        // it fails instead.
        QVERIFY2(window.frameGeometry().size() != window.size(), "the platform draws no frame");
        // QTRY_COMPARE polls until the outer frame is at 1500/15, 1200/15 with size 6000/15 x
        // 4500/15.
        QTRY_COMPARE(window.frameGeometry(), QRect(100, 80, 400, 300));
        // Deleting the keys first makes every figure read back come from the window itself.
        for (const QString& key : keys)
            kv::settings::DeleteSetting(section, key);
        SaveMainWindowPlacement(window);
        for (qsizetype i = 0; i < keys.size(); ++i)
            QCOMPARE(kv::settings::GetSetting(section, keys[i]), figures[i]);
    }

    // Child windows in a frame of 600 x 400 with a step of 20.
    void cascade_data() {
        using Previous = std::optional<QPoint>;
        // Previous is the top-left of the last child window, or empty when there is none.
        QTest::addColumn<QSize>("size");
        QTest::addColumn<Previous>("previous");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("first: the corner")
            << QSize(300, 200) << Previous() << QRect(0, 0, 300, 200);
        // The next window is one step of 20 past the last: 40 + 20 = 60 on each axis.
        QTest::newRow("next: one step on")
            << QSize(300, 200) << Previous(QPoint(40, 40)) << QRect(60, 60, 300, 200);
        // 280 + 20 = 300, and 300 + 300 = 600 meets the right edge exactly, so it is kept; y is 0
        // + 20.
        QTest::newRow("touching the right edge: kept")
            << QSize(300, 200) << Previous(QPoint(280, 0)) << QRect(300, 20, 300, 200);
        // 281 + 20 + 300 = 601 is past 600, so it starts again at the corner.
        QTest::newRow("past the right edge: the corner")
            << QSize(300, 200) << Previous(QPoint(281, 0)) << QRect(0, 0, 300, 200);
        // 190 + 20 + 200 = 410 is past the height of 400.
        QTest::newRow("past the bottom edge: the corner")
            << QSize(300, 200) << Previous(QPoint(0, 190)) << QRect(0, 0, 300, 200);
        QTest::newRow("previous moved out of the frame: the corner")
            << QSize(300, 200) << Previous(QPoint(-100, 10)) << QRect(0, 0, 300, 200);
        QTest::newRow("larger than the frame: shrunk to it")
            << QSize(900, 500) << Previous() << QRect(0, 0, 600, 400);
        // Stepping to 40 leaves room of 600 - 40 = 560 by 400 - 40 = 360.
        QTest::newRow("as large as the frame: steps on, shrunk by the step")
            << QSize(600, 400) << Previous(QPoint(20, 20)) << QRect(40, 40, 560, 360);
        QTest::newRow("as wide as the frame: steps on, narrower")
            << QSize(600, 100) << Previous(QPoint(0, 0)) << QRect(20, 20, 580, 100);
        // A step to 210 would leave 390 x 190, but the expected result is the full frame at the
        // corner.
        QTest::newRow("as large as the frame, past the middle: the corner")
            << QSize(600, 400) << Previous(QPoint(190, 190)) << QRect(0, 0, 600, 400);
    }
    void cascade() {
        QFETCH(QSize, size);
        QFETCH(std::optional<QPoint>, previous);
        QFETCH(QRect, expected);
        // The frame is 600 x 400 and the step is 20 for every row.
        const QRect got = CascadeRect(QSize(600, 400), size, previous, 20);
        QCOMPARE(got, expected);
        // Whatever the row, the result must lie wholly inside the frame.
        QVERIFY(QRect(0, 0, 600, 400).contains(got));
    }

    void fitInside_data() {
        QTest::addColumn<QRect>("window");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("inside: kept") << QRect(10, 10, 300, 200) << QRect(10, 10, 300, 200);
        // 500 + 300 = 800 is past 600, so the window moves to 600 - 300 = 300.
        QTest::newRow("past the right edge: moved left")
            << QRect(500, 10, 300, 200) << QRect(300, 10, 300, 200);
        QTest::newRow("above and left: moved in")
            << QRect(-50, -20, 300, 200) << QRect(0, 0, 300, 200);
        // A window larger than the frame is shrunk to 600 x 400 and put at the corner.
        QTest::newRow("larger: shrunk, at the corner")
            << QRect(100, 100, 900, 900) << QRect(0, 0, 600, 400);
    }
    void fitInside() {
        QFETCH(QRect, window);
        QFETCH(QRect, expected);
        QCOMPARE(FitInside(QSize(600, 400), window), expected);
    }

    // Windows tiled across a room of 600.
    void tileSpans_data() {
        QTest::addColumn<QList<int>>("minimums");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("none") << QList<int>{} << QList<int>{};
        QTest::newRow("all fit: equal shares") << QList<int>{100, 0} << QList<int>{300, 300};
        // The edges are 600 * i / 7 rounded down: 0, 85, 171, 257, 342, 428, 514, 600, and the
        // spans are their differences.
        QTest::newRow("uneven division: the edges fall at room * i / n")
            << QList<int>{0, 0, 0, 0, 0, 0, 0} << QList<int>{85, 86, 86, 85, 86, 86, 86};
        // 350 is over the even share of 200, so it gets its 350 and the other two split 600 - 350
        // = 250.
        QTest::newRow("one needs more: it gets it, the others share the rest")
            << QList<int>{0, 350, 0} << QList<int>{125, 350, 125};
        QTest::newRow("exactly the share: equal")
            << QList<int>{200, 200, 200} << QList<int>{200, 200, 200};
        // 260 is over 200; then (600 - 260) / 2 = 170 is under 250, so that one gets 250 too and
        // the last gets 600 - 260 - 250 = 90.
        QTest::newRow("a second falls under the share left")
            << QList<int>{250, 260, 0} << QList<int>{250, 260, 90};
        // The minimums sum to 1200, twice the room, so each gets 600 / 1200 of its own minimum.
        QTest::newRow("minimums over the room: each the same part of its own")
            << QList<int>{600, 300, 300} << QList<int>{300, 150, 150};
    }
    void tileSpans() {
        QFETCH(QList<int>, minimums);
        QFETCH(QList<int>, expected);
        const QList<int> spans = TileSpans(600, minimums);
        QCOMPARE(spans, expected);
    }
};

// QTEST_MAIN creates the application object that the QWidget tests need.
QTEST_MAIN(TestPlacement)
#include "test_placement.moc"
