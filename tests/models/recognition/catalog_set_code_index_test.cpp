/*
 * Pins how catalog rows become an index of set codes, and how text read from a card is looked up
 * in it. Rows file their abbreviation, set code, provider ID and marks from a metadata document
 * under normalized codes, and they also supply a profile with card counts for each set. Lookups
 * then go from strict to loose: exact codes, codes one confusable character away, and short
 * prefixes, with lower confidence for the looser ones. A language narrows the matches, and the
 * order of the results is part of what is checked.
 */
#include "models/recognition/catalog_set_code_index.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

// The ID is copied and not moved because the title is built from it on the next line. Set code,
// provider ID, catalog total and metadata stay unset here; tests that need them assign them
// afterwards.
CatalogSetCodeSource setCodeIndexSource(std::string setID, std::optional<std::string> abbreviation,
                                        std::optional<std::string> language = std::nullopt,
                                        std::optional<std::int64_t> printedTotal = std::nullopt)
{
    return {.setID = setID,
            .setTitle = "Title of " + setID,
            .abbreviation = std::move(abbreviation),
            .language = std::move(language),
            .printedTotal = printedTotal};
}

// Keeps the order of the matches, so comparisons against its result also pin the order in which
// sets come back.
std::vector<std::string> setCodeIndexSetIDs(const std::vector<CatalogSetCodeMatch>& matches)
{
    std::vector<std::string> ids;
    for (const auto& match : matches) {
        ids.push_back(match.setID);
    }
    return ids;
}

TEST(CatalogSetCodeIndexTest, NormalizesCodesAndPrintedTotals)
{
    // Separators and spaces are dropped and letters become upper case: "sv-3.5 " loses the hyphen,
    // the dot and the space and gives "SV35".
    EXPECT_EQ(CatalogSetCodeIndex::normalize("sv-3.5 "), "SV35");
    EXPECT_EQ(CatalogSetCodeIndex::normalize(" s_v i\n"), "SVI");
    // Normalizing a normalized code must change nothing, so a code can pass through more than
    // once.
    EXPECT_EQ(CatalogSetCodeIndex::normalize(CatalogSetCodeIndex::normalize("a-b")), "AB");
    EXPECT_EQ(CatalogSetCodeIndex::parsePrintedTotal(std::nullopt), std::nullopt);
    EXPECT_EQ(CatalogSetCodeIndex::parsePrintedTotal("198"), 198);
    // A lower-case l is read as the digit 1, so "l98" gives 198, while the letters in front of
    // "TG30" are skipped and give 30. Text with no number in it, such as "SV", gives no total.
    EXPECT_EQ(CatalogSetCodeIndex::parsePrintedTotal("l98"), 198);
    EXPECT_EQ(CatalogSetCodeIndex::parsePrintedTotal("TG30"), 30);
    EXPECT_EQ(CatalogSetCodeIndex::parsePrintedTotal("SV"), std::nullopt);
}

TEST(CatalogSetCodeIndexTest, AbbreviationWinsOverAnEqualSetCode)
{
    // The abbreviation and the set code normalize to the same "SVI" for one set. Only one match
    // may come back, and it carries the abbreviation as its provenance.
    auto source = setCodeIndexSource("sv01", "svi");
    source.setCode = "SVI";
    source.providerSetID = "sv01";
    const CatalogSetCodeIndex index({source});
    const auto matches = index.exactMatches("SVI", std::nullopt);
    ASSERT_EQ(matches.size(), 1U);
    EXPECT_EQ(matches[0].provenance, CatalogSetCodeProvenance::catalogAbbreviation);
    EXPECT_EQ(matches[0].normalizedCode, "SVI");
    EXPECT_DOUBLE_EQ(matches[0].confidence, 1.0);
    EXPECT_EQ(index.exactMatches("SV01", std::nullopt)[0].provenance, CatalogSetCodeProvenance::catalogProviderSetID);
}

TEST(CatalogSetCodeIndexTest, FirstRowOfASetMakesItsProfileAndEveryRowFilesCodes)
{
    auto second = setCodeIndexSource("sv01", "SVX", std::nullopt, 250);
    // The second row repeats the set with another total. The profile keeps 198 from the first row
    // and 250 is not indexed, but the second row's code "SVX" still leads to the set. Row order
    // therefore matters for counts, not for codes.
    const CatalogSetCodeIndex index({setCodeIndexSource("sv01", "SVI", std::nullopt, 198), second});
    EXPECT_EQ(index.profile("sv01")->printedTotal, 198);
    EXPECT_EQ(index.setIDs(198), std::vector<std::string>{"sv01"});
    EXPECT_TRUE(index.setIDs(250).empty());
    EXPECT_EQ(setCodeIndexSetIDs(index.exactMatches("SVX", std::nullopt)), std::vector<std::string>{"sv01"});
}

TEST(CatalogSetCodeIndexTest, CountsFallBackToTheMetadataDocumentAndDeriveSecretCards)
{
    // The three rows cover the sources of the counts: fields on the row, the metadata document
    // when the fields are unset, and a catalog total below the printed one.
    auto fromRow = setCodeIndexSource("sv01", "SVI", std::nullopt, 198);
    fromRow.catalogTotal = 258;
    auto fromDocument = setCodeIndexSource("sv02", "PAL");
    fromDocument.metadataJSON = R"({"cardCount":{"official":193,"total":279}})";
    auto below = setCodeIndexSource("sv03", "OBF", std::nullopt, 197);
    below.catalogTotal = 190;
    const CatalogSetCodeIndex index({fromRow, fromDocument, below});
    // Secret cards are the catalog total minus the printed total: 258 - 198 = 60 here and 279 -
    // 193 = 86 for the second set. The third would be 190 - 197 = -7 and is held at 0.
    EXPECT_EQ(index.profile("sv01")->secretCount, 60);
    EXPECT_EQ(index.profile("sv02")->printedTotal, 193);
    EXPECT_EQ(index.profile("sv02")->catalogTotal, 279);
    EXPECT_EQ(index.profile("sv02")->secretCount, 86);
    EXPECT_EQ(index.profile("sv03")->secretCount, 0);
    EXPECT_EQ(index.setIDs(193), std::vector<std::string>{"sv02"});
}

TEST(CatalogSetCodeIndexTest, MetadataDocumentFilesOfficialAndPerLanguageMarks)
{
    // Absent, unparsable or wrongly shaped metadata yields no codes instead of an error, so one
    // bad document does not stop an index from being built.
    EXPECT_TRUE(CatalogSetAbbreviationExtractor::codes(std::nullopt).empty());
    EXPECT_TRUE(CatalogSetAbbreviationExtractor::codes("not json").empty());
    EXPECT_TRUE(CatalogSetAbbreviationExtractor::codes("[1]").empty());
    EXPECT_TRUE(CatalogSetAbbreviationExtractor::codes(R"({"abbreviation":"SVI"})").empty());
    // The extractor returns the marks as written, spaces included, and skips the blank one.
    // Normalizing is left to a later step.
    EXPECT_EQ(CatalogSetAbbreviationExtractor::codes(R"({"abbreviations":{"fr":"EVO","de":""},"tcgOnline":" SV1 "})"),
              (std::vector<CatalogSetAbbreviation>{{"EVO", "fr"}, {" SV1 ", std::nullopt}}));

    auto source = setCodeIndexSource("sv01", std::nullopt);
    source.metadataJSON = R"({"abbreviation":{"official":"SVI","ja":"SVI"}})";
    const CatalogSetCodeIndex index({source, setCodeIndexSource("jp01", "SVI", "jp")});
    // Filed once without language and once for Japanese.
    EXPECT_EQ(setCodeIndexSetIDs(index.exactMatches("SVI", "JA")), (std::vector<std::string>{"sv01", "jp01"}));
    // The set's official mark has no language and so survives a filter for English, while the row
    // filed under "jp" is dropped.
    EXPECT_EQ(setCodeIndexSetIDs(index.exactMatches("SVI", "EN")), std::vector<std::string>{"sv01"});
}

TEST(CatalogSetCodeIndexTest, LanguageNarrowsExactMatchesOrFallsBack)
{
    const CatalogSetCodeIndex enOnly({setCodeIndexSource("en1", "ABC", "EN")});
    // When no match has the wanted language, the filter gives way and the matches in other
    // languages are returned. Once at least one fits, as below, only the fitting ones are kept.
    EXPECT_EQ(setCodeIndexSetIDs(enOnly.exactMatches("ABC", "JA")), std::vector<std::string>{"en1"});
    const CatalogSetCodeIndex both({setCodeIndexSource("en1", "ABC", "EN"), setCodeIndexSource("jp1", "ABC", "JP")});
    EXPECT_EQ(setCodeIndexSetIDs(both.exactMatches("ABC", "JA")), std::vector<std::string>{"jp1"});
    EXPECT_EQ(setCodeIndexSetIDs(both.exactMatches("ABC", "english")), std::vector<std::string>{"en1"});
    // Aliases treat country and language marks as one group, which is how a query for "JA" finds a
    // row filed as "JP".
    EXPECT_EQ(CatalogSetCodeIndex::languageAliases("kr"), (std::set<std::string>{"KO", "KR", "KOR"}));
    EXPECT_EQ(CatalogSetCodeIndex::languageAliases("fr"), (std::set<std::string>{"FR"}));
    EXPECT_TRUE(CatalogSetCodeIndex::languageMatches(std::string(), "FR"));
    EXPECT_TRUE(CatalogSetCodeIndex::languageMatches("fr", "FR"));
    EXPECT_FALSE(CatalogSetCodeIndex::languageMatches("DE", "FR"));
}

TEST(CatalogSetCodeIndexTest, ConfusionVariantsSwapOneCharacterAtATime)
{
    // Variants follow the character positions from left to right, each with a single swap: S to 5,
    // then 0 to O, then O to 0. Combined swaps such as "5OO" are not produced, and the input
    // itself is not in the list.
    EXPECT_EQ(CatalogSetCodeIndex::confusionVariants("S0O"), (std::vector<std::string>{"50O", "SOO", "S00"}));
    EXPECT_EQ(CatalogSetCodeIndex::confusionVariants("MCB"), (std::vector<std::string>{"NCB", "MGB", "MC8"}));
    EXPECT_TRUE(CatalogSetCodeIndex::confusionVariants("XYZ").empty());
}

TEST(CatalogSetCodeIndexTest, FuzzyAndPrefixLookupsTolerateConfusions)
{
    const CatalogSetCodeIndex index({setCodeIndexSource("sv01", "SVI"), setCodeIndexSource("sv04", "SV4"),
                                     setCodeIndexSource("paf", "PAF", "EN"), setCodeIndexSource("pafjp", "PAFJ", "JA"),
                                     setCodeIndexSource("short", "PA"), setCodeIndexSource("long", "PAFXY")});
    // Swapping 5 for S turns "5VI" into the filed "SVI". The match ranks below an exact one, 0.82
    // against 1.0.
    const auto fuzzy = index.fuzzyMatches("5VI", std::nullopt);
    ASSERT_EQ(setCodeIndexSetIDs(fuzzy), std::vector<std::string>{"sv01"});
    EXPECT_EQ(fuzzy[0].provenance, CatalogSetCodeProvenance::fuzzyCatalogVocabulary);
    EXPECT_DOUBLE_EQ(fuzzy[0].confidence, 0.82);
    EXPECT_TRUE(index.fuzzyMatches("5V", std::nullopt).empty());

    // "PA" finds codes one or two characters longer, PAF and PAFJ. The equally long "PA" and the
    // five-character "PAFXY" are left out.
    const auto prefix = index.prefixMatches("PA", std::nullopt);
    EXPECT_EQ(setCodeIndexSetIDs(prefix), (std::vector<std::string>{"paf", "pafjp"}));
    EXPECT_DOUBLE_EQ(prefix[0].confidence, 0.68);
    EXPECT_EQ(setCodeIndexSetIDs(index.prefixMatches("PA", "EN")), std::vector<std::string>{"paf"});
    // The prefix also goes through the confusions: "5V" becomes "SV" and finds SV4 and SVI. They
    // come back in code order, where 4 sorts before I, and not in row order.
    EXPECT_EQ(setCodeIndexSetIDs(index.prefixMatches("5V", std::nullopt)), (std::vector<std::string>{"sv04", "sv01"}));
    // A three-character prefix finds nothing, although PAFJ and PAFXY both begin with it.
    EXPECT_TRUE(index.prefixMatches("PAF", std::nullopt).empty());
}

TEST(CatalogSetCodeIndexTest, PrintedAbbreviationsAreThreeOrFourCharacterCodesWithALetter)
{
    auto starred = setCodeIndexSource("promo", "SV*P");
    const CatalogSetCodeIndex index({setCodeIndexSource("a", "SVI"), setCodeIndexSource("b", "151"),
                                     setCodeIndexSource("c", "PR"), setCodeIndexSource("d", "svi"),
                                     setCodeIndexSource("e", "PAFXY"), starred});
    // "151" has no letter, "PR" is too short, "PAFXY" is too long, and "svi" collapses into "SVI".
    // The starred code is listed both as printed and without its star, and the list is sorted,
    // with the star ahead of the letters.
    EXPECT_EQ(index.printedAbbreviations(), (std::vector<std::string>{"SV*P", "SVI", "SVP"}));
    EXPECT_EQ(setCodeIndexSetIDs(index.exactMatches("SVP", std::nullopt)), std::vector<std::string>{"promo"});
}

} // namespace
} // namespace tessavane
