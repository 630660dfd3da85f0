/*
 * Checks two forms of deck eligibility: a direct test of one regulation mark, and an SQL condition
 * returned together with the marks to bind. Both take a battle format, which comes either straight
 * from the fallback rules or from a helper that replaces its allowed marks.
 */
#include "models/decks/deck_format_eligibility.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

BattleFormat formatWith(std::string id, std::vector<std::string> marks)
{
    auto format = BattleFormatRules::fallback(BattleFormatID(std::move(id)));
    format.allowedRegulationMarks = std::move(marks);
    // Turned off so that the marks passed in decide, whatever the fallback for that id says.
    format.allowAllRegulationMarks = false;
    return format;
}

TEST(DeckFormatEligibilityTest, RotationComparesTrimmedMarksWithoutRegardToCase)
{
    const auto format = formatWith("standard", {"G", "H"});
    EXPECT_FALSE(DeckFormatEligibility::isRotated(std::string("g"), format));
    // A blank or missing mark does not count as rotated, while F does, even when the allowed list
    // is empty.
    EXPECT_FALSE(DeckFormatEligibility::isRotated(std::string(" "), format));
    EXPECT_FALSE(DeckFormatEligibility::isRotated(std::nullopt, format));
    EXPECT_TRUE(DeckFormatEligibility::isRotated(std::string("F"), format));
    EXPECT_TRUE(DeckFormatEligibility::isRotated(std::string("F"), formatWith("standard", {})));

    const auto unlimited = BattleFormatRules::fallback(BattleFormatID("unlimited"));
    EXPECT_FALSE(DeckFormatEligibility::isRotated(std::string("A"), unlimited));
    EXPECT_EQ(DeckFormatEligibility::sqlPredicate(unlimited), (DeckFormatEligibility::SQLCondition{"1", {}}));
}

TEST(DeckFormatEligibilityTest, TheConditionBindsTheCleanedMarksAndFallsBackToSetLegality)
{
    const auto marked = DeckFormatEligibility::sqlPredicate(formatWith("standard", {" h", "I", ""}));
    EXPECT_EQ(marked.marks, (std::vector<std::string>{"H", "I"}));
    EXPECT_NE(marked.sql.find("UPPER(rm.code) IN (?, ?)"), std::string::npos);
    EXPECT_NE(marked.sql.find("COALESCE(c.standard_legal, st.standard_legal, 0) = 1"), std::string::npos);

    const auto blank = DeckFormatEligibility::sqlPredicate(formatWith("standard", {" ", ""}));
    EXPECT_EQ(blank, (DeckFormatEligibility::SQLCondition{"COALESCE(c.standard_legal, st.standard_legal, 0) = 1", {}}));

    // "expanded" gets its condition whatever its switches say.
    const auto expanded = DeckFormatEligibility::sqlPredicate(formatWith("expanded", {"I"}));
    EXPECT_TRUE(expanded.marks.empty());
    EXPECT_EQ(expanded.sql, "(\n    (rm.code IS NOT NULL AND TRIM(rm.code) != '')\n"
                            "    OR COALESCE(c.expanded_legal, st.expanded_legal, 0) = 1\n)");
}

} // namespace
} // namespace tessavane
