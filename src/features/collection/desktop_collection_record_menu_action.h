#pragma once

#include <functional>

class QMenu;

namespace tessavane {

class DesktopCollectionViewModel;
class DesktopWorkspace;
struct CollectionItemRecord;

// The page's record menu as the collection area takes it: the context menu entries of one owned copy.
std::function<void(QMenu& menu, const CollectionItemRecord& record)>
desktopCollectionRecordMenuAction(DesktopCollectionViewModel& model, DesktopWorkspace& workspace);

} // namespace tessavane
