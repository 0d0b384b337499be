#pragma once

// The window style of the program's fixed-size dialogs, in one place so that they all look alike.

#include <QDialog>

namespace kv::core {

// Fixed border, a title and a close box; no minimise or maximise button.
inline void SetFixedDialogFlags(QDialog& dialog) {
    dialog.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint);
}

}  // namespace kv::core
