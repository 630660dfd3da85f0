/*
 * Gathers everything one storage location's page shows into a single snapshot and publishes it as
 * a whole. The blocking reads are free functions that take the services as an argument and touch
 * no QObject, so storageCall can run them away from the model. The model's coroutines copy what a
 * read needs, wait for it, then check that the model still exists and that no newer request has
 * started before replacing the snapshot. A full load and a page change share one generation
 * counter for that check.
 */
#include "features/storage/location_detail_view_model.h"

#include "data/repositories/catalog_repositories.h"
#include "data/repositories/collection_audit_repository.h"
#include "data/repositories/collection_repository.h"
#include "data/repositories/location_inventory_repository.h"
#include "features/storage/binder_page_geometry.h"
#include "services/collection/pagination_preference.h"
#include "services/feedback/user_facing_failure.h"
#include "ui/properties/assign_property.h"

#include <QPointer>

#include <algorithm>
#include <utility>

namespace tessavane {
namespace {

// The read's value, or `fallback` when it throws: a part that cannot be read is left empty, and its failure logged.
template <typename Read, typename Value> auto readOr(Read read, Value fallback)
{
    // Both returns must deduce the same type, so the fallback is converted to what the read
    // returns. That lets a caller pass std::nullopt for a read that yields an optional audit
    // session.
    try {
        return read();
    } catch (...) {
        UserFacingFailure::log(std::current_exception(), "location_detail_read");
        return decltype(read())(std::move(fallback));
    }
}

std::int64_t storedPageSize(const StorageServices& services)
{
    // A stored size counts only when it is one of the offered options; any other number gives the
    // default, just as a failed settings read does.
    return readOr(
        [&] {
            const std::int64_t size = services.settings->load().itemsPerPage;
            const auto& options = PageWindow::pageSizeOptions;
            return std::find(options.begin(), options.end(), size) != options.end() ? size
                                                                                    : PageWindow::defaultPageSize;
        },
        PageWindow::defaultPageSize);
}

} // namespace

CollectionQuery locationCopiesQuery(const LocationID& locationID, const PageWindow& page)
{
    CollectionQuery query;
    query.locationID = locationID;
    query.sort = CollectionSort::recentlyAdded;
    query.ascending = false;
    query.offset = page.rangeStart();
    query.limit = page.pageSize;
    return query;
}

LocationDetailSnapshot readLocationDetail(const StorageServices& services, const LocationID& locationID,
                                          PageWindow page)
{
    LocationDetailSnapshot snapshot;
    const auto inventory =
        readOr([&] { return services.inventory->locationInventory(locationID); }, LocationInventory{});
    snapshot.location = inventory.location;
    snapshot.recordCount = inventory.copyCount;
    snapshot.cardCount = inventory.cardCount;
    // The size goes in before the total, because which pages exist depends on both. Browsing comes
    // after both, so the query uses the window that the snapshot reports.
    page.setPageSize(storedPageSize(services));
    page.updateTotalCount(snapshot.recordCount);
    snapshot.page = page;
    if (snapshot.recordCount > 0) {
        snapshot.records = readOr([&] { return services.collection->browse(locationCopiesQuery(locationID, page)); },
                                  std::vector<CollectionItemRecord>{});
    }
    // The pocket count is worked out from the location's own record, so without a location no
    // pockets are read and the list stays empty.
    if (snapshot.location && BinderPageGeometry::showsBinderPage(*snapshot.location)) {
        const auto pockets = BinderPageGeometry::pocketCount(*snapshot.location);
        snapshot.pocketRecords = readOr([&] { return services.inventory->binderPocketRecords(locationID, pockets); },
                                        std::vector<CollectionItemRecord>{});
    }
    snapshot.latestAudit = readOr([&] { return services.audits->latestSession(locationID); }, std::nullopt);
    if (snapshot.latestAudit) {
        // Reading the observations and counting them share one guard, so a failure in either gives
        // 0. Without an audit the count keeps its initial 0.
        snapshot.issueCount = readOr(
            [&] {
                return LocationDetailPresentation::unresolvedIssueCount(
                    services.audits->observations(snapshot.latestAudit->id));
            },
            std::int64_t{0});
    }
    snapshot.childLocations =
        readOr([&] { return services.inventory->childLocations(locationID); }, std::vector<CollectionLocation>{});
    return snapshot;
}

LocationDetailViewModel::LocationDetailViewModel(LocationID locationID, std::optional<StorageServices> services,
                                                 QObject* parent)
    : QObject(parent)
    , m_locationID(std::move(locationID))
    , m_services(std::move(services))
{
}

std::vector<LocationDetailMetric> LocationDetailViewModel::metrics() const
{
    // The tile reads as cards, so it counts cards, not copy rows.
    return LocationDetailPresentation::metrics(m_snapshot.cardCount, m_snapshot.latestAudit, m_snapshot.issueCount);
}

void LocationDetailViewModel::apply(LocationDetailSnapshot snapshot)
{
    // The snapshot is compared and replaced as one value, so a listener sees the records, counts
    // and page of the same read together.
    assignProperty(this, m_snapshot, std::move(snapshot), &LocationDetailViewModel::snapshotChanged);
}

QCoro::Task<void> LocationDetailViewModel::load()
{
    if (!m_services) {
        co_return;
    }
    // Taking a number makes earlier requests stale. If a load takes 1 and a page change then takes
    // 2, the load finds 2 instead of 1 when it resumes and drops its result.
    const std::int64_t generation = ++m_generation;
    const QPointer<LocationDetailViewModel> self(this);
    // The id and page are captured by value, as the model may be destroyed while the read is still
    // running.
    auto reading =
        storageCall(*m_services, [id = m_locationID, page = m_snapshot.page](const StorageServices& services) {
            return readLocationDetail(services, id, page);
        });
    LocationDetailSnapshot read = co_await reading;
    // The pointer is tested first: after the wait the model may be gone, and its counter can be
    // read only through a live one.
    if (self && self->m_generation == generation) {
        self->apply(std::move(read));
    }
}

QCoro::Task<void> LocationDetailViewModel::showPage(PageWindow page)
{
    if (!m_services) {
        co_return;
    }
    // The window is fitted to the count of the last snapshot; the count itself is not read again
    // here.
    page.updateTotalCount(m_snapshot.recordCount);
    const std::int64_t generation = ++m_generation;
    const QPointer<LocationDetailViewModel> self(this);
    std::vector<CollectionItemRecord> records;
    if (m_snapshot.recordCount > 0) {
        try {
            auto reading = storageCall(
                *m_services, [query = locationCopiesQuery(m_locationID, page)](const StorageServices& services) {
                    return services.collection->browse(query);
                });
            records = co_await reading;
        } catch (...) {
            // A failed read still shows the requested page, with no rows, instead of leaving the
            // previous page's copies under the new page's number.
            records.clear();
        }
    }
    if (self && self->m_generation == generation) {
        // Copied after the wait, so the counts, audit and nested locations are the current ones
        // and just the page and its records change.
        LocationDetailSnapshot next = self->m_snapshot;
        next.page = page;
        next.records = std::move(records);
        self->apply(std::move(next));
    }
}

QCoro::Task<void> LocationDetailViewModel::persistPageSize(std::int64_t size)
{
    if (!m_services) {
        co_return;
    }
    // This leaves the snapshot as it is. A load takes its page size from the settings, so the
    // stored size takes effect there with the next load.
    auto storing = storageCall(*m_services, [size](const StorageServices& services) {
        PaginationPreference::persist(size, *services.settings);
    });
    co_await storing;
}

} // namespace tessavane
