#pragma once

#include "foundation/ids/typed_id.h"
#include "models/catalog/card_family.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// The key under which reprints of one card count as the same card in play; never built from set, number,
// rarity or artwork.
struct GameplayIdentity {
    // "gi." and the first 24 hexadecimal digits of the SHA-256 of family, name key and signature.
    GameplayIdentityID id;
    CardFamily family = CardFamily::unknown;
    // The folded name, or the basic-energy key for a named basic energy.
    std::string nameKey;
    // The identity key the identifier is derived from.
    std::string signature;

    // `attackSignature` is taken as given: per attack its cost size, ":" and damage, joined by "|".
    static GameplayIdentity compute(std::string_view name, const std::optional<std::string>& supertype,
                                    std::optional<std::int64_t> hp, const std::optional<std::string>& stage,
                                    const std::vector<std::int64_t>& dexIDs,
                                    const std::vector<std::string>& mechanicCodes, std::string_view attackSignature,
                                    std::optional<CardFamily> familyHint);

    // Whether a card name names a basic energy ("Fire Energy", "Basic Psychic Energy", ...), compared folded.
    static bool isNamedBasicEnergy(std::string_view name);

    friend bool operator==(const GameplayIdentity&, const GameplayIdentity&) = default;
};

} // namespace tessavane
