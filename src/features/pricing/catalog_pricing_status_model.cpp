/*
 * Holds the latest price-build snapshot and turns it into display values on demand. The host
 * pushes data in through setSnapshot, which announces a real change with snapshotChanged;
 * listeners then call the getters, which pass the stored snapshot or its record to
 * CatalogPricingStatusPresentation. Nothing derived is cached, so each getter reflects the
 * snapshot held at the moment of the call.
 */
#include "features/pricing/catalog_pricing_status_model.h"

#include "foundation/localization/l10n.h"
#include "foundation/localization/localized_format.h"

#include <chrono>

namespace tessavane {

// An empty clock, which is the default argument, is replaced by the system clock, so m_now can be
// called without a check. A caller that passes its own clock fixes the time the countdown is
// measured from.
CatalogPricingStatusModel::CatalogPricingStatusModel(Options options, Clock now, QObject* parent)
    : QObject(parent)
    , m_options(options)
    , m_now(now ? std::move(now) : Clock([] { return Timestamp(std::chrono::system_clock::now()); }))
{
}

// A snapshot equal to the held one is dropped without a signal, which spares listeners a redraw.
// The new value is stored before the signal because slots read it back through the getters.
void CatalogPricingStatusModel::setSnapshot(CatalogPriceBuildSnapshot snapshot)
{
    if (snapshot == m_snapshot) {
        return;
    }
    m_snapshot = std::move(snapshot);
    emit snapshotChanged();
}

std::string CatalogPricingStatusModel::statusText() const
{
    return L10n::text(CatalogPricingStatusPresentation::statusKey(m_snapshot.record.status));
}

std::string CatalogPricingStatusModel::progressText() const
{
    return CatalogPricingStatusPresentation::progressText(m_snapshot.record);
}

std::string CatalogPricingStatusModel::processedOfTotalText() const
{
    return CatalogPricingStatusPresentation::processedOfTotalText(m_snapshot.record);
}

std::string CatalogPricingStatusModel::remainingText() const
{
    return CatalogPricingStatusPresentation::remainingText(m_snapshot.record);
}

// The result depends on the clock as well as the snapshot, so two calls on the same snapshot can
// differ, and snapshotChanged does not report that drift.
std::optional<std::string> CatalogPricingStatusModel::nextUpdateText() const
{
    return CatalogPricingStatusPresentation::nextUpdateText(m_snapshot, m_now());
}

bool CatalogPricingStatusModel::showsProgressLines() const
{
    return CatalogPricingStatusPresentation::showsProgressLines(m_snapshot.record.status);
}

std::string CatalogPricingStatusModel::lastUpdatedText() const
{
    return CatalogPricingStatusPresentation::lastUpdatedText(m_snapshot);
}

// The first of each pair is a localization key that the caller still has to translate, while the
// second is a finished number text.
std::vector<std::pair<std::string, std::string>> CatalogPricingStatusModel::coverageRows() const
{
    const auto& coverage = m_snapshot.coverage;
    return {{"pricing.build.priced", formatLocalizedInteger(coverage.pricedCount)},
            {"pricing.build.missing", formatLocalizedInteger(coverage.missingCount)},
            {"pricing.build.unavailable", formatLocalizedInteger(coverage.unavailableCount)},
            {"pricing.build.failed", formatLocalizedInteger(coverage.failedCount)}};
}

// The start button depends on the showsStart option as well as on the status, so both are passed
// on.
std::vector<CatalogPriceBuildControl> CatalogPricingStatusModel::controls() const
{
    return CatalogPricingStatusPresentation::controls(m_snapshot.record.status, m_options.showsStart);
}

} // namespace tessavane
