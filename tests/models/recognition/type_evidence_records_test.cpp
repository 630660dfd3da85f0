/*
 * Checks the JSON form, equality and hashing of the records that explain how a card's type was
 * decided. A fully filled sample and an empty one mark the two ends: each must survive a round
 * trip, and the empty one shows which keys are required. Other tests damage one key at a time and
 * expect a decoding error. The word tables tie each source and status to its stored text, which
 * the decoders depend on.
 */
#include "foundation/json/json_coding.h"
#include "models/recognition/catalog_type_resolution.h"
#include "models/recognition/energy_type_evidence.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

namespace tessavane {
namespace {

// Fills all 17 keys the record can write, so a field dropped in either direction breaks the round
// trip. The header, title and center types differ, as do their confidences, so two swapped fields
// would show up as well. Each call returns a new value, which lets tests edit one copy and compare
// it with another.
EnergyTypeEvidence typeEvidenceFullRecord()
{
    const CardTypeSymbolEvidence header{
        .detectedType = PokemonTypeClassification::water,
        .confidence = 0.7,
        .cropQuality = 0.6,
        .x = 0.8,
        .y = 0.05,
        .width = 0.06,
        .height = 0.04,
        .status = HeaderTypeSymbolStatus::detected,
        .classification = DetectedTypeClassification{.type = PokemonTypeClassification::water, .confidence = 0.7}};
    const EnergyTitleSymbolEvidence title{.detectedType = PokemonTypeClassification::fire,
                                          .confidence = 0.5,
                                          .cropQuality = 0.4,
                                          .x = 0.1,
                                          .y = 0.2,
                                          .width = 0.3,
                                          .height = 0.4,
                                          .energyTokenFound = true,
                                          .cropObtained = true,
                                          .classified = true,
                                          .holeCount = 2,
                                          .occupancy = 0.33,
                                          .topCandidates = "fire:0.50 water:0.20"};
    return {.footerType = PokemonTypeClassification::fire,
            .footerConfidence = 1.0,
            .headerSymbolType = PokemonTypeClassification::water,
            .headerSymbolConfidence = 0.7,
            .titleSymbolType = PokemonTypeClassification::fire,
            .titleSymbolConfidence = 0.5,
            .centerSymbolType = PokemonTypeClassification::dark,
            .centerSymbolConfidence = 0.3,
            .resolvedType = PokemonTypeClassification::fire,
            .resolvedConfidence = 1.0,
            .resolutionSource = EnergyTypeResolutionSource::exactFooterCatalogIdentity,
            .disagreement = true,
            .headerSymbol = header,
            .titleSymbol = title,
            .visualCenter = DetectedTypeClassification{.type = PokemonTypeClassification::dark, .confidence = 0.3},
            .catalogCardName = "Fire Energy",
            .catalogTypeInvariantFailed = true};
}

// Collects only the top-level keys; nested records are not descended into. As a set, the result
// can be compared with an expected list whatever the order.
std::set<std::string> typeEvidenceKeys(const nlohmann::json& json)
{
    std::set<std::string> keys;
    for (const auto& item : json.items()) {
        keys.insert(item.key());
    }
    return keys;
}

TEST(EnergyTypeEvidenceTest, RoundTripsWithNestedRecordsAndTypesAsCodes)
{
    const auto evidence = typeEvidenceFullRecord();
    const nlohmann::json json = evidence;
    // The count guards against a key that is written but never read back, which the round trip
    // alone would not notice.
    EXPECT_EQ(json.size(), 17u);
    EXPECT_EQ(json.at("resolvedType"), "fire");
    EXPECT_EQ(json.at("headerSymbol").at("status"), "detected");
    EXPECT_EQ(json.at("titleSymbol").at("holeCount"), 2);
    EXPECT_EQ(json.get<EnergyTypeEvidence>(), evidence);
}

TEST(EnergyTypeEvidenceTest, EmptyEvidenceWritesExactlyTheRequiredKeys)
{
    const EnergyTypeEvidence empty;
    const nlohmann::json json = empty;
    // These eight are plain values and are written even in an empty record. The other nine of the
    // 17 keys are optional and must not appear.
    const std::set<std::string> required{"footerConfidence",       "headerSymbolConfidence",    "titleSymbolConfidence",
                                         "centerSymbolConfidence", "resolvedConfidence",        "resolutionSource",
                                         "disagreement",           "catalogTypeInvariantFailed"};
    EXPECT_EQ(typeEvidenceKeys(json), required);
    // The default source is written as a word of its own, so "unknown" differs from a missing key,
    // which is an error.
    EXPECT_EQ(json.at("resolutionSource"), "unknown");
    EXPECT_EQ(json.get<EnergyTypeEvidence>(), empty);

    for (const auto& key : required) {
        // Erasing from a new copy each time tests every required key alone.
        auto missing = json;
        missing.erase(key);
        EXPECT_THROW(missing.get<EnergyTypeEvidence>(), JSONCoding::DecodingError) << key;
    }
}

TEST(EnergyTypeEvidenceTest, MissingOrNullOptionalKeysDecodeAsAbsent)
{
    // The nine optional keys are split into two groups: five are erased and four set to null. Both
    // must decode to an absent value.
    nlohmann::json json = typeEvidenceFullRecord();
    for (const auto* key : {"headerSymbol", "titleSymbol", "visualCenter", "catalogCardName", "footerType"}) {
        json.erase(key);
    }
    for (const auto* key : {"headerSymbolType", "titleSymbolType", "centerSymbolType", "resolvedType"}) {
        json[key] = nullptr;
    }
    const auto decoded = json.get<EnergyTypeEvidence>();
    EXPECT_FALSE(decoded.headerSymbol || decoded.titleSymbol || decoded.visualCenter || decoded.catalogCardName);
    EXPECT_FALSE(decoded.footerType || decoded.headerSymbolType || decoded.titleSymbolType ||
                 decoded.centerSymbolType || decoded.resolvedType);
    // The flag is true in the sample, so this shows that the keys left in place are still read.
    EXPECT_TRUE(decoded.catalogTypeInvariantFailed);
}

TEST(EnergyTypeEvidenceTest, BrokenNestedRecordsAndSourcesFailTheEvidence)
{
    const nlohmann::json valid = typeEvidenceFullRecord();
    // Every variant below starts from the valid record and gets one change, so the expected error
    // has a single cause. Here the status word inside a nested record is unknown, and that must
    // fail the whole evidence.
    auto badStatus = valid;
    badStatus["headerSymbol"]["status"] = "found";
    EXPECT_THROW(badStatus.get<EnergyTypeEvidence>(), JSONCoding::DecodingError);

    // The hole count is a whole number; 1.5 must be refused, not cut down to 1.
    auto fractionalHoles = valid;
    fractionalHoles["titleSymbol"]["holeCount"] = 1.5;
    EXPECT_THROW(fractionalHoles.get<EnergyTypeEvidence>(), JSONCoding::DecodingError);

    // Required keys inside a nested record are enforced too, although the nested record itself is
    // optional.
    auto missingClassified = valid;
    missingClassified["titleSymbol"].erase("classified");
    EXPECT_THROW(missingClassified.get<EnergyTypeEvidence>(), JSONCoding::DecodingError);

    // Types are stored by code, as in "electric". The game term "lightning" is a display word and
    // is not accepted.
    auto badType = valid;
    badType["resolvedType"] = "lightning";
    EXPECT_THROW(badType.get<EnergyTypeEvidence>(), JSONCoding::DecodingError);

    // The counterpart to the failures above: another valid source word decodes normally.
    auto consensus = valid;
    consensus["resolutionSource"] = "consensus";
    EXPECT_EQ(consensus.get<EnergyTypeEvidence>().resolutionSource, EnergyTypeResolutionSource::consensus);
}

TEST(EnergyTypeEvidenceTest, EvidencesDifferingInADiagnosticAreUnequalAndHashApart)
{
    // The change from 0.33 to 0.34 sits in a nested diagnostic field, so equality and hashing must
    // both reach into the nested record. Different values may in general share a hash; the check
    // holds for these samples only.
    auto other = typeEvidenceFullRecord();
    other.titleSymbol->occupancy = 0.34;
    EXPECT_NE(other, typeEvidenceFullRecord());
    EXPECT_NE(other.hashValue(), typeEvidenceFullRecord().hashValue());
    EXPECT_EQ(typeEvidenceFullRecord().hashValue(), typeEvidenceFullRecord().hashValue());
    // Clearing an optional must change the hash as well, not just replacing a number.
    auto renamed = typeEvidenceFullRecord();
    renamed.catalogCardName = std::nullopt;
    EXPECT_NE(renamed.hashValue(), typeEvidenceFullRecord().hashValue());
}

TEST(EnergyTypeEvidenceTest, OnlyTheTwoFooterSourcesAreCatalogAuthoritative)
{
    // A new source needs a decision here on whether it counts as authoritative. Consensus among
    // footer candidates does, plain consensus does not.
    const std::pair<const char*, bool> cases[] = {
        {"exactFooterCatalogIdentity", true},
        {"footerCandidateConsensus", true},
        {"headerRowSymbol", false},
        {"titleSymbol", false},
        {"centerSymbol", false},
        {"consensus", false},
        {"unknown", false},
    };
    for (const auto& [word, authoritative] : cases) {
        const auto source = energyTypeResolutionSourceFromString(word);
        // This must stop the test on failure, because the lines below dereference the optional.
        ASSERT_TRUE(source) << word;
        EXPECT_EQ(toString(*source), word);
        EXPECT_EQ(isCatalogAuthoritative(*source), authoritative) << word;
    }
}

TEST(CatalogTypeResolutionTest, RoundTripsAndRejectsSourcesOfTheEnergyEvidence)
{
    // Leaves visualFallbackUsed at its default while setting the flags next to it, so mixing up
    // the three flags would break the comparison.
    const CatalogTypeResolution exact{.type = PokemonTypeClassification::electric,
                                      .source = CatalogTypeResolutionSource::exactCatalogIdentity,
                                      .confidence = 1.0,
                                      .catalogCardID = "sv1-81",
                                      .catalogCardName = "Pikachu",
                                      .visualFallbackInvoked = true,
                                      .visualIgnoredBecauseIdentity = true};
    nlohmann::json json = exact;
    EXPECT_EQ(json.at("source"), "exactCatalogIdentity");
    EXPECT_EQ(json.at("type"), "electric");
    EXPECT_EQ(json.get<CatalogTypeResolution>(), exact);

    // The default record writes its source, confidence and three flags. The type, card id and card
    // name are optional and stay out.
    const CatalogTypeResolution unknown;
    const nlohmann::json bare = unknown;
    EXPECT_EQ(typeEvidenceKeys(bare), (std::set<std::string>{"source", "confidence", "visualFallbackInvoked",
                                                             "visualFallbackUsed", "visualIgnoredBecauseIdentity"}));
    EXPECT_EQ(bare.get<CatalogTypeResolution>(), unknown);

    // The word is valid for the energy evidence but not here: the two source lists are separate
    // and must not be merged.
    json["source"] = "consensus";
    EXPECT_THROW(json.get<CatalogTypeResolution>(), JSONCoding::DecodingError);
    // Restores the valid record first; otherwise the bad source left from above would cause the
    // error and the missing flag would go untested.
    json = exact;
    json.erase("visualFallbackUsed");
    EXPECT_THROW(json.get<CatalogTypeResolution>(), JSONCoding::DecodingError);
}

TEST(CardTypeSymbolEvidenceTest, RoundTripsAndKnowsTheFourStatuses)
{
    for (const auto* word : {"detected", "typeSymbolUnavailable", "multipleSymbols", "layoutUnsupported"}) {
        const auto status = headerTypeSymbolStatusFromString(word);
        ASSERT_TRUE(status) << word;
        EXPECT_EQ(toString(*status), word);
    }
    // Status words are case-sensitive, and an unknown one gives an empty result instead of an
    // error.
    EXPECT_FALSE(headerTypeSymbolStatusFromString("Detected"));
    // Copies the nested record out, since the evidence it belongs to is a temporary that is gone
    // after this statement. A reference would dangle.
    const auto header = *typeEvidenceFullRecord().headerSymbol;
    nlohmann::json json = header;
    EXPECT_EQ(json.get<CardTypeSymbolEvidence>(), header);
    json.erase("cropQuality");
    EXPECT_THROW(json.get<CardTypeSymbolEvidence>(), JSONCoding::DecodingError);
}

} // namespace
} // namespace tessavane
