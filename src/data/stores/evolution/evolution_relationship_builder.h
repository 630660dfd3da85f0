#pragma once

#include <string>

namespace tessavane {

class SQLiteDatabase;

// Stands in for the database's own recomputation of the species evolution links (tools and tests). The database
// calls it with its lock held, only when the catalog's evolution stamp differs from the stored
// "evolution_graph_stamp"; a replacement stores the stamp itself when it writes links.
class EvolutionRelationshipBuilder {
public:
    virtual ~EvolutionRelationshipBuilder() = default;
    virtual void rebuild(SQLiteDatabase& database, const std::string& contentStamp) = 0;
};

} // namespace tessavane
