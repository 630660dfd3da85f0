/*
 * Checks that recognition candidates and their visual evidence behave as values: equality and hash
 * agree, changed copies touch nothing else, and JSON reads back to the same evidence. Most
 * candidate tests start from one ranked fixture and alter a copy, so a difference can be traced to
 * the altered field. The rest covers the artwork chosen for display and the strict reading of
 * enumeration texts.
 */
#include "foundation/json/json_coding.h"
#include "models/catalog/catalog_artwork_paths.h"
#include "models/recognition/card_recognition_candidate.h"

#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

// Filled from a text match: the visual scores and evidence stay unset, which lets the test of
// changed copies see them appear. The explanation must be set, since another test writes through
// it.
CardRecognitionCandidate rankedPikachuCandidate()
{
    return {.cardID = CardID("sv1-25"),
            .cardName = "Pikachu",
            .setName = "Scarlet & Violet",
            .seriesName = "Scarlet & Violet",
            .collectorNumber = "025",
            .rarityName = "Common",
            .smallImageURL = "https://assets.example/sv1/25/low.png",
            .score = 0.8,
            .confidence = 0.7,
            .nameScore = 1,
            .collectorNumberScore = 1,
            .reasons = {RecognitionReason::nameExact, RecognitionReason::collectorExact},
            .metadataScore = 0.8,
            .finalScore = 0.8,
            .discoverySources = {CandidateDiscoverySource::nameLike},
            .explanation = HybridMatchExplanation{.cardName = "Pikachu", .overallConfidence = 0.7},
            .catalogSupertype = "Pokémon",
            .primaryTypeCode = "electric"};
}

std::size_t candidateHash(const CardRecognitionCandidate& candidate)
{
    return std::hash<CardRecognitionCandidate>{}(candidate);
}

TEST(CardRecognitionCandidateTest, EqualityAndHashFollowEveryFieldInOrder)
{
    const auto candidate = rankedPikachuCandidate();
    auto reordered = candidate;
    // The same two reasons in swapped order make a different candidate, so reasons are compared as
    // a sequence and not as a set.
    reordered.reasons = {RecognitionReason::collectorExact, RecognitionReason::nameExact};
    EXPECT_NE(reordered, candidate);
    // Unequal values may share a hash in general; for these fixed values the test expects the
    // order of reasons to reach the hash.
    EXPECT_NE(candidateHash(reordered), candidateHash(candidate));

    auto zero = candidate;
    zero.finalScore = 0.0;
    // 0.0 and -0.0 compare equal although their bits differ. Equal candidates must have equal
    // hashes, or a hash container would miss one of them, so the hash cannot be taken from the raw
    // bytes.
    auto negativeZero = candidate;
    negativeZero.finalScore = -0.0;
    EXPECT_EQ(zero, negativeZero);
    EXPECT_EQ(candidateHash(zero), candidateHash(negativeZero));

    auto flagged = candidate;
    flagged.possibleShadowless = true;
    EXPECT_NE(flagged, candidate);
    auto explained = candidate;
    // Alters a member inside the nested explanation to show that equality and hash look into it
    // and do not stop at its presence.
    explained.explanation->overallConfidence = 0.5;
    EXPECT_NE(explained, candidate);
    EXPECT_NE(candidateHash(explained), candidateHash(candidate));
}

// The changes are passed as one object whose unset members leave the candidate's values as they
// are.
TEST(CardRecognitionCandidateTest, WithReplacesOnlyTheGivenFields)
{
    const auto candidate = rankedPikachuCandidate();
    const VisualRecognitionEvidence evidence{.artworkSimilarity = 0.9,
                                             .availability = VisualMatchAvailability::matched};
    const auto fused = candidate.with({.confidence = 0.95,
                                       .reasons = std::vector{RecognitionReason::artworkMatch},
                                       .visualScore = 0.9,
                                       .finalScore = 0.92,
                                       .visualDistance = 0.25F,
                                       .visualAvailability = VisualMatchAvailability::matched,
                                       .artworkRegionScore = 0.9,
                                       .evidence = evidence});

    // Applies the same changes by hand and compares whole candidates, so an unintended change to
    // another field would show as well. The two original reasons are replaced by the one given,
    // not extended.
    auto expected = candidate;
    expected.confidence = 0.95;
    expected.reasons = {RecognitionReason::artworkMatch};
    expected.visualScore = 0.9;
    expected.finalScore = 0.92;
    expected.visualDistance = 0.25F;
    expected.visualAvailability = VisualMatchAvailability::matched;
    expected.artworkRegionScore = 0.9;
    expected.evidence = evidence;
    EXPECT_EQ(fused, expected);

    // An absent change keeps an optional that is set: it can be set through `with` but not cleared.
    EXPECT_EQ(fused.with({}), fused);
    // An empty list is a given change, unlike an absent one, so it does clear the sources. The
    // scores from the earlier step and the explanation from the first candidate are carried along.
    const auto discovered = fused.with({.discoverySources = std::vector<CandidateDiscoverySource>{}});
    EXPECT_TRUE(discovered.discoverySources.empty());
    EXPECT_EQ(discovered.visualScore, 0.9);
    EXPECT_EQ(discovered.explanation, candidate.explanation);
}

// The local path is that of the large picture, with the small one as its sibling, while the remote
// address remains the candidate's small image.
TEST(CardRecognitionCandidateTest, DisplayArtworkAsksForTheLargePictureFirstWithThePlaceholderOfItsType)
{
    const auto artwork = rankedPikachuCandidate().displayArtwork();
    EXPECT_EQ(artwork.catalogRemoteURL, "https://assets.example/sv1/25/low.png");
    EXPECT_EQ(artwork.catalogRelativePath, CatalogArtworkPaths::relativePath(CardID("sv1-25"), ImageKind::cardLarge));
    EXPECT_EQ(artwork.siblingCatalogRelativePath,
              CatalogArtworkPaths::relativePath(CardID("sv1-25"), ImageKind::cardSmall));
    EXPECT_FALSE(artwork.userRelativePath.has_value());
    EXPECT_EQ(artwork.missingPlaceholder,
              MissingCatalogArtworkPlaceholder::typeSymbol(PokemonTypeClassification::electric));

    // Without a type code there is no symbol to choose, and the supertype leads to the trainer
    // placeholder.
    auto trainer = rankedPikachuCandidate();
    trainer.catalogSupertype = "Trainer";
    trainer.primaryTypeCode.reset();
    EXPECT_EQ(trainer.displayArtwork().missingPlaceholder, MissingCatalogArtworkPlaceholder::trainer());
}

TEST(CardRecognitionCandidateTest, EnumerationsReadOnlyTheirExactTexts)
{
    EXPECT_EQ(recognitionReasonFromString("nameExact"), RecognitionReason::nameExact);
    EXPECT_EQ(recognitionReasonFromString("NameExact"), std::nullopt);
    EXPECT_EQ(candidateDiscoverySourceFromString("nameFTS"), CandidateDiscoverySource::nameFTS);
    EXPECT_EQ(candidateDiscoverySourceFromString("namefts"), std::nullopt);
    EXPECT_EQ(nlohmann::json(CandidateDiscoverySource::onlineLookup), "onlineLookup");
    // Where the plain parser answers a wrong text with no value, reading it from JSON throws.
    EXPECT_THROW(nlohmann::json("onlinelookup").get<CandidateDiscoverySource>(), JSONCoding::DecodingError);
}

TEST(VisualRecognitionEvidenceTest, WritesPresentSimilaritiesAndRequiresAvailability)
{
    const VisualRecognitionEvidence artworkOnly{.artworkSimilarity = 0.75};
    // Both sides are parsed before comparing, so member order and spacing do not matter. Unset
    // similarities are left out, while the availability is written even at its default.
    EXPECT_EQ(nlohmann::json::parse(JSONCoding::encodeToString(artworkOnly)),
              nlohmann::json::parse(R"({"artworkSimilarity":0.75,"availability":"unavailable"})"));

    // A null similarity reads as absent, and a member the type does not know is ignored.
    EXPECT_EQ(nlohmann::json::parse(R"({"availability":"matched","headerSimilarity":null,"other":1})")
                  .get<VisualRecognitionEvidence>(),
              VisualRecognitionEvidence{.availability = VisualMatchAvailability::matched});
    // Each text breaks one rule: the availability is missing, its case is wrong, or a similarity
    // is a string instead of a number.
    for (const char* text : {R"({"artworkSimilarity":0.5})", R"({"availability":"Matched"})",
                             R"({"availability":"matched","footerSimilarity":"0.5"})"}) {
        EXPECT_THROW(nlohmann::json::parse(text).get<VisualRecognitionEvidence>(), JSONCoding::DecodingError) << text;
    }
}

TEST(VisualRecognitionEvidenceTest, FullEvidenceRoundTripsWithEqualHash)
{
    // The values differ from one another, so members swapped in writing or reading would be
    // noticed. 0.3F is not exactly 0.3 and the comparison is exact, so the text has to carry
    // enough digits to restore the same float.
    const VisualRecognitionEvidence evidence{.perceptualHashSimilarity = 0.6,
                                             .wholeCardSimilarity = 0.7,
                                             .wholeCardDistance = 0.3F,
                                             .artworkSimilarity = 0.8,
                                             .headerSimilarity = 0.5,
                                             .footerSimilarity = 0.4,
                                             .setSymbolSimilarity = 0.2,
                                             .editionSimilarity = 0.1,
                                             .availability = VisualMatchAvailability::matched};
    const auto decoded = nlohmann::json::parse(JSONCoding::encodeToString(evidence)).get<VisualRecognitionEvidence>();
    EXPECT_EQ(decoded, evidence);
    EXPECT_EQ(std::hash<VisualRecognitionEvidence>{}(decoded), std::hash<VisualRecognitionEvidence>{}(evidence));

    const VisualRecognitionResult result{.cardID = CardID("sv1-25"), .score = 0.7, .evidence = evidence};
    auto reasoned = result;
    // The result starts without reasons; adding one must change both equality and hash, with card,
    // score and evidence staying the same.
    reasoned.reasons = {RecognitionReason::visualStrong};
    EXPECT_NE(reasoned, result);
    EXPECT_NE(std::hash<VisualRecognitionResult>{}(reasoned), std::hash<VisualRecognitionResult>{}(result));
}

} // namespace
} // namespace tessavane
