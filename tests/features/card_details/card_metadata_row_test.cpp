/*
 * Checks when a metadata row hides itself and how it shows a value that it does have.
 */
#include "features/card_details/card_metadata_row.h"

#include <QLabel>

#include <gtest/gtest.h>
#include <memory>

namespace tessavane {
namespace {

TEST(CardMetadataRowTest, RowWithoutValueShowsNothing)
{
    QWidget parent;
    for (const std::optional<std::string>& value : {std::optional<std::string>(), std::optional<std::string>("")}) {
        auto* row = new CardMetadataRow("card.rarity", value, 148, &parent);
        EXPECT_TRUE(row->isHidden());
        EXPECT_EQ(row->valueLabel(), nullptr);
    }
    // Blanks count as a value: a missing or empty string hides the row, but the text is not
    // trimmed first.
    auto* spaces = new CardMetadataRow("card.rarity", std::string("  "), 148, &parent);
    EXPECT_FALSE(spaces->isHidden());
}

TEST(CardMetadataRowTest, RowShowsTheValueVerbatimBesideAFixedLabelColumn)
{
    // The value is spelled like a text key, so a lookup by mistake would change what the label
    // shows.
    CardMetadataRow row("card.rarity", std::string("card.hp"), 148);
    EXPECT_EQ(row.objectName(), "cardDetails.row.card.rarity");
    EXPECT_EQ(row.titleLabel()->width(), 148);
    ASSERT_NE(row.valueLabel(), nullptr);
    // The value is never looked up as a key.
    EXPECT_EQ(row.valueLabel()->text(), "card.hp");
    EXPECT_TRUE(row.valueLabel()->textInteractionFlags() & Qt::TextSelectableByMouse);
}

} // namespace
} // namespace tessavane
