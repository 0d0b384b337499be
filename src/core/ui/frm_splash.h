#pragma once

// The splash window: the program's name and version while it starts. It closes itself two
// seconds after it was made, or at once on a key.

#include <QDialog>
#include <QList>

class QFrame;
class QLabel;
class QTimer;

namespace kv::core {

class frmSplash : public QDialog {
    Q_OBJECT
  public:
    explicit frmSplash(QWidget* parent = nullptr);

    // Shows a new splash without waiting and paints it at once, so that it stands while the
    // caller works; it deletes itself when it closes.
    static frmSplash* ShowWithoutWaiting();

    QFrame* fraMainFrame = nullptr;
    QLabel* Picture1 = nullptr;
    QLabel* lblProductName = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* lblLicenseTo = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* lblVersion = nullptr;
    QList<QLabel*> lblCopyright;  // 0 and 1
    QLabel* lblCompany = nullptr;
    QList<QLabel*> lblWarning;  // 0
    QFrame* Line1 = nullptr;
    QTimer* Timer1 = nullptr;

  public slots:
    void Timer1_Timer();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void Form_Load();
};

}  // namespace kv::core
