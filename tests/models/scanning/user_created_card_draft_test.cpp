#include "domain/models/scanning/user_created_card_draft.h"
#include "foundation/json/json_coding.h"

#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

UserCreatedCardDraft prefilledUserDraft()
{
    UserCreatedCardDraft draft;
    draft.title = "Pikachu";
    draft.collectorNumber = "025";
    draft.hp = "60";
    draft.attacksText = "Thunder Shock\nQuick Attack";
    draft.reverseHolo = true;
    draft.fieldProvenance = {{"title", OCRFieldProvenance::ocrConfident}, {"hp", OCRFieldProvenance::ocrUncertain}};
    draft.ocrText = "Pikachu HP 60";
    return draft;
}

TEST(UserCreatedCardDraftTest, RoundTripsWithEveryKeyWritten)
{
    const auto draft = prefilledUserDraft();
    const auto json = nlohmann::json::parse(JSONCoding::encodeToString(draft));
    EXPECT_EQ(json.size(), 23U);
    EXPECT_FALSE(json.contains("perceptualHash"));
    EXPECT_EQ(json.at("fieldProvenance"), nlohmann::json::parse(R"({"hp":"ocrUncertain","title":"ocrConfident"})"));
    EXPECT_EQ(json.get<UserCreatedCardDraft>(), draft);

    auto hashed = draft;
    hashed.perceptualHash = "00ff00ff00ff00ff";
    const auto decoded = nlohmann::json::parse(JSONCoding::encodeToString(hashed)).get<UserCreatedCardDraft>();
    EXPECT_EQ(decoded, hashed);
    EXPECT_EQ(std::hash<UserCreatedCardDraft>{}(decoded), std::hash<UserCreatedCardDraft>{}(hashed));
    EXPECT_NE(std::hash<UserCreatedCardDraft>{}(decoded), std::hash<UserCreatedCardDraft>{}(draft));
}

TEST(UserCreatedCardDraftTest, RequiresEveryKeyButThePerceptualHash)
{
    const nlohmann::json json = prefilledUserDraft();
    auto nullHash = json;
    nullHash["perceptualHash"] = nullptr;
    EXPECT_EQ(nullHash.get<UserCreatedCardDraft>().perceptualHash, std::nullopt);

    for (const char* key : {"title", "abilitiesText", "holo", "fieldProvenance", "ocrText"}) {
        auto incomplete = json;
        incomplete.erase(key);
        EXPECT_THROW(incomplete.get<UserCreatedCardDraft>(), JSONCoding::DecodingError) << key;
    }
    const char* breakages[][2] = {{"holo", R"("true")"},
                                  {"hp", "60"},
                                  {"fieldProvenance", R"({"title":"OCRConfident"})"},
                                  {"fieldProvenance", R"(["title"])"}};
    for (const auto& [key, value] : breakages) {
        auto broken = json;
        broken[key] = nlohmann::json::parse(value);
        EXPECT_THROW(broken.get<UserCreatedCardDraft>(), JSONCoding::DecodingError) << key << " " << value;
    }
    EXPECT_EQ(ocrFieldProvenanceFromString("userEntered"), OCRFieldProvenance::userEntered);
    EXPECT_EQ(ocrFieldProvenanceFromString("Blank"), std::nullopt);
}

} // namespace
} // namespace tessavane
