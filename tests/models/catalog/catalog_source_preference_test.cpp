/*
 * Checks that a stored source preference selects desktopOnly just for "macOnly", in that exact
 * case and with blanks trimmed, and that anything else, or nothing, means download.
 */
#include "models/catalog/catalog_source_preference.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

TEST(CatalogSourcePreferenceTest, OnlyTrimmedMacOnlySelectsMacOnly)
{
    EXPECT_EQ(resolvedCatalogSourcePreference(std::nullopt), CatalogSourcePreference::download);
    // The trimming must also remove a no-break space, not just ASCII blanks.
    EXPECT_EQ(resolvedCatalogSourcePreference("\tmacOnly\u00A0\n"), CatalogSourcePreference::desktopOnly);
    EXPECT_EQ(resolvedCatalogSourcePreference("tcgdex"), CatalogSourcePreference::download);
    EXPECT_EQ(resolvedCatalogSourcePreference("maconly"), CatalogSourcePreference::download);
}

} // namespace
} // namespace tessavane
