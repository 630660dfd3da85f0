#pragma once

#include "foundation/ids/typed_id.h"

#include <optional>
#include <string>

namespace tessavane {

// One distinct card and variant among the owned copies, with what a price request needs.
struct UniqueOwnedCard {
    CardID cardID;
    // None when the owned copies recorded no variant.
    std::optional<CardVariantID> variantID;
    std::string providerCardID;
    std::string name;
    std::string setName;
    std::optional<std::string> collectorNumber;
    std::optional<std::string> rarityName;

    friend bool operator==(const UniqueOwnedCard&, const UniqueOwnedCard&) = default;
};

} // namespace tessavane
