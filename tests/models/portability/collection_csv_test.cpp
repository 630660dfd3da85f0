#include "domain/models/portability/collection_csv.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

TEST(CollectionCSV, QuotesOnlyCellsThatNeedItAndDoublesInnerQuotes)
{
    const struct {
        const char* cell;
        const char* escaped;
    } cases[] = {
        {"Pikachu", "Pikachu"},
        {"", ""},
        {"Pikachu, Base", "\"Pikachu, Base\""},
        {"The \"Best\" One", "\"The \"\"Best\"\" One\""},
        {"two\nlines", "\"two\nlines\""},
        {"carriage\rreturn", "\"carriage\rreturn\""},
        {"Flabébé ; tab\t", "Flabébé ; tab\t"},
    };
    for (const auto& [cell, escaped] : cases) {
        EXPECT_EQ(CollectionCSV::escape(cell), escaped) << cell;
    }
}

TEST(CollectionCSV, RowJoinsEscapedCellsWithoutALineEnd)
{
    EXPECT_EQ(CollectionCSV::row({"a", "b,c", "", "\"d\""}), "a,\"b,c\",,\"\"\"d\"\"\"");
    EXPECT_EQ(CollectionCSV::row({}), "");
}

} // namespace
} // namespace tessavane
