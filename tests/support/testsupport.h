#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace kv::test {

// A private program folder and settings store for one test program: KVARION_HOME, the user's
// configuration and data folders and the settings location point into a temporary folder that
// is removed at exit. While it lives, a message box, file dialog or modal window that no
// kv::messages::ScriptedAnswerer answers is answered without a screen (default button,
// cancelled, rejected) and reported as a warning, so a test never waits for a user.
class TestEnvironment {
  public:
    TestEnvironment();
    ~TestEnvironment();
    TestEnvironment(const TestEnvironment&) = delete;
    TestEnvironment& operator=(const TestEnvironment&) = delete;

    QString programFolder() const { return dir_.path(); }
    // A path inside the temporary folder.
    QString path(const QString& name) const { return dir_.filePath(name); }

  private:
    QTemporaryDir dir_;
    class Unanswered;
    std::unique_ptr<Unanswered> unanswered_;
};

// The action log of the test's program folder, and the texts of its entries without their
// date and time.
QString LogPath();
QStringList LogTexts();

}  // namespace kv::test
