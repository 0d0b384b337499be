/*
 * Builds the report's print document, held only for this call, and shows it in the preview under
 * the report's title.
 */
#include "reports/ui/report_preview.h"

#include "platform/ui/print_preview.h"

namespace kv::reports::ui {

int ShowReportPreview(const Report& report) {
    const std::unique_ptr<kv::print::Document> doc = BuildDocument(report);
    return kv::print::ui::ShowPrintPreview(*doc, doc->pageLayout, report.title);
}

}  // namespace kv::reports::ui
