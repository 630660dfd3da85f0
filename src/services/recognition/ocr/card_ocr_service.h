#pragma once

#include "models/recognition/card_ocr_region.h"
#include "services/recognition/ocr/footer_identity_stage.h"
#include "services/recognition/ocr/ocr_service.h"
#include "services/recognition/ocr/text_recognizer.h"

#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tessavane {

// A recognition's result with the diagnostics of its own footer stage.
struct CardOCRRecognition {
    OCRCardResult result;
    FooterOCRDiagnostics footerDiagnostics;
};

// Reads the printed text of one upright card picture: a whole-card pass, the header, classification and title region
// passes, the footer identity stage, then the moves and stats region passes, merged without duplicates (in that order)
// and put into reading order. Given a check of whether a reading names its card beyond doubt, the header region and
// the footer stage are read first, and when what they read passes the check nothing else is read; otherwise the
// whole-card and region passes follow as without the check (the header region is not read again as it was), ending
// as soon as the whole-card pass or the first regions settle the card, and the footer stage runs again with all their
// lines, reading no crop it read before. A region pass
// reads only what the latest pass over all of the region did not read confidently: the whole region when that pass read
// no confident line there, else the strips of its unsure lines, taking its confident lines as they are. What is read
// again because of unsure lines is read from a copy of the picture with blurred strokes parted. Once the footer stage
// read the collector number with its total, the moves and stats regions only keep the confident lines read before. A
// picture a camera's motion streaked is steadied first, and every pass reads the steadied copy. One
// instance serves the whole process; recognitions may overlap, each keeping its own passes (no lock is held across a
// pass).
class CardOCRService final : public OCRService {
public:
    struct RegionPass {
        CardOCRRegionKind region;
        float minimumTextHeight;
    };

    static constexpr float wholeCardMinimumTextHeight = 0.015F;
    // In the order they run and merge; artwork and the collector line have no pass of their own.
    static constexpr std::array<RegionPass, 5> regionPasses{{
        {CardOCRRegionKind::header, 0.012F},
        {CardOCRRegionKind::classification, 0.011F},
        {CardOCRRegionKind::title, 0.014F},
        {CardOCRRegionKind::moves, 0.012F},
        {CardOCRRegionKind::footerStats, 0.010F},
    }};
    // The first passes, whose lines seed the footer stage; the others run after it.
    static constexpr std::size_t regionPassesBeforeFooter = 3;
    static constexpr float smallestRegionTextHeight = [] {
        float smallest = wholeCardMinimumTextHeight;
        for (const auto& pass : regionPasses) {
            smallest = pass.minimumTextHeight < smallest ? pass.minimumTextHeight : smallest;
        }
        return smallest;
    }();
    // A line read at least this surely is not read again by the regions inside the pass; reading on its own pays
    // where the larger pass was unsure.
    static constexpr double confidentLineConfidence = 0.9;
    // A line this short is no name: a piece of a title the blur broke apart.
    static constexpr std::size_t shortestTitleCharacters = 3;
    // A title line the dark print's thresholded copy reads at least this surely is the name, however unsure: light
    // print is not looked for beside it.
    static constexpr double titleReadAgainConfidence = 0.6;
    // A header whose crop measures at least this blur (deviation, in fractions of the card's height) and gave no title
    // is read once more deconvolved by the blur it measures, by at least `smallestTitleDeblurSigma`: a defocused
    // photo spreads a title's strokes until the recogniser finds no line.
    static constexpr double blurredTitleSigma = 0.0013;
    static constexpr double smallestTitleDeblurSigma = 0.0019;
    // A title blurred at least this far (a share of the card's height) may lie under a lens's defocus, a disc rather
    // than a Gaussian: the card's spectrum is looked at for one.
    static constexpr double defocusedTitleSigma = 0.002;
    // Where the card's spectrum is measured for a defocus disc, and the radii looked for (shares of the card's
    // height): a smaller disc is undone as well as a Gaussian.
    static constexpr NormalizedRect defocusMeasuredArea{0.05, 0.1, 0.9, 0.8};
    static constexpr double smallestDefocusRadius = 0.0025;
    static constexpr double largestDefocusRadius = 0.02;
    // The radius in pixels of the disc a lens's defocus spread `card` over, as its body's spectrum shows it; none
    // when no disc shows.
    static std::optional<double> defocusRadius(const ImageBitmap& card);
    // An unsure line is read again with this share of its height above and below it.
    static constexpr double unsureLineMargin = 0.5;
    // The lengths of a camera's motion streak looked for, shares of the card's height: a shorter one blurs no more
    // than the sharpening of a pass undoes, a longer one leaves too little of the print to undo.
    static constexpr double shortestMotionStreak = 0.004;
    static constexpr double longestMotionStreak = 0.05;

    // Whether a reading, as it would be returned, names its card beyond doubt; then later passes could only confirm.
    using SettledReadingCheck = std::function<bool(const OCRCardResult&)>;

    // Without a footer stage the recognition ends after the region passes and leaves the footer diagnostics alone.
    explicit CardOCRService(std::shared_ptr<TextRecognizer> recognizer,
                            std::shared_ptr<FooterIdentityStage> footerStage = nullptr,
                            CardOCRRegionLayout layout = CardOCRRegionLayout::standardPokemon());

    const CardOCRRegionLayout& layout() const { return m_layout; }

    // Keeps the codes of 3 or 4 user-perceived characters exactly as given; an empty list empties the vocabulary.
    void setFooterSetCodeVocabulary(const std::vector<std::string>& codes);
    // How the footer stage learns that a footer read by the card-wide passes names one printing; empty for none.
    void setFooterPrintingCheck(std::function<bool(const EnergyFooterMetadata&)> check);
    std::set<std::string> setCodeVocabulary() const;

    OCRCardResult recognize(std::span<const std::uint8_t> imageData, const CancellationToken& cancellation) override;
    // As `recognize`, with the diagnostics of this recognition's own footer stage, whatever other recognitions ran
    // at the same time. With `settled` (and a footer stage) the passes stop as soon as a reading passes it, and with
    // `worthReadingOn` too as soon as the header, read first, fails it: what it read is the reading.
    CardOCRRecognition recognizeWithFooterDiagnostics(std::span<const std::uint8_t> imageData,
                                                      const CancellationToken& cancellation,
                                                      const SettledReadingCheck& settled = {},
                                                      const SettledReadingCheck& worthReadingOn = {});
    // The same over a picture already decoded.
    CardOCRRecognition recognizeWithFooterDiagnostics(const ImageBitmap& image, const CancellationToken& cancellation,
                                                      const SettledReadingCheck& settled = {},
                                                      const SettledReadingCheck& worthReadingOn = {});

    // One recognition request over a decoded picture. `region` is in fractions of the picture with the origin at
    // the top-left corner; every observation carries `tag` as its source region, whatever its box. Custom words
    // count only with language correction; `sizing` says whether the picture is a card or an already enlarged crop,
    // `layout` whether the region is read as one block. Throws the recogniser's error.
    std::vector<OCRObservation> observe(const ImageBitmap& image, const std::optional<NormalizedRect>& region,
                                        std::optional<CardOCRRegionKind> tag, float minimumTextHeight,
                                        bool languageCorrection, const std::vector<std::string>& customWords,
                                        TextRecognitionSizing sizing = TextRecognitionSizing::card,
                                        TextRecognitionLayout layout = TextRecognitionLayout::automatic) const;

    // The diagnostics of the footer stage that ended last, kept until cleared; overlapping recognitions overwrite
    // each other here, which is why `recognizeWithFooterDiagnostics` hands each its own.
    std::optional<std::vector<std::uint8_t>> lastFooterDebugJPEG() const;
    // The same sheet, its crops not yet drawn.
    FooterContactSheet lastFooterContactSheet() const;
    double lastFooterOCRMS() const;
    std::string lastFooterAcquisitionLog() const;
    // Lets go of the last footer diagnostics (the contact sheet is the large part).
    void clearFooterDiagnostics();

private:
    // The recognition over the card as it is read, a motion streak already undone.
    CardOCRRecognition readCard(const ImageBitmap& image, const SettledReadingCheck& settled,
                                const SettledReadingCheck& worthReadingOn);

    // The lines of one pass, down to the smallest region text height, and the part of the card it read.
    struct CardOCRReadArea {
        NormalizedRect area;
        std::vector<OCRObservation> lines;
    };
    // A stretch of the card's height, in fractions from the top.
    struct TextBand {
        double top = 0;
        double bottom = 0;
    };
    // What the latest pass over all of a region read in it: its confident lines, tagged with the region, and where
    // the lines it was unsure of lie, less those a closer crop read earlier was sure of, which stand for them.
    struct RegionReading {
        std::vector<OCRObservation> confident;
        std::vector<TextBand> unsureBands;
    };

    // The picture an unsure stretch (fractions from the top) is read again from.
    using UnsureSource = std::function<const ImageBitmap&(double top, double bottom)>;

    static RegionReading earlierReading(const std::vector<CardOCRReadArea>& readAreas, const NormalizedRect& region,
                                        const RegionPass& pass);
    // A line that a read of a crop inside `wider` holding all of `region` was sure of on the spot of `unsure`: reading
    // the line again because the wider pass was unsure would only look for it. Null when no closer read was sure.
    static const OCRObservation* surerCloserReading(const std::vector<CardOCRReadArea>& readAreas,
                                                    const CardOCRReadArea& wider, const NormalizedRect& region,
                                                    const RegionPass& pass, const OCRObservation& unsure);
    // Reads the region again across its width around each unsure line, keeping what lies on those lines.
    std::vector<OCRObservation> unsureLinesReadAgain(const UnsureSource& source, const NormalizedRect& region,
                                                     const RegionPass& pass, std::vector<TextBand> bands) const;
    // The card's body below the artwork read as one block, the lines read surely that hold a word kept.
    std::vector<OCRObservation> bodyReadAsOneBlock(const ImageBitmap& image) const;
    // One region pass, its batch appended; without `readAgain` it keeps the confident lines read before and reads
    // nothing.
    void readRegion(const ImageBitmap& image, const RegionPass& pass, const UnsureSource& unsureSource, bool readAgain,
                    std::vector<CardOCRReadArea>& readAreas, std::vector<std::vector<OCRObservation>>& batches) const;
    // Blur can melt a bold title into blobs the line finder takes for a picture and finds no line there at all, and
    // white print over a full-art card's artwork reads as part of the picture: with no title line read, the header
    // is read once more from a copy thresholded against its neighbourhood, and when that reads no title either, once
    // more taking the light strokes for ink.
    void readHeaderAgainWhereNoTitleWasRead(const ImageBitmap& image,
                                            std::vector<std::vector<OCRObservation>>& batches) const;
    // The layout analysis can take a noisy picture's move names for artwork beside the figures it reads: where the
    // moves read as figures alone (a damage's "20"), they are read once more as one block of lines.
    void readMovesAsOneBlockWhereOnlyFiguresWereRead(const ImageBitmap& image,
                                                     std::vector<std::vector<OCRObservation>>& batches) const;
    // Whether the header, measuring blurred, read deconvolved gave a title line; its lines are then appended.
    bool readBlurredHeaderDeconvolved(const ImageBitmap& image,
                                      std::vector<std::vector<OCRObservation>>& batches) const;
    // Whether the title and moves read from the card with a defocus of `radius` pixels undone gave a fair title; the
    // lines of both are then appended.
    bool readDefocusedCard(const ImageBitmap& image, double radius,
                           std::vector<std::vector<OCRObservation>>& batches) const;
    // Whether the title read from the card `sharpened`, with `cropAlso` from its title cut out and read at its own
    // size where the card's pass read none, and then as one block, gave a fair title line; its lines are then
    // appended.
    bool readTitleSharpened(const SharedImageBitmap& sharpened, std::vector<std::vector<OCRObservation>>& batches,
                            bool cropAlso) const;
    // The reading the passes so far give, merged and in reading order.
    static OCRCardResult readingOf(const std::vector<std::vector<OCRObservation>>& batches,
                                   const std::vector<std::vector<OCRObservation>>& footerBatches);
    FooterIdentityStageOutput footerStageOutput(const ImageBitmap& image, const std::vector<OCRObservation>& seeds,
                                                FooterOCRDiagnostics& diagnostics,
                                                const SettledReadingCheck& settled = {},
                                                FooterPassMemo* memo = nullptr);

    std::shared_ptr<TextRecognizer> m_recognizer;
    std::shared_ptr<FooterIdentityStage> m_footerStage;
    CardOCRRegionLayout m_layout;
    mutable std::mutex m_stateLock;
    std::set<std::string> m_setCodeVocabulary;
    std::function<bool(const EnergyFooterMetadata&)> m_printingCheck;
    FooterOCRDiagnostics m_lastFooterDiagnostics;
};

} // namespace tessavane
