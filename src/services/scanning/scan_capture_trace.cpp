/*
 * Turns capture events into log text: each event function picks a stage tag and an event name, and
 * scanCaptureTraceWrite formats them through line and logs the result at info level. Nothing is
 * remembered between calls, so the order of events and the absence of repeats depend on the
 * callers. Source and reason values are inserted unchanged.
 */
#include "services/scanning/scan_capture_trace.h"

#include "foundation/logging/app_logger.h"

namespace tessavane::ScanCaptureTrace {
namespace {

// The tag opens the line, so one stage can be filtered out of the log; views of string literals
// stay valid for the whole run.
constexpr std::string_view scanCaptureTag = "[ScanCapture]";
constexpr std::string_view scanQueueTag = "[ScanQueue]";
constexpr std::string_view scanProcessingTag = "[ScanProcessing]";
constexpr std::string_view scanReviewTag = "[ScanReview]";
constexpr std::string_view scanCommitTag = "[ScanCommit]";

// A logger is made for each call, so no logger object of this file is shared between threads.
void scanCaptureTraceWrite(std::string_view tag, const UUID& captureID, std::string_view event,
                           std::string_view detail = {})
{
    AppLogger(AppLogCategory::recognition).info(line(tag, captureID, event, detail));
}

// Builds one pair, so "reason" and "busy" give "reason=busy".
std::string scanCaptureTraceDetail(std::string_view key, std::string_view value)
{
    std::string detail(key);
    detail += '=';
    detail += value;
    return detail;
}

} // namespace

// With the tag "[ScanQueue]" and the event "enqueued", the text is "[ScanQueue] captureID=<UUID>
// event=enqueued"; a detail "source=x" would follow after one blank.
std::string line(std::string_view tag, const UUID& captureID, std::string_view event, std::string_view detail)
{
    std::string text(tag);
    text += " captureID=";
    text += captureID.uuidString();
    text += " event=";
    text += event;
    // Without this test, events that carry no detail would end in a stray blank.
    if (!detail.empty()) {
        text += ' ';
        text += detail;
    }
    return text;
}

void photoCaptured(const UUID& captureID, std::string_view source)
{
    scanCaptureTraceWrite(scanCaptureTag, captureID, "photoCaptured", scanCaptureTraceDetail("source", source));
}

void enqueued(const UUID& captureID)
{
    scanCaptureTraceWrite(scanQueueTag, captureID, "enqueued");
}

void duplicateEnqueueIgnored(const UUID& captureID)
{
    scanCaptureTraceWrite(scanQueueTag, captureID, "duplicateEnqueueIgnored");
}

void recognitionStarted(const UUID& captureID)
{
    scanCaptureTraceWrite(scanProcessingTag, captureID, "recognitionStarted");
}

void recognitionCompleted(const UUID& captureID, const CardID& cardID)
{
    scanCaptureTraceWrite(scanProcessingTag, captureID, "recognitionCompleted",
                          scanCaptureTraceDetail("cardID", cardID.rawValue()));
}

void confirmRequested(const UUID& captureID, std::string_view source)
{
    scanCaptureTraceWrite(scanReviewTag, captureID, "confirmRequested", scanCaptureTraceDetail("source", source));
}

void confirmationClaimed(const UUID& captureID)
{
    scanCaptureTraceWrite(scanReviewTag, captureID, "confirmationClaimed");
}

void confirmIgnored(const UUID& captureID, std::string_view reason)
{
    scanCaptureTraceWrite(scanReviewTag, captureID, "confirmIgnored", scanCaptureTraceDetail("reason", reason));
}

void confirmResolved(const UUID& captureID)
{
    // The pair is written out whole because its value is fixed; it has the same form and key as
    // the detail of confirmIgnored, so one search for "reason=" finds both.
    scanCaptureTraceWrite(scanReviewTag, captureID, "confirmResolved", "reason=alreadyCommitted");
}

void collectionItemLinked(const UUID& captureID, const CollectionItemID& itemID)
{
    // Shares its key with commitCompleted, so the item ID finds both events and the tag tells
    // review from commit.
    scanCaptureTraceWrite(scanReviewTag, captureID, "collectionItemLinked",
                          scanCaptureTraceDetail("collectionItemID", itemID.rawValue()));
}

void reviewCompleted(const UUID& captureID)
{
    scanCaptureTraceWrite(scanReviewTag, captureID, "reviewCompleted");
}

void commitStarted(const UUID& captureID)
{
    scanCaptureTraceWrite(scanCommitTag, captureID, "commitStarted");
}

void commitRequested(const UUID& captureID, const CardID& cardID)
{
    scanCaptureTraceWrite(scanCommitTag, captureID, "commitRequested",
                          scanCaptureTraceDetail("cardID", cardID.rawValue()));
}

void commitCompleted(const UUID& captureID, const CollectionItemID& itemID)
{
    scanCaptureTraceWrite(scanCommitTag, captureID, "commitCompleted",
                          scanCaptureTraceDetail("collectionItemID", itemID.rawValue()));
}

void commitIgnored(const UUID& captureID)
{
    scanCaptureTraceWrite(scanCommitTag, captureID, "duplicateCommitIgnored");
}

} // namespace tessavane::ScanCaptureTrace
