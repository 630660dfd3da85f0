/*
 * Reads one owned copy and what belongs to it from the database on a worker, then publishes the
 * results as properties on the main thread. `load` hands copies of its inputs to
 * `readCollectionItem`, which gathers everything in a `CollectionItemReads`; back on the main
 * thread, the setters store each value and signal changes. `m_loadGeneration` lets only the newest
 * load publish.
 */
#include "features/owned_copies/collection_item_view_model.h"

#include "data/database/sqlite_database.h"
#include "data/repositories/sqlite_card_repository.h"
#include "data/repositories/sqlite_catalog_repository.h"
#include "data/repositories/sqlite_collection_repository.h"
#include "data/repositories/sqlite_pricing_repository.h"
#include "data/repositories/sqlite_settings_repository.h"
#include "data/repositories/valuation_currency_rates.h"
#include "data/stores/condition/condition_analysis_store.h"
#include "data/stores/pricing/pricing_store.h"
#include "models/card_details/card_details_snapshot.h"
#include "models/pricing/card_valuation_service.h"
#include "models/settings/app_settings.h"
#include "ui/concurrency/worker_call.h"
#include "ui/properties/assign_property.h"

#include <QPointer>

#include <utility>

namespace tessavane {
namespace {

// The read's value, or `fallback` when it throws.
template <typename Read, typename Value = std::invoke_result_t<Read&>>
Value collectionItemReadOr(Read read, Value fallback = Value{})
{
    try {
        return read();
    } catch (...) {
        return fallback;
    }
}

// Carries the results from the worker to the main thread in one piece, so the view model's own
// fields are touched on the main thread alone.
struct CollectionItemReads {
    std::optional<CollectionItemRecord> record;
    std::optional<ConditionAnalysisRun> latestAnalysis;
    // Read only for an existing copy.
    std::optional<CatalogCardDetail> catalog;
    std::optional<ItemValuation> valuation;
};

// Runs on the worker and touches no view model. The reads are guarded one by one: if the catalog
// read throws, for instance, the record and analysis still come through.
CollectionItemReads readCollectionItem(const OwnedCopiesDependencies& dependencies, const CollectionItemID& itemID)
{
    CollectionItemReads reads;
    const auto& store = dependencies.store;
    const auto& database = dependencies.database;
    // A read that throws gives the same empty record as a copy that does not exist, so `load`
    // treats both as not found.
    reads.record = collectionItemReadOr([&] { return store->collection()->item(itemID); });
    reads.latestAnalysis = collectionItemReadOr([&]() -> std::optional<ConditionAnalysisRun> {
        auto runs = ConditionAnalysisStore(*database).conditionAnalysisRuns(itemID);
        if (runs.empty()) {
            return std::nullopt;
        }
        return std::move(runs.front());
    });
    // The card id comes from the record, so without one there is nothing to look up or value.
    if (!reads.record) {
        return reads;
    }
    const CardID cardID = reads.record->item.cardID;
    reads.catalog = collectionItemReadOr([&] { return store->catalog()->card(cardID); });
    // If the settings cannot be read, the currency is the one a default `AppSettings` holds.
    const std::string currency =
        collectionItemReadOr([&] { return store->settings()->load(); }, AppSettings{}).preferredCurrency;
    auto rates = ValuationCurrencyRates::loadSkippingFailures(*store->pricing(), currency);
    // A failed read gives an empty list, and the valuation is then worked out without snapshots.
    const auto snapshots =
        collectionItemReadOr([&] { return PricingStore(*database).latestSnapshots(cardID, std::nullopt); });
    // Valued in TCGplayer's prices whatever market the settings prefer.
    const CardValuationService valuation(PreferredPricingMarket::tcgplayer, currency, std::move(rates));
    // The catalog detail may be empty here, when its read failed or found nothing; the row is made
    // all the same.
    reads.valuation = valuation.itemValuation(ownedValuationRow(*reads.record, reads.catalog), snapshots);
    return reads;
}

} // namespace

CollectionItemViewModel::CollectionItemViewModel(CollectionItemID itemID, OwnedCopiesDependencies dependencies,
                                                 QObject* parent)
    : QObject(parent)
    , m_itemID(std::move(itemID))
    , m_dependencies(std::move(dependencies))
{
}

void CollectionItemViewModel::setRecord(std::optional<CollectionItemRecord> record)
{
    assignProperty(this, m_record, std::move(record), &CollectionItemViewModel::recordChanged);
}

void CollectionItemViewModel::setCatalog(std::optional<CatalogCardDetail> catalog)
{
    assignProperty(this, m_catalog, std::move(catalog), &CollectionItemViewModel::catalogChanged);
}

void CollectionItemViewModel::setValuation(std::optional<ItemValuation> valuation)
{
    assignProperty(this, m_valuation, std::move(valuation), &CollectionItemViewModel::valuationChanged);
}

void CollectionItemViewModel::setLatestAnalysis(std::optional<ConditionAnalysisRun> analysis)
{
    assignProperty(this, m_latestAnalysis, std::move(analysis), &CollectionItemViewModel::latestAnalysisChanged);
}

void CollectionItemViewModel::setConfirmDelete(bool value)
{
    assignProperty(this, m_confirmDelete, value, &CollectionItemViewModel::confirmDeleteChanged);
}

void CollectionItemViewModel::setConfirmRemovePhoto(bool value)
{
    assignProperty(this, m_confirmRemovePhoto, value, &CollectionItemViewModel::confirmRemovePhotoChanged);
}

void CollectionItemViewModel::setShowMove(bool value)
{
    assignProperty(this, m_showMove, value, &CollectionItemViewModel::showMoveChanged);
}

void CollectionItemViewModel::setShowEdit(bool value)
{
    assignProperty(this, m_showEdit, value, &CollectionItemViewModel::showEditChanged);
}

void CollectionItemViewModel::setShowManual(bool value)
{
    assignProperty(this, m_showManual, value, &CollectionItemViewModel::showManualChanged);
}

QCoro::Task<void> CollectionItemViewModel::load()
{
    // Leaves before a generation is taken, so the properties keep their values and a load already
    // under way stays valid.
    if (!m_dependencies.store || !m_dependencies.database) {
        co_return;
    }
    const QPointer<CollectionItemViewModel> self(this);
    const std::int64_t generation = ++m_loadGeneration;
    // The lambda captures copies, not `this`, because the view model may be deleted while the
    // worker is still reading.
    auto reading = runOnWorker(
        [dependencies = m_dependencies, itemID = m_itemID] { return readCollectionItem(dependencies, itemID); });
    auto outcome = co_await reading;
    // `self` has to be tested first, since the generation is a member of an object that may be
    // gone. If load 1 returns after load 2 has started, it finds 2 in `m_loadGeneration` and
    // publishes nothing. An outcome without a value leaves the properties as they were.
    if (!self || generation != m_loadGeneration || !outcome.value) {
        co_return;
    }
    auto& reads = *outcome.value;
    const bool found = reads.record.has_value();
    // Each setter signals before the next one runs, so a direct listener to `recordChanged` still
    // sees the previous catalog detail and valuation. A queued one, like the rail's, sees the full
    // set.
    setRecord(std::move(reads.record));
    setLatestAnalysis(std::move(reads.latestAnalysis));
    if (!found) {
        co_return;
    }
    setCatalog(std::move(reads.catalog));
    setValuation(std::move(reads.valuation));
}

} // namespace tessavane
