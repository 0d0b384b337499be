#pragma once

// The start-up password: the window that asks for it (and, in its second mode, sets or removes
// it), the window that asks for the new password a second time, and a user-and-password window
// that nothing opens yet. The setting "User"/"Passw" keeps a salted PBKDF2 hash of the password,
// never the password itself; an empty value means no password.

#include <QDialog>
#include <QMap>
#include <QString>

#include "core/password.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kv::core {

// Stores the hash of `password` as "User"/"Passw" ("" removes the password); false when the
// settings store could not be written, and the password is then the one before.
bool StorePassword(const QString& password);

// Start-up: true when no password is set or the right one was typed; false when the user gave
// up, and the program is to end.
bool AskStartupPassword();
// The command that sets or removes the start-up password.
void SetStartupPassword();

class frmLogin : public QDialog {
    Q_OBJECT
  public:
    explicit frmLogin(QWidget* parent = nullptr);

    // Set mode: the repeated password from the repeat window. Check mode: the stored value.
    QString pas;
    // Check mode: true once the right password was typed.
    bool Ok = false;

    QMap<int, QLabel*> lblLabels;  // 1: the prompt
    QLineEdit* txtPassword = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdApply = nullptr;  // "Помощь"

  public slots:
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdApply_Click();
    // Esc and the close box give up, as the cancel button does.
    void reject() override;

  private:
    void Form_Load();
    void checkPassword();
    void setPassword();
    void retry();
};

// Asks for the new password once more and hands it to its owner's `pas`.
class frmLogin2 : public QDialog {
    Q_OBJECT
  public:
    explicit frmLogin2(frmLogin& owner, QWidget* parent = nullptr);

    QMap<int, QLabel*> lblLabels;
    QLineEdit* txtPassword = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdApply = nullptr;

  public slots:
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdApply_Click();

  private:
    frmLogin& owner_;
};

// User name and password. The user name is remembered as "User"/"Login"; the password is not
// kept anywhere, as nothing checks it.
class frmLoginMulti : public QDialog {
    Q_OBJECT
  public:
    explicit frmLoginMulti(QWidget* parent = nullptr);

    QGroupBox* Frame1 = nullptr;
    QLineEdit* txtLogin = nullptr;
    QLineEdit* txtPassword = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdApply = nullptr;

    // The user name confirmed with OK.
    QString EnteredLogin;

  public slots:
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdApply_Click();
    void reject() override;

  private:
    void Form_Load();
};

}  // namespace kv::core
