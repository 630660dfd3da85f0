/*
 * Pins the JSON form, equality and hash of the evidence for a type symbol found in a card's
 * header. Two builders supply a fully populated region and a fully populated evidence value that
 * contains it, and the tests either round-trip that value or change one place in it. Together they
 * fix an asymmetry: empty optionals are left out when writing, while reading accepts them as
 * missing or null. A missing required key, an unknown enum text or a malformed rectangle makes the
 * whole record fail to decode.
 */
#include "foundation/json/json_coding.h"
#include "models/recognition/card_type_symbol_evidence.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

// Both optional bounds are filled, so a round trip covers them and a test can clear one to see its
// key disappear.
HeaderTypeSymbolRegion symbolEvidenceRegion()
{
    return {.cardFamily = CardFamily::pokemon,
            .layoutProfile = HeaderTypeSymbolLayoutProfile::pokemonStandardHP,
            .searchRect = {.x = 0.7, .y = 0.012, .width = 0.28, .height = 0.15},
            .expectedScaleRangeMin = 0.045,
            .expectedScaleRangeMax = 0.18,
            .titleRowBounds = NormalizedRect{.x = 0.05, .y = 0.03, .width = 0.5, .height = 0.06},
            .hpBounds = NormalizedRect{.x = 0.72, .y = 0.03, .width = 0.12, .height = 0.05},
            .layoutConfidence = 0.92};
}

// Every optional is engaged, which the tests rely on when they write through the region or address
// JSON paths beneath it. There are two candidates because the tests reach for index 1.
CardTypeSymbolEvidence symbolEvidenceDetected()
{
    return {.detectedType = PokemonTypeClassification::fire,
            .confidence = 0.81,
            .cropQuality = 0.7,
            .x = 0.84,
            .y = 0.03,
            .width = 0.08,
            .height = 0.06,
            .topCandidates = {{PokemonTypeClassification::fire, 0.81}, {PokemonTypeClassification::fighting, 0.4}},
            .source = CardTypeSymbolSource::headerRowSymbol,
            .status = HeaderTypeSymbolStatus::detected,
            .region = symbolEvidenceRegion(),
            .classification = DetectedTypeClassification{.type = PokemonTypeClassification::fire, .confidence = 0.81},
            .layoutConfidence = 0.92,
            .extractionMS = 1.5,
            .segmentationMS = 0.4,
            .classificationMS = 2.25,
            .totalMS = 4.5};
}

TEST(CardTypeSymbolEvidenceTest, ATrainersEvidenceWritesOnlyTheRequiredKeys)
{
    // Everything but the total time keeps its default, so the assertions below also pin the
    // default status, source and empty candidate list.
    const CardTypeSymbolEvidence trainer{.totalMS = 0.3};
    const nlohmann::json json = trainer;
    for (const auto* key : {"detectedType", "region", "classification"}) {
        EXPECT_FALSE(json.contains(key)) << key;
    }
    EXPECT_EQ(json.at("status"), "typeSymbolUnavailable");
    EXPECT_EQ(json.at("source"), "headerRowSymbol");
    EXPECT_EQ(json.at("topCandidates"), nlohmann::json::array());
    EXPECT_EQ(json.at("totalMS"), 0.3);
    // The evidence builder above names 17 fields; without the three empty optionals, 17 - 3 = 14
    // keys remain. A new required field changes this number.
    EXPECT_EQ(json.size(), 14u);
    EXPECT_EQ(json.get<CardTypeSymbolEvidence>(), trainer);
}

TEST(CardTypeSymbolEvidenceTest, RoundTripsWithRectanglesAsOriginAndSizePairs)
{
    const auto evidence = symbolEvidenceDetected();
    const nlohmann::json json = evidence;
    // A rectangle is written as two pairs, origin first and then size: x 0.7 and y 0.012, followed
    // by width 0.28 and height 0.15. It is neither an object nor a flat list of four.
    EXPECT_EQ(json.at("region").at("searchRect"), nlohmann::json::parse("[[0.7, 0.012], [0.28, 0.15]]"));
    EXPECT_EQ(json.at("region").at("layoutProfile"), "pokemonStandardHP");
    EXPECT_EQ(json.at("region").at("cardFamily"), "pokemon");
    EXPECT_EQ(json.at("topCandidates").at(1), nlohmann::json::parse(R"({"type": "fighting", "score": 0.4})"));
    const auto decoded = json.get<CardTypeSymbolEvidence>();
    EXPECT_EQ(decoded, evidence);
    EXPECT_EQ(decoded.hashValue(), evidence.hashValue());

    // Checking each member separately catches a pair read in the wrong order with a clear message
    // about which coordinate moved.
    const auto rect = decoded.region->searchRect;
    EXPECT_EQ(rect.x, 0.7);
    EXPECT_EQ(rect.y, 0.012);
    EXPECT_EQ(rect.width, 0.28);
    EXPECT_EQ(rect.height, 0.15);

    // Clearing one optional bound must drop its key instead of writing null, and the shorter
    // object must still decode to an equal region.
    auto withoutHP = symbolEvidenceRegion();
    withoutHP.hpBounds.reset();
    const nlohmann::json regionJSON = withoutHP;
    EXPECT_FALSE(regionJSON.contains("hpBounds"));
    EXPECT_EQ(regionJSON.get<HeaderTypeSymbolRegion>(), withoutHP);
}

TEST(CardTypeSymbolEvidenceTest, OptionalsMayBeMissingOrNullAndTheCentreSourceIsAccepted)
{
    // Covers both ways of being empty: the classification key is removed, while the region and the
    // detected type are present but null.
    nlohmann::json json = symbolEvidenceDetected();
    json.erase("classification");
    json["region"] = nullptr;
    json["detectedType"] = nullptr;
    json["source"] = "centerDiagnostic";
    const auto decoded = json.get<CardTypeSymbolEvidence>();
    EXPECT_FALSE(decoded.classification || decoded.region || decoded.detectedType);
    EXPECT_EQ(decoded.source, CardTypeSymbolSource::centerDiagnostic);
}

TEST(CardTypeSymbolEvidenceTest, MissingKeysUnknownTextsAndMalformedRectanglesFailTheRecord)
{
    const nlohmann::json valid = symbolEvidenceDetected();
    // One way to damage a valid document: the pointer names the place, and the value replaces what
    // is there.
    struct SymbolEvidenceBreak {
        const char* what;
        nlohmann::json::json_pointer pointer;
        std::optional<nlohmann::json> value; // none removes the key
    };
    using Pointer = nlohmann::json::json_pointer;
    // Each row breaks a single place in an otherwise valid document, so a throw can be put down to
    // that row. Enum texts must match in case as well, hence "Pokemon" fails where "pokemon"
    // decodes. A bound that may be absent still fails the record when it is present and malformed,
    // as the short pair shows.
    const SymbolEvidenceBreak breaks[] = {
        {"no totalMS", Pointer("/totalMS"), std::nullopt},
        {"no topCandidates", Pointer("/topCandidates"), std::nullopt},
        {"no layoutConfidence in the region", Pointer("/region/layoutConfidence"), std::nullopt},
        {"layout profile energy", Pointer("/region/layoutProfile"), "energy"},
        {"unknown status", Pointer("/status"), "found"},
        {"unknown source", Pointer("/source"), "titleSymbol"},
        {"unknown family", Pointer("/region/cardFamily"), "Pokemon"},
        {"flat rectangle", Pointer("/region/searchRect"), nlohmann::json::parse("[0.7, 0.012, 0.28, 0.15]")},
        {"short pair", Pointer("/region/hpBounds"), nlohmann::json::parse("[[0.7], [0.28, 0.15]]")},
        {"text in rectangle", Pointer("/region/titleRowBounds"), nlohmann::json::parse(R"([[0.7, "0"], [1, 1]])")},
        {"candidates as object", Pointer("/topCandidates"), nlohmann::json::object()},
        {"score as text", Pointer("/topCandidates/0/score"), "0.8"},
        {"confidence as text", Pointer("/confidence"), "0.8"},
    };
    for (const auto& entry : breaks) {
        // A fresh copy for each row keeps one break from hiding the next.
        auto broken = valid;
        if (entry.value) {
            broken[entry.pointer] = *entry.value;
        } else {
            // Erasing works on the containing object, so the pointer is split:
            // "/region/layoutConfidence" becomes the parent "/region" and the key
            // "layoutConfidence". For "/totalMS" the parent is the document itself.
            broken[entry.pointer.parent_pointer()].erase(entry.pointer.back());
        }
        EXPECT_THROW(broken.get<CardTypeSymbolEvidence>(), JSONCoding::DecodingError) << entry.what;
    }
}

TEST(CardTypeSymbolEvidenceTest, ADifferenceInANestedFieldMakesValuesUnequalAndHashApart)
{
    // The three changes sit at different depths: inside the region's rectangle (0.012 to 0.02),
    // inside a list element (0.4 to 0.41) and in a direct field (4.5 to 4.6). A hash that skipped
    // a nested part would fail on one of them.
    auto moved = symbolEvidenceDetected();
    moved.region->searchRect.y = 0.02;
    auto rescored = symbolEvidenceDetected();
    rescored.topCandidates[1].score = 0.41;
    auto timed = symbolEvidenceDetected();
    timed.totalMS = 4.6;
    for (const auto& changed : {moved, rescored, timed}) {
        EXPECT_NE(changed, symbolEvidenceDetected());
        EXPECT_NE(changed.hashValue(), symbolEvidenceDetected().hashValue());
    }
    // Minus zero and plus zero compare equal but have different bits, and equal values must hash
    // equally. Hashing the raw bits of a double would break that rule.
    auto negativeZero = symbolEvidenceDetected();
    negativeZero.region->searchRect.x = 0.0;
    // The copy has to be taken before the sign is changed; afterwards both values would hold minus
    // zero.
    auto positiveZero = negativeZero;
    negativeZero.region->searchRect.x = -0.0;
    EXPECT_EQ(negativeZero, positiveZero);
    EXPECT_EQ(negativeZero.hashValue(), positiveZero.hashValue());
}

} // namespace
} // namespace tessavane
