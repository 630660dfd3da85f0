#pragma once

#include "data/providers/tcgdex/catalog_provider/catalog_remote_pricing_snapshot.h"
#include "data/providers/tcgdex/records/tcgdex_card_records.h"
#include "data/providers/tcgdex/records/tcgdex_pricing_records.h"
#include "data/providers/tcgdex/records/tcgdex_set_records.h"
#include "foundation/time/iso8601.h"
#include "models/catalog/catalog_language.h"
#include "models/catalog_ingest/catalog_ingest_card.h"
#include "models/catalog_ingest/catalog_ingest_set.h"
#include "models/catalog_ingest/catalog_taxonomy.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// The raw lists of the taxonomy resources of one language, as fetched.
struct TCGdexTaxonomyLists {
    std::vector<std::string> types;
    std::vector<std::string> rarities;
    std::vector<std::string> categories;
    std::vector<std::string> illustrators;
    std::vector<std::string> stages;
    std::vector<std::int64_t> hpValues;
    std::vector<std::int64_t> retreatCosts;
    std::vector<std::int64_t> dexIDs;
    std::vector<std::string> energyTypes;
    std::vector<std::string> regulationMarks;
    std::vector<std::string> suffixes;
    std::vector<std::string> trainerTypes;
    std::vector<std::string> variants;
};

// Decoded records into the catalog's ingest records. Pure and never failing: classification words go through
// TCGdexCanonicalIndex, URLs are kept only when they parse, dates go through TCGdexDateParser, every other text
// (names, rarity, illustrator, effects) is copied unchanged, and the raw JSON is kept verbatim.
namespace TCGdexMapper {

// The series is "unknown" without "serie"; the abbreviation comes from "abbreviation", else "abbreviations", and
// the official one falls back to "tcgOnline". The set's card list is not read.
CatalogIngestSet set(const TCGdexSetDTO& set, std::optional<std::string> rawJSON, CatalogLanguage language);
// An entry of the series list; its logo resolved as a series logo picture.
CatalogIngestSeries series(const TCGdexSeriesBriefDTO& brief, CatalogLanguage language);
// A fully hydrated card; without "set" its set identifier is the empty text.
CatalogIngestCard card(const TCGdexCardDTO& card, std::optional<std::string> rawJSON, CatalogLanguage language);
// The short entry of a set document (with its set's identifier and release date) or of a search (empty set
// identifier, no date): not hydrated, the normal variant only, nothing else known.
CatalogIngestCard briefCard(const TCGdexCardBriefDTO& brief, std::string setProviderID,
                            std::optional<Timestamp> releaseDate, CatalogLanguage language);
// Canonical spellings with blanks dropped and duplicates removed (first occurrence kept), number lists ascending,
// types in display order, and the aliases that lead localized names to their canonical ones.
CatalogTaxonomy taxonomy(CatalogLanguage language, const TCGdexTaxonomyLists& lists);
// TCGplayer prices keyed "normal", "holofoil", "reverse", "reverseHolofoil", "1stEdition", "1stEditionHolofoil",
// "unlimited", "unlimitedHolofoil" (blocks without any price left out) and the Cardmarket standard and holo figures.
CatalogRemotePricingSnapshot pricing(const TCGdexPricingDTO& pricing, std::optional<std::string> rawJSON);

} // namespace TCGdexMapper

} // namespace tessavane
