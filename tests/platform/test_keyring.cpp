// The desktop's keyring where none answers: each call gives up quickly, never hangs.

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QtTest>

#include "platform/keyring.h"
#include "testsupport.h"

using kv::keyring::Status;

class TestKeyring : public QObject {
    Q_OBJECT
    kv::test::TestEnvironment env_;

  private slots:
    // The bus that never answers comes last: after it the keyring is not tried any more.
    void noAnswerIsNoKeyring_data() {
        QTest::addColumn<QString>("bus");
        QTest::newRow("no session bus") << "";
        QTest::newRow("bus address without a bus") << "missing";
        QTest::newRow("bus that never answers") << "silent";
    }
    void noAnswerIsNoKeyring() {
        QFETCH(QString, bus);
        // A listener whose connections wait in its queue and never hear a word.
        const int silent = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(silent >= 0);
        const auto closeSilent = qScopeGuard([silent] { ::close(silent); });
        if (bus.isEmpty()) {
            qunsetenv("DBUS_SESSION_BUS_ADDRESS");
            qunsetenv("DISPLAY");
        } else {
            const QString socket = env_.path(bus + QStringLiteral(".socket"));
            if (bus == "silent") {
                sockaddr_un address{};
                address.sun_family = AF_UNIX;
                const QByteArray name = QFile::encodeName(socket);
                QVERIFY(size_t(name.size()) < sizeof address.sun_path);
                std::copy(name.begin(), name.end(), address.sun_path);
                QVERIFY(::bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0);
                QVERIFY(::listen(silent, 16) == 0);
            }
            qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QFile::encodeName(socket));
        }
        QElapsedTimer clock;
        clock.start();
        const kv::keyring::Entry entry = kv::keyring::Read(QStringLiteral("Фраза"));
        QCOMPARE(entry.status, Status::Unavailable);
        QVERIFY(!kv::keyring::Write(QStringLiteral("Фраза"), QStringLiteral("секрет")));
        QVERIFY2(clock.elapsed() < kv::keyring::kTimeoutMs + 2000,
                 qPrintable(QString::number(clock.elapsed())));
    }
};

QTEST_GUILESS_MAIN(TestKeyring)
#include "test_keyring.moc"
