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

    // False while the application has no collection export; the page then offers no export action.
    virtual bool isAvailable() const = 0;
    // True when the file was written; a failure is logged by the exporter.
    virtual QCoro::Task<bool> exportSelection(std::vector<CollectionItemID> items, std::filesystem::path file) = 0;
};

// An empty implementation until the collection export exists: never available, writes nothing.
class UnavailableDesktopSelectionExport final : public DesktopSelectionExporting {
public:
    bool isAvailable() const override { return false; }
    QCoro::Task<bool> exportSelection(std::vector<CollectionItemID>, std::filesystem::path) override
    {
        co_return false;
    }
};

} // namespace tessavane
