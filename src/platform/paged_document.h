#pragma once

// Rich-text documents on paper: laid out on the pages of a printer or a PDF file, with the page
// number under each page. Widgets are not needed; the preview window is in platform/ui.

#include <QPageLayout>
#include <QString>

class QPagedPaintDevice;
class QPaintDevice;
class QTextDocument;

namespace kv::print {

// The device documents are laid out on, printed or not: 96 dots per inch whatever the screen, so
// that a layout measured (in a test, or to size a table's columns) is the one printed.
QPaintDevice* LayoutDevice();

// A4 with margins of 15 mm (10 mm at the top and bottom in landscape, where rows are short).
QPageLayout A4Layout(QPageLayout::Orientation orientation);

// Lays `document` out on the pages of `device` (a printer or a PDF writer) and paints them, with
// "Страница N из M" under each page. The document itself is left as it is. Returns the number
// of pages painted.
int PaintDocument(const QTextDocument& document, QPagedPaintDevice& device);

// Writes `document` as a PDF file at `path`, replacing it only once the whole file is written.
// False, with the reason in `error`, when the file cannot be written.
bool ExportPdf(const QTextDocument& document, const QPageLayout& layout, const QString& path,
               QString* error = nullptr);

}  // namespace kv::print
