#include "services/recognition/ocr/card_ocr_service.h"

#include "foundation/errors/app_error.h"
#include "foundation/text/character_count.h"
#include "foundation/text/text_folding.h"
#include "services/images/codec/platform_image_codec.h"
#include "services/recognition/image_processing/card_region_extractor.h"
#include "services/recognition/ocr/footer_ocr_preprocessor.h"
#include "services/recognition/ocr/footer_pass_coordinates.h"
#include "services/recognition/ocr/motion_deconvolution.h"
#include "services/recognition/ocr/ocr_spatial_engine.h"
#include "services/recognition/ocr/recognized_text_lines.h"

#include <algorithm>
#include <cmath>

namespace tessavane {

namespace {

// Of a card's body read as one block, the lines kept: read at least this surely, holding a word of at least this many
// letters. Marks of the artwork and blur come out as short fragments and stray figures, some read surely.
constexpr double bodyOneBlockSureLine = 0.6;
constexpr int bodyOneBlockShortestWord = 4;
// The body read as one block begins this far above the moves: an outline a little off, or an era printing its first
// move higher, moves the moves' first line up.
constexpr double bodyOneBlockAboveTheMoves = 0.03;

bool cardOCRContains(const NormalizedRect& outer, const NormalizedRect& inner)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.maxX() <= outer.maxX() && inner.maxY() <= outer.maxY();
}

std::vector<OCRObservation> cardOCRLinesAtLeast(const std::vector<OCRObservation>& lines, float minimumTextHeight)
{
    std::vector<OCRObservation> kept;
    for (const auto& line : lines) {
        if (line.height >= static_cast<double>(minimumTextHeight)) {
            kept.push_back(line);
        }
    }
    return kept;
}

bool cardOCRSameLine(const OCRObservation& first, const OCRObservation& second)
{
    const bool acrossOverlap = first.x < second.x + second.width && second.x < first.x + first.width;
    const auto centreWithin = [](const OCRObservation& line, const OCRObservation& around) {
        return line.topDownCenterY() >= 1 - around.y - around.height && line.topDownCenterY() <= 1 - around.y;
    };
    return acrossOverlap && (centreWithin(first, second) || centreWithin(second, first));
}

bool cardOCRKeptIn(const OCRObservation& line, const NormalizedRect& region, float minimumTextHeight)
{
    return region.contains(line.centerX(), line.topDownCenterY()) &&
           line.height >= static_cast<double>(minimumTextHeight);
}

// The card with the strokes of some rows parted and the others as they are: each row is parted once, when a re-read
// first needs it, so a card with few unsure lines pays for those lines alone.
class CardOCRPartedRows {
public:
    explicit CardOCRPartedRows(const ImageBitmap& image)
        : m_image(image)
    {
    }

    // The card with at least the rows between `top` and `bottom` (fractions from the top) parted.
    const ImageBitmap& covering(double top, double bottom)
    {
        const int height = m_image.height();
        const int first = std::clamp(static_cast<int>(std::floor(top * height)), 0, height);
        const int end = std::clamp(static_cast<int>(std::ceil(bottom * height)), first, height);
        // The card is copied once; later rows are parted in the same pixels.
        std::vector<std::uint8_t> pixels;
        if (m_copy) {
            pixels = std::move(*m_copy).takePixels();
            m_copy.reset();
        } else {
            pixels.assign(m_image.pixels().begin(), m_image.pixels().end());
            m_parted.assign(static_cast<std::size_t>(height), false);
        }
        for (int row = first; row < end;) {
            if (m_parted[static_cast<std::size_t>(row)]) {
                ++row;
                continue;
            }
            int runEnd = row;
            while (runEnd < end && !m_parted[static_cast<std::size_t>(runEnd)]) {
                m_parted[static_cast<std::size_t>(runEnd++)] = true;
            }
            // Rows that cannot be parted keep the card's own pixels.
            if (const auto parted = FooterOCRPreprocessor::partBlurredStrokes(m_image, row, runEnd)) {
                const auto offset = static_cast<std::ptrdiff_t>(row) * m_image.bytesPerRow();
                std::copy(parted->pixels().begin(), parted->pixels().end(), pixels.begin() + offset);
            }
            row = runEnd;
        }
        m_copy.emplace(m_image.width(), height, m_image.alpha(), std::move(pixels));
        return *m_copy;
    }

private:
    const ImageBitmap& m_image;
    std::vector<bool> m_parted;
    std::optional<ImageBitmap> m_copy;
};

} // namespace

CardOCRService::CardOCRService(std::shared_ptr<TextRecognizer> recognizer,
                               std::shared_ptr<FooterIdentityStage> footerStage, CardOCRRegionLayout layout)
    : m_recognizer(std::move(recognizer))
    , m_footerStage(std::move(footerStage))
    , m_layout(layout)
{
}

void CardOCRService::setFooterSetCodeVocabulary(const std::vector<std::string>& codes)
{
    std::set<std::string> vocabulary;
    for (const auto& code : codes) {
        const auto length = Text::characterCount(code);
        if (length == 3 || length == 4) {
            vocabulary.insert(code);
        }
    }
    const std::lock_guard guard(m_stateLock);
    m_setCodeVocabulary = std::move(vocabulary);
}

void CardOCRService::setFooterPrintingCheck(std::function<bool(const EnergyFooterMetadata&)> check)
{
    const std::lock_guard guard(m_stateLock);
    m_printingCheck = std::move(check);
}

std::set<std::string> CardOCRService::setCodeVocabulary() const
{
    const std::lock_guard guard(m_stateLock);
    return m_setCodeVocabulary;
}

OCRCardResult CardOCRService::recognize(std::span<const std::uint8_t> imageData, const CancellationToken& cancellation)
{
    return recognizeWithFooterDiagnostics(imageData, cancellation).result;
}

OCRCardResult CardOCRService::readingOf(const std::vector<std::vector<OCRObservation>>& batches,
                                        const std::vector<std::vector<OCRObservation>>& footerBatches)
{
    auto all = batches;
    all.insert(all.end(), footerBatches.begin(), footerBatches.end());
    return OCRCardResult::fromObservations(
        OCRSpatialEngine::spatiallyOrdered(OCRSpatialEngine::mergeObservations(all)));
}

CardOCRRecognition CardOCRService::recognizeWithFooterDiagnostics(std::span<const std::uint8_t> imageData,
                                                                  const CancellationToken& cancellation,
                                                                  const SettledReadingCheck& settled,
                                                                  const SettledReadingCheck& worthReadingOn)
{
    cancellation.throwIfCancelled();
    const auto image = PlatformImageCodec::orientedImage(imageData);
    if (!image) {
        throw AppError::unrecognizedCard();
    }
    return recognizeWithFooterDiagnostics(*image, cancellation, settled, worthReadingOn);
}

CardOCRRecognition CardOCRService::recognizeWithFooterDiagnostics(const ImageBitmap& image,
                                                                  const CancellationToken& cancellation,
                                                                  const SettledReadingCheck& settled,
                                                                  const SettledReadingCheck& worthReadingOn)
{
    // A recognition that has started runs all its passes.
    cancellation.throwIfCancelled();
    // A camera that moved during the shot drew every letter out along one line: undone once, every pass reads the
    // card as if it had held still.
    const double height = image.height();
    if (const auto steady =
            MotionDeconvolution::steadied(image, shortestMotionStreak * height, longestMotionStreak * height)) {
        return readCard(*steady, settled, worthReadingOn);
    }
    return readCard(image, settled, worthReadingOn);
}

CardOCRRecognition CardOCRService::readCard(const ImageBitmap& image, const SettledReadingCheck& settled,
                                            const SettledReadingCheck& worthReadingOn)
{
    // Blur that merges strokes is what most often leaves a photo's line unsure, so whatever is read again because
    // an earlier pass was unsure is read from a copy with the strokes of the rows read parted.
    CardOCRPartedRows parted(image);
    const UnsureSource unsureSource = [&](double top, double bottom) -> const ImageBitmap& {
        return parted.covering(top, bottom);
    };
    // Every pass asks for the smallest text any region keeps, so its lines can serve the regions inside it.
    std::vector<CardOCRReadArea> readAreas;
    std::vector<std::vector<OCRObservation>> batches;
    CardOCRRecognition recognition;
    // Footer crops read while the header alone seeded the footer stage serve the stage run again with every seed.
    FooterPassMemo footerMemo;
    std::optional<FooterIdentityStageOutput> earlierFooter;
    const bool readsHeaderFirst = m_footerStage && settled;
    if (readsHeaderFirst) {
        // The name and the footer line name most cards on their own: they are read first, in small bands.
        readRegion(image, regionPasses.front(), unsureSource, true, readAreas, batches);
        if (worthReadingOn && !worthReadingOn(readingOf(batches, {}))) {
            recognition.result = readingOf(batches, {});
            return recognition;
        }
        auto footer = footerStageOutput(image, OCRSpatialEngine::mergeObservations(batches),
                                        recognition.footerDiagnostics, settled, &footerMemo);
        if (footer.settled) {
            recognition.result = readingOf(batches, footer.batches);
            recognition.result.setAsideFooterLines = std::move(footer.setAsideLines);
            return recognition;
        }
        earlierFooter = std::move(footer);
    }
    auto wholeCardLines = observe(image, std::nullopt, std::nullopt, smallestRegionTextHeight, true, {});
    const bool wholeCardGaveNoLine = wholeCardLines.empty();
    // The whole-card reading comes first, so it wins ties, and is the latest over every region, as without the header
    // read first.
    batches.insert(batches.begin(), cardOCRLinesAtLeast(wholeCardLines, wholeCardMinimumTextHeight));
    readAreas.push_back({.area = NormalizedRect{0, 0, 1, 1}, .lines = std::move(wholeCardLines)});
    // The card-wide lines often complete what the header and footer began (an older card's number at the right):
    // once the card is named, the regions could only confirm it.
    const auto settledSoFar = [&] {
        if (!earlierFooter || !settled(readingOf(batches, earlierFooter->batches))) {
            return false;
        }
        recognition.result = readingOf(batches, earlierFooter->batches);
        recognition.result.setAsideFooterLines = earlierFooter->setAsideLines;
        return true;
    };
    if (settledSoFar()) {
        return recognition;
    }
    for (std::size_t index = 0; index < regionPassesBeforeFooter; ++index) {
        readRegion(image, regionPasses[index], unsureSource, true, readAreas, batches);
    }
    if (settledSoFar()) {
        return recognition;
    }
    readHeaderAgainWhereNoTitleWasRead(image, batches);
    // A stage that read crops runs again with every line read so far, which may steer it to other crops; the crops it
    // read come from the memo. A stage that read none has nothing the lines could steer.
    const bool footerAgain = !earlierFooter || !footerMemo.reads.empty();
    FooterIdentityStageOutput footer;
    if (footerAgain) {
        const double earlierMS = earlierFooter ? recognition.footerDiagnostics.ocrMS : 0;
        footer = footerStageOutput(image, OCRSpatialEngine::mergeObservations(batches), recognition.footerDiagnostics,
                                   settled, readsHeaderFirst ? &footerMemo : nullptr);
        recognition.footerDiagnostics.ocrMS += earlierMS;
    } else {
        footer = std::move(*earlierFooter);
    }
    const bool settledNow = footer.settled || (!footerAgain && settled(readingOf(batches, footer.batches)));
    // Once the footer gave the number with its total, or the card is settled, the body's lines could only confirm the
    // printing: what the whole-card pass read there confidently is kept, and nothing there is read again.
    const bool evidenceOpen = !footer.numberAndTotalRead && !settledNow;
    for (std::size_t index = regionPassesBeforeFooter; index < regionPasses.size(); ++index) {
        readRegion(image, regionPasses[index], unsureSource, evidenceOpen, readAreas, batches);
    }
    if (evidenceOpen) {
        readMovesAsOneBlockWhereOnlyFiguresWereRead(image, batches);
        if (wholeCardGaveNoLine) {
            batches.push_back(bodyReadAsOneBlock(image));
        }
    }
    recognition.result = readingOf(batches, footer.batches);
    recognition.result.setAsideFooterLines = std::move(footer.setAsideLines);
    return recognition;
}

// The layout analysis can take a whole card, its border running round the picture, for one image and give no line
// of it. The card's body, from just above the moves to the bottom, read as one block gives its lines; the artwork
// above is left out: read so, its shapes come out as lines of words, some read surely, and it is half the pixels.
// The lines come after every other reading, which they only add to.
std::vector<OCRObservation> CardOCRService::bodyReadAsOneBlock(const ImageBitmap& image) const
{
    const double top = std::max(0.0, m_layout.rect(CardOCRRegionKind::moves).y - bodyOneBlockAboveTheMoves);
    auto lines = observe(image, NormalizedRect{0, top, 1, 1 - top}, std::nullopt, smallestRegionTextHeight, true, {},
                         TextRecognitionSizing::card, TextRecognitionLayout::oneBlock);
    std::erase_if(lines, [](const OCRObservation& line) {
        return line.height < wholeCardMinimumTextHeight || line.confidence < bodyOneBlockSureLine ||
               !RecognizedTextLines::holdsAWord(line.text, bodyOneBlockShortestWord);
    });
    return lines;
}

void CardOCRService::readRegion(const ImageBitmap& image, const RegionPass& pass, const UnsureSource& unsureSource,
                                bool readAgain, std::vector<CardOCRReadArea>& readAreas,
                                std::vector<std::vector<OCRObservation>>& batches) const
{
    const auto& rect = m_layout.rect(pass.region);
    auto reading = earlierReading(readAreas, rect, pass);
    if (!readAgain || (!reading.confident.empty() && reading.unsureBands.empty())) {
        batches.push_back(std::move(reading.confident));
        return;
    }
    // The region was read on its own from the same picture already: its lines are in the batches, and that reading
    // is again the latest over the regions inside it, as if it had just been read.
    const auto readBefore =
        std::ranges::find_if(readAreas, [&](const CardOCRReadArea& read) { return read.area == rect; });
    if (reading.confident.empty() && reading.unsureBands.empty() && readBefore != readAreas.end()) {
        auto again = *readBefore;
        readAreas.push_back(std::move(again));
        return;
    }
    if (reading.confident.empty()) {
        try {
            auto lines = observe(reading.unsureBands.empty() ? image : unsureSource(rect.y, rect.maxY()), rect,
                                 pass.region, smallestRegionTextHeight, true, {});
            batches.push_back(cardOCRLinesAtLeast(lines, pass.minimumTextHeight));
            readAreas.push_back({.area = rect, .lines = std::move(lines)});
        } catch (...) {
            // A region that cannot be read adds nothing; the whole-card pass still covers it.
        }
        return;
    }
    auto batch = std::move(reading.confident);
    for (auto& line : unsureLinesReadAgain(unsureSource, rect, pass, reading.unsureBands)) {
        batch.push_back(std::move(line));
    }
    readAreas.push_back({.area = rect, .lines = batch});
    batches.push_back(std::move(batch));
}

const CardOCRService::RegionPass& cardOCRTitlePass()
{
    return *std::ranges::find(CardOCRService::regionPasses, CardOCRRegionKind::title,
                              &CardOCRService::RegionPass::region);
}

void CardOCRService::readMovesAsOneBlockWhereOnlyFiguresWereRead(
    const ImageBitmap& image, std::vector<std::vector<OCRObservation>>& batches) const
{
    const auto& pass = *std::ranges::find(regionPasses, CardOCRRegionKind::moves, &RegionPass::region);
    const auto& area = m_layout.rect(pass.region);
    bool figures = false;
    for (const auto& batch : batches) {
        for (const auto& line : batch) {
            if (!area.contains(line.centerX(), line.topDownCenterY())) {
                continue;
            }
            if (RecognizedTextLines::holdsAWord(line.text)) {
                return;
            }
            figures = true;
        }
    }
    if (!figures) {
        return;
    }
    try {
        batches.push_back(cardOCRLinesAtLeast(observe(image, area, pass.region, smallestRegionTextHeight, true, {},
                                                      TextRecognitionSizing::card, TextRecognitionLayout::oneBlock),
                                              pass.minimumTextHeight));
    } catch (...) {
        // What was read stands.
    }
}

void CardOCRService::readHeaderAgainWhereNoTitleWasRead(const ImageBitmap& image,
                                                        std::vector<std::vector<OCRObservation>>& batches) const
{
    // A picture where nothing at all was read holds no dark title to look for again, but may hold light print.
    const bool anythingRead =
        std::ranges::any_of(batches, [](const std::vector<OCRObservation>& batch) { return !batch.empty(); });
    const auto& title = m_layout.title;
    const auto isTitleLine = [](const OCRObservation& line, const NormalizedRect& titleArea, double confidence) {
        return line.confidence >= confidence &&
               Text::characterCount(Text::trimmed(line.text)) >= shortestTitleCharacters &&
               titleArea.contains(line.centerX(), line.topDownCenterY());
    };
    // The surest reading of the title among a batch's lines, 0 when none is there.
    const auto bestTitleConfidence = [&](const std::vector<OCRObservation>& lines) {
        double best = 0;
        for (const auto& line : lines) {
            best = isTitleLine(line, title, 0) ? std::max(best, line.confidence) : best;
        }
        return best;
    };
    const bool titleRead = std::ranges::any_of(batches, [&](const std::vector<OCRObservation>& batch) {
        return std::ranges::any_of(
            batch, [&](const OCRObservation& line) { return isTitleLine(line, title, confidentLineConfidence); });
    });
    if (titleRead || readBlurredHeaderDeconvolved(image, batches)) {
        return;
    }
    // Dark print first, as most cards have it; light print over artwork only when that finds no name either.
    using Polarity = FooterOCRPreprocessor::InkPolarity;
    const auto polarities = anythingRead ? std::vector{Polarity::dark, Polarity::light} : std::vector{Polarity::light};
    for (const auto polarity : polarities) {
        // Light print is read over the title alone: the artwork's edges around it in the rest of the header hide it.
        const auto& pass = polarity == Polarity::dark ? regionPasses.front() : cardOCRTitlePass();
        const auto& area = m_layout.rect(pass.region);
        // Only the rows read are thresholded, as the recogniser cuts them.
        const auto thresholded = FooterOCRPreprocessor::thresholdedLocally(
            image, polarity, static_cast<int>(std::floor(area.y * image.height())),
            static_cast<int>(std::ceil(area.maxY() * image.height())));
        if (!thresholded) {
            return;
        }
        try {
            auto lines = cardOCRLinesAtLeast(
                observe(*thresholded, area, pass.region, smallestRegionTextHeight, true, {}), pass.minimumTextHeight);
            if (polarity == Polarity::light) {
                // Light print read where the dark was read better is the picture's edges: it would only blur the name.
                double readBefore = 0;
                for (const auto& batch : batches) {
                    readBefore = std::max(readBefore, bestTitleConfidence(batch));
                }
                if (bestTitleConfidence(lines) > readBefore) {
                    batches.push_back(std::move(lines));
                }
                return;
            }
            // A fair title here is the name; the other polarity would only find the picture.
            const bool nameRead = std::ranges::any_of(
                lines, [&](const OCRObservation& line) { return isTitleLine(line, title, titleReadAgainConfidence); });
            batches.push_back(std::move(lines));
            if (nameRead) {
                return;
            }
        } catch (...) {
            // A header that cannot be read again adds nothing; the earlier passes still hold what they read.
            return;
        }
    }
}

bool CardOCRService::readBlurredHeaderDeconvolved(const ImageBitmap& image,
                                                  std::vector<std::vector<OCRObservation>>& batches) const
{
    // The title alone: the rest of the header only adds pixels to undo the blur over.
    const auto& area = m_layout.rect(cardOCRTitlePass().region);
    const auto cut = CardRegionExtractor::crop(image, area);
    const double height = image.height();
    const double spread = cut ? FooterOCRPreprocessor::blurSpread(*cut) : 0;
    if (spread < blurredTitleSigma * height) {
        return false;
    }
    const int firstRow = static_cast<int>(std::floor(area.y * height));
    const int endRow = static_cast<int>(std::ceil(area.maxY() * height));
    // A defocused lens spreads each point over a disc, whose radius the card's spectrum shows: undone as that disc
    // first, then as the Gaussian of a shaken or softened photo where no disc shows or it gave no title.
    if (spread >= defocusedTitleSigma * height) {
        const auto radius = defocusRadius(image);
        if (radius && readDefocusedCard(image, *radius, batches)) {
            return true;
        }
    }
    return readTitleSharpened(
        FooterOCRPreprocessor::deblurred(image, std::max(spread, smallestTitleDeblurSigma * height), firstRow, endRow),
        batches, false);
}

std::optional<double> CardOCRService::defocusRadius(const ImageBitmap& card)
{
    const auto body = CardRegionExtractor::crop(card, defocusMeasuredArea);
    const double height = card.height();
    return body ? FooterOCRPreprocessor::defocusRadius(*body, smallestDefocusRadius * height,
                                                       largestDefocusRadius * height)
                : std::nullopt;
}

bool CardOCRService::readDefocusedCard(const ImageBitmap& image, double radius,
                                       std::vector<std::vector<OCRObservation>>& batches) const
{
    const double height = image.height();
    const auto rowsOf = [height](const NormalizedRect& area) {
        return std::pair(static_cast<int>(std::floor(area.y * height)),
                         static_cast<int>(std::ceil(area.maxY() * height)));
    };
    const auto [titleTop, titleBottom] = rowsOf(m_layout.title);
    if (!readTitleSharpened(FooterOCRPreprocessor::defocusUndone(image, radius, titleTop, titleBottom), batches,
                            true)) {
        return false;
    }
    // The moves' names tell the printings of a name apart where the footer's small print stays lost in the blur.
    const auto& moves = *std::ranges::find(regionPasses, CardOCRRegionKind::moves, &RegionPass::region);
    const auto& area = m_layout.rect(moves.region);
    const auto [movesTop, movesBottom] = rowsOf(area);
    if (const auto sharpened = FooterOCRPreprocessor::defocusUndone(image, radius, movesTop, movesBottom)) {
        try {
            batches.push_back(cardOCRLinesAtLeast(
                observe(*sharpened, area, moves.region, smallestRegionTextHeight, true, {}), moves.minimumTextHeight));
        } catch (...) {
            // Moves that cannot be read add nothing; the title read stands.
        }
    }
    return true;
}

bool CardOCRService::readTitleSharpened(const SharedImageBitmap& sharpened,
                                        std::vector<std::vector<OCRObservation>>& batches, bool cropAlso) const
{
    if (!sharpened) {
        return false;
    }
    const auto& pass = cardOCRTitlePass();
    const auto& area = m_layout.rect(pass.region);
    // Deconvolution draws noise as strokes too: only a fair title is kept.
    const auto keptIfFair = [&](std::vector<OCRObservation> lines) {
        lines = cardOCRLinesAtLeast(lines, pass.minimumTextHeight);
        const bool fair = std::ranges::any_of(lines, [&](const OCRObservation& line) {
            return line.confidence >= titleReadAgainConfidence &&
                   Text::characterCount(Text::trimmed(line.text)) >= shortestTitleCharacters &&
                   m_layout.title.contains(line.centerX(), line.topDownCenterY());
        });
        if (fair) {
            batches.push_back(std::move(lines));
        }
        return fair;
    };
    const auto readCutOut = [&] {
        // Cut out and read at its own size, which for blurred print is smaller than the card's pass reads it: the
        // strokes a disc's undoing leaves soft join up again there.
        const auto cut = CardRegionExtractor::crop(*sharpened, area);
        if (!cut) {
            return false;
        }
        std::vector<OCRObservation> lines;
        for (const auto& line : observe(*cut, std::nullopt, pass.region, 0, true, {}, TextRecognitionSizing::asGiven)) {
            auto placed = FooterPassCoordinates::onCard(line, area);
            placed.sourceRegion = pass.region;
            lines.push_back(std::move(placed));
        }
        return keptIfFair(std::move(lines));
    };
    try {
        if (keptIfFair(observe(*sharpened, area, pass.region, smallestRegionTextHeight, true, {})) ||
            (cropAlso && readCutOut())) {
            return true;
        }
        // Undoing a blur leaves a speckle over the ground that the layout analysis can take for a picture, the
        // name's block with it: read as one block, the name is found.
        return keptIfFair(observe(*sharpened, area, pass.region, smallestRegionTextHeight, true, {},
                                  TextRecognitionSizing::card, TextRecognitionLayout::oneBlock));
    } catch (...) {
        return false;
    }
}

CardOCRService::RegionReading CardOCRService::earlierReading(const std::vector<CardOCRReadArea>& readAreas,
                                                             const NormalizedRect& region, const RegionPass& pass)
{
    // The latest pass over the whole region read it the closest.
    const auto enclosing = std::find_if(readAreas.rbegin(), readAreas.rend(), [&](const CardOCRReadArea& read) {
        return cardOCRContains(read.area, region);
    });
    RegionReading reading;
    if (enclosing == readAreas.rend()) {
        return reading;
    }
    const auto keep = [&](const OCRObservation& line) {
        reading.confident.push_back(line);
        reading.confident.back().sourceRegion = pass.region;
    };
    std::set<const OCRObservation*> taken;
    for (const auto& line : enclosing->lines) {
        if (!cardOCRKeptIn(line, region, pass.minimumTextHeight)) {
            continue;
        }
        if (line.confidence >= confidentLineConfidence) {
            keep(line);
            continue;
        }
        // A closer crop read earlier that was sure of the line is what reading it again would look for.
        if (const auto* surer = surerCloserReading(readAreas, *enclosing, region, pass, line)) {
            if (taken.insert(surer).second) {
                keep(*surer);
            }
            continue;
        }
        const double top = 1 - line.y - line.height;
        reading.unsureBands.push_back({.top = top, .bottom = top + line.height});
    }
    return reading;
}

const OCRObservation* CardOCRService::surerCloserReading(const std::vector<CardOCRReadArea>& readAreas,
                                                         const CardOCRReadArea& wider, const NormalizedRect& region,
                                                         const RegionPass& pass, const OCRObservation& unsure)
{
    for (const auto& read : readAreas) {
        if (&read == &wider || read.area == wider.area || !cardOCRContains(wider.area, read.area) ||
            !cardOCRContains(read.area, region)) {
            continue;
        }
        for (const auto& line : read.lines) {
            if (line.confidence >= confidentLineConfidence && cardOCRKeptIn(line, region, pass.minimumTextHeight) &&
                cardOCRSameLine(line, unsure)) {
                return &line;
            }
        }
    }
    return nullptr;
}

std::vector<OCRObservation> CardOCRService::unsureLinesReadAgain(const UnsureSource& source,
                                                                 const NormalizedRect& region, const RegionPass& pass,
                                                                 std::vector<TextBand> bands) const
{
    std::sort(bands.begin(), bands.end(),
              [](const TextBand& first, const TextBand& second) { return first.top < second.top; });
    std::vector<TextBand> joined;
    for (const auto& band : bands) {
        if (!joined.empty() && band.top <= joined.back().bottom) {
            joined.back().bottom = std::max(joined.back().bottom, band.bottom);
        } else {
            joined.push_back(band);
        }
    }
    std::vector<OCRObservation> lines;
    for (const auto& band : joined) {
        // Half a line above and below lets the layout see the line whole; what it reads there is the neighbours'.
        const double margin = (band.bottom - band.top) * unsureLineMargin;
        const double top = std::max(region.y, band.top - margin);
        const double bottom = std::min(region.maxY(), band.bottom + margin);
        if (bottom <= top) {
            continue;
        }
        try {
            const NormalizedRect strip{region.x, top, region.width, bottom - top};
            for (auto& line : observe(source(top, bottom), strip, pass.region, smallestRegionTextHeight, true, {})) {
                const double centre = line.topDownCenterY();
                if (line.height >= static_cast<double>(pass.minimumTextHeight) && centre >= band.top &&
                    centre <= band.bottom) {
                    lines.push_back(std::move(line));
                }
            }
        } catch (...) {
            // A strip that cannot be read adds nothing; the earlier pass still holds its lines.
        }
    }
    return lines;
}

FooterIdentityStageOutput CardOCRService::footerStageOutput(const ImageBitmap& image,
                                                            const std::vector<OCRObservation>& seeds,
                                                            FooterOCRDiagnostics& diagnostics,
                                                            const SettledReadingCheck& settled, FooterPassMemo* memo)
{
    if (!m_footerStage) {
        return {};
    }
    {
        const std::lock_guard guard(m_stateLock);
        m_lastFooterDiagnostics.contactSheet = {};
        m_lastFooterDiagnostics.acquisitionLog.clear();
    }
    const auto vocabulary = setCodeVocabulary();
    std::function<bool(const EnergyFooterMetadata&)> printingCheck;
    {
        const std::lock_guard guard(m_stateLock);
        printingCheck = m_printingCheck;
    }
    std::function<bool(const std::vector<OCRObservation>&)> settlesCard;
    if (settled) {
        settlesCard = [&settled](const std::vector<OCRObservation>& read) { return settled(readingOf({read}, {})); };
    }
    auto output = m_footerStage->observeFooterIdentity(*this, {.image = image,
                                                               .seeds = seeds,
                                                               .setCodeVocabulary = vocabulary,
                                                               .namesOnePrinting = printingCheck,
                                                               .settlesCard = settlesCard,
                                                               .memo = memo});
    diagnostics = output.diagnostics;
    {
        const std::lock_guard guard(m_stateLock);
        m_lastFooterDiagnostics = std::move(output.diagnostics);
    }
    return output;
}

std::vector<OCRObservation> CardOCRService::observe(const ImageBitmap& image,
                                                    const std::optional<NormalizedRect>& region,
                                                    std::optional<CardOCRRegionKind> tag, float minimumTextHeight,
                                                    bool languageCorrection,
                                                    const std::vector<std::string>& customWords,
                                                    TextRecognitionSizing sizing, TextRecognitionLayout layout) const
{
    TextRecognitionRequest request{.region = region,
                                   .minimumTextHeight = minimumTextHeight,
                                   .languageCorrection = languageCorrection,
                                   .sizing = sizing,
                                   .layout = layout};
    if (languageCorrection) {
        request.customWords = customWords;
    }
    auto observations = m_recognizer->recognize(image, request);
    for (auto& observation : observations) {
        observation.sourceRegion = tag;
    }
    return observations;
}

std::optional<std::vector<std::uint8_t>> CardOCRService::lastFooterDebugJPEG() const
{
    return lastFooterContactSheet().jpeg();
}

FooterContactSheet CardOCRService::lastFooterContactSheet() const
{
    const std::lock_guard guard(m_stateLock);
    return m_lastFooterDiagnostics.contactSheet;
}

double CardOCRService::lastFooterOCRMS() const
{
    const std::lock_guard guard(m_stateLock);
    return m_lastFooterDiagnostics.ocrMS;
}

std::string CardOCRService::lastFooterAcquisitionLog() const
{
    const std::lock_guard guard(m_stateLock);
    return m_lastFooterDiagnostics.acquisitionLog;
}

void CardOCRService::clearFooterDiagnostics()
{
    const std::lock_guard guard(m_stateLock);
    m_lastFooterDiagnostics = {};
}

} // namespace tessavane
