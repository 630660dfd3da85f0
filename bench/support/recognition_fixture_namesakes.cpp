#include "recognition_fixture_plan.h"
#include "support/rendered_cards/card_photo_scene.h"
#include "support/rendered_cards/rendered_card_renderer.h"

#include <array>
#include <fmt/format.h>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

// The harder set's third part: cards the reads single out among many namesakes, and cards lying sideways alone, each
// kind on one face in five in turn:
// - a trainer kit's Pokémon, its name borne by far more printings than a scan keeps as candidates, its number and
//   total legible, the thirteen other kits printing the same number of the same total;
// - a printing of a kit Pokémon's name that prints moves, where no other printing bears its name, moves and hit
//   points, beside the kits' namesakes that the catalog lists without any move;
// - a Pokémon printing a move no other card has, a finger over its name and a thumb over its number, so only the
//   moves can be read;
// - a card turned a quarter, alone on a plain surface;
// - a card turned a quarter in a binder page's pocket, the page turned with it.
// The faces print their cards as the catalog's artwork does.
namespace tessavane::bench {
namespace {

enum class NamesakeKind { crowdedKitCard, kitNamesake, movesWithoutName, sidewaysAlone, sidewaysInBinder };

constexpr std::size_t namesakeKindCount = 5;

NamesakeKind namesakeKind(std::size_t face)
{
    return static_cast<NamesakeKind>(face % namesakeKindCount);
}

const char* namesakeKindName(NamesakeKind kind)
{
    switch (kind) {
    case NamesakeKind::crowdedKitCard:
        return "crowded-kit-card";
    case NamesakeKind::kitNamesake:
        return "kit-namesake";
    case NamesakeKind::movesWithoutName:
        return "moves-without-name";
    case NamesakeKind::sidewaysAlone:
        return "sideways-alone";
    case NamesakeKind::sidewaysInBinder:
        break;
    }
    return "sideways-in-binder";
}

// The card a face shows and its face.
struct NamesakeLook {
    CardID id;
    RenderedCardDesign design;
    // Where the card lies among the rendered cards, for the neighbours of its pocket.
    std::size_t neighbourFrom = 0;
};

// The cards the faces show: each kind's cards taken in a stride prime to their count, so consecutive faces show
// cards of different sets.
std::vector<NamesakeLook> namesakeLooks(const FixturePlan& plan, const std::vector<CardID>& ids, std::size_t faceCount)
{
    std::vector<FixtureAddedCard> kitCards;
    std::vector<FixtureAddedCard> ownMoves;
    for (auto& card : fixtureAddedCards(plan)) {
        (plan.sets[card.set].trainerKit ? kitCards : ownMoves).push_back(std::move(card));
    }
    const auto namesakes = fixtureKitNamesakes(plan);
    if (kitCards.empty() || ownMoves.empty() || namesakes.empty()) {
        throw std::logic_error("the catalog plan holds no card of a namesake kind");
    }
    std::vector<NamesakeLook> looks;
    for (std::size_t face = 0; face < faceCount; ++face) {
        const auto turn = face / namesakeKindCount;
        switch (namesakeKind(face)) {
        case NamesakeKind::crowdedKitCard: {
            const auto& card = kitCards[(turn * 37 + 5) % kitCards.size()];
            looks.push_back({card.id, card.design});
            break;
        }
        case NamesakeKind::kitNamesake: {
            const auto& card = namesakes[(turn * 13 + 2) % namesakes.size()];
            looks.push_back({card.id, card.design});
            break;
        }
        case NamesakeKind::movesWithoutName: {
            const auto& card = ownMoves[(turn * 7) % ownMoves.size()];
            looks.push_back({card.id, card.design});
            break;
        }
        case NamesakeKind::sidewaysAlone:
        case NamesakeKind::sidewaysInBinder: {
            const auto card =
                (turn * 389 + (namesakeKind(face) == NamesakeKind::sidewaysAlone ? 17 : 211)) % plan.rendered.size();
            looks.push_back({ids[card], plan.rendered[card].design, card});
            break;
        }
        }
    }
    return looks;
}

// The corner a classic card prints its number at: the bottom right.
constexpr int namesakeNumberCorner = 2;

// What takes a surface seed to the next one drawing a plain surface: the seeds draw a gradient, wood, cloth, tiles or
// paper in turn, and the first and third are plain.
std::uint64_t namesakePlainSurface(std::uint64_t seed)
{
    constexpr std::array<std::uint64_t, 5> toPlain{0, 1, 0, 2, 1};
    return toPlain[seed % toPlain.size()];
}

CardPhotoScene namesakeScene(NamesakeKind kind, std::uint64_t seed)
{
    switch (kind) {
    case NamesakeKind::movesWithoutName: {
        auto scene = withCardPhotoSetting(harderCardPhotoScene(seed, CardPhotoSetting::fingerOverName), seed,
                                          CardPhotoSetting::thumbOverCorner);
        scene.thumbCorner = namesakeNumberCorner;
        return scene;
    }
    case NamesakeKind::sidewaysAlone: {
        // A plain mat, a gradient or a cloth: nothing beside the card has an edge of its own.
        auto scene = harderCardPhotoScene(seed);
        scene.colouredNoiseSurface = false;
        scene.clutterRectangles = 0;
        scene.textureCellPixels = 0;
        scene.edgeCrossing = 0;
        scene.backgroundSeed += namesakePlainSurface(scene.backgroundSeed);
        return withCardPhotoSetting(scene, seed, CardPhotoSetting::quarterTurned);
    }
    case NamesakeKind::sidewaysInBinder:
        return withCardPhotoSetting(harderCardPhotoScene(seed, CardPhotoSetting::binderPage), seed,
                                    CardPhotoSetting::quarterTurned);
    case NamesakeKind::crowdedKitCard:
    case NamesakeKind::kitNamesake:
        break;
    }
    return harderCardPhotoScene(seed);
}

// The cards in the pockets round the card's: other rendered cards of the catalog.
std::vector<Bytes> namesakeNeighbours(const FixturePlan& plan, std::size_t card)
{
    std::vector<Bytes> neighbours;
    for (std::size_t index = 1; index <= 8; ++index) {
        neighbours.push_back(renderCardJPEG(plan.rendered[(card + index * 211) % plan.rendered.size()].design));
    }
    return neighbours;
}

std::vector<std::string> namesakeTraitNames(const CardPhotoSceneTraits& traits)
{
    std::vector<std::string> names;
    const std::pair<bool, const char*> listed[] = {{traits.landscape, "landscape"},
                                                   {traits.quarterTurned, "quarter-turn"},
                                                   {traits.glare, "glare"},
                                                   {traits.strongBlur, "strong-blur"},
                                                   {traits.lowQuality, "low-quality"},
                                                   {traits.fineTexture, "fine-texture"},
                                                   {traits.binderPage, "binder"},
                                                   {traits.thumbOverCorner, "thumb"},
                                                   {traits.nameCovered, "name-covered"}};
    for (const auto& [present, name] : listed) {
        if (present) {
            names.emplace_back(name);
        }
    }
    return names;
}

} // namespace

void fixtureMakeNamesakeFaces(const std::filesystem::path& folder, const FixturePlan& plan,
                              const std::vector<CardID>& ids, std::size_t faceCount)
{
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "photos");
    const auto looks = namesakeLooks(plan, ids, faceCount);
    std::vector<nlohmann::json> entries(faceCount);
    recognitionFixtureParallel(faceCount, [&](std::size_t face) {
        const auto& look = looks[face];
        const auto kind = namesakeKind(face);
        const auto seed = namesakeFixtureFirstSceneSeed + face;
        const auto scene = namesakeScene(kind, seed);
        const auto neighbours = scene.binderPage ? namesakeNeighbours(plan, look.neighbourFrom) : std::vector<Bytes>{};
        const auto photo = cardPhoto(renderCardJPEG(look.design), scene, neighbours);
        auto traits = namesakeTraitNames(cardPhotoSceneTraits(scene, photo));
        traits.insert(traits.begin(), namesakeKindName(kind));
        const auto file = fmt::format("photos/namesake-{:04}.jpg", face);
        fixtureWrite(folder / file, photo.jpeg);
        nlohmann::json corners = nlohmann::json::array();
        for (const auto& corner : photo.corners) {
            corners.push_back({corner.x, corner.y});
        }
        entries[face] = {{"photo", file},
                         {"card_id", look.id.rawValue()},
                         {"condition", recognitionFaceConditionName(RecognitionFaceCondition::harderPhoto)},
                         {"family", recognitionFamilyName(look.design.family)},
                         {"era", fixtureEraName(look.design.era)},
                         {"traits", traits},
                         {"corners", corners},
                         {"scene_seed", seed}};
    });
    std::ofstream(folder / "truth.json") << nlohmann::json(entries).dump(1);
    std::ofstream(folder / "version") << namesakeFixtureVersion << "\n";
}

} // namespace tessavane::bench
