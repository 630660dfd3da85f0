/*
 * Pins how a set is identified from a code and a printed total that may each be misread, missing
 * or in conflict. Every query builds a small index and asks it to resolve the identity, which
 * yields one outcome before the total is weighed and one after. The total can confirm a set, pick
 * between sets sharing a code, lower a candidate it contradicts, or find a set by itself. When the
 * candidates stay ambiguous, no set is chosen. A table covers the combinations, and the remaining
 * tests look at the candidate lists, lettered gallery totals and matches made by total alone.
 */
#include "models/recognition/catalog_set_code_index.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

// A set built without an abbreviation can be reached through its total only, given the codes these
// tests query.
CatalogSetCodeSource setIdentitySource(std::string setID, std::optional<std::string> abbreviation,
                                       std::optional<std::int64_t> printedTotal,
                                       std::optional<std::string> language = std::nullopt)
{
    return {.setID = setID,
            .setTitle = "Title of " + setID,
            .abbreviation = std::move(abbreviation),
            .language = std::move(language),
            .printedTotal = printedTotal};
}

// The defaults describe a permissive query: fuzzy codes and the total are both allowed, so a case
// states only what it departs from.
struct SetIdentityQuery {
    std::optional<std::string> code;
    std::optional<std::string> total;
    std::optional<std::string> collector;
    // At 0.9 the total counts as usable; the cases that pass 0.44 show it being ignored, so the
    // limit lies between the two.
    double totalConfidence = 0.9;
    bool allowFuzzy = true;
    bool allowTotal = true;
    std::optional<std::string> language;
};

// The index is a temporary that is gone once this returns, so the resolution must own whatever the
// tests read from it. Mind the argument order: the language goes second in the call but stands
// last in the query, and swapping two optional strings would still compile.
CatalogSetIdentityResolution resolveSetIdentity(const std::vector<CatalogSetCodeSource>& sources,
                                                const SetIdentityQuery& query)
{
    return CatalogSetCodeIndex(sources).resolveIdentity(query.code, query.language, query.total, query.collector,
                                                        query.totalConfidence, query.allowFuzzy, query.allowTotal);
}

struct SetIdentityCase {
    const char* name;
    std::vector<CatalogSetCodeSource> sources;
    SetIdentityQuery query;
    // Set that wins before the total is weighed. It can still be a set found through its total, as
    // in the case where fuzzy matching is off.
    std::optional<std::string> before;
    std::optional<std::string> after;
    // Filled exactly when a set is expected after the total; the loop below dereferences the
    // expected set on the strength of that.
    std::optional<double> confidenceAfter;
    bool changed;
};

TEST(CatalogSetIdentityResolutionTest, ResolvesTheEdgeCasesOfCodeAndTotal)
{
    const auto sv = setIdentitySource("sv01", "SVI", 198);
    // Shares its code with the first set but not its total, so a total of 230 selects this one,
    // and a total of 100 selects neither.
    const auto twin = setIdentitySource("sv01b", "SVI", 230);
    // Shares both code and total with the first set, so the total cannot separate them and the
    // result must stay empty.
    const auto twinSame = setIdentitySource("sv01c", "SVI", 198);
    const auto paf = setIdentitySource("paf", "PAF", 91);
    // Together with the set above, it makes the prefix "PA" ambiguous. A total of 193 lifts this
    // set to 0.84 and lowers the other, which is how an outcome can appear only after the total.
    const auto pal = setIdentitySource("pal", "PAL", 193);
    // The expected confidences form a scale. An exact code ends at 1.0 with a matching total and
    // 0.92 with a differing one. A confused code starts at 0.82 and goes to 0.96 or 0.42; a prefix
    // ends at 0.84 or 0.28. A set found by its total alone gets 0.58. A collector number adds
    // 0.02, as in 0.92 to 0.94 and 0.96 to 0.98. A low score does not discard a candidate: a lone
    // one still wins at 0.28.
    const SetIdentityCase cases[] = {
        {"exact with a differing total still wins", {sv}, {.code = "SVI", .total = "230"}, "sv01", "sv01", 0.92, false},
        {"collector bonus", {sv}, {.code = "SVI", .total = "230", .collector = "047"}, "sv01", "sv01", 0.94, false},
        {"exact with a matching total", {sv}, {.code = "svi en", .total = "198"}, "sv01", "sv01", 1.0, false},
        {"two exact sets, total picks one",
         {sv, twin},
         {.code = "SVI", .total = "230"},
         std::nullopt,
         "sv01b",
         1.0,
         true},
        {"two exact sets, total matches both",
         {sv, twinSame},
         {.code = "SVI", .total = "198"},
         std::nullopt,
         std::nullopt,
         std::nullopt,
         false},
        {"two exact sets, total matches neither",
         {sv, twin},
         {.code = "SVI", .total = "100"},
         std::nullopt,
         std::nullopt,
         std::nullopt,
         false},
        {"confusion with a matching total", {sv}, {.code = "5VI", .total = "198"}, "sv01", "sv01", 0.96, false},
        {"confusion with total and collector",
         {sv},
         {.code = "5VI", .total = "198", .collector = "12"},
         "sv01",
         "sv01",
         0.98,
         false},
        {"a lone confusion candidate wins even after a differing total",
         {sv},
         {.code = "5VI", .total = "100"},
         "sv01",
         "sv01",
         0.42,
         false},
        {"prefix with a matching total", {paf}, {.code = "PA", .total = "91"}, "paf", "paf", 0.84, false},
        {"prefix with a differing total", {paf}, {.code = "PA", .total = "90"}, "paf", "paf", 0.28, false},
        {"prefix needs a usable total",
         {paf},
         {.code = "PA", .total = "91", .totalConfidence = 0.44},
         std::nullopt,
         std::nullopt,
         std::nullopt,
         false},
        {"without fuzzy matching only the total finds the set",
         {paf},
         {.code = "PA", .total = "91", .allowFuzzy = false},
         "paf",
         "paf",
         0.58,
         false},
        {"one set by total alone", {sv, paf}, {.code = "ZZZ", .total = "198"}, "sv01", "sv01", 0.58, false},
        {"three sets by total need a unique match",
         {sv, twinSame, setIdentitySource("x", std::nullopt, 198)},
         {.total = "198"},
         std::nullopt,
         std::nullopt,
         std::nullopt,
         false},
        {"unusable total gives no total-only candidates",
         {sv},
         {.code = "ZZZ", .total = "198", .totalConfidence = 0.44},
         std::nullopt,
         std::nullopt,
         std::nullopt,
         false},
        {"two confusion candidates without a total",
         {sv, setIdentitySource("sv0x", "5V1", 198)},
         {.code = "SV1", .allowTotal = false},
         std::nullopt,
         std::nullopt,
         std::nullopt,
         false},
        {"one confusion candidate without a total",
         {sv},
         {.code = "SV1", .allowTotal = false},
         "sv01",
         "sv01",
         0.82,
         false},
        {"no code and no total", {sv}, {}, std::nullopt, std::nullopt, std::nullopt, false},
        {"language filters sets by total",
         {setIdentitySource("jp", std::nullopt, 198, "JA"), sv},
         {.total = "198", .language = "EN"},
         "sv01",
         "sv01",
         0.58,
         false},
        {"match against total only beats a lower candidate",
         {pal, paf},
         {.code = "PA", .total = "193"},
         std::nullopt,
         "pal",
         0.84,
         true},
    };
    for (const auto& testCase : cases) {
        // Every case gets its own index, so the sets of one row cannot influence another.
        const auto resolution = resolveSetIdentity(testCase.sources, testCase.query);
        EXPECT_EQ(resolution.resolvedSetIDBeforeTotal, testCase.before) << testCase.name;
        EXPECT_EQ(resolution.resolvedSetIDAfterTotal, testCase.after) << testCase.name;
        EXPECT_EQ(resolution.match.has_value(), testCase.after.has_value()) << testCase.name;
        EXPECT_EQ(resolution.didChangeResolvedSet, testCase.changed) << testCase.name;
        // Asserts instead of expecting because the optional is dereferenced next. A failure here
        // ends the whole test, so later rows do not run.
        ASSERT_EQ(resolution.confidenceAfterTotal.has_value(), testCase.confidenceAfter.has_value()) << testCase.name;
        if (testCase.confidenceAfter) {
            // The expected decimals allow a tiny rounding difference, but the match and the
            // resolution must report exactly the same number.
            EXPECT_NEAR(*resolution.confidenceAfterTotal, *testCase.confidenceAfter, 1e-9) << testCase.name;
            EXPECT_EQ(resolution.match->confidence, *resolution.confidenceAfterTotal) << testCase.name;
            EXPECT_EQ(resolution.match->setID, *testCase.after) << testCase.name;
        }
    }
}

TEST(CatalogSetIdentityResolutionTest, KeepsBothCandidateListsWithTheirCompatibility)
{
    // The query's "l98" and lower-case "en" both need normalizing before they agree with the row's
    // 198 and "EN".
    const auto resolution = resolveSetIdentity({setIdentitySource("sv01", "SVI", 198, "EN")},
                                               {.code = "SVI", .total = "l98", .collector = "47", .language = "en"});
    // The text as read and the number parsed from it are kept side by side, so the misread letter
    // stays visible in the result.
    EXPECT_EQ(resolution.printedTotalOCR, "l98");
    EXPECT_EQ(resolution.normalizedPrintedTotal, 198);
    EXPECT_TRUE(resolution.printedTotalUsable);
    ASSERT_EQ(resolution.candidatesBeforeTotal.size(), 1U);
    // In the list from before the total, compatibility is still unknown and both confidences are
    // equal, since nothing has been adjusted yet. The evidence lists the code first and the
    // language second.
    const auto& before = resolution.candidatesBeforeTotal[0];
    EXPECT_EQ(before.totalCompatibility, CatalogSetTotalCompatibility::unknown);
    EXPECT_EQ(before.confidenceAfterTotal, before.confidenceBeforeTotal);
    EXPECT_EQ(before.evidence, (std::vector<CatalogSetIdentityEvidence>{CatalogSetIdentityEvidence::setCodeExact,
                                                                        CatalogSetIdentityEvidence::languageMatch}));
    const auto& after = resolution.candidatesAfterTotal[0];
    EXPECT_EQ(after.totalCompatibility, CatalogSetTotalCompatibility::match);
    // Evidence from the total is appended after the evidence already gathered, so the order shows
    // the sequence of the steps.
    EXPECT_EQ(after.evidence.back(), CatalogSetIdentityEvidence::printedTotalMatch);
    EXPECT_EQ(after.printedTotal, 198);
    EXPECT_EQ(resolution.match->provenance, CatalogSetCodeProvenance::catalogAbbreviation);
    EXPECT_EQ(resolution.match->normalizedCode, "SVI");

    // A total read with too little confidence is still parsed and reported as 198, but it is
    // marked unused. That differs from a mismatch, which would lower the candidate.
    const auto unusable = resolveSetIdentity({setIdentitySource("sv01", "SVI", 198)},
                                             {.code = "SVI", .total = "198", .totalConfidence = 0.44});
    EXPECT_FALSE(unusable.printedTotalUsable);
    EXPECT_EQ(unusable.normalizedPrintedTotal, 198);
    EXPECT_EQ(unusable.candidatesAfterTotal[0].totalCompatibility, CatalogSetTotalCompatibility::unused);
}

// A gallery numbered "TG21/TG30" counts 30 cards of its own: within a set that holds its gallery among its own cards,
// the lettered total contradicts nothing; a gallery kept as a set of its own is still found by it.
TEST(CatalogSetIdentityResolutionTest, AGallerysLetteredTotalDemotesNoSetItsCodeNames)
{
    const auto main = setIdentitySource("swsh11", "LOR", 196);
    const auto gallery = setIdentitySource("swsh11tg", "LOR", 30);
    // The set prints 196 and the query says 30, yet the letters in "TG30" keep this from counting
    // as a contradiction. The confidence has to stay exactly as it was, neither lowered nor
    // raised.
    const auto held = resolveSetIdentity({main}, {.code = "LOR", .total = "TG30", .collector = "TG21"});
    EXPECT_EQ(held.resolvedSetIDAfterTotal, "swsh11");
    EXPECT_EQ(held.confidenceAfterTotal, held.confidenceBeforeTotal);
    ASSERT_EQ(held.candidatesAfterTotal.size(), 1U);
    EXPECT_NE(held.candidatesAfterTotal[0].totalCompatibility, CatalogSetTotalCompatibility::mismatch);

    // With both sets filed under "LOR", the number 30 taken from "TG30" equals the gallery's own
    // printed total and decides in its favour.
    const auto apart = resolveSetIdentity({main, gallery}, {.code = "LOR", .total = "TG30", .collector = "TG21"});
    EXPECT_EQ(apart.resolvedSetIDAfterTotal, "swsh11tg");
    // A total of digits alone still demotes the set it contradicts.
    const auto plain = resolveSetIdentity({main}, {.code = "LOR", .total = "30", .collector = "21"});
    // The same number without its letters does contradict 196, so here the confidence has to drop.
    EXPECT_LT(plain.confidenceAfterTotal, plain.confidenceBeforeTotal);
}

TEST(CatalogSetIdentityResolutionTest, TotalOnlyCandidatesCarryAnEmptyCodeAndDemoteOnMismatch)
{
    // The query has no code and the row has no abbreviation, so the equal total of 198 is the only
    // link between them.
    const auto resolution = resolveSetIdentity({setIdentitySource("sv01", std::nullopt, 198)}, {.total = "198"});
    ASSERT_EQ(resolution.candidatesAfterTotal.size(), 1U);
    const auto& candidate = resolution.candidatesAfterTotal[0];
    EXPECT_EQ(candidate.provenance, CatalogSetCodeProvenance::printedTotal);
    EXPECT_EQ(candidate.normalizedCode, "");
    // With no code to compare there is no similarity to report, and the matching total is the
    // single piece of evidence.
    EXPECT_EQ(candidate.codeSimilarity, 0);
    EXPECT_EQ(candidate.evidence,
              std::vector<CatalogSetIdentityEvidence>{CatalogSetIdentityEvidence::printedTotalMatch});
    // The provenance tells a reader of the match that it rests on a card count and not on a code
    // that was read.
    EXPECT_EQ(resolution.match->provenance, CatalogSetCodeProvenance::printedTotal);
}

} // namespace
} // namespace tessavane
