#include "services/license/license_acceptance_store.h"

#include "foundation/preferences/preference_store.h"
#include "services/license/license_device_scope.h"
#include "tessavane/build_config.h"

#include <algorithm>

namespace tessavane {
namespace {

std::optional<std::string> readJSON(const PreferenceStore& defaults, const char* key)
{
    const std::optional<PreferenceStore::Data> data = defaults.dataValue(key);
    if (!data) {
        return std::nullopt;
    }
    return std::string(data->begin(), data->end());
}

// The defaults store keeps a value in memory when its file cannot be written, so the file is read back to learn
// whether the value will still be there at the next start.
bool writeJSON(PreferenceStore& defaults, const char* key, const std::string& json)
{
    const PreferenceStore::Data bytes(json.begin(), json.end());
    try {
        defaults.setData(key, bytes);
        const PreferenceStore onDisk(defaults.filePath());
        return onDisk.dataValue(key) == bytes;
    } catch (...) {
        return false;
    }
}

} // namespace

ApplicationBundleInfo ApplicationBundleInfo::main()
{
    return {std::string(build::applicationVersion), std::nullopt};
}

LicenseAcceptanceStore::LicenseAcceptanceStore(PreferenceStore& defaults, std::string deviceScope,
                                               std::int64_t maximumHistoryCount)
    : m_defaults(&defaults)
    , m_deviceScope(std::move(deviceScope))
    , m_maximumHistoryCount(std::max<std::int64_t>(0, maximumHistoryCount))
{
}

LicenseAcceptanceStore LicenseAcceptanceStore::standard()
{
    return LicenseAcceptanceStore(PreferenceStore::standard(), LicenseDeviceScope::current(), 10);
}

std::optional<LicenseAcceptanceRecord> LicenseAcceptanceStore::currentRecord() const
{
    const std::optional<std::string> json = readJSON(*m_defaults, currentKey);
    return json ? LicenseAcceptanceCoding::decodeRecord(*json) : std::nullopt;
}

bool LicenseAcceptanceStore::hasAccepted(const LicenseAgreementVersion& agreement) const
{
    const std::optional<LicenseAcceptanceRecord> record = currentRecord();
    return record && record->agreementID == agreement.identifier && record->agreementVersion == agreement.version &&
           record->deviceScope == m_deviceScope;
}

bool LicenseAcceptanceStore::hasAcceptedCurrentAgreement() const
{
    return hasAccepted(LicenseAgreement::current());
}

std::vector<LicenseAcceptanceHistoryEntry> LicenseAcceptanceStore::history() const
{
    const std::optional<std::string> json = readJSON(*m_defaults, historyKey);
    if (!json) {
        return {};
    }
    return LicenseAcceptanceCoding::decodeHistory(*json).value_or(std::vector<LicenseAcceptanceHistoryEntry>{});
}

LicenseAcceptanceWriteResult LicenseAcceptanceStore::recordAcceptance(const LicenseAgreementVersion& agreement,
                                                                      Timestamp acceptedAt,
                                                                      const ApplicationBundleInfo& bundle)
{
    const std::optional<LicenseAcceptanceRecord> previous = currentRecord();
    if (previous &&
        (previous->agreementID != agreement.identifier || previous->agreementVersion != agreement.version)) {
        appendHistory({previous->agreementID, previous->agreementVersion, previous->acceptedAt});
    }
    LicenseAcceptanceRecord record{agreement.identifier,
                                   agreement.version,
                                   std::chrono::floor<std::chrono::seconds>(acceptedAt),
                                   bundle.shortVersion.value_or("0"),
                                   bundle.buildNumber.value_or("0"),
                                   m_deviceScope};
    const bool recordWritten = writeJSON(*m_defaults, currentKey, LicenseAcceptanceCoding::encode(record));
    return {std::move(record), recordWritten};
}

void LicenseAcceptanceStore::appendHistory(const LicenseAcceptanceHistoryEntry& entry)
{
    std::vector<LicenseAcceptanceHistoryEntry> entries = history();
    entries.push_back(entry);
    const auto limit = static_cast<std::size_t>(m_maximumHistoryCount);
    if (entries.size() > limit) {
        entries.erase(entries.begin(), entries.end() - static_cast<std::ptrdiff_t>(limit));
    }
    writeJSON(*m_defaults, historyKey, LicenseAcceptanceCoding::encode(entries));
}

} // namespace tessavane
