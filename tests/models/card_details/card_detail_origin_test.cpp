/*
 * Pins the texts of the card detail origins and the localization keys of their back buttons, which
 * follow two different spellings. An origin reads scanImport as a raw value but scan_import inside
 * its key, so the parser must refuse the latter.
 */
#include "models/card_details/card_detail_origin.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace tessavane {
namespace {

TEST(CardDetailOriginTest, RawValuesRoundTripExactlyAndNothingElseParses)
{
    for (const auto origin : allCardDetailOrigins) {
        EXPECT_EQ(cardDetailOriginFromString(toString(origin)), origin) << toString(origin);
    }
    // Matching is exact, so a different case or a trailing space fails like an unknown word.
    for (const std::string_view text : {"scan_import", "Home", "", "evolved", "home "}) {
        EXPECT_EQ(cardDetailOriginFromString(text), std::nullopt) << text;
    }
}

TEST(CardDetailOriginTest, BackTitleKeysFollowTheSnakeCaseRuleAndAreDistinct)
{
    std::set<std::string> keys;
    for (const auto origin : allCardDetailOrigins) {
        keys.insert(backTitle(origin).key);
    }
    // A set drops duplicates, so two origins sharing a key would make it smaller than the list of
    // origins.
    EXPECT_EQ(keys.size(), allCardDetailOrigins.size());
    EXPECT_EQ(backTitleKey(CardDetailOrigin::scanImport), "desktop.back_to_scan_import");
    EXPECT_EQ(backTitleKey(CardDetailOrigin::evolutions), "desktop.back_to_evolutions");
    EXPECT_EQ(backTitle(CardDetailOrigin::home).key, "desktop.back_to_home");
}

} // namespace
} // namespace tessavane
