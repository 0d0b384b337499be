#pragma once

// The record editor's save and field behaviour as the program runs them: the save hands the
// window's fields to the save logic and shows its outcome; the field events keep the dependent
// fields in step.

#include "registers/editor/editor_save.h"
#include "registers/editor/ui/frm_sd1.h"

namespace kv::registers::editor::ui {

// What the save logic needs of the window.
SaveTask SnapshotTask(const frmSD1& window);

class RecordEditorBehaviour : public EditorEvents {
  public:
    bool Ok_Click(frmSD1& window) override;
    void FieldChanged(frmSD1& window, int index) override;
    void Ch1_Click(frmSD1& window, int index) override;
    void ToggleDismissalDate(frmSD1& window) override;
    void ToggleStaffExamFields(frmSD1& window) override;
    void ToggleInspectionFields(frmSD1& window) override;
    void Cm1_Click(frmSD1& window, int index) override;
    void Cm1_GotFocus(frmSD1& window, int index) override;
    void Cm1_KeyDown(frmSD1& window, int index, int key) override;
    bool Text1_LostFocus(frmSD1& window, int index) override;
    void dateCnh(frmSD1& window) override;
    void DateEntered(frmSD1& window, int index) override;
    void ShowChildBirthDate(frmSD1& window, int childField, int targetField) override;
    void ShowChildAge(frmSD1& window, int childField, int targetField) override;
    void ShowBatchDetails(frmSD1& window, int batchField) override;
    void ComputeExpiryDate(frmSD1& window) override;
    void ShowStockRemainder(frmSD1& window) override;
    void ChB(frmSD1& window, bool first, int index) override;

    // The person list of a screen with a group (core/held_person.h) follows the group chosen:
    // the children on its roll, her child held.
    void RefillPersonsOfGroup(frmSD1& window);
    // The staff list of a record follows its day: the staff employed that day. The record's own
    // colleague stays; one she chose stays while employed, and comes back with a day he was.
    void RefillStaffOfDay(frmSD1& window);
    void RefillVaccineBatches(frmSD1& window, int vaccineField);
    void CheckDuplicateIllnesses(frmSD1& window);
    void ToggleReleaseFields(frmSD1& window);
    // Proposes the use-by date of a receipt line or a stock row where the date shown belongs to
    // another medicine than the one chosen, or is empty. Her own date that a proposal replaces
    // comes back when she returns to its medicine.
    void ProposeUseByForMedicine(frmSD1& window);
};

}  // namespace kv::registers::editor::ui
