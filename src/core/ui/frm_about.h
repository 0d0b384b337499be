#pragma once

// The about window "О программе" and what it shares with the splash window: the program's
// picture, name and version text. Other windows take their icon from ProgramIcon().

#include <QDialog>
#include <QIcon>
#include <QList>
#include <QMap>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include "core/program_info.h"

class QFrame;
class QLabel;
class QPushButton;

namespace kv::core {

// "Версия 6.1.10": each part as a plain number.
QString VersionText(int major = kVersionMajor, int minor = kVersionMinor,
                    int revision = kVersionRevision);
// The program's picture, drawn once.
QPixmap ProgramPicture();
// The program's picture as the icon of its windows.
QIcon ProgramIcon();

// Programs that show the system information, in the order they are tried.
QStringList SysInfoCandidates();
// The first of `candidates` found on the search path; "" when none is.
QString FindSysInfoProgram(const QStringList& candidates = SysInfoCandidates());

class frmAbout : public QDialog {
    Q_OBJECT
  public:
    explicit frmAbout(QWidget* owner = nullptr);

    QLabel* Picture1 = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblDescription = nullptr;
    QLabel* lblDisclaimer = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdSysInfo = nullptr;
    QMap<int, QFrame*> Line1;  // 1 and 2

  public slots:
    // Closes the window.
    void cmdOK_Click();
    // Starts the system-information program without waiting for it; when there is none, or
    // it does not start, says "System Information Is Unavailable At This Time".
    void StartSysInfo();

  private:
    void Form_Load();
};

}  // namespace kv::core
