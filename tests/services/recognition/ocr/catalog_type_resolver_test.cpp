/*
 * Checks how a scanned card gets its type: from a catalog row whose identity is certain, from the
 * type symbol in the header, or from the name of a basic energy. The helpers build catalog rows,
 * ranked candidates and scans with little evidence, and each test adds the evidence it is about.
 * The tests follow the decisions in turn: whether a candidate is the exact card, which row that
 * gives, whether the header symbol has to be consulted, and how either outcome is written into the
 * scan. The last ones read back the type to store and the type to prefill. Several pairs of cases
 * sit on both sides of a limit, such as 0.48 and 0.47.
 */
#include "models/catalog/energy_type_resolver.h"
#include "services/recognition/ocr/catalog_type_resolver.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tessavane {
namespace {

using CatalogType = PokemonTypeClassification;
using Reason = RecognitionReason;

// Without type names a row can still yield a type through its name, as the energy rows below do.
RecognitionCatalogRow catalogTypeRow(const std::string& id, const std::string& name,
                                     std::optional<std::string> supertype, std::vector<std::string> typeNames = {})
{
    RecognitionCatalogRow row;
    row.id = CardID(id);
    row.name = name;
    row.supertype = std::move(supertype);
    row.tcgTypeNames = std::move(typeNames);
    return row;
}

// The default name score of 0.5 lies below the 0.72 and 0.98 that the identity cases need, so a
// test that leaves it out gets no help from the name.
CardRecognitionCandidate catalogTypeCandidate(const std::string& id, double confidence,
                                              std::vector<RecognitionReason> reasons, double nameScore = 0.5)
{
    CardRecognitionCandidate candidate;
    candidate.cardID = CardID(id);
    candidate.confidence = confidence;
    candidate.nameScore = nameScore;
    candidate.reasons = std::move(reasons);
    return candidate;
}

// Putting this footer on a scan is enough to make hasExactCatalogIdentity true. With a footer this
// strong, an exact collector number needs just a set code match or a unique pool to count as
// identity.
EnergyFooterMetadata catalogTypeStrongFooter()
{
    EnergyFooterMetadata footer;
    footer.mappedSetID = "sv1";
    footer.collectorNumber = "257";
    footer.mappingConfidence = 0.9;
    footer.collectorConfidence = 0.8;
    footer.confidence = 0.8;
    return footer;
}

// Carries no footer, detection, energy evidence or catalog resolution, so whatever a test finds of
// these it has set itself or the resolver has added.
ExtractedCardMetadata catalogTypePokemonScan()
{
    return {.probableName = "Pikachu", .cardFamily = CardFamily::pokemon, .collectorNumber = "025", .rawText = ""};
}

// Has no collector number and no footer. Its name already says fire, which matters where a test
// adds a symbol of another type.
ExtractedCardMetadata catalogTypeEnergyScan()
{
    return {.probableName = "Fire Energy",
            .cardFamily = CardFamily::energy,
            .cardClass = CardClass::basicEnergy,
            .rawText = "",
            .energyCategory = EnergyCategoryEvidence{.inferredSupertype = CardFamily::energy,
                                                     .strength = EnergyCategoryStrength::strong}};
}

// The classification repeats the type and confidence given, so the two readings never disagree.
// The default crop quality of 0.8 is good enough for a usable symbol; a later test lowers it to
// 0.41 to spoil one.
CardTypeSymbolEvidence catalogTypeHeader(CatalogType type, double confidence, double cropQuality = 0.8)
{
    return {.detectedType = type,
            .confidence = confidence,
            .cropQuality = cropQuality,
            .status = HeaderTypeSymbolStatus::detected,
            .classification = DetectedTypeClassification{.type = type, .confidence = confidence}};
}

DetectedTypeClassification catalogTypeDetection(CatalogType type, double confidence)
{
    return {.type = type, .confidence = confidence};
}

// Each case changes the reasons, the confidence, the name score, the footer or the uniqueness of
// the pool, and the pairs show which of them tips the result.
TEST(CatalogTypeResolverTest, ExactIdentityFollowsTheReasonsAndThePool)
{
    struct ExactIdentityCase {
        const char* name;
        std::vector<RecognitionReason> reasons;
        double confidence;
        double nameScore;
        bool strongFooter;
        bool uniquePool;
        bool exact;
    };
    // A collector mismatch wins over every sign in favour. An exact collector number needs
    // support: a set code match or a unique pool beside a strong footer, an exact name, a matching
    // total with a name score of at least 0.72, or a unique pool with confidence from 0.85. An
    // exact name needs a unique pool and a score of 0.98. In the distant name case the pool is
    // unique, but a confidence of 0.1 is far too low for that way in.
    const ExactIdentityCase cases[] = {
        {"mismatch vetoes everything",
         {Reason::collectorMismatch, Reason::nameExact, Reason::collectorExact},
         0.99,
         1.0,
         true,
         true,
         false},
        {"strong footer and set code", {Reason::collectorExact, Reason::setCodeMatch}, 0.3, 0.1, true, false, true},
        {"strong footer, unique", {Reason::collectorExact}, 0.3, 0.1, true, true, true},
        {"strong footer, crowded", {Reason::collectorExact}, 0.9, 0.1, true, false, false},
        {"collector and name", {Reason::collectorExact, Reason::nameExact}, 0.1, 0.1, false, false, true},
        {"collector, total and close name",
         {Reason::collectorExact, Reason::setTotalMatch},
         0.1,
         0.72,
         false,
         false,
         true},
        {"collector, total and distant name",
         {Reason::collectorExact, Reason::setTotalMatch},
         0.1,
         0.71,
         false,
         true,
         false},
        {"collector alone, crowded", {Reason::collectorExact}, 0.91, 0.5, false, false, false},
        {"collector alone, unique and sure", {Reason::collectorExact}, 0.85, 0.5, false, true, true},
        {"collector alone, unique and unsure", {Reason::collectorExact}, 0.84, 0.5, false, true, false},
        {"exact name, unique", {Reason::nameExact}, 0.5, 0.98, false, true, true},
        {"near name, unique", {Reason::nameExact}, 0.5, 0.97, false, true, false},
        {"no reasons", {}, 1.0, 1.0, true, true, false},
    };
    for (const auto& testCase : cases) {
        auto metadata = catalogTypePokemonScan();
        if (testCase.strongFooter) {
            // The footer is set on a fresh scan in each round, so it cannot carry over to the next
            // case.
            metadata.energyFooter = catalogTypeStrongFooter();
        }
        const auto candidate = catalogTypeCandidate("c", testCase.confidence, testCase.reasons, testCase.nameScore);
        EXPECT_EQ(CatalogTypeResolver::isExactIdentity(candidate, metadata, testCase.uniquePool), testCase.exact)
            << testCase.name;
    }
}

TEST(CatalogTypeResolverTest, ExactRowComesFromTheFooterOrTheUniqueTopCandidate)
{
    const auto pikachu = catalogTypeRow("sv1-25", "Pikachu", "Pokémon", {"Lightning"});
    const auto raichu = catalogTypeRow("sv1-26", "Raichu", "Pokémon", {"Lightning"});
    auto footerScan = catalogTypePokemonScan();
    footerScan.energyFooter = catalogTypeStrongFooter();
    // With the strong footer the single row is taken even though no candidate was ranked. The next
    // check drops the footer and gets no row.
    EXPECT_EQ(CatalogTypeResolver::exactRow({pikachu}, {}, footerScan), pikachu);
    EXPECT_FALSE(CatalogTypeResolver::exactRow({pikachu}, {}, catalogTypePokemonScan()));

    const auto scan = catalogTypePokemonScan();
    const auto top = catalogTypeCandidate("sv1-26", 0.91, {Reason::collectorExact});
    // The runner-up decides whether the top candidate counts as unique. At 0.78 it trails 0.91 by
    // 0.13 and raichu is returned; at 0.85 it trails by 0.06 and no row is.
    EXPECT_EQ(CatalogTypeResolver::exactRow({pikachu, raichu}, {top, catalogTypeCandidate("sv1-25", 0.78, {})}, scan),
              raichu);
    EXPECT_FALSE(
        CatalogTypeResolver::exactRow({pikachu, raichu}, {top, catalogTypeCandidate("sv1-25", 0.85, {})}, scan));
    // A top candidate with no runner-up is unique by itself.
    EXPECT_EQ(CatalogTypeResolver::exactRow({pikachu, raichu}, {top}, scan), raichu);
    // The exact candidate must be among the rows.
    EXPECT_FALSE(CatalogTypeResolver::exactRow({pikachu}, {top}, scan));
}

TEST(CatalogTypeResolverTest, ExactCatalogIdentityOfAScan)
{
    auto scan = catalogTypePokemonScan();
    EXPECT_FALSE(CatalogTypeResolver::hasExactCatalogIdentity(scan));
    for (const auto source :
         {CatalogTypeResolutionSource::exactCatalogIdentity, CatalogTypeResolutionSource::footerCandidateConsensus}) {
        scan.catalogType = CatalogTypeResolution{.source = source};
        EXPECT_TRUE(CatalogTypeResolver::hasExactCatalogIdentity(scan)) << toString(source);
        EXPECT_FALSE(CatalogTypeResolver::rankingType(scan)) << toString(source);
    }
    // A type read from the header symbol says what the card looks like, not which card it is, so
    // this source does not count as identity.
    scan.catalogType = CatalogTypeResolution{.source = CatalogTypeResolutionSource::headerSymbolFallback};
    EXPECT_FALSE(CatalogTypeResolver::hasExactCatalogIdentity(scan));
    // The catalog resolution still names the header fallback here, so the true result comes from
    // the source of the energy evidence alone.
    scan.energyType = EnergyTypeEvidence{.resolutionSource = EnergyTypeResolutionSource::footerCandidateConsensus};
    EXPECT_TRUE(CatalogTypeResolver::hasExactCatalogIdentity(scan));
    scan.energyType = EnergyTypeEvidence{.resolutionSource = EnergyTypeResolutionSource::headerRowSymbol};
    EXPECT_FALSE(CatalogTypeResolver::hasExactCatalogIdentity(scan));
    // Both sources are visual at this point; the strong footer is enough without them.
    scan.energyFooter = catalogTypeStrongFooter();
    EXPECT_TRUE(CatalogTypeResolver::hasExactCatalogIdentity(scan));
}

TEST(CatalogTypeResolverTest, RankingTypePrefersAnEnergyHeaderSymbolThenADetection)
{
    auto energy = catalogTypeEnergyScan();
    energy.detectedType = catalogTypeDetection(CatalogType::water, 0.9);
    // The symbol says fire at 0.6 and the general detection says water at 0.9. For an energy card
    // the header symbol goes first, whatever the two confidences are.
    energy.energyType =
        EnergyTypeResolver::fromVisual(catalogTypeHeader(CatalogType::fire, 0.6), std::nullopt, std::nullopt);
    EXPECT_EQ(CatalogTypeResolver::rankingType(energy), (CatalogTypeHint{CatalogType::fire, 0.6}));

    auto pokemon = catalogTypePokemonScan();
    // The same fire evidence on a Pokémon scan has no say. The detection is used from 0.48, and
    // when it falls to 0.47 the energy evidence does not step in for it.
    pokemon.energyType = energy.energyType;
    pokemon.detectedType = catalogTypeDetection(CatalogType::water, 0.48);
    EXPECT_EQ(CatalogTypeResolver::rankingType(pokemon), (CatalogTypeHint{CatalogType::water, 0.48}));
    pokemon.detectedType = catalogTypeDetection(CatalogType::water, 0.47);
    EXPECT_FALSE(CatalogTypeResolver::rankingType(pokemon));
}

// A blurred photo's symbol is classified less surely than a basic energy's name is read: the name's type holds.
TEST(CatalogTypeResolverTest, ABasicEnergysNameReadOutweighsASymbolThatSaysOtherwise)
{
    auto energy = catalogTypeEnergyScan();
    // The stray underscore stands for a misread mark before the name; the type is found in spite
    // of it.
    energy.probableName = "_ Fighting Energy";
    energy.energyType =
        EnergyTypeResolver::fromVisual(catalogTypeHeader(CatalogType::steel, 0.7), std::nullopt, std::nullopt);
    EXPECT_EQ(CatalogTypeResolver::rankingType(energy),
              (CatalogTypeHint{CatalogType::fighting, CatalogTypeResolver::namedEnergyTypeConfidence}));
    // With the symbol gone the hint is unchanged, which shows that the name alone supplies both
    // the type and its confidence.
    energy.energyType.reset();
    EXPECT_EQ(CatalogTypeResolver::rankingType(energy),
              (CatalogTypeHint{CatalogType::fighting, CatalogTypeResolver::namedEnergyTypeConfidence}));
    // A name that names no type leaves the symbol its say.
    energy.probableName = "Energy";
    energy.energyType =
        EnergyTypeResolver::fromVisual(catalogTypeHeader(CatalogType::steel, 0.7), std::nullopt, std::nullopt);
    EXPECT_EQ(CatalogTypeResolver::rankingType(energy), (CatalogTypeHint{CatalogType::steel, 0.7}));
}

// A Pokémon row takes the first of its type names, Lightning, and leaves Fire aside. An energy row
// without type names is read by its name. A trainer row has no type, and neither has a Pokémon row
// without type names, since its name does not help.
TEST(CatalogTypeResolverTest, CatalogTypeOfARow)
{
    EXPECT_EQ(CatalogTypeResolver::catalogType(catalogTypeRow("a", "Pikachu", "Pokémon", {"Lightning", "Fire"})),
              CatalogType::electric);
    EXPECT_EQ(CatalogTypeResolver::catalogType(catalogTypeRow("b", "Basic Fire Energy", "Energy")), CatalogType::fire);
    EXPECT_FALSE(CatalogTypeResolver::catalogType(catalogTypeRow("c", "Rare Candy", "Trainer")));
    EXPECT_FALSE(CatalogTypeResolver::catalogType(catalogTypeRow("d", "Pikachu", "Pokémon")));
}

TEST(CatalogTypeResolverTest, HeaderFallbackRunsOnlyWhenTheCandidatesLeaveDoubt)
{
    const auto row = catalogTypeRow("sv1-25", "Pikachu", "Pokémon", {"Lightning"});
    // The one candidate always has confidence 0.6, so the cases built with it differ in the
    // reasons and the scan, not in how sure the ranking is.
    const auto single = [](std::vector<RecognitionReason> reasons) {
        return std::vector{catalogTypeCandidate("sv1-25", 0.6, std::move(reasons))};
    };
    const auto two = std::vector{catalogTypeCandidate("sv1-25", 0.6, {}), catalogTypeCandidate("sv1-26", 0.5, {})};
    auto trainer = catalogTypePokemonScan();
    trainer.cardFamily = CardFamily::trainer;
    // The number and the name are cleared before the two copies are made, so the copies lack a
    // number as well and differ just in the name they are given.
    auto nameless = catalogTypePokemonScan();
    nameless.collectorNumber = std::nullopt;
    nameless.probableName = std::nullopt;
    auto genericName = nameless;
    genericName.probableName = "ENERGY";
    auto namedWithoutNumber = nameless;
    namedWithoutNumber.probableName = "Pikachu";
    auto footerEnergy = catalogTypeEnergyScan();
    footerEnergy.energyFooter = catalogTypeStrongFooter();

    struct HeaderFallbackCase {
        const char* name;
        std::vector<RecognitionCatalogRow> rows;
        std::vector<CardRecognitionCandidate> ranked;
        ExtractedCardMetadata metadata;
        std::optional<RecognitionCatalogRow> exactRow;
        bool invoke;
    };
    // An exact row or an exact identity ends the matter even with two candidates, and a trainer
    // has no type to look for. Otherwise the symbol is consulted when there are no rows, no
    // candidates or several. With a single candidate it depends on the evidence: an exact
    // collector number or name settles it, a fuzzy name or no reason does not. An energy without a
    // footer, or a scan with neither number nor a name of its own, needs the symbol even when the
    // name matched exactly.
    const HeaderFallbackCase cases[] = {
        {"exact row given", {row}, two, catalogTypePokemonScan(), row, false},
        {"exact identity", {row}, two, footerEnergy, std::nullopt, false},
        {"trainer without candidates", {}, {}, trainer, std::nullopt, false},
        {"several candidates", {row}, two, catalogTypePokemonScan(), std::nullopt, true},
        {"no candidates", {}, {}, catalogTypePokemonScan(), std::nullopt, true},
        {"no rows", {}, single({Reason::nameExact}), catalogTypePokemonScan(), std::nullopt, true},
        {"energy without footer", {row}, single({Reason::nameExact}), catalogTypeEnergyScan(), std::nullopt, true},
        {"no number, no name", {row}, single({Reason::nameExact}), nameless, std::nullopt, true},
        {"no number, generic name", {row}, single({Reason::nameExact}), genericName, std::nullopt, true},
        {"no number, own name", {row}, single({Reason::nameExact}), namedWithoutNumber, std::nullopt, false},
        {"no reasons", {row}, single({}), catalogTypePokemonScan(), std::nullopt, true},
        {"collector exact", {row}, single({Reason::collectorExact}), catalogTypePokemonScan(), std::nullopt, false},
        {"name exact", {row}, single({Reason::nameExact}), catalogTypePokemonScan(), std::nullopt, false},
        {"only fuzzy name", {row}, single({Reason::nameFuzzy}), catalogTypePokemonScan(), std::nullopt, true},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(CatalogTypeResolver::shouldInvokeHeaderFallback(testCase.rows, testCase.ranked, testCase.metadata,
                                                                  testCase.exactRow),
                  testCase.invoke)
            << testCase.name;
    }
}

TEST(CatalogTypeResolverTest, ExactIdentityOfAPokemonRowSetsVisualEvidenceAside)
{
    auto scan = catalogTypePokemonScan();
    scan.detectedType = catalogTypeDetection(CatalogType::water, 0.9);
    // The scan is marked as having been through the fallback, to show that this mark outlives the
    // new resolution.
    scan.catalogType = CatalogTypeResolution{.visualFallbackInvoked = true};
    const auto applied =
        CatalogTypeResolver::applyingExactIdentity(scan, catalogTypeRow("sv1-25", "Pikachu", "Pokémon", {"Lightning"}));
    // The water detection stays on the scan but is recorded as ignored, and the type comes from
    // the row's Lightning. The whole struct is compared, so a field left at a wrong value fails
    // too.
    const CatalogTypeResolution expected{.type = CatalogType::electric,
                                         .source = CatalogTypeResolutionSource::exactCatalogIdentity,
                                         .confidence = 1.0,
                                         .catalogCardID = "sv1-25",
                                         .catalogCardName = "Pikachu",
                                         .visualFallbackInvoked = true,
                                         .visualFallbackUsed = false,
                                         .visualIgnoredBecauseIdentity = true};
    EXPECT_EQ(applied.catalogType, expected);
    EXPECT_FALSE(applied.energyType);
    EXPECT_EQ(applied.detectedType, scan.detectedType);
    EXPECT_EQ(CatalogTypeResolver::productionType(applied), CatalogType::electric);
    EXPECT_EQ(CatalogTypeResolver::userCreatedPrefillType(applied), CatalogType::electric);
}

TEST(CatalogTypeResolverTest, ExactIdentityOfAnEnergyRowResolvesItsEnergyType)
{
    // The row has no type names, so fire is taken from its name. The scan had no resolution
    // before, so the fallback is reported as not invoked.
    const auto applied = CatalogTypeResolver::applyingExactIdentity(
        catalogTypeEnergyScan(), catalogTypeRow("sve-2", "Basic Fire Energy", "Energy"));
    ASSERT_TRUE(applied.catalogType);
    EXPECT_EQ(applied.catalogType->type, CatalogType::fire);
    EXPECT_FALSE(applied.catalogType->visualFallbackInvoked);
    ASSERT_TRUE(applied.energyType);
    EXPECT_EQ(applied.energyType->resolvedType, CatalogType::fire);
    EXPECT_DOUBLE_EQ(applied.energyType->resolvedConfidence, 1.0);
    EXPECT_EQ(applied.energyType->resolutionSource, EnergyTypeResolutionSource::exactFooterCatalogIdentity);
    EXPECT_EQ(applied.energyType->catalogCardName, "Basic Fire Energy");
}

TEST(CatalogTypeResolverTest, HeaderFallbackTakesOnlyAUsableSymbol)
{
    auto pokemon = catalogTypePokemonScan();
    pokemon.detectedType = catalogTypeDetection(CatalogType::water, 0.9);
    // Confidence is a high 0.9 and the symbol is still refused, because its crop quality is just
    // 0.41.
    const auto unusable =
        CatalogTypeResolver::applyingHeaderFallback(pokemon, catalogTypeHeader(CatalogType::fire, 0.9, 0.41));
    // The fallback is recorded as invoked but not used, so a later reader can tell a failed
    // attempt from none.
    const CatalogTypeResolution notUsed{.source = CatalogTypeResolutionSource::unknown,
                                        .confidence = 0,
                                        .visualFallbackInvoked = true,
                                        .visualFallbackUsed = false};
    EXPECT_EQ(unusable.catalogType, notUsed);
    // The earlier water detection at 0.9 is cleared too. Left in place, it could become the type
    // to store, since the fallback is now marked as invoked.
    EXPECT_FALSE(unusable.detectedType);
    EXPECT_FALSE(unusable.energyType);
    EXPECT_FALSE(CatalogTypeResolver::productionType(unusable));

    const auto header = catalogTypeHeader(CatalogType::fire, 0.7);
    const auto usable = CatalogTypeResolver::applyingHeaderFallback(pokemon, header);
    const CatalogTypeResolution used{.type = CatalogType::fire,
                                     .source = CatalogTypeResolutionSource::headerSymbolFallback,
                                     .confidence = 0.7,
                                     .visualFallbackInvoked = true,
                                     .visualFallbackUsed = true};
    EXPECT_EQ(usable.catalogType, used);
    // The symbol's own classification replaces the water detection, so the scan does not hold two
    // types at once.
    EXPECT_EQ(usable.detectedType, header.classification);
    EXPECT_EQ(CatalogTypeResolver::productionType(usable), CatalogType::fire);
}

TEST(CatalogTypeResolverTest, HeaderFallbackRebuildsTheEnergyEvidenceKeepingTheTitleSymbol)
{
    auto energy = catalogTypeEnergyScan();
    const EnergyTitleSymbolEvidence title{.detectedType = CatalogType::water, .confidence = 0.9, .classified = true};
    // The old evidence holds a title symbol and a card name. The comparison with newly built
    // evidence shows that the first is carried over and the second is not.
    energy.energyType = EnergyTypeEvidence{.titleSymbol = title, .catalogCardName = "Dropped"};
    const auto header = catalogTypeHeader(CatalogType::fire, 0.7);

    const auto usable = CatalogTypeResolver::applyingHeaderFallback(energy, header);
    EXPECT_EQ(usable.energyType, EnergyTypeResolver::fromVisual(header, title, std::nullopt));
    EXPECT_EQ(usable.energyType->resolutionSource, EnergyTypeResolutionSource::headerRowSymbol);

    // At 0.47 the header symbol is treated as if there were none. The title symbol, water at 0.9,
    // then decides both the resolved type and the type to store.
    const auto unusable =
        CatalogTypeResolver::applyingHeaderFallback(energy, catalogTypeHeader(CatalogType::fire, 0.47));
    EXPECT_EQ(unusable.energyType, EnergyTypeResolver::fromVisual(std::nullopt, title, std::nullopt));
    EXPECT_EQ(unusable.energyType->resolvedType, CatalogType::water);
    EXPECT_EQ(CatalogTypeResolver::productionType(unusable), CatalogType::water);

    // A Pokémon scan whose title reads as an energy still gets energy evidence.
    auto energyTitled = catalogTypePokemonScan();
    // Medium strength is enough for this, although the scan's family remains Pokémon.
    energyTitled.energyCategory = EnergyCategoryEvidence{.strength = EnergyCategoryStrength::medium};
    EXPECT_TRUE(CatalogTypeResolver::applyingHeaderFallback(energyTitled, header).energyType);
}

TEST(CatalogTypeResolverTest, StoredAndPrefilledTypes)
{
    auto detected = catalogTypePokemonScan();
    detected.detectedType = catalogTypeDetection(CatalogType::water, 0.9);
    // Until a resolution exists the detection is not a type to store, but it is good enough to
    // prefill a card the user creates.
    EXPECT_FALSE(CatalogTypeResolver::productionType(detected));
    EXPECT_EQ(CatalogTypeResolver::userCreatedPrefillType(detected), CatalogType::water);

    auto invoked = detected;
    // Once the fallback is marked as invoked, the same detection is stored, provided it reaches
    // the limit: 0.9 does, 0.47 does not.
    invoked.catalogType = CatalogTypeResolution{.visualFallbackInvoked = true};
    EXPECT_EQ(CatalogTypeResolver::productionType(invoked), CatalogType::water);
    invoked.detectedType = catalogTypeDetection(CatalogType::water, 0.47);
    EXPECT_FALSE(CatalogTypeResolver::productionType(invoked));

    auto energy = catalogTypeEnergyScan();
    EXPECT_FALSE(CatalogTypeResolver::productionType(energy));
    // For an energy scan the resolved type of its energy evidence is stored, with no mark of a
    // fallback needed.
    energy.energyType = EnergyTypeEvidence{.resolvedType = CatalogType::dark};
    EXPECT_EQ(CatalogTypeResolver::productionType(energy), CatalogType::dark);
    // The energy evidence still says dark. The exact catalog identity goes before it, so fire is
    // stored.
    energy.catalogType = CatalogTypeResolution{
        .type = CatalogType::fire, .source = CatalogTypeResolutionSource::exactCatalogIdentity, .confidence = 1};
    EXPECT_EQ(CatalogTypeResolver::productionType(energy), CatalogType::fire);

    // After the fallback, the prefill takes the usable header symbol kept in the energy evidence.
    auto fallback = CatalogTypeResolver::applyingHeaderFallback(catalogTypeEnergyScan(),
                                                                catalogTypeHeader(CatalogType::grass, 0.6));
    // The detection is cleared so that it cannot be the source of the grass expected below.
    fallback.detectedType = std::nullopt;
    EXPECT_EQ(CatalogTypeResolver::userCreatedPrefillType(fallback), CatalogType::grass);
}

} // namespace
} // namespace tessavane
