#pragma once

#include "data/database/sqlite_database.h"
#include "data/stores/catalog/catalog_row_keys.h"
#include "data/stores/catalog/catalog_store.h"
#include "recognition_fixture.h"
#include "recognition_fixture_artwork.h"
#include "support/rendered_cards/card_image_degradation.h"
#include "support/rendered_cards/card_photo_scene.h"
#include "support/rendered_cards/rendered_card_design.h"
#include "support/rendered_cards/rendered_card_random.h"
#include "support/rendered_cards/rendered_card_renderer.h"

#include <array>
#include <map>
#include <string_view>

// What the generated recognition catalog's own files share: its plan of series, sets and rendered cards, its seeds
// and versions, and the steps that draw its catalog, faces and harder sets. Only recognition_fixture.h is for
// benchmarks.
namespace tessavane::bench {

// Design seeds of the catalog's rendered cards, far from the seeds the text-recognition and visual calibrations use
// (0-299 and 50,000-51,999); photo scenes and camera noise get seeds of their own as well.
inline constexpr std::uint64_t recognitionFixtureFirstDesignSeed = 200'000;
inline constexpr std::uint64_t recognitionFixtureFirstSceneSeed = 5'000'000;
inline constexpr std::uint64_t recognitionFixtureFirstNoiseSeed = 6'000'000;
// The harder faces: their own folder, version and scene seeds.
inline constexpr std::string_view harderFixtureVersion = "harder-faces-13";
inline constexpr std::uint64_t harderFixtureFirstSceneSeed = 7'000'000;
// The harder set's second part, the kinds of photo unseen photos show: its own folder, version, seeds and artwork.
inline constexpr std::string_view harderKindsFixtureVersion = "harder-kinds-1";
inline constexpr std::uint64_t harderKindsFirstSceneSeed = 8'000'000;
// The looks of this many faces are printed into its artwork, whatever number of faces is drawn.
inline constexpr std::size_t harderKindsMostFaces = 600;
// The harder set's third part, cards among many namesakes and cards lying sideways alone: its folder, version, seeds
// and most faces. Its faces print their cards as the catalog's artwork does.
inline constexpr std::string_view namesakeFixtureVersion = "namesakes-sideways-1";
inline constexpr std::uint64_t namesakeFixtureFirstSceneSeed = 9'000'000;
inline constexpr std::size_t namesakeFixtureMostFaces = 400;

// The third part's catalog: the catalog with sets added after every other (see `fixtureNamesakePlan`), in a folder of
// its own beside the catalog, so the other sets' catalog stays as it is.
inline constexpr std::string_view namesakeCatalogVersion = "namesake-catalog-1";
inline constexpr std::size_t fixtureTrainerKits = 14;
inline constexpr int fixtureTrainerKitCards = 30;
inline constexpr int fixtureOwnMoveCards = 40;
inline constexpr std::size_t fixtureAddedSetCards =
    fixtureTrainerKits * static_cast<std::size_t>(fixtureTrainerKitCards) + fixtureOwnMoveCards;

enum class FixtureSetStyle { scarletViolet, swordShield, classic, basicEnergy, promo };

struct FixtureSeries {
    std::string id;
    std::string name;
};

struct FixtureSet {
    std::string id;
    std::string name;
    std::size_t series = 0;
    FixtureSetStyle style = FixtureSetStyle::classic;
    // The catalog's abbreviation; printed on every card only in the Scarlet & Violet style, on some later printings in
    // the others.
    std::optional<std::string> code;
    std::optional<int> printedTotal;
    int cardCount = 0;
    std::string regulationMark;
    int year = 2000;
    // Thirty gallery cards after the main ones.
    bool trainerGallery = false;
    // Every card a Pokémon drawn for the set (see `fixtureAddedCards`): a trainer kit, which the catalog lists without
    // the moves its cards print, as the card API lists kits; or a set whose Pokémon each print a move no other card
    // has.
    bool trainerKit = false;
    bool ownMoves = false;
};

struct FixtureRenderedCard {
    RenderedCardDesign design;
    std::size_t set = 0;
    std::string localID;
};

struct FixturePlan {
    std::vector<FixtureSeries> series;
    std::vector<FixtureSet> sets;
    std::vector<FixtureRenderedCard> rendered;
    // (set, local id) → index in `rendered`.
    std::map<std::pair<std::size_t, std::string>, std::size_t> renderedAt;
};

// Pokémon of the catalog's other printings; the rendered cards' own names recur among them as well.
inline constexpr std::array<std::string_view, 96> fixturePokemonNames{
    "Caterpie",   "Metapod",    "Butterfree", "Weedle",    "Kakuna",     "Beedrill", "Pidgey",    "Pidgeotto",
    "Pidgeot",    "Rattata",    "Raticate",   "Spearow",   "Fearow",     "Ekans",    "Arbok",     "Sandshrew",
    "Sandslash",  "Nidoran",    "Nidorina",   "Nidoqueen", "Clefairy",   "Clefable", "Vulpix",    "Ninetales",
    "Jigglypuff", "Wigglytuff", "Zubat",      "Golbat",    "Oddish",     "Gloom",    "Vileplume", "Paras",
    "Parasect",   "Venonat",    "Venomoth",   "Diglett",   "Dugtrio",    "Meowth",   "Persian",   "Psyduck",
    "Golduck",    "Mankey",     "Primeape",   "Growlithe", "Arcanine",   "Poliwag",  "Poliwhirl", "Poliwrath",
    "Bellsprout", "Weepinbell", "Victreebel", "Tentacool", "Tentacruel", "Geodude",  "Graveler",  "Golem",
    "Ponyta",     "Rapidash",   "Slowpoke",   "Slowbro",   "Magnemite",  "Magneton", "Doduo",     "Dodrio",
    "Seel",       "Dewgong",    "Grimer",     "Muk",       "Shellder",   "Cloyster", "Gastly",    "Haunter",
    "Gengar",     "Onix",       "Drowzee",    "Hypno",     "Krabby",     "Kingler",  "Voltorb",   "Electrode",
    "Exeggcute",  "Cubone",     "Marowak",    "Hitmonlee", "Lickitung",  "Koffing",  "Rhyhorn",   "Chansey",
    "Tangela",    "Kangaskhan", "Horsea",     "Goldeen",   "Staryu",     "Scyther",  "Jynx",      "Magmar"};
inline constexpr std::array<std::string_view, 10> fixtureTypes{
    "Grass", "Fire", "Water", "Lightning", "Psychic", "Fighting", "Darkness", "Metal", "Dragon", "Colorless"};
inline constexpr std::array<std::string_view, 12> fixtureAttackNames{
    "Tackle",      "Scratch",    "Bite",        "Peck",        "Smash Kick",  "Rollout",
    "Sludge Bomb", "Mega Drain", "Fury Swipes", "Wing Attack", "Thunderbolt", "Surf"};
inline constexpr std::array<std::string_view, 10> fixtureTrainerNames{
    "Professor's Research", "Boss's Orders", "Ultra Ball",      "Nest Ball", "Switch", "Potion",
    "Energy Retrieval",     "Great Ball",    "Pokémon Catcher", "Rare Candy"};
inline constexpr std::array<std::string_view, 4> fixtureTrainerTypes{"Supporter", "Item", "Stadium", "Tool"};
inline constexpr std::array<std::string_view, 8> fixtureIllustrators{
    "Mira Okada", "Tomas Reyes", "Aiko Sato", "Lena Fischer", "Kenji Mori", "Paulo Santos", "Ines Duval", "Ravi Nair"};

void fixturePrintIdentity(FixtureRenderedCard& card, const FixtureSet& set, int number, bool gallery);

FixturePlan fixturePlan();
// The plan with sets added after every other, so the rest stays as it is: fourteen trainer kits of thirty cards
// printing "n/30", and one set whose Pokémon each print a move of their own; their cards are all Pokémon bearing
// the names of the catalog's other printings.
FixturePlan fixtureNamesakePlan();

std::vector<CardID> fixtureStoreCatalog(SQLiteDatabase& database, const FixturePlan& plan);
// Only the added sets of the plan, into a catalog holding the rest.
void fixtureStoreAddedSets(SQLiteDatabase& database, const FixturePlan& plan);

std::vector<RecognitionArtworkCard> fixtureArtworkCards(const FixturePlan& plan);

// A card of the added sets: its catalog record, the face it prints (the moves a kit's record leaves out among them)
// and its identifier.
struct FixtureAddedCard {
    CardID id;
    std::size_t set = 0;
    CatalogIngestCard record;
    RenderedCardDesign design;
};

// Every card of the added sets, in set order; the same every time.
std::vector<FixtureAddedCard> fixtureAddedCards(const FixturePlan& plan);

// The printings, with their faces, that bear the name and hit points of a kit's Pokémon and print moves, where no
// other printing of the catalog bears the same name, moves and hit points: the moves read single each out from the
// kit's namesake, listed without any move, and from the rest.
std::vector<RecognitionArtworkCard> fixtureKitNamesakes(const FixturePlan& plan);

void fixtureWrite(const std::filesystem::path& file, const Bytes& bytes);

const char* fixtureEraName(RenderedCardFooterEra era);

void fixtureMakeFaces(const std::filesystem::path& folder, const FixturePlan& plan, const std::vector<CardID>& ids,
                      std::size_t faceCount);

// The card a harder face shows and how that card is printed: its face layout, where and what its bottom line prints,
// today's face; with the names of what was varied. The look is the card's own, so its catalog artwork shows it too.
// 1,013 is prime to the 2,000 cards: each card is the one of exactly one face below 2,000, and the set differs from
// the plain faces' cards.
struct FixtureHarderLook {
    std::size_t card = 0;
    RenderedCardDesign design;
    std::vector<std::string> traits;
};

FixtureHarderLook fixtureHarderLook(const FixturePlan& plan, std::size_t face);

void fixtureMakeHarderFaces(const std::filesystem::path& folder, const FixturePlan& plan,
                            const std::vector<CardID>& ids, std::size_t faceCount);

std::vector<FixtureHarderLook> fixtureKindLooks(const FixturePlan& plan);

void fixtureMakeHarderKindFaces(const std::filesystem::path& folder, const FixturePlan& plan,
                                const std::vector<CardID>& ids, std::size_t faceCount);

void fixtureMakeNamesakeFaces(const std::filesystem::path& folder, const FixturePlan& plan,
                              const std::vector<CardID>& ids, std::size_t faceCount);

std::optional<std::string> fixtureReadText(const std::filesystem::path& file);

} // namespace tessavane::bench
