#include "reports/ui/report_preview.h"

#include <QTextDocument>

#include "platform/ui/print_preview.h"

namespace kv::reports::ui {

int ShowReportPreview(const Report& report) {
    const std::unique_ptr<QTextDocument> doc = BuildDocument(report);
    return kv::print::ui::ShowPrintPreview(*doc, PageLayout(report), report.title);
}

}  // namespace kv::reports::ui
