/*
 * Pins the SQL text that CardFamilySQL::matches builds from a family and a column name.
 */
#include "data/stores/catalog/card_family_sql.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace tessavane {
namespace {

TEST(CardFamilySQLTest, PredicateForTrainerIsUnparenthesised)
{
    EXPECT_EQ(CardFamilySQL::matches(CardFamily::trainer, "c.supertype"),
              "LOWER(REPLACE(REPLACE(COALESCE(c.supertype, ''), 'é', 'e'), 'É', 'e')) LIKE '%trainer%'");
    EXPECT_EQ(CardFamilySQL::matches(CardFamily::energy, "c.supertype").front(), '(');
    // The column becomes part of the SQL text, so this argument with extra SQL throws.
    EXPECT_THROW(CardFamilySQL::matches(CardFamily::pokemon, "c.supertype) OR (1=1"), std::invalid_argument);
}

} // namespace
} // namespace tessavane
