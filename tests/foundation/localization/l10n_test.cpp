/*
 * Checks how L10n turns a strings table entry, an English default and the arguments into the text
 * shown. The fixture gives each test an empty table and the en_US locale; useTable then supplies
 * translations, and useEmbeddedTable brings in the shipped ones. An entry that is unusable or
 * leaves a specifier unfilled gives way to the English default, and a text without a default shows
 * its key. The last test checks the form of the shipped table itself.
 */
#include "foundation/localization/l10n.h"
#include "foundation/localization/l10n_test_support.h"
#include "foundation/text/regular_expression.h"

#include <gtest/gtest.h>

namespace tessavane::embedded {
// Declared by hand rather than included, so it has to be kept the same as the definition.
std::optional<std::string_view> foundationResource(std::string_view name);
}

namespace tessavane {
namespace {

using testing::L10nTest;

TEST_F(L10nTest, UsableFormatRejectsEmptyAndKeyLikeValues)
{
    const std::string key = "decks.used_in_count";
    // A value is refused when it is empty, starts with its own key or has the shape of some other
    // key. A capital letter, or a dot with no word after it, breaks that shape, so
    // "Decks.used_in_count" and "decks." pass as texts.
    const struct {
        const char* value;
        bool usable;
    } cases[] = {
        {"", false},
        {"decks.used_in_count", false},
        {"decks.used_in_count extra", false},
        {"decks.used_in_count two words", false},
        {"other.key", false},
        {"Used in %lld saved decks", true},
        {"Notifications", true},
        {"Decks.used_in_count", true},
        {"decks.", true},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(L10n::isUsableFormat(testCase.value, key), testCase.usable) << testCase.value;
    }
}

TEST_F(L10nTest, UnresolvedSpecifiersAreNoticed)
{
    // A percent sign counts only when a specifier follows directly. In "100% done" a space comes
    // between, which printf would read as a flag before "d", so this check must not follow printf
    // there.
    const struct {
        const char* text;
        bool unresolved;
    } cases[] = {
        {"%lld cards", true},   {"%ld cards", true},
        {"Move to %@", true},   {"%#@cards@", true},
        {"%d cards", true},     {"%1$d cards", true},
        {"%2$x", true},         {"%U", true},
        {"%1$lld cards", true}, {"%2$@ moved", true},
        {"3 cards", false},     {"100% done", false},
        {"50 %", false},        {"Showing 1–50 of 120", false},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(L10n::hasUnresolvedSpecifier(testCase.text), testCase.unresolved) << testCase.text;
    }
}

TEST_F(L10nTest, EnglishDefaultsServeWithoutAnyTable)
{
    // With an empty table these texts come from the code. Only 1 takes the singular, 0 takes the
    // plural, and en_US supplies the comma in 1,234.
    EXPECT_EQ(L10n::Collection::resultCount(1), "1 result");
    EXPECT_EQ(L10n::Collection::resultCount(0), "0 results");
    EXPECT_EQ(L10n::Collection::resultCount(1234), "1,234 results");
    EXPECT_EQ(L10n::Pokemon::cardsOwned(1), "1 card owned");
    EXPECT_EQ(L10n::Pokemon::missingRemaining(1), "1 Pokémon still missing from your collection");
    EXPECT_EQ(L10n::Collection::typeUniqueCount(2), "2 unique");
    EXPECT_EQ(L10n::Desktop::moveConfirm(1, "Binder"), "Move 1 card to Binder?");
    EXPECT_EQ(L10n::Desktop::moveConfirm(4, "Binder"), "Move 4 cards to Binder?");
    EXPECT_EQ(L10n::CatalogUpdate::suspended(2), "Includes 2 minutes while the computer was asleep.");
}

TEST_F(L10nTest, BrokenTranslationsFallBackToTheEnglishDefault)
{
    // "Dans %3$lld decks" asks for a third argument where there is one, so its specifier stays and
    // the default wins. 42 is neither a text nor plural forms, and an object without "other" lacks
    // the form that 2 needs. "Deck usage" is accepted although it drops the number: an unused
    // argument is no error.
    const struct {
        nlohmann::json entry;
        const char* expected;
    } cases[] = {
        {"decks.used_in_count", "Used in 2 saved decks"},
        {"decks.used_in_count extra", "Used in 2 saved decks"},
        {"", "Used in 2 saved decks"},
        {"%#@decks@", "Used in 2 saved decks"},
        {"Dans %3$lld decks", "Used in 2 saved decks"},
        {42, "Used in 2 saved decks"},
        {nlohmann::json::object({{"one", "Un deck"}}), "Used in 2 saved decks"},
        {"Deck usage", "Deck usage"},
        {"Dans %lld decks", "Dans 2 decks"},
        {nlohmann::json::object({{"one", "Un deck"}, {"other", "%lld decks"}}), "2 decks"},
    };
    for (const auto& testCase : cases) {
        useTable({{"decks.used_in_count", testCase.entry}});
        EXPECT_EQ(L10n::Decks::usedIn(2), testCase.expected) << testCase.entry.dump();
    }
}

TEST_F(L10nTest, TranslationsMayReorderTheirArguments)
{
    // The quantity is argument 1 and the name argument 2, whatever order the translation uses. A
    // quantity of 3 takes the first entry and a quantity of 1 the second.
    useTable({{"collection.remove_named_quantity", "%2$@ : retirer les %1$lld exemplaires ?"},
              {"collection.remove_named", "Retirer %lld ?"}});
    EXPECT_EQ(L10n::Collection::removeOwnedEntry("Pikachu", 3), "Pikachu : retirer les 3 exemplaires ?");
    // A translation expecting a number where a name comes keeps its specifier, so the default is shown.
    EXPECT_EQ(L10n::Collection::removeOwnedEntry("Pikachu", 1), "Remove Pikachu from your collection?");
}

TEST_F(L10nTest, PluralEntriesFollowTheLocalesPluralRules)
{
    useTable({{"pokemon.cards_owned", {{"one", "%lld carte possédée"}, {"other", "%lld cartes possédées"}}}});
    {
        // French uses "one" for 0 as well as 1. The block ends this locale, so the same table is
        // read by English rules below and 0 takes "other".
        testing::ScopedICULocale french("fr_FR");
        EXPECT_EQ(L10n::Pokemon::cardsOwned(0), "0 carte possédée");
        EXPECT_EQ(L10n::Pokemon::cardsOwned(1), "1 carte possédée");
        EXPECT_EQ(L10n::Pokemon::cardsOwned(2), "2 cartes possédées");
    }
    EXPECT_EQ(L10n::Pokemon::cardsOwned(0), "0 cartes possédées");
    useTable(nlohmann::json::object());
    testing::ScopedICULocale french("fr_FR");
    // The default is an English text and follows English rules even under a French locale; by
    // French rules it would say "0 card owned".
    EXPECT_EQ(L10n::Pokemon::cardsOwned(0), "0 cards owned");
}

TEST_F(L10nTest, RemoveOwnedEntryNamesTheCopiesFromTwoOn)
{
    // A quantity of 0 shares the wording for 1, so the number appears only from 2 on.
    const struct {
        std::int64_t quantity;
        const char* expected;
    } cases[] = {
        {0, "Remove Pikachu from your collection?"},
        {1, "Remove Pikachu from your collection?"},
        {2, "Remove all 2 copies of Pikachu represented by this entry?"},
        {12, "Remove all 12 copies of Pikachu represented by this entry?"},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(L10n::Collection::removeOwnedEntry("Pikachu", testCase.quantity), testCase.expected);
    }
}

TEST_F(L10nTest, ImportSummaryIsPartialWhenAnythingWasSkippedOrNeedsReview)
{
    // The short sentence is used when neither skipped nor needsReview is above 0, so negative
    // counts are treated as none. Once either is positive, the long sentence gives all three
    // numbers, even those that are 0.
    const struct {
        std::int64_t imported, skipped, needsReview;
        const char* expected;
    } cases[] = {
        {5, 0, 0, "5 cards imported"},
        {1, 0, 0, "1 card imported"},
        {5, -1, -2, "5 cards imported"},
        {5, 1, 0, "5 cards imported. 1 skipped. 0 need review."},
        {5, 2, 1, "5 cards imported. 2 skipped. 1 need review."},
        {1, 0, 2, "1 cards imported. 0 skipped. 2 need review."},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(L10n::Feedback::importSummary(testCase.imported, testCase.skipped, testCase.needsReview),
                  testCase.expected);
    }
}

TEST_F(L10nTest, ShowingSummaryGivesTheRangeOfThePage)
{
    // The window is page size, page index from 0, and total. For {50, 2, 120} the range starts at
    // 2 * 50 + 1 = 101 and would end at 150, but is cut to the total of 120. For {25, 9, 230} it
    // runs from 226 to 230 in the same way. A total of 0 has no range and uses a text of its own,
    // which has no English default and so shows its key here.
    const struct {
        PageWindow window;
        const char* expected;
    } cases[] = {
        {{50, 0, 120}, "Showing 1–50 of 120"},    {{50, 1, 120}, "Showing 51–100 of 120"},
        {{50, 2, 120}, "Showing 101–120 of 120"}, {{25, 0, 7}, "Showing 1–7 of 7"},
        {{50, 0, 0}, "pagination.showing_empty"}, {{25, 9, 230}, "Showing 226–230 of 230"},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(L10n::Pagination::showingSummary(testCase.window), testCase.expected) << testCase.expected;
    }
    useTable({{"pagination.showing_empty", "Nothing here"}});
    EXPECT_EQ(L10n::Pagination::showingSummary({50, 0, 0}), "Nothing here");
}

TEST_F(L10nTest, NoticeAccessibilityNamesUnreadNotices)
{
    EXPECT_EQ(L10n::Notice::accessibility(0), "Notifications");
    // A negative count is treated like 0 and gives the plain label.
    EXPECT_EQ(L10n::Notice::accessibility(-1), "Notifications");
    EXPECT_EQ(L10n::Notice::accessibility(3), "Notifications, 3 unread");
}

TEST_F(L10nTest, StatusLabelsAreResolvedWhenShown)
{
    // The keys do not simply repeat the state names: waitingForApp ends in "waiting" and
    // completedWithErrors in "completed_errors". Renaming a state therefore must not change its
    // key.
    const struct {
        CatalogImageDownloadState state;
        const char* key;
    } cases[] = {
        {CatalogImageDownloadState::idle, "catalog_image_download.status_idle"},
        {CatalogImageDownloadState::preparing, "catalog_image_download.status_preparing"},
        {CatalogImageDownloadState::downloading, "catalog_image_download.status_downloading"},
        {CatalogImageDownloadState::paused, "catalog_image_download.status_paused"},
        {CatalogImageDownloadState::waitingForApp, "catalog_image_download.status_waiting"},
        {CatalogImageDownloadState::interrupted, "catalog_image_download.status_interrupted"},
        {CatalogImageDownloadState::completed, "catalog_image_download.status_completed"},
        {CatalogImageDownloadState::completedWithErrors, "catalog_image_download.status_completed_errors"},
        {CatalogImageDownloadState::cancelled, "catalog_image_download.status_cancelled"},
        {CatalogImageDownloadState::failed, "catalog_image_download.status_failed"},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(L10n::CatalogImageDownload::statusLabel(testCase.state).key, testCase.key);
    }
    EXPECT_EQ(L10n::ReferenceArtwork::statusLabel("offline").key, "reference_artwork.status_offline");

    // The label holds a key, not a text. It is made before the table changes and yet resolves to
    // the new translation, so a label that is kept can be resolved again after a change.
    const auto paused = L10n::CatalogImageDownload::statusLabel(CatalogImageDownloadState::paused);
    EXPECT_EQ(paused.resolve(), "catalog_image_download.status_paused");
    useTable({{"catalog_image_download.status_paused", "En pause"}});
    EXPECT_EQ(paused.resolve(), "En pause");
}

TEST_F(L10nTest, ShippedTableAgreesWithTheEnglishDefaults)
{
    // These expectations repeat those for the defaults, so a change to an English text in only one
    // of the two places shows up here.
    useEmbeddedTable();
    EXPECT_EQ(L10n::Collection::resultCount(1), "1 result");
    EXPECT_EQ(L10n::Collection::resultCount(3), "3 results");
    EXPECT_EQ(L10n::Desktop::moveConfirm(1, "Binder"), "Move 1 card to Binder?");
    EXPECT_EQ(L10n::Desktop::moveConfirm(2, "Binder"), "Move 2 cards to Binder?");
    EXPECT_EQ(L10n::Feedback::importSummary(5, 1, 0), "5 cards imported. 1 skipped. 0 need review.");
    EXPECT_EQ(L10n::Pagination::showingSummary({50, 2, 120}), "Showing 101–120 of 120");
    // These two texts have no default in the code, so getting the key back would mean that the
    // shipped table lacks them.
    EXPECT_NE(L10n::Pagination::showingSummary({50, 0, 0}), "pagination.showing_empty");
    EXPECT_NE(L10n::CatalogImageDownload::statusLabel(CatalogImageDownloadState::failed).resolve(),
              "catalog_image_download.status_failed");
}

TEST(StringsTableTest, ShippedTableHoldsDottedKeysWithTextsOrPluralVariants)
{
    const auto resource = embedded::foundationResource("strings/en.json");
    ASSERT_TRUE(resource);
    const auto table = nlohmann::json::parse(*resource);
    ASSERT_TRUE(table.is_object());
    // Needs at least two parts, the first beginning with a lower-case letter; matchesWhole makes
    // the pattern cover the entire key.
    const RegularExpression dottedKey(R"([a-z][a-z0-9_]*(\.[a-z0-9_]+)+)");
    for (const auto& [key, entry] : table.items()) {
        EXPECT_TRUE(dottedKey.matchesWhole(key)) << key;
        // "other" is required in a plural entry because it is the form used when no more specific
        // one applies.
        const bool pluralEntry = entry.is_object() && entry.contains("other") && entry.at("other").is_string();
        EXPECT_TRUE(entry.is_string() || pluralEntry) << key;
    }
}

} // namespace
} // namespace tessavane
