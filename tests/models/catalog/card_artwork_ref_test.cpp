/*
 * Checks how artwork for a card is chosen: which placeholder stands in for a missing picture,
 * which load steps are tried and in what order, and what is finally presented. The placeholder
 * tests feed card facts through a chain of rules, while the load tests combine a reference, a
 * policy and flags with a fake set of usable files. The presentation test then joins an
 * availability state with a placeholder. A last test covers a card that has just an id and a name
 * to derive its artwork from.
 */
#include "models/analytics/analytics_valuable_card.h"
#include "models/catalog/card_artwork_ref.h"

#include <gtest/gtest.h>
#include <set>

namespace tessavane {
namespace {

using T = PokemonTypeClassification;
using Placeholder = MissingCatalogArtworkPlaceholder;
using Text = std::optional<std::string>;

TCGType typeNamed(std::string name)
{
    // Braced initialisers are evaluated left to right, so the id is built from the name before the
    // name is moved away. Putting the move first would leave the id reading a moved-from string.
    return TCGType{TCGTypeID("type." + name), std::nullopt, std::nullopt, std::move(name), std::nullopt, 0};
}

TEST(MissingCatalogArtworkPlaceholderTest, FirstRuleThatAnswersWins)
{
    // Rows show the precedence. A trainer wins over its Fire type and code. "Shiny" has no
    // classification and is skipped, so Water beats the code "fire". Codes match in lower case,
    // hence "Fire" gives the generic picture. An unknown code such as "shadow" does not end the
    // search, and "Darkness Energy" still yields dark. A Pokémon supertype keeps the name "Fire
    // Energy" from being read as an energy.
    const struct {
        const char* label;
        Text supertype;
        Text name;
        std::vector<TCGType> types;
        Text primaryTypeCode;
        Placeholder expected;
    } cases[] = {
        {"trainer with a type", "Trainer", "Fire Crystal", {typeNamed("Fire")}, "fire", Placeholder::trainer()},
        {"first classified type",
         "Pokémon",
         "Eevee",
         {typeNamed("Shiny"), typeNamed("Water")},
         "fire",
         Placeholder::typeSymbol(T::water)},
        {"primary code", "Pokémon", "Charmander", {}, "fire", Placeholder::typeSymbol(T::fire)},
        {"capitalised code is ignored", "Pokémon", "Charmander", {}, "Fire", Placeholder::generic()},
        {"energy named after a type",
         std::nullopt,
         "Basic Fire Energy",
         {},
         std::nullopt,
         Placeholder::typeSymbol(T::fire)},
        {"unknown code falls to the energy name",
         "Energy",
         "Darkness Energy",
         {},
         "shadow",
         Placeholder::typeSymbol(T::dark)},
        {"energy naming no type", "Energy", "Jet Energy", {}, std::nullopt, Placeholder::generic()},
        {"pokemon with an energy-like name", "Pokémon", "Fire Energy", {}, std::nullopt, Placeholder::generic()},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(Placeholder::resolved(testCase.supertype, testCase.name, testCase.types, testCase.primaryTypeCode),
                  testCase.expected)
            << testCase.label;
    }
}

// The usable files replace the disk: a path counts as present exactly when it is in the set. The
// expected steps are compared in order, not just by content.
struct LoadCase {
    const char* label;
    CardArtworkLoadRequest request;
    std::set<std::string> usableFiles;
    std::vector<CardArtworkLoadStep> expected;
};

// The parameters run sibling, remote, user, while the aggregate takes remote, wanted path,
// sibling, user. The three optionals share a type, so a swap would compile silently. The fixed
// wanted path must stay equal to the one in the test below.
CardArtworkRef reference(Text sibling, Text remote, Text user)
{
    return CardArtworkRef{std::move(remote), "Images/Cards/c1/large.webp", std::move(sibling), std::move(user),
                          Placeholder::generic()};
}

TEST(CardArtworkLoadStepTest, ResolutionOrderFromLocalFilesToTheUsersPhoto)
{
    const std::string wanted = "Images/Cards/c1/large.webp";
    const std::string small = "Images/Cards/c1/small.webp";
    const std::string url = "https://images.example/c1/high.webp";
    using Step = CardArtworkLoadStep;
    using Policy = CardArtworkFallbackPolicy;
    // With just the small sibling present, it is shown first and the download of the wanted file
    // follows. When the wanted file exists, or the sibling is that same file, one local step
    // suffices. Clearing the first flag removes the download. The user's photo appears solely
    // under the policy that permits it, bytes before file, and its file step is listed although
    // the path is not in the usable set. An empty user path counts as no path.
    const LoadCase cases[] = {
        {"wanted file present: never remote",
         {reference(small, url, std::nullopt), Policy::catalogOnly, true, false},
         {wanted},
         {Step::catalogLocal(wanted)}},
        {"sibling, then download",
         {reference(small, url, std::nullopt), Policy::catalogOnly, true, false},
         {small},
         {Step::catalogLocal(small), Step::catalogRemote(url, wanted)}},
        {"sibling equal to wanted adds no second step",
         {reference(wanted, url, std::nullopt), Policy::catalogOnly, true, false},
         {wanted},
         {Step::catalogLocal(wanted)}},
        {"remote fetching not allowed",
         {reference(small, url, std::nullopt), Policy::catalogOnly, false, false},
         {},
         {}},
        {"catalog only never tries the user's photo",
         {reference(small, std::nullopt, "Photos/p1.jpg"), Policy::catalogOnly, true, true},
         {},
         {}},
        {"catalog then user: bytes, then the photo file",
         {reference(small, url, "Photos/p1.jpg"), Policy::catalogThenUser, true, true},
         {},
         {Step::catalogRemote(url, wanted), Step::userBytes(), Step::userLocal("Photos/p1.jpg")}},
        {"empty user path adds nothing",
         {reference(std::nullopt, std::nullopt, ""), Policy::catalogThenUser, true, false},
         {},
         {}},
    };
    for (const auto& testCase : cases) {
        // The lookup is passed in as a callback, so the order of steps can be tested without
        // touching real files.
        const auto steps = cardArtworkLoadSteps(
            testCase.request, [&](const std::string& path) { return testCase.usableFiles.contains(path); });
        EXPECT_EQ(steps, testCase.expected) << testCase.label;
    }
}

TEST(CatalogImagePresentationTest, PlaceholderShowsOnlyWhenUnavailable)
{
    using A = CatalogArtworkAvailability;
    using P = CatalogImagePresentation;
    const auto fire = Placeholder::typeSymbol(T::fire);
    // An image at hand wins even over an unavailable state, so a picture already held is not
    // replaced by a placeholder.
    EXPECT_EQ(P::resolved(true, A::unavailable, true, fire).kind, P::Kind::image);
    EXPECT_EQ(P::resolved(false, A::available, false, fire).kind, P::Kind::image);
    EXPECT_EQ(P::resolved(false, A::loading, true, fire).kind, P::Kind::loading);
    // Idle and transient failure give the generic placeholder although a fire one is passed in,
    // because the specific placeholder is kept for artwork known to be unavailable.
    EXPECT_EQ(P::resolved(false, A::idle, false, fire).kind, P::Kind::genericPlaceholder);
    EXPECT_EQ(P::resolved(false, A::transientFailure, true, fire).kind, P::Kind::genericPlaceholder);
    // The whole value is compared here, since the type has to travel along with the kind.
    EXPECT_EQ(P::resolved(false, A::unavailable, true, fire), (P{P::Kind::typeFallback, T::fire}));
    EXPECT_EQ(P::resolved(false, A::unavailable, true, Placeholder::trainer()).kind, P::Kind::trainer);
    EXPECT_EQ(P::resolved(false, A::unavailable, true, Placeholder::generic()).kind, P::Kind::genericPlaceholder);
}

TEST(AnalyticsValuableCardTest, AsksForTheLargePictureAndJudgesOnlyByName)
{
    const AnalyticsValuableCard energy{.cardID = CardID("card.sv1.257"), .name = "Basic Water Energy"};
    const auto artwork = energy.displayArtwork();
    // The card id goes into the path unchanged, dots included, with the large picture as the
    // wanted file and the small one as its sibling.
    EXPECT_EQ(artwork.catalogRelativePath, "Images/Cards/card.sv1.257/large.webp");
    EXPECT_EQ(artwork.siblingCatalogRelativePath, "Images/Cards/card.sv1.257/small.webp");
    EXPECT_EQ(artwork.catalogRemoteURL, std::nullopt);
    EXPECT_EQ(artwork.missingPlaceholder, Placeholder::typeSymbol(T::water));
    // A name alone can reveal an energy and its type, but not a trainer, so this card ends at the
    // generic placeholder.
    EXPECT_EQ(
        AnalyticsValuableCard({.cardID = CardID("c2"), .name = "Boss's Orders"}).displayArtwork().missingPlaceholder,
        Placeholder::generic());
}

} // namespace
} // namespace tessavane
