/*
 * Builds the modal support-letter dialog and sends what it holds by mail. The constructor lays out
 * the fields and fills them from saved user settings through Form_Load. It then puts up to three
 * given files into the attachment rows. Each row keeps its full path in paths_ and shows only the
 * file name, and its choose and clear buttons change both through SetRow. Ok_Click checks the
 * required fields, missing files and the reply contact, sends the letter and saves the sender
 * details. It closes the dialog only when the send outcome says so.
 */
#include "online/ui/frm_tpmail.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/ui/frm_about.h"
#include "core/ui/frm_main.h"
#include "core/log.h"
#include "core/program_info.h"
#include "core/setting_keys.h"
#include "online/online_seams.h"
#include "online/support_letter.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/settings.h"

namespace kv::online {

using kv::messages::Answer;
using kv::messages::Buttons;
using kv::messages::Icon;

namespace {

const QString kEmailLabel = QStringLiteral("! Эл. почта для обратной связи");
const QString kPhoneLabel = QStringLiteral("! Телефон для обратной связи");
const QString kTitle = QStringLiteral("Письмо в техническую поддержку");

// Both helpers address the user section of the settings by a Latin-1 key name; UserSetting hands
// its fallback on to GetSetting.
QString UserSetting(const char* key, const QString& fallback = QString()) {
    return kv::settings::GetSetting(kv::core::kUserSection, QString::fromLatin1(key), fallback);
}

void SaveUserSetting(const char* key, const QString& value) {
    kv::settings::SaveSetting(kv::core::kUserSection, QString::fromLatin1(key), value);
}

}  // namespace

frmTPmail::frmTPmail(const QStringList& attachments, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmTPmail"));
    setWindowTitle(kTitle);
    setWindowIcon(kv::core::ProgramIcon());
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto* frame = new QGroupBox(QStringLiteral("Заполните форму обращения"), this);
    auto* grid = new QGridLayout(frame);
    // line creates a named one-line edit inside the frame; all three attachment edits get the same
    // name, Text3.
    auto line = [&](const char* name) {
        auto* edit = new QLineEdit(frame);
        edit->setObjectName(QString::fromLatin1(name));
        return edit;
    };
    int row = 0;
    // addRow puts the label in column 0, spreads the field over columns 1 to 3, and advances the
    // row counter shared with the rest of the constructor.
    auto addRow = [&](QLabel* label, QWidget* field) {
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1, 1, 3);
        ++row;
    };
    Text1 = line("Text1");
    addRow(new QLabel(QStringLiteral("! Тема сообщения"), frame), Text1);
    Text4 = line("Text4");
    addRow(new QLabel(QStringLiteral("! Ваши фамилия, имя, отчество"), frame), Text4);
    Option1[0] = new QRadioButton(QStringLiteral("Получить ответ по эл. почте"), frame);
    Option1[1] = new QRadioButton(QStringLiteral("Получить ответ по телефону"), frame);
    grid->addWidget(Option1[0], row, 1);
    grid->addWidget(Option1[1], row, 2);
    ++row;
    // Label5's caption switches between the e-mail and phone texts with the reply option, and
    // Ok_Click quotes whichever caption is showing.
    Label5 = new QLabel(kEmailLabel, frame);
    Label5->setObjectName(QStringLiteral("Label5"));
    Text5 = line("Text5");
    addRow(Label5, Text5);
    Label6 = new QLabel(QStringLiteral("! Логин для входа на сайт ") + MakerSetting("SiteAddress"),
                        frame);
    Label6->setObjectName(QStringLiteral("Label6"));
    Text6 = line("Text6");
    addRow(Label6, Text6);
    Text2 = new QPlainTextEdit(frame);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setTabChangesFocus(true);
    addRow(new QLabel(QStringLiteral("! Текст сообщения"), frame), Text2);
    grid->addWidget(new QLabel(QStringLiteral("Файлы вложения"), frame), row++, 0, 1, 4);
    // Each of the three attachment rows holds a read-only name field over columns 0 and 1, a
    // choose button and a clear button. The lambdas capture i by value, so each button acts on its
    // own row.
    for (int i = 0; i < 3; ++i) {
        Text3[size_t(i)] = line("Text3");
        Text3[size_t(i)]->setReadOnly(true);
        Command1[size_t(i)] = new QPushButton(QStringLiteral("..."), frame);
        Command1[size_t(i)]->setObjectName(QStringLiteral("Command1_%1").arg(i));
        Command2[size_t(i)] = new QPushButton(QStringLiteral("×"), frame);
        Command2[size_t(i)]->setObjectName(QStringLiteral("Command2_%1").arg(i));
        Command2[size_t(i)]->setToolTip(QStringLiteral("Очистить поле"));
        // autoDefault is off so that pressing Enter while a row button has focus does not press
        // it.
        for (QPushButton* b : {Command1[size_t(i)], Command2[size_t(i)]})
            b->setAutoDefault(false);
        grid->addWidget(Text3[size_t(i)], row, 0, 1, 2);
        grid->addWidget(Command1[size_t(i)], row, 2);
        grid->addWidget(Command2[size_t(i)], row, 3);
        ++row;
        connect(Command1[size_t(i)], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
        connect(Command2[size_t(i)], &QPushButton::clicked, this, [this, i] { Command2_Click(i); });
    }
    auto* logNote = new QLabel(QStringLiteral("К письму прикладываются журналы действий "
                                              "программы (файлы logger и logger_backup)."),
                               frame);
    logNote->setWordWrap(true);
    grid->addWidget(logNote, row++, 0, 1, 4);

    Ok = new QPushButton(QStringLiteral("OK"), this);
    Ok->setObjectName(QStringLiteral("Ok"));
    Cancel = new QPushButton(QStringLiteral("Отмена"), this);
    Cancel->setObjectName(QStringLiteral("Cancel"));
    // No default button: Enter never sends.
    for (QPushButton* b : {Ok, Cancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Ok);
    buttons->addWidget(Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);

    connect(Option1[0], &QRadioButton::clicked, this, [this] { Option1_Click(); });
    connect(Option1[1], &QRadioButton::clicked, this, [this] { Option1_Click(); });
    connect(Ok, &QPushButton::clicked, this, [this] { Ok_Click(); });
    // Cancel, Esc and the close box close without sending or writing settings.
    connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Form_Load runs before the attachments are placed. Only the first three paths are used: given
    // four, rows 0, 1 and 2 are filled and the fourth is ignored.
    Form_Load();
    for (int i = 0; i < std::min<int>(3, int(attachments.size())); ++i)
        SetRow(i, attachments[i]);
}

void frmTPmail::ShowLetter(const QStringList& attachments) {
    // The dialog lives on the stack and is destroyed as soon as Exec returns.
    frmTPmail window(attachments, kv::core::frmMain::Instance());
    kv::messages::Exec(window);
}

void frmTPmail::Form_Load() {
    Text1->setText(QString::fromUtf8(kv::core::kProductName));
    Text4->setText(UserSetting("mailTPNaim"));
    const bool phone =
        UserSetting("mailOrTelTPmail", QStringLiteral("0")).trimmed().toDouble() != 0;
    Option1[phone ? 1 : 0]->setChecked(true);
    Label5->setText(phone ? kPhoneLabel : kEmailLabel);
    Text5->setText(UserSetting("mailTPmail"));
    // When no support login was saved, the login from the general settings section is used
    // instead.
    Text6->setText(UserSetting("mailTPlogin", kv::settings::GetSetting(kv::core::kSettingsSection,
                                                                       QStringLiteral("Логин"))));
    Text2->setFocus();
}

void frmTPmail::Option1_Click() {
    Label5->setText(Option1[0]->isChecked() ? kEmailLabel : kPhoneLabel);
}

// The row is not range-checked, so callers pass 0 to 2. An empty path clears both the kept path
// and the shown name.
void frmTPmail::SetRow(int row, const QString& path) {
    paths_[size_t(row)] = path;
    Text3[size_t(row)]->setText(path.isEmpty() ? QString() : QFileInfo(path).fileName());
}

void frmTPmail::Command1_Click(int row) {
    const QString folder = UserSetting("frmMAILFile", kv::files::ProgramFolder());
    const QString chosen =
        kv::messages::GetOpenFileName(kTitle, folder, QStringLiteral("Все файлы (*.*)|*.*|"));
    if (chosen.isEmpty()) return;  // cancelled
    // A choice made only of whitespace clears the row instead of being stored.
    if (chosen.trimmed().isEmpty()) {
        SetRow(row, QString());
        return;
    }
    // The chosen file's folder is remembered, so the next file dialog opens there.
    SaveUserSetting("frmMAILFile", QFileInfo(chosen).absolutePath());
    SetRow(row, chosen);
}

void frmTPmail::Command2_Click(int row) {
    // Nothing is asked for an empty row. The question defaults to No, so the file stays unless the
    // user confirms.
    if (Text3[size_t(row)]->text().isEmpty()) return;
    if (kv::messages::Show(QStringLiteral("Очистить поле?"), Icon::Question, Buttons::YesNo,
                           Answer::No) == Answer::Yes)
        SetRow(row, QString());
}

// Called after every send attempt, successful or not, so the details typed are kept even when the
// letter fails. "0" stands for e-mail and "1" for phone, as Form_Load reads them back.
void frmTPmail::SaveSenderSettings() {
    SaveUserSetting("mailTPNaim", Text4->text());
    SaveUserSetting("mailTPmail", Text5->text());
    SaveUserSetting("mailTPlogin", Text6->text());
    SaveUserSetting("mailOrTelTPmail",
                    Option1[0]->isChecked() ? QStringLiteral("0") : QStringLiteral("1"));
}

void frmTPmail::Ok_Click() {
    // 1. Required fields, each named by its label as it stands.
    const struct {
        QString text;
        QString label;
        QWidget* field;
    } required[] = {
        {Text1->text(), QStringLiteral("! Тема сообщения"), Text1},
        {Text4->text(), QStringLiteral("! Ваши фамилия, имя, отчество"), Text4},
        {Text5->text(), Label5->text(), Text5},
        {Text6->text(), Label6->text(), Text6},
        {Text2->toPlainText(), QStringLiteral("! Текст сообщения"), Text2},
    };
    for (const auto& r : required) {
        if (!r.text.trimmed().isEmpty()) continue;
        kv::messages::Show(QStringLiteral("Необходимо обязательно заполнить поле \"") + r.label +
                               QStringLiteral("\"."),
                           Icon::Exclamation);
        r.field->setFocus();
        return;
    }
    // 2. Files that have gone since they were chosen: one question for all.
    for (const QString& path : paths_) {
        if (path.isEmpty() || kv::files::FileExists(path)) continue;
        if (kv::messages::Show(QStringLiteral("Некоторых приложенных файлов не обнаружено на "
                                              "вашем компьютере. Продолжить отправку без них?"),
                               Icon::Exclamation, Buttons::YesNo, Answer::Yes) != Answer::Yes)
            return;
        break;
    }
    // 3. The reply contact.
    const bool byEmail = Option1[0]->isChecked();
    // Text5 is checked against the chosen option; for e-mail, the validator's reason is appended
    // to the message.
    if (byEmail) {
        QString reason;
        if (!IsValidEmailAddress(Text5->text(), reason)) {
            kv::messages::Show(QStringLiteral("Сообщение не отправлено. Введенная электронная "
                                              "почта некорректна. ") +
                                   reason,
                               Icon::Exclamation);
            Text5->setFocus();
            return;
        }
    } else if (!IsValidPhone(Text5->text())) {
        kv::messages::Show(QStringLiteral("Сообщение не отправлено. Введенный номер телефона "
                                          "некорректен. "),
                           Icon::Exclamation);
        Text5->setFocus();
        return;
    }
    kv::core::WriteLog(QStringLiteral("Отправка письма в ТП"));
    // All three kept paths, empty ones included, go to LetterAttachments.
    const QStringList files = LetterAttachments({paths_.begin(), paths_.end()});
    const QString body =
        LetterBody(Text4->text(), Text6->text(), byEmail, Text5->text(), Text2->toPlainText());

    // The buttons are off only while Send_Mail runs and come back whatever it returns, so the
    // dialog cannot be sent or cancelled a second time mid-send.
    Ok->setEnabled(false);
    Cancel->setEnabled(false);
    SetStatus(QStringLiteral("Подождите, идет отправка письма в техническую поддержку"));
    const int result = Send_Mail(SupportMailbox(), Text1->text(), body, files);
    Ok->setEnabled(true);
    Cancel->setEnabled(true);
    SaveSenderSettings();

    // OutcomeOf maps the send result to a status line, a message, an icon and whether the dialog
    // closes. statusFirst decides whether the status bar changes before or after the message box.
    const LetterOutcome outcome = OutcomeOf(result);
    if (outcome.statusFirst) SetStatus(outcome.status);
    kv::messages::Show(outcome.message, outcome.icon);
    if (!outcome.statusFirst) SetStatus(outcome.status);
    if (outcome.closes) accept();
}

}  // namespace kv::online
