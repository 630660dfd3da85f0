#pragma once

#include <string>

namespace tessavane {

class SQLiteDatabase;

// Recomputes the evolution links of the species rows from the catalog's card facts. The database calls it with
// its lock held, only when the catalog's evolution stamp differs from the stored "evolution_graph_stamp"; the
// builder stores the stamp together with the links it writes.
class EvolutionRelationshipBuilder {
public:
    virtual ~EvolutionRelationshipBuilder() = default;
    virtual void rebuild(SQLiteDatabase& database, const std::string& contentStamp) = 0;
};

// Writes nothing, not even the stamp, so a database later given a real builder still rebuilds.
class NoEvolutionRelationshipBuilder final : public EvolutionRelationshipBuilder {
public:
    void rebuild(SQLiteDatabase& database, const std::string& contentStamp) override;
};

} // namespace tessavane
