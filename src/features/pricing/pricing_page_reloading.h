#pragma once

#include <QCoroTask>

namespace tessavane {

// The pricing page's reloads, as its build monitor and its refreshes ask for them. None fails.
class PricingPageReloading {
public:
    virtual ~PricingPageReloading() = default;

    // Everything again; with the loading indicator while the page shows nothing yet, when `showsLoading`.
    virtual QCoro::Task<void> load(bool showsLoading) = 0;
    // The missing page again, its name lists read again too.
    virtual QCoro::Task<void> reloadMissingWithNames() = 0;
    // The ledger alone; only the newest full load or ledger read started writes it.
    virtual QCoro::Task<void> reloadLedger() = 0;
};

} // namespace tessavane
