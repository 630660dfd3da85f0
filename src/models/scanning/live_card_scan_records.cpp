/*
 * Turns a scanner state into its case name through a switch over string literals, so the returned
 * view stays valid for the whole run of the program.
 */
#include "models/scanning/live_card_scan_records.h"

namespace tessavane {

std::string_view liveCardScanStateName(LiveCardScanState state)
{
    switch (state) {
    case LiveCardScanState::inactive:
        return "inactive";
    case LiveCardScanState::requestingPermission:
        return "requestingPermission";
    case LiveCardScanState::cameraUnavailable:
        return "cameraUnavailable";
    case LiveCardScanState::lookingForCard:
        return "lookingForCard";
    case LiveCardScanState::cardDetected:
        return "cardDetected";
    case LiveCardScanState::stabilizing:
        return "stabilizing";
    case LiveCardScanState::capturing:
        return "capturing";
    case LiveCardScanState::recognizing:
        return "recognizing";
    case LiveCardScanState::matching:
        return "matching";
    case LiveCardScanState::matchFound:
        return "matchFound";
    case LiveCardScanState::noMatch:
        return "noMatch";
    case LiveCardScanState::waitingForCardRemoval:
        return "waitingForCardRemoval";
    case LiveCardScanState::paused:
        return "paused";
    // Leaves the switch to share the final return, which also answers for a value outside the
    // enum. Having no default label lets compilers warn when a new state has no case here.
    case LiveCardScanState::error:
        break;
    }
    return "error";
}

} // namespace tessavane
