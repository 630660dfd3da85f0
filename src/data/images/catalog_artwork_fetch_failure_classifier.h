#pragma once

#include "models/catalog/card_artwork_ref.h"

#include <exception>

namespace tessavane {

// Sorts a failed artwork fetch into permanent (the picture cannot be had), transient or cancelled.
struct CatalogArtworkFetchFailureClassifier {
    static CatalogArtworkFetchFailure classify(const std::exception_ptr& error);
};

} // namespace tessavane
