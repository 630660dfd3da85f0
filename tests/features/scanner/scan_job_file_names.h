#pragma once

#include "features/scanner/desktop_scan_import_view_model.h"

#include <string>
#include <vector>

namespace tessavane::testing {

// The file names of the model's jobs, in the order the page lists them.
inline std::vector<std::string> scanJobFileNames(const DesktopScanImportViewModel& model)
{
    std::vector<std::string> names;
    for (const auto& job : model.jobs()) {
        names.push_back(job.url.filename().string());
    }
    return names;
}

} // namespace tessavane::testing
