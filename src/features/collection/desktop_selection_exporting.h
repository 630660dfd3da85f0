#pragma once

#include "foundation/ids/typed_id.h"

#include <QCoroTask>

#include <filesystem>
#include <vector>

namespace tessavane {

// Writes a JSON collection export restricted to the given copies; the collection page's export action runs through
// it. Main thread only.
class DesktopSelectionExporting {
public:
    virtual ~DesktopSelectionExporting() = default;

    // True when the file was written; a failure is logged by the exporter.
    virtual QCoro::Task<bool> exportSelection(std::vector<CollectionItemID> items, std::filesystem::path file) = 0;
};

} // namespace tessavane
