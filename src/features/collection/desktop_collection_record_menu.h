#pragma once

#include "models/collection/collection_item_record.h"
#include "models/collection/desktop_collection_selection.h"

#include <cstdint>
#include <functional>

class QMenu;

namespace tessavane {

class DesktopCollectionViewModel;
class CollectionPageWorkspace;

// The context menu of one owned copy, shown by the grid tiles, the list rows and the table. Its edit commands first
// make the right-clicked copy the selection unless it already belongs to it, then act on the whole selection; the
// commands that open or show something act on that copy alone and leave the selection as it is. The record's flags
// at the moment the menu is built decide the titles.
namespace DesktopCollectionRecordMenu {

// How many copies the export entry would write: the whole selection when it holds the item, else the item alone.
std::int64_t exportCount(const DesktopCollectionSelection& selection, const CollectionItemID& item);

// Appends the record's entries to `menu`, so that a caller can add its own commands after them.
void populate(QMenu& menu, DesktopCollectionViewModel& model, CollectionPageWorkspace& workspace,
              const CollectionItemRecord& record);

// `populate` over the page's model and workspace, as the collection area takes it; inert once the model is gone.
std::function<void(QMenu& menu, const CollectionItemRecord& record)> builder(DesktopCollectionViewModel& model,
                                                                             CollectionPageWorkspace& workspace);

} // namespace DesktopCollectionRecordMenu

} // namespace tessavane
