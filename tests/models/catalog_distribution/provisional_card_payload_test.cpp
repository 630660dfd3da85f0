/*
 * Checks that a card payload can be read from optional JSON text without failing: absent text,
 * malformed text and a non-object root all give an empty payload.
 */
#include "models/catalog_distribution/provisional_card_payload.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tessavane {
namespace {

TEST(ProvisionalCardPayloadTest, ReadsSeriesAndStableIdentifierLeniently)
{
    struct Case {
        std::optional<std::string> json;
        ProvisionalCardPayload expected;
    };
    // Values of the wrong type count as missing, so a numeric stable identifier falls back to
    // providerCardID. A blank series name is dropped, yet " Base " keeps its spaces, and an empty
    // identifier is kept as an empty string.
    const std::vector<Case> cases = {
        {std::nullopt, {}},
        {"not json", {}},
        {"[\"seriesName\"]", {}},
        {R"({"seriesName":" Base ","stableProviderCardID":"base1-4","providerCardID":"x"})", {" Base ", "base1-4"}},
        {R"({"seriesName":"  ","providerCardID":"base1-4"})", {std::nullopt, "base1-4"}},
        {R"({"seriesName":7,"stableProviderCardID":4,"providerCardID":"p"})", {std::nullopt, "p"}},
        {R"({"stableProviderCardID":""})", {std::nullopt, ""}},
    };
    for (const auto& item : cases) {
        EXPECT_EQ(ProvisionalCardPayload::fields(item.json), item.expected) << item.json.value_or("<absent>");
    }
}

} // namespace
} // namespace tessavane
