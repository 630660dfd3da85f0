#pragma once

#include "models/memory/memory_pressure_participating.h"

#include <memory>
#include <string>
#include <string_view>

namespace tessavane {

class SQLitePricingRepository;

// The pricing ledger the pricing repository keeps for the content (a row and a valuation per copy, for up to ten
// minutes) as the memory service sees it: above normal pressure it is let go and made again when next asked for. Holds
// the repository weakly, so it never keeps it alive.
class PricingLedgerMemoryParticipant final : public MemoryPressureParticipating {
public:
    static constexpr std::string_view participantID = "pricing-ledger";

    explicit PricingLedgerMemoryParticipant(std::weak_ptr<SQLitePricingRepository> repository);

    std::string memoryParticipantID() const override { return std::string(participantID); }
    MemoryPressureCleanupReport handleMemoryPressure(const MemoryPressureEvent& event) override;

private:
    std::weak_ptr<SQLitePricingRepository> m_repository;
};

} // namespace tessavane
