#pragma once

// The reports the main menu starts, and the window in which each asks for its parameters.
// frmInput is built from a report's field rows (the editor's field descriptions): periods,
// a year, a date, the group and the child. Confirming records the choice in the settings store
// (section "User", keys "DTI1_", "DTI2_", "TYI" and "CMI" followed by the report's code), and
// the next opening of the same report starts from it.

#include <QDate>
#include <QDialog>
#include <QString>
#include <vector>

#include "core/field_description.h"

class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QPushButton;
class QSpinBox;

namespace kv::reports::ui {

using kv::core::EditorField;

// The parameters a report may ask for; each report reads those it asked.
struct ReportParameters {
    QDate from;
    QDate to;
    QDate date;
    int year = 0;
    qint32 groupId = 0;  // 0 all groups
    qint32 childId = 0;
};

class frmInput : public QDialog {
    Q_OBJECT

  public:
    // `code` names the report in the settings store; `fields` are its parameters in order.
    frmInput(int code, const QString& caption, std::vector<EditorField> fields,
             QWidget* parent = nullptr);

    // Confirms: checks the period, records the choice and closes as accepted.
    void bPrint_Click();
    ReportParameters Parameters() const;

    std::vector<EditorField> Fields;
    QFrame* Frame1 = nullptr;
    std::vector<QLabel*> Label1;
    std::vector<QDateEdit*> DT1;  // per field, nullptr where another kind
    std::vector<QSpinBox*> Txt1;
    std::vector<QComboBox*> Cm1;
    QPushButton* bPrint = nullptr;
    QPushButton* bCancel = nullptr;
    QPushButton* Комманда2 = nullptr;

  private:
    QString key(int field) const;
    int code_;
};

// Starts the report of the menu caption `title` (`variant` 0 to 3 for the two variant
// reports): asks its parameters, then shows it in the print preview. Unknown titles do nothing.
void StartReport(const QString& title, int variant);

// The list of children diagnosed with tuberculosis infection for a year and group, at once.
void PrintTuberculosisList(int year, qint32 groupId);

// The quartz treatment register: asks the period, room and work in the record editor's dialog
// (which proposes `from` and `to` while no period was chosen since the list window opened),
// then shows the register of that choice.
void PrintQuartzTreatmentRegister(const QDate& from, const QDate& to);

// A child's vaccination card ("Карта профилактических прививок"), or with `certificate` the
// list of its vaccinations in order of date ("Прививочная карта").
void PrintVaccinationCard(qint32 childId, bool certificate);

}  // namespace kv::reports::ui
