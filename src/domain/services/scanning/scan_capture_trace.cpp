#include "domain/services/scanning/scan_capture_trace.h"

#include "foundation/logging/app_logger.h"

#include <string>

namespace tessavane::ScanCaptureTrace {
namespace {

void write(std::string_view prefix, const UUID& captureID, std::string_view event, std::string_view details = {})
{
    std::string line(prefix);
    line += " captureID=";
    line += captureID.uuidString();
    line += " event=";
    line += event;
    if (!details.empty()) {
        line += ' ';
        line += details;
    }
    AppLogger(AppLogCategory::recognition).info(line);
}

constexpr std::string_view review = "[ScanReview]";
constexpr std::string_view commit = "[ScanCommit]";

} // namespace

void confirmationClaimed(const UUID& captureID)
{
    write(review, captureID, "confirmationClaimed");
}

void confirmIgnored(const UUID& captureID, std::string_view reason)
{
    write(review, captureID, "confirmIgnored", "reason=" + std::string(reason));
}

void confirmResolved(const UUID& captureID)
{
    write(review, captureID, "confirmResolved", "reason=alreadyCommitted");
}

void collectionItemLinked(const UUID& captureID, const CollectionItemID& itemID)
{
    write(review, captureID, "collectionItemLinked", "collectionItemID=" + itemID.rawValue());
}

void reviewCompleted(const UUID& captureID)
{
    write(review, captureID, "reviewCompleted");
}

void commitStarted(const UUID& captureID)
{
    write(commit, captureID, "commitStarted");
}

void commitRequested(const UUID& captureID, const CardID& cardID)
{
    write(commit, captureID, "commitRequested", "cardID=" + cardID.rawValue());
}

void commitIgnored(const UUID& captureID)
{
    write(commit, captureID, "duplicateCommitIgnored");
}

} // namespace tessavane::ScanCaptureTrace
