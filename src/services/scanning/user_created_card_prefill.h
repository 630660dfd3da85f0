#pragma once

#include "models/recognition/extracted_card_metadata.h"
#include "models/recognition/scanned_card_metadata.h"
#include "models/scanning/user_created_card_draft.h"

#include <optional>
#include <string>

namespace tessavane {

// The card form a scan that matched nothing opens with: what recognition read, with a provenance for each field it
// could judge. Fields read below the drop threshold start empty. Pure apart from the localized type names.
struct UserCreatedCardPrefill {
    static UserCreatedCardDraft from(const ScannedCardMetadata& scanned, const ExtractedCardMetadata& extracted,
                                     const std::optional<std::string>& perceptualHash);
};

} // namespace tessavane
