#pragma once

#include "data/database/sqlite_database.h"
#include "foundation/ids/typed_id.h"
#include "foundation/logging/app_logger.h"

#include <memory>
#include <string>
#include <vector>

namespace tessavane {

class EvolutionRelationshipBuilder;
class EvolutionCatalogBuilders;
class EvolutionCatalogIndex;
struct EvolutionCardRecord;
struct StoredUserEvolutionChain;
struct UserEvolutionChainDraft;

class EvolutionStore {
public:
    explicit EvolutionStore(SQLiteDatabase& database);

    // ---- Evolution data (evolution_store_relationships.cpp) ----
    // Brings the species evolution links up to date when the catalog's evolution facts changed.
    void rebuildEvolutionRelationships();
    // "integrity-1|<pokemon cards>|<with evolves-from>|<latest updated_at>" over the catalog's Pokémon cards.
    std::string evolutionContentStamp();
    // The next rebuild recomputes the links even when the cards read as before (new species or species links).
    void forgetEvolutionGraphStamp();
    // Replaces the built-in recomputation; the coordinator still allows one rebuild at a time.
    void setEvolutionRelationshipBuilder(std::shared_ptr<EvolutionRelationshipBuilder> builder);

    // ---- User evolution chains (evolution_store_user_chains.cpp) ----
    // Validates the chain (throws UserEvolutionChainError, writing nothing) and stores it; returns its id.
    std::string saveUserEvolutionChain(const UserEvolutionChainDraft& draft);
    std::vector<StoredUserEvolutionChain> storedUserEvolutionChains();
    // True when every card shows one species and each species evolves from the one before it.
    bool userEvolutionChainIsCatalogVerified(const std::vector<CardID>& cardIDs);

    // ---- Evolution catalog load (evolution_store_catalog.cpp) ----
    // Rebuilds the relationships when due, reads the evolution cards and the user chains, builds the per-set
    // families, merges the chains and indexes the result, all in one database call.
    EvolutionCatalogIndex loadEvolutionCatalog();
    // The load's main read: every Pokémon card linked to exactly one species that has an evolution family.
    std::vector<EvolutionCardRecord> evolutionCardRecords();
    // Replaces the steps that turn the cards into families (tests); none puts the real ones back.
    void setEvolutionCatalogBuilders(std::shared_ptr<EvolutionCatalogBuilders> builders);

private:
    SQLiteDatabase& m_db;
    AppLogger m_log{AppLogCategory::database};
    std::shared_ptr<EvolutionRelationshipBuilder> m_evolutionBuilder;
    std::shared_ptr<EvolutionCatalogBuilders> m_evolutionCatalogBuilders;
};

} // namespace tessavane
