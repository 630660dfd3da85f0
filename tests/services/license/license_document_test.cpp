/*
 * Checks how the license text is found, cleaned up and given a version. The version is a hash of
 * the cleaned text, so a change in line endings must not look like a new agreement.
 */
#include "services/license/license_agreement.h"
#include "services/license/license_document.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

namespace tessavane {
namespace {

// The closure owns the map, so it can be used after the argument is gone. Unknown paths return no
// value, which is different from an empty file.
LicenseDocument::ResourceLookup resources(std::map<std::string, std::string> files)
{
    return [files = std::move(files)](std::string_view path) -> std::optional<std::string> {
        const auto found = files.find(std::string(path));
        if (found == files.end()) {
            return std::nullopt;
        }
        return found->second;
    };
}

const std::string topLevel = "app/license/EndUserAgreement.txt";
const std::string legal = "app/license/Legal/EndUserAgreement.txt";

TEST(LicenseDocumentTest, LineEndingsNeverChangeTheTextOrItsVersion)
{
    const std::string expected = "First line\nSecond line\n";
    // LF, CRLF and lone CR all become LF, and a missing final line feed is added.
    for (const std::string stored :
         {"First line\nSecond line\n", "First line\r\nSecond line\r\n", "First line\rSecond line\r",
          "First line\nSecond line", "First line\r\nSecond line"}) {
        const std::string text = LicenseDocument::read(resources({{topLevel, stored}}));
        EXPECT_EQ(text, expected) << stored;
        EXPECT_EQ(LicenseAgreement::version(text), LicenseAgreement::version(expected));
    }
}

TEST(LicenseDocumentTest, PrefersTheTopLevelCopyAndFallsBackToTheLegalFolder)
{
    EXPECT_EQ(LicenseDocument::read(resources({{legal, "legal"}})), "legal\n");
    EXPECT_EQ(LicenseDocument::read(resources({{topLevel, "top"}, {legal, "legal"}})), "top\n");
}

TEST(LicenseDocumentTest, SkipsACopyThatIsNotUtf8)
{
    // The byte after C3 is not a continuation byte, so the copy is skipped and the next one is
    // used. C0 AF is an overlong form and ED A0 80 a surrogate; both are invalid UTF-8, and with
    // no other copy the text is empty.
    EXPECT_EQ(LicenseDocument::read(resources({{topLevel, "bad \xC3\x28 bytes"}, {legal, "legal"}})), "legal\n");
    EXPECT_EQ(LicenseDocument::read(resources({{topLevel, "overlong \xC0\xAF"}})), "");
    EXPECT_FALSE(LicenseDocument::isAvailable(resources({{topLevel, "\xED\xA0\x80"}})));
}

TEST(LicenseDocumentTest, AnEmptyFileIsOneLineFeedAndCountsAsAvailable)
{
    // An empty file gains the final line feed, so it can be told apart from a missing one, which
    // reads as "".
    EXPECT_EQ(LicenseDocument::read(resources({{topLevel, ""}})), "\n");
    EXPECT_TRUE(LicenseDocument::isAvailable(resources({{topLevel, ""}})));
    EXPECT_FALSE(LicenseDocument::isAvailable(resources({})));
    EXPECT_EQ(LicenseDocument::read(resources({})), "");
}

TEST(LicenseDocumentTest, VersionIsSha256OfTheUtf8Text)
{
    // The well-known SHA-256 digest of "abc", which shows that the text is hashed as given, with
    // no line feed added.
    EXPECT_EQ(LicenseAgreement::version("abc"),
              "sha256:ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // Seven characters for the "sha256:" prefix and 64 hex digits.
    EXPECT_EQ(LicenseAgreement::version("").size(), 7u + 64u);
}

} // namespace
} // namespace tessavane
