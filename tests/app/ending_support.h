#pragma once

// What the tests of the program's ending share: modal windows run in their own event loop, as
// the program shows them, and the outcome of a window closed as her close box closes it.

#include <QDialog>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "platform/messages.h"
#include "program_walk.h"

namespace kv::test::ending {

// Modal windows run in their own event loop; a script queued for the next one runs there once it
// is up, and must see it closed. Boxes, and windows without a script, go to the scripted answers.
class RealWindows : public kv::messages::Handler {
  public:
    explicit RealWindows(kv::messages::ScriptedAnswerer& answers)
        : answers_(answers), previous_(kv::messages::SetHandler(this)) {}
    ~RealWindows() override { kv::messages::SetHandler(previous_); }
    RealWindows(const RealWindows&) = delete;
    RealWindows& operator=(const RealWindows&) = delete;

    void onWindow(std::function<void(QDialog&)> script) { scripts_ << std::move(script); }

    kv::messages::Answer message(const kv::messages::Message& m) override {
        return answers_.message(m);
    }
    QString fileDialog(kv::messages::FileRequest& r) override { return answers_.fileDialog(r); }
    int dialog(QDialog& d) override {
        if (scripts_.isEmpty()) return answers_.dialog(d);
        QTimer::singleShot(0, &d, [&d, script = scripts_.takeFirst()] { script(d); });
        return d.exec();
    }

  private:
    kv::messages::ScriptedAnswerer& answers_;
    QList<std::function<void(QDialog&)>> scripts_;
    kv::messages::Handler* previous_;
};

// A window with her changes, closed as her close box closes it, asked about them: «Отмена» kept
// it open and keeps the program; «Да» or «Нет» ends the program.
inline void CheckAskedAsTheCloseBox(const QString& asked, bool keptOpen,
                                    kv::messages::Answer answer) {
    QCOMPARE(asked, QStringLiteral("Сохранить изменения?"));
    QCOMPARE(keptOpen, answer == kv::messages::Answer::Cancel);
    if (answer == kv::messages::Answer::Cancel) {
        QTest::qWait(100);
        QVERIFY(walk::MainWindow() && walk::MainWindow()->isVisible());
    } else {
        QTRY_VERIFY(!walk::MainWindow());
    }
}

}  // namespace kv::test::ending
