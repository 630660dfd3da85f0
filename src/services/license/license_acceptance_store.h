#pragma once

#include "services/license/license_acceptance_record.h"
#include "services/license/license_agreement.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

class PreferenceStore;

// The version facts of the running application that an acceptance records.
struct ApplicationBundleInfo {
    std::optional<std::string> shortVersion;
    std::optional<std::string> buildNumber;

    // This build's version; the build carries no separate build number.
    static ApplicationBundleInfo main();
};

// The record built by recordAcceptance and whether it reached the store.
struct LicenseAcceptanceWriteResult {
    LicenseAcceptanceRecord record;
    bool persisted = false;
};

// Which agreement this user accepted on this device, with a short history of earlier acceptances, kept as JSON
// data in the user-defaults store.
class LicenseAcceptanceStore {
public:
    static constexpr const char* currentKey = "tessavane.license.current";
    static constexpr const char* historyKey = "tessavane.license.history";

    // The defaults store must outlive this store.
    LicenseAcceptanceStore(PreferenceStore& defaults, std::string deviceScope, std::int64_t maximumHistoryCount);

    // The store of the running application: standard defaults, this device, ten history entries.
    static LicenseAcceptanceStore standard();

    std::optional<LicenseAcceptanceRecord> currentRecord() const;
    // True when the current record names this agreement, this text and this device.
    bool hasAccepted(const LicenseAgreementVersion& agreement) const;
    bool hasAcceptedCurrentAgreement() const;
    std::vector<LicenseAcceptanceHistoryEntry> history() const;

    // Replaces the current record (an earlier, different acceptance moves into the history). A failed write is
    // reported in the result, never thrown.
    LicenseAcceptanceWriteResult recordAcceptance(const LicenseAgreementVersion& agreement, Timestamp acceptedAt,
                                                  const ApplicationBundleInfo& bundle);

    const std::string& deviceScope() const { return m_deviceScope; }
    std::int64_t maximumHistoryCount() const { return m_maximumHistoryCount; }

private:
    void appendHistory(const LicenseAcceptanceHistoryEntry& entry);

    PreferenceStore* m_defaults;
    std::string m_deviceScope;
    std::int64_t m_maximumHistoryCount;
};

} // namespace tessavane
