#pragma once

#include "models/catalog/card_family.h"
#include "models/scanning/frame_geometry.h"
#include "recognition_fixture_artwork.h"

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// A generated catalog of 20,000 cards for the recognition benchmark: series, sets with printed codes and totals,
// same-name printings across sets, Pokémon, trainers and energies. 2,000 of
// its cards are drawn by the rendered-card renderer, and the measured faces are some of those cards rendered again,
// clean, degraded and as camera photos. The catalog comes in two storage roots: as a first start installs it, with no
// artwork, and with every printing's face drawn as its artwork, installed where downloads go and printed by the
// application's own index step. Everything lives in one folder under the temporary directory that later runs reuse.
namespace tessavane::bench {

// How a measured face was made; the photo kinds carry the camera size and the file format.
enum class RecognitionFaceCondition {
    clean,
    degraded,
    photo12MPJPEG,
    photo12MPHEIC,
    photo1080pJPEG,
    photo1080pHEIC,
    // The harder set: photos made as outside sets make them (see `harderCardPhotoScene`).
    harderPhoto,
};

// One labelled picture: the file, the catalog card it shows and how it was made. Outside sets know only the first
// two; their family and era are read from the catalog.
struct RecognitionFace {
    std::filesystem::path file;
    std::string cardID;
    std::optional<RecognitionFaceCondition> condition;
    std::optional<std::string> family;
    std::optional<std::string> era;
    // "standard", "alternate" or "condensed" (the second and third face layouts); harder faces only.
    std::optional<std::string> layout;
    // What the harder photo shows: "landscape", "quarter-turn", "glare", "strong-blur", "clutter-touching",
    // "low-quality", "fine-texture", "photo-edge", "binder", "thumb", "small", "low-light-sheet", "shadow",
    // "toploader", "slab", "stack", "hand", "playmat", "flash", "webcam", "defocus", "barrel"; and how its card
    // prints the bottom line: "raised-footer", "code-footer", "tight-mark", "promo-star", "promo-at-right"; the
    // second part's kind ("aimed-binder", "camera-motion", "full-art", "suffix-glued", "number-forms", "attack-only")
    // with what it shows ("page-in-perspective", "motion-blur", "name-covered", "full-art-face", "mark-box-glued",
    // "mark-letter-blank", "mark-letter-glued"); the third part's kind ("crowded-kit-card", "kit-namesake",
    // "moves-without-name", "sideways-alone", "sideways-in-binder").
    std::vector<std::string> traits;
    // The card's four corners in photo pixels, when the truth gives them ("corners": four [x, y] pairs).
    std::optional<std::array<FramePoint, 4>> corners;
};

inline constexpr std::size_t recognitionFixtureCatalogCards = 20'000;

// Which catalog the faces are measured against: none of its artwork installed, or every printing's.
enum class RecognitionArtwork { none, everyCard };

struct RecognitionFixture {
    // The storage root: the catalog database and, with artwork, the Images folder.
    std::filesystem::path storageRoot;
    std::filesystem::path databaseFile;
    std::vector<RecognitionFace> faces;
    // What the artwork install made, with artwork.
    std::optional<RecognitionArtworkInstall> artwork;
    // The cards of its catalog.
    std::size_t catalogCards = recognitionFixtureCatalogCards;
};
inline constexpr std::size_t recognitionFixtureRenderedCards = 2'000;

// The generated catalog with at least `faceCount` faces, made on first use (several minutes; the artwork of every
// printing a quarter of an hour more) and reused after.
RecognitionFixture recognitionFixture(std::size_t faceCount, RecognitionArtwork artwork = RecognitionArtwork::none);

// The same catalog with `faceCount` harder photos of its rendered cards (a third in each face layout), in a
// folder of their own beside the other faces; a fixed seed makes the same set every time. The first 240 show a table,
// a binder page, a thumb, a small card or low light; those after them a hard shadow, a toploader, a graded slab
// whose label prints the card's name, a stack, a hand, a playmat, a flash, a webcam, defocus, barrel distortion or a
// card turned a quarter, in turn, a third of them with a second of these.
RecognitionFixture harderRecognitionFixture(std::size_t faceCount,
                                            RecognitionArtwork artwork = RecognitionArtwork::none);

// The harder set's second part: `faceCount` photos (at most 600) of the kinds unseen photos show and the first part
// does not (see recognition_fixture_kinds.h), a sixth of each, in the three face layouts; against the catalog with
// its artwork printed as these faces print their cards.
RecognitionFixture harderKindsRecognitionFixture(std::size_t faceCount,
                                                 RecognitionArtwork artwork = RecognitionArtwork::none);

// The harder set's third part: `faceCount` photos (at most 400), a fifth of each kind: a trainer kit's Pokémon whose
// name far more printings bear than a scan keeps as candidates, with its number and total legible; a printing of a kit
// Pokémon's name that prints moves, beside the kits' namesakes the catalog lists without any; a Pokémon printing a
// move no other card has, its name and number covered; a card turned a quarter alone on a plain surface, and one in a
// binder page turned with it. Against a catalog of its own: the catalog with fourteen trainer kits, listed without
// their cards' moves, and a set of moves no other card prints added after every other set (20,460 cards).
RecognitionFixture namesakeRecognitionFixture(std::size_t faceCount,
                                              RecognitionArtwork artwork = RecognitionArtwork::none);

// A labelled folder: `truth.json` holds a list of {"photo": "photos/<file>" or "<file>", "card_id": "..."}, the
// pictures lie under `photos/` when there is one, else beside the truth. Entries whose picture is missing are left out;
// none when the file is unreadable.
std::vector<RecognitionFace> readRecognitionTruth(const std::filesystem::path& folder);

const char* recognitionFaceConditionName(RecognitionFaceCondition condition);
// "clean", "degraded" or "photo".
const char* recognitionFaceConditionRow(RecognitionFaceCondition condition);
// "pokemon", "trainer", "energy".
std::string recognitionFamilyName(CardFamily family);

} // namespace tessavane::bench
