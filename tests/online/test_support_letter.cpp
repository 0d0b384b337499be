// The letter to technical support: the reply-contact checks, and the letter as a local SMTP
// stub receives it.

#include <arpa/inet.h>
#include <iconv.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <mutex>
#include <thread>

#include "core/setting_keys.h"
#include "online/crypto.h"
#include "online/online_seams.h"
#include "online/support_letter.h"
#include "online/ui/frm_tpmail.h"
#include "platform/dao/database.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/net/smtp.h"
#include "platform/settings.h"
#include "testsupport.h"

using namespace kv::online;
using kv::messages::ScriptedAnswerer;

namespace {

// Receives one letter on 127.0.0.1 in a thread of its own, answering as an SMTP server that
// offers AUTH PLAIN. `authReply` and `dataReply` are its answers to the login and to the
// message's end.
class SmtpStub {
  public:
    // Binds to port 0 on the loopback address, so the system picks a free port. The chosen port is
    // read back before the thread starts, so address() is valid as soon as the constructor
    // returns.
    SmtpStub(int authReply = 235, int dataReply = 250)
        : authReply_(authReply), dataReply_(dataReply) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        // Zero-filled, so sin_port is 0 and bind lets the kernel choose the port.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 1);
        // getsockname overwrites `address` with the address actually bound, which is how the
        // chosen port is learned for port_ and address().
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        // Started last, after listener_ and port_ are set, because run() reads listener_ at once.
        thread_ = std::thread([this] { run(); });
    }
    // Joins before closing the listener: run() may still be waiting on listener_ for up to 30
    // seconds or talking to the client. The joinable check covers a thread data() has already
    // joined.
    ~SmtpStub() {
        if (thread_.joinable()) thread_.join();
        ::close(listener_);
    }
    QString address() const { return QStringLiteral("smtp://127.0.0.1:%1").arg(port_); }
    // Waits for the exchange to end (QUIT, a closed connection or 30 seconds of silence), so data_
    // holds the whole message. Call it once per stub: std::thread refuses to join a thread that is
    // no longer joinable.
    QByteArray data() {
        thread_.join();
        return data_;
    }
    // login() and commands() read members the stub's thread writes, so they are meant to be read
    // after data() has joined it.
    QByteArray login() const { return login_; }
    QByteArrayList commands() const { return commands_; }

  private:
    // Returns the next line without its CRLF, reading from the client only while the buffer holds
    // no complete line. Bytes past that line stay in buffer_, so commands that arrive together are
    // still split one by one. Fails after 30 seconds with nothing to read, or when recv reports
    // end of stream or an error.
    bool readLine(QByteArray& line) {
        while (!buffer_.contains("\r\n")) {
            pollfd readable{client_, POLLIN, 0};
            if (::poll(&readable, 1, 30000) <= 0) return false;
            char chunk[4096];
            const ssize_t n = ::recv(client_, chunk, sizeof chunk, 0);
            if (n <= 0) return false;
            buffer_.append(chunk, n);
        }
        // Example: a buffer holding "EHLO x\r\nMAIL" yields the line "EHLO x" and keeps "MAIL" for
        // later.
        const qsizetype end = buffer_.indexOf("\r\n");
        line = buffer_.left(end);
        buffer_.remove(0, end + 2);
        return true;
    }
    void say(const QByteArray& text) {
        ::send(client_, text.constData(), text.size(), MSG_NOSIGNAL);
    }

    // Serves one connection. It waits up to 30 seconds for it, greets, then answers command by
    // command until QUIT or until readLine fails. If no client comes, the thread ends with data_
    // empty.
    void run() {
        pollfd waiting{listener_, POLLIN, 0};
        if (::poll(&waiting, 1, 30000) <= 0) return;
        client_ = ::accept(listener_, nullptr, nullptr);
        say("220 stub ESMTP\r\n");
        QByteArray line;
        while (readLine(line)) {
            // The first four characters, case-folded, choose the answer, so "ehlo" and "EHLO x"
            // are treated alike.
            const QByteArray verb = line.left(4).toUpper();
            // Records only the command word, up to the first blank: for "AUTH PLAIN <credentials>"
            // just "AUTH" is kept.
            commands_ << line.left(line.indexOf(' ') < 0 ? line.size() : line.indexOf(' '));
            if (verb == "EHLO" || verb == "HELO") {
                // A multi-line reply offering AUTH PLAIN, the one login method the stub
                // understands.
                say("250-stub\r\n250 AUTH PLAIN\r\n");
            } else if (verb == "AUTH") {
                // "AUTH PLAIN <base64>" splits into three parts. With fewer, the stub sends an
                // empty 334 challenge and takes the next line as the credentials. Either way
                // login_ ends up holding the decoded PLAIN string: authorisation identity, NUL,
                // user, NUL, password.
                const QByteArrayList parts = line.split(' ');
                if (parts.size() < 3) {
                    say("334 \r\n");
                    readLine(line);
                    login_ = QByteArray::fromBase64(line);
                } else {
                    login_ = QByteArray::fromBase64(parts[2]);
                }
                // Any authReply other than 235 gets the 535 refusal.
                say(authReply_ == 235 ? "235 ok\r\n" : "535 no\r\n");
            } else if (verb == "MAIL" || verb == "RCPT") {
                say("250 ok\r\n");
            } else if (verb == "DATA") {
                say("354 go\r\n");
                // Collects lines up to the lone "." that ends the message and undoes SMTP
                // dot-stuffing, so a body line ".x" sent as "..x" is stored as ".x". Each line
                // gets its CRLF back.
                while (readLine(line) && line != ".")
                    data_ += (line.startsWith("..") ? line.mid(1) : line) + "\r\n";
                // Only 250 accepts the message; any other dataReply answers 552.
                say(dataReply_ == 250 ? "250 queued\r\n" : "552 limit\r\n");
            } else if (verb == "QUIT") {
                say("221 bye\r\n");
                // Leaving the loop closes the connection, which lets the thread end and data()
                // return.
                break;
            } else {
                // Any other command, such as RSET or NOOP, is simply accepted.
                say("250 ok\r\n");
            }
        }
        ::close(client_);
    }

    int authReply_;
    int dataReply_;
    // -1 until the constructor opens the socket; the destructor closes it.
    int listener_ = -1;
    // The one accepted connection, used only on the stub's thread.
    int client_ = -1;
    quint16 port_ = 0;
    std::thread thread_;
    // Bytes received but not yet handed out as a line.
    QByteArray buffer_;
    // The message between DATA and the final ".", with dot-stuffing undone.
    QByteArray data_;
    QByteArray login_;
    QByteArrayList commands_;
};

// The parts of a multipart message: headers (lower-case names) and decoded body.
struct Part {
    // Keyed by lower-cased header name, as Headers() builds them; a repeated header keeps its last
    // value.
    QMap<QByteArray, QByteArray> headers;
    QByteArray body;
};

// First unfolds continuation lines, joining a line that starts with a blank to the one before it.
// Then it splits on LF; trimmed() removes the CR left at each line end. Lines with no colon, or
// with a colon in first place, are skipped. Example: "Subject: =?a?=\r\n =?b?=" gives key
// "subject" with value "=?a?= =?b?=".
QMap<QByteArray, QByteArray> Headers(const QByteArray& block) {
    QMap<QByteArray, QByteArray> headers;
    QByteArray unfolded = block;
    unfolded.replace("\r\n ", " ");
    for (const QByteArray& line : unfolded.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0) headers[line.left(colon).toLower()] = line.mid(colon + 1).trimmed();
    }
    return headers;
}

// Splits a message into its top headers, returned through `top`, and the parts between its
// boundary lines. It takes a content-type ending in boundary="..." and base64-decodes every part's
// body, the text part included.
QList<Part> Parts(const QByteArray& message, QMap<QByteArray, QByteArray>* top) {
    const qsizetype headEnd = message.indexOf("\r\n\r\n");
    *top = Headers(message.left(headEnd));
    const QByteArray type = top->value("content-type");
    // Takes what follows boundary=" and drops the closing quote: multipart/mixed; boundary="XYZ"
    // yields XYZ.
    const QByteArray boundary = type.mid(type.indexOf("boundary=\"") + 10).chopped(1);
    QList<Part> parts;
    const QByteArray joined = message.mid(headEnd + 4);
    // Each part opens with --XYZ followed by CRLF. The closing --XYZ-- has no CRLF straight after
    // the boundary, so the search ends the loop there.
    qsizetype at = joined.indexOf("--" + boundary + "\r\n");
    while (at >= 0) {
        // Skips the two dashes, the boundary and the CRLF: for XYZ that is 2 + 3 + 2 = 7
        // characters after `at`.
        const qsizetype start = at + boundary.size() + 4;
        // The part ends where the CRLF before the next delimiter begins; that CRLF belongs to the
        // delimiter, not to the body.
        const qsizetype next = joined.indexOf("\r\n--" + boundary, start);
        const QByteArray piece = joined.mid(start, next - start);
        const qsizetype split = piece.indexOf("\r\n\r\n");
        Part part;
        part.headers = Headers(piece.left(split));
        part.body = QByteArray::fromBase64(piece.mid(split + 4));
        parts << part;
        // Searching from next + 2 starts at the next delimiter's dashes, just past the CRLF in
        // front of them.
        at = joined.indexOf("--" + boundary + "\r\n", next + 2);
    }
    return parts;
}

// Converts the KOI8-R text part to a QString for comparison. Each KOI8-R byte becomes at most
// three UTF-8 bytes, so four per byte plus four fits the whole text in one iconv call. The
// unfilled tail is cut off before the bytes are read as UTF-8.
QString FromKoi8r(const QByteArray& bytes) {
    iconv_t cd = iconv_open("UTF-8", "KOI8-R");
    QByteArray out(bytes.size() * 4 + 4, '\0');
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    char* o = out.data();
    size_t outLeft = size_t(out.size());
    iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv_close(cd);
    out.truncate(out.size() - qsizetype(outLeft));
    return QString::fromUtf8(out);
}

// A subject in RFC 2047 words back to its text.
QString DecodeWords(const QByteArray& value) {
    // Every blank-separated word must be a UTF-8 base64 encoded word; at the first that is not,
    // the whole value is returned as it stands. Decoded bytes are joined before conversion, so a
    // character split across two words is rebuilt.
    QByteArray utf8;
    for (const QByteArray& word : value.split(' ')) {
        if (!word.startsWith("=?UTF-8?B?")) return QString::fromUtf8(value);
        // mid(10) skips the ten characters of =?UTF-8?B? and chopped(2) drops the closing ?=.
        utf8 += QByteArray::fromBase64(word.mid(10).chopped(2));
    }
    return QString::fromUtf8(utf8);
}

// On failure QVERIFY records it and returns from this helper only; the calling test goes on.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Stores the SMTP server, the sending mailbox, the encrypted password and the support address. The
// letter tests expect the stub's login, From and To to match these values. An empty `server`
// leaves no server configured.
void Configure(const QString& server) {
    const QString s = kv::core::kSettingsSection;
    kv::settings::SaveSetting(s, QString::fromLatin1(kSmtpServerKey), server);
    kv::settings::SaveSetting(s, QString::fromLatin1(kSmtpMailboxKey),
                              QStringLiteral("robot@maker.example"));
    kv::settings::SaveSetting(s, QString::fromLatin1(kSmtpPasswordKey),
                              EncryptText(QStringLiteral("secret20chars")));
    kv::settings::SaveSetting(s, QString::fromLatin1(kSupportEmailKey),
                              QStringLiteral("support@maker.example"));
}

}  // namespace

// Data-driven QtTest cases: each row of a name_data() function runs the matching test once. env_
// supplies the paths of the files the tests write.
class TestSupportLetter : public QObject {
    Q_OBJECT
    kv::test::TestEnvironment env_;

  private slots:
    // Each key is a tenth of a second's work at the program's count.
    void initTestCase() { kv::online::SetKeyIterationsForTests(1000); }

    // The reason names the address, then a colon. The rows show that in a ";"-separated list the
    // outcome follows the last address. A short first address still passes when a valid one
    // follows, and a trailing ";" is ignored. ";" alone is refused with no reason.
    void email_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("reason");
        QTest::newRow("valid") << "ab@cd.ef" << true << "";
        QTest::newRow("capitals") << "Nurse@Sad.RU" << true << "";
        QTest::newRow("trailing ;") << "ab@cd.ef;" << true << "";
        QTest::newRow("too short") << "a@b.cd" << false << "a@b.cd: Слишком короткая!";
        QTest::newRow("blank inside")
            << "ab c@cd.ef" << false << "ab c@cd.ef: Встречаются невалидные символы!";
        QTest::newRow("cyrillic") << "сад@cd.ef" << false
                                  << "сад@cd.ef: Встречаются невалидные символы!";
        QTest::newRow("no dot") << "abcd@efgh" << false << "abcd@efgh: Отсутствуют @ или .!";
        QTest::newRow("two @") << "ab@cd@ef.gh" << false << "ab@cd@ef.gh: Очень много @!";
        QTest::newRow("nothing before the dot")
            << "abc@.efgh" << false << "abc@.efgh: Невалидная электронная почта!";
        QTest::newRow("two dots") << "ab@cd..ef" << false
                                  << "ab@cd..ef: Невалидная электронная почта!";
        QTest::newRow("leading dot")
            << ".ab@cd.ef" << false << ".ab@cd.ef: Невалидная электронная почта!";
        QTest::newRow("suffix too short")
            << "abc@def.g" << false << "abc@def.g: Суффикс слишком короткий!";
        QTest::newRow("suffix too long")
            << "ab@cd.efghijklmno" << false << "ab@cd.efghijklmno: Суффикс слишком длинный!";
        QTest::newRow("short then valid") << "a@b.c;ab@cd.ef" << true << "";
        QTest::newRow("valid then short")
            << "ab@cd.ef;a@b.cd" << false << "a@b.cd: Слишком короткая!";
        QTest::newRow("; alone") << ";" << false << "";
        QTest::newRow("hyphen and plus") << "a-b+c@d-e.fg" << true << "";
    }
    // `why` starts empty and must stay empty for a valid address.
    void email() {
        QFETCH(QString, address);
        QFETCH(bool, valid);
        QFETCH(QString, reason);
        QString why;
        QCOMPARE(IsValidEmailAddress(address, why), valid);
        QCOMPARE(why, reason);
    }

    // Of the forms shown, only eleven-digit numbers pass, with or without brackets and hyphens. A
    // leading +, blanks between groups or a trailing blank fail, while a line of words before the
    // number is allowed.
    void phone_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("valid");
        QTest::newRow("D(DDD)DDD-DD-DD") << "8(800)123-45-67" << true;
        QTest::newRow("D(DDD)DDDDDDD") << "8(800)1234567" << true;
        QTest::newRow("DDDDDDDDDDD") << "88001234567" << true;
        QTest::newRow("DDD-DD-DD") << "123-45-67" << false;
        QTest::newRow("DDDDDDD") << "1234567" << false;
        QTest::newRow("leading +") << "+7(800)123-45-67" << false;
        QTest::newRow("blanks between groups") << "8 800 123 45 67" << false;
        QTest::newRow("trailing blank") << "88001234567 " << false;
        QTest::newRow("second line") << "звоните\n88001234567" << true;
    }
    void phone() {
        QFETCH(QString, number);
        QFETCH(bool, valid);
        QCOMPARE(IsValidPhone(number), valid);
    }

    // ---- Sending -------------------------------------------------------------------------
    void letterArrives() {
        // The subject carries a CR LF and a Bcc line, and the attachment list holds an empty entry
        // and a repeated file, to see how each survives the trip.
        SmtpStub stub;
        Configure(stub.address());
        const QString a = env_.path(QStringLiteral("Справка №1.txt"));
        const QString b = env_.path(QStringLiteral("plain.bin"));
        WriteFile(a, "first file");
        // Explicit length, because the data starts with a NUL that the char-pointer constructor
        // would treat as the end.
        WriteFile(b, QByteArray("\x00\x01\x02", 3));
        const QString body = LetterBody(QStringLiteral("Иванова Анна"), QStringLiteral("nurse"),
                                        true, QStringLiteral("ab@cd.ef"),
                                        QStringLiteral("Не открывается журнал.\r\nЁлка №5"));
        QCOMPARE(Send_Mail(SupportMailbox(), QStringLiteral("Кварион: вопрос\r\nBcc: x@y.z"), body,
                           {a, QString(), b, a}),
                 kMailSent);
        // Waits for the stub's thread, so login() below is read after it was written.
        const QByteArray data = stub.data();
        // PLAIN credentials: an empty authorisation identity, then mailbox and password each after
        // a NUL. That is 1 + 19 + 1 + 13 = 34 bytes, given explicitly because of the NULs.
        QCOMPARE(stub.login(), QByteArray("\0robot@maker.example\0secret20chars", 34));

        QMap<QByteArray, QByteArray> top;
        const QList<Part> parts = Parts(data, &top);
        QCOMPARE(top.value("from"), QByteArray("robot@maker.example"));
        QCOMPARE(top.value("to"), QByteArray("support@maker.example"));
        QVERIFY(top.value("content-type").startsWith("multipart/mixed;"));
        // The subject is encoded, and its line break cannot start a header of its own.
        QVERIFY(!top.contains("bcc"));
        // The CR and the LF each come back as a blank, hence the two blanks before Bcc.
        QCOMPARE(DecodeWords(top.value("subject")), QStringLiteral("Кварион: вопрос  Bcc: x@y.z"));

        // The text part plus three attachments: the empty path is dropped and the repeated file is
        // sent twice.
        QCOMPARE(parts.size(), 4);
        QCOMPARE(parts[0].headers.value("content-type"),
                 QByteArray("text/plain; charset=\"koi8-r\""));
        // № has no KOI8-R code, and the expected text has it as "No". The program and version line
        // opens the body.
        QCOMPARE(FromKoi8r(parts[0].body),
                 QStringLiteral("Программа: Кварион Версии:6.1.10\r\nФИО пользователя: Иванова "
                                "Анна\r\nЛогин пользователя: nurse\r\nЭл. почта для обратной "
                                "связи: ab@cd.ef\r\nТекст сообщения: \r\nНе открывается "
                                "журнал.\r\nЁлка No5"));
        // RFC 2231 form: charset, empty language, then percent-encoded UTF-8. The include list
        // also makes ', (, ) and * percent-encoded.
        const QByteArray cyrillicName =
            "UTF-8''" + QUrl::toPercentEncoding(QStringLiteral("Справка №1.txt"), "", "'()*");
        const struct {
            QByteArray filename;
            QByteArray content;
        } expected[] = {{cyrillicName, "first file"},
                        {"UTF-8''plain.bin", QByteArray("\x00\x01\x02", 3)},
                        {cyrillicName, "first file"}};
        // parts[0] is the text, so attachment i is parts[i + 1].
        for (int i = 0; i < 3; ++i) {
            const QByteArray disposition = parts[i + 1].headers.value("content-disposition");
            QCOMPARE(disposition, "attachment; filename*=" + expected[i].filename);
            QCOMPARE(parts[i + 1].body, expected[i].content);
        }
    }

    // Each row makes one stage refuse, 535 at login or 552 at the end of the message, and
    // Send_Mail must report which.
    void results_data() {
        QTest::addColumn<int>("authReply");
        QTest::addColumn<int>("dataReply");
        QTest::addColumn<int>("result");
        QTest::newRow("login refused") << 535 << 250 << kMailLoginRefused;
        QTest::newRow("message refused") << 235 << 552 << kMailRefused;
    }
    void results() {
        QFETCH(int, authReply);
        QFETCH(int, dataReply);
        QFETCH(int, result);
        SmtpStub stub(authReply, dataReply);
        Configure(stub.address());
        // The stub is never read here; its destructor waits for the exchange to end.
        QCOMPARE(Send_Mail(SupportMailbox(), QStringLiteral("t"), QStringLiteral("b"), {}), result);
    }

    // Port 1 on loopback stands for a server that refuses the connection. The unreadable-file row
    // uses the same dead server yet expects the attachment result, so the unreadable file must be
    // the one reported.
    void notSentWithout_data() {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("attachment");
        QTest::addColumn<int>("result");
        QTest::newRow("no server") << ""
                                   << "" << kMailNotConfigured;
        QTest::newRow("nobody listening") << "smtp://127.0.0.1:1"
                                          << "" << kMailNoConnection;
        QTest::newRow("unreadable file") << "smtp://127.0.0.1:1"
                                         << "/nonexistent/file" << kMailAttachmentUnreadable;
    }
    void notSentWithout() {
        QFETCH(QString, server);
        QFETCH(QString, attachment);
        QFETCH(int, result);
        Configure(server);
        QCOMPARE(Send_Mail(SupportMailbox(), QStringLiteral("t"), QStringLiteral("b"),
                           attachment.isEmpty() ? QStringList() : QStringList{attachment}),
                 result);
    }

    // The database in use sent to support goes as it stands, read through its connection, and
    // the program keeps its lock: a descriptor of the letter's own, once closed, dropped it, and
    // a second copy of the program then wrote into the same file.
    void databaseInUseAttachedKeepsItsLock() {
        // The file is created and written through the database, which then holds a write lock; the
        // lock is checked before and after the letter goes.
        const QString path = env_.path(QStringLiteral("zolk.mdb"));
        std::unique_ptr<kv::dao::Database> db = kv::dao::Database::Create(path);
        db->ExecNative(QStringLiteral("CREATE TABLE supplier (IDS INTEGER PRIMARY KEY, sname)"));
        db->ExecNative(QStringLiteral("INSERT INTO supplier (sname) VALUES ('Pervaya')"));
        QVERIFY(kv::test::WriteLockedForOthers(path));
        SmtpStub stub;
        Configure(stub.address());
        QCOMPARE(Send_Mail(SupportMailbox(), QStringLiteral("t"), QStringLiteral("b"), {path}),
                 kMailSent);
        QMap<QByteArray, QByteArray> top;
        const QList<Part> parts = Parts(stub.data(), &top);
        QVERIFY(kv::test::WriteLockedForOthers(path));
        // The connection is closed before the file is read back with QFile, so the attachment is
        // compared with the file as it stands on disk.
        db.reset();
        QCOMPARE(parts.size(), 2);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(parts[1].body, file.readAll());
    }

    // A typed password is kept under a separate key. Reading the mail settings must return it,
    // delete that key and store the password encrypted under the usual password key.
    void clearPasswordIsEncryptedOnUse() {
        const QString s = kv::core::kSettingsSection;
        kv::settings::SaveSetting(s, QString::fromLatin1(kSmtpNewPasswordKey),
                                  QStringLiteral("typed"));
        QCOMPARE(ReadMailSettings().password, QStringLiteral("typed"));
        QVERIFY(!kv::settings::FindSetting(s, QString::fromLatin1(kSmtpNewPasswordKey)));
        const QString stored = kv::settings::GetSetting(s, QString::fromLatin1(kSmtpPasswordKey));
        QVERIFY(stored != QStringLiteral("typed"));
        QCOMPARE(DecryptText(stored), QStringLiteral("typed"));
    }

    // Empty and missing paths are dropped, and the backup log, then the log, follow the caller's
    // files.
    void attachmentsEndWithLogs() {
        const QString log = kv::files::ProgramFile(QStringLiteral("logger"));
        const QString backup = kv::files::ProgramFile(QStringLiteral("logger_backup"));
        WriteFile(log, "log");
        WriteFile(backup, "old log");
        const QString a = env_.path(QStringLiteral("a.txt"));
        WriteFile(a, "a");
        QCOMPARE(LetterAttachments({QString(), env_.path(QStringLiteral("gone.txt")), a}),
                 (QStringList{a, backup, log}));
    }

    // ---- The window ----------------------------------------------------------------------
    void windowRefusesAndRemembers() {
        // No server is set, so the letter at the end fails only after all its fields are accepted.
        Configure(QString());
        QStringList status;
        // Reset to nullptr at the end, because the lambda captures `status`, which dies with this
        // test.
        Online().SetStatus = [&](const QString& t) { status << t; };
        frmTPmail window;
        QCOMPARE(window.Text1->text(), QStringLiteral("Кварион"));
        ScriptedAnswerer answerer;
        // A subject of blanks only counts as empty.
        window.Text1->setText(QStringLiteral("   "));
        window.Ok_Click();
        QCOMPARE(answerer.messages().last().text,
                 QStringLiteral("Необходимо обязательно заполнить поле \"! Тема сообщения\"."));
        window.Text1->setText(QStringLiteral("Вопрос"));
        window.Text4->setText(QStringLiteral("Иванова"));
        // The second option makes the reply contact a phone, so Text5 is checked as a phone
        // number; the choice is remembered as "1".
        window.Option1[1]->click();
        window.Text6->setText(QStringLiteral("nurse"));
        window.Text2->setPlainText(QStringLiteral("Текст"));
        window.Ok_Click();
        QCOMPARE(answerer.messages().last().text,
                 QStringLiteral("Необходимо обязательно заполнить поле \"! Телефон для обратной "
                                "связи\"."));
        // Seven digits are refused, as in the phone rows.
        window.Text5->setText(QStringLiteral("123-45-67"));
        window.Ok_Click();
        QCOMPARE(answerer.messages().last().text,
                 QStringLiteral("Сообщение не отправлено. Введенный номер телефона некорректен. "));
        // A valid letter with no mail server set: told so, the window stays, details kept.
        window.Text5->setText(QStringLiteral("88001234567"));
        window.Ok_Click();
        QVERIFY(answerer.messages().last().text.startsWith(
            QStringLiteral("Сообщение не отправлено: в настройках программы не указан")));
        QCOMPARE(status.last(), QStringLiteral("При отправке сообщения произошла ошибка"));
        // The send button stays enabled so the letter can be tried again, and the contact and its
        // kind are already saved under User.
        QVERIFY(window.Ok->isEnabled());
        QCOMPARE(kv::settings::GetSetting(QStringLiteral("User"), QStringLiteral("mailTPmail")),
                 QStringLiteral("88001234567"));
        QCOMPARE(
            kv::settings::GetSetting(QStringLiteral("User"), QStringLiteral("mailOrTelTPmail")),
            QStringLiteral("1"));
        Online().SetStatus = nullptr;
    }

    // Option 0 takes Text5 as an email address; the subject stays the window's default.
    void windowSends() {
        SmtpStub stub;
        Configure(stub.address());
        frmTPmail window;
        window.Text4->setText(QStringLiteral("Иванова"));
        window.Option1[0]->click();
        window.Text5->setText(QStringLiteral("ab@cd.ef"));
        window.Text6->setText(QStringLiteral("nurse"));
        window.Text2->setPlainText(QStringLiteral("Текст"));
        ScriptedAnswerer answerer;
        window.Ok_Click();
        // stub.data() waits for the stub's thread, so the letter has fully arrived before it is
        // checked.
        QVERIFY(stub.data().contains("Content-Type: text/plain"));
        QCOMPARE(answerer.messages().size(), 1);
        // A single information message and an accepted dialog mean a sent letter closes the
        // window.
        QCOMPARE(answerer.messages()[0].icon, kv::messages::Icon::Information);
        QCOMPARE(window.result(), int(QDialog::Accepted));
    }
};

QTEST_MAIN(TestSupportLetter)
#include "test_support_letter.moc"
