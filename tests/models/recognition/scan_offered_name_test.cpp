/*
 * Checks which part of a recognized text is offered as a card name: the leading words that look
 * like one, or nothing at all.
 */
#include "models/recognition/scan_offered_name.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

TEST(ScanOfferedNameTest, OffersOnlyTheLeadingWordsThatReadAsAName)
{
    // Reading stops at the first word that does not fit, so "Pikachu 60 HP" gives "Pikachu", yet
    // the digit inside "Porygon2" is kept. An ampersand stays only between names. The byte 0xFF is
    // never valid UTF-8 and yields no offer.
    const struct {
        const char* recognized;
        std::optional<std::string> offered;
    } cases[] = {
        {"Ve 400 @", std::nullopt},
        {"Pikachu 60 HP", "Pikachu"},
        {"Pikachu HP 60", "Pikachu"},
        {"Charizard ex 330", "Charizard ex"},
        {"Mr. Mime", "Mr. Mime"},
        {"Farfetch\u2019d", "Farfetch\u2019d"},
        {"Nidoran\u2640", "Nidoran\u2640"},
        {"Porygon2", "Porygon2"},
        {"Pikachu & Zekrom-GX", "Pikachu & Zekrom-GX"},
        {"Flab\u00E9b\u00E9", "Flab\u00E9b\u00E9"},
        {"Raichu &", "Raichu"},
        {"Xrrkt", std::nullopt},
        {"N", std::nullopt},
        {"@#% 12", std::nullopt},
        {"  ", std::nullopt},
        {"", std::nullopt},
        {"Ve\xff", std::nullopt},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(ScanOfferedName::from(testCase.recognized), testCase.offered) << testCase.recognized;
    }
}

} // namespace
} // namespace tessavane
