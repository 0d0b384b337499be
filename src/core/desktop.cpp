#include "core/desktop.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QProcess>

namespace kv::core {

namespace {

UrlOpener& Opener() {
    static UrlOpener opener;
    return opener;
}

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
// How long the launcher is given to say whether a program took the address, in milliseconds.
constexpr int kLauncherStart = 3000;
constexpr int kLauncherAnswer = 5000;

// xdg-open started is not the address opened: it ends with an error where no program on the
// desktop takes the address or the program fails. Its end is waited for a moment; a launcher
// still running then waits on the program it started, which is showing the address, and is left
// to end by itself.
bool Launch(const QUrl& url) {
    auto* launcher = new QProcess;
    launcher->setProgram(QStringLiteral("xdg-open"));
    launcher->setArguments(
        {url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)});
    launcher->setStandardInputFile(QProcess::nullDevice());
    launcher->setStandardOutputFile(QProcess::nullDevice());
    launcher->setStandardErrorFile(QProcess::nullDevice());
    launcher->start();
    if (!launcher->waitForStarted(kLauncherStart)) {
        delete launcher;
        // No launcher of the freedesktop kind: the desktop's own way, where there is a desktop.
        return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) &&
               QDesktopServices::openUrl(url);
    }
    if (!launcher->waitForFinished(kLauncherAnswer)) {
        QObject::connect(launcher, &QProcess::finished, launcher, &QObject::deleteLater);
        return true;
    }
    const bool opened = launcher->exitStatus() == QProcess::NormalExit && launcher->exitCode() == 0;
    delete launcher;
    return opened;
}
#else
bool Launch(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}
#endif

}  // namespace

bool OpenUrl(const QUrl& url) {
    if (!url.isValid() || url.isEmpty()) return false;
    if (Opener()) return Opener()(url);
    return Launch(url);
}

UrlOpener SetUrlOpener(UrlOpener opener) {
    UrlOpener previous = std::move(Opener());
    Opener() = std::move(opener);
    return previous;
}

}  // namespace kv::core
