#pragma once

#include "features/storage/location_detail_presentation.h"
#include "features/storage/storage_services.h"
#include "foundation/paging/page_window.h"
#include "models/audit/audit_records.h"
#include "models/collection/collection_item_record.h"
#include "models/collection/collection_location.h"
#include "models/collection/collection_query.h"

#include <QCoroTask>
#include <QObject>

#include <cstdint>
#include <optional>
#include <vector>

namespace tessavane {

// What one load of a location's page reads. Each part keeps its default when its own read fails.
struct LocationDetailSnapshot {
    std::optional<CollectionLocation> location;
    // The copies stored directly at the location, one page of them, newest first.
    std::vector<CollectionItemRecord> records;
    // All of them.
    std::int64_t recordCount = 0;
    // Their quantities added up: the cards the location holds.
    std::int64_t cardCount = 0;
    // The copy each binder pocket shows; read only for locations that show a binder page.
    std::vector<CollectionItemRecord> pocketRecords;
    std::optional<AuditSession> latestAudit;
    std::int64_t issueCount = 0;
    std::vector<CollectionLocation> childLocations;
    PageWindow page;

    friend bool operator==(const LocationDetailSnapshot&, const LocationDetailSnapshot&) = default;
};

// The collection browse of the copies stored directly at the location, for the window's page.
CollectionQuery locationCopiesQuery(const LocationID& locationID, const PageWindow& page);
// Blocking and never throws: the location with its copy count, the window's page of copies (the page size from the
// settings, 25 when they cannot be read or hold no page-size option), its binder pockets, latest audit with its open
// issues and its direct children.
LocationDetailSnapshot readLocationDetail(const StorageServices& services, const LocationID& locationID,
                                          PageWindow page);

// The state of one location's page. Loads run on worker threads; a later load or page supersedes an earlier one,
// whose result is dropped. A property notifies only when its value changes. Main thread only.
class LocationDetailViewModel : public QObject {
    Q_OBJECT

public:
    // Without services nothing loads: no location, no copies, no audit.
    LocationDetailViewModel(LocationID locationID, std::optional<StorageServices> services, QObject* parent = nullptr);

    const LocationID& locationID() const { return m_locationID; }
    const LocationDetailSnapshot& snapshot() const { return m_snapshot; }
    const std::optional<CollectionLocation>& location() const { return m_snapshot.location; }
    const PageWindow& page() const { return m_snapshot.page; }
    // Quantity (the number of copies), last audit, verified and open issues.
    std::vector<LocationDetailMetric> metrics() const;

    // Everything, keeping the page shown (clamped to the new count).
    QCoro::Task<void> load();
    // Shows another page of the copies; the window as the pagination bar wrote it.
    QCoro::Task<void> showPage(PageWindow page);
    // Stores the page size as the settings' items per page, shared by every paged page; failures are ignored.
    QCoro::Task<void> persistPageSize(std::int64_t size);

signals:
    void snapshotChanged();

private:
    void apply(LocationDetailSnapshot snapshot);

    LocationID m_locationID;
    std::optional<StorageServices> m_services;
    LocationDetailSnapshot m_snapshot;
    std::int64_t m_generation = 0;
};

} // namespace tessavane
