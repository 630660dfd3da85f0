/*
 * Defines plain records for the rows of the lookup tables and declares a std::hash for each, so
 * they can key unordered containers. A record pairs its own id type with descriptive fields, and
 * nothing here validates them or links one record to another. The hash declarations come from a
 * macro while their bodies are written out per type in the source file, so a new record needs
 * both.
 */
#pragma once

#include "foundation/ids/typed_id.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tessavane {

// One row of each small lookup table of the catalog and the collection. Equal only when every field is equal.

struct Rarity {
    RarityID id;
    // None and an empty text are unequal, so a blank provider makes a different record from a
    // missing one.
    std::optional<std::string> provider;
    // Independent of the provider as far as the type goes: either can be set without the other.
    std::optional<std::string> providerRarityID;
    std::string name;
    std::optional<std::string> code;
    // Counts in equality, so renumbering a table makes its rows unequal to copies taken earlier.
    std::int64_t sortOrder = 0;

    friend bool operator==(const Rarity&, const Rarity&) = default;
};

struct Artist {
    ArtistID id;
    std::optional<std::string> provider;
    std::optional<std::string> providerArtistID;
    std::string name;

    friend bool operator==(const Artist&, const Artist&) = default;
};

struct RegulationMark {
    RegulationMarkID id;
    std::string code;
    // The reverse of Rarity: here the code is required and the name optional, so a label needs a
    // fallback when this is none.
    std::optional<std::string> name;
    std::optional<std::string> notes;

    friend bool operator==(const RegulationMark&, const RegulationMark&) = default;
};

// An energy type as a catalog source names it.
struct TCGType {
    TCGTypeID id;
    std::optional<std::string> provider;
    std::optional<std::string> providerTypeID;
    std::string name;
    std::optional<std::string> code;
    std::int64_t sortOrder = 0;

    friend bool operator==(const TCGType&, const TCGType&) = default;
};

struct CardMechanic {
    MechanicID id;
    std::string code;
    std::string name;
    std::int64_t sortOrder = 0;

    friend bool operator==(const CardMechanic&, const CardMechanic&) = default;
};

// A print-variant attribute that catalog variants carry (holo, reverse holo, first edition ...).
struct VariantAttribute {
    VariantAttributeID id;
    std::string code;
    std::string name;
    std::int64_t sortOrder = 0;

    friend bool operator==(const VariantAttribute&, const VariantAttribute&) = default;
};

// An elemental type of Pokémon species, not the card game's energy type.
struct PokemonSpeciesType {
    SpeciesTypeID id;
    std::string code;
    // The other records call their label name, so code written generically over these records
    // cannot read this one the same way.
    std::string displayName;
    std::int64_t sortOrder = 0;

    friend bool operator==(const PokemonSpeciesType&, const PokemonSpeciesType&) = default;
};

struct Condition {
    ConditionID id;
    std::string code;
    std::string name;
    std::int64_t sortOrder = 0;

    friend bool operator==(const Condition&, const Condition&) = default;
};

struct GradingCompany {
    GradingCompanyID id;
    std::string code;
    std::string name;

    friend bool operator==(const GradingCompany&, const GradingCompany&) = default;
};

struct Marketplace {
    MarketplaceID id;
    std::string code;
    std::string name;
    std::optional<std::string> baseURL;
    std::optional<std::string> searchURLTemplate;
    std::optional<std::string> region;
    std::optional<std::string> defaultCurrency;
    bool supportsPricing = false;
    bool supportsListings = false;
    bool supportsExactMapping = false;
    // The one flag that starts true: a default-constructed marketplace is enabled but claims no
    // pricing, listing or mapping support.
    bool isEnabled = true;
    std::optional<std::string> providerMetadata;

    friend bool operator==(const Marketplace&, const Marketplace&) = default;
};

} // namespace tessavane

// Has to be used at global scope, because a std::hash specialization cannot be declared inside
// tessavane. The name is undefined again below so that it does not reach the files that include
// this header.
#define TESSAVANE_DECLARE_HASH(Type)                                                                                   \
    template <> struct std::hash<tessavane::Type> {                                                                    \
        std::size_t operator()(const tessavane::Type& value) const noexcept;                                           \
    };
// These lines only declare. A type listed here without a body in the source file compiles but
// fails to link once it is hashed.
TESSAVANE_DECLARE_HASH(Rarity)
TESSAVANE_DECLARE_HASH(Artist)
TESSAVANE_DECLARE_HASH(RegulationMark)
TESSAVANE_DECLARE_HASH(TCGType)
TESSAVANE_DECLARE_HASH(CardMechanic)
TESSAVANE_DECLARE_HASH(VariantAttribute)
TESSAVANE_DECLARE_HASH(PokemonSpeciesType)
TESSAVANE_DECLARE_HASH(Condition)
TESSAVANE_DECLARE_HASH(GradingCompany)
TESSAVANE_DECLARE_HASH(Marketplace)
#undef TESSAVANE_DECLARE_HASH
