// Owned copies and their photos: the crop editor's export of a 12 MP card photo (JPEG and HEIC) against one plain
// upright decode of the same file in the same run (at most 2×); the first page and count of a card with 10,000
// copies through the owned copies list (under 20 ms, at most 3× a raw SQL page and count in the same run); and one
// load of the owned-copy model behind the quick detail rail (under 30 ms), on a 25,000-card catalog with 100,000
// owned copies. The export's ratio is that of the run's totals, the page's figures the medians of the iterations (its
// ratio that of each iteration's), the model's load the median; a case past a ceiling fails with its figures and the
// program exits non-zero.
#include "case_ceilings.h"
#include "data/database/sqlite_database.h"
#include "data/repositories/sqlite_card_repository.h"
#include "features/owned_copies/card_image_crop_editor.h"
#include "features/owned_copies/collection_item_view_model.h"
#include "features/owned_copies/owned_copies_reading.h"
#include "features/owned_copies/owned_copies_view_model.h"
#include "foundation/logging/app_logger.h"
#include "foundation/time/elapsed_milliseconds.h"
#include "generated_collection.h"
#include "scratch_database.h"
#include "services/images/codec/platform_image_codec.h"
#include "support/rendered_cards/card_photo_scene.h"

#include <QByteArray>
#include <QCoroTask>

#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <vector>

namespace tessavane {
namespace {

constexpr int ownedCopiesBenchCards = 25'000;
constexpr int ownedCopiesBenchItems = 100'000;
constexpr int manyCopies = 10'000;
const CardID manyCopiesCard("card-7");
constexpr double exportOverDecodeCeiling = 2.0;
constexpr double pageCeilingMilliseconds = 20;
constexpr double pageOverRawCeiling = 3.0;
constexpr double itemLoadCeilingMilliseconds = 30;

enum class OwnedCopiesPhotoFormat { jpeg, heic };

const Bytes& ownedCopiesBenchPhoto(OwnedCopiesPhotoFormat format)
{
    static const Bytes jpeg = twelveMegapixelCardPhoto(holdOutCardPhotoSeed(1));
    static const Bytes heic = heicCopy(jpeg);
    return format == OwnedCopiesPhotoFormat::jpeg ? jpeg : heic;
}

void BM_OwnedCopiesCropExportVersusDecode(benchmark::State& state)
{
    AppLogger::setStandardErrorEnabled(false);
    const auto format = static_cast<OwnedCopiesPhotoFormat>(state.range(0));
    Bytes photo;
    try {
        photo = ownedCopiesBenchPhoto(format);
    } catch (const std::exception& error) {
        // Without an HEVC encoder here there is no HEIC photo to crop.
        bench::skipCase(state, std::string("the photo cannot be made here: ") + error.what());
        return;
    }
    const QByteArray data(reinterpret_cast<const char*>(photo.data()), static_cast<qsizetype>(photo.size()));
    // The editor as it opens: the default card frame of the upright photo.
    const CardImageCropSession session = CardImageCropEditor::openingSession(data);
    double decodeTotal = 0;
    double exportTotal = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(PlatformImageCodec::orientedImage(photo));
        decodeTotal += millisecondsSince(start);
        start = std::chrono::steady_clock::now();
        const auto exported = session.exportedJPEG(photo);
        const double exportMS = millisecondsSince(start);
        if (!exported) {
            bench::failWrongResult(state, "the crop did not export");
            return;
        }
        exportTotal += exportMS;
        state.SetIterationTime(exportMS / 1000);
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["decode_ms"] = decodeTotal / iterations;
    state.counters["export_ms"] = exportTotal / iterations;
    state.counters["export_per_decode"] = decodeTotal > 0 ? exportTotal / decodeTotal : 0;
    state.SetLabel(format == OwnedCopiesPhotoFormat::jpeg ? "12MP JPEG" : "12MP HEIC");
    bench::CaseCeilings ceilings;
    ceilings.atMost("the export over the decode was", state.counters["export_per_decode"].value,
                    exportOverDecodeCeiling, "x");
    ceilings.judge(state);
}
BENCHMARK(BM_OwnedCopiesCropExportVersusDecode)
    ->Arg(static_cast<int>(OwnedCopiesPhotoFormat::jpeg))
    ->Arg(static_cast<int>(OwnedCopiesPhotoFormat::heic))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

class OwnedCopiesDatabase : public bench::ScratchDatabase {
public:
    OwnedCopiesDatabase()
        : ScratchDatabase("owned-copies")
    {
        bench::fillGeneratedCollection(
            *database, {.cards = ownedCopiesBenchCards, .items = ownedCopiesBenchItems, .ownedInTurn = true});
        // One card owned 10,000 times more, a second apart, and priced.
        database->execute(bench::numbersUpTo(manyCopies) +
                          "INSERT INTO collection_items (id, card_id, quantity, condition_id, created_at, updated_at)"
                          " SELECT printf('many-%05d', i), 'card-7', 1, 'cond-near-mint',"
                          " strftime('%Y-%m-%dT%H:%M:%S.000Z', '2025-01-01', '+' || i || ' seconds'),"
                          " strftime('%Y-%m-%dT%H:%M:%S.000Z', '2025-01-01', '+' || i || ' seconds') FROM n;");
        database->execute(bench::numbersUpTo(ownedCopiesBenchCards) +
                          "INSERT INTO price_snapshots (id, card_id, marketplace_id, currency, market, retrieved_at) "
                          "SELECT 'price-' || i, 'card-' || i, 'mkt-tcgplayer', 'USD', i % 50 + 0.5, "
                          "'2024-06-01T00:00:00.000Z' FROM n;");
    }
};

OwnedCopiesDatabase& ownedCopiesData()
{
    static OwnedCopiesDatabase data;
    return data;
}

// The same page and count as plain SQL: the card's rows of collection_items in the card-and-date index's order.
std::size_t rawPageAndCount(SQLiteDatabase& database)
{
    const auto bind = [](SQLiteStatement& statement) { statement.bind(manyCopiesCard.rawValue(), 1); };
    const auto count = database.scalarInt("SELECT COUNT(*) FROM collection_items WHERE card_id = ?;", bind);
    const auto rows =
        database.query("SELECT * FROM collection_items WHERE card_id = ? ORDER BY created_at DESC, id LIMIT 50;", bind,
                       [](SQLiteStatement& row) { return row.text(0); });
    return static_cast<std::size_t>(count) + rows.size();
}

void BM_OwnedCopiesFirstPageVersusRawSQL(benchmark::State& state)
{
    AppLogger::setStandardErrorEnabled(false);
    auto& data = ownedCopiesData();
    OwnedCopiesViewModel model(manyCopiesCard, std::nullopt, std::make_shared<StoreOwnedCopiesReading>(data.database));
    StoreOwnedCopiesReading store(data.database);
    double rawTotal = 0;
    double storeTotal = 0;
    double pageTotal = 0;
    std::vector<double> pageRatios;
    std::vector<double> pages;
    // Untimed first, so the first timed iteration meets warm caches.
    benchmark::DoNotOptimize(rawPageAndCount(*data.database));
    QCoro::waitFor(model.loadInitial());
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(rawPageAndCount(*data.database));
        const double rawMS = millisecondsSince(start);
        rawTotal += rawMS;
        // The list's two reads alone, on this thread.
        start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(store.ownedCopyCount(manyCopiesCard, std::nullopt));
        benchmark::DoNotOptimize(store.ownedCopies(manyCopiesCard, std::nullopt, 0, OwnedCopiesViewModel::pageSize));
        storeTotal += millisecondsSince(start);
        model.releaseCopyPage();
        start = std::chrono::steady_clock::now();
        QCoro::waitFor(model.loadInitial());
        const double pageMS = millisecondsSince(start);
        pageTotal += pageMS;
        pages.push_back(pageMS);
        pageRatios.push_back(pageMS / rawMS);
        state.SetIterationTime(pageMS / 1000);
    }
    if (model.records().size() != 50 || model.totalCount() < manyCopies) {
        bench::failWrongResult(state, "the first page did not load");
        return;
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["page_ms"] = pageTotal / iterations;
    state.counters["raw_sql_ms"] = rawTotal / iterations;
    state.counters["store_ms"] = storeTotal / iterations;
    state.counters["page_per_raw"] = rawTotal > 0 ? pageTotal / rawTotal : 0;
    state.counters["copies"] = static_cast<double>(model.totalCount());
    if (bench::probingRun(static_cast<std::size_t>(state.iterations()), pageTotal / 1000)) {
        return;
    }
    // Judged on the medians: a run of a few dozen sub-millisecond iterations has its mean set by one preempted wait.
    bench::CaseCeilings ceilings;
    ceilings.atMost("the median first page took", bench::median(pages), pageCeilingMilliseconds, " ms");
    ceilings.atMost("the median first page over the raw SQL was", bench::median(pageRatios), pageOverRawCeiling, "x");
    ceilings.judge(state);
}
BENCHMARK(BM_OwnedCopiesFirstPageVersusRawSQL)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_CollectionItemViewModelLoad(benchmark::State& state)
{
    AppLogger::setStandardErrorEnabled(false);
    auto& data = ownedCopiesData();
    NotificationCenter notifications;
    auto store = std::make_shared<SQLiteCardRepository>(data.database, notifications);
    CollectionItemViewModel model(CollectionItemID("item-012345"), {.store = store, .database = data.database});
    bench::timeUnderCeiling(state, "the copy's load took", itemLoadCeilingMilliseconds,
                            [&] { QCoro::waitFor(model.load()); });
    if (!model.record() || !model.catalog() || !model.valuation()) {
        bench::failWrongResult(state, "the copy did not load");
    }
}
BENCHMARK(BM_CollectionItemViewModelLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

} // namespace
} // namespace tessavane
