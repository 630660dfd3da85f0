/*
 * Builds the containers of the card detail page around plain labels and reads back where the
 * labels end up. Covered are the padded chrome, the metadata group with and without a title, and
 * the image column with its width limit. Geometry is read after show(), when the layouts have
 * placed their children.
 */
#include "ui/layout/card_detail_containers.h"

#include <QImage>
#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

TEST(CardDetailContainersTest, ChromePadsItsContentAndFillsTheWidth)
{
    auto* content = new QLabel(QStringLiteral("Attacks"));
    CardChrome chrome(content, 16);
    chrome.resize(300, 100);
    chrome.show();
    EXPECT_EQ(chrome.objectName(), QStringLiteral("card.chrome"));
    EXPECT_EQ(content->geometry().topLeft(), QPoint(16, 16));
    EXPECT_EQ(content->width(), 300 - 32);

    const QImage image = chrome.grab().toImage();
    EXPECT_FALSE(image.isNull());
    // Rounded corners of radius 18 leave the very corner unpainted, the middle painted.
    EXPECT_NE(image.pixelColor(0, 0), image.pixelColor(150, 50));
}

TEST(CardDetailContainersTest, MetadataGroupSpacingFollowsTheTitle)
{
    CardDetailMetadataGroup titled(QStringLiteral("Details"));
    CardDetailMetadataGroup untitled(std::nullopt);
    // Stops the test here if there is no title label, because the next line dereferences it.
    ASSERT_NE(titled.titleLabel(), nullptr);
    EXPECT_EQ(titled.titleLabel()->text(), QStringLiteral("Details"));
    EXPECT_EQ(untitled.titleLabel(), nullptr);
    // The outer spacing is 6 with a title and 4 without, while the rows inside keep 4 in the
    // titled group.
    EXPECT_EQ(titled.layout()->spacing(), 6);
    EXPECT_EQ(untitled.layout()->spacing(), 4);
    EXPECT_EQ(titled.contentLayout()->spacing(), 4);
    EXPECT_EQ(titled.layout()->contentsMargins(), QMargins(8, 8, 8, 8));

    auto* row = new QLabel(QStringLiteral("Illustrator"));
    untitled.contentLayout()->addWidget(row);
    untitled.resize(240, 60);
    untitled.show();
    // An absent title takes no room: the first row sits directly at the margin of 8.
    EXPECT_EQ(row->geometry().topLeft(), QPoint(8, 8));
    EXPECT_FALSE(untitled.grab().toImage().isNull());
}

TEST(CardDetailContainersTest, ImageColumnIsLimitedInWidth)
{
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    // Without margins the column is offered the full 600 of the host, so the 280 below comes from
    // its own limit.
    layout->setContentsMargins(0, 0, 0, 0);
    auto* column = new CardDetailImageColumn(280, Qt::AlignHCenter | Qt::AlignTop);
    auto* first = new QLabel(QStringLiteral("Artwork"));
    auto* second = new QLabel(QStringLiteral("Caption"));
    column->addContent(first);
    column->addContent(second);
    layout->addWidget(column);
    host.resize(600, 400);
    host.show();
    EXPECT_EQ(column->objectName(), QStringLiteral("card.imageColumn"));
    EXPECT_EQ(column->width(), 280);
    // QRect::bottom() is top + height - 1, hence the extra 1: a label from 0 with height 16 has
    // bottom 15, and a next top of 26 gives a gap of 10.
    EXPECT_EQ(second->geometry().top() - first->geometry().bottom() - 1, 10);
    // Centred: the narrower label sits as far from the left as from the right of the wider one.
    EXPECT_NEAR(first->geometry().center().x(), second->geometry().center().x(), 1);
}

} // namespace
} // namespace tessavane
