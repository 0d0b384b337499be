#pragma once

// The letter to technical support: the sender's details, the reply contact, the message and up
// to three files, sent with the program's log files.

#include <QDialog>
#include <QStringList>
#include <array>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace kv::online {

class frmTPmail : public QDialog {
    Q_OBJECT

  public:
    // `attachments` fill the first file rows (the database letter hands over a copy of the
    // database).
    explicit frmTPmail(const QStringList& attachments = {}, QWidget* parent = nullptr);

    // Opens a new letter window modally over the main window.
    static void ShowLetter(const QStringList& attachments = {});

    QLineEdit* Text1 = nullptr;  // subject
    QLineEdit* Text4 = nullptr;  // full name
    std::array<QRadioButton*, 2> Option1{};
    QLabel* Label5 = nullptr;
    QLineEdit* Text5 = nullptr;  // reply contact
    QLabel* Label6 = nullptr;
    QLineEdit* Text6 = nullptr;  // login on the maker's site
    QPlainTextEdit* Text2 = nullptr;
    std::array<QLineEdit*, 3> Text3{};
    std::array<QPushButton*, 3> Command1{};
    std::array<QPushButton*, 3> Command2{};
    QPushButton* Ok = nullptr;
    QPushButton* Cancel = nullptr;

    // The full path kept for each file row.
    QString AttachmentPath(int row) const { return paths_[size_t(row)]; }

    void Option1_Click();
    void Command1_Click(int row);
    void Command2_Click(int row);
    void Ok_Click();

  private:
    void Form_Load();
    void SetRow(int row, const QString& path);
    void SaveSenderSettings();

    std::array<QString, 3> paths_;
};

}  // namespace kv::online
