// The price guide's work for one group: decoding its products and price documents and finding one card's finish,
// against a bare parse of the same two documents. Ceilings: under 20 ms, and within 2x the bare parse, which the
// decoding case times back to back with its own work in each iteration (the medians of the iterations); a case past
// either fails with its figures and the program exits non-zero.
#include "case_ceilings.h"
#include "data/providers/pricing/tcgplayer_guide_records.h"
#include "data/providers/pricing/tcgplayer_price_guide_matching.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <string>

namespace {

using namespace tessavane;

constexpr int priceGuideProductCount = 500;
// Also the number of entries read from the subtype names in the prices document, so it cannot go
// above three without adding names there.
constexpr int priceGuideRowsPerProduct = 3;
// Both ceilings have to hold. The ratio is the tighter one while the bare parse takes under 10 ms;
// with a bare parse of 12 ms it would allow 24 ms, and this limit stops the work at 20.
constexpr double guideCeilingMilliseconds = 20;
constexpr double guideOverBareParseCeiling = 2.0;

// A group as the export sends it: every product with its link, stamp and the card's attributes.
std::string priceGuideProductsDocument()
{
    nlohmann::json results = nlohmann::json::array();
    for (int index = 0; index < priceGuideProductCount; ++index) {
        // Ids run from 500,000 to 500,499. The prices document builds them by the same rule, and
        // that shared id is what ties a price row to its product.
        const auto id = 500'000 + index;
        results.push_back({
            {"productId", id},
            {"name", fmt::format("Card number {}", index)},
            {"cleanName", fmt::format("Card number {}", index)},
            {"imageUrl", fmt::format("https://tcgplayer-cdn.tcgplayer.com/product/{}_200w.jpg", id)},
            {"categoryId", 3},
            {"groupId", 3170},
            {"url", fmt::format("https://www.tcgplayer.com/product/{}/pokemon-scarlet-violet-card-{}", id, index)},
            {"modifiedOn", "2026-02-14T20:11:43.573"},
            {"imageCount", 1},
            {"presaleInfo", {{"isPresale", false}, {"releasedOn", nullptr}, {"note", nullptr}}},
            {"extendedData",
             {{{"name", "Number"}, {"displayName", "Card Number"}, {"value", fmt::format("{:03}/198", index + 1)}},
              {{"name", "Rarity"}, {"displayName", "Rarity"}, {"value", index % 9 == 0 ? "Rare" : "Common"}},
              {{"name", "Card Type"}, {"displayName", "Card Type"}, {"value", "Grass"}},
              {{"name", "HP"}, {"displayName", "HP"}, {"value", "70"}},
              {{"name", "Stage"}, {"displayName", "Stage"}, {"value", "Basic"}},
              {{"name", "Attack 1"},
               {"displayName", "Attack 1"},
               {"value", "[G] Leafage (20)<br>Flip a coin. If heads, this attack does 20 more damage."}},
              {{"name", "Weakness"}, {"displayName", "Weakness"}, {"value", "Rx2"}},
              {{"name", "RetreatCost"}, {"displayName", "Retreat Cost"}, {"value", "1"}}}},
        });
    }
    // The array is wrapped in the envelope and serialized, so that both the guide and the bare
    // parse start from text and pay for the whole decoding.
    return nlohmann::json{
        {"totalItems", priceGuideProductCount}, {"success", true}, {"errors", {}}, {"results", results}}
        .dump();
}

std::string priceGuidePricesDocument()
{
    const char* subtypes[] = {"Normal", "Holofoil", "Reverse Holofoil"};
    nlohmann::json results = nlohmann::json::array();
    for (int index = 0; index < priceGuideProductCount; ++index) {
        for (int row = 0; row < priceGuideRowsPerProduct; ++row) {
            // The base rises with the product and the finish: 0.05 for the first product's Normal
            // row, 8.537 for the last one's Reverse Holofoil row. The other prices are multiples
            // of it, so in each row low, direct low, market, mid and high come in rising order.
            const double base = 0.05 + index * 0.013 + row;
            results.push_back({{"productId", 500'000 + index},
                               {"lowPrice", base},
                               {"midPrice", base * 1.4},
                               {"highPrice", base * 3.1},
                               {"marketPrice", base * 1.2},
                               {"directLowPrice", row == 1 ? nlohmann::json(nullptr) : nlohmann::json(base * 1.1)},
                               {"subTypeName", subtypes[row]}});
        }
    }
    return nlohmann::json{{"totalItems", priceGuideProductCount * priceGuideRowsPerProduct},
                          {"success", true},
                          {"errors", {}},
                          {"results", results}}
        .dump();
}

const std::string& priceGuideProducts()
{
    // Built on the first call and kept until the program ends, so every later call hands out the
    // same text at no cost. The prices document is kept the same way.
    static const auto document = priceGuideProductsDocument();
    return document;
}

const std::string& priceGuidePrices()
{
    static const auto document = priceGuidePricesDocument();
    return document;
}

// The floor for the comparison: both texts become generic JSON trees and nothing is read out of
// them. DoNotOptimize keeps the compiler from dropping results that are otherwise unused.
void bareParse()
{
    auto products = nlohmann::json::parse(priceGuideProducts());
    auto prices = nlohmann::json::parse(priceGuidePrices());
    benchmark::DoNotOptimize(products);
    benchmark::DoNotOptimize(prices);
}

void BM_PriceGuideBareParse(benchmark::State& state)
{
    for (auto _ : state) {
        bareParse();
    }
    state.counters["bytes"] = static_cast<double>(priceGuideProducts().size() + priceGuidePrices().size());
}
BENCHMARK(BM_PriceGuideBareParse)->Unit(benchmark::kMillisecond);

// Decodes both documents anew on every call, then selects once. The result is a variant, and only
// the SelectedQuote alternative counts as success. Every generated product has a Holofoil row, and
// numbers run from 001/198 to 500/198, so 250 lies in the middle of the group.
bool decodeAndMatch()
{
    const auto products = TCGplayerGuideDocument::products(priceGuideProducts());
    const auto prices = TCGplayerGuideDocument::prices(priceGuidePrices());
    auto match = TCGplayerFinishSelection::select(products, prices, 250, "holo");
    benchmark::DoNotOptimize(match);
    return std::holds_alternative<TCGplayerFinishSelection::SelectedQuote>(match);
}

// The iteration's time is the guide's, the bare parse timed beside it.
void BM_PriceGuideDecodeAndMatch(benchmark::State& state)
{
    // Checks the answer once before timing, because the loop ignores the returned bool. This call
    // also builds both documents, which keeps their generation out of the measured iterations.
    if (!decodeAndMatch()) {
        bench::failWrongResult(state, "the card was not priced");
        return;
    }
    // An untimed run of the baseline, so that neither side enters the loop cold.
    bareParse();
    bench::PairedTimes times;
    for (auto _ : state) {
        // Runs the two functions as a pair and reports the value it returns as this iteration's
        // time.
        state.SetIterationTime(times.time(decodeAndMatch, bareParse));
    }
    state.counters["guide_ms"] = times.workMilliseconds();
    state.counters["bare_parse_ms"] = times.baselineMilliseconds();
    state.counters["guide_over_bare"] = times.ratio();
    // The counters are already set here, so a probing run still shows its figures but is not
    // judged by the ceilings.
    if (times.probing()) {
        return;
    }
    // Both limits are gathered before the single judgement.
    bench::CaseCeilings ceilings;
    ceilings.atMost("the guide's work took", times.workMilliseconds(), guideCeilingMilliseconds, " ms");
    ceilings.atMost("the guide's work over the bare parse was", times.ratio(), guideOverBareParseCeiling, "x");
    ceilings.judge(state);
}
// No iteration count is fixed, so the library chooses one from the manual times.
BENCHMARK(BM_PriceGuideDecodeAndMatch)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace
