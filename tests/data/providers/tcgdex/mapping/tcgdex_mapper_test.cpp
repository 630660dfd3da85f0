/*
 * Checks the step from decoded API records to the catalog's ingest types for sets, cards, brief
 * cards, taxonomy lists and prices. JSON text is decoded into a DTO, and the mapper receives that
 * together with the raw text and the language of the request. Vocabulary fields go through the
 * canonical index, whereas names and other free texts stay as sent. Picture bases are kept and
 * also resolved into artwork files. Many expectations separate an absent value from zero, false or
 * blank text, a difference the mapper must preserve.
 */
#include "data/providers/tcgdex/mapping/tcgdex_canonical_index.h"
#include "data/providers/tcgdex/mapping/tcgdex_mapper.h"
#include "data/providers/tcgdex/records/tcgdex_json_reader.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

// Shared by the JSON texts and the expected URLs, so both sides change together.
const std::string assets = "https://assets.example.test/en/swsh/swsh3";

// Comparing text gives readable failures that include the milliseconds. An absent instant stays
// absent and so cannot equal an expected string.
std::optional<std::string> isoText(const std::optional<Timestamp>& instant)
{
    return instant ? std::optional(ISO8601::string(*instant)) : std::nullopt;
}

// The same text is passed twice, once decoded and once raw, because the mapped set carries the raw
// JSON along with its fields.
CatalogIngestSet mappedSet(const std::string& json, CatalogLanguage language = CatalogLanguage::english)
{
    return TCGdexMapper::set(TCGdexJSON::decode<TCGdexSetDTO>(json), json, language);
}

// Works like mappedSet: the raw text travels beside the decoded card and is expected back in
// rawJSON.
CatalogIngestCard mappedCard(const std::string& json, CatalogLanguage language = CatalogLanguage::english)
{
    return TCGdexMapper::card(TCGdexJSON::decode<TCGdexCardDTO>(json), json, language);
}

TEST(TCGdexMapperTest, ASetMapsFieldByFieldWithResolvedArtwork)
{
    // Several fields compete or are unusable on purpose: two abbreviation blocks name different
    // official codes, tcgOnline offers a third, and the symbol is no URL.
    const std::string json = R"({"id":"swsh3","name":" Ténèbres Embrasées ","logo":")" + assets +
                             R"(/logo","symbol":"not a url","releaseDate":"2020/08/14",
        "cardCount":{"official":189,"total":201,"reverse":150,"holo":30,"normal":160,"firstEd":0},
        "legal":{"standard":false},"serie":{"id":"swsh","name":"Épée et Bouclier"},
        "abbreviation":{"official":"DAA","fr":"TEB"},"abbreviations":{"official":"XXX"},"tcgOnline":"DAA1",
        "cards":[{"id":"swsh3-1","localId":1,"name":"Butterfree V"}]})";
    const auto set = mappedSet(json, CatalogLanguage::french);

    EXPECT_EQ(set.providerID, "swsh3");
    EXPECT_EQ(set.seriesProviderID, "swsh");
    // Names are not trimmed, so the surrounding spaces must survive.
    EXPECT_EQ(set.name, " Ténèbres Embrasées ");
    EXPECT_EQ(set.logoURL, assets + "/logo");
    EXPECT_FALSE(set.symbolURL.has_value());
    // The slashed date has no time or zone and is read as midnight UTC.
    EXPECT_EQ(isoText(set.releaseDate), "2020-08-14T00:00:00.000Z");
    EXPECT_EQ(set.officialCardCount, 189);
    EXPECT_EQ(set.totalCardCount, 201);
    EXPECT_EQ(set.reverseCardCount, 150);
    EXPECT_EQ(set.holoCardCount, 30);
    EXPECT_EQ(set.normalCardCount, 160);
    // Zero is a real count and must not be turned into an absent one.
    EXPECT_EQ(set.firstEditionCardCount, 0);
    // Legality has three states. Standard was sent as false, while expanded was not sent and must
    // stay unknown.
    EXPECT_EQ(set.standardLegal, false);
    EXPECT_FALSE(set.expandedLegal.has_value());
    EXPECT_EQ(set.rawJSON, json);
    // "DAA" from the abbreviation block wins over both "XXX" and the online code "DAA1", which is
    // still kept in its own field.
    EXPECT_EQ(set.officialAbbreviation, "DAA");
    EXPECT_EQ(set.tcgOnlineCode, "DAA1");
    EXPECT_EQ(set.language, "fr");
    // The official code shares a JSON object with the language codes but must not show up as a
    // language.
    EXPECT_EQ(set.languageAbbreviations, (std::map<std::string, std::string>{{"fr", "TEB"}}));
    // The artwork holds a file that can be fetched, while logoURL above keeps the base as sent.
    // The unusable symbol leaves no entry.
    EXPECT_EQ(set.artwork, (CatalogArtworkReference{.logo = assets + "/logo.png"}));
}

TEST(TCGdexMapperTest, SetSeriesAndAbbreviationFallBackAsDocumented)
{
    struct Case {
        std::string json;
        std::string series;
        std::optional<std::string> official;
        std::map<std::string, std::string> languages;
    };
    // A missing series becomes "unknown", but a blank identifier is kept as sent. In the third row
    // the online code "ON" is taken even though the abbreviations block offers "P"; in the fourth,
    // without an abbreviation block or an online code, "P" is used.
    const std::vector<Case> cases{
        {R"({"id":"s","name":"S"})", "unknown", std::nullopt, {}},
        {R"({"id":"s","name":"S","serie":{"id":" "}})", " ", std::nullopt, {}},
        {R"({"id":"s","name":"S","tcgOnline":"ON","abbreviation":{"de":"D"},"abbreviations":{"official":"P"}})",
         "unknown",
         "ON",
         {{"de", "D"}}},
        {R"({"id":"s","name":"S","abbreviations":{"official":"P","it":"I"}})", "unknown", "P", {{"it", "I"}}},
    };
    for (const auto& entry : cases) {
        const auto set = mappedSet(entry.json);
        EXPECT_EQ(set.seriesProviderID, entry.series) << entry.json;
        EXPECT_EQ(set.officialAbbreviation, entry.official) << entry.json;
        EXPECT_EQ(set.languageAbbreviations, entry.languages) << entry.json;
        // Missing counts and legality stay absent and do not turn into 0 or false.
        EXPECT_FALSE(set.officialCardCount.has_value());
        EXPECT_FALSE(set.standardLegal.has_value());
        EXPECT_EQ(set.artwork, CatalogArtworkReference{});
    }
}

TEST(TCGdexMapperTest, ACardMapsWithCanonicalVocabularyAndKeepsFreeTextsAsSent)
{
    // The card is in French, so canonical English values in the result show that the vocabulary
    // was translated. Blank entries, repeated values and mixed number and text forms are included
    // to pin how each list treats them.
    const std::string json = R"({"id":"swsh3-136","localId":136,"name":" Fouinar ","image":")" + assets + R"(/136",
        "category":"Pokémon","illustrator":"tetsuya koizumi","rarity":" Peu Commune","hp":110,
        "types":["  ","  Incolore ","Colorless","Feu"],"evolveFrom":"Fouinette","description":"Texte",
        "effect":"Règle","stage":"Niveau 1","suffix":"Escouade","retreat":1,"regulationMark":" D ",
        "dexId":[162,162],"level":"X",
        "attacks":[{"name":"Queue","effect":"Pioche","damage":90,"cost":["Incolore"," "]},{"name":"Morsure","damage":"30+"}],
        "abilities":[{"name":"Fuite","type":"Talent","effect":"Fuit."}],
        "weaknesses":[{"type":"Combat","value":"×2"},{"type":"  "}],"resistances":[{"type":"Psy","value":"-30"}],
        "variants":{"normal":true,"holo":false,"wPromo":true},
        "set":{"id":"swsh3","name":"Ténèbres","logo":")" +
                             assets + R"(/logo","symbol":")" + assets + R"(/symbol",
               "cardCount":{"official":189,"total":201}},
        "updated":"2024-01-02T03:04:05.250Z","legal":{"expanded":true},"item":{"effect":"Soin"},
        "trainerType":"Objet","energyType":"Spéciale"})";
    const auto card = mappedCard(json, CatalogLanguage::french);

    EXPECT_EQ(card.providerID, "swsh3-136");
    EXPECT_EQ(card.setProviderID, "swsh3");
    EXPECT_EQ(card.name, " Fouinar ");
    // The number 136 becomes text, since local identifiers may also hold letters or leading zeros.
    EXPECT_EQ(card.localID, "136");
    EXPECT_EQ(card.imageURL, assets + "/136");
    EXPECT_EQ(card.category, "Pokemon");
    // Rarity keeps its leading space, in contrast to the regulation mark " D ", which is trimmed
    // to "D".
    EXPECT_EQ(card.rarity, " Peu Commune");
    EXPECT_EQ(card.illustrator, "tetsuya koizumi");
    EXPECT_EQ(card.hp, 110);
    EXPECT_EQ(card.stage, "Stage1");
    // The blank entry is dropped, and the other three keep their order. "Incolore" and "Colorless"
    // become the same type and both stay, because repeats on a card are not merged.
    EXPECT_EQ(card.types, (std::vector<std::string>{"Colorless", "Colorless", "Fire"}));
    EXPECT_EQ(card.evolveFrom, "Fouinette");
    EXPECT_EQ(card.description, "Texte");
    EXPECT_EQ(card.retreat, 1);
    EXPECT_EQ(card.regulationMark, "D");
    // Repeated numbers are kept here, unlike in the taxonomy lists.
    EXPECT_EQ(card.dexIDs, (std::vector<std::int64_t>{162, 162}));
    EXPECT_EQ(card.suffix, "TAG TEAM-GX");
    // Damage is stored as text, so the number 90 and the text "30+" fit the same field. The blank
    // cost is dropped, and an attack without a cost gets an empty list.
    EXPECT_EQ(card.attacks, (std::vector<CatalogIngestAttack>{
                                {"Queue", "Pioche", "90", {"Colorless"}},
                                {"Morsure", std::nullopt, "30+", {}},
                            }));
    EXPECT_EQ(card.abilities, (std::vector<CatalogIngestAbility>{{"Fuite", "Talent", "Fuit."}}));
    // A blank type is kept as sent here, whereas blank entries in types and attack costs are
    // dropped. Its missing value stays absent.
    EXPECT_EQ(card.weaknesses, (std::vector<CatalogIngestTypedValue>{{"Fighting", "×2"}, {"  ", std::nullopt}}));
    EXPECT_EQ(card.resistances, (std::vector<CatalogIngestTypedValue>{{"Psychic", "-30"}}));
    // The key "wPromo" sets promo. The flags not named here keep their defaults, so a flag set by
    // mistake would fail the comparison.
    EXPECT_EQ(card.variants, (CatalogIngestVariants{.normal = true, .promo = true}));
    // Neither the card nor its set block carries a release date, and the updated instant must not
    // be used in its place.
    EXPECT_FALSE(card.releaseDate.has_value());
    EXPECT_EQ(isoText(card.updatedAt), "2024-01-02T03:04:05.250Z");
    EXPECT_TRUE(card.isFullyHydrated);
    EXPECT_EQ(card.rawJSON, json);
    EXPECT_EQ(card.trainerType, "Item");
    EXPECT_EQ(card.energyType, "Special");
    // The trainer type comes first and the energy type second, so "Item" is the primary subtype
    // when both are present.
    EXPECT_EQ(card.primarySubtype, "Item");
    EXPECT_EQ(card.subtypes, (std::vector<std::string>{"Item", "Special"}));
    // Both sizes are derived from the one base, which imageURL keeps without a file name.
    EXPECT_EQ(card.artwork,
              (CatalogArtworkReference{.small = assets + "/136/low.webp", .large = assets + "/136/high.webp"}));
    EXPECT_EQ(card.setName, "Ténèbres");
    EXPECT_EQ(card.setLogoURL, assets + "/logo");
    EXPECT_EQ(card.setSymbolURL, assets + "/symbol");
    // The official count becomes the printed total and the overall count the known total; swapping
    // them would give 201 and 189.
    EXPECT_EQ(card.setPrintedTotal, 189);
    EXPECT_EQ(card.setKnownTotal, 201);
    // The card's own effect becomes the rules text, while the effect inside the item block goes to
    // itemEffect. The item has no name, and that alone does not discard its effect.
    EXPECT_EQ(card.rulesText, "Règle");
    EXPECT_EQ(card.level, "X");
    EXPECT_FALSE(card.standardLegal.has_value());
    EXPECT_EQ(card.expandedLegal, true);
    EXPECT_EQ(card.language, "fr");
    EXPECT_FALSE(card.itemName.has_value());
    EXPECT_EQ(card.itemEffect, "Soin");
}

TEST(TCGdexMapperTest, ABareCardGetsTheFixedDefaults)
{
    // An unreadable date and the mark "None" both become absent values instead of failing the
    // card. Without a set block the set identifier is an empty string, not a missing one.
    const auto card = mappedCard(
        R"({"id":"x-7","localId":"007","name":"N","updated":"yesterday","regulationMark":"None","energyType":"Basic"})");
    EXPECT_EQ(card.setProviderID, "");
    // Text identifiers keep their leading zeros; a detour through a number would turn "007" into
    // "7".
    EXPECT_EQ(card.localID, "007");
    EXPECT_FALSE(card.imageURL.has_value());
    EXPECT_EQ(card.artwork, CatalogArtworkReference{});
    EXPECT_EQ(card.variants, CatalogIngestVariants{});
    EXPECT_TRUE(card.types.empty());
    EXPECT_TRUE(card.attacks.empty());
    EXPECT_FALSE(card.updatedAt.has_value());
    EXPECT_FALSE(card.regulationMark.has_value());
    EXPECT_EQ(card.energyType, "Normal");
    // With no trainer type present, the energy type moves up to primary subtype.
    EXPECT_EQ(card.primarySubtype, "Normal");
    EXPECT_EQ(card.subtypes, std::vector<std::string>{"Normal"});
    EXPECT_FALSE(card.setName.has_value());
    EXPECT_FALSE(card.setPrintedTotal.has_value());
    // Hydration depends on the kind of record that was mapped, not on how many fields were filled.
    EXPECT_TRUE(card.isFullyHydrated);
    EXPECT_EQ(card.language, "en");
}

TEST(TCGdexMapperTest, BriefCardsCarryOnlyTheNormalVariantAndWhatTheBriefSays)
{
    const auto withImage = TCGdexJSON::decode<TCGdexCardBriefDTO>(
        R"({"id":"swsh3-7","localId":7,"name":"Bulbizarre","image":")" + assets + R"(/7"})");
    const auto releaseDate = ISO8601::date(std::string_view("2020-08-14"));
    // The brief record names neither its set nor a release date, so the caller supplies both. The
    // image URL ends in "/7", which is the base for the two files below.
    const auto card = TCGdexMapper::briefCard(withImage, "swsh3", releaseDate, CatalogLanguage::german);

    // Building the whole expected card and comparing it at once also catches a field that
    // briefCard fills without having a source for it.
    CatalogIngestCardData expected;
    expected.providerID = "swsh3-7";
    expected.setProviderID = "swsh3";
    expected.name = "Bulbizarre";
    expected.localID = "7";
    expected.imageURL = assets + "/7";
    expected.variants = {.normal = true};
    expected.releaseDate = releaseDate;
    expected.isFullyHydrated = false;
    expected.language = "de";
    EXPECT_EQ(card, CatalogIngestCard(expected, CatalogArtworkReference{.small = assets + "/7/low.webp",
                                                                        .large = assets + "/7/high.webp"}));

    // An empty set identifier and a missing date are accepted, and the normal variant is set even
    // without a picture.
    const auto withoutImage =
        TCGdexMapper::briefCard(TCGdexJSON::decode<TCGdexCardBriefDTO>(R"({"id":"a","localId":"A1","name":"N"})"), "",
                                std::nullopt, CatalogLanguage::english);
    EXPECT_EQ(withoutImage.localID, "A1");
    EXPECT_EQ(withoutImage.artwork, CatalogArtworkReference{});
    EXPECT_EQ(withoutImage.variants, (CatalogIngestVariants{.normal = true}));
}

TEST(TCGdexMapperTest, TaxonomyListsAreCanonicalUniqueAndOrdered)
{
    // The lists mix German and English names, repeats, blanks and unknown words, because each
    // output list has its own rules for cleaning and ordering.
    const auto taxonomy = TCGdexMapper::taxonomy(
        CatalogLanguage::german,
        {
            .types = {"Farblos", "Pflanze", "Feuer", "Pflanze", "Zauber", " ", "farblos", "Grass", "Aura"},
            .rarities = {"Rare", " Rare", "Rare", ""},
            .categories = {"Pokémon", "Trainer", "Pokemon"},
            .illustrators = {"Ken Sugimori", "Ken Sugimori"},
            .stages = {"Basis", "Phase 1", "Basis"},
            .hpValues = {120, 60, 120},
            .retreatCosts = {2, 0, 1},
            .dexIDs = {25, 1, 25},
            .energyTypes = {"Basis", "Spezial", "Basis"},
            .regulationMarks = {"D", " ", "NONE", "none", "D", "E"},
            .suffixes = {"EX", "Legende", " "},
            .trainerTypes = {"Itemkarte", "Stadionkarte"},
            .variants = {"normal", "holo", "normal"},
        });

    std::vector<std::string> typeNames;
    for (const auto& type : taxonomy.tcgTypes) {
        EXPECT_EQ(type.providerID, type.name);
        typeNames.push_back(type.name);
    }
    // Known types come in a canonical order, not in that of the request, where "Farblos" was
    // first. Unknown ones follow in the order sent, "Zauber" before "Aura". "Pflanze" and "Grass"
    // merge into one entry.
    EXPECT_EQ(typeNames, (std::vector<std::string>{"Grass", "Fire", "Colorless", "Zauber", "Aura"}));
    // Rarities are compared as exact text: the repeated "Rare" is removed, but " Rare" with a
    // space and the empty string remain entries of their own.
    EXPECT_EQ(taxonomy.rarities, (std::vector<CatalogIngestRarity>{{"Rare", "Rare"}, {" Rare", " Rare"}, {"", ""}}));
    // Repeats are removed after translation, so "Pokémon" and "Pokemon" leave one entry at the
    // place of the first.
    EXPECT_EQ(taxonomy.categories, (std::vector<std::string>{"Pokemon", "Trainer"}));
    EXPECT_EQ(taxonomy.illustrators, std::vector<std::string>{"Ken Sugimori"});
    EXPECT_EQ(taxonomy.stages, (std::vector<std::string>{"Basic", "Phase 1"}));
    // Numeric lists are sorted ascending and freed of repeats, while text lists such as stages
    // keep the order of first appearance.
    EXPECT_EQ(taxonomy.hpValues, (std::vector<std::int64_t>{60, 120}));
    EXPECT_EQ(taxonomy.retreatCosts, (std::vector<std::int64_t>{0, 1, 2}));
    EXPECT_EQ(taxonomy.dexIDs, (std::vector<std::int64_t>{1, 25}));
    EXPECT_EQ(taxonomy.energyTypes, (std::vector<std::string>{"Normal", "Special"}));
    // Blank marks and "none" in either letter case disappear before the list is built, leaving "D"
    // once and "E".
    EXPECT_EQ(taxonomy.regulationMarks, (std::vector<std::string>{"D", "E"}));
    EXPECT_EQ(taxonomy.suffixes, (std::vector<std::string>{"EX", "Legend"}));
    EXPECT_EQ(taxonomy.trainerTypes, (std::vector<std::string>{"Item", "Stadium"}));
    EXPECT_EQ(taxonomy.variants, (std::vector<std::string>{"normal", "holo"}));

    // Localized names join the persisted rows under the request's language; a name given again in another letter
    // case ("farblos") and names that are already canonical add nothing.
    auto expectedTypeAliases = TCGdexCanonicalIndex::persistedTypeAliases();
    // New rows follow the order of the request, so "Farblos" comes first although Colorless is
    // third among the sorted types. The unknown "Zauber" and "Aura" add no row, since their name
    // did not change.
    expectedTypeAliases.push_back({"Colorless", "de", "Farblos"});
    expectedTypeAliases.push_back({"Grass", "de", "Pflanze"});
    expectedTypeAliases.push_back({"Fire", "de", "Feuer"});
    EXPECT_EQ(taxonomy.typeAliases, expectedTypeAliases);
    // Repeats are kept in this list: "Basis" was sent twice and gives two rows, whereas the
    // repeated "Pflanze" gave just one type alias.
    EXPECT_EQ(taxonomy.energyTypeAliases,
              (std::vector<CatalogIndexedAlias>{
                  {"Normal", "de", "Basis"}, {"Special", "de", "Spezial"}, {"Normal", "de", "Basis"}}));
    EXPECT_EQ(taxonomy.stageAliases,
              (std::vector<CatalogIndexedAlias>{{"Basic", "de", "Basis"}, {"Basic", "de", "Basis"}}));
    // A row arises where the canonical name differs from the text sent, so "Trainer" and "Pokemon"
    // add none.
    EXPECT_EQ(taxonomy.categoryAliases, (std::vector<CatalogIndexedAlias>{{"Pokemon", "de", "Pokémon"}}));
    EXPECT_EQ(taxonomy.trainerTypeAliases,
              (std::vector<CatalogIndexedAlias>{{"Item", "de", "Itemkarte"}, {"Stadium", "de", "Stadionkarte"}}));
}

TEST(TCGdexMapperTest, WithoutTypesTheTypeAliasesAreThePersistedOnes)
{
    // The persisted rows do not depend on the request, so even an empty taxonomy carries them.
    EXPECT_EQ(TCGdexMapper::taxonomy(CatalogLanguage::english, {}).typeAliases,
              TCGdexCanonicalIndex::persistedTypeAliases());
}

TEST(TCGdexMapperTest, PricingBecomesASnapshotKeyedByVariant)
{
    // The sample holds an empty price block, prices of zero and below, a numeric and a textual
    // update time, and two spellings of the same holo average.
    const std::string json = R"({"id":"c","pricing":{
        "tcgplayer":{"updated":1700000000,"unit":"USD","normal":{},"reverse-holofoil":{"marketPrice":2.5},
                     "1st-edition-holofoil":{"lowPrice":0,"directLowPrice":-1},"unlimited":{"highPrice":9}},
        "cardmarket":{"updated":"2024-05-01","unit":"EUR","avg-holo":4,"avgHolo":3}}})";
    const auto envelope = TCGdexJSON::decode<TCGdexPricingEnvelopeDTO>(json);
    const auto snapshot = TCGdexMapper::pricing(*envelope.pricing, json);

    const CatalogRemoteVariantPrices reverse{.market = 2.5};
    // The empty "normal" block leaves no entry. One reverse-holofoil block is stored under two
    // keys with equal prices, so a lookup by either name finds it. The prices 0 and -1 count as
    // values and keep their block.
    EXPECT_EQ(snapshot.tcgplayerVariants, (std::map<std::string, CatalogRemoteVariantPrices>{
                                              {"reverse", reverse},
                                              {"reverseHolofoil", reverse},
                                              {"1stEditionHolofoil", {.low = 0.0, .directLow = -1.0}},
                                              {"unlimited", {.high = 9.0}},
                                          }));
    // A numeric time is written as the text of a floating-point number, hence the ".0"; a time
    // sent as text is kept unchanged.
    EXPECT_EQ(snapshot.tcgplayerUpdated, "1700000000.0");
    EXPECT_EQ(snapshot.tcgplayerCurrency, "USD");
    EXPECT_EQ(snapshot.cardmarketUpdated, "2024-05-01");
    EXPECT_EQ(snapshot.cardmarketCurrency, "EUR");
    // The cardmarket block holds holo figures alone, so there is no standard entry instead of one
    // with empty fields.
    EXPECT_FALSE(snapshot.cardmarketStandard.has_value());
    // Where both spellings are present, the hyphenated "avg-holo" with 4 wins over "avgHolo" with
    // 3.
    EXPECT_EQ(snapshot.cardmarketHolo, (CatalogRemoteCardmarketPrices{.average = 4.0}));
    EXPECT_EQ(snapshot.rawJSON, json);
    EXPECT_FALSE(snapshot.isEmpty());
}

TEST(TCGdexMapperTest, PricingWithoutBlocksIsAnEmptySnapshotWithItsRawJSON)
{
    // The raw text is stored but does not count as a price, so the snapshot still reports itself
    // as empty.
    const auto snapshot = TCGdexMapper::pricing({}, std::string("{}"));
    EXPECT_EQ(snapshot, (CatalogRemotePricingSnapshot{.rawJSON = "{}"}));
    EXPECT_TRUE(snapshot.isEmpty());

    // The record is filled by hand with a single standard average. That is enough for a standard
    // entry, while the holo entry and the currency stay absent.
    TCGdexPricingDTO standardOnly;
    standardOnly.cardmarket = TCGdexCardmarketPricingDTO{};
    standardOnly.cardmarket->avg7 = 1.25;
    const auto cardmarket = TCGdexMapper::pricing(standardOnly, std::nullopt);
    EXPECT_EQ(cardmarket.cardmarketStandard, (CatalogRemoteCardmarketPrices{.average7Days = 1.25}));
    EXPECT_FALSE(cardmarket.cardmarketHolo.has_value());
    EXPECT_FALSE(cardmarket.cardmarketCurrency.has_value());
}

} // namespace
} // namespace tessavane
