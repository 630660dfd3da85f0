#pragma once

#include "foundation/ids/typed_id.h"
#include "foundation/time/iso8601.h"
#include "models/catalog/card_ability.h"
#include "models/catalog/card_artwork_ref.h"
#include "models/catalog/card_attack.h"
#include "models/catalog/card_image_record.h"
#include "models/catalog/card_variant.h"
#include "models/catalog/card_weakness.h"
#include "models/catalog/expansion_set.h"
#include "models/catalog/foil_type.h"
#include "models/catalog/pokemon_species.h"
#include "models/catalog/pokemon_type_classification.h"
#include "models/catalog/series.h"
#include "models/taxonomy/taxonomy_records.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// One card as a row of a list, grid or search result. Readers that need them attach hp, rarity order, types and
// foil types; the shared card-summary read leaves them empty.
struct CatalogCardSummary {
    CardID id;
    std::string name;
    std::optional<std::string> collectorNumber;
    SetID setID;
    // The override's names first.
    std::string setName;
    std::string seriesName;
    std::optional<std::string> rarityName;
    // Raw, as stored: the input of the family rules.
    std::optional<std::string> supertype;
    std::optional<std::string> smallImageURL;
    std::optional<std::string> largeImageURL;
    std::int64_t ownedQuantity = 0;
    std::optional<std::int64_t> hp;
    std::optional<std::int64_t> raritySortOrder;
    std::vector<TCGType> tcgTypes;
    std::vector<FoilType> availableFoilTypes;
    // Code of the card's leading energy type.
    std::optional<std::string> primaryTypeCode;

    MissingCatalogArtworkPlaceholder missingArtworkPlaceholder() const;

    friend bool operator==(const CatalogCardSummary&, const CatalogCardSummary&) = default;
};

// One stored row of the cards table, identifiers only.
struct CatalogCard {
    CardID id;
    // "user" for cards the user created.
    std::string primaryProvider;
    std::string providerCardID;
    SetID setID;
    std::optional<SubsetID> subsetID;
    std::string name;
    std::optional<std::string> printedName;
    std::optional<std::string> collectorNumber;
    std::optional<std::string> printedNumber;
    std::optional<std::int64_t> setTotal;
    std::optional<std::string> supertype;
    std::optional<std::string> primarySubtype;
    std::optional<std::int64_t> hp;
    std::optional<std::string> stage;
    std::optional<RarityID> rarityID;
    std::optional<ArtistID> illustratorID;
    std::optional<RegulationMarkID> regulationMarkID;
    std::optional<std::string> flavorText;
    std::optional<std::string> rulesText;
    std::optional<std::string> evolvesFrom;
    std::optional<std::int64_t> retreatCost;
    std::optional<Timestamp> releaseDate;
    std::optional<ImageID> primaryImageID;
    // True once the full record, not only a brief listing, came from the source.
    bool isHydrated = false;
    Timestamp createdAt;
    Timestamp updatedAt;
    std::optional<Timestamp> lastSynchronizedAt;

    friend bool operator==(const CatalogCard&, const CatalogCard&) = default;
};

// The full card: the stored row with everything its identifiers and relation tables resolve to.
struct CatalogCardDetail {
    CatalogCard card;
    ExpansionSet set;
    Series series;
    std::optional<Rarity> rarity;
    std::optional<Artist> illustrator;
    std::optional<RegulationMark> regulationMark;
    // Ascending by link display order.
    std::vector<PokemonCardLink> pokemon;
    // Ascending by the card's type display order.
    std::vector<TCGType> tcgTypes;
    std::vector<std::string> subtypes;
    std::vector<CardMechanic> mechanics;
    std::vector<CardAttack> attacks;
    std::vector<CardAbility> abilities;
    std::vector<CardWeakness> weaknesses;
    std::vector<CardResistance> resistances;
    std::vector<CardVariant> variants;
    std::vector<CardImageRecord> images;
    std::int64_t ownedQuantity = 0;

    const CardID& id() const { return card.id; }
    // Distinct, in priority order: the card's own types, else its species' types, else an energy's named type.
    std::vector<PokemonTypeClassification> primaryTypeClassifications() const;
    MissingCatalogArtworkPlaceholder missingArtworkPlaceholder() const;
    // The small picture wanted, the large one as sibling.
    CardArtworkRef displayArtwork() const;

    friend bool operator==(const CatalogCardDetail&, const CatalogCardDetail&) = default;
};

} // namespace tessavane
