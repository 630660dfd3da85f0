/*
 * Checks that TCGTypeSQL::membership accepts a qualified column such as c.id, throws for malformed
 * names such as 1abc or a.b.c, and yields SQL with two placeholders to bind.
 */
#include "data/stores/catalog/tcg_type_sql.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <stdexcept>

namespace tessavane {
namespace {

TEST(TCGTypeSQLTest, FragmentsRefuseAnythingButAColumnName)
{
    EXPECT_NO_THROW(TCGTypeSQL::membership("c.id"));
    for (const auto* column : {"", "c.id) OR 1=1 --", "c.id; DROP TABLE cards", "1abc", "a.b.c", "c .id"}) {
        EXPECT_THROW(TCGTypeSQL::membership(column), std::invalid_argument) << column;
    }
    const auto sql = TCGTypeSQL::membership("c.id");
    EXPECT_EQ(std::count(sql.begin(), sql.end(), '?'), 2);
}

} // namespace
} // namespace tessavane
