#pragma once

// The program's file dialog: Qt's own dialog (the same on every desktop), its columns in Russian
// forms (sizes in КБ and МБ, dates as dd.MM.yyyy HH:mm) and wide enough for its filters and
// columns. The message seam's real handler shows it.

#include <QString>

class QWidget;

namespace kv::messages {

struct FileRequest;

// Shows the dialog `r` asks for and returns the chosen path, "" when cancelled; `r.filterIndex`
// gets the filter chosen.
QString RunFileDialog(FileRequest& r, QWidget* parent);

// A file's size as the dialog shows it: "512 байт", "5 КБ" (whole kilobytes, rounded up),
// "1,5 МБ", "2,25 ГБ".
QString FileSizeText(qint64 bytes);

}  // namespace kv::messages
