#pragma once

#include "models/cloud_sync/personal_sync_record.h"
#include "models/cloud_sync/sync_bookkeeping.h"

#include <optional>

namespace tessavane {

// What happens when a local copy of a personal record meets a copy from elsewhere (the cloud or the phone): keep the
// local one, take the other, merge field by field, or leave it to the user. Pure and stateless.
// Given the copy both sides last agreed on (the base), a field changed on one side only takes that side's value and
// only a field changed on both goes to the rules (the later time for quantities and other values, the user for the
// review fields); without a base every differing field goes to the rules. Quantity events the base holds are counted
// in both sides' quantities already; only the others add to a quantity. Field keys are visited in sorted order,
// so two review fields in conflict always report the first of them.
class SyncConflictResolver {
public:
    // Whether the local copy changed since the version the other side last acknowledged. A copy nobody edited since
    // then gives way to a deletion; callers that cannot tell pass `present`.
    enum class LocalEdits { present, none };

    SyncResolution resolve(const std::optional<PersonalSyncRecord>& local, const PersonalSyncRecord& remote,
                           LocalEdits edits = LocalEdits::present,
                           const std::optional<PersonalSyncRecord>& base = std::nullopt) const;
};

} // namespace tessavane
