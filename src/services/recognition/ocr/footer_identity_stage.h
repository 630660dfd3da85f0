#pragma once

#include "models/recognition/energy_footer_metadata.h"
#include "models/recognition/ocr_observation.h"
#include "services/images/codec/image_bitmap.h"
#include "services/recognition/ocr/footer_contact_sheet.h"
#include "services/recognition/ocr/footer_line_locator.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tessavane {

class CardOCRService;

// What the footer identity stage of one recognition leaves for the recognition engine.
struct FooterOCRDiagnostics {
    // Contact sheet of the footer crops that were read.
    FooterContactSheet contactSheet;
    double ocrMS = 0;
    // One formatted block per footer pass.
    std::string acquisitionLog;

    friend bool operator==(const FooterOCRDiagnostics&, const FooterOCRDiagnostics&) = default;
};

// The footer crops one recognition has read and what they gave, so a stage run again over the same picture reads no
// crop twice.
struct FooterPassMemo {
    struct Read {
        NormalizedRect crop;
        std::string recipe;
        std::vector<OCRObservation> observations;
        FooterOCRPreprocessor::PreparedCrop prepared;
    };
    std::vector<Read> reads;
    // What a run measured of the picture itself, once it did: its lowest line of small text, how far the footer
    // line's tight crop measures blurred (a share of the card's height), that crop's paper and ground levels
    // (`FooterOCRPreprocessor::paperLevel` and `groundLevel`; none when it cannot be cut), where an older card's number
    // lies (the lines and the number may be none), and the radius in pixels of the disc a lens's defocus spread the
    // card over (none when no disc shows).
    std::optional<std::optional<FooterLineLocator::FooterTextLine>> lowestLine;
    std::optional<double> footerBlurSpread;
    std::optional<std::optional<std::pair<double, double>>> footerPaperAndGround;
    std::optional<std::optional<NormalizedRect>> olderNumber;
    std::optional<std::optional<double>> defocusRadius;
};

struct FooterIdentityStageInput {
    const ImageBitmap& image;
    // The merged observations of the whole-card and region passes.
    const std::vector<OCRObservation>& seeds;
    // The set codes the footer knows, as they stood when the recognition began.
    const std::set<std::string>& setCodeVocabulary;
    // Whether a footer identity names exactly one printing of the catalog; empty: nothing is settled before the
    // footer passes run.
    const std::function<bool(const EnergyFooterMetadata&)>& namesOnePrinting = noPrintingCheck();
    // Whether lines read so far (the seeds with the passes' lines) name the card beyond doubt, so no further pass
    // could change it; empty: only the footer's own strength stops the passes.
    const std::function<bool(const std::vector<OCRObservation>&)>& settlesCard = noSettledCheck();
    // The crops this recognition read before; none: every crop is read.
    FooterPassMemo* memo = nullptr;

    static const std::function<bool(const EnergyFooterMetadata&)>& noPrintingCheck()
    {
        static const std::function<bool(const EnergyFooterMetadata&)> none;
        return none;
    }
    static const std::function<bool(const std::vector<OCRObservation>&)>& noSettledCheck()
    {
        static const std::function<bool(const std::vector<OCRObservation>&)> none;
        return none;
    }
};

struct FooterIdentityStageOutput {
    // One batch per footer pass that ran, in pass order, boxes in whole-card fractions.
    std::vector<std::vector<OCRObservation>> batches;
    // The footer identity read is strong enough that no further pass was needed.
    bool complete = false;
    // The settled check passed on what was read: the card needs no other pass.
    bool settled = false;
    // The card's bottom band, as the footer passes and the seeds read it, holds a collector number with its total.
    bool numberAndTotalRead = false;
    // The texts of passes whose lines were dropped as untrustworthy.
    std::vector<std::string> setAsideLines;
    FooterOCRDiagnostics diagnostics;
};

// Reads the card's bottom print line again from enlarged and enhanced crops, after the whole-card and region passes.
// Its passes go through `CardOCRService::observe`. Runs on the caller's thread; may run for several recognitions at
// once.
class FooterIdentityStage {
public:
    virtual ~FooterIdentityStage() = default;

    // Throws to fail the whole recognition.
    virtual FooterIdentityStageOutput observeFooterIdentity(const CardOCRService& service,
                                                            const FooterIdentityStageInput& input) = 0;
};

} // namespace tessavane
