/*
 * Checks that the local progress payload converts to JSON under fixed key names and back, and that
 * decoding rejects a payload with any of its five keys missing.
 */
#include "foundation/json/json_coding.h"
#include "models/cloud_sync/local_collection_progress_payload.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

TEST(LocalCollectionProgressPayloadTest, RoundTripsUnderItsFieldNames)
{
    // Five different values make swapped fields visible, for example completed and
    // imagesCompleted.
    const LocalCollectionProgressPayload payload{"images", 40, 120, 3, 9};
    const auto json = payload.toJSON();
    EXPECT_EQ(json, nlohmann::json::parse(
                        R"({"stage":"images","completed":40,"total":120,"imagesCompleted":3,"imagesTotal":9})"));
    EXPECT_EQ(LocalCollectionProgressPayload::fromJSON(json), payload);
}

TEST(LocalCollectionProgressPayloadTest, EveryKeyIsRequired)
{
    for (const char* key : {"stage", "completed", "total", "imagesCompleted", "imagesTotal"}) {
        auto json = LocalCollectionProgressPayload{"records", 1, 2, 0, 0}.toJSON();
        // Zero image counts must still be sent; a missing key is an error, not zero.
        json.erase(key);
        EXPECT_THROW(LocalCollectionProgressPayload::fromJSON(json), JSONCoding::DecodingError) << key;
    }
}

} // namespace
} // namespace tessavane
