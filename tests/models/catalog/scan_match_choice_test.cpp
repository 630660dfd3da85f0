/*
 * Checks how search text is cleaned, how scan values become search hints, and how a chosen match
 * turns into a comparison row and then into stored provenance text. Search rows and automatic rows
 * come from separate factories but share one row type, so the tests look at what each fills in and
 * at what it leaves empty. The provenance tests pass the source, query and card ID to a merge that
 * appends to the text stored before. Separators, paths and line order are spelled out in the
 * expected values, so changing any of them shows up here.
 */
#include "models/catalog/catalog_name_search.h"
#include "models/catalog/scan_match_choice.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

TEST(CatalogNameSearchEngineTest, CollapsesWhiteSpaceAndKeepsEverythingElse)
{
    // Outer blanks vanish and each inner run, here one tab or two spaces, becomes a single space.
    // Letter case and the full stop survive, unlike in a TextNormalizer key.
    EXPECT_EQ(CatalogNameSearchEngine::normalizeQuery("  Mr.\tMime  ex\n"), "Mr. Mime ex");
    // The two no-break spaces count as white space and shrink to one plain space, while the
    // typographic apostrophe stays as typed.
    EXPECT_EQ(CatalogNameSearchEngine::normalizeQuery("Farfetch’d\u00A0\u00A0V"), "Farfetch’d V");
    EXPECT_EQ(CatalogNameSearchEngine::normalizeQuery(" \t\n "), "");
}

TEST(CatalogNameSearchEngineTest, ControlCharactersBreakWordsLikeBlanks)
{
    using namespace std::string_literals;
    // The s suffix builds a std::string that knows its length. A plain literal would end at the
    // embedded zero byte and only "ab" would reach the function.
    EXPECT_EQ(CatalogNameSearchEngine::normalizeQuery("ab\0cd"s), "ab cd");
    // Between the words stand a delete, a space, an escape and a space, which together become one
    // blank. The control characters at both ends are dropped like outer blanks.
    EXPECT_EQ(CatalogNameSearchEngine::normalizeQuery("\0\x01Mr.\x7F \x1B Mime\u0085\0"s), "Mr. Mime");
    EXPECT_EQ(CatalogNameSearchEngine::normalizeQuery("\0\0"s), "");
}

TEST(CatalogNameSearchHintsTest, ReviewedValuesFirstThenTheExtraction)
{
    // fromScan accepts these local structs, so it goes by member names and not by a fixed class.
    // The scan calls its value setNumber where the extraction and the hints say setTotal.
    struct Scanned {
        std::optional<std::string> collectorNumber, setNumber, cardType, regulationMark, stage;
        std::optional<int> hp, year;
    };
    struct Extracted {
        std::optional<std::string> collectorNumber, setTotal, cardType, regulationMark, stage;
        std::optional<int> hp;
    };
    // Filled by position: setNumber, stage and year are set and the other four are empty, so each
    // hint reveals which side it came from.
    const Scanned scanned{std::nullopt, "198", std::nullopt, std::nullopt, "Stage 1", std::nullopt, 2023};
    const Extracted extracted{"025", "200", "Lightning", "G", "Basic", 60};
    // The choice is made field by field: set total 198 beats the extracted 200, while hp 60 comes
    // from the extraction because the scan has none.
    const auto hints = CatalogNameSearchHints::fromScan(scanned, extracted);
    EXPECT_EQ(hints.collectorNumber, "025");
    EXPECT_EQ(hints.setTotal, "198");
    EXPECT_EQ(hints.hp, 60);
    EXPECT_EQ(hints.cardType, std::nullopt); // never from the extraction
    EXPECT_EQ(hints.year, 2023);
    EXPECT_EQ(hints.regulationMark, "G");
    EXPECT_EQ(hints.stage, "Stage 1");
}

// Baseline card without a large image URL or foil types. It is returned by value, so a test can
// add either one without affecting the others.
CatalogCardSummary summary()
{
    CatalogCardSummary card;
    card.id = CardID("card.sv1.25");
    card.name = "Pikachu";
    card.setName = "Scarlet & Violet";
    card.collectorNumber = "25";
    card.hp = 60;
    card.smallImageURL = "https://img.example/25/low.webp";
    card.primaryTypeCode = "electric";
    return card;
}

TEST(ScanMatchComparisonCandidateTest, CatalogSearchRow)
{
    auto card = summary();
    card.availableFoilTypes = {FoilType::standard, FoilType::reverseHolofoil};
    const auto row = ScanMatchComparisonCandidate::catalogSearch(card, "pika");
    EXPECT_EQ(row.choice, (ScanMatchChoice{card.id, ScanMatchSource::manualCatalogSelection, "pika"}));
    EXPECT_EQ(row.origin, ScanMatchComparisonOrigin::catalogSearch);
    EXPECT_EQ(row.finishSummary, "Standard · Reverse Holofoil");
    EXPECT_EQ(row.artwork.catalogRemoteURL, "https://img.example/25/low.webp"); // no large URL
    // The local path is built from the card ID and names the large picture, even though the remote
    // address above fell back to the small one.
    EXPECT_EQ(row.artwork.catalogRelativePath, "Images/Cards/card.sv1.25/large.webp");
    EXPECT_EQ(row.artwork.missingPlaceholder,
              MissingCatalogArtworkPlaceholder::typeSymbol(PokemonTypeClassification::electric));
    EXPECT_EQ(row.hp, 60);
    EXPECT_EQ(row.confidence, std::nullopt);

    // An empty foil list must give no summary at all, not an empty string. The large URL set next
    // has to win over the small one that is still present.
    card.availableFoilTypes = {};
    card.largeImageURL = "https://img.example/25/high.webp";
    const auto plain = ScanMatchComparisonCandidate::catalogSearch(card, "pika");
    EXPECT_EQ(plain.finishSummary, std::nullopt);
    EXPECT_EQ(plain.artwork.catalogRemoteURL, "https://img.example/25/high.webp");
}

TEST(ScanMatchComparisonCandidateTest, AutomaticRowKeepsTheRecognizerFactsButNoCatalogExtras)
{
    CardRecognitionCandidate candidate;
    candidate.cardID = CardID("card.sv1.25");
    candidate.cardName = "Pikachu";
    candidate.setName = "Scarlet & Violet";
    candidate.collectorNumber = "25";
    candidate.rarityName = "Common";
    candidate.smallImageURL = "https://img.example/25/low.webp";
    candidate.confidence = 0.91;
    candidate.possibleFirstEdition = true;
    candidate.primaryTypeCode = "electric";

    const auto row =
        ScanMatchComparisonCandidate::fromAutomatic(candidate, ScanMatchComparisonOrigin::alternateAutomatic);
    // An automatic match involves no typed search, hence the empty third field.
    EXPECT_EQ(row.choice, (ScanMatchChoice{candidate.cardID, ScanMatchSource::automaticMatch, std::nullopt}));
    EXPECT_EQ(row.origin, ScanMatchComparisonOrigin::alternateAutomatic);
    EXPECT_EQ(row.cardName, "Pikachu");
    EXPECT_EQ(row.setName, "Scarlet & Violet");
    EXPECT_EQ(row.collectorNumber, "25");
    EXPECT_EQ(row.rarityName, "Common");
    EXPECT_EQ(row.confidence, 0.91);
    EXPECT_TRUE(row.possibleFirstEdition);
    EXPECT_EQ(row.hp, std::nullopt);
    EXPECT_EQ(row.finishSummary, std::nullopt);
    EXPECT_EQ(row.artwork.catalogRemoteURL, "https://img.example/25/low.webp");
    // The small picture is the main path here and the large one its sibling, whereas a search row
    // points straight at the large one.
    EXPECT_EQ(row.artwork.catalogRelativePath, "Images/Cards/card.sv1.25/small.webp");
    EXPECT_EQ(row.artwork.siblingCatalogRelativePath, "Images/Cards/card.sv1.25/large.webp");
    EXPECT_EQ(row.artwork.missingPlaceholder,
              MissingCatalogArtworkPlaceholder::typeSymbol(PokemonTypeClassification::electric));
}

TEST(ScanMatchProvenanceTest, AppendsOneBlockPerConfirmation)
{
    const CardID card("card.sv1.25");
    // Twenty characters beyond the limit of 80, so the cut is visible in the expected text.
    const std::string longQuery(100, 'q');
    const struct {
        const char* label;
        std::optional<std::string> existing;
        ScanMatchSource source;
        std::optional<std::string> query;
        std::string expected;
    } cases[] = {
        {"automatic ignores the query", std::nullopt, ScanMatchSource::automaticMatch, "pika",
         "matchSource:automaticMatch\nselectedCardID:card.sv1.25"},
        {"manual keeps 80 characters", std::nullopt, ScanMatchSource::manualCatalogSelection, longQuery,
         "matchSource:manualCatalogSelection\nsearchQuery:" + std::string(80, 'q') + "\nselectedCardID:card.sv1.25"},
        {"blank query", "", ScanMatchSource::manualCatalogSelection, " \n ",
         "matchSource:manualCatalogSelection\nselectedCardID:card.sv1.25"},
        {"earlier block stays", "matchSource:automaticMatch\nselectedCardID:card.x",
         ScanMatchSource::manualCatalogSelection, "  Pikachu  ",
         "matchSource:automaticMatch\nselectedCardID:card.x\nmatchSource:manualCatalogSelection\n"
         "searchQuery:Pikachu\nselectedCardID:card.sv1.25"},
    };
    for (const auto& testCase : cases) {
        // In the last row the two stored lines stay as they are, a line break follows, and the new
        // block adds source, trimmed query and card ID. A query that trims to nothing loses its
        // whole line, and empty stored text adds no leading line break, just like absent text.
        EXPECT_EQ(ScanMatchProvenance::merge(testCase.existing, testCase.source, testCase.query, card),
                  testCase.expected)
            << testCase.label;
    }
}

TEST(ScanMatchProvenanceTest, QueryIsCutBetweenCharactersNeverInsideOne)
{
    // 79 letters, then "é" written as e + combining accent, then more: the accent stays with its letter.
    const std::string query = std::string(79, 'a') + "e\u0301" + "zzz";
    // The 79 letters and the accented e make 80 characters but 82 bytes, so a cut by bytes or code
    // points would stop short of the accent.
    const auto text =
        ScanMatchProvenance::merge(std::nullopt, ScanMatchSource::manualCatalogSelection, query, CardID("c"));
    // The line break at the end of the searched text proves that the query stops after the accent
    // and that none of "zzz" got through.
    EXPECT_NE(text.find("searchQuery:" + std::string(79, 'a') + "e\u0301\n"), std::string::npos);
}

} // namespace
} // namespace tessavane
