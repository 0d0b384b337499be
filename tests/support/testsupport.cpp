#include "testsupport.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QSettings>

#include "platform/files.h"
#include "platform/messages.h"

namespace kv::test {

namespace messages = kv::messages;

// The fallback under every ScriptedAnswerer: answers as a user who only presses Enter or Esc
// would, and says so, so a forgotten answer shows up in the output instead of a hung test.
class TestEnvironment::Unanswered : public messages::Handler {
  public:
    Unanswered() : previous_(messages::SetHandler(this)) {}
    ~Unanswered() override { messages::SetHandler(previous_); }

    messages::Answer message(const messages::Message& m) override {
        qWarning("Unanswered message box: %s", qPrintable(m.text));
        return m.defaultButton;
    }
    QString fileDialog(messages::FileRequest& r) override {
        qWarning("Unanswered file dialog: %s", qPrintable(r.caption));
        return QString();
    }
    int dialog(QDialog& d) override {
        qWarning("Unanswered modal window: %s", qPrintable(d.windowTitle()));
        d.reject();
        return QDialog::Rejected;
    }

  private:
    messages::Handler* previous_;
};

TestEnvironment::TestEnvironment() {
    qputenv("KVARION_HOME", dir_.path().toUtf8());
    const QString settingsDir = dir_.filePath(QStringLiteral("settings"));
    const QString dataDir = dir_.filePath(QStringLiteral("data"));
    const QString cacheDir = dir_.filePath(QStringLiteral("cache"));
    for (const QString& folder : {settingsDir, dataDir, cacheDir})
        QDir().mkpath(folder);
    // kv::settings finds its file through XDG_CONFIG_HOME; setPath covers any QSettings made
    // the default way. The data and cache folders keep QStandardPaths out of the real home.
    qputenv("XDG_CONFIG_HOME", settingsDir.toUtf8());
    qputenv("XDG_DATA_HOME", dataDir.toUtf8());
    qputenv("XDG_CACHE_HOME", cacheDir.toUtf8());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir);
    unanswered_ = std::make_unique<Unanswered>();
}

TestEnvironment::~TestEnvironment() = default;

QString LogPath() {
    return kv::files::ProgramFile(QStringLiteral("logger"));
}

QStringList LogTexts() {
    QFile f(LogPath());
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList texts;
    for (QString line : QString::fromUtf8(f.readAll()).split(u'\n')) {
        line.remove(u'\r');
        const qsizetype at = line.indexOf(QStringLiteral("): "));
        if (at >= 0) texts << line.mid(at + 3);
    }
    return texts;
}

}  // namespace kv::test
