#pragma once

// The check-list dialog of a printed form's columns: the caller hands it the candidate column
// texts through univers, shows it, and reads RefreshAfterSave (-1 confirmed) and the choice
// string ("1" ticked, "0" cleared, one character per item) stored under the settings key.

#include <QDialog>
#include <QStringList>
#include <vector>

class QCheckBox;
class QGroupBox;
class QPushButton;

namespace kv::reports::ui {

class frmUrDial : public QDialog {
    Q_OBJECT

  public:
    explicit frmUrDial(QWidget* parent = nullptr);

    // `sc` holds the texts, each element a list (only element `nper` may hold several when
    // `rper`); the items are sc(1)… (sc(0)… with `sbornik`), without the last element and the
    // `minus` before it; `naim` stands in place of element `nper` unless `rper`.
    void univers(const std::vector<QStringList>& sc, const QString& optt, int nper,
                 const QString& naim, int minus, bool rper, bool sbornik);
    void Form_Load();
    void OKButton_Click();
    void CancelButton_Click();

    QStringList CheckItems;
    QString SettingsKey;
    int Mode = 0;
    QGroupBox* Frame1 = nullptr;  // "Выберите графы для печати"
    std::vector<QCheckBox*> Ch1;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* cmdApply = nullptr;
};

// The stored choice string of `key`.
QString CheckListChoice(const QString& key);

}  // namespace kv::reports::ui
