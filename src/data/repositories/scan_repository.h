#pragma once

#include "foundation/ids/typed_id.h"
#include "models/recognition/scan_history_record.h"

#include <optional>

namespace tessavane {

// The stored scan history.
class ScanRepository {
public:
    virtual ~ScanRepository() = default;

    virtual void updateScan(const ScanHistoryRecord& record) = 0;
    virtual std::optional<ScanHistoryRecord> scan(const ScanID& id) = 0;
    // The newest scan linked to the owned copy.
    virtual std::optional<ScanHistoryRecord> latestScan(const CollectionItemID& collectionItemID) = 0;
};

} // namespace tessavane
