#pragma once

#include "foundation/ids/typed_id.h"
#include "foundation/time/iso8601.h"
#include "models/audit/audit_enums.h"

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// One audit_sessions row.
struct AuditSession {
    AuditSessionID id;
    std::optional<LocationID> locationID;
    AuditMode mode = AuditMode::location;
    AuditSessionStatus status = AuditSessionStatus::inProgress;
    Timestamp startedAt{};
    std::optional<Timestamp> completedAt;
    std::optional<Timestamp> pausedAt;
    // Carried as stored, never recounted.
    std::int64_t expectedCount = 0;
    // The four counters below are recounted from the observations (see AuditSessionCounts).
    std::int64_t verifiedCount = 0;
    std::int64_t missingCount = 0;
    std::int64_t unexpectedCount = 0;
    std::int64_t needsReviewCount = 0;
    std::optional<std::string> locationRevision;
    std::optional<std::string> notes;

    friend bool operator==(const AuditSession&, const AuditSession&) = default;
};

// One audit_observations row: a finding of a session.
struct AuditObservation {
    AuditObservationID id;
    AuditSessionID sessionID;
    std::optional<AuditExpectedItemID> expectedItemID;
    std::optional<CollectionItemID> collectionItemID;
    std::optional<LocationID> expectedLocationID;
    std::optional<CardID> observedCardID;
    std::optional<CardVariantID> observedVariantID;
    std::optional<LocationID> observedLocationID;
    std::optional<std::string> slotIdentifier;
    AuditObservationResult result = AuditObservationResult::pending;
    std::optional<double> recognitionConfidence;
    std::optional<ScanID> scanID;
    std::optional<std::string> notes;
    Timestamp createdAt{};
    // None while the finding is open.
    std::optional<Timestamp> resolvedAt;

    // Unresolved with an open-issue result; the session's status is judged by the caller.
    bool isOpenIssue() const { return !resolvedAt && isOpenIssueResult(result); }

    friend bool operator==(const AuditObservation&, const AuditObservation&) = default;
};

// One audit_resolutions row plus the two targets that are not stored.
struct AuditResolution {
    AuditResolutionID id;
    AuditSessionID sessionID;
    std::optional<AuditObservationID> observationID;
    std::optional<AuditExpectedItemID> expectedItemID;
    AuditResolutionKind kind = AuditResolutionKind::ignored;
    // The owned copy the decision acts on; kinds that need one do nothing without it.
    std::optional<CollectionItemID> collectionItemID;
    std::optional<std::string> notes;
    // Also becomes the observation's resolved time.
    Timestamp createdAt{};
    // Destination of movedToCorrectLocation; the session's location when none. Not stored.
    std::optional<LocationID> targetLocationID;
    // New quantity of quantityUpdated. Not stored.
    std::optional<std::int64_t> targetQuantity;

    friend bool operator==(const AuditResolution&, const AuditResolution&) = default;
};

// An open issue as listed (not stored).
struct AuditIssue {
    AuditObservation observation;
    // The card name recorded on the expected item.
    std::optional<std::string> expectedName;
    // The catalog name of the observed card.
    std::optional<std::string> observedName;
    // The expected location's name.
    std::optional<std::string> locationName;
    // The name of the location where the card was observed.
    std::optional<std::string> observedLocationName;
    // The catalog name and quantity of the owned copy the finding is about, while it exists.
    std::optional<std::string> itemCardName;
    std::optional<std::int64_t> itemQuantity;
    Timestamp sessionStartedAt{};

    const AuditObservationID& id() const { return observation.id; }

    friend bool operator==(const AuditIssue&, const AuditIssue&) = default;
};

// One line of an audit export or of a location's checklist; fields in column order, missing values empty.
struct AuditExportRow {
    // The checklist's result text; not an AuditObservationResult.
    static constexpr std::string_view checklistResult = "expected";

    std::string locationName;
    std::string slot;
    std::string expectedCard;
    std::string observedCard;
    std::string result;
    std::string resolution;
    std::string date;

    // A checklist line for a copy stored directly in the location.
    static AuditExportRow checklistRow(std::string locationName, std::optional<std::int64_t> page,
                                       std::optional<std::int64_t> slot, std::string cardName);
    // "p<page>s<slot>" when there is a page (slot 0 when none), else the slot number, else empty.
    static std::string checklistSlotText(std::optional<std::int64_t> page, std::optional<std::int64_t> slot);

    friend bool operator==(const AuditExportRow&, const AuditExportRow&) = default;
};

// The four recounted counters of a session.
struct AuditSessionCounts {
    // Distinct owned copies among verified observations; one without a copy counts by its own id.
    std::int64_t verified = 0;
    std::int64_t missing = 0;
    // unexpected or notOwned.
    std::int64_t unexpected = 0;
    // Unresolved needsReview, wrongCard, wrongLocation, possibleMatch or unidentified.
    std::int64_t needsReview = 0;

    static AuditSessionCounts counting(const std::vector<AuditObservation>& observations);

    friend bool operator==(const AuditSessionCounts&, const AuditSessionCounts&) = default;
};

// JSON: keys are the field names, absent optionals are left out, dates as ISO-8601 text. Decoding throws
// JSONCoding::DecodingError on a missing required key or an unknown enumeration text.
void to_json(nlohmann::json& json, const AuditSession& session);
void from_json(const nlohmann::json& json, AuditSession& session);
void to_json(nlohmann::json& json, const AuditObservation& observation);
void from_json(const nlohmann::json& json, AuditObservation& observation);
void to_json(nlohmann::json& json, const AuditResolution& resolution);
void from_json(const nlohmann::json& json, AuditResolution& resolution);

} // namespace tessavane
