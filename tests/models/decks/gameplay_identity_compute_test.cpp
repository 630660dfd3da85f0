/*
 * Checks how GameplayIdentity::compute turns a card's fields into a family, a name key, a
 * signature and a hashed identifier. The signature's shape depends on the family: Pokémon fields
 * are joined with bars, while trainers and energies get a dotted name. Because the identifier
 * hashes the name key and signature, cards whose texts agree there share one identity. The last
 * test swaps the process-wide ICU default locale and puts it back before comparing.
 */
#include "foundation/checksum/checksum.h"
#include "models/decks/gameplay_identity.h"

#include <gtest/gtest.h>
#include <unicode/locid.h>

namespace tessavane {
namespace {

// Holds the supertype, stage, {"ex"} list and family constant, so a test varies just the name,
// numbers, HP and attack text.
GameplayIdentity pokemon(std::string_view name, std::vector<std::int64_t> dexIDs, std::optional<std::int64_t> hp,
                         std::string_view attacks)
{
    return GameplayIdentity::compute(name, std::string("Pokemon"), hp, std::string("Basic"), dexIDs, {"ex"}, attacks,
                                     CardFamily::pokemon);
}

TEST(GameplayIdentityComputeTest, PokemonKeyAndIdentifier)
{
    const auto identity = pokemon("Pikachu ex", {25, 1}, 190, "1:30|3:120");
    EXPECT_EQ(identity.signature, "pokemon|dex:1,25|basic|190|ex|1:30|3:120");
    EXPECT_EQ(identity.nameKey, "pikachu ex");
    EXPECT_EQ(identity.family, CardFamily::pokemon);
    // The signature carries its own family prefix, so the hashed text reads pokemon|pikachu
    // ex|pokemon|dex:1,25|... and the identifier keeps the first 24 of the digest's 64 hex digits.
    const auto digest = Checksum::sha256("pokemon|pikachu ex|" + identity.signature);
    EXPECT_EQ(identity.id.rawValue(), "gi." + digest.substr(0, 24));

    EXPECT_EQ(pokemon("Pikachu ex", {1, 25}, 190, "1:30|3:120"), identity);
    EXPECT_NE(pokemon("Pikachu ex", {1, 25}, 200, "1:30|3:120").id, identity.id);
    // Without numbers the name key fills the dex segment. A missing HP or attack text leaves its
    // segment empty, so the bars keep their positions.
    EXPECT_EQ(pokemon("Pikachu ex", {}, std::nullopt, "").signature, "pokemon|pikachu ex|basic||ex|");
}

TEST(GameplayIdentityComputeTest, TrainersFoldApostrophesAndAccents)
{
    const auto straight = GameplayIdentity::compute("Professor's Research", std::string("Trainer"), std::nullopt,
                                                    std::nullopt, {}, {}, "", std::nullopt);
    const auto curly = GameplayIdentity::compute("Professor’s Reséarch", std::string("Trainer"), std::nullopt,
                                                 std::nullopt, {}, {}, "", std::nullopt);
    EXPECT_EQ(straight.signature, "trainer.professors research");
    EXPECT_EQ(curly, straight);
}

TEST(GameplayIdentityComputeTest, EnergyKeys)
{
    struct Case {
        std::string_view name;
        std::string expectedSignature;
    };
    const Case cases[] = {
        {"Basic Fire Energy", "basic-energy.fire"},
        {"Fire Energy", "basic-energy.fire"},
        {"Special Darkness Energy", "energy.special darkness energy"},
        {"Double Turbo Energy", "energy.double turbo energy"},
    };
    for (const auto& testCase : cases) {
        const auto identity = GameplayIdentity::compute(testCase.name, std::string("Energy"), std::nullopt,
                                                        std::nullopt, {}, {}, "", std::nullopt);
        EXPECT_EQ(identity.signature, testCase.expectedSignature) << testCase.name;
        EXPECT_EQ(identity.family, CardFamily::energy);
    }
    // With no supertype the name alone marks a basic energy, and the name key equals the
    // signature.
    const auto basic =
        GameplayIdentity::compute("Fire Energy", std::nullopt, std::nullopt, std::nullopt, {}, {}, "", std::nullopt);
    EXPECT_EQ(basic.nameKey, "basic-energy.fire");
    const auto named = GameplayIdentity::compute("Basic Fire Energy", std::string("Energy"), std::nullopt, std::nullopt,
                                                 {}, {}, "", std::nullopt);
    EXPECT_EQ(named.id, basic.id);
}

TEST(GameplayIdentityComputeTest, TheUsersLocaleChangesNoIdentity)
{
    const auto compute = [] {
        return std::vector{GameplayIdentity::compute("IRIDA", std::string("TRAINER"), std::nullopt, std::nullopt, {},
                                                     {}, "", std::nullopt),
                           GameplayIdentity::compute("LIGHTNING ENERGY", std::string("ENERGY"), std::nullopt,
                                                     std::nullopt, {}, {}, "", std::nullopt),
                           pokemon("INTELEON", {818}, 320, "2:IIII")};
    };
    const auto root = compute();
    const auto previous = icu::Locale::getDefault();
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale("tr_TR"), status);
    const auto turkish = compute();
    icu::Locale::setDefault(previous, status);
    EXPECT_EQ(turkish, root);
    EXPECT_EQ(root[0].nameKey, "irida");
}

} // namespace
} // namespace tessavane
