#pragma once

#include "domain/models/catalog/card_artwork_ref.h"
#include "foundation/ids/typed_id.h"

#include <string>

namespace tessavane {

// One entry of the most-valuable-cards list.
struct AnalyticsValuableCard {
    CardID cardID;
    std::string name;

    // The large picture first, the small one as sibling; with no supertype only the name can judge the family.
    CardArtworkRef displayArtwork() const;

    friend bool operator==(const AnalyticsValuableCard&, const AnalyticsValuableCard&) = default;
};

} // namespace tessavane
