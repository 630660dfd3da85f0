// The end-to-end measure of recognition: photo bytes to the top candidate through the recognition service built as
// the application builds it, against a generated catalog of 20,000 cards (see support/recognition_fixture.h), in two
// rows: the catalog as a first start installs it, with no artwork, and with every printing's artwork downloaded and
// printed by the application's own index step, as a collector's catalog ends up. The faces are unseen renders of
// catalog cards, clean, degraded and as camera photos (12 MP and 1080p, JPEG and HEIC). Run pinned to one core
// (`taskset -c 1`): one service, one scan at a time; draw the catalogs once unpinned first, they are kept.
//
// Speed: median and 95th percentile of extraction, enrichment and their sum, the result's stage metrics (the search
// stage among them), beside one plain Tesseract pass over the same straightened card in the same run; without
// artwork the sum's median must stay within three plain passes, with it within four. The first scan, made while the
// recognisers, symbol templates and caches are cold, is reported on its own beside these (its face is scanned again
// among the warm ones); the warm scans begin once the index's worker has the print graph it began with that scan, and
// how long that took is said. Accuracy: top-1 exact printing (the face's own card id), top-5 and wrong firsts graded
// strong, per condition, family and footer era; without artwork top-1 must reach 90 % and wrong strong firsts stay at
// or under 1 %, with it 95 % and none. Reads the storage refused are counted and said. The worst cases are printed with
// what was read, then the misses whose reads already held the card's name and number, or attacks or a name only it
// carries in the catalog ("read but lost": parsing or ranking lost them; none may be), then every photo's result. A
// third row between the two gives every second card of the catalog with artwork its picture and the rest none, as
// while the pictures download. TESSAVANE_RECOGNITION_ARTWORK keeps one row ("none", "half" or "every").
//
// TESSAVANE_RECOGNITION_FACES sets the number of faces (default 240). The harder set
// (TESSAVANE_RECOGNITION_HARDER_FACES, default 480) photographs the same catalog's cards as outside sets are made, a
// third of them in each of three face layouts, some printing their bottom line higher or with its set code in every
// era, the second half in holders, stacks and hands, on playmats, under hard shadows and flashes, through webcams and
// poor lenses; its figures come per condition (layout and what each photo shows), family and era, with the share of
// photos whose card outline was found and lies on the card's true corners. TESSAVANE_RECOGNITION_TRAIT keeps only the
// harder faces showing that trait. Its second part (TESSAVANE_RECOGNITION_KIND_FACES, default 240) draws the kinds
// unseen photos show besides: binder pages in perspective aimed at one pocket, motion streaks, full-art faces, suffix
// logos set against the name, every printed form of the mark and the promo numbers, a finger over the name. Its third
// part (TESSAVANE_RECOGNITION_NAMESAKE_FACES, default 150) photographs cards the reads single out among many
// namesakes: a trainer kit's Pokémon whose name more printings bear than a scan keeps, its number and total legible; a
// printing whose moves set it apart from the kits' namesakes the catalog lists without moves; a card printing a move
// no other card has, its name and number covered; and cards turned a quarter alone on a plain surface and in a binder.
// Every row also times the first scan after the index step ran again and the first after critical memory pressure,
// against the median scan (at most twice it).
// A labelled set from outside is measured too when TESSAVANE_RECOGNITION_SET names its folder (truth.json and photos/)
// and TESSAVANE_RECOGNITION_CATALOG a catalog database the application installed; that database is copied first through
// SQLite's backup (what its write-ahead log holds included) and never written. Its truth may name a card by the
// catalog's id ("card.tcgdex.sm11-225") or by the provider's ("sm11-225"). The outside photos beside the real catalog
// fixture (truth.json beside them) are measured against that catalog as a first start installs it, skipped when either
// is absent. Outside sets come in both rows too: the second gives every card of their catalog a face drawn from its
// row, installed and printed as the generated catalog's are (support/installed_catalog_artwork.h), made once under the
// temporary directory.
//
// Beside this file: the service (recognition_bench_stack.h), one photo's measure and a row's scans
// (recognition_bench_measure.cpp), the figures (recognition_bench_report.cpp, recognition_bench_read_but_lost.cpp),
// the artwork rows (recognition_bench_rows.cpp) and the outside sets (recognition_bench_outside_sets.cpp).
#include "data/database/sqlite_database.h"
#include "data/database/statement_values.h"
#include "data/stores/catalog/catalog_row_keys.h"
#include "foundation/logging/app_logger.h"
#include "recognition_bench.h"
#include "recognition_fixture.h"
#include "services/images/codec/platform_image_codec.h"
#include "services/recognition/ocr/card_ocr_service.h"
#include "support/real_catalog/installed_real_catalog.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <fmt/format.h>
#include <functional>
#include <vector>

namespace tessavane {
namespace {

constexpr std::size_t recognitionBenchDefaultFaces = 240;
constexpr std::size_t recognitionBenchDefaultHarderFaces = 480;
constexpr std::size_t recognitionBenchDefaultKindFaces = 240;
constexpr std::size_t recognitionBenchDefaultNamesakeFaces = 150;

std::size_t recognitionBenchFaceCount(const char* variable, std::size_t fallback)
{
    const char* text = std::getenv(variable);
    const auto count = text ? std::strtoul(text, nullptr, 10) : 0UL;
    return count > 0 ? count : fallback;
}

using RecognitionBenchFixtureMaker = std::function<bench::RecognitionFixture(bench::RecognitionArtwork)>;

void recognitionBenchGeneratedFaces(benchmark::State& state, const RecognitionBenchFixtureMaker& make,
                                    const char* title)
{
    std::vector<RecognitionBenchRow> rows;
    for (auto _ : state) {
        for (const auto kind : recognitionBenchArtworkRows()) {
            const auto fixture = make(kind.artwork);
            RecognitionBenchRow row{.artwork = kind.artwork, .halfArtwork = kind.half, .install = fixture.artwork};
            auto storageRoot = fixture.storageRoot;
            auto databaseFile = fixture.databaseFile;
            if (kind.half) {
                storageRoot = recognitionBenchHalfArtwork(storageRoot, databaseFile);
                databaseFile = storageRoot / "catalog.sqlite";
                row.install.reset();
            }
            const RecognitionBenchWorkingRoot working(storageRoot, databaseFile);
            RecognitionBenchStack stack(working.databaseFile(), working.root());
            recognitionBenchMeasureRow(
                row, stack, fixture.faces,
                fmt::format("{} {} against {} catalog cards", fixture.faces.size(), title, fixture.catalogCards));
            recognitionBenchPrintLimits(row);
            rows.push_back(std::move(row));
        }
    }
    recognitionBenchPrintRows(rows, title);
    recognitionBenchRowCounters(state, rows);
}

void BM_RecognitionRenderedFaces(benchmark::State& state)
{
    AppLogger::setStandardErrorEnabled(false);
    const auto faces = recognitionBenchFaceCount("TESSAVANE_RECOGNITION_FACES", recognitionBenchDefaultFaces);
    recognitionBenchGeneratedFaces(
        state, [&](bench::RecognitionArtwork artwork) { return bench::recognitionFixture(faces, artwork); },
        "unseen faces");
}
BENCHMARK(BM_RecognitionRenderedFaces)->Unit(benchmark::kMillisecond)->Iterations(1);

// Only the faces showing the trait TESSAVANE_RECOGNITION_TRAIT names ("webcam"), when it names one: a condition
// measured alone in seconds. TESSAVANE_RECOGNITION_PHOTOS, a list of photo file names split by commas, keeps only
// those: one photo looked at again.
void recognitionBenchKeepTrait(bench::RecognitionFixture& fixture)
{
    if (const char* trait = std::getenv("TESSAVANE_RECOGNITION_TRAIT"); trait && *trait) {
        std::erase_if(fixture.faces, [&](const bench::RecognitionFace& face) {
            return std::ranges::find(face.traits, std::string_view(trait)) == face.traits.end();
        });
    }
    if (const char* photos = std::getenv("TESSAVANE_RECOGNITION_PHOTOS"); photos && *photos) {
        const auto listed = "," + std::string(photos) + ",";
        std::erase_if(fixture.faces, [&](const bench::RecognitionFace& face) {
            return listed.find("," + face.file.filename().string() + ",") == std::string::npos;
        });
    }
}

// A harder set measured whole, or only its faces showing TESSAVANE_RECOGNITION_TRAIT's trait.
void recognitionBenchHarderSet(benchmark::State& state, const char* countVariable, std::size_t defaultFaces,
                               bench::RecognitionFixture (*fixtureOf)(std::size_t, bench::RecognitionArtwork),
                               const char* title)
{
    AppLogger::setStandardErrorEnabled(false);
    const auto faces = recognitionBenchFaceCount(countVariable, defaultFaces);
    recognitionBenchGeneratedFaces(
        state,
        [&](bench::RecognitionArtwork artwork) {
            auto fixture = fixtureOf(faces, artwork);
            recognitionBenchKeepTrait(fixture);
            return fixture;
        },
        title);
}

void BM_RecognitionHarderPhotos(benchmark::State& state)
{
    recognitionBenchHarderSet(state, "TESSAVANE_RECOGNITION_HARDER_FACES", recognitionBenchDefaultHarderFaces,
                              bench::harderRecognitionFixture, "harder photos");
}
BENCHMARK(BM_RecognitionHarderPhotos)->Unit(benchmark::kMillisecond)->Iterations(1);

// The harder set's second part: the kinds unseen photos show that the first part does not draw.
void BM_RecognitionHarderKinds(benchmark::State& state)
{
    recognitionBenchHarderSet(state, "TESSAVANE_RECOGNITION_KIND_FACES", recognitionBenchDefaultKindFaces,
                              bench::harderKindsRecognitionFixture, "harder photos of the kinds unseen photos show");
}
BENCHMARK(BM_RecognitionHarderKinds)->Unit(benchmark::kMillisecond)->Iterations(1);

// The harder set's third part: cards the reads single out among many namesakes, and cards lying sideways alone.
void BM_RecognitionHarderNamesakes(benchmark::State& state)
{
    recognitionBenchHarderSet(state, "TESSAVANE_RECOGNITION_NAMESAKE_FACES", recognitionBenchDefaultNamesakeFaces,
                              bench::namesakeRecognitionFixture,
                              "harder photos of cards among namesakes and lying sideways");
}
BENCHMARK(BM_RecognitionHarderNamesakes)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

} // namespace tessavane
