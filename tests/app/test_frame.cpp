// The child windows stay inside the frame on a small laptop screen (1366 x 768), with the main
// window maximised and restored: five reference books opened from the menus, the cascade, a
// window opened beside a maximised one, minimised windows and Ctrl+F4, through the program's own
// windows started as the program starts.

#include <QFontMetrics>
#include <QScreen>
#include <QtTest>

#include "core/ui/dispatcher.h"
#include "program_walk.h"
#include "registers/list/ui/frm_sprav.h"

namespace {

using namespace kv::test::walk;

const char* const kFixture[] = {
    "INSERT INTO work (wname) VALUES (\"Воспитатель\")",
};

// The five reference books a nurse opens first.
const char* const kBooks[] = {"mnuChild1", "mnuGroup", "mnuTypeGroup", "mnuIll1", "mnuWork"};

QMdiArea* Frame() {
    return MainWindow()->mdiArea();
}

QRect Room() {
    return Frame()->viewport()->rect();
}

// Every child window lies wholly inside the frame's room; a maximised one fills it.
QStringList OutsideTheFrame() {
    QStringList outside;
    for (QMdiSubWindow* w : Frame()->subWindowList()) {
        const bool fits = w->isMaximized() ? w->geometry() == Room() && w->widget() &&
                                                 w->widget()->size() == Room().size()
                                           : Room().contains(w->geometry());
        if (!fits)
            outside << QStringLiteral("%1 %2,%3 %4x%5")
                           .arg(kv::core::CaptionOf(w))
                           .arg(w->x())
                           .arg(w->y())
                           .arg(w->width())
                           .arg(w->height());
    }
    return outside;
}

}  // namespace

class TestFrame : public QObject {
    Q_OBJECT
    kv::test::TestEnvironment env_;

  private slots:
    void init() {
        QVERIFY(StartProgram(
            env_.path(QString::fromUtf8(QTest::currentDataTag()) + QStringLiteral(".mdb")),
            kFixture));
        QCOMPARE(QGuiApplication::primaryScreen()->size(), QSize(1366, 768));
    }
    void cleanup() {
        if (MainWindow()) MainWindow()->close();
        Settle();
    }

    void windowsStayInside_data() {
        QTest::addColumn<bool>("maximised");
        QTest::newRow("main window maximised") << true;
        QTest::newRow("main window restored") << false;
    }
    void windowsStayInside() {
        QFETCH(bool, maximised);
        kv::core::frmMain* main = MainWindow();
        if (maximised)
            main->showMaximized();
        else
            main->setGeometry(60, 40, 1100, 640);
        Settle();
        QTRY_VERIFY(maximised ? main->isMaximized() : !main->isMaximized());

        // Five reference books: each inside the frame, each at its own size, none on another's
        // title bar.
        QList<QMdiSubWindow*> books;
        for (const char* item : kBooks) {
            QVERIFY(OpenByMenu<kv::registers::ui::frmSprav>(item));
            books << Frame()->activeSubWindow();
            QVERIFY2(OutsideTheFrame().isEmpty(), qPrintable(OutsideTheFrame().join(u'\n')));
        }
        QCOMPARE(Frame()->subWindowList().size(), 5);
        for (qsizetype i = 1; i < books.size(); ++i)
            QVERIFY(books[i]->pos() != books[i - 1]->pos());
        QList<QSize> sizes;
        for (QMdiSubWindow* w : books)
            sizes << w->size();

        // "Каскад" keeps each window's size.
        MainWindow()->item(QStringLiteral("mnuWindowCascade"))->trigger();
        Settle();
        for (qsizetype i = 0; i < books.size(); ++i)
            QCOMPARE(books[i]->size(), sizes[i]);
        QVERIFY2(OutsideTheFrame().isEmpty(), qPrintable(OutsideTheFrame().join(u'\n')));

        // A window opened beside a maximised one fills the frame too.
        books.last()->showMaximized();
        QVERIFY(OpenByMenu<kv::registers::ui::frmSprav>("mnuClinic"));
        QVERIFY(Frame()->activeSubWindow()->isMaximized());
        QVERIFY2(OutsideTheFrame().isEmpty(), qPrintable(OutsideTheFrame().join(u'\n')));
        Frame()->activeSubWindow()->showNormal();
        QVERIFY2(OutsideTheFrame().isEmpty(), qPrintable(OutsideTheFrame().join(u'\n')));

        // Minimised windows show their whole titles, side by side.
        const QFontMetrics font(QApplication::font("QMdiSubWindowTitleBar"));
        for (QMdiSubWindow* w : {books[0], books[3]}) {
            w->showMinimized();
            QVERIFY(w->width() > font.horizontalAdvance(kv::core::CaptionOf(w)));
        }
        QVERIFY(!books[0]->geometry().intersects(books[3]->geometry()));
        QVERIFY2(OutsideTheFrame().isEmpty(), qPrintable(OutsideTheFrame().join(u'\n')));

        // Ctrl+F4 closes the active window, one a press, until none is left.
        QApplication::setActiveWindow(main);
        for (int left = 6; left > 0; --left) {
            QCOMPARE(Frame()->subWindowList().size(), left);
            QMdiSubWindow* active = Frame()->activeSubWindow();
            if (!active) {
                Frame()->activateNextSubWindow();
                active = Frame()->activeSubWindow();
            }
            QVERIFY(active);
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus ? focus : main, Qt::Key_F4, Qt::ControlModifier);
            Settle();
        }
        QCOMPARE(Frame()->subWindowList().size(), 0);
    }
};

int main(int argc, char** argv) {
    kv::test::UseScreenSize(1366, 768);
    QApplication app(argc, argv);
    TestFrame test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_frame.moc"
