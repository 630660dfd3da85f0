/*
 * Converts decoded TCGdex answers into the catalog's ingest, taxonomy and pricing records.
 * Classification words pass through TCGdexCanonicalIndex, dates through TCGdexDateParser, and
 * links through TCGdexURL before TCGdexImageURL derives artwork or a resolved address from them.
 * Full and brief cards produce the same record type and are told apart by isFullyHydrated.
 * Taxonomy lists are canonicalized and stripped of repeats, while their aliases are taken from the
 * lists as received, where the localized spelling still exists. The functions keep no state
 * between calls, and raw JSON is handed on without being read.
 */
#include "data/providers/tcgdex/mapping/tcgdex_mapper.h"

#include "data/providers/tcgdex/client/tcgdex_date_parser.h"
#include "data/providers/tcgdex/client/tcgdex_image_url.h"
#include "data/providers/tcgdex/client/tcgdex_url.h"
#include "data/providers/tcgdex/mapping/tcgdex_canonical_index.h"
#include "foundation/text/text_folding.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

namespace tessavane::TCGdexMapper {
namespace {

std::optional<Timestamp> parsedDate(const std::optional<std::string>& text)
{
    if (!text) {
        return std::nullopt;
    }
    return TCGdexDateParser::date(std::string_view(*text));
}

// Order and repeats are kept because attack costs also pass through here: {"Feuer", "Feuer",
// "Farblos"} becomes {"Fire", "Fire", "Colorless"}. Blank entries are dropped, so the result can
// be shorter than the input. An absent list and an empty one both give an empty result.
std::vector<std::string> canonicalTypes(const std::optional<std::vector<std::string>>& entries)
{
    std::vector<std::string> types;
    if (!entries) {
        return types;
    }
    types.reserve(entries->size());
    for (const auto& entry : *entries) {
        if (auto type = TCGdexCanonicalIndex::tcgType(entry)) {
            types.push_back(std::move(*type));
        }
    }
    return types;
}

// Gives exactly one output per entry, in the same order, and passes the value on untouched; only
// the type is canonicalized.
std::vector<CatalogIngestTypedValue> typedValues(const std::optional<std::vector<TCGdexTypedValueDTO>>& entries)
{
    std::vector<CatalogIngestTypedValue> values;
    if (!entries) {
        return values;
    }
    values.reserve(entries->size());
    for (const auto& entry : *entries) {
        // A blank type stays as received rather than vanishing.
        auto type = TCGdexCanonicalIndex::tcgType(entry.type);
        values.push_back({type ? std::move(*type) : entry.type, entry.value});
    }
    return values;
}

// A flag missing from a present block counts as false, so the result cannot tell "not stated" from
// "no". A missing block gives the record's own defaults.
CatalogIngestVariants variantFlags(const std::optional<TCGdexVariantsDTO>& variants)
{
    if (!variants) {
        return {};
    }
    return {
        .normal = variants->normal.value_or(false),
        .holo = variants->holo.value_or(false),
        .reverse = variants->reverse.value_or(false),
        .firstEdition = variants->firstEdition.value_or(false),
        .promo = variants->wPromo.value_or(false),
    };
}

// Keeps the first of equal values and the order of the rest: {3, 1, 3, 2} gives {3, 1, 2}.
// Equality is exact, so strings that differ only in case both stay.
template <typename Value> std::vector<Value> withoutDuplicates(std::vector<Value> values)
{
    std::unordered_set<Value> seen;
    seen.reserve(values.size());
    std::vector<Value> kept;
    kept.reserve(values.size());
    for (auto& value : values) {
        // The set stores its own copy of the value, so moving the original out afterwards does not
        // disturb later comparisons.
        if (seen.insert(value).second) {
            kept.push_back(std::move(value));
        }
    }
    return kept;
}

// Repeats are removed only after canonicalizing, since different spellings can meet in one name:
// {"Fire", "Feuer", " fire "} gives just {"Fire"}. Entries without a canonical value are left out.
template <typename Canonicalize>
std::vector<std::string> canonicalUnique(const std::vector<std::string>& entries, Canonicalize canonicalize)
{
    std::vector<std::string> values;
    values.reserve(entries.size());
    for (const auto& entry : entries) {
        if (auto value = canonicalize(entry)) {
            values.push_back(std::move(*value));
        }
    }
    return withoutDuplicates(std::move(values));
}

// The result is ascending whatever order the list came in: {30, 10, 30} gives {10, 30}.
std::vector<std::int64_t> sortedUnique(const std::vector<std::int64_t>& entries)
{
    auto values = withoutDuplicates(entries);
    std::sort(values.begin(), values.end());
    return values;
}

// An alias for every entry whose canonical spelling differs from its trimmed self, in entry order.
template <typename Canonicalize>
std::vector<CatalogIndexedAlias> localizedAliases(const std::vector<std::string>& entries, std::string_view language,
                                                  Canonicalize canonicalize)
{
    std::vector<CatalogIndexedAlias> aliases;
    for (const auto& entry : entries) {
        auto trimmed = Text::trimmed(entry);
        auto canonical = canonicalize(entry);
        // With language "de", "Feuer" gives the row "Fire", "de", "Feuer", and "Fire" gives none.
        // A word unknown to the table canonicalizes to its trimmed self and so gives none either.
        // The comparison is case-sensitive, so "fire" does get a row.
        if (canonical && *canonical != trimmed) {
            // Both strings are moved from here, so the comparison above has to come first.
            // Repeated entries give repeated rows; typeAliases removes them itself.
            aliases.push_back({std::move(*canonical), std::string(language), std::move(trimmed)});
        }
    }
    return aliases;
}

// Joins the fixed rows, which are the same for every language, with rows for the spellings in this
// list. The fixed rows come first and therefore win when two rows share a key.
std::vector<CatalogIndexedAlias> typeAliases(const std::vector<std::string>& types, std::string_view language)
{
    auto candidates = TCGdexCanonicalIndex::persistedTypeAliases();
    auto localized = localizedAliases(types, language, TCGdexCanonicalIndex::tcgType);
    candidates.insert(candidates.end(), std::make_move_iterator(localized.begin()),
                      std::make_move_iterator(localized.end()));
    // One alias per language and localized name in any letter case; the canonical name plays no part.
    std::unordered_set<std::string> seen;
    std::vector<CatalogIndexedAlias> aliases;
    aliases.reserve(candidates.size());
    for (auto& alias : candidates) {
        // The separator keeps language and name apart in the key; without it "de" with "ab" and
        // "dea" with "b" would look the same. Since the language is part of the key, a "mul" row
        // for "feuer" and a "de" row for "Feuer" both stay, while "Feuer" and "FEUER" under "de"
        // leave only the first.
        if (seen.insert(alias.language + '\x1F' + Text::lowercased(alias.localized)).second) {
            aliases.push_back(std::move(alias));
        }
    }
    return aliases;
}

// No value when the block is absent or holds none of the five prices, so callers need a single
// check for "nothing to store".
std::optional<CatalogRemoteVariantPrices> variantPrices(const std::optional<TCGdexTCGPlayerVariantDTO>& block)
{
    if (!block) {
        return std::nullopt;
    }
    // Designated initializers must follow the declaration order of the struct's members, so
    // reordering CatalogRemoteVariantPrices means reordering these lines.
    CatalogRemoteVariantPrices prices{
        .low = block->lowPrice,
        .mid = block->midPrice,
        .high = block->highPrice,
        .market = block->marketPrice,
        .directLow = block->directLowPrice,
    };
    if (!prices.low && !prices.mid && !prices.high && !prices.market && !prices.directLow) {
        return std::nullopt;
    }
    return prices;
}

// Takes the record by value so that pricing can fill it in the call itself, and returns no value
// when none of the six prices is set.
std::optional<CatalogRemoteCardmarketPrices> cardmarketPrices(CatalogRemoteCardmarketPrices prices)
{
    if (!prices.low && !prices.average && !prices.trend && !prices.average1Day && !prices.average7Days &&
        !prices.average30Days) {
        return std::nullopt;
    }
    return prices;
}

} // namespace

CatalogIngestSet set(const TCGdexSetDTO& set, std::optional<std::string> rawJSON, CatalogLanguage language)
{
    // One block is chosen as a whole and the two are never merged: when abbreviation is present,
    // abbreviations is ignored even if only the latter has an official code.
    const auto& chosenAbbreviation = set.abbreviation ? set.abbreviation : set.abbreviations;
    // Default objects replace missing blocks, so the reads below need no presence checks.
    const auto count = set.cardCount.value_or(TCGdexCardCountDTO{});
    const auto legal = set.legal.value_or(TCGdexLegalDTO{});

    CatalogIngestSetData data;
    data.providerID = set.id;
    // Sets without a series all get the same placeholder ID instead of an empty one.
    data.seriesProviderID = set.serie ? set.serie->id : "unknown";
    data.name = set.name;
    data.logoURL = TCGdexURL::usableURL(set.logo);
    data.symbolURL = TCGdexURL::usableURL(set.symbol);
    data.releaseDate = parsedDate(set.releaseDate);
    data.officialCardCount = count.official;
    data.totalCardCount = count.total;
    data.reverseCardCount = count.reverse;
    data.holoCardCount = count.holo;
    data.normalCardCount = count.normal;
    data.firstEditionCardCount = count.firstEd;
    data.standardLegal = legal.standard;
    data.expandedLegal = legal.expanded;
    data.rawJSON = std::move(rawJSON);
    // Falls back to the online code both when there is no abbreviation block and when the block
    // has no official entry. The online code is also stored under its own name below.
    data.officialAbbreviation =
        chosenAbbreviation && chosenAbbreviation->official ? chosenAbbreviation->official : set.tcgOnline;
    data.tcgOnlineCode = set.tcgOnline;
    data.language = std::string(catalogLanguageCode(language));
    if (chosenAbbreviation) {
        data.languageAbbreviations = chosenAbbreviation->languageCodes;
    }
    // Derived from the links already checked above, and done before data is moved into the result,
    // after which its strings can no longer be relied on.
    auto artwork = TCGdexImageURL::setArtwork(data.logoURL, data.symbolURL);
    return CatalogIngestSet(std::move(data), std::move(artwork));
}

// Maps a full card answer. Name, rarity, illustrator and the texts are stored as received, in the
// language of the request; category, stage, types, suffix, energy type and trainer type become
// canonical names.
CatalogIngestCard card(const TCGdexCardDTO& card, std::optional<std::string> rawJSON, CatalogLanguage language)
{
    CatalogIngestCardData data;
    data.providerID = card.id;
    // A card without a set gets an empty set ID, not the "unknown" that a set without a series
    // gets.
    data.setProviderID = card.set ? card.set->id : std::string();
    data.name = card.name;
    data.localID = card.localId.text();
    data.imageURL = TCGdexURL::usableURL(card.image);
    data.category = TCGdexCanonicalIndex::category(card.category);
    data.rarity = card.rarity;
    data.illustrator = card.illustrator;
    data.hp = card.hp;
    data.stage = TCGdexCanonicalIndex::stage(card.stage);
    data.types = canonicalTypes(card.types);
    data.evolveFrom = card.evolveFrom;
    data.description = card.description;
    data.retreat = card.retreat;
    data.regulationMark = TCGdexCanonicalIndex::regulationMark(card.regulationMark);
    data.dexIDs = card.dexId.value_or(std::vector<std::int64_t>{});
    data.suffix = TCGdexCanonicalIndex::suffix(card.suffix);
    if (card.attacks) {
        data.attacks.reserve(card.attacks->size());
        for (const auto& attack : *card.attacks) {
            // An attack without damage keeps no value instead of an empty text, and its cost may
            // name the same type more than once.
            data.attacks.push_back({
                .name = attack.name,
                .text = attack.effect,
                .damage = attack.damage ? std::optional(attack.damage->text()) : std::nullopt,
                .cost = canonicalTypes(attack.cost),
            });
        }
    }
    if (card.abilities) {
        data.abilities.reserve(card.abilities->size());
        for (const auto& ability : *card.abilities) {
            data.abilities.push_back({.name = ability.name, .type = ability.type, .text = ability.effect});
        }
    }
    data.weaknesses = typedValues(card.weaknesses);
    data.resistances = typedValues(card.resistances);
    data.variants = variantFlags(card.variants);
    // Stays empty on a full card, as nothing mapped here supplies it; the update date goes to its
    // own field. A brief card gets its release date from the caller.
    data.releaseDate = std::nullopt;
    data.updatedAt = parsedDate(card.updated);
    data.isFullyHydrated = true;
    data.rawJSON = std::move(rawJSON);
    data.energyType = TCGdexCanonicalIndex::energyType(card.energyType);
    data.trainerType = TCGdexCanonicalIndex::trainerType(card.trainerType);
    // The trainer type takes precedence over the energy type. Blank source texts have already
    // become no value, so they cannot win here.
    data.primarySubtype = data.trainerType ? data.trainerType : data.energyType;
    // Same precedence as above, so the first subtype equals primarySubtype whenever there is one.
    // Both source fields must be filled before this loop.
    for (const auto& subtype : {data.trainerType, data.energyType}) {
        if (subtype) {
            data.subtypes.push_back(*subtype);
        }
    }
    // Without a set these fields keep their defaults. The official count becomes the printed total
    // and the full count the known total.
    if (card.set) {
        data.setName = card.set->name;
        data.setLogoURL = TCGdexURL::usableURL(card.set->logo);
        data.setSymbolURL = TCGdexURL::usableURL(card.set->symbol);
        if (card.set->cardCount) {
            data.setPrintedTotal = card.set->cardCount->official;
            data.setKnownTotal = card.set->cardCount->total;
        }
    }
    data.rulesText = card.effect;
    data.level = card.level;
    if (card.legal) {
        data.standardLegal = card.legal->standard;
        data.expandedLegal = card.legal->expanded;
    }
    data.language = std::string(catalogLanguageCode(language));
    if (card.item) {
        data.itemName = card.item->name;
        data.itemEffect = card.item->effect;
    }
    // Uses the checked image link and, as in set, must run before data is moved.
    auto artwork = TCGdexImageURL::reference(data.imageURL);
    return CatalogIngestCard(std::move(data), std::move(artwork));
}

CatalogIngestSeries series(const TCGdexSeriesBriefDTO& brief, CatalogLanguage language)
{
    std::optional<std::string> logoURL;
    // An unusable logo link is never resolved; the series simply ends up without a logo.
    if (const auto logo = TCGdexURL::usableURL(brief.logo)) {
        logoURL = TCGdexImageURL::resolved(*logo, CatalogArtworkKind::seriesLogo);
    }
    return CatalogIngestSeries{.providerID = brief.id,
                               .name = brief.name,
                               .logoURL = std::move(logoURL),
                               .language = std::string(catalogLanguageCode(language))};
}

// Maps the short form of a card. The set ID and release date come from the caller, and fields not
// set here keep their defaults.
CatalogIngestCard briefCard(const TCGdexCardBriefDTO& brief, std::string setProviderID,
                            std::optional<Timestamp> releaseDate, CatalogLanguage language)
{
    CatalogIngestCardData data;
    data.providerID = brief.id;
    data.setProviderID = std::move(setProviderID);
    data.name = brief.name;
    data.localID = brief.localId.text();
    data.imageURL = TCGdexURL::usableURL(brief.image);
    // An assumption, not something read from the brief: the card is marked as existing in the
    // normal variant, and the other flags keep their defaults.
    data.variants = {.normal = true};
    data.releaseDate = releaseDate;
    // Tells readers of the record that details such as attacks or types are not filled in yet, as
    // opposed to being absent from the card.
    data.isFullyHydrated = false;
    data.language = std::string(catalogLanguageCode(language));
    auto artwork = TCGdexImageURL::reference(data.imageURL);
    return CatalogIngestCard(std::move(data), std::move(artwork));
}

CatalogTaxonomy taxonomy(CatalogLanguage language, const TCGdexTaxonomyLists& lists)
{
    const auto code = catalogLanguageCode(language);
    CatalogTaxonomy taxonomy;

    auto types = canonicalUnique(lists.types, TCGdexCanonicalIndex::tcgType);
    // The sort is stable, so types with the same display rank stay in the order in which the list
    // first named them.
    std::stable_sort(types.begin(), types.end(), [](const std::string& lhs, const std::string& rhs) {
        return CatalogTypeDisplay::order(lhs) < CatalogTypeDisplay::order(rhs);
    });
    taxonomy.tcgTypes.reserve(types.size());
    for (auto& type : types) {
        taxonomy.tcgTypes.push_back({type, type});
    }
    // Rarities, like illustrators and variants, have no alias table and stay in the spelling
    // received; only exact repeats go.
    for (auto& rarity : withoutDuplicates(lists.rarities)) {
        taxonomy.rarities.push_back({rarity, rarity});
    }
    taxonomy.categories = canonicalUnique(lists.categories, TCGdexCanonicalIndex::category);
    taxonomy.illustrators = withoutDuplicates(lists.illustrators);
    taxonomy.stages = canonicalUnique(lists.stages, TCGdexCanonicalIndex::stage);
    taxonomy.hpValues = sortedUnique(lists.hpValues);
    taxonomy.retreatCosts = sortedUnique(lists.retreatCosts);
    taxonomy.dexIDs = sortedUnique(lists.dexIDs);
    taxonomy.energyTypes = canonicalUnique(lists.energyTypes, TCGdexCanonicalIndex::energyType);
    taxonomy.regulationMarks = canonicalUnique(lists.regulationMarks, TCGdexCanonicalIndex::regulationMark);
    taxonomy.suffixes = canonicalUnique(lists.suffixes, TCGdexCanonicalIndex::suffix);
    taxonomy.trainerTypes = canonicalUnique(lists.trainerTypes, TCGdexCanonicalIndex::trainerType);
    taxonomy.variants = withoutDuplicates(lists.variants);
    // Takes the list as received, not the canonical types built above, since those no longer show
    // the localized spelling an alias has to record.
    taxonomy.typeAliases = typeAliases(lists.types, code);
    // Unlike the type aliases, these lists have no fixed "mul" rows and hold only spellings found
    // in this answer.
    taxonomy.energyTypeAliases = localizedAliases(lists.energyTypes, code, TCGdexCanonicalIndex::energyType);
    taxonomy.stageAliases = localizedAliases(lists.stages, code, TCGdexCanonicalIndex::stage);
    taxonomy.categoryAliases = localizedAliases(lists.categories, code, TCGdexCanonicalIndex::category);
    taxonomy.trainerTypeAliases = localizedAliases(lists.trainerTypes, code, TCGdexCanonicalIndex::trainerType);
    return taxonomy;
}

// Either price source may be missing on its own; its fields then keep their defaults. With both
// missing, only the raw JSON is set.
CatalogRemotePricingSnapshot pricing(const TCGdexPricingDTO& pricing, std::optional<std::string> rawJSON)
{
    CatalogRemotePricingSnapshot snapshot;
    snapshot.rawJSON = std::move(rawJSON);
    if (const auto& tcgplayer = pricing.tcgplayer) {
        snapshot.tcgplayerUpdated = tcgplayer->updated;
        snapshot.tcgplayerCurrency = tcgplayer->unit;
        // The snapshot is indexed by these key strings, not by the field names: firstEdition is
        // stored under "1stEdition". The pointers avoid copying the blocks and stay valid because
        // they point into the argument.
        const std::pair<const char*, const std::optional<TCGdexTCGPlayerVariantDTO>*> variants[] = {
            {"normal", &tcgplayer->normal},           {"holofoil", &tcgplayer->holofoil},
            {"reverse", &tcgplayer->reverse},         {"reverseHolofoil", &tcgplayer->reverseHolofoil},
            {"1stEdition", &tcgplayer->firstEdition}, {"1stEditionHolofoil", &tcgplayer->firstEditionHolofoil},
            {"unlimited", &tcgplayer->unlimited},     {"unlimitedHolofoil", &tcgplayer->unlimitedHolofoil},
        };
        for (const auto& [key, block] : variants) {
            // A variant without a single price gets no key, so finding a key means at least one of
            // its prices is set.
            if (auto prices = variantPrices(*block)) {
                snapshot.tcgplayerVariants.emplace(key, *prices);
            }
        }
    }
    if (const auto& cardmarket = pricing.cardmarket) {
        snapshot.cardmarketUpdated = cardmarket->updated;
        snapshot.cardmarketCurrency = cardmarket->unit;
        snapshot.cardmarketStandard = cardmarketPrices({
            .low = cardmarket->low,
            .average = cardmarket->avg,
            .trend = cardmarket->trend,
            .average1Day = cardmarket->avg1,
            .average7Days = cardmarket->avg7,
            .average30Days = cardmarket->avg30,
        });
        // Kept apart from the standard prices, so either group can be absent while the other is
        // present.
        snapshot.cardmarketHolo = cardmarketPrices({
            .low = cardmarket->lowHolo,
            .average = cardmarket->avgHolo,
            .trend = cardmarket->trendHolo,
            .average1Day = cardmarket->avg1Holo,
            .average7Days = cardmarket->avg7Holo,
            .average30Days = cardmarket->avg30Holo,
        });
    }
    return snapshot;
}

} // namespace tessavane::TCGdexMapper
