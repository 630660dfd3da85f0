#pragma once

#include "foundation/ids/typed_id.h"
#include "models/evolution/evolution_catalog_index.h"
#include "models/evolution/evolution_record_fields.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// The records and configuration of fetching the full details of evolution cards. Declared without behaviour: no
// part of the application hydrates evolution cards yet, so nothing creates or reads these.
namespace tessavane {

// One catalog card considered for hydration.
struct EvolutionHydrationCandidate {
    CardID id;
    std::string providerCardID;
    std::string provider;
    SetID setID;
    SeriesID seriesID;
    std::string name;
    bool matchesEvolutionSpecies = false;
    bool matchesKnownSpecies = false;

    auto fields() const
    {
        return std::tie(id, providerCardID, provider, setID, seriesID, name, matchesEvolutionSpecies,
                        matchesKnownSpecies);
    }
    TESSAVANE_EVOLUTION_RECORD_EQUALITY(EvolutionHydrationCandidate)
};

struct EvolutionHydrationRoster {
    std::vector<EvolutionHydrationCandidate> candidates;
    std::unordered_map<SetID, std::int64_t> hydratedPokemonBySet;
    std::unordered_map<SeriesID, std::int64_t> hydratedPokemonBySeries;
    std::int64_t hydratedPokemonTotal = 0;

    friend bool operator==(const EvolutionHydrationRoster&, const EvolutionHydrationRoster&) = default;
};

// What a hydration run would remember between its steps.
class EvolutionCatalogHydrationSession {
public:
    EvolutionCatalogHydrationSession() = default;

    std::mutex lock;
    std::unordered_set<CardID> attemptedIDs;
    std::int64_t consecutiveFailures = 0;
    bool paused = false;
};

// The operations a hydration run would use; each may be called from any thread.
class EvolutionCatalogHydrator {
public:
    EvolutionCatalogHydrator(std::shared_ptr<EvolutionCatalogHydrationSession> session,
                             std::function<EvolutionCatalogIndex()> loadCatalog,
                             std::function<EvolutionHydrationRoster()> loadRoster,
                             std::function<void(const EvolutionHydrationCandidate&)> hydrateCard,
                             std::function<bool()> networkAvailable)
        : m_session(std::move(session))
        , m_loadCatalog(std::move(loadCatalog))
        , m_loadRoster(std::move(loadRoster))
        , m_hydrateCard(std::move(hydrateCard))
        , m_networkAvailable(std::move(networkAvailable))
    {
    }

private:
    std::shared_ptr<EvolutionCatalogHydrationSession> m_session;
    std::function<EvolutionCatalogIndex()> m_loadCatalog;
    std::function<EvolutionHydrationRoster()> m_loadRoster;
    std::function<void(const EvolutionHydrationCandidate&)> m_hydrateCard;
    std::function<bool()> m_networkAvailable;
};

} // namespace tessavane

TESSAVANE_EVOLUTION_RECORD_HASH(tessavane::EvolutionHydrationCandidate)
