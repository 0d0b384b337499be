#pragma once

// The drive-choice window "Выбор диска". Drives are the mounted volumes of the system, each
// known by the folder it is mounted on.

#include <QDialog>
#include <QList>
#include <QString>
#include <functional>

class QComboBox;
class QGroupBox;
class QPushButton;

namespace kv::database {

struct DriveEntry {
    QString root;   // the folder the volume is mounted on
    QString label;  // what the list shows
};

// The volumes offered: removable media first, then the others, each ready and valid.
QList<DriveEntry> AvailableDrives();
// Replaces where the list comes from (nullptr: the mounted volumes); for tests.
void SetDriveSource(std::function<QList<DriveEntry>()> source);
// True when the drive is there and its medium can be read.
bool DriveExists(const QString& root);

// The drive chosen last in this run; "" after Cancel. Preselected when the window opens again.
QString& SelectedDrive();

class frmDrive : public QDialog {
    Q_OBJECT
  public:
    explicit frmDrive(QWidget* parent = nullptr);

    QGroupBox* Frame1 = nullptr;
    QComboBox* Drive1 = nullptr;  // item data: the drive's root folder
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;

    // The drive the list points at now ("" when it is empty).
    QString currentDrive() const;

  public slots:
    void OKButton_Click();
    void CancelButton_Click();

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void Form_Load();
};

// Shows frmDrive modally; the chosen drive's root folder, "" when none was chosen.
QString ChooseDrive();

}  // namespace kv::database
