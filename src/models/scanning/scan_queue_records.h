#pragma once

#include "models/recognition/recognition_match_category.h"
#include "models/recognition/scan_classification_outcome.h"
#include "models/recognition/scan_history_record.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

// The stage a running (or waiting) recognition of one scan has reached. Only `lookingUp` carries a value: the
// normalised card name being looked up. No display text belongs to a stage.
class ScanProgressStage {
public:
    enum class Kind {
        lookingUp,
        preparingImage,
        findingCard,
        readingCard,
        organizingMetadata,
        searching,
        comparing,
    };

    static ScanProgressStage lookingUp(std::string title)
    {
        return ScanProgressStage(Kind::lookingUp, std::move(title));
    }
    static ScanProgressStage preparingImage() { return ScanProgressStage(Kind::preparingImage); }
    static ScanProgressStage findingCard() { return ScanProgressStage(Kind::findingCard); }
    static ScanProgressStage readingCard() { return ScanProgressStage(Kind::readingCard); }
    static ScanProgressStage organizingMetadata() { return ScanProgressStage(Kind::organizingMetadata); }
    static ScanProgressStage searching() { return ScanProgressStage(Kind::searching); }
    static ScanProgressStage comparing() { return ScanProgressStage(Kind::comparing); }

    Kind kind() const { return m_kind; }
    // Empty for every kind but lookingUp.
    const std::string& title() const { return m_title; }

    friend bool operator==(const ScanProgressStage&, const ScanProgressStage&) = default;

private:
    explicit ScanProgressStage(Kind kind, std::string title = {})
        : m_kind(kind)
        , m_title(std::move(title))
    {
    }

    Kind m_kind;
    std::string m_title;
};

// How the queue shows a scan. Stored and coded as the case name.
enum class ScanQueueDisplayState {
    processing,
    matchFound,
    multipleMatches,
    noMatch,
    needsReview,
    readyToAdd,
    failed,
};

std::string_view toString(ScanQueueDisplayState value);
// Case-sensitive; a text that names no case gives none.
std::optional<ScanQueueDisplayState> scanQueueDisplayStateFromString(std::string_view text);

namespace ScanQueueDisplayStates {

// The display state of a stored scan from its status, notes, pick and collection link, then its classification and
// candidate count. Pure.
ScanQueueDisplayState resolve(const ScanHistoryRecord& record, std::int64_t candidateCount,
                              std::optional<ScanClassificationOutcome> classification);

} // namespace ScanQueueDisplayStates

// One entry of the recognition queue: a stored scan with its candidate count and display state.
struct ScanQueueItem {
    ScanHistoryRecord record;
    std::int64_t candidateCount = 0;
    ScanQueueDisplayState displayState = ScanQueueDisplayState::processing;
    // The classification and match category recognition gave, as the scan's draft keeps them; none without one.
    std::optional<ScanClassificationOutcome> classification;
    std::optional<RecognitionMatchCategory> matchCategory;

    // The record's hash, the count, then the display state's name.
    std::size_t hashValue() const;

    friend bool operator==(const ScanQueueItem&, const ScanQueueItem&) = default;
};

} // namespace tessavane

template <> struct std::hash<tessavane::ScanQueueItem> {
    std::size_t operator()(const tessavane::ScanQueueItem& value) const noexcept { return value.hashValue(); }
};
