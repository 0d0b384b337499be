/*
 * Three password dialogs over the settings store, plus the functions that open them.
 * AskStartupPassword and SetStartupPassword both open frmLogin, whose OK follows
 * App().SetPasswordMode: with it off, the typed text is checked against the stored hash; with it
 * on, a frmLogin2 asks for the text again and writes it into the owner's `pas`, and the hash of
 * the pair is stored through StorePassword. Every path out of frmLogin clears `pas` and the
 * password box. frmLoginMulti only remembers the user name.
 */
#include "core/ui/frm_login.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "core/app_state.h"
#include "core/manual.h"
#include "core/setting_keys.h"
#include "core/ui/dialogs.h"
#include "core/ui/frm_about.h"
#include "platform/messages.h"
#include "platform/settings.h"

namespace kv::core {

using kv::messages::Icon;

namespace {

// The value under kUserSection that holds the start-up password's hash; checkPassword,
// AskStartupPassword and StorePassword all read or write this one key.
const QString kStartPasswordKey = QStringLiteral("Passw");

// The window style shared by the three windows: fixed border, no minimise or maximise button,
// the program's icon, F1 for the manual from whichever control has the focus.
void SetUpWindow(QDialog& window, const char* objectName) {
    window.setObjectName(QString::fromLatin1(objectName));
    SetFixedDialogFlags(window);
    window.setWindowIcon(ProgramIcon());
}

void AddHelpKey(QDialog& window, QPushButton* help) {
    // WindowShortcut context lets F1 work from whichever control of the window has the focus, and
    // it clicks the help button rather than calling the manual directly, so F1 and the button run
    // the same slot.
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), &window);
    f1->setContext(Qt::WindowShortcut);
    QObject::connect(f1, &QShortcut::activated, help, &QPushButton::click);
}

QPushButton* Button(const QString& caption, const char* name, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    // With auto-default off, a focused Cancel or Help button does not take over Enter; only the
    // button given setDefault answers it.
    b->setAutoDefault(false);
    return b;
}

// Prompt, password box and the three buttons beside it.
void LayOutPasswordWindow(QDialog& window, QLabel* prompt, QLineEdit* box, QPushButton* ok,
                          QPushButton* cancel, QPushButton* help) {
    prompt->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    box->setEchoMode(QLineEdit::Password);
    box->setObjectName(QStringLiteral("txtPassword"));
    box->setMinimumWidth(180);
    ok->setDefault(true);
    auto* fields = new QHBoxLayout;
    fields->addWidget(prompt);
    fields->addWidget(box, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    auto* layout = new QVBoxLayout(&window);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    // SetFixedSize pins the window to its layout's size hint, so it cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    AddHelpKey(window, help);
}

}  // namespace

// ---- The stored password ---------------------------------------------------------------------

bool StorePassword(const QString& password) {
    const QString value = HashPassword(password);
    // Only a non-empty password whose hash came back empty is refused here, before anything is
    // written. An empty password skips this check.
    if (!password.isEmpty() && value.isEmpty()) return false;
    // A refused write must not take effect later with some other save: the message then says
    // that the password was not changed.
    return kv::settings::SaveSettingKept(kUserSection, kStartPasswordKey, value);
}

bool AskStartupPassword() {
    // With no stored value the window is never shown and start-up goes on.
    if (kv::settings::GetSetting(kUserSection, kStartPasswordKey).isEmpty()) return true;
    frmLogin window;
    kv::messages::Exec(window);
    // Ok becomes true only in checkPassword. Cancel, Esc and the close box all go through
    // reject(), which sets it false.
    return window.Ok;
}

void SetStartupPassword() {
    struct ModeGuard {
        // The constructor and destructor bracket the window's whole life, so the mode is cleared
        // again even when Exec throws. cmdOK_Click reads this mode to choose between setting and
        // checking.
        ModeGuard() { App().SetPasswordMode = true; }
        ~ModeGuard() { App().SetPasswordMode = false; }
    } guard;
    frmLogin window;
    kv::messages::Exec(window);
}

// ---- frmLogin --------------------------------------------------------------------------------

frmLogin::frmLogin(QWidget* parent) : QDialog(parent) {
    SetUpWindow(*this, "frmLogin");
    lblLabels[1] = new QLabel(QStringLiteral("Введите пароль:"), this);
    txtPassword = new QLineEdit(this);
    cmdOK = Button(QStringLiteral("OK"), "cmdOK", this);
    cmdCancel = Button(QStringLiteral("Отмена"), "cmdCancel", this);
    cmdApply = Button(QStringLiteral("Помощь"), "cmdApply", this);
    LayOutPasswordWindow(*this, lblLabels[1], txtPassword, cmdOK, cmdCancel, cmdApply);
    connect(cmdOK, &QPushButton::clicked, this, &frmLogin::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmLogin::cmdCancel_Click);
    connect(cmdApply, &QPushButton::clicked, this, &frmLogin::cmdApply_Click);
    Form_Load();
}

void frmLogin::Form_Load() {
    setWindowTitle(kv::messages::ApplicationTitle());
}

void frmLogin::cmdOK_Click() {
    if (App().SetPasswordMode) {
        setPassword();
    } else {
        checkPassword();
    }
}

void frmLogin::checkPassword() {
    // In check mode `pas` holds the stored value only until the check ends; both ways out clear
    // it.
    pas = kv::settings::GetSetting(kUserSection, kStartPasswordKey);
    const QString typed = txtPassword->text().trimmed();
    if (!PasswordMatches(typed, pas)) {
        kv::messages::Show(QStringLiteral("Неверный пароль, введите заново!"), Icon::Stop);
        // A wrong password keeps the window open for another try.
        retry();
        return;
    }
    // A password typed into the store by hand is replaced by its hash once it has been used.
    if (!pas.isEmpty() && !IsPasswordHash(pas)) StorePassword(typed);
    pas.clear();
    txtPassword->clear();
    Ok = true;
    accept();
}

void frmLogin::setPassword() {
    // Owned by this window, so it stands over it and not on its own in the taskbar.
    frmLogin2 repeat(*this, this);
    // The repeat window's OK writes its text into `pas`; its Cancel leaves `pas` as it was.
    kv::messages::Exec(repeat);
    // Both entries are trimmed, as the check at start-up trims what is typed: a password set
    // with blanks around it could never be entered.
    const QString password = txtPassword->text().trimmed();
    // Example: a first entry " abc " and a repeat "abc" both trim to "abc", so they match and
    // "abc" is stored.
    if (password != pas.trimmed()) {
        kv::messages::Show(QStringLiteral("Повторный ввод неверен."), Icon::Stop);
        retry();
        return;
    }
    // An empty `password` removes the start-up password; the message below then says "снят".
    const bool stored = StorePassword(password);
    pas.clear();
    txtPassword->clear();
    if (!stored) {
        kv::messages::Show(
            QStringLiteral(
                "Не удалось сохранить пароль в настройках программы. Пароль не изменен."),
            Icon::Stop);
        // The base reject is called directly because `pas` and the box are already cleared. Ok
        // stays false, as it never becomes true in set mode.
        QDialog::reject();
        return;
    }
    kv::messages::Show(
        QStringLiteral("Пароль ") +
            (password.isEmpty() ? QStringLiteral("снят.") : QStringLiteral("установлен.")),
        Icon::Information);
    accept();
}

void frmLogin::retry() {
    txtPassword->setFocus();
    // Selecting all of the text lets the next typing replace the rejected entry.
    txtPassword->selectAll();
}

void frmLogin::cmdCancel_Click() {
    reject();
}

void frmLogin::reject() {
    // AskStartupPassword reads this false as giving up.
    Ok = false;
    // Nothing typed here outlives the window.
    pas.clear();
    txtPassword->clear();
    QDialog::reject();
}

void frmLogin::cmdApply_Click() {
    OpenUserManual();
}

// ---- frmLogin2 -------------------------------------------------------------------------------

frmLogin2::frmLogin2(frmLogin& owner, QWidget* parent) : QDialog(parent), owner_(owner) {
    SetUpWindow(*this, "frmLogin2");
    setWindowTitle(QStringLiteral("Подтверждение пароля"));
    lblLabels[1] = new QLabel(QStringLiteral("Введите пароль:"), this);
    txtPassword = new QLineEdit(this);
    cmdOK = Button(QStringLiteral("ОК"), "cmdOK", this);
    cmdCancel = Button(QStringLiteral("Отмена"), "cmdCancel", this);
    cmdApply = Button(QStringLiteral("Помощь"), "cmdApply", this);
    LayOutPasswordWindow(*this, lblLabels[1], txtPassword, cmdOK, cmdCancel, cmdApply);
    connect(cmdOK, &QPushButton::clicked, this, &frmLogin2::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmLogin2::cmdCancel_Click);
    connect(cmdApply, &QPushButton::clicked, this, &frmLogin2::cmdApply_Click);
}

void frmLogin2::cmdOK_Click() {
    // The text is handed over untrimmed; setPassword trims both entries before comparing them.
    owner_.pas = txtPassword->text();
    txtPassword->clear();
    accept();
}

void frmLogin2::cmdCancel_Click() {
    // A cancelled repeat leaves nothing in its box, and the owner's `pas` is left unchanged.
    txtPassword->clear();
    reject();
}

void frmLogin2::cmdApply_Click() {
    OpenUserManual();
}

// ---- frmLoginMulti ---------------------------------------------------------------------------

frmLoginMulti::frmLoginMulti(QWidget* parent) : QDialog(parent) {
    SetUpWindow(*this, "frmLoginMulti");
    setWindowTitle(QStringLiteral("Авторизация"));
    // The login and password fields sit in this group box, laid out by the grid below.
    Frame1 = new QGroupBox(QStringLiteral("Введите данные для входа"), this);
    txtLogin = new QLineEdit(Frame1);
    txtLogin->setObjectName(QStringLiteral("txtLogin"));
    txtPassword = new QLineEdit(Frame1);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    auto* fields = new QGridLayout(Frame1);
    auto* loginLabel = new QLabel(QStringLiteral("Пользователь:"), Frame1);
    auto* passwordLabel = new QLabel(QStringLiteral("Пароль:"), Frame1);
    loginLabel->setBuddy(txtLogin);
    passwordLabel->setBuddy(txtPassword);
    fields->addWidget(loginLabel, 0, 0, Qt::AlignRight);
    fields->addWidget(txtLogin, 0, 1);
    fields->addWidget(passwordLabel, 1, 0, Qt::AlignRight);
    fields->addWidget(txtPassword, 1, 1);
    txtLogin->setMinimumWidth(180);

    cmdOK = Button(QStringLiteral("OK"), "cmdOK", this);
    // Enter confirms through OK; the other buttons were made without auto-default by Button().
    cmdOK->setDefault(true);
    cmdCancel = Button(QStringLiteral("Отмена"), "cmdCancel", this);
    cmdApply = Button(QStringLiteral("Помощь"), "cmdApply", this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdApply);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // F1 clicks the help button here too, as in the password windows.
    AddHelpKey(*this, cmdApply);

    connect(cmdOK, &QPushButton::clicked, this, &frmLoginMulti::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmLoginMulti::cmdCancel_Click);
    connect(cmdApply, &QPushButton::clicked, this, &frmLoginMulti::cmdApply_Click);
    Form_Load();
}

void frmLoginMulti::Form_Load() {
    setWindowTitle(kv::messages::ApplicationTitle());
    // Shows the last confirmed user name, or "Администратор" when none is stored.
    txtLogin->setText(kv::settings::GetSetting(kUserSection, QStringLiteral("Login"),
                                               QStringLiteral("Администратор")));
}

void frmLoginMulti::cmdOK_Click() {
    // OK sets this to -1 and reject() sets it to 0; nothing else here reads it.
    App().RefreshAfterSave = -1;
    EnteredLogin = txtLogin->text();
    txtPassword->clear();
    // The name is saved only on OK; the password box is cleared first and its text is kept
    // nowhere.
    kv::settings::SaveSetting(kUserSection, QStringLiteral("Login"), EnteredLogin);
    accept();
}

void frmLoginMulti::cmdCancel_Click() {
    reject();
}

void frmLoginMulti::reject() {
    // Esc and the close box come here as well as the cancel button, so each of them gives 0 and
    // clears the password box.
    App().RefreshAfterSave = 0;
    txtPassword->clear();
    QDialog::reject();
}

void frmLoginMulti::cmdApply_Click() {
    OpenUserManual();
}

}  // namespace kv::core
