#include "data/database/sqlite_database.h"
#include "data/stores/catalog/catalog_row_keys.h"
#include "data/stores/catalog/catalog_store.h"
#include "models/catalog/card_name_suffix_logo.h"
#include "recognition_fixture_artwork.h"
#include "recognition_fixture_kinds.h"
#include "recognition_fixture_plan.h"
#include "support/rendered_cards/card_image_degradation.h"
#include "support/rendered_cards/card_photo_scene.h"
#include "support/rendered_cards/rendered_card_design.h"
#include "support/rendered_cards/rendered_card_random.h"
#include "support/rendered_cards/rendered_card_renderer.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <fmt/format.h>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

namespace tessavane::bench {
namespace {

std::vector<std::string> fixtureTraitNames(const CardPhotoSceneTraits& traits)
{
    std::vector<std::string> names;
    const std::pair<bool, const char*> listed[] = {{traits.landscape, "landscape"},
                                                   {traits.quarterTurned, "quarter-turn"},
                                                   {traits.glare, "glare"},
                                                   {traits.strongBlur, "strong-blur"},
                                                   {traits.clutterTouchesCard, "clutter-touching"},
                                                   {traits.lowQuality, "low-quality"},
                                                   {traits.fineTexture, "fine-texture"},
                                                   {traits.atPhotoEdge, "photo-edge"},
                                                   {traits.binderPage, "binder"},
                                                   {traits.thumbOverCorner, "thumb"},
                                                   {traits.smallCard, "small"},
                                                   {traits.lowLightOnSimilarSheet, "low-light-sheet"},
                                                   {traits.hardShadow, "shadow"},
                                                   {traits.toploader, "toploader"},
                                                   {traits.gradedSlab, "slab"},
                                                   {traits.stack, "stack"},
                                                   {traits.heldInHand, "hand"},
                                                   {traits.playmat, "playmat"},
                                                   {traits.flash, "flash"},
                                                   {traits.webcam, "webcam"},
                                                   {traits.defocus, "defocus"},
                                                   {traits.barrel, "barrel"},
                                                   {traits.pageInPerspective, "page-in-perspective"},
                                                   {traits.motionBlur, "motion-blur"},
                                                   {traits.nameCovered, "name-covered"}};
    for (const auto& [present, name] : listed) {
        if (present) {
            names.emplace_back(name);
        }
    }
    return names;
}

// Printings differ in where the bottom line sits and in what it says: every third harder face prints it a little
// higher, and half of the cards of the eras that print no set code print their set's code and language before the
// number at the bottom left, as later printings do. The names of what was varied.
std::vector<std::string> fixtureVaryHarderFooter(RenderedCardDesign& design, const FixtureSet& set, std::size_t face)
{
    std::vector<std::string> varied;
    if (face % 3 == 2) {
        design.identityRaise = 0.008 + 0.001 * static_cast<double>((face * 7) % 11);
        varied.emplace_back("raised-footer");
    }
    // By blocks of twenty faces: each era recurs every twenty faces, so every era gets its share.
    if (design.era != RenderedCardFooterEra::scarletViolet && set.code && (face / 20) % 2 == 0) {
        design.setCode = set.code;
        design.language = "EN";
        varied.emplace_back("code-footer");
    }
    return varied;
}

// One harder face in four is drawn as today's cards print it: the name on a metallic bar with the suffix its catalog
// name ends with drawn as a logo, a trainer's class in a pill, the copyright line with its year under the number.
// The names of what was drawn, a Black Star promo's among them.
std::vector<std::string> fixtureTodaysFace(RenderedCardDesign& design, std::size_t face)
{
    std::vector<std::string> drawn;
    if (design.promoStamp) {
        drawn.emplace_back("promo");
    }
    if (face % 4 != 1) {
        return drawn;
    }
    design.modernFace = true;
    drawn.emplace_back("todays-face");
    if (CardNameSuffixLogo::endsWithLogo(design.name)) {
        drawn.emplace_back("suffix-logo");
    }
    return drawn;
}

// How the regulation mark and a promo's number are printed varies between printings: every other harder face with a
// mark prints its box tight against the identity line; of the Black Star promos, one in three prints the star alone
// before the number and one in three the number alone at the bottom right, as the older series do. The names of what
// was varied.
std::vector<std::string> fixtureVaryHarderIdentityPrint(RenderedCardDesign& design, std::size_t face)
{
    std::vector<std::string> varied;
    if (design.regulationMark && (face / 2) % 2 == 0) {
        design.tightRegulationMark = true;
        varied.emplace_back("tight-mark");
    }
    if (design.promoStamp && face % 3 == 0) {
        design.promoStarWithoutMark = true;
        varied.emplace_back("promo-star");
    } else if (design.promoStamp && face % 3 == 1) {
        design.promoNumberAtRight = true;
        varied.emplace_back("promo-at-right");
    }
    return varied;
}

// The face layouts in turn, three faces each: the raised footers (every third face) fall on every layout.
RenderedCardLayout fixtureHarderLayout(std::size_t face)
{
    constexpr std::array layouts{RenderedCardLayout::standard, RenderedCardLayout::alternate,
                                 RenderedCardLayout::condensed};
    return layouts[(face / 3) % layouts.size()];
}

const char* fixtureLayoutName(RenderedCardLayout layout)
{
    switch (layout) {
    case RenderedCardLayout::alternate:
        return "alternate";
    case RenderedCardLayout::condensed:
        return "condensed";
    case RenderedCardLayout::standard:
        break;
    }
    return "standard";
}

// Four faces in ten add a setting, one each: a binder page, a thumb over a corner, a small card in a large photo, low
// light on a sheet near the card's colour; 24 of each in the default 240.
CardPhotoSetting fixtureHarderSetting(std::size_t face)
{
    switch (face % 10) {
    case 6:
        return CardPhotoSetting::binderPage;
    case 7:
        return CardPhotoSetting::thumbOverCorner;
    case 8:
        return CardPhotoSetting::smallInLargePhoto;
    case 9:
        return CardPhotoSetting::lowLightOnSimilarSheet;
    default:
        return CardPhotoSetting::table;
    }
}

// The cards in the pockets around a binder face's own, or under a stacked one: other rendered cards of the catalog.
std::vector<Bytes> fixtureNeighbours(const FixturePlan& plan, std::size_t card, std::size_t count)
{
    std::vector<Bytes> neighbours;
    for (std::size_t index = 1; index <= count; ++index) {
        neighbours.push_back(renderCardJPEG(plan.rendered[(card + index * 211) % plan.rendered.size()].design));
    }
    return neighbours;
}

// The faces after the first 240 show a third photographer's conditions, each in turn on one face in eleven (at
// least 21 of each in the default 480); every third of them adds a second condition that goes with any other.
constexpr std::size_t harderFixtureFirstConditionFace = 240;
constexpr std::array harderFixtureConditions{
    CardPhotoSetting::hardShadow,       CardPhotoSetting::toploader,    CardPhotoSetting::gradedSlab,
    CardPhotoSetting::stackOfCards,     CardPhotoSetting::heldInHand,   CardPhotoSetting::playmat,
    CardPhotoSetting::flashHotSpot,     CardPhotoSetting::webcam,       CardPhotoSetting::defocus,
    CardPhotoSetting::barrelDistortion, CardPhotoSetting::quarterTurned};
constexpr std::array harderFixtureSecondConditions{CardPhotoSetting::hardShadow, CardPhotoSetting::playmat,
                                                   CardPhotoSetting::flashHotSpot, CardPhotoSetting::defocus,
                                                   CardPhotoSetting::barrelDistortion};

std::string fixtureUpper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char character) { return static_cast<char>(std::toupper(character)); });
    return text;
}

// What a grader prints on the slab's label: year and set, the card's name, its number.
std::vector<std::string> fixtureSlabLabel(const RenderedCardDesign& design, const FixtureSet& set, std::size_t face)
{
    return {fmt::format("{} {}", set.year, fixtureUpper(set.name)), fixtureUpper(design.name),
            fmt::format("#{} {}", design.number, face % 2 == 0 ? "HOLO" : "REV.FOIL"),
            fmt::format("CERT {}", 40'000'000 + face * 7'919)};
}

struct FixtureHarderScene {
    CardPhotoScene scene;
    std::vector<Bytes> neighbours;
};

FixtureHarderScene fixtureHarderScene(const FixturePlan& plan, std::size_t card, const RenderedCardDesign& design,
                                      std::size_t face)
{
    const auto seed = harderFixtureFirstSceneSeed + face;
    if (face < harderFixtureFirstConditionFace) {
        const auto setting = fixtureHarderSetting(face);
        return {harderCardPhotoScene(seed, setting),
                setting == CardPhotoSetting::binderPage ? fixtureNeighbours(plan, card, 8) : std::vector<Bytes>{}};
    }
    const auto turn = face - harderFixtureFirstConditionFace;
    const auto setting = harderFixtureConditions[turn % harderFixtureConditions.size()];
    auto scene = harderCardPhotoScene(seed, setting);
    if ((turn / harderFixtureConditions.size()) % 3 == 1) {
        auto second = harderFixtureSecondConditions[(face * 7) % harderFixtureSecondConditions.size()];
        if (second == setting) {
            second = harderFixtureSecondConditions[(face * 7 + 1) % harderFixtureSecondConditions.size()];
        }
        scene = withCardPhotoSetting(scene, seed, second);
    }
    if (scene.holder == CardPhotoHolder::gradedSlab) {
        scene.slabLabel = fixtureSlabLabel(design, plan.sets[plan.rendered[card].set], face);
    }
    return {scene, scene.stackedCards > 0 ? fixtureNeighbours(plan, card, 3) : std::vector<Bytes>{}};
}

} // namespace

FixtureHarderLook fixtureHarderLook(const FixturePlan& plan, std::size_t face)
{
    FixtureHarderLook look;
    look.card = (face * 1013 + 11) % plan.rendered.size();
    look.design = plan.rendered[look.card].design;
    look.design.layout = fixtureHarderLayout(face);
    look.traits = fixtureVaryHarderFooter(look.design, plan.sets[plan.rendered[look.card].set], face);
    std::ranges::copy(fixtureTodaysFace(look.design, face), std::back_inserter(look.traits));
    std::ranges::copy(fixtureVaryHarderIdentityPrint(look.design, face), std::back_inserter(look.traits));
    return look;
}

// Harder photos of the rendered cards, shared between the three face layouts.
void fixtureMakeHarderFaces(const std::filesystem::path& folder, const FixturePlan& plan,
                            const std::vector<CardID>& ids, std::size_t faceCount)
{
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "photos");
    std::vector<nlohmann::json> entries(faceCount);
    recognitionFixtureParallel(faceCount, [&](std::size_t face) {
        auto [card, design, footerTraits] = fixtureHarderLook(plan, face);
        const auto [scene, neighbours] = fixtureHarderScene(plan, card, design, face);
        const auto photo = cardPhoto(renderCardJPEG(design), scene, neighbours);
        auto traits = fixtureTraitNames(cardPhotoSceneTraits(scene, photo));
        traits.insert(traits.end(), footerTraits.begin(), footerTraits.end());
        const auto file = fmt::format("photos/harder-{:04}.jpg", face);
        fixtureWrite(folder / file, photo.jpeg);
        nlohmann::json corners = nlohmann::json::array();
        for (const auto& corner : photo.corners) {
            corners.push_back({corner.x, corner.y});
        }
        entries[face] = {{"photo", file},
                         {"card_id", ids[card].rawValue()},
                         {"condition", recognitionFaceConditionName(RecognitionFaceCondition::harderPhoto)},
                         {"family", recognitionFamilyName(design.family)},
                         {"era", fixtureEraName(design.era)},
                         {"layout", fixtureLayoutName(design.layout)},
                         {"traits", traits},
                         {"corners", corners},
                         {"scene_seed", harderFixtureFirstSceneSeed + face}};
    });
    std::ofstream(folder / "truth.json") << nlohmann::json(entries).dump(1);
    std::ofstream(folder / "version") << harderFixtureVersion << "\n";
}

// The cards the kinds' faces show, each once: from a card of its own for each face, the next one that fits the
// face's kind and no earlier face shows.
std::vector<FixtureHarderLook> fixtureKindLooks(const FixturePlan& plan)
{
    std::vector<FixtureHarderLook> looks;
    std::vector<bool> shown(plan.rendered.size(), false);
    for (std::size_t face = 0; face < harderKindsMostFaces; ++face) {
        const auto kind = recognitionPhotoKind(face);
        auto card = (face * 577 + 101) % plan.rendered.size();
        for (std::size_t tried = 0; tried < plan.rendered.size(); ++tried, card = (card + 1) % plan.rendered.size()) {
            if (!shown[card] && recognitionKindFits(kind, plan.rendered[card].design)) {
                break;
            }
        }
        shown[card] = true;
        FixtureHarderLook look{.card = card, .design = plan.rendered[card].design};
        look.design.layout = fixtureHarderLayout(face);
        look.traits = recognitionKindLook(look.design, face);
        look.traits.insert(look.traits.begin(), recognitionPhotoKindName(kind));
        looks.push_back(std::move(look));
    }
    return looks;
}

void fixtureMakeHarderKindFaces(const std::filesystem::path& folder, const FixturePlan& plan,
                                const std::vector<CardID>& ids, std::size_t faceCount)
{
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "photos");
    const auto looks = fixtureKindLooks(plan);
    faceCount = std::min(faceCount, looks.size());
    std::vector<nlohmann::json> entries(faceCount);
    recognitionFixtureParallel(faceCount, [&](std::size_t face) {
        const auto& look = looks[face];
        const auto scene = recognitionKindScene(face, harderKindsFirstSceneSeed + face);
        // Two rings of pockets round the card's.
        const auto neighbours = scene.binderPage ? fixtureNeighbours(plan, look.card, 24) : std::vector<Bytes>{};
        const auto photo = cardPhoto(renderCardJPEG(look.design), scene, neighbours);
        auto traits = fixtureTraitNames(cardPhotoSceneTraits(scene, photo));
        traits.insert(traits.end(), look.traits.begin(), look.traits.end());
        const auto file = fmt::format("photos/kind-{:04}.jpg", face);
        fixtureWrite(folder / file, photo.jpeg);
        nlohmann::json corners = nlohmann::json::array();
        for (const auto& corner : photo.corners) {
            corners.push_back({corner.x, corner.y});
        }
        entries[face] = {{"photo", file},
                         {"card_id", ids[look.card].rawValue()},
                         {"condition", recognitionFaceConditionName(RecognitionFaceCondition::harderPhoto)},
                         {"family", recognitionFamilyName(look.design.family)},
                         {"era", fixtureEraName(look.design.era)},
                         {"layout", fixtureLayoutName(look.design.layout)},
                         {"traits", traits},
                         {"corners", corners},
                         {"scene_seed", harderKindsFirstSceneSeed + face}};
    });
    std::ofstream(folder / "truth.json") << nlohmann::json(entries).dump(1);
    std::ofstream(folder / "version") << harderKindsFixtureVersion << "\n";
}

} // namespace tessavane::bench
