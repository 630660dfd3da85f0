/*
 * Builds the shared catalog fixture once and checks that it holds as many search rows as cards and
 * no broken references, which tests built on it rely on.
 */
#include "data/support/catalog_fixture.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

TEST(CatalogFixtureTest, FillsCardsAndTheirSearchRows)
{
    testing::CatalogFixture fixture;
    auto& database = fixture.database();
    EXPECT_EQ(database.scalarInt("SELECT COUNT(*) FROM cards;"), testing::CatalogFixture::cardCount);
    EXPECT_EQ(database.scalarInt("SELECT COUNT(*) FROM cards_fts;"), testing::CatalogFixture::cardCount);
    EXPECT_EQ(database.foreignKeyViolationCount(), 0);
}

} // namespace
} // namespace tessavane
