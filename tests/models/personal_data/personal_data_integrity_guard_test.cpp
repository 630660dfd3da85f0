#include "domain/models/personal_data/personal_data_integrity_guard.h"
#include "foundation/errors/app_error.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

PersonalDataIntegritySnapshot collection(std::int64_t rows, std::int64_t quantity, std::int64_t wishlist = 0)
{
    PersonalDataIntegritySnapshot snapshot;
    snapshot.collectionRows = rows;
    snapshot.collectionQuantity = quantity;
    snapshot.wishlistItems = wishlist;
    return snapshot;
}

std::string refusal(const PersonalDataIntegritySnapshot& before, const PersonalDataIntegritySnapshot& after)
{
    try {
        PersonalDataIntegrityGuard::validateReplacement(before, after);
    } catch (const AppError& error) {
        return error.detail();
    }
    return "";
}

TEST(PersonalDataIntegrityGuardTest, RefusesCollapseFirstThenTheFirstLostCount)
{
    PersonalDataIntegritySnapshot chainsBefore;
    chainsBefore.userEvolutionChains = 1;
    const struct {
        PersonalDataIntegritySnapshot before;
        PersonalDataIntegritySnapshot after;
        const char* reason;
    } cases[] = {
        {collection(9, 9), collection(0, 0), "personal-data-loss-collection-rows"},
        {collection(10, 10), collection(1, 1), "personal-data-collapse"},
        {collection(100, 100), collection(10, 10), "personal-data-loss-collection-rows"},
        // One row of ten copies kept as it was lost nothing.
        {collection(1, 10), collection(1, 10), ""},
        {collection(1, 10), collection(1, 1), "personal-data-collapse"},
        {collection(5, 5, 3), collection(4, 5, 2), "personal-data-loss-collection-rows"},
        {chainsBefore, PersonalDataIntegritySnapshot{}, "personal-data-loss-user-evolution-chains"},
        {collection(5, 5), collection(6, 5), ""},
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.reason);
        EXPECT_EQ(refusal(example.before, example.after), example.reason);
    }
}

} // namespace
} // namespace tessavane
