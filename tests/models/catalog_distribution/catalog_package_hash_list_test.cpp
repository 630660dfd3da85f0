/*
 * Checks the lookup of a package hash in a text of hash and file name lines, and the setting that
 * allows automatic replacement. Both are strict: anything but the exact expected form counts as no
 * hash or as off.
 */
#include "models/catalog_distribution/catalog_package_hash_list.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

// Parentheses are needed here, since braces would make a two-character string instead of 64
// copies.
const std::string hashA(64, 'a');
const std::string hashB(64, 'b');

TEST(CatalogPackageHashListTest, FindsTheHashOfTheArtifactLine)
{
    const std::vector<std::tuple<const char*, std::string, std::optional<std::string>>> cases = {
        {"two spaces", hashA + "  a.zip\n", hashA},
        {"binary-mode asterisk", hashA + " *a.zip\n", std::nullopt},
        {"first matching line wins", "\n" + hashB + " b.zip\n" + hashA + " a.zip\n" + hashB + " a.zip", hashA},
        {"name in the middle is not the last field", hashA + " a.zip extra\n", std::nullopt},
        {"one field", "a.zip\n", std::nullopt},
        {"other artifact", hashA + "  a.zip.sig\n", std::nullopt},
        {"not UTF-8", hashA + "  a.zip\n\xff\n", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const auto& [label, bytes, expected] : cases) {
        // The artifact must equal the last field of its line, so a leading asterisk or a longer
        // name does not match. One invalid byte spoils the whole text, even after a good line.
        EXPECT_EQ(CatalogPackageHashList::packageHash(bytes, "a.zip"), expected) << label;
    }
}

TEST(CatalogAutoReplaceSettingTest, OnlyTheTextOneReplaces)
{
    // An absent value and every text other than "1" leave replacement off, including "true" and a
    // "1" with a blank before it.
    const std::vector<std::pair<std::optional<std::string>, bool>> cases = {
        {"1", true}, {"true", false}, {"01", false}, {" 1", false}, {"", false}, {std::nullopt, false},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(CatalogAutoReplaceSetting::replacesExactMatches(value), expected) << value.value_or("(absent)");
    }
}

} // namespace
} // namespace tessavane
