/*
 * Checks that addresses are trimmed and lower-cased when accepted, and that malformed ones give no
 * value.
 */
#include "models/install/desktop_install_email.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

// The length counts the whole address, domain included, and must be at least 12, the length of the
// domain part, or the unsigned subtraction would wrap around. A length of 254 gives 242 letters
// before the @.
std::string wellFormedAddress(std::size_t length)
{
    const std::string domain = "@example.com";
    return std::string(length - domain.size(), 'a') + domain;
}

TEST(DesktopInstallEmailTest, NormalisesAcceptedAddressesToTrimmedLowerCase)
{
    const std::pair<std::string, std::string> cases[] = {
        {"  A.B@Example.COM \n", "a.b@example.com"},
        {"a@b.c", "a@b.c"},
        {"\tFirst+Tag@Mail.Example.ORG\r\n", "first+tag@mail.example.org"},
        {wellFormedAddress(254), wellFormedAddress(254)},
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(DesktopInstallEmail::normalize(input), expected) << input;
    }
}

TEST(DesktopInstallEmailTest, RefusesMalformedAddresses)
{
    // 255 is one above the longest accepted length. The other entries break the form around the @
    // or the dots of the domain, or hold a space, a backslash, a control character or a letter
    // outside ASCII.
    const std::string refused[] = {
        "",          "ab",       wellFormedAddress(255),
        "a b@c.d",   "a\\b@c.d", "a@b\\c.d",
        "a@@b.c",    "a@b@c.d",  "@b.c",
        "a@.b.c",    "a@b.c.",   "a@b..c",
        "a@bc",      "ab.c",     "\xC3\xA9@b.c",
        "a@b\x01.c",
    };
    for (const auto& input : refused) {
        EXPECT_EQ(DesktopInstallEmail::normalize(input), std::nullopt) << input;
    }
}

} // namespace
} // namespace tessavane
