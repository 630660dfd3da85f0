/*
 * Fills a context menu for one record and binds each entry to the view model or the workspace.
 * Titles, flags and the export count are read while the menu is built; the work happens when an
 * entry is triggered. Entries that edit, export or remove go through a wrapper that first settles
 * the selection, while the others use the captured record or its identifier directly. Handlers
 * hold guarded pointers and copies, so they do not depend on the caller's record staying alive.
 */
#include "features/collection/desktop_collection_record_menu.h"

#include "features/collection/collection_page_workspace.h"
#include "features/collection/desktop_collection_view_model.h"
#include "foundation/localization/l10n.h"
#include "ui/concurrency/detached.h"
#include "ui/localization/localized_text.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

#include <functional>

namespace tessavane::DesktopCollectionRecordMenu {
namespace {

// The menu is the connection's context, so the handler goes away with it. The action is called
// without a check and must not be empty.
QAction* entry(QMenu& menu, const char* objectName, const QString& title, std::function<void()> action)
{
    QAction* added = menu.addAction(title);
    added->setObjectName(QString::fromUtf8(objectName));
    QObject::connect(added, &QAction::triggered, &menu, [action = std::move(action)] { action(); });
    return added;
}

} // namespace

std::int64_t exportCount(const DesktopCollectionSelection& selection, const CollectionItemID& item)
{
    // With A, B and C selected, the count is 3 for B but 1 for D, since triggering an entry on D
    // first makes D the selection.
    return selection.ids.contains(item) ? static_cast<std::int64_t>(selection.ids.size()) : 1;
}

void populate(QMenu& menu, DesktopCollectionViewModel& model, CollectionPageWorkspace& workspace,
              const CollectionItemRecord& record)
{
    const QPointer<DesktopCollectionViewModel> self(&model);
    const QPointer<CollectionPageWorkspace> desk(&workspace);
    const CollectionItemID item = record.item.id;
    // Makes the selection match the record, then acts; nothing once the model is gone.
    const auto onSelection = [self, record](std::function<void(DesktopCollectionViewModel&)> action) {
        // The order matters: the actions take no record and work on whatever is selected, so the
        // selection has to be settled before they run.
        return [self, record, action = std::move(action)] {
            if (self) {
                self->selection().applyContextSelection(record);
                action(*self);
            }
        };
    };

    entry(menu, "collection.menu.openDetails", localizedText("desktop.open_card_details"), [desk, item] {
        if (desk) {
            desk->openOwned(item, CardDetailOrigin::collection);
        }
    });
    menu.addSeparator();
    // Adding a copy uses the clicked record itself and skips the selection step, so a selection of
    // several copies stays untouched. The task is started without being awaited, as the menu
    // handler cannot wait for it.
    entry(menu, "collection.menu.addAnother", localizedText("desktop.add_another"), [self, record] {
        if (self) {
            detached(self->addAnother(record), "add another copy");
        }
    });
    entry(menu, "collection.menu.edit", localizedText("desktop.edit_copy"), [self, item] {
        if (self) {
            self->sheets().setShowEdit(item);
        }
    });
    menu.addSeparator();
    // Title and action share this one reading, so the click does what the title said even if the
    // record changes meanwhile. The clicked record decides for the whole selection: if it is a
    // favourite, the title offers removal and false is applied to all selected copies.
    const bool favorite = record.ownedCardFavorite;
    entry(menu, "collection.menu.favorite",
          localizedText(favorite ? "desktop.remove_favorite" : "desktop.mark_favorite"),
          onSelection([favorite](DesktopCollectionViewModel& target) {
              detached(target.selectionActions().applyFavorite(!favorite), "change the favourite flag");
          }));
    entry(menu, "collection.menu.move", localizedText("collection.move"),
          onSelection([](DesktopCollectionViewModel& target) { target.sheets().setShowMove(true); }));
    const bool forTrade = record.item.isForTrade;
    entry(menu, "collection.menu.trade",
          localizedText(forTrade ? "desktop.remove_from_trade" : "desktop.mark_for_trade"),
          onSelection(
              [forTrade](DesktopCollectionViewModel& target) { target.selectionActions().requestTrade(!forTrade); }));
    const bool forSale = record.item.isForSale;
    entry(menu, "collection.menu.sale", localizedText(forSale ? "desktop.remove_from_sale" : "desktop.mark_for_sale"),
          onSelection([forSale](DesktopCollectionViewModel& target) {
              detached(target.selectionActions().applySale(!forSale), "change the for-sale flag");
          }));
    menu.addSeparator();
    // Counted before any click, while the selection is still unsettled; exportCount() works out
    // what it will be by then.
    const auto count = exportCount(model.selection().selection(), item);
    entry(menu, "collection.menu.export",
          QString::fromStdString(L10n::resolved("desktop.export_n", "Export %lld Selected Cards…", {count})),
          onSelection([](DesktopCollectionViewModel& target) {
              detached(target.selectionActions().exportSelected(), "export the selected copies");
          }));
    QAction* reveal =
        entry(menu, "collection.menu.revealStorage", localizedText("desktop.reveal_storage"), [self, record] {
            if (self) {
                self->revealStorage(record);
            }
        });
    // A copy without a storage location has nothing to reveal, so the entry stays visible but
    // greyed out.
    reveal->setEnabled(record.item.locationID.has_value());
    menu.addSeparator();
    // Only opens the confirmation; no copy is removed by this entry itself.
    entry(menu, "collection.menu.remove", localizedText("collection.remove"),
          onSelection([](DesktopCollectionViewModel& target) { target.sheets().setConfirmRemove(true); }));
}

std::function<void(QMenu& menu, const CollectionItemRecord& record)> builder(DesktopCollectionViewModel& model,
                                                                             CollectionPageWorkspace& workspace)
{
    // The model is watched through a guarded pointer, but the workspace is captured by reference
    // and has to live as long as the model does.
    const QPointer<DesktopCollectionViewModel> guarded(&model);
    return [guarded, &workspace](QMenu& menu, const CollectionItemRecord& record) {
        if (guarded) {
            populate(menu, *guarded, workspace, record);
        }
    };
}

} // namespace tessavane::DesktopCollectionRecordMenu
