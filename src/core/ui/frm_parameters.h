#pragma once

// The settings window "Параметры": the school year, the work week and stock keeping of the
// open database (its INF row) and the account of the automatic-update service.

#include <QDialog>
#include <QString>
#include <QVector>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace kv::core {

// What the window shows and what "OK" stores.
struct ParametersValues {
    int mes = 1;            // month in which the school year starts, 1 to 12
    bool fiveWeek = false;  // five-day work week
    bool keepStock = true;  // stock keeping
    int timeout = 150;      // timeout of the update service
    QString login;          // "Settings"/"Логин"
    QString password;       // plain text; stored encrypted under "Settings"/"Пароль"
    // Why the stored password cannot be read; "" when it was read or none is stored. While it
    // is not "", an empty `password` leaves the stored value as it is.
    QString passwordProblem;
};

inline constexpr int kDefaultServiceTimeout = 150;

// The values as stored: INF of AppDb (defaults where there is no database, row or value) and
// the settings.
ParametersValues LoadParameters();
// Writes INF of AppDb and both settings. The settings are written even when the database part
// fails; false (and `error` says why) when the database part failed while a database was open.
bool SaveParameters(const ParametersValues& values, QString* error = nullptr);
// The timeout typed: the number at the start of the text, or 150 for 0, no number or a number
// that is no valid timeout.
int ParseTimeout(const QString& text);

// The password is kept encrypted. The encryption belongs to the online services, which install
// it at start; until it is installed the window neither shows nor stores a password.
using TextTransform = std::function<QString(const QString&)>;
// A stored password read back: its text, or why the stored value cannot be read.
struct PasswordReading {
    QString text;
    QString problem;
};
using PasswordReader = std::function<PasswordReading(const QString&)>;
void SetPasswordCipher(TextTransform encrypt, PasswordReader decrypt);
bool HasPasswordCipher();

class frmParameters : public QDialog {
    Q_OBJECT
  public:
    explicit frmParameters(QWidget* parent = nullptr);

    // Controls, named as the window's design names them.
    QVector<QRadioButton*> Option3;   // school year: index i starts in month i + 1
    QRadioButton* Option1 = nullptr;  // "5-дневная"
    QRadioButton* Option2 = nullptr;  // "6-дневная"
    QCheckBox* Check1 = nullptr;      // "Вести складской учет"
    QPlainTextEdit* Text2 = nullptr;  // service address, read-only
    QLineEdit* Text3 = nullptr;       // timeout
    QLineEdit* Text4 = nullptr;       // login
    QLineEdit* Text5 = nullptr;       // password
    QLabel* PasswordNote = nullptr;   // why the stored password cannot be read, when it cannot
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* Комманда2 = nullptr;  // "Помощь"

    // The values the controls hold now.
    ParametersValues values() const;

  public slots:
    void OKButton_Click();
    void CancelButton_Click();
    void ShowHelp();

  private:
    void Form_Load();

    QString passwordProblem_;
};

}  // namespace kv::core
