/*
 * Checks how the type of an energy card is settled from what the camera saw and what the catalog
 * knows. The visual pass comes first: a usable header symbol decides, and otherwise a title symbol
 * that the centre does not contradict. The footer pass then lets catalog rows overrule that,
 * provided the footer identifies set and number strongly enough, and an exact catalog row
 * overrules both. Evidence is passed from step to step as a value, and a step that has nothing to
 * add returns it unchanged. The builders set confidences directly, so the cases can sit right at
 * the bounds.
 */
#include "models/catalog/energy_type_resolver.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tessavane {
namespace {

using EnergyType = PokemonTypeClassification;

RecognitionCatalogRow energyResolverRow(const std::string& name, std::optional<std::string> supertype,
                                        std::vector<std::string> typeNames = {})
{
    RecognitionCatalogRow row;
    // The ID comes from the name, so two rows built with the same name are the same card as far as
    // their IDs tell.
    row.id = CardID("card-" + name);
    row.name = name;
    row.supertype = std::move(supertype);
    row.tcgTypeNames = std::move(typeNames);
    return row;
}

// The default crop quality lies above the 0.42 bound, so a test that leaves it out varies the
// confidence alone.
CardTypeSymbolEvidence energyResolverHeader(EnergyType type, double confidence, double cropQuality = 0.6,
                                            HeaderTypeSymbolStatus status = HeaderTypeSymbolStatus::detected)
{
    return {.detectedType = type, .confidence = confidence, .cropQuality = cropQuality, .status = status};
}

// An unclassified title keeps its type and confidence, which lets a test show that the flag alone
// rules it out.
EnergyTitleSymbolEvidence energyResolverTitle(EnergyType type, double confidence, bool classified = true)
{
    return {.detectedType = type, .confidence = confidence, .classified = classified};
}

// Set and number are always filled in here. A test for a footer without one of them clears the
// field afterwards.
EnergyFooterMetadata energyResolverFooter(double mapping, double collector, double overall)
{
    EnergyFooterMetadata footer;
    footer.mappedSetID = "sve";
    footer.collectorNumber = "2";
    footer.mappingConfidence = mapping;
    footer.collectorConfidence = collector;
    footer.confidence = overall;
    return footer;
}

// The footer pass over the candidates of a strong footer identity.
EnergyTypeEvidence energyResolverFooterPass(const EnergyTypeEvidence& evidence,
                                            const std::vector<RecognitionCatalogRow>& candidates)
{
    // All three confidences clear their bounds and no exact row is given, so the candidates alone
    // decide the outcome.
    return EnergyTypeResolver::resolve(evidence, energyResolverFooter(0.9, 0.9, 0.9), candidates, std::nullopt);
}

DetectedTypeClassification energyResolverCenter(EnergyType type, double confidence)
{
    return {.type = type, .confidence = confidence};
}

TEST(EnergyTypeResolverTest, CatalogEnergyTypeOfEnergyRowsOnly)
{
    struct CatalogEnergyTypeCase {
        RecognitionCatalogRow row;
        std::optional<EnergyType> expected;
    };
    // A row's own type names go before its name: Fire Energy typed Water is water. Without type
    // names the name is read, and Lightning maps to electric. A row with no supertype still counts
    // when its name fits, but a Trainer or Pokémon row has no energy type even if it lists one.
    const CatalogEnergyTypeCase cases[] = {
        {energyResolverRow("Fire Energy", "Energy", {"Water"}), EnergyType::water},
        {energyResolverRow("Basic Lightning Energy", "Energy"), EnergyType::electric},
        {energyResolverRow("Darkness Energy", std::nullopt), EnergyType::dark},
        {energyResolverRow("Rainbow Energy", "Energy"), std::nullopt},
        {energyResolverRow("Energy Retrieval", "Trainer", {"Fire"}), std::nullopt},
        {energyResolverRow("Pikachu", "Pokémon", {"Lightning"}), std::nullopt},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(EnergyTypeResolver::catalogEnergyType(testCase.row), testCase.expected) << testCase.row.name;
    }
}

TEST(EnergyTypeResolverTest, HeaderSymbolIsUsableOnlyWhenDetectedConfidentAndClear)
{
    struct UsableHeaderCase {
        std::optional<CardTypeSymbolEvidence> header;
        bool usable;
    };
    // Confident and clear, but without a type, so it must fail for that reason alone.
    auto untyped = energyResolverHeader(EnergyType::fire, 0.9);
    untyped.detectedType = std::nullopt;
    // Both bounds are inclusive: 0.48 confidence with 0.42 crop quality passes, while 0.47 or 0.41
    // fails however good the other value is. A status other than detected fails even with both at
    // 0.9.
    const UsableHeaderCase cases[] = {
        {energyResolverHeader(EnergyType::fire, 0.48, 0.42), true},
        {energyResolverHeader(EnergyType::fire, 0.47, 0.9), false},
        {energyResolverHeader(EnergyType::fire, 0.9, 0.41), false},
        {energyResolverHeader(EnergyType::fire, 0.9, 0.9, HeaderTypeSymbolStatus::multipleSymbols), false},
        {untyped, false},
        {std::nullopt, false},
    };
    // The cases carry no name, so the index identifies a failing one.
    for (std::size_t index = 0; index < std::size(cases); ++index) {
        EXPECT_EQ(EnergyTypeResolver::isUsableHeaderSymbol(cases[index].header), cases[index].usable)
            << "case " << index;
    }
}

TEST(EnergyTypeResolverTest, FooterRulesFixOneRowAndAgreeingRows)
{
    const auto pikachu = energyResolverRow("Pikachu", "Pokémon", {"Lightning"});
    const auto fire = energyResolverRow("Fire Energy", "Energy");
    const auto water = energyResolverRow("Water Energy", "Energy");
    const auto rainbow = energyResolverRow("Rainbow Energy", "Energy");
    // The earlier name shows whether a rule replaces it or leaves it alone.
    const EnergyTypeEvidence named{.catalogCardName = "Earlier"};

    // Both Pikachu rows are filtered out before counting, which leaves one energy row. That is an
    // exact identity with confidence 1.0, and it brings its card name along.
    const auto single = energyResolverFooterPass(named, {pikachu, fire, pikachu});
    EXPECT_EQ(single.resolvedType, EnergyType::fire);
    EXPECT_EQ(single.footerType, EnergyType::fire);
    EXPECT_DOUBLE_EQ(single.resolvedConfidence, 1.0);
    EXPECT_DOUBLE_EQ(single.footerConfidence, 1.0);
    EXPECT_EQ(single.resolutionSource, EnergyTypeResolutionSource::exactFooterCatalogIdentity);
    EXPECT_EQ(single.catalogCardName, "Fire Energy");

    // Two energy rows that agree give the type but not the card, so the confidence is 0.95 and the
    // earlier name stays. Equal rows are not merged into one first.
    const auto agreeing = energyResolverFooterPass(named, {fire, fire});
    EXPECT_EQ(agreeing.resolvedType, EnergyType::fire);
    EXPECT_DOUBLE_EQ(agreeing.resolvedConfidence, 0.95);
    EXPECT_DOUBLE_EQ(agreeing.footerConfidence, 0.95);
    EXPECT_EQ(agreeing.resolutionSource, EnergyTypeResolutionSource::footerCandidateConsensus);
    EXPECT_EQ(agreeing.catalogCardName, "Earlier");

    // Two energy rows were counted, so one typed row is consensus, not an exact identity.
    const auto oneTyped = energyResolverFooterPass(named, {rainbow, fire});
    EXPECT_EQ(oneTyped.resolvedType, EnergyType::fire);
    EXPECT_DOUBLE_EQ(oneTyped.resolvedConfidence, 0.95);
    EXPECT_EQ(oneTyped.resolutionSource, EnergyTypeResolutionSource::footerCandidateConsensus);

    // Rows that disagree, an energy row without a type and a row that is no energy card each
    // settle nothing, so the evidence comes back equal to what went in.
    EXPECT_EQ(energyResolverFooterPass(named, {fire, water}), named);
    EXPECT_EQ(energyResolverFooterPass(named, {rainbow}), named);
    EXPECT_EQ(energyResolverFooterPass(named, {pikachu}), named);
}

TEST(EnergyTypeResolverTest, AStrongFooterIdentityNeedsAMappedSetANumberAndConfidence)
{
    struct StrongFooterCase {
        const char* name;
        std::optional<EnergyFooterMetadata> footer;
        bool strong;
    };
    // Every confidence is high here, so only the absent field can make the footer weak.
    auto unmapped = energyResolverFooter(0.9, 0.9, 0.9);
    unmapped.mappedSetID = std::nullopt;
    auto numberless = energyResolverFooter(0.9, 0.9, 0.9);
    numberless.collectorNumber = std::nullopt;
    // The mapping must reach 0.7, and besides that either the number 0.4 or the overall confidence
    // 0.72. So 0.7 with 0.3 and 0.72 is strong, whereas 0.69 fails although the other two are 0.9.
    const StrongFooterCase cases[] = {
        {"at every bound", energyResolverFooter(0.7, 0.4, 0), true},
        {"sure overall", energyResolverFooter(0.7, 0.3, 0.72), true},
        {"mapping just short", energyResolverFooter(0.69, 0.9, 0.9), false},
        {"number and overall unsure", energyResolverFooter(0.9, 0.39, 0.71), false},
        {"no mapped set", unmapped, false},
        {"no number", numberless, false},
        {"no footer", std::nullopt, false},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(EnergyTypeResolver::hasStrongFooterIdentity(testCase.footer), testCase.strong) << testCase.name;
    }
}

TEST(EnergyTypeResolverTest, FooterPassUsesTheRowsOnlyBehindAStrongFooter)
{
    const std::vector<RecognitionCatalogRow> rows{energyResolverRow("Fire Energy", "Energy")};
    // The title alone makes this water, which the fire row can then contradict.
    const auto visual =
        EnergyTypeResolver::fromVisual(std::nullopt, energyResolverTitle(EnergyType::water, 0.9), std::nullopt);

    // The mapping misses its bound by 0.01, so the row is ignored and the visual result comes back
    // as it was.
    const auto weak = EnergyTypeResolver::resolve(visual, energyResolverFooter(0.69, 0.9, 0.9), rows, std::nullopt);
    EXPECT_EQ(weak, visual);

    // The number's 0.3 is too low, but the overall 0.72 makes up for it. The single row then
    // overrules the water title, and the conflict is recorded as a disagreement.
    const auto strong = EnergyTypeResolver::resolve(visual, energyResolverFooter(0.7, 0.3, 0.72), rows, std::nullopt);
    EXPECT_EQ(strong.resolvedType, EnergyType::fire);
    EXPECT_EQ(strong.resolutionSource, EnergyTypeResolutionSource::exactFooterCatalogIdentity);
    EXPECT_TRUE(strong.disagreement);

    // The rows are given but no footer vouches for them, so the result is evidence at its default
    // values.
    const auto empty = EnergyTypeResolver::resolve(std::nullopt, std::nullopt, rows, std::nullopt);
    EXPECT_EQ(empty, EnergyTypeEvidence{});

    // The exact row overrules the footer rows.
    const auto exact = EnergyTypeResolver::resolve(std::nullopt, energyResolverFooter(0.9, 0.9, 0.9), rows,
                                                   energyResolverRow("Grass Energy", "Energy"));
    // The footer row first gives fire, then the exact row replaces it with grass. That change of
    // an already resolved type is what sets the invariant flag.
    EXPECT_EQ(exact.resolvedType, EnergyType::grass);
    EXPECT_EQ(exact.catalogCardName, "Grass Energy");
    EXPECT_TRUE(exact.catalogTypeInvariantFailed);
}

TEST(EnergyTypeResolverTest, ExactRowOverrulesAnEarlierTypeAndRecordsTheConflict)
{
    const auto water =
        EnergyTypeResolver::fromVisual(energyResolverHeader(EnergyType::water, 0.8), std::nullopt, std::nullopt);
    // An assertion that stops the test, since every conflict below depends on the earlier type
    // being water.
    ASSERT_EQ(water.resolvedType, EnergyType::water);
    const auto enforced =
        EnergyTypeResolver::enforcingExactCandidate(water, energyResolverRow("Fire Energy", "Energy"));
    // The catalog replaces the type, confidence, source and name together. The flags keep a trace
    // of the water that was overruled.
    EXPECT_EQ(enforced.resolvedType, EnergyType::fire);
    EXPECT_DOUBLE_EQ(enforced.resolvedConfidence, 1.0);
    EXPECT_EQ(enforced.resolutionSource, EnergyTypeResolutionSource::exactFooterCatalogIdentity);
    EXPECT_EQ(enforced.footerType, EnergyType::fire);
    EXPECT_GE(enforced.footerConfidence, 1.0);
    EXPECT_TRUE(enforced.catalogTypeInvariantFailed);
    EXPECT_TRUE(enforced.disagreement);
    EXPECT_EQ(enforced.catalogCardName, "Fire Energy");

    // With no earlier type there is nothing to contradict, so the type is taken and neither flag
    // is set.
    const auto fromEmpty = EnergyTypeResolver::enforcingExactCandidate({}, energyResolverRow("Fire Energy", "Energy"));
    EXPECT_EQ(fromEmpty.resolvedType, EnergyType::fire);
    EXPECT_FALSE(fromEmpty.catalogTypeInvariantFailed);
    EXPECT_FALSE(fromEmpty.disagreement);

    // The same type keeps the earlier confidence and source; only the name is taken.
    const auto agreeing =
        EnergyTypeResolver::enforcingExactCandidate(water, energyResolverRow("Water Energy", "Energy"));
    // The 0.8 and the header source come from the visual pass. Agreement does not raise them to
    // the catalog's 1.0.
    EXPECT_DOUBLE_EQ(agreeing.resolvedConfidence, 0.8);
    EXPECT_EQ(agreeing.resolutionSource, EnergyTypeResolutionSource::headerRowSymbol);
    EXPECT_EQ(agreeing.catalogCardName, "Water Energy");

    // Neither row yields an energy type: one is a Trainer card despite its Fire type, the other
    // names no type. Not even the card name may be taken from them.
    for (const auto& row : {energyResolverRow("Professor's Research", "Trainer", {"Fire"}),
                            energyResolverRow("Rainbow Energy", "Energy")}) {
        EXPECT_EQ(EnergyTypeResolver::enforcingExactCandidate(water, row), water) << row.name;
    }
}

TEST(EnergyTypeResolverTest, VisualRulesLetTheHeaderDecideThenTheUnvetoedTitle)
{
    struct VisualRuleCase {
        const char* name;
        std::optional<CardTypeSymbolEvidence> header;
        std::optional<EnergyTitleSymbolEvidence> title;
        std::optional<DetectedTypeClassification> center;
        std::optional<EnergyType> resolved;
        EnergyTypeResolutionSource source;
        bool disagreement;
    };
    using Source = EnergyTypeResolutionSource;
    // The centre can block a title but never supplies a type. At 0.5 a different centre leaves the
    // type unresolved, while at 0.47 it is too unsure to do so and just marks a disagreement. A
    // weak header likewise loses its say but still counts as disagreeing. Where nothing is
    // resolved, no disagreement is reported.
    const VisualRuleCase cases[] = {
        {"usable header over title", energyResolverHeader(EnergyType::fire, 0.7),
         energyResolverTitle(EnergyType::water, 0.9), std::nullopt, EnergyType::fire, Source::headerRowSymbol, true},
        {"weak header falls to title", energyResolverHeader(EnergyType::water, 0.47),
         energyResolverTitle(EnergyType::fire, 0.9), std::nullopt, EnergyType::fire, Source::titleSymbol, true},
        {"blurred header", energyResolverHeader(EnergyType::water, 0.9, 0.41), std::nullopt, std::nullopt, std::nullopt,
         Source::unknown, false},
        {"centre vetoes title", std::nullopt, energyResolverTitle(EnergyType::fire, 0.9),
         energyResolverCenter(EnergyType::water, 0.5), std::nullopt, Source::unknown, false},
        {"unsure centre", std::nullopt, energyResolverTitle(EnergyType::fire, 0.9),
         energyResolverCenter(EnergyType::water, 0.47), EnergyType::fire, Source::titleSymbol, true},
        {"agreeing centre", std::nullopt, energyResolverTitle(EnergyType::fire, 0.9),
         energyResolverCenter(EnergyType::fire, 0.99), EnergyType::fire, Source::titleSymbol, false},
        {"unclassified title", std::nullopt, energyResolverTitle(EnergyType::fire, 0.9, false), std::nullopt,
         std::nullopt, Source::unknown, false},
        {"unsure title", std::nullopt, energyResolverTitle(EnergyType::fire, 0.47), std::nullopt, std::nullopt,
         Source::unknown, false},
        {"centre alone", std::nullopt, std::nullopt, energyResolverCenter(EnergyType::fire, 0.99), std::nullopt,
         Source::unknown, false},
    };
    for (const auto& testCase : cases) {
        const auto evidence = EnergyTypeResolver::fromVisual(testCase.header, testCase.title, testCase.center);
        EXPECT_EQ(evidence.resolvedType, testCase.resolved) << testCase.name;
        EXPECT_EQ(evidence.resolutionSource, testCase.source) << testCase.name;
        EXPECT_EQ(evidence.disagreement, testCase.disagreement) << testCase.name;
        // The inputs are kept as given even when a rule rejected them, so later steps can still
        // see them.
        EXPECT_EQ(evidence.headerSymbol, testCase.header) << testCase.name;
        EXPECT_EQ(evidence.titleSymbol, testCase.title) << testCase.name;
        EXPECT_EQ(evidence.visualCenter, testCase.center) << testCase.name;
        // The header's type is copied even from an unusable header, so this field does not tell
        // whether the header decided; the source does.
        EXPECT_EQ(evidence.headerSymbolType, testCase.header ? testCase.header->detectedType : std::nullopt)
            << testCase.name;
    }
}

} // namespace
} // namespace tessavane
