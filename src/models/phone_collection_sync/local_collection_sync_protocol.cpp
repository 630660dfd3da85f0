/*
 * Takes the transfer UUID out of a resource name; record batches and images differ in prefix and
 * suffix, so the pattern tried decides the kind.
 */
#include "models/phone_collection_sync/local_collection_sync_protocol.h"

#include "models/peer_link/peer_resource_name.h"

namespace tessavane::LocalCollectionSyncProtocol {

std::optional<UUID> recordTransferID(std::string_view resourceName)
{
    return PeerResourceName::idBetween(resourceName, "qvd-colrec-", ".json");
}

std::optional<UUID> imageTransferID(std::string_view resourceName)
{
    return PeerResourceName::idBetween(resourceName, "qvd-colimg-", ".bin");
}

} // namespace tessavane::LocalCollectionSyncProtocol
