#include "recognition_fixture.h"

#include "data/database/sqlite_database.h"
#include "data/stores/catalog/catalog_row_keys.h"
#include "data/stores/catalog/catalog_store.h"
#include "foundation/logging/app_logger.h"
#include "installed_catalog_artwork.h"
#include "recognition_fixture_artwork.h"
#include "recognition_fixture_plan.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string_view>

namespace tessavane::bench {
namespace {

// Bump when the catalog or the faces change: an older folder is then made again.
constexpr std::string_view recognitionFixtureVersion = "recognition-fixture-7";

std::filesystem::path fixtureFolder()
{
    return std::filesystem::temp_directory_path() / ("tessavane-bench-" + std::string(recognitionFixtureVersion));
}

std::vector<CardID> fixtureRenderedIDs(const std::filesystem::path& folder)
{
    std::vector<CardID> ids;
    std::ifstream listed(folder / "rendered-cards.txt");
    for (std::string line; std::getline(listed, line);) {
        ids.emplace_back(line);
    }
    return ids;
}

// The catalog as a first start installs it: every printing listed with the address of its picture, none here yet.
void fixtureMakeCatalog(const std::filesystem::path& folder, const FixturePlan& plan)
{
    std::fprintf(stderr, "making the recognition catalog in %s (a few minutes, once)\n", folder.c_str());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "no-artwork");
    std::vector<CardID> ids;
    {
        SQLiteDatabase database(folder / "no-artwork" / "catalog.sqlite");
        database.open();
        database.ensureSchema("1.0.0");
        ids = fixtureStoreCatalog(database, plan);
    }
    std::ofstream listed(folder / "rendered-cards.txt");
    for (const auto& id : ids) {
        listed << id.rawValue() << "\n";
    }
    listed.close();
    std::ofstream(folder / "catalog.done") << recognitionFixtureVersion << "\n";
}

// The same catalog with every printing's artwork downloaded and its prints made, kept beside the other once made.
RecognitionArtworkInstall fixtureArtworkRoot(const std::filesystem::path& folder, const FixturePlan& plan)
{
    const auto root = folder / "artwork";
    if (const auto done = readRecognitionArtworkStamp(root)) {
        return *done;
    }
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    std::filesystem::copy_file(folder / "no-artwork" / "catalog.sqlite", root / "catalog.sqlite");
    const auto install = installRecognitionArtwork(root, fixtureArtworkCards(plan));
    writeRecognitionArtworkStamp(root, install);
    return install;
}

// The catalogs' artwork as a set's faces print their cards: plain, as the harder faces' looks, or as the kinds'.
enum class FixtureLooks { plain, harder, harderKinds };

// Drawn again whenever the looks of its faces change.
std::string fixtureArtworkFolder(FixtureLooks looks)
{
    switch (looks) {
    case FixtureLooks::harder:
        return "artwork-" + std::string(harderFixtureVersion);
    case FixtureLooks::harderKinds:
        return "artwork-" + std::string(harderKindsFixtureVersion);
    case FixtureLooks::plain:
        break;
    }
    return "artwork";
}

// The catalog with its artwork as a set's faces print their cards: the artwork of the plain catalog, the cards of
// `looks` drawn again in their own looks and printed again by the index step.
RecognitionArtworkInstall fixtureRestyledArtworkRoot(const std::filesystem::path& folder, const FixturePlan& plan,
                                                     FixtureLooks kind)
{
    const auto root = folder / fixtureArtworkFolder(kind);
    if (const auto done = readRecognitionArtworkStamp(root)) {
        return *done;
    }
    const auto base = fixtureArtworkRoot(folder, plan);
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    std::filesystem::copy_file(folder / "artwork" / "catalog.sqlite", root / "catalog.sqlite");
    // The pictures shared with the other catalog are linked, not copied; those drawn again replace their link.
    std::filesystem::copy(folder / "artwork" / "Images", root / "Images",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::create_hard_links);
    const auto ids = fixtureRenderedIDs(folder);
    std::vector<FixtureHarderLook> looks;
    if (kind == FixtureLooks::harderKinds) {
        looks = fixtureKindLooks(plan);
    } else {
        for (std::size_t face = 0; face < plan.rendered.size(); ++face) {
            looks.push_back(fixtureHarderLook(plan, face));
        }
    }
    std::vector<RecognitionArtworkCard> restyled;
    for (auto& look : looks) {
        restyled.push_back({ids[look.card], std::move(look.design)});
    }
    auto install = installRecognitionArtwork(root, restyled);
    install.cards = base.cards;
    writeRecognitionArtworkStamp(root, install);
    return install;
}

// The storage root of the row asked for, the catalog made first when it is not there; with artwork, drawn as the
// `looks` of a set's faces print their cards.
RecognitionFixture fixtureCatalog(RecognitionArtwork artwork, FixtureLooks looks)
{
    const auto folder = fixtureFolder();
    std::optional<FixturePlan> plan;
    if (!std::filesystem::exists(folder / "catalog.done")) {
        AppLogger::setStandardErrorEnabled(false);
        plan = fixturePlan();
        fixtureMakeCatalog(folder, *plan);
    }
    RecognitionFixture fixture;
    fixture.storageRoot =
        folder / (artwork == RecognitionArtwork::everyCard ? fixtureArtworkFolder(looks) : "no-artwork");
    fixture.databaseFile = fixture.storageRoot / "catalog.sqlite";
    if (artwork == RecognitionArtwork::everyCard) {
        if (!std::filesystem::exists(fixture.storageRoot / "artwork.done") && !plan) {
            AppLogger::setStandardErrorEnabled(false);
            plan = fixturePlan();
        }
        const auto& drawn = plan ? *plan : FixturePlan{};
        fixture.artwork = looks == FixtureLooks::plain ? fixtureArtworkRoot(folder, drawn)
                                                       : fixtureRestyledArtworkRoot(folder, drawn, looks);
    }
    return fixture;
}

// The third part's catalog, in its own folder beside the other, which stays as it is: a copy of the catalog with the
// added sets stored into it; with artwork, a copy of the catalog with every printing's, its pictures linked, the added
// sets stored and their cards' artwork drawn and printed by the index step. Each made once and reused.
RecognitionFixture fixtureNamesakeCatalog(RecognitionArtwork artwork)
{
    const auto base = fixtureCatalog(artwork, FixtureLooks::plain);
    const auto folder = fixtureFolder() / std::string(namesakeCatalogVersion);
    RecognitionFixture fixture{.catalogCards = recognitionFixtureCatalogCards + fixtureAddedSetCards};
    fixture.storageRoot = folder / (artwork == RecognitionArtwork::everyCard ? "artwork" : "no-artwork");
    fixture.databaseFile = fixture.storageRoot / "catalog.sqlite";
    const auto& root = fixture.storageRoot;
    if (artwork == RecognitionArtwork::none) {
        if (!std::filesystem::exists(root / "catalog.done")) {
            AppLogger::setStandardErrorEnabled(false);
            std::filesystem::remove_all(root);
            std::filesystem::create_directories(root);
            backUpCatalog(base.databaseFile, fixture.databaseFile);
            SQLiteDatabase database(fixture.databaseFile);
            database.open();
            fixtureStoreAddedSets(database, fixtureNamesakePlan());
            std::ofstream(root / "catalog.done") << namesakeCatalogVersion << "\n";
        }
        return fixture;
    }
    if (const auto done = readRecognitionArtworkStamp(root)) {
        fixture.artwork = *done;
        return fixture;
    }
    AppLogger::setStandardErrorEnabled(false);
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    backUpCatalog(base.databaseFile, fixture.databaseFile);
    // The pictures shared with the other catalog are linked, not copied.
    std::filesystem::copy(base.storageRoot / "Images", root / "Images",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::create_hard_links);
    const auto plan = fixtureNamesakePlan();
    {
        SQLiteDatabase database(fixture.databaseFile);
        database.open();
        fixtureStoreAddedSets(database, plan);
    }
    std::vector<RecognitionArtworkCard> added;
    for (auto& card : fixtureAddedCards(plan)) {
        added.push_back({card.id, std::move(card.design)});
    }
    fixture.artwork = installRecognitionArtwork(root, added);
    writeRecognitionArtworkStamp(root, *fixture.artwork);
    return fixture;
}

// The faces drawn into `version`'s own folder beside the catalog, drawn again by `make` when its version differs or
// holds fewer than `faceCount`: runs of trees at another version share the temporary directory and would otherwise
// render their faces over these while they are read.
std::vector<RecognitionFace> fixtureVersionedFaces(
    std::string_view version, std::size_t faceCount, const char* what,
    const std::function<void(const std::filesystem::path&, const FixturePlan&, const std::vector<CardID>&)>& make)
{
    const auto catalogFolder = fixtureFolder();
    const auto folder = catalogFolder / std::string(version);
    const auto drawn = fixtureReadText(folder / "version");
    auto faces = readRecognitionTruth(folder);
    if (!drawn || *drawn != std::string(version) + "\n" || faces.size() < faceCount) {
        std::fprintf(stderr, "rendering %zu %s\n", faceCount, what);
        make(folder, fixturePlan(), fixtureRenderedIDs(catalogFolder));
        faces = readRecognitionTruth(folder);
    }
    faces.resize(std::min(faces.size(), faceCount));
    return faces;
}

} // namespace

RecognitionFixture harderRecognitionFixture(std::size_t faceCount, RecognitionArtwork artwork)
{
    auto fixture = fixtureCatalog(artwork, FixtureLooks::harder);
    fixture.faces = fixtureVersionedFaces(harderFixtureVersion, faceCount, "harder recognition faces",
                                          [&](const auto& folder, const auto& plan, const auto& ids) {
                                              fixtureMakeHarderFaces(folder, plan, ids, faceCount);
                                          });
    return fixture;
}

RecognitionFixture recognitionFixture(std::size_t faceCount, RecognitionArtwork artwork)
{
    auto fixture = fixtureCatalog(artwork, FixtureLooks::plain);
    const auto folder = fixtureFolder();
    auto faces = readRecognitionTruth(folder);
    if (faces.size() < faceCount) {
        AppLogger::setStandardErrorEnabled(false);
        std::fprintf(stderr, "rendering %zu recognition faces\n", faceCount);
        fixtureMakeFaces(folder, fixturePlan(), fixtureRenderedIDs(folder), faceCount);
        faces = readRecognitionTruth(folder);
    }
    faces.resize(std::min(faces.size(), faceCount));
    fixture.faces = std::move(faces);
    return fixture;
}

RecognitionFixture harderKindsRecognitionFixture(std::size_t faceCount, RecognitionArtwork artwork)
{
    auto fixture = fixtureCatalog(artwork, FixtureLooks::harderKinds);
    faceCount = std::min(faceCount, harderKindsMostFaces);
    fixture.faces = fixtureVersionedFaces(harderKindsFixtureVersion, faceCount,
                                          "harder recognition faces of the kinds unseen photos show",
                                          [&](const auto& folder, const auto& plan, const auto& ids) {
                                              fixtureMakeHarderKindFaces(folder, plan, ids, faceCount);
                                          });
    return fixture;
}

RecognitionFixture namesakeRecognitionFixture(std::size_t faceCount, RecognitionArtwork artwork)
{
    auto fixture = fixtureNamesakeCatalog(artwork);
    faceCount = std::min(faceCount, namesakeFixtureMostFaces);
    fixture.faces = fixtureVersionedFaces(namesakeFixtureVersion, faceCount,
                                          "harder recognition faces of cards among namesakes and lying sideways",
                                          [&](const auto& folder, const auto&, const auto& ids) {
                                              fixtureMakeNamesakeFaces(folder, fixtureNamesakePlan(), ids, faceCount);
                                          });
    return fixture;
}

} // namespace tessavane::bench
