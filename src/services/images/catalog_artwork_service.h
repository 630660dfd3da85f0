#pragma once

#include "foundation/ids/typed_id.h"
#include "models/artwork/artwork_index_status.h"
#include "models/artwork/artwork_reconciliation_result.h"
#include "models/artwork/artwork_validation_result.h"
#include "models/artwork/catalog_artwork_ensure_result.h"
#include "models/catalog/card_image_record.h"
#include "models/catalog/catalog_request_priority.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tessavane {

// The one door through which a card's catalog picture becomes present, and the record of stored artwork files
// as the local pictures of their cards.
class CatalogArtworkService {
public:
    virtual ~CatalogArtworkService() = default;

    // Makes the card's large picture present: one ensure per card at a time, a more urgent caller raising the one
    // in flight. Never throws.
    virtual CatalogArtworkEnsureResult ensureCatalogArtworkAvailable(const CardID& cardID,
                                                                     CatalogRequestPriority priority) = 0;
    // Records the file at the storage-relative path as the card's picture of that kind when it is a valid image;
    // anything else is returned without a write. Throws when the record cannot be read or written.
    virtual ArtworkValidationResult registerArtwork(const std::string& relativePath, const CardID& cardID,
                                                    ImageKind kind) = 0;
    // The same for a file whose bytes the caller has just read and hashed (SHA-256, lowercase hex), so it is not read
    // again; by default it is read all the same.
    virtual ArtworkValidationResult registerArtworkData(const std::string& relativePath, const CardID& cardID,
                                                        ImageKind kind, std::span<const std::uint8_t> data,
                                                        const std::string& checksum)
    {
        (void)data;
        (void)checksum;
        return registerArtwork(relativePath, cardID, kind);
    }
    // Registers the card's large, then small picture when its file exists; the first failure is thrown.
    virtual void registerLocalArtworkIfPresent(const CardID& cardID) = 0;
    // Brings the card folders and the image rows back in line; throws the first store or registration error.
    virtual ArtworkReconciliationResult reconcile() = 0;
    // The artwork and feature-print counts of the catalog for the settings page.
    virtual ArtworkIndexStatus status(std::string_view algorithm, std::int64_t version) = 0;
};

} // namespace tessavane
