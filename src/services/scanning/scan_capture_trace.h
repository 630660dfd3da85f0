#pragma once

#include "foundation/ids/typed_id.h"
#include "foundation/ids/uuid.h"

#include <string>
#include <string_view>

namespace tessavane {

// The trace of one captured photo from the camera through the queue, recognition, review and commit: one info line
// per event in the "recognition" category. Callable from any thread.
namespace ScanCaptureTrace {

// "<tag> captureID=<UUID upper-case> event=<name>", then a blank and the detail when there is one.
std::string line(std::string_view tag, const UUID& captureID, std::string_view event, std::string_view detail = {});

void photoCaptured(const UUID& captureID, std::string_view source);
void enqueued(const UUID& captureID);
void duplicateEnqueueIgnored(const UUID& captureID);
void recognitionStarted(const UUID& captureID);
void recognitionCompleted(const UUID& captureID, const CardID& cardID);
void confirmRequested(const UUID& captureID, std::string_view source);
void confirmationClaimed(const UUID& captureID);
void confirmIgnored(const UUID& captureID, std::string_view reason);
void confirmResolved(const UUID& captureID);
void collectionItemLinked(const UUID& captureID, const CollectionItemID& itemID);
void reviewCompleted(const UUID& captureID);
void commitStarted(const UUID& captureID);
void commitRequested(const UUID& captureID, const CardID& cardID);
void commitCompleted(const UUID& captureID, const CollectionItemID& itemID);
// Logged as "duplicateCommitIgnored".
void commitIgnored(const UUID& captureID);

} // namespace ScanCaptureTrace

} // namespace tessavane
