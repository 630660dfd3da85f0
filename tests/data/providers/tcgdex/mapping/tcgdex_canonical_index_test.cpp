/*
 * Checks how vocabulary from several languages is brought to one canonical spelling. Text is
 * folded to a token without case, accents or punctuation, and each operation looks for that token
 * in its own table. Without a match the trimmed text is returned, so unknown vocabulary survives.
 * The last test ties the alias rows meant for storage to the same type lookup.
 */
#include "data/providers/tcgdex/mapping/tcgdex_canonical_index.h"

#include <gtest/gtest.h>
#include <set>

namespace tessavane {
namespace {

using Operation = std::optional<std::string> (*)(const std::optional<std::string>&);

TEST(TCGdexCanonicalIndexTest, FoldedTokensDropCaseDiacriticsAndEverythingButLettersAndDigits)
{
    // "ß" folds to "ss", so "Straße" and "STRASSE" meet in one token. Japanese text folds to an
    // empty token, just like blank text, so an empty token does not prove that the input was
    // blank.
    const std::vector<std::pair<std::string, std::string>> cases{
        {" Électrique ", "electrique"},
        {"Straße", "strasse"},
        {"STRASSE", "strasse"},
        {"Rocket's Secret Machine", "rocketssecretmachine"},
        {"Pokémon-Ausrüstung", "pokemonausrustung"},
        {"Stage 1", "stage1"},
        {"\t\n ", ""},
        {"ほのお", ""},
    };
    for (const auto& [text, token] : cases) {
        EXPECT_EQ(TCGdexCanonicalIndex::foldedToken(text), token) << text;
    }
}

TEST(TCGdexCanonicalIndexTest, EachOperationLooksOnlyInItsOwnTable)
{
    struct Case {
        const char* operation;
        Operation canonicalize;
        std::optional<std::string> text;
        std::optional<std::string> expected;
    };
    // The same word can differ by operation: "Basic" stays "Basic" as a stage, becomes "Normal" as
    // an energy type and is unknown as a trainer type. "Ex", "ex" and "EX" share one token, yet
    // each keeps its letter case as a suffix. Blank or absent text gives nothing, and for
    // regulation marks so does "none" in any letter case; "g" is trimmed but not put into upper
    // case.
    const std::vector<Case> cases{
        {"tcgType", TCGdexCanonicalIndex::tcgType, " Électrique ", "Lightning"},
        {"tcgType", TCGdexCanonicalIndex::tcgType, "Steel", "Metal"},
        {"tcgType", TCGdexCanonicalIndex::tcgType, "farblos", "Colorless"},
        {"tcgType", TCGdexCanonicalIndex::tcgType, " ほのお ", "ほのお"},
        {"tcgType", TCGdexCanonicalIndex::tcgType, " Unknownia ", "Unknownia"},
        {"tcgType", TCGdexCanonicalIndex::tcgType, "  ", std::nullopt},
        {"tcgType", TCGdexCanonicalIndex::tcgType, std::nullopt, std::nullopt},
        {"stage", TCGdexCanonicalIndex::stage, "Stage 1", "Stage1"},
        {"stage", TCGdexCanonicalIndex::stage, "Level-Up", "LEVEL-UP"},
        {"stage", TCGdexCanonicalIndex::stage, "V-UNION", "V-UNION"},
        {"stage", TCGdexCanonicalIndex::stage, "Basic", "Basic"},
        {"stage", TCGdexCanonicalIndex::stage, "Niveau 2", "Stage2"},
        {"energyType", TCGdexCanonicalIndex::energyType, "Basic", "Normal"},
        {"energyType", TCGdexCanonicalIndex::energyType, "De base", "Normal"},
        {"energyType", TCGdexCanonicalIndex::energyType, "Spezial", "Special"},
        {"category", TCGdexCanonicalIndex::category, "Pokémon", "Pokemon"},
        {"category", TCGdexCanonicalIndex::category, "Dresseur", "Trainer"},
        {"trainerType", TCGdexCanonicalIndex::trainerType, "Pokémon-Ausrüstung", "Tool"},
        {"trainerType", TCGdexCanonicalIndex::trainerType, "Unterstützerkarte", "Supporter"},
        {"trainerType", TCGdexCanonicalIndex::trainerType, "Rocket's Secret Machine", "Rocket's Secret Machine"},
        {"trainerType", TCGdexCanonicalIndex::trainerType, "Basic", "Basic"},
        {"suffix", TCGdexCanonicalIndex::suffix, "Tag Team GX", "TAG TEAM-GX"},
        {"suffix", TCGdexCanonicalIndex::suffix, " Escouade ", "TAG TEAM-GX"},
        {"suffix", TCGdexCanonicalIndex::suffix, "Ex", "Ex"},
        {"suffix", TCGdexCanonicalIndex::suffix, "ex", "ex"},
        {"suffix", TCGdexCanonicalIndex::suffix, " EX ", "EX"},
        {"suffix", TCGdexCanonicalIndex::suffix, " ", std::nullopt},
        {"regulationMark", TCGdexCanonicalIndex::regulationMark, " nOnE ", std::nullopt},
        {"regulationMark", TCGdexCanonicalIndex::regulationMark, " g ", "g"},
        {"regulationMark", TCGdexCanonicalIndex::regulationMark, "", std::nullopt},
        {"regulationMark", TCGdexCanonicalIndex::regulationMark, "   ", std::nullopt},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(entry.canonicalize(entry.text), entry.expected)
            << entry.operation << "(" << entry.text.value_or("<absent>") << ")";
    }
}

TEST(TCGdexCanonicalIndexTest, PersistedTypeAliasesHoldEveryTypeTokenForAllLanguages)
{
    const auto rows = TCGdexCanonicalIndex::persistedTypeAliases();
    // A type alias added to or removed from the table changes this count on purpose, because these
    // rows are what gets persisted.
    EXPECT_EQ(rows.size(), 61U);
    std::set<std::string> tokens;
    for (const auto& row : rows) {
        // "mul" is the ISO 639 code for multiple languages, so one row serves all of them.
        EXPECT_EQ(row.language, "mul");
        // Reading a row's localized text back through tcgType must lead to the canonical name in
        // the same row, otherwise stored aliases and live mapping would disagree.
        EXPECT_EQ(TCGdexCanonicalIndex::tcgType(row.localized), row.canonical) << row.localized;
        tokens.insert(row.localized);
    }
    // Equal sizes mean that no localized token occurs twice, so no token can point to two types.
    EXPECT_EQ(tokens.size(), rows.size());
    EXPECT_NE(std::find(rows.begin(), rows.end(), CatalogIndexedAlias{"Colorless", "mul", "farblos"}), rows.end());
}

} // namespace
} // namespace tessavane
