#pragma once

#include "foundation/ids/typed_id.h"
#include "foundation/ids/uuid.h"

#include <string_view>

namespace tessavane {

// The trace of one captured photo on its way into the collection: one info line per event in the "recognition"
// category, "[ScanReview] captureID=<uuid> event=<name>" or "[ScanCommit] ...", details after a blank.
namespace ScanCaptureTrace {

void confirmationClaimed(const UUID& captureID);
void confirmIgnored(const UUID& captureID, std::string_view reason);
void confirmResolved(const UUID& captureID);
void collectionItemLinked(const UUID& captureID, const CollectionItemID& itemID);
void reviewCompleted(const UUID& captureID);
void commitStarted(const UUID& captureID);
void commitRequested(const UUID& captureID, const CardID& cardID);
void commitIgnored(const UUID& captureID);

} // namespace ScanCaptureTrace

} // namespace tessavane
