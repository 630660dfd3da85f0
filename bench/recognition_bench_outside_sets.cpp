#include "ceilings.h"
#include "data/database/statement_values.h"
#include "data/stores/catalog/catalog_row_keys.h"
#include "data/stores/recognition/recognition_catalog_store.h"
#include "foundation/logging/app_logger.h"
#include "installed_catalog_artwork.h"
#include "recognition_bench.h"
#include "recognition_fixture.h"
#include "services/images/codec/platform_image_codec.h"
#include "support/real_catalog/installed_real_catalog.h"
#include "support/real_catalog_fixture.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <fmt/format.h>
#include <string>
#include <vector>

namespace tessavane {
namespace {

// Family and era of outside faces, read from their catalog card.
void recognitionBenchLabelFromCatalog(std::vector<RecognitionFace>& faces, RecognitionCatalogStore& catalog)
{
    for (auto& face : faces) {
        const auto rows = catalog.recognitionRows({CardID(face.cardID)});
        if (rows.empty()) {
            continue;
        }
        const auto& row = rows.front();
        const auto supertype = row.supertype.value_or("");
        face.family = supertype.starts_with("Trainer")  ? "trainer"
                      : supertype.starts_with("Energy") ? "energy"
                                                        : "pokemon";
        const auto mark = row.regulationCode.value_or("");
        const auto number = row.collectorNumber.value_or("");
        face.era = number.starts_with("TG")                      ? "trainer-gallery"
                   : mark >= "G" && mark.size() == 1             ? "scarlet-violet"
                   : (mark == "D" || mark == "E" || mark == "F") ? "sword-shield"
                                                                 : "classic";
    }
}

// A truth naming a card by the provider's id ("sm11-225") gets the catalog's id ("card.tcgdex.sm11-225").
void recognitionBenchCatalogIDs(std::vector<RecognitionFace>& faces, RecognitionCatalogStore& catalog)
{
    for (auto& face : faces) {
        if (!catalog.recognitionRows({CardID(face.cardID)}).empty()) {
            continue;
        }
        const auto catalogID = CatalogRowKeys::card("tcgdex", face.cardID);
        if (!catalog.recognitionRows({CardID(catalogID)}).empty()) {
            face.cardID = catalogID;
        }
    }
}

// One row of an outside set: its faces against a private copy of the catalog, its Images folder linked.
RecognitionBenchRow recognitionBenchOutsideRow(RecognitionBenchRow row, const std::filesystem::path& catalogFile,
                                               std::vector<RecognitionFace> faces,
                                               const std::filesystem::path& setFolder)
{
    const RecognitionBenchWorkingRoot working(catalogFile.parent_path(), catalogFile);
    RecognitionBenchStack stack(working.databaseFile(), working.root());
    recognitionBenchCatalogIDs(faces, *stack.catalog);
    recognitionBenchLabelFromCatalog(faces, *stack.catalog);
    recognitionBenchMeasureRow(row, stack, faces,
                               fmt::format("outside set {}: {} labelled pictures", setFolder.string(), faces.size()));
    std::printf("outside set: top-1 exact %zu/%zu\n", row.verdict.tally.topOne, row.verdict.tally.count);
    return row;
}

// Both rows, as for the generated sets: the catalog as installed, and the same catalog with a face drawn for every
// card as its artwork (made once, see installed_catalog_artwork.h). The outside photos show failures; the floors
// are the generated sets'.
void recognitionBenchOutsideFaces(benchmark::State& state, const std::filesystem::path& setFolder,
                                  const std::filesystem::path& catalogFile)
{
    const auto faces = bench::readRecognitionTruth(setFolder);
    if (faces.empty()) {
        bench::missCeiling(state, "no labelled picture found in " + setFolder.string() + ": nothing was compared");
        return;
    }
    AppLogger::setStandardErrorEnabled(false);
    std::vector<RecognitionBenchRow> rows;
    for (auto _ : state) {
        for (const auto kind : recognitionBenchArtworkRows()) {
            RecognitionBenchRow row{.artwork = kind.artwork, .halfArtwork = kind.half};
            auto measured = catalogFile;
            if (kind.artwork == bench::RecognitionArtwork::everyCard) {
                const auto installed = bench::installedCatalogArtwork(catalogFile);
                row.install = installed.install;
                measured = installed.storageRoot / "catalog.sqlite";
                if (kind.half) {
                    measured = recognitionBenchHalfArtwork(installed.storageRoot, measured) / "catalog.sqlite";
                    row.install.reset();
                }
            }
            rows.push_back(recognitionBenchOutsideRow(std::move(row), measured, faces, setFolder));
        }
    }
    recognitionBenchPrintRows(rows, setFolder.filename().c_str(), false);
    recognitionBenchRowCounters(state, rows);
}

// Both folders are taken from the working directory when relative, once, before anything is copied or linked.
void BM_RecognitionOutsideSet(benchmark::State& state)
{
    const char* setFolder = std::getenv("TESSAVANE_RECOGNITION_SET");
    const char* catalogFile = std::getenv("TESSAVANE_RECOGNITION_CATALOG");
    if (!setFolder || !*setFolder || !catalogFile || !*catalogFile) {
        bench::skipCase(state, "TESSAVANE_RECOGNITION_SET and TESSAVANE_RECOGNITION_CATALOG not set");
        return;
    }
    const auto catalog = std::filesystem::absolute(catalogFile).lexically_normal();
    std::error_code error;
    if (!std::filesystem::is_regular_file(catalog, error)) {
        bench::missCeiling(state, "TESSAVANE_RECOGNITION_CATALOG names no catalog file (" + catalog.string() +
                                      "): nothing was compared");
        return;
    }
    recognitionBenchOutsideFaces(state, std::filesystem::absolute(setFolder).lexically_normal(), catalog);
}
BENCHMARK(BM_RecognitionOutsideSet)->Unit(benchmark::kMillisecond)->Iterations(1);

// The outside photos kept beside the real catalog fixture, against that catalog installed as a first start installs
// it.
void recognitionBenchOutsidePhotos(benchmark::State& state, const char* folderName)
{
    const auto setFolder = testing::realCatalogFixturePath().parent_path() / folderName;
    std::error_code error;
    if (!std::filesystem::is_regular_file(setFolder / "truth.json", error)) {
        bench::skipCase(state, "the outside photos are absent");
        return;
    }
    const auto* catalog = testing::InstalledRealCatalog::shared();
    if (catalog == nullptr) {
        bench::skipCase(state, testing::InstalledRealCatalog::absentReason);
        return;
    }
    recognitionBenchOutsideFaces(state, setFolder, catalog->databasePath());
}

void BM_RecognitionOutsidePhotos(benchmark::State& state)
{
    recognitionBenchOutsidePhotos(state, "outside-photos");
}
BENCHMARK(BM_RecognitionOutsidePhotos)->Unit(benchmark::kMillisecond)->Iterations(1);

// Another photographer's: older layouts, binder pages, small cards in phone-sized frames, fingers over corners.
void BM_RecognitionOutsidePhotosSecondKind(benchmark::State& state)
{
    recognitionBenchOutsidePhotos(state, "outside-photos-2");
}
BENCHMARK(BM_RecognitionOutsidePhotosSecondKind)->Unit(benchmark::kMillisecond)->Iterations(1);

// A third photographer's: suffix-logo name bars, promos, holders and slabs, shadows, flash, webcams.
void BM_RecognitionOutsidePhotosThirdKind(benchmark::State& state)
{
    recognitionBenchOutsidePhotos(state, "outside-photos-3");
}
BENCHMARK(BM_RecognitionOutsidePhotosThirdKind)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

} // namespace tessavane
