/*
 * Defines the constructor and destructor of an otherwise abstract interface out of line.
 */
#include "features/collection/collection_page_workspace.h"

namespace tessavane {

CollectionPageWorkspace::CollectionPageWorkspace(QObject* parent)
    : QObject(parent)
{
}

CollectionPageWorkspace::~CollectionPageWorkspace() = default;

} // namespace tessavane
