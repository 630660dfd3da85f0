#include "services/recognition/image_processing/card_split_outline_joining.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace tessavane {
namespace {

DetectedCardQuad joiningTestQuad(double left, double top, double right, double bottom)
{
    return {{FramePoint{left, top}, FramePoint{right, top}, FramePoint{right, bottom}, FramePoint{left, bottom}}, 0.9};
}

TEST(CardSplitOutlineJoiningTest, PartsSharingTheCardsSidesJoinAndOthersDoNot)
{
    // A card 630 x 880: the part above a shadow's edge and the part below it, the two a pixel apart or overlapping
    // where the card's printed frame closed one short of the edge; neighbours on a binder page a pocket's gap apart; a
    // part that reaches no farther than the card already found; a part of another width.
    struct Case {
        std::string name;
        DetectedCardQuad first;
        DetectedCardQuad second;
        bool joins;
    };
    const auto card = joiningTestQuad(100, 100, 730, 980);
    for (const auto& [name, first, second, joins] :
         {Case{"abutting", joiningTestQuad(100, 100, 730, 500), joiningTestQuad(100, 502, 730, 980), true},
          Case{"overlapping", joiningTestQuad(100, 100, 730, 560), joiningTestQuad(100, 480, 730, 980), true},
          Case{"a pocket's gap apart", joiningTestQuad(100, 100, 730, 980), joiningTestQuad(760, 100, 1390, 980),
               false},
          Case{"a band along the card", card, joiningTestQuad(100, 900, 730, 1020), false},
          Case{"of another width", joiningTestQuad(100, 100, 730, 500), joiningTestQuad(160, 502, 670, 980), false}}) {
        SCOPED_TRACE(name);
        const auto joined = CardSplitOutlineJoining::joined({first, second});
        ASSERT_EQ(joined.size(), joins ? 1U : 0U);
        if (joins) {
            for (int corner = 0; corner < 4; ++corner) {
                EXPECT_LE(std::hypot(joined.front().corners[corner].x - card.corners[corner].x,
                                     joined.front().corners[corner].y - card.corners[corner].y),
                          1.0);
            }
        }
    }
}

} // namespace
} // namespace tessavane
