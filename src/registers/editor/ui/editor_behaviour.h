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
};

}  // namespace kv::registers::editor::ui
