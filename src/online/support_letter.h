#pragma once

// The letter to technical support: the checks of the reply contact, the letter's body and
// attachments, and its sending by SMTP.

#include <QString>
#include <QStringList>

#include "platform/messages.h"

namespace kv::online {

// ---- Checks ----------------------------------------------------------------------------------

// Wildcard match of the whole text: "*" any run, "?" one character, "[...]" one of a set
// ("a-z" a range by character code, "!" first for the complement, "-" last for itself), "#" a
// digit.
bool LikeMatch(const QString& text, const QString& pattern);

// Checks a reply address or a ";"-separated list of them. The result and `reason` are those of
// the last address: "" when it is valid, else the address and what is wrong with it.
bool IsValidEmailAddress(const QString& address, QString& reason);

// A telephone number: digits, optionally a group of digits in parentheses, then seven digits as
// 3-2-2 with hyphens or without separators. Any line of the text may hold it.
bool IsValidPhone(const QString& number);

// ---- Sending ---------------------------------------------------------------------------------

// The result numbers of Send_Mail.
inline constexpr int kMailSent = 0;
inline constexpr int kMailNoConnection = -2147220973;  // 0x80040213: the server was not reached
inline constexpr int kMailRefused = -2147220975;       // 0x80040211: the server refused the letter
inline constexpr int kMailNotConfigured = 1;           // no server, sender or password is set
inline constexpr int kMailLoginRefused = 2;            // the server refused the sender's login
inline constexpr int kMailAttachmentUnreadable = 3;    // a file to attach could not be read

// The sending configuration, section "Settings" of the settings store.
inline constexpr char kSmtpServerKey[] = "SupportSmtpServer";
inline constexpr char kSmtpMailboxKey[] = "SupportSmtpMailbox";
// Kept encrypted. A password written in clear under kSmtpNewPasswordKey by whoever sets the
// program up is encrypted into kSmtpPasswordKey at its first use and removed.
inline constexpr char kSmtpPasswordKey[] = "SupportSmtpPassword";
inline constexpr char kSmtpNewPasswordKey[] = "SupportSmtpPasswordNew";
// The support mailbox that letters go to; also quoted by the remote-access reminders.
inline constexpr char kSupportEmailKey[] = "SupportEmail";

struct MailSettings {
    QString server;
    QString mailbox;
    QString password;
};
MailSettings ReadMailSettings();
QString SupportMailbox();

// Sends a plain-text letter (body in KOI8-R) with the files at `attachments` (empty entries
// are skipped) to `recipient`, from the configured mailbox. Returns one of the numbers above.
// Nothing is sent when the configuration is incomplete or a file cannot be read.
int Send_Mail(const QString& recipient, const QString& subject, const QString& body,
              const QStringList& attachments);
int SendMailWith(const MailSettings& settings, const QString& recipient, const QString& subject,
                 const QString& body, const QStringList& attachments);

// ---- The letter ------------------------------------------------------------------------------

// The body: the program and its version, the sender, the reply contact and the text, in lines
// separated by CR LF; the fields as typed.
QString LetterBody(const QString& name, const QString& login, bool replyByEmail,
                   const QString& contact, const QString& text);

// The files that go with the letter: those of `chosen` that exist, in order, then the program's
// log backup and log when they exist.
QStringList LetterAttachments(const QStringList& chosen);

// How the letter window reports a result of Send_Mail.
struct LetterOutcome {
    QString message;
    kv::messages::Icon icon = kv::messages::Icon::Exclamation;
    QString status;
    bool statusFirst = true;  // the status text is written before the message
    bool closes = false;      // the window closes
};
LetterOutcome OutcomeOf(int result);

}  // namespace kv::online
