/*
 * Loads stored prices on a worker thread and publishes them as chart points through change
 * signals. A changed range or marketplace is stored and announced before the load it starts, and
 * every load that reads takes a new generation number, so overlapping loads cannot overwrite newer
 * results. While no marketplaces are known, a load also looks for them and may select one, which
 * starts a second, narrower load.
 */
#include "features/pricing/price_history_view_model.h"

#include "data/repositories/sqlite_card_repository.h"
#include "data/repositories/sqlite_pricing_repository.h"
#include "data/stores/settings/settings_store.h"
#include "ui/concurrency/detached.h"
#include "ui/concurrency/worker_call.h"

#include <QPointer>

namespace tessavane {

PriceHistoryViewModel::PriceHistoryViewModel(CardID cardID, std::optional<CardVariantID> variantID,
                                             std::optional<PricingScreenDependencies> dependencies, QObject* parent)
    : QObject(parent)
    , m_cardID(std::move(cardID))
    , m_variantID(std::move(variantID))
    , m_dependencies(std::move(dependencies))
{
}

void PriceHistoryViewModel::setRange(PriceHistoryRange range)
{
    // Setting the current range again neither signals nor reads.
    if (range == m_range) {
        return;
    }
    m_range = range;
    emit rangeChanged();
    detached(load(), "load the price history");
}

void PriceHistoryViewModel::setMarketplaceID(std::optional<MarketplaceID> id)
{
    if (id == m_marketplaceID) {
        return;
    }
    m_marketplaceID = std::move(id);
    emit marketplaceIDChanged();
    detached(load(), "load the price history");
}

void PriceHistoryViewModel::setPoints(std::vector<PriceHistoryPoint> points)
{
    // Equal points send no signal, so reloading an unchanged history does not make the view
    // rebuild its chart.
    if (points == m_points) {
        return;
    }
    m_points = std::move(points);
    emit pointsChanged();
}

QCoro::Task<void> PriceHistoryViewModel::load()
{
    if (!m_dependencies) {
        co_return;
    }
    // The model can be destroyed during the read, so this pointer is checked before any member is
    // touched again.
    const QPointer<PriceHistoryViewModel> self(this);
    const std::int64_t generation = ++m_generation;
    const auto store = m_dependencies->store;
    const auto database = m_dependencies->database;
    // Once marketplaces have been offered they are not read again; as long as none are found, each
    // load retries.
    const bool readsMarketplaces = m_marketplaces.empty();
    const auto from = startDate(m_range, m_dependencies->now());
    struct Reads {
        std::vector<PriceSnapshot> history;
        std::vector<Marketplace> marketplaces;
    };
    // The lambda captures copies instead of this, so the worker never touches the model's members.
    auto reading = onWorker([store, database, readsMarketplaces, from, card = m_cardID, variant = m_variantID,
                             marketplace = m_marketplaceID] {
        Reads result;
        try {
            result.history = store->pricing()->priceHistory(card, variant, marketplace, from);
        } catch (...) {
            // Read as an empty history.
        }
        if (readsMarketplaces) {
            try {
                result.marketplaces = SettingsStore(*database).taxonomyMarketplaces();
            } catch (...) {
                // Read as no marketplaces.
            }
        }
        return result;
    });
    const Reads reads = co_await reading;
    // If load 2 starts while load 1 is reading, m_generation is 2 when load 1 resumes with its 1,
    // and load 1 writes nothing.
    if (!self || generation != m_generation) {
        co_return;
    }
    if (m_marketplaces.empty()) {
        auto offered = PriceHistoryPoints::offeredMarketplaces(reads.marketplaces, reads.history);
        if (!offered.empty()) {
            m_marketplaces = std::move(offered);
            emit marketplacesChanged();
        }
        if (!m_marketplaceID && !m_marketplaces.empty()) {
            // The points are written with the selection; the load it starts then narrows the read to it.
            m_marketplaceID = m_marketplaces.front().id;
            // The read above ran without a marketplace, so its history is filtered here to the one
            // just selected.
            setPoints(PriceHistoryPoints::points(reads.history, m_marketplaceID));
            emit marketplaceIDChanged();
            detached(load(), "load the price history");
            co_return;
        }
    }
    setPoints(PriceHistoryPoints::points(reads.history, m_marketplaceID));
}

} // namespace tessavane
