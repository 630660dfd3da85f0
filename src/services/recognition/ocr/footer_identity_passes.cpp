#include "services/recognition/ocr/footer_identity_passes.h"

#include "foundation/logging/app_logger.h"
#include "foundation/time/elapsed_milliseconds.h"
#include "models/recognition/footer_text_shapes.h"
#include "services/images/codec/platform_image_codec.h"
#include "services/recognition/image_processing/card_region_extractor.h"
#include "services/recognition/ocr/card_ocr_service.h"
#include "services/recognition/ocr/footer_identity_judge.h"
#include "services/recognition/ocr/footer_line_locator.h"
#include "services/recognition/ocr/footer_pass_coordinates.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <initializer_list>
#include <string_view>
#include <tuple>
#include <utility>

namespace tessavane {
namespace {

using FooterPassesClock = std::chrono::steady_clock;

constexpr double footerPassesMinimumPixelWidth = 160;
constexpr double footerPassesMinimumPixelHeight = 48;
constexpr auto footerPassesPendingAnchor = "pending";

NormalizedRect footerPassesPlaced(const NormalizedRect& crop, const NormalizedRect& inner)
{
    return {.x = inner.x + crop.x * inner.width,
            .y = inner.y + crop.y * inner.height,
            .width = crop.width * inner.width,
            .height = crop.height * inner.height};
}

// `cardHeight` is the card's height at the crop's scale, which the crop alone does not know.
SharedImageBitmap footerPassesEnhanced(const ImageBitmap& image, FooterOCRPreprocessor::PreprocessMode mode,
                                       double cardHeight)
{
    switch (mode) {
    case FooterOCRPreprocessor::PreprocessMode::color:
        // Blur merges a footer's digits until the reader finds no line at all, and only the colour passes read the
        // whole footer: they get the strokes parted first.
        return FooterOCRPreprocessor::enhanceContrastOfPartedStrokes(image);
    case FooterOCRPreprocessor::PreprocessMode::localContrast:
        return FooterOCRPreprocessor::enhanceLocalContrast(image);
    case FooterOCRPreprocessor::PreprocessMode::inverted:
        return FooterOCRPreprocessor::enhanceInverted(image);
    case FooterOCRPreprocessor::PreprocessMode::deblurred:
    case FooterOCRPreprocessor::PreprocessMode::defocusUndone:
        // Deconvolved before it was enlarged.
        return nullptr;
    case FooterOCRPreprocessor::PreprocessMode::flattened:
        return FooterOCRPreprocessor::flattened(image, cardHeight, FooterOCRPreprocessor::InkPolarity::dark);
    case FooterOCRPreprocessor::PreprocessMode::flattenedLight:
        return FooterOCRPreprocessor::flattened(image, cardHeight, FooterOCRPreprocessor::InkPolarity::light);
    case FooterOCRPreprocessor::PreprocessMode::lightStrokes:
        return FooterOCRPreprocessor::lightStrokes(image, cardHeight);
    }
    return nullptr;
}

// A collector number with its total, the number in a printed form as read ("047", "TG12"): a number with stray
// letters or look-alikes before its digits may still be misread.
bool footerPassesNumberAndTotal(const EnergyFooterMetadata& read)
{
    return read.collectorNumber && read.collectorTotal &&
           EnergyFooterParser::standaloneCollector(*read.collectorNumber) == read.collectorNumber;
}

// A number printed with letters of its own and no total, as promos, vaults and galleries print theirs ("SM179",
// "SV92"): the whole of what such a card prints there.
bool footerPassesLetteredNumber(const EnergyFooterMetadata& read)
{
    const auto& number = read.collectorNumber;
    if (!number || EnergyFooterParser::standaloneCollector(*number) != number) {
        return false;
    }
    const auto letters = number->find_first_of("0123456789");
    return letters != std::string::npos && letters >= 2;
}

bool footerPassesHoldsDigit(std::string_view text)
{
    return std::ranges::any_of(text, [](unsigned char c) { return std::isdigit(c) != 0; });
}

// What the recogniser reads in the prepared crop. Its automatic layout can drop a blurred footer line's block with
// the pictures, where one column of blocks keeps it: for a recipe that asks, a reading without a digit, where every
// footer prints its number, is read once more as one column, and that reading is taken when it holds one.
std::vector<OCRObservation> footerPassesReadWithANumber(const CardOCRService& service, const ImageBitmap& prepared,
                                                        const FooterPassRecipe& recipe,
                                                        const std::vector<std::string>& words)
{
    const auto readAs = [&](TextRecognitionLayout layout) {
        return service.observe(prepared, std::nullopt, CardOCRRegionKind::collector, recipe.minimumTextHeight,
                               recipe.languageCorrection, words, TextRecognitionSizing::asGiven, layout);
    };
    const auto holdsDigit = [](const OCRObservation& line) { return footerPassesHoldsDigit(line.text); };
    auto read = readAs(TextRecognitionLayout::automatic);
    if (recipe.readAsColumnWithoutDigit && std::ranges::none_of(read, holdsDigit)) {
        auto asColumn = readAs(TextRecognitionLayout::singleColumn);
        if (std::ranges::any_of(asColumn, holdsDigit)) {
            return asColumn;
        }
    }
    return read;
}

// Lines of words with no digit anywhere, one of them a word of at least four letters: a credit or copyright line,
// never a footer's identity, which always prints its number.
bool footerPassesWordsAlone(const std::vector<OCRObservation>& lines)
{
    const auto hasDigit = [](const OCRObservation& line) { return footerPassesHoldsDigit(line.text); };
    const auto hasWord = [](const OCRObservation& line) {
        int run = 0;
        for (const unsigned char c : line.text) {
            run = std::isalpha(c) != 0 ? run + 1 : 0;
            if (run >= 4) {
                return true;
            }
        }
        return false;
    };
    return !lines.empty() && std::ranges::none_of(lines, hasDigit) && std::ranges::any_of(lines, hasWord);
}

// How surely the recogniser read the surest line holding a number with a slash after it; 0 when none does.
double footerPassesNumberLineConfidence(const std::vector<OCRObservation>& lines)
{
    double surest = 0;
    for (const auto& line : lines) {
        const auto slash = line.text.find('/');
        if (slash != std::string::npos && slash > 0 && std::isdigit(static_cast<unsigned char>(line.text[slash - 1]))) {
            surest = std::max(surest, line.confidence);
        }
    }
    return surest;
}

bool footerPassesHolds(const NormalizedRect& outer, const NormalizedRect& inner)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.maxX() <= outer.maxX() && inner.maxY() <= outer.maxY();
}

double footerPassesOverlap(const NormalizedRect& first, const NormalizedRect& second)
{
    const auto shared = first.intersection(second);
    if (!shared) {
        return 0;
    }
    const double common = shared->width * shared->height;
    return common / (first.width * first.height + second.width * second.height - common);
}

// What the passes of one card have read so far.
struct FooterPassesProgress {
    std::vector<OCRObservation> footerObservations;
    std::vector<std::vector<OCRObservation>> batches;
    std::vector<FooterOCRPreprocessor::PreparedCrop> crops;
    std::vector<std::string> diagnosticTexts;
    std::vector<std::string> setAsideLines;
};

class FooterPassesRun {
public:
    FooterPassesRun(const CardOCRService& service, const FooterIdentityStageInput& input)
        : m_service(service)
        , m_input(input)
        , m_judge{.layout = service.layout(), .vocabulary = input.setCodeVocabulary}
        , m_inner(FooterOCRPreprocessor::fallbackInnerCard(input.image.width(), input.image.height()))
    {
        const auto line = lowestLine();
        const auto placed = [&](const NormalizedRect& crop) {
            return footerPassesPlaced(FooterLineLocator::placedOnLine(crop, line,
                                                                      FooterIdentityPasses::templateLineCentreY,
                                                                      FooterIdentityPasses::lineShiftReach),
                                      m_inner);
        };
        m_tight = placed(FooterIdentityPasses::tightTemplate);
        m_expanded = placed(FooterIdentityPasses::expandedTemplate);
    }

    FooterIdentityStageOutput run()
    {
        const auto start = FooterPassesClock::now();
        const auto& tight = m_tight;
        const auto& expanded = m_expanded;
        if (namesOnePrinting(m_input.seeds, expanded)) {
            return finish(expanded, millisecondsSince(start), m_input.seeds);
        }
        const bool tightRead = runAndRecord(tight, FooterIdentityPasses::tightPass, footerPassesPendingAnchor);
        if (cardSettled() || settledSoFar(tight, expanded)) {
            return finish(expanded, millisecondsSince(start), withSeeds());
        }
        // The tight crop lies on the card's lowest line at the left; where that line is words alone (the
        // illustrator's credit of an older card), the expanded crop adds only the lines above it, never a number.
        if (!tightRead || !footerPassesWordsAlone(m_progress.batches.back())) {
            runAndRecord(expanded, FooterIdentityPasses::expandedPass, footerPassesPendingAnchor);
            if (cardSettled() || settledSoFar(expanded, expanded)) {
                return finish(expanded, millisecondsSince(start), withSeeds());
            }
        }
        if (footerBlurred()) {
            const bool read = runAndRecord(tight,
                                           footerDefocusRadius() ? FooterIdentityPasses::defocusUndonePass
                                                                 : FooterIdentityPasses::deblurredPass,
                                           footerPassesPendingAnchor);
            if (cardSettled() || settledSoFar(tight, expanded)) {
                return finish(expanded, millisecondsSince(start), withSeeds());
            }
            // Deconvolution also draws wrong digits sharp ("232/232" for "132/132"): a reading that settles nothing
            // is not kept to mislead the ranking.
            if (read) {
                forgetLastReading();
            }
        }
        runAnchoredPasses();
        return finish(expanded, millisecondsSince(start), m_progress.footerObservations);
    }

private:
    // The card is named beyond doubt by what was read so far; asked again only once a pass has read something.
    bool cardSettled()
    {
        if (!m_input.settlesCard) {
            return false;
        }
        if (m_settledAfter != m_progress.footerObservations.size()) {
            m_settledAfter = m_progress.footerObservations.size();
            m_settled = m_input.settlesCard(withSeeds());
        }
        return m_settled;
    }

    // A strong footer that names one printing: later footer passes could only confirm it.
    bool namesOnePrinting(const std::vector<OCRObservation>& observations, const NormalizedRect& expanded) const
    {
        if (!m_input.namesOnePrinting) {
            return false;
        }
        auto identity = m_judge.identity(observations, expanded);
        if (!isStrongFooterIdentity(identity, m_input.setCodeVocabulary)) {
            return false;
        }
        // The catalog is asked once per printed identity: a pass that read the same again changes nothing.
        auto key = std::tuple(identity.normalizedSetCode, identity.collectorNumber, identity.collectorTotal,
                              identity.languageCode);
        if (!m_asked || m_asked->first != key) {
            m_asked.emplace(std::move(key), m_input.namesOnePrinting(identity));
        }
        return m_asked->second;
    }

    // The passes so far read a strong footer in `crop`, or, together with the card-wide passes, one that names one
    // printing (a set code from one, the number from the other).
    bool settledSoFar(const NormalizedRect& crop, const NormalizedRect& expanded) const
    {
        if (m_judge.hasStrongIdentity(m_progress.footerObservations, crop)) {
            return true;
        }
        return namesOnePrinting(withSeeds(), expanded);
    }

    // What `measure` gives of the picture, or what an earlier run over it kept in the memo's `slot`.
    template <typename Value, typename Measure>
    Value measuredOnce(std::optional<Value> FooterPassMemo::*slot, const Measure& measure) const
    {
        auto* memo = m_input.memo;
        if (memo && memo->*slot) {
            return *(memo->*slot);
        }
        Value value = measure();
        if (memo) {
            memo->*slot = value;
        }
        return value;
    }

    std::optional<FooterLineLocator::FooterTextLine> lowestLine() const
    {
        return measuredOnce(&FooterPassMemo::lowestLine,
                            [&] { return FooterLineLocator::lowestSmallTextLine(m_input.image, m_inner); });
    }

    std::optional<NormalizedRect> olderNumber() const
    {
        return measuredOnce(&FooterPassMemo::olderNumber,
                            [&] { return FooterIdentityPasses::olderNumberCrop(m_input.image, m_inner); });
    }

    // How far the footer line's tight crop measures blurred, in shares of the card's height; 0 when it cannot be cut.
    double footerBlurSpread() const
    {
        return measuredOnce(&FooterPassMemo::footerBlurSpread, [&] {
            const auto cut = CardRegionExtractor::crop(m_input.image, m_tight);
            return cut ? FooterOCRPreprocessor::blurSpread(*cut) / m_input.image.height() : 0.0;
        });
    }

    bool footerBlurred() const { return footerBlurSpread() >= FooterIdentityPasses::blurredFooterSigma; }

    // The lens's disc, looked for only where the footer measures blurred past `defocusedFooterSigma`.
    std::optional<double> footerDefocusRadius() const
    {
        return footerBlurSpread() >= FooterIdentityPasses::defocusedFooterSigma ? defocusRadius() : std::nullopt;
    }

    std::optional<double> defocusRadius() const
    {
        return measuredOnce(&FooterPassMemo::defocusRadius,
                            [&] { return CardOCRService::defocusRadius(m_input.image); });
    }

    // The footer line's tight crop's paper and ground levels; none when it cannot be cut.
    std::optional<std::pair<double, double>> footerPaperAndGround() const
    {
        return measuredOnce(&FooterPassMemo::footerPaperAndGround, [&]() -> std::optional<std::pair<double, double>> {
            const auto cut = CardRegionExtractor::crop(m_input.image, m_tight);
            if (!cut) {
                return std::nullopt;
            }
            return std::pair(FooterOCRPreprocessor::paperLevel(*cut), FooterOCRPreprocessor::groundLevel(*cut));
        });
    }

    // The footer line's tight crop lies in dim light.
    bool footerDim() const
    {
        const auto levels = footerPaperAndGround();
        return levels && levels->first < FooterIdentityPasses::dimFooterPaperLevel;
    }

    // Light print on a darker ground, as full arts print their footer over the artwork: the crop's middle grey lies
    // below its lightest, where dark print on card stock leaves the paper as both.
    bool footerPrintLight() const
    {
        const auto levels = footerPaperAndGround();
        return levels && levels->second < FooterIdentityPasses::lightPrintGroundShare * levels->first;
    }

    std::vector<OCRObservation> withSeeds() const
    {
        auto searched = m_progress.footerObservations;
        searched.insert(searched.end(), m_input.seeds.begin(), m_input.seeds.end());
        return searched;
    }

    // The card's bottom band, as the passes and the card-wide lines read it, gives a number with its total: older
    // cards print theirs at the right, outside the footer line's crops.
    bool numberAndTotalRead() const
    {
        // Each reading judged on its own, as the passes are judged apart from the seeds.
        return std::ranges::any_of(std::array{&m_progress.footerObservations, &m_input.seeds}, [&](const auto* read) {
            return footerPassesNumberAndTotal(m_judge.identity(*read, m_judge.layout.collector));
        });
    }

    // The crop read with the recipe, or what this recognition read of it before.
    std::optional<FooterPassRead> readOnce(const NormalizedRect& crop, const FooterPassRecipe& recipe)
    {
        auto* memo = m_input.memo;
        if (memo) {
            const auto earlier = std::ranges::find_if(memo->reads, [&](const FooterPassMemo::Read& read) {
                return read.crop == crop && read.recipe == recipe.name;
            });
            if (earlier != memo->reads.end()) {
                return FooterPassRead{.observations = earlier->observations, .crop = earlier->prepared};
            }
        }
        const auto radius =
            recipe.mode == FooterOCRPreprocessor::PreprocessMode::defocusUndone ? defocusRadius() : std::nullopt;
        auto read = FooterIdentityPasses::runFooterPass(m_service, m_input.image, crop, recipe,
                                                        m_input.setCodeVocabulary, radius);
        if (read && memo) {
            memo->reads.push_back({.crop = crop,
                                   .recipe = std::string(recipe.name),
                                   .observations = read->observations,
                                   .prepared = read->crop});
        }
        return read;
    }

    // A band this recognition read before with the recipe around the same number line as `band` is around `anchor`,
    // or `band` itself: the card-wide lines often place the number a few pixels from where the footer passes first
    // read it.
    NormalizedRect bandReadBefore(const NormalizedRect& band, const NormalizedRect& anchor,
                                  const FooterPassRecipe& recipe) const
    {
        if (!m_input.memo) {
            return band;
        }
        const auto earlier = std::ranges::find_if(m_input.memo->reads, [&](const FooterPassMemo::Read& read) {
            return read.recipe == recipe.name && footerPassesHolds(read.crop, anchor) &&
                   footerPassesOverlap(read.crop, band) >= FooterIdentityPasses::sameBandOverlap;
        });
        return earlier != m_input.memo->reads.end() ? earlier->crop : band;
    }

    // Whether the crop could be read.
    bool runAndRecord(const NormalizedRect& crop, const FooterPassRecipe& recipe, const std::string& anchor)
    {
        auto read = readOnce(crop, recipe);
        if (!read) {
            return false;
        }
        m_progress.diagnosticTexts.push_back(m_judge.diagnostics(read->observations, read->crop, anchor).formatted());
        m_progress.footerObservations.insert(m_progress.footerObservations.end(), read->observations.begin(),
                                             read->observations.end());
        m_progress.batches.push_back(std::move(read->observations));
        m_progress.crops.push_back(std::move(read->crop));
        return true;
    }

    // The last pass's lines are dropped and set aside; its crop and diagnostics stay on the contact sheet and in the
    // log.
    void forgetLastReading()
    {
        for (const auto& line : m_progress.batches.back()) {
            m_progress.setAsideLines.push_back(line.text);
        }
        const auto count = static_cast<std::ptrdiff_t>(m_progress.batches.back().size());
        m_progress.footerObservations.erase(m_progress.footerObservations.end() - count,
                                            m_progress.footerObservations.end());
        m_progress.batches.back().clear();
    }

    // A crop read for an older card's number at the right is kept only when it gives a number in a form cards print
    // there: with its total, or lettered without one as promos and vaults print it. What less it reads there (a
    // stray figure, the copyright) would only stand against the card-wide passes.
    void forgetUnlessNumberAndTotal()
    {
        const auto read = m_judge.identity(m_progress.batches.back(), m_judge.layout.collector);
        if (!footerPassesNumberAndTotal(read) && !footerPassesLetteredNumber(read)) {
            forgetLastReading();
        }
    }

    // One crop read after another, each with its recipe, until a reading settles the card or gives a number with its
    // total that the recogniser is sure of (true then). These recipes draw blurred digits as sharp as the right ones,
    // so a reading giving less is set aside like a deconvolved one.
    bool runUntilSure(std::initializer_list<std::pair<NormalizedRect, const FooterPassRecipe*>> reads)
    {
        for (const auto& [crop, recipe] : reads) {
            if (!runAndRecord(crop, *recipe, footerPassesPendingAnchor)) {
                continue;
            }
            if (cardSettled() || settledSoFar(m_tight, m_expanded)) {
                return true;
            }
            const auto& read = m_progress.batches.back();
            if (footerPassesNumberAndTotal(m_judge.identity(read, m_judge.layout.collector)) &&
                footerPassesNumberLineConfidence(read) >= FooterIdentityPasses::flattenedKeptConfidence) {
                return true;
            }
            forgetLastReading();
        }
        return false;
    }

    // With no collector number read anywhere and the footer in dim light, the tight crop flattened, dark print first
    // and then light.
    void runFlattenedPasses()
    {
        runUntilSure(
            {{m_tight, &FooterIdentityPasses::flattenedPass}, {m_tight, &FooterIdentityPasses::flattenedLightPass}});
    }

    // With no collector number read anywhere and light print on the footer, its light strokes alone: of the footer
    // line, then, where that line held no digit, of where older cards print their number. Digits on the line are a
    // number printed there, as today's cards print it, however unsure.
    void runLightStrokesPasses()
    {
        const auto setAsideBefore = static_cast<std::ptrdiff_t>(m_progress.setAsideLines.size());
        if (runUntilSure({{m_expanded, &FooterIdentityPasses::lightStrokesPass}})) {
            return;
        }
        const bool lineHeldDigits = std::any_of(m_progress.setAsideLines.begin() + setAsideBefore,
                                                m_progress.setAsideLines.end(), footerPassesHoldsDigit);
        if (!lineHeldDigits) {
            runUntilSure({{footerPassesPlaced(FooterIdentityPasses::classicNumberTemplate, m_inner),
                           &FooterIdentityPasses::lightStrokesPass}});
        }
    }

    void runAnchoredPasses()
    {
        const auto anchor = m_judge.collectorAnchor(withSeeds());
        if (!anchor) {
            // Older cards print their number on whichever bottom line their printer chose: the card's own lowest line
            // there is read first where it lies outside the fixed band, and the band, the first guess where no such
            // line is found, only while no number with its total was read.
            const auto lowest = olderNumber();
            if (lowest && runAndRecord(footerPassesPlaced(*lowest, m_inner), FooterIdentityPasses::classicNumberPass,
                                       footerPassesPendingAnchor)) {
                forgetUnlessNumberAndTotal();
            }
            if (!lowest || (!numberAndTotalRead() && !cardSettled())) {
                runAndRecord(footerPassesPlaced(FooterIdentityPasses::classicNumberTemplate, m_inner),
                             FooterIdentityPasses::classicNumberPass, footerPassesPendingAnchor);
            }
            // Last, as the dearest: most footers that read nothing so far are older cards' at the right.
            if (!numberAndTotalRead() && !cardSettled() && footerPrintLight()) {
                runLightStrokesPasses();
            }
            if (!numberAndTotalRead() && !cardSettled() && footerDim()) {
                runFlattenedPasses();
            }
            return;
        }
        const NormalizedRect anchorRect{
            .x = anchor->x, .y = 1 - anchor->y - anchor->height, .width = anchor->width, .height = anchor->height};
        const auto leftBand = FooterOCRPreprocessor::collectorAnchoredBand(anchorRect, m_inner);
        // A number right of the band is printed the older way, at the bottom right with no set code beside it: it is
        // read where it lies, and the inverted pass, which looks for a set code, would find none.
        const bool olderWay = anchor->centerX() > leftBand.maxX();
        const auto band =
            bandReadBefore(olderWay ? FooterIdentityPasses::rightHandBand(anchorRect, leftBand, m_inner) : leftBand,
                           anchorRect, FooterIdentityPasses::collectorLocalPass);
        const auto description =
            fmt::format("{} @ x={:.2f} y={:.2f}", anchor->text, anchor->centerX(), anchor->topDownCenterY());
        if (band.width < FooterIdentityPasses::minimumBandWidth ||
            band.height < FooterIdentityPasses::minimumBandHeight) {
            return;
        }
        if (runAndRecord(band, FooterIdentityPasses::collectorLocalPass, description) && olderWay) {
            forgetUnlessNumberAndTotal();
        }
        if (olderWay || m_judge.hasSetCode(m_progress.footerObservations, band) || cardSettled() ||
            namesOnePrinting(withSeeds(), m_expanded)) {
            return;
        }
        runAndRecord(band, FooterIdentityPasses::collectorInvertedPass, description);
    }

    FooterIdentityStageOutput finish(const NormalizedRect& expanded, double milliseconds,
                                     const std::vector<OCRObservation>& judged)
    {
        const bool complete = m_judge.hasStrongIdentity(judged, expanded);
        FooterOCRDiagnostics diagnostics{.contactSheet = FooterContactSheet(std::move(m_progress.crops)),
                                         .ocrMS = milliseconds,
                                         .acquisitionLog =
                                             fmt::format("{}", fmt::join(m_progress.diagnosticTexts, "\n\n"))};
        const auto summary = m_judge.identity(judged, expanded);
        AppLogger(AppLogCategory::recognition)
            .info(fmt::format("[ScanFooterOCR] identity={} passes={} totalMS={:.1f} set={} language={}",
                              complete ? "complete" : "incomplete", m_progress.batches.size(), milliseconds,
                              summary.normalizedSetCode.value_or("nil"), summary.languageCode.value_or("nil")));
        return {.batches = std::move(m_progress.batches),
                .complete = complete,
                .settled = cardSettled(),
                .numberAndTotalRead = numberAndTotalRead(),
                .setAsideLines = std::move(m_progress.setAsideLines),
                .diagnostics = std::move(diagnostics)};
    }

    const CardOCRService& m_service;
    const FooterIdentityStageInput& m_input;
    FooterIdentityJudge m_judge;
    NormalizedRect m_inner;
    // The footer line's crops on this card.
    NormalizedRect m_tight;
    NormalizedRect m_expanded;
    FooterPassesProgress m_progress;
    using PrintedIdentity = std::tuple<std::optional<std::string>, std::optional<std::string>,
                                       std::optional<std::string>, std::optional<std::string>>;
    mutable std::optional<std::pair<PrintedIdentity, bool>> m_asked;
    // How many footer lines the settled check last saw (none: not asked yet), and its answer.
    std::size_t m_settledAfter = static_cast<std::size_t>(-1);
    bool m_settled = false;
};

} // namespace

FooterIdentityStageOutput FooterIdentityPasses::observeFooterIdentity(const CardOCRService& service,
                                                                      const FooterIdentityStageInput& input)
{
    return FooterPassesRun(service, input).run();
}

std::optional<NormalizedRect> FooterIdentityPasses::olderNumberCrop(const ImageBitmap& card,
                                                                    const NormalizedRect& inner)
{
    // A number printed alone below a text box's lines is fainter in its rows than those lines.
    const auto lines = FooterLineLocator::smallTextLines(card, inner, olderNumberArea,
                                                         FooterLineLocator::LineSearch::belowBusierLines);
    if (lines.empty()) {
        return std::nullopt;
    }
    // The template's height, the lowest line in its lower part and the line above it within: a taller crop of
    // several blurred lines reads none of them.
    const double centre = lines.back().centreY;
    if (centre > classicNumberTemplate.y && centre < classicNumberTemplate.maxY()) {
        return std::nullopt;
    }
    const double height = classicNumberTemplate.height;
    return NormalizedRect{.x = olderNumberArea.x,
                          .y = std::clamp(centre + olderNumberBelowLine - height, 0.0, 1 - height),
                          .width = olderNumberArea.width,
                          .height = height};
}

NormalizedRect FooterIdentityPasses::rightHandBand(const NormalizedRect& number, const NormalizedRect& collectorBand,
                                                   const NormalizedRect& inner)
{
    // From a little left of the number (room for a misread digit before it) to just inside the card's right edge.
    const double right = inner.maxX() - 0.01 * inner.width;
    const double left =
        std::clamp(std::min(number.x - 0.08 * inner.width, inner.x + olderNumberArea.x * inner.width), inner.x, right);
    return {.x = left, .y = collectorBand.y, .width = right - left, .height = collectorBand.height};
}

std::optional<FooterPassRead> FooterIdentityPasses::runFooterPass(const CardOCRService& service,
                                                                  const ImageBitmap& image, const NormalizedRect& crop,
                                                                  const FooterPassRecipe& recipe,
                                                                  const std::set<std::string>& vocabulary,
                                                                  std::optional<double> defocusRadius)
{
    auto cut = CardRegionExtractor::crop(image, crop);
    if (cut && recipe.mode == FooterOCRPreprocessor::PreprocessMode::deblurred) {
        cut = FooterOCRPreprocessor::deblurred(*cut, FooterIdentityPasses::deblurSigma * image.height());
    }
    if (cut && recipe.mode == FooterOCRPreprocessor::PreprocessMode::defocusUndone) {
        cut = defocusRadius ? FooterOCRPreprocessor::defocusUndone(*cut, *defocusRadius) : nullptr;
    }
    if (!cut) {
        return std::nullopt;
    }
    const auto scaled =
        PlatformImageCodec::redraw(*cut, std::max(recipe.scale * cut->width(), footerPassesMinimumPixelWidth),
                                   std::max(recipe.scale * cut->height(), footerPassesMinimumPixelHeight));
    if (!scaled) {
        return std::nullopt;
    }
    auto prepared = footerPassesEnhanced(*scaled, recipe.mode, recipe.scale * image.height());
    if (!prepared) {
        prepared = scaled;
    }
    const auto passStart = FooterPassesClock::now();
    std::vector<std::string> words;
    if (recipe.useCustomWords) {
        words.assign(vocabulary.begin(), vocabulary.end());
    }
    const auto read = footerPassesReadWithANumber(service, *prepared, recipe, words);
    std::vector<OCRObservation> observations;
    observations.reserve(read.size());
    for (const auto& observation : read) {
        observations.push_back(FooterPassCoordinates::onCard(observation, crop));
    }
    AppLogger(AppLogCategory::recognition)
        .info(fmt::format("[ScanFooterOCR] pass={} crop=({:.3f},{:.3f},{:.3f},{:.3f}) pixels={}x{} scale={:.1f} "
                          "mode={} observations={} ms={:.1f}",
                          recipe.name, crop.x, crop.y, crop.width, crop.height, prepared->width(), prepared->height(),
                          recipe.scale, FooterOCRPreprocessor::toString(recipe.mode), observations.size(),
                          millisecondsSince(passStart)));
    return FooterPassRead{.observations = std::move(observations),
                          .crop = {.image = prepared,
                                   .crop = crop,
                                   .name = std::string(recipe.name),
                                   .scale = recipe.scale,
                                   .pixelWidth = prepared->width(),
                                   .pixelHeight = prepared->height(),
                                   .mode = recipe.mode,
                                   .profile = recipe.profile}};
}

} // namespace tessavane
