#include "platform/keyring.h"

#include <qt6keychain/keychain.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace kv::keyring {

namespace {

class DesktopKeyring : public Backend {
  public:
    Entry read(const QString& key) override {
        auto* job = new QKeychain::ReadPasswordJob(Service());
        job->setKey(key);
        if (!Run(job)) return {};
        Entry entry;
        if (job->error() == QKeychain::NoError) {
            entry = {Status::Found, job->textData()};
        } else if (job->error() == QKeychain::EntryNotFound) {
            entry.status = Status::Missing;
        }
        delete job;
        return entry;
    }

    bool write(const QString& key, const QString& value) override {
        auto* job = new QKeychain::WritePasswordJob(Service());
        job->setKey(key);
        job->setTextData(value);
        if (!Run(job)) return false;
        const bool written = job->error() == QKeychain::NoError;
        delete job;
        return written;
    }

  private:
    bool silent_ = false;  // a call once got no answer in time

    static QString Service() {
        const QString name = QCoreApplication::applicationName();
        return name.isEmpty() ? QStringLiteral("kvarion") : name;
    }

    // Runs `job` and waits for its answer. False, the job left to end on its own, when there
    // is no event loop to run it or no answer came in time; later calls are then not tried,
    // since the keyring runs its calls one after another behind the silent one.
    bool Run(QKeychain::Job* job) {
        if (silent_ || !QCoreApplication::instance()) {
            delete job;
            return false;
        }
        job->setAutoDelete(false);
        QEventLoop loop;
        bool finished = false;
        QObject::connect(job, &QKeychain::Job::finished, &loop, [&] {
            finished = true;
            loop.quit();
        });
        QTimer::singleShot(kTimeoutMs, &loop, &QEventLoop::quit);
        job->start();
        // The user's input waits: nothing of a window may run in the middle of this call.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        if (!finished) {
            silent_ = true;
            job->setAutoDelete(true);
            qWarning("The desktop's keyring did not answer within %d ms; it is not used",
                     kTimeoutMs);
        }
        return finished;
    }
};

Backend* g_backend = nullptr;

Backend& Current() {
    static DesktopKeyring desktop;
    return g_backend ? *g_backend : desktop;
}

}  // namespace

Backend::~Backend() = default;

Backend* SetBackend(Backend* backend) {
    Backend* previous = g_backend;
    g_backend = backend;
    return previous;
}

Entry Read(const QString& key) {
    return Current().read(key);
}

bool Write(const QString& key, const QString& value) {
    return Current().write(key, value);
}

}  // namespace kv::keyring
