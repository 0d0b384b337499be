/*
 * Checks the version text on the splash and about windows, when the splash closes (on a typing
 * key, after its timer), where it sits, and what the about window's system-information command
 * does. The system-information tests point PATH at a temporary directory. The value saved in path_
 * is put back after each test function. ScriptedAnswerer takes the message boxes the window
 * raises, so the tests can read them.
 */
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QtTest>

#include "core/ui/frm_about.h"
#include "core/ui/frm_splash.h"
#include "platform/messages.h"
#include "testsupport.h"

using namespace kv::core;
using kv::messages::ScriptedAnswerer;

class TestAbout : public QObject {
    Q_OBJECT
    kv::test::TestEnvironment env_;
    // Read once, when the object is built and before any test changes PATH, so cleanup always
    // restores the starting value.
    QByteArray path_ = qgetenv("PATH");

  private slots:
    void cleanup() { qputenv("PATH", path_); }

    void texts() {
        QCOMPARE(VersionText(), QStringLiteral("Версия 6.1.10"));
        frmSplash splash;
        QCOMPARE(splash.lblVersion->text(), QStringLiteral("Версия 6.1.10"));
        frmAbout about;
        QCOMPARE(about.windowTitle(), QStringLiteral("О программе"));
        QCOMPARE(about.lblTitle->text(), QStringLiteral("Кварион"));
    }

    void splashClosesOnTypingKeyOnly_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("closes");
        QTest::newRow("letter") << int(Qt::Key_A) << true;
        QTest::newRow("Enter") << int(Qt::Key_Return) << true;
        QTest::newRow("Esc") << int(Qt::Key_Escape) << true;
        // Shift is a modifier pressed alone, so it types nothing and the splash stays open.
        QTest::newRow("Shift alone") << int(Qt::Key_Shift) << false;
    }
    void splashClosesOnTypingKeyOnly() {
        QFETCH(int, key);
        QFETCH(bool, closes);
        frmSplash splash;
        splash.show();
        QTest::keyClick(&splash, Qt::Key(key));
        QCOMPARE(splash.isVisible(), !closes);
    }

    // No caption and no taskbar entry; centred on the screen.
    void splashWindow() {
        frmSplash splash;
        QCOMPARE(splash.windowType(), Qt::SplashScreen);
        QVERIFY(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
        splash.show();
        const QPoint off =
            splash.frameGeometry().center() - splash.screen()->availableGeometry().center();
        // Allows two pixels of rounding in all, for example an offset of (1,1).
        QVERIFY2(off.manhattanLength() <= 2,
                 qPrintable(QStringLiteral("%1,%2").arg(off.x()).arg(off.y())));
    }

    void splashClosesAfterTwoSeconds() {
        frmSplash splash;
        splash.show();
        QCOMPARE(splash.Timer1->interval(), 2000);
        QVERIFY(splash.Timer1->isActive());
        // Four seconds is twice the timer's 2000 ms, which leaves room for event-loop delay.
        QTRY_VERIFY_WITH_TIMEOUT(!splash.isVisible(), 4000);
    }

    void sysInfoMissing() {
        const QTemporaryDir empty;
        // An empty directory as PATH means no program to start can be found, so the one message is
        // the only outcome.
        qputenv("PATH", empty.path().toUtf8());
        ScriptedAnswerer answers;
        frmAbout about;
        about.cmdSysInfo->click();
        QCOMPARE(answers.messages().size(), 1);
        QCOMPARE(answers.messages()[0].text,
                 QStringLiteral("System Information Is Unavailable At This Time"));
        QCOMPARE(answers.messages()[0].icon, kv::messages::Icon::None);
        QCOMPARE(answers.messages()[0].buttons, kv::messages::Buttons::Ok);
    }

    void sysInfoStarted() {
        const QTemporaryDir bin;
        const QString marker = bin.filePath(QStringLiteral("started"));
        // The script touches the marker file, so the marker's existence proves the program was
        // run.
        QFile program(bin.filePath(SysInfoCandidates().constLast()));
        QVERIFY(program.open(QIODevice::WriteOnly));
        program.write("#!/bin/sh\n: > \"" + marker.toUtf8() + "\"\n");
        program.close();
        program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", bin.path().toUtf8());
        ScriptedAnswerer answers;
        frmAbout about;
        about.StartSysInfo();
        QVERIFY(answers.messages().isEmpty());
        // The program runs as a separate process, so the marker can appear only after StartSysInfo
        // returns.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), 5000);
    }
};

QTEST_MAIN(TestAbout)
#include "test_about.moc"
