/*
 * Checks the device fingerprint that ties an acceptance to one machine, along with the contact and
 * legal links. A raw identifier is cleaned first, so harmless differences in how it is stored do
 * not change the device.
 */
#include "services/license/license_device_scope.h"
#include "services/license/product_legal.h"
#include "support/test_environment.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

namespace tessavane {
namespace {

using namespace std::string_literals;

TEST(LicenseDeviceScopeTest, SurroundingSpaceAndTrailingZeroBytesDoNotChangeTheIdentifier)
{
    const std::string bare = "4f1c2d3e4f5a6b7c8d9e0f1a2b3c4d5e";
    // The s suffix keeps the embedded zero bytes, which a plain literal would cut off. Text after
    // the first zero byte is dropped, so "junk" vanishes, and the surrounding space is trimmed.
    for (const std::string& raw : {bare, "  " + bare + "\n", bare + "\0\0\0"s, "\t" + bare + "\r\n\0junk"s}) {
        EXPECT_EQ(LicenseDeviceScope::normalizedIdentifier(raw), bare);
    }
    EXPECT_EQ(LicenseDeviceScope::normalizedIdentifier(" \n"), std::nullopt);
    // A zero byte at the start leaves nothing, which reads as no identifier rather than an empty
    // one.
    EXPECT_EQ(LicenseDeviceScope::normalizedIdentifier("\0abc"s), std::nullopt);
}

TEST(LicenseDeviceScopeTest, ReadsTheMachineIdentifierFile)
{
    testing::TemporaryDirectory folder;
    testing::writeFile(folder / "machine-id", "0123456789abcdef\n");
    EXPECT_EQ(LicenseDeviceScope::machineIdentifier(folder / "machine-id"), "0123456789abcdef");
    EXPECT_EQ(LicenseDeviceScope::machineIdentifier(folder / "missing"), std::nullopt);
}

TEST(LicenseDeviceScopeTest, FingerprintIsSixtyFourLowercaseHexDigitsAndDependsOnTheMachine)
{
    const std::string scope = LicenseDeviceScope::fingerprint("machine-a");
    EXPECT_EQ(scope.size(), 64u);
    EXPECT_TRUE(std::all_of(scope.begin(), scope.end(),
                            [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }));
    EXPECT_NE(scope, LicenseDeviceScope::fingerprint("machine-b"));
    // The real machine may or may not have an identifier, so only the length is checked.
    EXPECT_EQ(LicenseDeviceScope::current().size(), 64u);
}

TEST(ProductContactTest, MailLinksEncodeAllButLettersDigitsAtDotAndHyphen)
{
    EXPECT_EQ(ProductContact::mailto("support-team@tessavane.app"), "mailto:support-team@tessavane.app");
    EXPECT_EQ(ProductContact::mailto("a b+c@x.y"), "mailto:a%20b%2Bc@x.y");
    // Encoding works on UTF-8 bytes, so one letter can give two escapes, here C3 and BC.
    EXPECT_EQ(ProductContact::mailto("ü@x"), "mailto:%C3%BC@x");
}

TEST(ProductLegalTest, ResolvesRelativePagesAgainstTheOrigin)
{
    EXPECT_EQ(ProductLegal::termsURL(), std::string(ProductLegal::origin) + "terms/");
    // A path that climbs out of the base is refused, as is a base that is not a URL.
    EXPECT_EQ(ProductLegal::resolve("https://example.org/legal/", "../x"), std::nullopt);
    EXPECT_EQ(ProductLegal::resolve("not a url", "terms/"), std::nullopt);
}

} // namespace
} // namespace tessavane
