/*
 * Converts the sync lifecycle to and from its stored names and judges whether a finished restore
 * brought the collection back. The verdict is a pure function of three counts, tried in order:
 * nothing local despite remote rows, then copies still pending, then a plain comparison.
 */
#include "models/cloud_sync/collection_sync_lifecycle.h"

#include "foundation/json/enum_names.h"

namespace tessavane {
namespace {

constexpr auto collectionSyncLifecycleNames = enumNames<CollectionSyncLifecycle>(
    {"CollectionSyncLifecycle"}, {
                                     {CollectionSyncLifecycle::uninitialized, "uninitialized"},
                                     {CollectionSyncLifecycle::bootstrapping, "bootstrapping"},
                                     {CollectionSyncLifecycle::hydrated, "hydrated"},
                                     {CollectionSyncLifecycle::reconciling, "reconciling"},
                                     {CollectionSyncLifecycle::ready, "ready"},
                                     {CollectionSyncLifecycle::failed, "failed"},
                                 });

} // namespace

std::string_view toString(CollectionSyncLifecycle lifecycle)
{
    return collectionSyncLifecycleNames.toString(lifecycle, "uninitialized");
}

std::optional<CollectionSyncLifecycle> collectionSyncLifecycleFromString(std::string_view text)
{
    return collectionSyncLifecycleNames.fromString(text);
}

CollectionHydrationVerdict CollectionHydrationVerdict::of(std::int64_t remote, std::int64_t local, std::int64_t pending)
{
    // An empty collection after pulling a non-empty one is never restored. Copies waiting for their cards count as
    // restored beside the others: they wait by themselves, and the rest of sync goes on.
    if (remote >= 1 && local == 0) {
        // Pending copies cannot rescue this case: remote 5, local 0, pending 5 stays unsatisfied
        // although 0 + 5 reaches 5. Only catalogWait tells that copies are waiting.
        return {.localRows = 0,
                .remoteRows = remote,
                .pendingLinks = pending,
                .satisfied = false,
                .catalogWait = pending > 0};
    }
    // With remote 10, local 7 and pending 3 the restore is satisfied, since 7 + 3 reaches 10; with
    // pending 2 it is not.
    if (pending != 0) {
        return {.localRows = local,
                .remoteRows = remote,
                .pendingLinks = pending,
                .satisfied = local + pending >= remote,
                .catalogWait = true};
    }
    // An empty cloud with an empty collection is satisfied, as 0 >= 0.
    return {.localRows = local, .remoteRows = remote, .pendingLinks = 0, .satisfied = local >= remote};
}

} // namespace tessavane
