/*
 * Turns a memory pressure event into a request that the pricing repository drop its kept ledger,
 * and reports what that freed.
 */
#include "data/repositories/pricing_ledger_memory_participant.h"

#include "data/repositories/sqlite_pricing_repository.h"

#include <utility>

namespace tessavane {

PricingLedgerMemoryParticipant::PricingLedgerMemoryParticipant(std::weak_ptr<SQLitePricingRepository> repository)
    : m_repository(std::move(repository))
{
}

MemoryPressureCleanupReport PricingLedgerMemoryParticipant::handleMemoryPressure(const MemoryPressureEvent& event)
{
    MemoryPressureCleanupReport report{std::string(participantID), 0, 0, "pricing-ledger-idle"};
    // The locked pointer keeps the repository alive until the report is returned; an expired one
    // gives the idle report.
    const auto repository = m_repository.lock();
    if (event.level == MemoryPressureLevel::normal || !repository) {
        return report;
    }
    // An engaged result counts as one item even at zero bytes.
    if (const auto bytes = repository->releaseKeptPricingLedger()) {
        report.itemsReleased = 1;
        report.estimatedBytesReleased = *bytes;
        report.detail = "pricing-ledger-released";
    }
    return report;
}

} // namespace tessavane
