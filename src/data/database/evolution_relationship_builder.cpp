/*
 * Holds the rebuild that ignores both its arguments and changes nothing.
 */
#include "data/database/evolution_relationship_builder.h"

namespace tessavane {

void NoEvolutionRelationshipBuilder::rebuild(SQLiteDatabase&, const std::string&) {}

} // namespace tessavane
