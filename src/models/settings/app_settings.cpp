/*
 * Limits a page size to the offered choices and folds a settings record into one hash. The hash
 * feeds every field through a small combiner local to this source, so records that compare equal
 * hash equal. The list of fields is kept by hand and has to grow with the struct.
 */
#include "models/settings/app_settings.h"

#include <algorithm>

namespace tessavane {
namespace {

class HashCombiner {
public:
    template <typename Value> HashCombiner& add(const Value& value)
    {
        // The running seed is mixed in with the value's hash, so the order of the calls affects
        // the result. Unsigned arithmetic wraps, so overflow is well defined. The constant keeps a
        // value that hashes to zero from leaving a zero seed at zero.
        m_seed ^= std::hash<Value>{}(value) + 0x9e3779b97f4a7c15ULL + (m_seed << 6) + (m_seed >> 2);
        return *this;
    }
    std::size_t value() const { return m_seed; }

private:
    std::size_t m_seed = 0;
};

} // namespace

std::int64_t AppSettings::allowedItemsPerPage(std::int64_t value)
{
    // 50 comes back as 50, while 30, 0 and -5 all become 25, the first choice and not the nearest.
    const auto found = std::find(itemsPerPageChoices.begin(), itemsPerPageChoices.end(), value);
    return found == itemsPerPageChoices.end() ? itemsPerPageChoices.front() : value;
}

} // namespace tessavane

std::size_t std::hash<tessavane::AppSettings>::operator()(const tessavane::AppSettings& s) const noexcept
{
    tessavane::HashCombiner combiner;
    // Leaving a field out would not break lookups, because equality still tells the records apart,
    // but records differing only in that field would collide.
    combiner.add(s.catalogLanguage)
        .add(s.preferredCurrency)
        .add(s.automaticIdentification)
        .add(s.recognitionConfidenceThreshold)
        .add(s.cameraFlash)
        .add(s.automaticPriceRefresh)
        .add(s.preferredPricingMarket)
        .add(s.downloadReferenceImages)
        .add(s.incrementDuplicateQuantity)
        .add(s.defaultConditionCode)
        .add(s.defaultLanguageCode)
        .add(s.defaultQuantity)
        .add(s.defaultLocationID)
        .add(s.addExistingBehavior)
        .add(s.collectionViewStyle)
        .add(s.itemsPerPage)
        .add(s.hydrateCardDetailsDuringSync)
        .add(s.scanImageRetention)
        .add(s.showRecognitionDiagnostics)
        .add(s.useVisualCardMatching)
        .add(s.useOCRMetadataMatching)
        .add(s.defaultCompletionMode)
        .add(s.includePurchasePricesInExport)
        .add(s.includePersonalImagesInBackup)
        .add(s.includeAnalyticsInBackup)
        .add(s.showAnalyticsValues)
        .add(s.showCostBasis)
        .add(s.duplicateKeepThreshold)
        .add(s.cloudSyncEnabled)
        .add(s.syncPersonalImages)
        .add(s.syncOnCellular)
        .add(s.conditionPhotoRetention)
        .add(s.showCenteringMeasurements)
        .add(s.showDetailedDefects)
        .add(s.conditionSuggestionEnabled)
        .add(s.conditionCameraFlash)
        .add(s.auditAutoAdvance)
        .add(s.auditRequireConfirmation)
        .add(s.httpQueryInspectorEnabled)
        .add(s.httpQueryInspectorAutoScroll)
        .add(s.showMemoryUsage)
        .add(s.defaultCameraUniqueID)
        .add(s.cameraResumeAfterScan)
        .add(s.lockCardAspect)
        .add(s.catalogSource)
        .add(s.catalogLocalSharingEnabled);
    return combiner.value();
}
