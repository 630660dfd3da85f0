#pragma once

#include "domain/models/catalog/card_image_record.h"
#include "foundation/ids/typed_id.h"

#include <string>

namespace tessavane {

// Validates a loaded catalog artwork file and records it as the local picture of its card.
class CatalogArtworkService {
public:
    virtual ~CatalogArtworkService() = default;

    // Records the file at the storage-relative path as the card's picture of that kind when it is a valid image.
    // Throws when the record cannot be read or written.
    virtual void registerArtwork(const std::string& relativePath, const CardID& cardID, ImageKind kind) = 0;
};

// An empty implementation: records nothing, until artwork recording exists.
class UnrecordedCatalogArtworkService final : public CatalogArtworkService {
public:
    void registerArtwork(const std::string&, const CardID&, ImageKind) override {}
};

} // namespace tessavane
