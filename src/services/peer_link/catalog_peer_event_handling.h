#pragma once

#include "foundation/ids/uuid.h"
#include "models/catalog_transfer/catalog_sync_envelope.h"
#include "models/catalog_transfer/catalog_sync_protocol.h"

#include <cstdint>
#include <filesystem>
#include <memory>

namespace tessavane {

namespace Checksum {
class TrailingFileSHA256;
} // namespace Checksum

// What the remote camera session hands the catalog transfer, on its executor, one call at a time.
class CatalogPeerEventHandling {
public:
    virtual ~CatalogPeerEventHandling() = default;

    virtual void handlePeerConnected() = 0;
    virtual void handlePeerDisconnected() = 0;
    virtual void handleCatalogMessage(const CatalogSyncEnvelope& envelope) = 0;
    virtual void handleCatalogChunk(const CatalogChunkView& chunk) = 0;
    // `checksum`, when present, is the file's SHA-256 taken while it arrived.
    virtual void handleCatalogFile(const UUID& transferID, const std::filesystem::path& fileURL,
                                   std::shared_ptr<Checksum::TrailingFileSHA256> checksum) = 0;
    virtual void handleCatalogFileProgress(const UUID& transferID, double fraction, std::int64_t bytesTransferred,
                                           std::int64_t bytesTotal) = 0;
    virtual void handleCatalogFileFailed(const UUID& transferID) = 0;
};

} // namespace tessavane
