#include "installed_catalog_artwork.h"

#include "data/database/sqlite_database.h"
#include "data/stores/artwork/artwork_store.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/stores/catalog_snapshot/catalog_artifact_lifecycle.h"
#include "data/stores/recognition/recognition_catalog_store.h"
#include "foundation/checksum/checksum.h"

#include <cstdio>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <fstream>
#include <limits>
#include <map>
#include <sqlite3.h>
#include <stdexcept>
#include <unistd.h>

namespace tessavane::bench {
namespace {

// Bump when the faces change: an older folder is then made again.
constexpr std::string_view installedArtworkVersion = "catalog-artwork-1";
// Far from the generated catalog's seeds and the calibrations'.
constexpr std::uint64_t installedArtworkFirstSeed = 3'000'000;
constexpr std::size_t installedArtworkRowBatch = 500;

bool installedArtworkPromoSet(const RecognitionCatalogRow& row)
{
    return row.setName.find("Promo") != std::string::npos;
}

RenderedCardFooterEra installedArtworkEra(const RecognitionCatalogRow& row)
{
    const auto number = row.collectorNumber.value_or("");
    const auto mark = row.regulationCode.value_or("");
    if (number.starts_with("TG")) {
        return RenderedCardFooterEra::trainerGallery;
    }
    if (mark.size() == 1 && mark >= "G") {
        return RenderedCardFooterEra::scarletViolet;
    }
    if (mark == "D" || mark == "E" || mark == "F") {
        return RenderedCardFooterEra::swordShield;
    }
    return RenderedCardFooterEra::classic;
}

// What the catalog row says the face prints, in the record form the face is drawn from.
CatalogIngestCard installedArtworkRecord(const RecognitionCatalogRow& row)
{
    CatalogIngestCard record;
    record.name = row.name;
    const auto supertype = row.supertype.value_or("");
    record.category = supertype.starts_with("Trainer")  ? "Trainer"
                      : supertype.starts_with("Energy") ? "Energy"
                                                        : "Pokemon";
    record.illustrator = row.illustratorName;
    record.types = row.tcgTypeNames;
    record.hp = row.hp;
    record.stage = row.stage;
    record.trainerType = row.primarySubtype;
    // The row names the moves only; each is drawn with one energy of the card's type.
    const auto cost = row.tcgTypeNames.empty() ? std::string("Colorless") : row.tcgTypeNames.front();
    for (const auto& name : row.attackNames) {
        record.attacks.push_back({.name = name, .cost = {cost}});
    }
    return record;
}

// The identity line as the card's period prints it: the set code and language first from Scarlet & Violet on,
// three-digit numbers from Sword & Shield on, a gallery's own total, and a promo's number alone beside its stamp
// (a set listing no total prints none).
void installedArtworkIdentity(RenderedCardDesign& design, const RecognitionCatalogRow& row)
{
    design.number = row.collectorNumber.value_or("");
    design.regulationMark = row.regulationCode;
    design.setCode.reset();
    design.language.reset();
    const auto total = row.setTotal.value_or(0);
    if (installedArtworkPromoSet(row) || !row.setTotal) {
        design.promoStamp = installedArtworkPromoSet(row);
        design.total.reset();
        return;
    }
    switch (design.era) {
    case RenderedCardFooterEra::trainerGallery:
        design.total = fmt::format("TG{:02}", total);
        break;
    case RenderedCardFooterEra::scarletViolet:
        design.setCode = row.setAbbreviation;
        design.language = "EN";
        design.total = fmt::format("{:03}", total);
        break;
    case RenderedCardFooterEra::swordShield:
        design.total = fmt::format("{:03}", total);
        break;
    case RenderedCardFooterEra::classic:
        design.total = std::to_string(total);
        break;
    }
}

// What the face is drawn from, for the key of the folder of faces.
std::string installedArtworkRowText(const RecognitionCatalogRow& row)
{
    return fmt::format("{}|{}|{}|{}|{}|{}|{}|{}|{}|{}|{}|{}|{}|{}\n", row.id.rawValue(), row.name,
                       row.supertype.value_or(""), row.illustratorName.value_or(""), fmt::join(row.tcgTypeNames, ","),
                       row.hp.value_or(-1), row.stage.value_or(""), row.primarySubtype.value_or(""),
                       fmt::join(row.attackNames, ","), row.collectorNumber.value_or(""), row.setTotal.value_or(-1),
                       row.regulationCode.value_or(""), row.setAbbreviation.value_or(""), row.setName);
}

std::string installedArtworkReadKey(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::string key;
    std::getline(in, key);
    return key;
}

// Every card the artwork download would fetch, in its order, with the face drawn from its row; `key` becomes the
// checksum of everything the faces were drawn from.
std::vector<RecognitionArtworkCard> installedArtworkCards(SQLiteDatabase& database, std::string& key)
{
    std::string drawnFrom(installedArtworkVersion);
    std::vector<SetID> sets;
    for (const auto& set : CatalogStore(database).allSets()) {
        sets.push_back(set.id);
    }
    const auto listed =
        ArtworkStore(database).catalogImageDownloadCandidates(sets, false, std::numeric_limits<std::int64_t>::max(), 0);
    RecognitionCatalogStore catalog(database);
    std::vector<RecognitionArtworkCard> cards;
    for (std::size_t first = 0; first < listed.size(); first += installedArtworkRowBatch) {
        std::vector<CardID> ids;
        for (std::size_t index = first; index < listed.size() && index < first + installedArtworkRowBatch; ++index) {
            ids.push_back(listed[index].cardID);
        }
        std::map<std::string, RecognitionCatalogRow> rows;
        for (auto& row : catalog.recognitionRows(ids)) {
            rows.emplace(row.id.rawValue(), std::move(row));
        }
        for (const auto& id : ids) {
            const auto row = rows.find(id.rawValue());
            if (row == rows.end()) {
                continue;
            }
            auto design = recognitionArtworkFace(installedArtworkRecord(row->second), installedArtworkEra(row->second),
                                                 installedArtworkFirstSeed + cards.size());
            installedArtworkIdentity(design, row->second);
            cards.push_back({id, std::move(design)});
            drawnFrom += installedArtworkRowText(row->second);
        }
    }
    key = Checksum::sha256(drawnFrom);
    return cards;
}

} // namespace

void backUpCatalog(const std::filesystem::path& from, const std::filesystem::path& to)
{
    sqlite3* source = nullptr;
    sqlite3* target = nullptr;
    const auto close = [&] {
        sqlite3_close(target);
        sqlite3_close(source);
    };
    if (sqlite3_open_v2(from.c_str(), &source, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
        sqlite3_open_v2(to.c_str(), &target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        const std::string message = sqlite3_errmsg(target ? target : source);
        close();
        throw std::runtime_error("cannot open the catalog copy: " + message);
    }
    sqlite3_backup* backup = sqlite3_backup_init(target, "main", source, "main");
    const int stepped = backup ? sqlite3_backup_step(backup, -1) : SQLITE_ERROR;
    const int finished = backup ? sqlite3_backup_finish(backup) : SQLITE_ERROR;
    if (stepped != SQLITE_DONE || finished != SQLITE_OK) {
        const std::string message = sqlite3_errmsg(target);
        close();
        throw std::runtime_error("the catalog backup failed: " + message);
    }
    close();
}

InstalledCatalogArtwork installedCatalogArtwork(const std::filesystem::path& catalogFile)
{
    const auto staging = std::filesystem::temp_directory_path() /
                         fmt::format("tessavane-bench-{}-{}.sqlite", installedArtworkVersion, ::getpid());
    std::filesystem::remove(staging);
    backUpCatalog(catalogFile, staging);
    std::vector<RecognitionArtworkCard> cards;
    std::string facesKey;
    {
        SQLiteDatabase database(staging);
        database.open();
        cards = installedArtworkCards(database, facesKey);
    }
    // The faces are kept for the cards' rows; the database with its prints for the database itself, so a catalog
    // installed again with the same cards only runs the index step again.
    const auto root = std::filesystem::temp_directory_path() /
                      fmt::format("tessavane-bench-{}-{}", installedArtworkVersion, facesKey.substr(0, 16));
    const auto catalogKey = Checksum::sha256File(staging).substr(0, 16);
    const auto install = readRecognitionArtworkStamp(root);
    if (install && installedArtworkReadKey(root / "catalog.key") == catalogKey) {
        std::filesystem::remove(staging);
        return {root, *install};
    }
    if (installedArtworkReadKey(root / "faces.done") != facesKey) {
        std::fprintf(stderr, "giving every card of %s its artwork in %s (about half an hour, once)\n",
                     catalogFile.c_str(), root.c_str());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        drawRecognitionArtwork(root, cards);
        std::ofstream(root / "faces.done") << facesKey;
    }
    std::filesystem::remove(root / "artwork.done");
    // A run stopped midway leaves its write-ahead log beside the database; replayed onto the new one it breaks it.
    CatalogArtifactLifecycle::removeIfExists(root / "catalog.sqlite");
    std::filesystem::rename(staging, root / "catalog.sqlite");
    const auto made = indexRecognitionArtwork(root);
    std::ofstream(root / "catalog.key") << catalogKey;
    writeRecognitionArtworkStamp(root, made);
    return {root, made};
}

} // namespace tessavane::bench
