/*
 * Pins the production throttle policy by value: how many requests of a class may run at once,
 * which spacings a class and priority get, and that two policies compare unequal when a single
 * duration differs.
 */
#include "data/providers/tcgdex/scheduling/tcgdex_throttle_policy.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using std::chrono::milliseconds;

TEST(TCGdexThrottlePolicyTest, ProductionLimitsPerClass)
{
    const auto& policy = TCGdexThrottlePolicy::production();
    const std::vector<std::pair<TCGdexRequestClass, std::int64_t>> cases{
        {TCGdexRequestClass::taxonomy, 2}, {TCGdexRequestClass::series, 2},  {TCGdexRequestClass::other, 2},
        {TCGdexRequestClass::card, 2},     {TCGdexRequestClass::setList, 1}, {TCGdexRequestClass::setDetail, 1},
    };
    // Set requests are limited to one at a time, the other classes listed to two.
    for (const auto& [requestClass, limit] : cases) {
        EXPECT_EQ(policy.maximumConcurrent(requestClass), limit) << rawValue(requestClass);
    }
}

TEST(TCGdexThrottlePolicyTest, ProductionSpacingPerClassAndPriority)
{
    const auto& policy = TCGdexThrottlePolicy::production();
    using Spacing = TCGdexThrottlePolicy::Spacing;
    struct Case {
        TCGdexRequestClass requestClass;
        CatalogRequestPriority priority;
        Spacing expected;
    };
    // Priority matters for `other`: 80 ms for interactive and scanCandidate, 500 ms for
    // background. An interactive card still gets 500 ms. Set requests pair 2000 ms with 500 ms,
    // matching the 2 s gap between two set requests and the 0.5 s gap across lanes in the
    // scheduler tests.
    const std::vector<Case> cases{
        {TCGdexRequestClass::other, CatalogRequestPriority::interactive, {milliseconds(80), milliseconds(80)}},
        {TCGdexRequestClass::other, CatalogRequestPriority::scanCandidate, {milliseconds(80), milliseconds(80)}},
        {TCGdexRequestClass::other, CatalogRequestPriority::background, {milliseconds(500), milliseconds(500)}},
        {TCGdexRequestClass::card, CatalogRequestPriority::interactive, {milliseconds(500), milliseconds(500)}},
        {TCGdexRequestClass::setDetail, CatalogRequestPriority::interactive, {milliseconds(2000), milliseconds(500)}},
        {TCGdexRequestClass::setList, CatalogRequestPriority::background, {milliseconds(2000), milliseconds(500)}},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(policy.spacing(entry.requestClass, entry.priority), entry.expected)
            << rawValue(entry.requestClass) << " " << rawValue(entry.priority);
    }
}

TEST(TCGdexThrottlePolicyTest, PoliciesDifferingInOneDurationAreUnequal)
{
    // A copy, so the change does not reach the production policy it is compared with.
    auto changed = TCGdexThrottlePolicy::production();
    // One millisecond away from the production value of 80, so equality has to look at this field
    // too.
    changed.interactiveOtherSpacing = milliseconds(81);
    EXPECT_NE(changed, TCGdexThrottlePolicy::production());
}

} // namespace
} // namespace tessavane
