/*
 * Implements the support letter's checks and its sending. LikeMatch, a recursive wildcard matcher
 * built on Like and MatchSet, underlies the reply-address rules, while IsValidPhone uses two
 * regular expressions. Sending reads the server, mailbox and password from the settings store; on
 * first read, a clear password left by setup is encrypted and moved. It then loads every
 * attachment into memory and maps the SMTP result to the header's numbers. OutcomeOf turns each
 * number into the window's message, icon and status.
 */
#include "online/support_letter.h"

#include <QFileInfo>
#include <QRegularExpression>

#include "core/log.h"
#include "core/program_info.h"
#include "core/setting_keys.h"
#include "online/crypto.h"
#include "online/online_seams.h"
#include "platform/dao/database.h"
#include "platform/files.h"
#include "platform/net/smtp.h"
#include "platform/settings.h"

namespace kv::online {

using kv::messages::Icon;

namespace {

// One character against the set that starts after `open` ("[" at pattern[open]); `end` gets the
// position of the closing "]". A set without "]" is taken as the character "[" itself.
bool MatchSet(QChar c, const QString& pattern, qsizetype open, qsizetype& end) {
    qsizetype i = open + 1;
    bool negate = false;
    // A '!' negates only directly after the '['; anywhere else it is an ordinary member of the
    // set.
    if (i < pattern.size() && pattern[i] == u'!') {
        negate = true;
        ++i;
    }
    bool found = false;
    for (; i < pattern.size() && pattern[i] != u']'; ++i) {
        // A range needs a character after '-' that is not ']': in "[a-]" both 'a' and '-' are
        // plain members. For "[0-9]" with c = '5', 5 lies between '0' and '9', so found is set.
        if (i + 2 < pattern.size() && pattern[i + 1] == u'-' && pattern[i + 2] != u']') {
            // Ranges compare QChar code units, so "a-z" holds only the unaccented Latin lowercase
            // letters.
            if (c >= pattern[i] && c <= pattern[i + 2]) found = true;
            i += 2;
        } else if (pattern[i] == c) {
            found = true;
        }
    }
    // Reaching the pattern's end means there was no closing ']'; end = -1 tells the caller to
    // match a literal '['.
    if (i >= pattern.size()) {
        end = -1;
        return false;
    }
    end = i;
    // found != negate flips the result for a '!' set: with "[!0-9]" a digit sets found and negate,
    // so the character fails.
    return found != negate;
}

// Matches the text from t against the pattern from p one character at a time, recursing only at
// '*'.
bool Like(const QString& text, qsizetype t, const QString& pattern, qsizetype p) {
    while (p < pattern.size()) {
        const QChar pc = pattern[p];
        if (pc == u'*') {
            // A run of stars acts as one star; a trailing star accepts whatever text remains.
            while (p < pattern.size() && pattern[p] == u'*')
                ++p;
            if (p == pattern.size()) return true;
            // Every split point is tried, including the empty rest at text.size(). For "*@*" on
            // "a@b", k = 0 fails on 'a' against '@', and k = 1 succeeds.
            for (qsizetype k = t; k <= text.size(); ++k)
                if (Like(text, k, pattern, p)) return true;
            return false;
        }
        // Every other pattern character consumes one text character, so running out of text fails.
        if (t >= text.size()) return false;
        // '?' accepts any single character.
        if (pc == u'?') {
        } else if (pc == u'#') {
            if (!(text[t] >= u'0' && text[t] <= u'9')) return false;
        } else if (pc == u'[') {
            qsizetype end = -1;
            const bool in = MatchSet(text[t], pattern, p, end);
            if (end < 0) {
                // Without a closing ']', the '[' must match itself, and p advances one step as for
                // any plain character.
                if (text[t] != u'[') return false;
            } else {
                if (!in) return false;
                // p lands on the ']', and the ++p below steps past it.
                p = end;
            }
        } else if (text[t] != pc) {
            return false;
        }
        ++t;
        ++p;
    }
    // Once the pattern is used up, the match holds only if the text is used up too.
    return t == text.size();
}

// A clear password under the new key takes precedence and is returned as it is. It is also stored
// encrypted, and the clear copy is deleted only after that save succeeds, so a failed save leaves
// it for the next read. Otherwise the stored encrypted value is decrypted.
QString StoredMailPassword() {
    const QString section = kv::core::kSettingsSection;
    const QString clear =
        kv::settings::GetSetting(section, QString::fromLatin1(kSmtpNewPasswordKey));
    if (!clear.isEmpty()) {
        const QString encrypted = EncryptText(clear);
        if (!encrypted.isEmpty() && kv::settings::SaveSettingKept(
                                        section, QString::fromLatin1(kSmtpPasswordKey), encrypted))
            kv::settings::DeleteSetting(section, QString::fromLatin1(kSmtpNewPasswordKey));
        return clear;
    }
    return DecryptText(kv::settings::GetSetting(section, QString::fromLatin1(kSmtpPasswordKey)));
}

}  // namespace

// ---- Checks ----------------------------------------------------------------------------------

bool LikeMatch(const QString& text, const QString& pattern) {
    return Like(text, 0, pattern, 0);
}

// Each ';'-separated entry is trimmed and lowercased, then goes through the rules in order and
// stops at the first that fires, so reason names one problem per address. A single trailing ';' is
// dropped first so it does not make an empty last entry.
bool IsValidEmailAddress(const QString& address, QString& reason) {
    QString list = address;
    if (list.endsWith(u';')) list.chop(1);
    bool result = false;
    // An empty input returns false and leaves reason untouched.
    if (list.isEmpty()) return result;  // nothing to check
    struct Rule {
        bool (*test)(const QString&);
        const char* why;
    };
    // Each test returns true when the address is wrong. The character test fires on anything other
    // than digits, a-z, '@', '.', '_', '+' and '-', where the last '-' stands for itself. For
    // example, "user@mail" passes the first two rules and fails "*@*.*" for lacking a dot after
    // '@'.
    static const Rule rules[] = {
        {[](const QString& a) { return a.size() < 7; }, ": Слишком короткая!"},
        {[](const QString& a) { return LikeMatch(a, QStringLiteral("*[!0-9a-z@._+-]*")); },
         ": Встречаются невалидные символы!"},
        {[](const QString& a) { return !LikeMatch(a, QStringLiteral("*@*.*")); },
         ": Отсутствуют @ или .!"},
        {[](const QString& a) { return LikeMatch(a, QStringLiteral("*@*@*")); },
         ": Очень много @!"},
        {[](const QString& a) {
             // Rejects an address that starts or ends with '@' or '.', or that holds "..". It also
             // rejects one lacking a character before '@', a character between '@' and a later
             // '.', or a character after that dot.
             return LikeMatch(a, QStringLiteral("*[@.]")) ||
                    LikeMatch(a, QStringLiteral("[@.]*")) || LikeMatch(a, QStringLiteral("*..*")) ||
                    !LikeMatch(a, QStringLiteral("?*@?*.*?"));
         },
         ": Невалидная электронная почта!"},
    };
    for (const QString& entry : list.split(u';')) {
        const QString a = entry.trimmed().toLower();
        // result is reset for each entry, so only the last entry decides the return value.
        result = false;
        bool ruled = false;
        for (const Rule& rule : rules) {
            if (rule.test(a)) {
                reason = a + QString::fromUtf8(rule.why);
                ruled = true;
                break;
            }
        }
        if (ruled) continue;
        const qsizetype suffix = a.size() - a.lastIndexOf(u'.') - 1;
        if (suffix > 10) {
            reason = a + QStringLiteral(": Суффикс слишком длинный!");
        } else if (suffix < 2) {
            reason = a + QStringLiteral(": Суффикс слишком короткий!");
        } else {
            reason.clear();
            result = true;
        }
    }
    return result;
}

bool IsValidPhone(const QString& number) {
    // The digits are 0 to 9 only, as the patterns were written for.
    static const QRegularExpression hyphens(
        QStringLiteral("^[0-9]+(\\([0-9]+\\)){0,1}[0-9]{3}-[0-9]{2}-[0-9]{2}$"),
        QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression plain(
        QStringLiteral("^[0-9]+(\\([0-9]+\\)){0,1}[0-9]{3}[0-9]{2}[0-9]{2}$"),
        QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
    // For example, "8(495)123-45-67" matches the hyphen pattern and "84951234567" the plain one.
    return hyphens.match(number).hasMatch() || plain.match(number).hasMatch();
}

// ---- Sending ---------------------------------------------------------------------------------

MailSettings ReadMailSettings() {
    MailSettings s;
    s.server = MakerSetting(kSmtpServerKey);
    s.mailbox = MakerSetting(kSmtpMailboxKey);
    // Reading the password may rewrite the settings store, as StoredMailPassword moves a clear
    // password.
    s.password = StoredMailPassword();
    return s;
}

QString SupportMailbox() {
    return MakerSetting(kSupportEmailKey);
}

int Send_Mail(const QString& recipient, const QString& subject, const QString& body,
              const QStringList& attachments) {
    // Settings are read anew on every call, so changed settings apply to the next letter.
    return SendMailWith(ReadMailSettings(), recipient, subject, body, attachments);
}

int SendMailWith(const MailSettings& settings, const QString& recipient, const QString& subject,
                 const QString& body, const QStringList& attachments) {
    // This check comes before any file is read or any connection is made; a recipient that is
    // blank after trimming counts as unconfigured.
    if (settings.server.isEmpty() || settings.mailbox.isEmpty() || settings.password.isEmpty() ||
        recipient.trimmed().isEmpty())
        return kMailNotConfigured;
    kv::net::MailMessage message;
    message.from = settings.mailbox;
    message.to = recipient.trimmed();
    message.subject = subject;
    message.body = body;
    for (const QString& path : attachments) {
        if (path.isEmpty()) continue;
        // The database in use may be among them: it is read through its connection, which
        // keeps its lock. A letter without one of its files would be taken for the whole letter.
        QByteArray bytes;
        // A single unreadable file aborts the whole letter before connecting. Each attachment is
        // named by its file name only, without its folder.
        if (!kv::dao::ReadWholeFile(path, &bytes)) return kMailAttachmentUnreadable;
        message.attachments << kv::net::MailAttachment{QFileInfo(path).fileName(), bytes};
    }
    // The sender's mailbox serves as both the login and the envelope sender, and the message is
    // composed whole before sending.
    const kv::net::SmtpResult sent =
        kv::net::SendMail(kv::net::SmtpServer{settings.server, settings.mailbox, settings.password},
                          settings.mailbox, message.to, kv::net::ComposeMessage(message));
    switch (sent.kind) {
        case kv::net::SmtpResult::Sent:
            return kMailSent;
        case kv::net::SmtpResult::NoConnection:
            return kMailNoConnection;
        case kv::net::SmtpResult::LoginRefused:
            return kMailLoginRefused;
        case kv::net::SmtpResult::Refused:
            return kMailRefused;
        // A general failure leaves the switch and shares the not-configured number, so OutcomeOf
        // shows the configuration message for it.
        case kv::net::SmtpResult::Failed:
            break;
    }
    return kMailNotConfigured;  // the server's address could not be read
}

// ---- The letter ------------------------------------------------------------------------------

QString LetterBody(const QString& name, const QString& login, bool replyByEmail,
                   const QString& contact, const QString& text) {
    // The version joins three numbers with dots right after the colon, e.g. major 2, minor 5,
    // revision 1 gives "Версии:2.5.1". The message text follows its own line break and ends
    // without one.
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("Программа: ") + QString::fromUtf8(kv::core::kProductName) +
           QStringLiteral(" Версии:") + QString::number(kv::core::kVersionMajor) + u'.' +
           QString::number(kv::core::kVersionMinor) + u'.' +
           QString::number(kv::core::kVersionRevision) + crlf +
           QStringLiteral("ФИО пользователя: ") + name + crlf +
           QStringLiteral("Логин пользователя: ") + login + crlf +
           (replyByEmail ? QStringLiteral("Эл. почта для обратной связи: ")
                         : QStringLiteral("Телефон для обратной связи: ")) +
           contact + crlf + QStringLiteral("Текст сообщения: ") + crlf + text;
}

// Chosen paths are filtered by existence here, so a file that has vanished is dropped rather than
// aborting the letter. The log backup is listed before the current log, both found through
// ProgramFile.
QStringList LetterAttachments(const QStringList& chosen) {
    QStringList files;
    for (const QString& path : chosen)
        if (!path.isEmpty() && kv::files::FileExists(path)) files << path;
    for (const char* name : {kv::core::kLogBackupName, kv::core::kLogFileName}) {
        const QString log = kv::files::ProgramFile(QString::fromLatin1(name));
        if (kv::files::FileExists(log)) files << log;
    }
    return files;
}

// Only success closes the window. Success and no-connection write their message before the status
// text, while the others write the status first. Any number without a case,
// kMailAttachmentUnreadable among them, gets the file-busy message.
LetterOutcome OutcomeOf(int result) {
    const QString failed = QStringLiteral("При отправке сообщения произошла ошибка");
    switch (result) {
        case kMailSent:
            return {QStringLiteral("Сообщение успешно отправлено. Ждите ответа на указанную вами "
                                   "почту. Срок ответа на обращения составляет от 1 до 3 рабочих "
                                   "дней."),
                    Icon::Information, QStringLiteral("Сообщение успешно отправлено"), false, true};
        case kMailNoConnection:
            return {QStringLiteral("При отправке сообщения произошла ошибка. Проверьте интернет "
                                   "соединение или повторите попытку позже."),
                    Icon::Exclamation, failed, false, false};
        case kMailRefused:
            return {QStringLiteral("Превышен лимит отправок сообщений в техническую поддержку. "
                                   "Попробуйте позже."),
                    Icon::Exclamation, failed, true, false};
        case kMailLoginRefused:
            return {QStringLiteral("SMTP сервер ответил отказом"), Icon::Exclamation, failed, true,
                    false};
        case kMailNotConfigured:
            return {QStringLiteral("Сообщение не отправлено: в настройках программы не указан "
                                   "почтовый сервер для писем в техническую поддержку (сервер, "
                                   "ящик отправителя, его пароль и адрес поддержки). Обратитесь к "
                                   "тому, кто устанавливал программу."),
                    Icon::Exclamation, failed, true, false};
        default:
            return {QStringLiteral("Произошел сбой при отправке. Не удается отправить сообщение, "
                                   "так как приложенный файл занят другим процессом."),
                    Icon::Exclamation, failed, true, false};
    }
}

}  // namespace kv::online
