#pragma once

// The dispensary register's prints: PrintDispensaryRegister prints one year at once, or asks
// for the four-year print's group, record statuses and period in frmPrintDisp first. The choice
// travels through the DispensaryPrint… hand-over variables of App().

#include <QDialog>
#include <vector>

#include "core/field_description.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;

namespace kv::reports::ui {

using kv::core::EditorField;

// The fields of the window for the layout of DispensaryPrintOneYear; none for another code.
std::vector<EditorField> BuildPrintDispLayout(kv::core::RegisterCode code, bool oneYear);

// kind non-zero: the one-year print of DispensaryPrintYear and DispensaryPrintGroupId; 0: the
// parameter window, then the four-year print of the confirmed choice.
void PrintDispensaryRegister(int kind);
// The four years ending with DispensaryPrintYear, of DispensaryPrintGroupId: every record open
// in them, current or removed, with its control visits; no parameter window.
void PrintDispensaryFourYears();

class frmPrintDisp : public QDialog {
    Q_OBJECT

  public:
    explicit frmPrintDisp(QWidget* parent = nullptr);

    void Form_Load();
    void Form_Activate();
    void Cm1_Click(int index);
    void Ok_Click();
    void Cancel_Click();
    int FieldIndexByCaption(const QString& caption) const;

    kv::core::RegisterCode WindowCode = 0;
    std::vector<EditorField> Fields;
    QFrame* Frame1 = nullptr;
    std::vector<QLabel*> Label1;
    std::vector<QComboBox*> Cm1;  // nullptr where the field is no list
    std::vector<QCheckBox*> Ch1;  // nullptr where the field is no check box
    QPushButton* OK = nullptr;
    QPushButton* Cancel = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool loaded_ = false;
};

}  // namespace kv::reports::ui
