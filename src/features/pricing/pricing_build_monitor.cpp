/*
 * Follows the price build and the collection refresh by polling and turns differences into page
 * reloads. Each timer tick may start a pass as a detached coroutine. The pass puts the services'
 * current state into the properties through their setters, compares it with m_baseline, awaits the
 * reloads that the differences call for and then stores the new baseline. m_passRunning makes the
 * timer skip its ticks while a pass still waits.
 */
#include "features/pricing/pricing_build_monitor.h"

#include "features/pricing/pricing_page_reloading.h"
#include "services/pricing/catalog_price_build_controls.h"
#include "services/pricing/collection_missing_price_refreshing.h"
#include "ui/concurrency/detached.h"
#include "ui/properties/assign_property.h"

#include <QPointer>
#include <QTimer>

#include <utility>

namespace tessavane {

PricingBuildMonitor::PricingBuildMonitor(Services services, PricingPageReloading& page, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_page(page)
    , m_timer(new QTimer(this))
{
    m_timer->setInterval(interval);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // A pass still awaiting its reloads is not doubled.
        if (!m_passRunning) {
            detached(pass(), "follow the price build");
        }
    });
}

PricingBuildMonitor::~PricingBuildMonitor() = default;

void PricingBuildMonitor::setCatalogBuildSnapshot(CatalogPriceBuildSnapshot snapshot)
{
    assignProperty(this, m_catalogBuildSnapshot, std::move(snapshot),
                   &PricingBuildMonitor::catalogBuildSnapshotChanged);
}

void PricingBuildMonitor::setCollectionRefreshProgress(PricingRefreshProgress progress)
{
    assignProperty(this, m_collectionRefreshProgress, progress, &PricingBuildMonitor::collectionRefreshProgressChanged);
}

void PricingBuildMonitor::setShowBuildDetails(bool show)
{
    assignProperty(this, m_showBuildDetails, show, &PricingBuildMonitor::showBuildDetailsChanged);
}

bool PricingBuildMonitor::showsBuildBanner() const
{
    const auto status = m_catalogBuildSnapshot.record.status;
    return m_showBuildDetails || status == CatalogPriceBuildStatus::running ||
           status == CatalogPriceBuildStatus::paused;
}

PricingBuildMonitor::Baseline PricingBuildMonitor::currentBaseline() const
{
    return {m_catalogBuildSnapshot.record.completedCount, m_catalogBuildSnapshot.record.status,
            m_collectionRefreshProgress};
}

void PricingBuildMonitor::start()
{
    // Changes made before the start count as known: the first pass compares with the values held
    // here, not with those of an earlier run.
    m_baseline = currentBaseline();
    m_timer->start();
}

void PricingBuildMonitor::stop()
{
    m_timer->stop();
}

QCoro::Task<void> PricingBuildMonitor::pass()
{
    // The monitor can be destroyed while a reload is awaited, so self is checked after each await
    // before a member, m_page included, is touched again.
    const QPointer<PricingBuildMonitor> self(this);
    m_passRunning = true;
    if (m_services.priceBuild) {
        setCatalogBuildSnapshot(m_services.priceBuild->currentSnapshot());
    }
    if (m_services.collectionRefresh) {
        setCollectionRefreshProgress(m_services.collectionRefresh->progress());
    }
    const Baseline before = m_baseline;
    const Baseline now = currentBaseline();
    const bool countChanged = now.completedCount != before.completedCount;
    const bool statusChanged = now.status != before.status;
    const bool refreshChanged = !(now.progress == before.progress);

    // With a baseline of 40 completed and running, a pass that finds 45 and running reloads only
    // the missing list. One that finds 45 and paused reloads the missing list here and the ledger
    // below.
    if (countChanged || (statusChanged && now.status != CatalogPriceBuildStatus::running)) {
        co_await m_page.reloadMissingWithNames();
        if (!self) {
            co_return;
        }
    }
    if (statusChanged && now.status != CatalogPriceBuildStatus::running) {
        co_await m_page.reloadLedger();
        if (!self) {
            co_return;
        }
    }
    // Progress that moves while the refresh still runs loads nothing; the full load waits for the
    // change that leaves it not running.
    if (refreshChanged && !m_collectionRefreshProgress.isRunning) {
        co_await m_page.load(false);
        if (!self) {
            co_return;
        }
    }
    m_baseline = currentBaseline();
    m_passRunning = false;
}

} // namespace tessavane
