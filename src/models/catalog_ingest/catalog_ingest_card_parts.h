#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// One attack as printed on a Pokémon card.
struct CatalogIngestAttack {
    std::string name;
    std::optional<std::string> text;
    // As printed; numeric damage is carried as its decimal digits.
    std::optional<std::string> damage;
    // Energy-type names in the source's order.
    std::vector<std::string> cost;

    friend bool operator==(const CatalogIngestAttack&, const CatalogIngestAttack&) = default;
};

struct CatalogIngestAbility {
    std::string name;
    std::optional<std::string> type;
    std::optional<std::string> text;

    friend bool operator==(const CatalogIngestAbility&, const CatalogIngestAbility&) = default;
};

// One weakness or resistance: the energy type and the modifier as printed.
struct CatalogIngestTypedValue {
    std::string type;
    std::optional<std::string> value;

    friend bool operator==(const CatalogIngestTypedValue&, const CatalogIngestTypedValue&) = default;
};

// Which print finishes of a card exist.
struct CatalogIngestVariants {
    bool normal = false;
    bool holo = false;
    bool reverse = false;
    bool firstEdition = false;
    bool promo = false;

    friend bool operator==(const CatalogIngestVariants&, const CatalogIngestVariants&) = default;
};

} // namespace tessavane
