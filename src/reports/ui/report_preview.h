#pragma once

// A report shown in the print preview, from which the user prints it or saves it as PDF.

#include "reports/report.h"

namespace kv::reports::ui {

// Builds the report's document and shows it through the modal seam; returns the window's result.
int ShowReportPreview(const Report& report);

}  // namespace kv::reports::ui
