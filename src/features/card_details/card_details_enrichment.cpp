/*
 * Fetches the full record of the card on screen from the provider, stores it in the catalog on a
 * worker, then reloads the page. The worker is given only copies and shared pointers, so it does
 * not depend on the page staying alive.
 */
#include "data/stores/catalog/catalog_store.h"
#include "data/stores/settings/settings_store.h"
#include "features/card_details/card_details_view_model.h"
#include "foundation/errors/app_error.h"
#include "services/catalog_provider/app_catalog_provider.h"
#include "ui/concurrency/worker_call.h"

#include <QPointer>

namespace tessavane {

QCoro::Task<void> CardDetailsViewModel::enrichFromProvider()
{
    if (!m_snapshot || CardDetailsArtwork::isUserCreated(m_snapshot->catalog)) {
        co_return;
    }
    const auto provider = m_dependencies.catalogProvider;
    if (!provider) {
        throw AppError::notFound("catalog provider");
    }
    // The page can be destroyed while the worker runs; self is null then, and load must not be
    // called.
    const QPointer<CardDetailsViewModel> self(this);
    const auto card = m_snapshot->catalog.card;
    // The page's set, not the one the provider names: the card stays where the page shows it.
    const auto setID = m_snapshot->catalog.set.id;
    const auto database = m_dependencies.database;
    auto enrichment = onWorker([provider, database, card, setID] {
        const auto fetched = fetchCardForInteractiveDisplay(*provider, card.providerCardID);
        CatalogStore(*database).upsertCardAtomically(fetched, setID, card.primaryProvider);
        // Written last, so a fetch or upsert that throws leaves the card unmarked.
        SettingsStore(*database).setMetadata("provisional_enrichment." + card.id.rawValue(), "1");
    });
    co_await enrichment;
    if (!self) {
        co_return;
    }
    auto reload = load(true);
    co_await reload;
}

} // namespace tessavane
