/*
 * Checks that an energy-category evidence record survives JSON encoding and decoding, that bad
 * input raises a DecodingError, and that the strength decides whether the energy pool is
 * preferred. The tests start from one filled-in record, encode it, then spoil or change a single
 * value in a copy. Each test builds its own data, so they can run in any order.
 */
#include "foundation/json/json_coding.h"
#include "models/recognition/energy_category_evidence.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

EnergyCategoryEvidence energyCategoryBasicEnergy()
{
    // Twelve members are set here and the rest keep their defaults. The optional ones are filled
    // in too, so the encoded object holds its full 14 keys.
    return {.titleContainsEnergy = true,
            .titleContainsBasic = true,
            .normalizedTitle = "Basic Energy",
            .rawTitleText = "Basic Energy",
            .titleOCRConfidence = 0.88,
            .energyLayoutScore = 0.96,
            .inferredSupertype = CardFamily::energy,
            .supertypeConfidence = 0.98,
            .energyTokenFound = true,
            .basicTokenFound = true,
            .strength = EnergyCategoryStrength::strong,
            .cardClass = CardClass::basicEnergy};
}

TEST(EnergyCategoryEvidenceTest, RoundTripsEveryFieldUnderItsName)
{
    const auto evidence = energyCategoryBasicEnergy();
    const nlohmann::json json = evidence;
    // The count catches a field that encoder and decoder both skip, which the round trip alone
    // would miss if that field kept its default.
    EXPECT_EQ(json.size(), 14u);
    EXPECT_EQ(json.at("strength"), "strong");
    EXPECT_EQ(json.at("inferredSupertype"), "energy");
    EXPECT_EQ(json.at("cardClass"), "basicEnergy");
    EXPECT_EQ(json.get<EnergyCategoryEvidence>(), evidence);
}

TEST(EnergyCategoryEvidenceTest, AbsentOptionalsAreLeftOutAndNullReadsAsAbsent)
{
    const EnergyCategoryEvidence plain{.energyLayoutScore = 0.12};
    nlohmann::json json = plain;
    for (const auto* key : {"normalizedTitle", "rawTitleText", "cardClass"}) {
        EXPECT_FALSE(json.contains(key)) << key;
    }
    EXPECT_EQ(json.get<EnergyCategoryEvidence>(), plain);

    json = energyCategoryBasicEnergy();
    // An explicit null must decode like a missing key and leave the optional empty.
    json["cardClass"] = nullptr;
    EXPECT_FALSE(json.get<EnergyCategoryEvidence>().cardClass);
}

TEST(EnergyCategoryEvidenceTest, MissingRequiredKeysAndUnknownWordsFailToDecode)
{
    const nlohmann::json valid = energyCategoryBasicEnergy();
    auto withoutCenter = valid;
    // The fixture does not set this member, yet its default is written, so erase really removes a
    // key.
    withoutCenter.erase("centerSymbolPresent");
    EXPECT_THROW(withoutCenter.get<EnergyCategoryEvidence>(), JSONCoding::DecodingError);

    auto capitalStrength = valid;
    capitalStrength["strength"] = "Strong";
    EXPECT_THROW(capitalStrength.get<EnergyCategoryEvidence>(), JSONCoding::DecodingError);

    auto unknownFamily = valid;
    unknownFamily["inferredSupertype"] = "energies";
    EXPECT_THROW(unknownFamily.get<EnergyCategoryEvidence>(), JSONCoding::DecodingError);

    auto unknownClass = valid;
    unknownClass["cardClass"] = "rainbowEnergy";
    EXPECT_THROW(unknownClass.get<EnergyCategoryEvidence>(), JSONCoding::DecodingError);

    auto textConfidence = valid;
    // A numeric string is not converted to a number.
    textConfidence["titleOCRConfidence"] = "0.9";
    EXPECT_THROW(textConfidence.get<EnergyCategoryEvidence>(), JSONCoding::DecodingError);
}

TEST(EnergyCategoryEvidenceTest, OnlyMediumAndStrongPreferTheEnergyPool)
{
    const std::pair<const char*, bool> cases[] = {{"none", false}, {"weak", false}, {"medium", true}, {"strong", true}};
    for (const auto& [word, prefers] : cases) {
        const auto strength = energyCategoryStrengthFromString(word);
        // ASSERT ends the test here on an unknown word, because the next lines dereference the
        // optional.
        ASSERT_TRUE(strength) << word;
        EXPECT_EQ(toString(*strength), word);
        EXPECT_EQ(prefersEnergyPool(*strength), prefers) << word;
    }
    EXPECT_FALSE(energyCategoryStrengthFromString("Strong"));

    auto weak = energyCategoryBasicEnergy();
    // Only the strength changes while the scores stay high. Reading back weak shows that the
    // stored word is used, not one worked out again from the scores.
    weak.strength = EnergyCategoryStrength::weak;
    nlohmann::json json = weak;
    EXPECT_EQ(json.get<EnergyCategoryEvidence>().strength, EnergyCategoryStrength::weak);
}

TEST(EnergyCategoryEvidenceTest, RecordsDifferingInOneConfidenceAreUnequalAndHashApart)
{
    auto other = energyCategoryBasicEnergy();
    // Equality has no tolerance: 0.87 against 0.88 makes the records differ.
    other.titleOCRConfidence = 0.87;
    EXPECT_NE(other, energyCategoryBasicEnergy());
    EXPECT_NE(other.hashValue(), energyCategoryBasicEnergy().hashValue());
    EXPECT_EQ(energyCategoryBasicEnergy().hashValue(), energyCategoryBasicEnergy().hashValue());
}

} // namespace
} // namespace tessavane
