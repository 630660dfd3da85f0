/*
 * Sends ten image kinds through toString and imageKindFromString and expects each back, then
 * checks that text with other capitals is refused.
 */
#include "models/catalog/card_image_record.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

TEST(ImageKindTest, TextsRoundTripAndAreCaseSensitive)
{
    // Listed by hand, so a kind added to the enumeration is not covered until it is added here
    // too.
    const ImageKind kinds[] = {ImageKind::cardSmall,      ImageKind::cardLarge,       ImageKind::setLogo,
                               ImageKind::setSymbol,      ImageKind::seriesLogo,      ImageKind::scanOriginal,
                               ImageKind::scanNormalized, ImageKind::scanRecognition, ImageKind::species,
                               ImageKind::collectionPhoto};
    for (const auto kind : kinds) {
        EXPECT_EQ(imageKindFromString(toString(kind)), kind);
    }
    EXPECT_EQ(toString(ImageKind::collectionPhoto), "collectionPhoto");
    EXPECT_EQ(imageKindFromString("CardSmall"), std::nullopt);
}

} // namespace
} // namespace tessavane
