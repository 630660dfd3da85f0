#pragma once

#include "models/catalog_distribution/catalog_release_phase.h"

#include <optional>
#include <string>

namespace tessavane {

// What the catalog release card shows for one phase: its title and message, the progress bar, and the one action
// row (a button when this device may download the catalog itself, else a note about the other source).
struct CatalogReleaseStatusPresentation {
    enum class Action { none, download, retry, cancel };

    struct Progress {
        // None: an indeterminate bar.
        std::optional<double> fraction;
        // Below the bar; empty for the bars without one.
        std::string caption;

        friend bool operator==(const Progress&, const Progress&) = default;
    };

    std::string title;
    std::string message;
    std::optional<Progress> progress;
    Action action = Action::none;
    std::string actionLabel;
    // The text in place of the button when the download is not this device's.
    std::optional<std::string> note;

    static CatalogReleaseStatusPresentation make(const CatalogReleasePhase& phase, bool allowsDirectDownload);

    friend bool operator==(const CatalogReleaseStatusPresentation&, const CatalogReleaseStatusPresentation&) = default;
};

} // namespace tessavane
