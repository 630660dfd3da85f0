#pragma once

#include "features/card_details/card_details_loaded_content.h"

namespace tessavane {

class CardDetailsViewModel;

// The page actions whose areas are not built yet; each stays hidden until its area turns it on.
struct CardDetailsLaterActions {
    bool refreshPrice = false;
    bool downloadMissingArtwork = false;
    bool moveSheet = false;
    bool manualValueSheet = false;
    bool imageCropEditor = false;
    std::function<void(const CardID&)> openBuildAround;
};

// The model's live fields as the loaded content reads them.
CardDetailsContentState cardDetailsContentState(const CardDetailsViewModel& model);

// The content's actions on the model: flags raised through its setters, operations run on it. An operation whose
// model is gone is cancelled, so its tracked action stays silent. Enrichment is offered only when the model reaches a
// catalog provider, since without one it could only fail, and its failures are never shown.
CardDetailsPageOperations cardDetailsPageOperations(CardDetailsViewModel& model,
                                                    const CardDetailsLaterActions& later = {});

// Hands the content the model's live fields again whenever one of them changes.
void followCardDetailsModel(CardDetailsLoadedContent& content, CardDetailsViewModel& model);

} // namespace tessavane
