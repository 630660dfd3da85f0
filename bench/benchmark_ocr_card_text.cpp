// Card text recognition over Tesseract: 60 rendered cards (three families, every era) read as the app reads them,
// timed per pass kind beside one plain whole-card pass on the same pictures; one card at the sizes a normalised card
// comes in; one region pass; two recognitions at once; the footer identity stage alone; then the metadata parse and
// the set code index the recognition feeds.
#include "models/recognition/catalog_set_code_index.h"
#include "services/images/codec/platform_image_codec.h"
#include "services/recognition/ocr/card_metadata_parser.h"
#include "services/recognition/ocr/card_ocr_service.h"
#include "services/recognition/ocr/footer_identity_passes.h"
#include "services/recognition/ocr/tesseract_text_recognizer.h"
#include "support/rendered_cards/card_image_degradation.h"
#include "support/rendered_cards/rendered_card_design.h"
#include "support/rendered_cards/rendered_card_renderer.h"

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace tessavane;

// The set codes the rendered cards print, as the catalog would give them to the footer passes.
const std::vector<std::string> ocrBenchSetCodes{"SVI", "PAL", "OBF", "MEW", "PAR", "TEF", "TWM", "SFA", "SVE"};

double ocrBenchMilliseconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// An even count averages the two middle values, so 1, 2, 3, 10 gives 2.5. An empty list gives 0.
// The values are taken by copy because they get sorted.
double ocrBenchMedian(std::vector<double> values)
{
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const auto middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The enumerators serve as indices into the recognizer's two arrays of three, so another kind
// needs larger arrays as well.
enum class OCRBenchPassKind { wholeCard, region, footer };

// Times every pass the service asks for. A pass over a region is a region pass; a regionless pass over the card
// itself is the whole-card pass; anything else reads a prepared footer crop.
class OCRBenchTimedRecognizer final : public TextRecognizer {
public:
    explicit OCRBenchTimedRecognizer(std::shared_ptr<TextRecognizer> recognizer)
        : m_recognizer(std::move(recognizer))
    {
    }

    std::vector<OCRObservation> recognize(const ImageBitmap& image, const TextRecognitionRequest& request) override
    {
        const auto start = std::chrono::steady_clock::now();
        auto observations = m_recognizer->recognize(image, request);
        const double spent = ocrBenchMilliseconds(start);
        // Locked only after the pass has run, so passes on several threads don't wait for each
        // other. Their times are added up, so passes that overlap can sum to more than the time
        // that went by.
        const std::lock_guard guard(m_lock);
        // A regionless pass is told apart by picture size alone, compared with the size last given
        // to `startCard`. Before the first such call that size is 0 × 0 and regionless passes
        // count as footer passes.
        const auto kind = request.region                                                   ? OCRBenchPassKind::region
                          : image.width() == m_cardWidth && image.height() == m_cardHeight ? OCRBenchPassKind::wholeCard
                                                                                           : OCRBenchPassKind::footer;
        m_milliseconds[static_cast<std::size_t>(kind)] += spent;
        m_passes[static_cast<std::size_t>(kind)] += 1;
        return observations;
    }

    // Has to be called before each card and with no pass still running: it sets the size that
    // marks a whole-card pass and clears the sums, which would otherwise carry over from the card
    // before.
    void startCard(int width, int height)
    {
        const std::lock_guard guard(m_lock);
        m_cardWidth = width;
        m_cardHeight = height;
        m_milliseconds = {};
        m_passes = {};
    }

    double milliseconds(OCRBenchPassKind kind) const
    {
        const std::lock_guard guard(m_lock);
        return m_milliseconds[static_cast<std::size_t>(kind)];
    }

    int passes(OCRBenchPassKind kind) const
    {
        const std::lock_guard guard(m_lock);
        return m_passes[static_cast<std::size_t>(kind)];
    }

private:
    std::shared_ptr<TextRecognizer> m_recognizer;
    // Mutable so that the const getters can lock it too.
    mutable std::mutex m_lock;
    int m_cardWidth = 0;
    int m_cardHeight = 0;
    std::array<double, 3> m_milliseconds{};
    std::array<int, 3> m_passes{};
};

// The era is kept as a short label because it becomes the ending of the counter names.
struct OCRBenchCard {
    std::string era;
    Bytes png;
};

std::vector<OCRBenchCard> ocrBenchRenderedCards()
{
    const std::array<std::pair<RenderedCardFooterEra, std::string>, 4> eras{{
        {RenderedCardFooterEra::scarletViolet, "sv"},
        {RenderedCardFooterEra::swordShield, "swsh"},
        {RenderedCardFooterEra::trainerGallery, "tg"},
        {RenderedCardFooterEra::classic, "classic"},
    }};
    std::vector<OCRBenchCard> cards;
    for (const auto family : {CardFamily::pokemon, CardFamily::trainer, CardFamily::energy}) {
        for (const auto& [era, name] : eras) {
            // Five seeds for each of the 3 × 4 pairs of family and era make the 60 cards.
            for (std::uint64_t seed = 0; seed < 5; ++seed) {
                cards.push_back({name, renderCardPNG(renderedCardDesign(seed, family, era))});
            }
        }
    }
    return cards;
}

// Per card: `recognize` with the footer passes split by pass kind, then a plain whole-card pass (decoding included,
// as a `tesseract` run reads its file) on the same picture. Reports medians over the cards.
void recognizeRenderedCardsBesidePlainPass(benchmark::State& state)
{
    const auto cards = ocrBenchRenderedCards();
    // Kept here as well as in the service, so the loop can read the pass times after each
    // recognition. The plain passes go through a recognizer of their own and never reach these
    // sums.
    auto timed = std::make_shared<OCRBenchTimedRecognizer>(std::make_shared<TesseractTextRecognizer>());
    CardOCRService service(timed, std::make_shared<FooterIdentityPasses>());
    service.setFooterSetCodeVocabulary(ocrBenchSetCodes);
    TesseractTextRecognizer plain;
    const CancellationToken cancellation;
    // The first use of each engine loads its language data.
    service.recognize(cards.front().png, cancellation);
    plain.recognize(*PlatformImageCodec::orientedImage(cards.front().png), {});

    std::vector<double> recognizeMS, plainMS, ratios, wholeCardMS, regionMS, footerMS, footerPasses;
    std::map<std::string, std::vector<double>> recognizeMSByEra, footerMSByEra;
    for (auto _ : state) {
        for (const auto& card : cards) {
            // Decoded outside the timed stretch, only to learn the card's size in the orientation
            // the passes see. `startCard` then also drops what the warm-up recognition or the last
            // card left in the sums.
            const auto size = PlatformImageCodec::orientedImage(card.png);
            timed->startCard(size->width(), size->height());
            auto start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(service.recognize(card.png, cancellation));
            recognizeMS.push_back(ocrBenchMilliseconds(start));
            wholeCardMS.push_back(timed->milliseconds(OCRBenchPassKind::wholeCard));
            regionMS.push_back(timed->milliseconds(OCRBenchPassKind::region));
            footerMS.push_back(timed->milliseconds(OCRBenchPassKind::footer));
            footerPasses.push_back(timed->passes(OCRBenchPassKind::footer));
            // Reads back the values just added for this card, so these lines have to follow the
            // two pushes above.
            recognizeMSByEra[card.era].push_back(recognizeMS.back());
            footerMSByEra[card.era].push_back(footerMS.back());

            start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(plain.recognize(*PlatformImageCodec::orientedImage(card.png), {}));
            plainMS.push_back(ocrBenchMilliseconds(start));
            ratios.push_back(recognizeMS.back() / plainMS.back());
        }
    }
    const double medianRecognize = ocrBenchMedian(recognizeMS);
    const double medianPlain = ocrBenchMedian(plainMS);
    state.counters["cards"] = static_cast<double>(cards.size());
    state.counters["recognize_ms"] = medianRecognize;
    state.counters["plain_ms"] = medianPlain;
    // The ratio of the two medians, which may come from different cards, while `card_ratio` is the
    // median of each card's own ratio. With recognitions of 300, 400 and 900 ms against plain
    // passes of 100, 200 and 150 ms, the first is 400 / 150 = 2.67 and the second the median of 3,
    // 2 and 6, so 3.
    state.counters["ratio"] = medianRecognize / medianPlain;
    state.counters["card_ratio"] = ocrBenchMedian(ratios);
    state.counters["whole_card_ms"] = ocrBenchMedian(wholeCardMS);
    state.counters["regions_ms"] = ocrBenchMedian(regionMS);
    state.counters["footer_ms"] = ocrBenchMedian(footerMS);
    state.counters["footer_passes"] = ocrBenchMedian(footerPasses);
    // Counts the cards whose footer was settled with exactly one pass. The pass counts are small
    // whole numbers, which a double holds exactly, so comparing with 1.0 is reliable.
    state.counters["one_footer_pass_cards"] =
        static_cast<double>(std::count(footerPasses.begin(), footerPasses.end(), 1.0));
    for (const auto& [era, values] : recognizeMSByEra) {
        state.counters["recognize_ms_" + era] = ocrBenchMedian(values);
        // Both maps get an entry for the same era on each card, so this lookup always finds its
        // values.
        state.counters["footer_ms_" + era] = ocrBenchMedian(footerMSByEra[era]);
    }
}
BENCHMARK(recognizeRenderedCardsBesidePlainPass)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The rendered card (1125 × 1575) scaled by `percent`, as PNG.
Bytes ocrBenchCardPNG(std::int64_t percent)
{
    const auto card = renderCardPNG(renderedCardDesign(5));
    // At 100 the PNG is returned as rendered, without going through the degradation. At 65 the
    // scale is 0.65, which makes the card about 731 × 1024.
    return percent == 100 ? card : degraded(card, {.scale = static_cast<double>(percent) / 100});
}

std::shared_ptr<TesseractTextRecognizer> ocrBenchRecognizer()
{
    // Built at the first call and kept until the program ends, so the benchmarks that go through
    // `ocrBenchService` share one set of loaded engines.
    static const auto recognizer = std::make_shared<TesseractTextRecognizer>();
    return recognizer;
}

CardOCRService& ocrBenchService()
{
    static CardOCRService service(ocrBenchRecognizer(), std::make_shared<FooterIdentityPasses>());
    // The comma expression makes the vocabulary call part of a static's initialisation, which C++
    // runs once even when two threads arrive together. `recognizeTwoCardsAtOnce` relies on that,
    // as it calls this function from both its threads.
    static const bool configured = (service.setFooterSetCodeVocabulary(ocrBenchSetCodes), true);
    benchmark::DoNotOptimize(configured);
    return service;
}

void recognizeCardAtSize(benchmark::State& state)
{
    const auto card = ocrBenchCardPNG(state.range(0));
    const CancellationToken cancellation;
    // One untimed read first, so building the shared service and loading its engines stay out of
    // the figures.
    ocrBenchService().recognize(card, cancellation);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ocrBenchService().recognize(card, cancellation));
    }
}
BENCHMARK(recognizeCardAtSize)->Arg(45)->Arg(65)->Arg(100)->Arg(180)->Unit(benchmark::kMillisecond)->UseRealTime();

void observeMovesRegion(benchmark::State& state)
{
    // Decoded once before the loop, so an iteration holds the region pass and no PNG decoding.
    const auto image = PlatformImageCodec::orientedImage(ocrBenchCardPNG(65));
    auto& service = ocrBenchService();
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            service.observe(*image, service.layout().moves, CardOCRRegionKind::moves, 0.012F, true, {}));
    }
}
BENCHMARK(observeMovesRegion)->Unit(benchmark::kMillisecond)->UseRealTime();

// Two cards per iteration on two threads: against one recognition, shows how far the shared engines serialise.
void recognizeTwoCardsAtOnce(benchmark::State& state)
{
    const auto card = ocrBenchCardPNG(65);
    const CancellationToken cancellation;
    for (auto _ : state) {
        // The second recognition runs on the benchmark's own thread, so only one thread is started
        // per iteration, and its start and join are part of the time. Set beside
        // `recognizeCardAtSize` at 65, an iteration of about the same length means the two ran
        // side by side, and one of about twice the length means they ran one after the other.
        std::thread other([&] { benchmark::DoNotOptimize(ocrBenchService().recognize(card, cancellation)); });
        benchmark::DoNotOptimize(ocrBenchService().recognize(card, cancellation));
        other.join();
    }
}
BENCHMARK(recognizeTwoCardsAtOnce)->Unit(benchmark::kMillisecond)->UseRealTime();

void footerIdentityStageAlone(benchmark::State& state)
{
    const auto card = ocrBenchCardPNG(100);
    const auto image = PlatformImageCodec::orientedImage(card);
    auto& service = ocrBenchService();
    // The footer stage starts from lines already read, so a full recognition supplies them once,
    // outside the loop. The timed part is then the footer passes alone, on the same picture and
    // seeds each time.
    const auto seeds = service.recognize(card, CancellationToken()).observations;
    const auto vocabulary = service.setCodeVocabulary();
    FooterIdentityPasses passes;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            passes.observeFooterIdentity(service, {.image = *image, .seeds = seeds, .setCodeVocabulary = vocabulary}));
    }
}
BENCHMARK(footerIdentityStageAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

// A crowded card read: header facts, move lines with damage, rules text and a footer, 300 observations in all.
std::vector<tessavane::OCRObservation> ocrCardTextObservations()
{
    const std::vector<std::string> words{"Pikachu",   "Thunder", "Shock",      "Flip",   "a",       "coin", "If",
                                         "heads",     "your",    "opponent's", "Active", "Pokémon", "is",   "now",
                                         "Paralyzed", "30",      "discard",    "Energy", "from",    "this"};
    // The y values count up from the bottom edge: the name line lies at 0.91 and the collector
    // number at 0.035.
    std::vector<tessavane::OCRObservation> observations{
        {.text = "Stage 1", .confidence = 0.9, .x = 0.06, .y = 0.95, .width = 0.12, .height = 0.03},
        {.text = "Raichu", .confidence = 0.95, .x = 0.15, .y = 0.91, .width = 0.2, .height = 0.03},
        {.text = "HP 120", .confidence = 0.93, .x = 0.76, .y = 0.91, .width = 0.12, .height = 0.03},
        {.text = "weakness Fighting x2 / resistance / retreat 2",
         .confidence = 0.8,
         .x = 0.1,
         .y = 0.215,
         .width = 0.8,
         .height = 0.03},
        {.text = "Illus. Ken Sugimori", .confidence = 0.8, .x = 0.1, .y = 0.115, .width = 0.3, .height = 0.03},
        {.text = "045/198", .confidence = 0.85, .x = 0.1, .y = 0.035, .width = 0.12, .height = 0.03},
        {.text = "SVI EN", .confidence = 0.85, .x = 0.27, .y = 0.035, .width = 0.1, .height = 0.03},
    };
    constexpr int columns = 6;
    // The seven lines above leave 293 to fill. They make 48 full rows of six and a last one of
    // five, so the row number ends at 48 and the `row % 50` below never wraps.
    for (int index = 0; observations.size() < 300; ++index) {
        const int row = index / columns;
        const int column = index % columns;
        // Words sit in six columns from x 0.06 to 0.81, the last ending at 0.94. Rows go down by
        // 0.011 from 0.72 to about 0.19, and each column lies 0.002 higher than the one before,
        // like a slightly tilted card. Across a row that adds up to 0.01, just under one row step,
        // so neighbouring rows nearly meet. Confidences cycle from 0.7 to 0.9.
        observations.push_back({.text = words[static_cast<std::size_t>(index) % words.size()],
                                .confidence = 0.7 + 0.05 * (index % 5),
                                .x = 0.06 + 0.15 * column,
                                .y = 0.72 - 0.011 * (row % 50) + 0.002 * column,
                                .width = 0.13,
                                .height = 0.02});
    }
    return observations;
}

void parseCardOfThreeHundredObservations(benchmark::State& state)
{
    const tessavane::CardMetadataParser parser(tessavane::AppLogger(tessavane::AppLogCategory::recognition),
                                               {"F", "G", "H"}, tessavane::CardOCRRegionLayout::standardPokemon(),
                                               {"SVI", "PAL", "OBF", "MEW", "PAR"});
    // The result is put together once before the loop, so only the parse is timed.
    const auto result = tessavane::OCRCardResult::fromObservations(ocrCardTextObservations());
    for (auto _ : state) {
        benchmark::DoNotOptimize(parser.parse(result));
    }
}
BENCHMARK(parseCardOfThreeHundredObservations)->Unit(benchmark::kMicrosecond);

std::vector<tessavane::CatalogSetCodeSource> ocrCardTextSetSources()
{
    std::vector<tessavane::CatalogSetCodeSource> sources;
    for (int index = 0; index < 1000; ++index) {
        const auto number = std::to_string(index);
        // Two letters and a digit, distinct for all 1000 sets: 27 gives BB7 and 705 gives DB5. The
        // letter pair repeats after 26 × 26 = 676 sets, but the digit has then moved on by 6, so 0
        // gives AA0 and 676 gives AA6.
        const std::string code = std::string(1, static_cast<char>('A' + index % 26)) +
                                 static_cast<char>('A' + (index / 26) % 26) + std::to_string(index % 10);
        // Every third set names a language and the others leave it empty, so the index meets both
        // cases. The German abbreviation adds a D to the code, as in BB7D. Totals repeat every 150
        // sets, so many sets share a printed total, and the catalog total is always 10 higher.
        sources.push_back({.setID = "set" + number,
                           .setTitle = "Set " + number,
                           .abbreviation = code,
                           .setCode = "sv" + number,
                           .language = index % 3 == 0 ? std::optional<std::string>("EN") : std::nullopt,
                           .languageAbbreviations = {{"de", code + "D"}},
                           .printedTotal = 100 + index % 150,
                           .catalogTotal = 110 + index % 150});
    }
    return sources;
}

void buildSetCodeIndexOverThousandSets(benchmark::State& state)
{
    const auto sources = ocrCardTextSetSources();
    for (auto _ : state) {
        // Built anew in each iteration from the same sources, and destroyed at its end, so the
        // time covers both.
        tessavane::CatalogSetCodeIndex index(sources);
        benchmark::DoNotOptimize(index);
    }
}
BENCHMARK(buildSetCodeIndexOverThousandSets)->Unit(benchmark::kMillisecond);

} // namespace
