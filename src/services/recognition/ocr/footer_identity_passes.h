#pragma once

#include "models/recognition/card_ocr_region.h"
#include "models/recognition/ocr_observation.h"
#include "services/recognition/ocr/footer_identity_stage.h"
#include "services/recognition/ocr/footer_ocr_preprocessor.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// How one footer pass enlarges, enhances and reads its crop.
struct FooterPassRecipe {
    std::string_view name;
    double scale = 1;
    FooterOCRPreprocessor::PreprocessMode mode = FooterOCRPreprocessor::PreprocessMode::color;
    FooterOCRPreprocessor::IdentityProfile profile = FooterOCRPreprocessor::IdentityProfile::standardIdentity;
    float minimumTextHeight = 0;
    bool languageCorrection = false;
    // The known set codes become the recogniser's custom words.
    bool useCustomWords = false;
    // A reading holding no digit is read once more as one column of blocks, and that reading taken when it holds one.
    bool readAsColumnWithoutDigit = false;
};

// What one footer pass read, boxes already on the whole card, and the crop it gave the recogniser.
struct FooterPassRead {
    std::vector<OCRObservation> observations;
    FooterOCRPreprocessor::PreparedCrop crop;
};

// Reads the footer's printing identity again from at most nine enlarged, enhanced crops, in a fixed order, until
// the identity read is strong: a tight and an expanded crop of the footer line (placed on the card's lowest line of
// small text), the tight crop deconvolved when it measures blurred (undoing the lens's disc where the card shows
// one), then two crops centred on the collector number found so far (around the number itself when it lies right of
// the footer line). When no number was found anywhere, one crop reads the bottom right corner above the copyright
// line instead, where older cards print their number and total without a set code, and when that gives none, one
// more the card's lowest line of small text there, where other printings put it; when those give no number with its
// total either, a footer printed light on a darker ground is read as its light strokes alone, on the footer line and
// then, where the line held no digit, at the bottom right, and a footer in dim light is read from the tight crop
// divided by its own background, in each polarity.
class FooterIdentityPasses final : public FooterIdentityStage {
public:
    // Footer crops relative to the inner card rectangle, top-left origin: a first guess, moved with the card's own
    // identity line where one is found, by how far its middle lies from `templateLineCentreY` (at most
    // `lineShiftReach`).
    static constexpr NormalizedRect tightTemplate{.x = 0.018, .y = 0.928, .width = 0.52, .height = 0.062};
    static constexpr NormalizedRect expandedTemplate{.x = 0.014, .y = 0.905, .width = 0.56, .height = 0.085};
    static constexpr double templateLineCentreY = 0.948;
    static constexpr double lineShiftReach = 0.04;

    static constexpr NormalizedRect classicNumberTemplate{.x = 0.50, .y = 0.80, .width = 0.47, .height = 0.08};
    // Where older cards print their number at the right, along the bottom: searched for the card's own lowest line
    // of small text.
    static constexpr NormalizedRect olderNumberArea{.x = 0.45, .y = 0.80, .width = 0.53, .height = 0.20};
    // How far the crop on that line reaches below its middle.
    static constexpr double olderNumberBelowLine = 0.025;

    static constexpr FooterPassRecipe tightPass{.name = "tight-2x-color",
                                                .scale = 2,
                                                .mode = FooterOCRPreprocessor::PreprocessMode::color,
                                                .profile = FooterOCRPreprocessor::IdentityProfile::standardIdentity,
                                                .minimumTextHeight = 0.035F};
    // The footer line's crops read where the tight one gave no footer, expanded or deconvolved, are read once more as
    // one column when they give no digit: the recogniser's automatic layout can drop a blurred line's block with the
    // pictures. Not the tight crop, read on nearly every card, which read so gave none of the numbers the later crops
    // did, nor the older number's crop at the right, read on most cards that give none, for the few it gave.
    static constexpr FooterPassRecipe expandedPass{.name = "expanded-2x-color",
                                                   .scale = 2,
                                                   .mode = FooterOCRPreprocessor::PreprocessMode::color,
                                                   .profile = FooterOCRPreprocessor::IdentityProfile::standardIdentity,
                                                   .minimumTextHeight = 0.035F,
                                                   .readAsColumnWithoutDigit = true};
    static constexpr FooterPassRecipe collectorLocalPass{
        .name = "collector-anchor-3x-local",
        .scale = 3,
        .mode = FooterOCRPreprocessor::PreprocessMode::localContrast,
        .profile = FooterOCRPreprocessor::IdentityProfile::collectorNeighborhood,
        .minimumTextHeight = 0.02F};
    static constexpr FooterPassRecipe collectorInvertedPass{
        .name = "collector-anchor-3x-inverted",
        .scale = 3,
        .mode = FooterOCRPreprocessor::PreprocessMode::inverted,
        .profile = FooterOCRPreprocessor::IdentityProfile::collectorNeighborhood,
        .minimumTextHeight = 0.018F,
        .languageCorrection = true,
        .useCustomWords = true};

    // A footer whose crop measures at least this blur (deviation, in fractions of the card's height) is read once
    // more, deconvolved by a blur of `deblurSigma`: enhancement alone leaves its digits merged.
    static constexpr double blurredFooterSigma = 0.0013;
    static constexpr double deblurSigma = 0.0019;
    static constexpr FooterPassRecipe deblurredPass{.name = "tight-2x-deblurred",
                                                    .scale = 2,
                                                    .mode = FooterOCRPreprocessor::PreprocessMode::deblurred,
                                                    .profile = FooterOCRPreprocessor::IdentityProfile::standardIdentity,
                                                    .minimumTextHeight = 0.035F,
                                                    .readAsColumnWithoutDigit = true};
    // A footer blurred at least `defocusedFooterSigma` on a card whose body shows a lens's defocus disc is read with
    // that disc undone instead. The bar is the title's (`CardOCRService::defocusedTitleSigma`): the card's spectrum,
    // where the disc shows, costs about a footer pass to measure, and a narrower blur is undone as well as a Gaussian.
    static constexpr double defocusedFooterSigma = 0.002;
    static constexpr FooterPassRecipe defocusUndonePass{.name = "tight-2x-defocus-undone",
                                                        .scale = 2,
                                                        .mode = FooterOCRPreprocessor::PreprocessMode::defocusUndone,
                                                        .profile =
                                                            FooterOCRPreprocessor::IdentityProfile::standardIdentity,
                                                        .minimumTextHeight = 0.035F,
                                                        .readAsColumnWithoutDigit = true};

    // When no pass nor the card-wide lines read a collector number and the footer lies in dim light, the tight crop is
    // read once more divided by its own background, dark print first and then light: dim or tinted light leaves a
    // footer too faint against the card's border for the recogniser's own threshold.
    static constexpr FooterPassRecipe flattenedPass{.name = "tight-2x-flattened",
                                                    .scale = 2,
                                                    .mode = FooterOCRPreprocessor::PreprocessMode::flattened,
                                                    .profile = FooterOCRPreprocessor::IdentityProfile::standardIdentity,
                                                    .minimumTextHeight = 0.035F};
    static constexpr FooterPassRecipe flattenedLightPass{.name = "tight-2x-flattened-light",
                                                         .scale = 2,
                                                         .mode = FooterOCRPreprocessor::PreprocessMode::flattenedLight,
                                                         .profile =
                                                             FooterOCRPreprocessor::IdentityProfile::standardIdentity,
                                                         .minimumTextHeight = 0.035F};

    // The flattened reads are for a footer in dim light: its paper (`FooterOCRPreprocessor::paperLevel` of the tight
    // crop) below this level, as white card stock is under light at most 0.7 of full. In fair light the recogniser's
    // own threshold already sees what there is to see.
    static constexpr double dimFooterPaperLevel = 0.7;
    // A flattened or light-strokes reading of a number with its total is kept as read from this recogniser confidence
    // on; below it the digits are often misread ("102/165" for "103/165"), and the reading is set aside.
    static constexpr double flattenedKeptConfidence = 0.6;

    // Light print on a darker ground (the tight crop's median grey below this share of its paper level), as a full
    // art's footer over its artwork, is read once more as its light strokes alone when nothing gave a number with its
    // total.
    static constexpr double lightPrintGroundShare = 0.85;
    static constexpr FooterPassRecipe lightStrokesPass{.name = "2x-light-strokes",
                                                       .scale = 2,
                                                       .mode = FooterOCRPreprocessor::PreprocessMode::lightStrokes,
                                                       .profile =
                                                           FooterOCRPreprocessor::IdentityProfile::standardIdentity,
                                                       .minimumTextHeight = 0.035F};

    static constexpr FooterPassRecipe classicNumberPass{.name = "classic-number-2x-color",
                                                        .scale = 2,
                                                        .mode = FooterOCRPreprocessor::PreprocessMode::color,
                                                        .profile =
                                                            FooterOCRPreprocessor::IdentityProfile::standardIdentity,
                                                        .minimumTextHeight = 0.035F};

    // The smallest collector band worth reading, in fractions of the card.
    static constexpr double minimumBandWidth = 0.08;
    static constexpr double minimumBandHeight = 0.035;
    // A band read before that holds the whole number line and shares at least this much of its area with the band
    // around it now (intersection over union) is read from the memo instead: a few pixels off, the recogniser reads
    // the same line.
    static constexpr double sameBandOverlap = 0.8;

    // The crop (fractions of the inner card) of the template's height on the lowest line of small text at the bottom
    // right of `card`, the card lying at `inner` (fractions of the picture); none where no line is found or the line
    // lies within the template.
    static std::optional<NormalizedRect> olderNumberCrop(const ImageBitmap& card, const NormalizedRect& inner);
    // The band read around a number found right of where the collector band reaches (all in fractions of the
    // picture): the number with the card's right part beside it, at the collector band's height.
    static NormalizedRect rightHandBand(const NormalizedRect& number, const NormalizedRect& collectorBand,
                                        const NormalizedRect& inner);

    // Logs one line per pass and a summary line. A failed recognition request fails the stage, and no diagnostics
    // are left.
    FooterIdentityStageOutput observeFooterIdentity(const CardOCRService& service,
                                                    const FooterIdentityStageInput& input) override;

    // Cuts `crop` (fractions of the card, top-left origin) out of `image`, enlarges it by the recipe's scale to at
    // least 160 × 48 pixels, enhances it (a deconvolved crop before it is enlarged; a defocus disc of
    // `defocusRadius` pixels of `image`) and reads it (once more as one column, where the recipe asks). None
    // when the crop cannot be cut or enlarged, or a recipe undoing defocus is given no radius; throws the recogniser's
    // error.
    static std::optional<FooterPassRead> runFooterPass(const CardOCRService& service, const ImageBitmap& image,
                                                       const NormalizedRect& crop, const FooterPassRecipe& recipe,
                                                       const std::set<std::string>& vocabulary,
                                                       std::optional<double> defocusRadius = std::nullopt);
};

} // namespace tessavane
