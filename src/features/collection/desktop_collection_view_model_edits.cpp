/*
 * Applies edits to the selected copies in batches and makes them undoable. Favorite, trade, sale
 * and move edits first record the old state of what is selected, then go through runUndoableBatch,
 * which writes chunks on workers and registers an undo that restores the recorded states and
 * reloads. Removal runs its own batch, because what must be restored is known only once the copies
 * have been deleted. Undo closures share ownership of the repository but hold the model through a
 * guarded pointer, so restoring does not depend on the page still being open.
 */
#include "data/repositories/desktop_collection_repository.h"
#include "features/collection/collection_browse_session.h"
#include "features/collection/collection_page_workspace.h"
#include "features/collection/desktop_batch_edit_runner.h"
#include "features/collection/desktop_collection_repository_work.h"
#include "features/collection/desktop_collection_view_model.h"
#include "features/collection/desktop_selection_exporting.h"
#include "features/collection/undo_registrar.h"
#include "features/feedback/user_action_feedback_center.h"
#include "foundation/localization/l10n.h"
#include "foundation/preferences/preference_store.h"
#include "services/feedback/user_facing_failure.h"
#include "ui/components/explicit_search_draft_sync.h"
#include "ui/concurrency/detached.h"
#include "ui/concurrency/worker_call.h"
#include "ui/platform/tessavane_file_panels.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPointer>

#include <algorithm>
#include <utility>

namespace tessavane {
namespace {

using DesktopCollectionRepositoryWork::onWorker;
using DesktopCollectionRepositoryWork::reloadIfAlive;
using DesktopCollectionRepositoryWork::writeOnWorker;

// Restores recorded states one by one; a failing entry is skipped without a message.
template <typename Entry, typename Restore>
QCoro::Task<void> restoreEach(std::shared_ptr<DesktopCollectionRepository> repository, std::vector<Entry> entries,
                              Restore restore)
{
    // Each entry gets its own worker call, so one that fails does not hold back the rest; the
    // outcome is awaited but not looked at. The parameters are taken by value because they must
    // live in the coroutine while it is suspended.
    for (const auto& entry : entries) {
        auto write = onWorker(repository, [entry, restore](DesktopCollectionRepository& target) {
            restore(target, entry);
            return true;
        });
        co_await write;
    }
}

// Keyed by card and not by copy, since the favorite flag is shared by the copies of a card.
struct FavoriteEntry {
    CardID cardID;
    bool isFavorite = false;
};

// Serves both as the input of the write and as the undo record. The notes travel along because
// setForTrade takes them together with the flag.
struct TradeEntry {
    CollectionItemID id;
    bool isForTrade = false;
    std::optional<std::string> notes;
};

// Like the trade entry, with the asking price added, because setForSale takes flag, price and
// notes in one call.
struct SaleEntry {
    CollectionItemID id;
    bool isForSale = false;
    std::optional<Decimal> askingPrice;
    std::optional<std::string> notes;
};

// Page and slot are recorded beside the location because a batch move passes neither, and undo has
// to put a copy back in its exact place. An empty location stands for a copy that had none.
struct MoveEntry {
    CollectionItemID id;
    std::optional<LocationID> locationID;
    std::optional<std::int64_t> page;
    std::optional<std::int64_t> slot;
};

// Deletes the copies, then the photo file each left, keeping the photo's bytes with what the copy took away. A photo
// that cannot be read or deleted stays where it is; the copy itself is gone.
std::vector<RemovedCollectionItem> removeWithPhotos(DesktopCollectionRepository& target,
                                                    const std::vector<CollectionItemID>& chunk)
{
    // An error here leaves the function and fails the chunk as a whole; only the photo steps below
    // are handled copy by copy.
    auto removed = target.removeItems(chunk);
    for (auto& copy : removed) {
        try {
            // The bytes are read before the file is deleted, as they could not be recovered
            // afterwards.
            copy.photo = target.photoFile(copy);
            if (copy.photo) {
                target.removePhotoFile(copy);
            }
        } catch (...) {
            // Also reached when the read worked but the deletion failed. The file is then still in
            // place, so its bytes are not carried along for the undo.
            copy.photo.reset();
        }
    }
    return removed;
}

QCoro::Task<void> restoreThenReload(QPointer<DesktopCollectionViewModel> model, QCoro::Task<void> restore)
{
    // The reload waits for the restore to finish; started earlier, it could read rows that are
    // only partly restored. The restore itself runs without the model, which is needed only for
    // the reload.
    co_await std::move(restore);
    auto reload = reloadIfAlive(model);
    co_await std::move(reload);
}

// Runs one undoable batch: writes the items chunk by chunk on workers, then registers the undo that restores the
// recorded states one by one and reloads.
template <typename Item, typename Entry, typename WriteChunk, typename Restore>
QCoro::Task<void> runUndoableBatch(QPointer<DesktopCollectionViewModel> self, DesktopBatchEditRunner* runner,
                                   std::shared_ptr<DesktopCollectionRepository> repository,
                                   DesktopBatchProgress::Kind kind, std::vector<Item> items, WriteChunk writeChunk,
                                   const char* undoNameKey, std::vector<Entry> recorded, Restore restore)
{
    // The closure holds its own reference to the repository, so a chunk on a worker does not
    // depend on the model's member.
    DesktopBatchEditRunner::ChunkWrite<Item> write = [repository, writeChunk](std::vector<Item> chunk) {
        return writeOnWorker(repository, [chunk = std::move(chunk), writeChunk](DesktopCollectionRepository& target) {
            writeChunk(target, chunk);
        });
    };
    const auto total = static_cast<std::int64_t>(items.size());
    auto batch = runner->run<Item>(kind, total, std::move(write), [items] { return items; });
    co_await std::move(batch);
    // The runner is reached through the model, so it is not used again once the model is gone; in
    // that case no undo is registered.
    if (!self) {
        co_return;
    }
    // A plain lambda, not a coroutine: it hands copies to coroutines that take their parameters by
    // value, so a running restore does not rely on this closure. The recorded list covers the
    // whole batch, including items whose chunk may not have been written; for those, undo writes
    // the state they had when the batch began.
    runner->registerUndo(undoNameKey, [self, repository, recorded, restore]() -> QCoro::Task<void> {
        return restoreThenReload(self, restoreEach(repository, recorded, restore));
    });
}

} // namespace

const std::optional<DesktopBatchProgress>& DesktopCollectionViewModel::batchProgress() const
{
    return m_batch->batchProgress();
}

void DesktopCollectionViewModel::attachUndoManager(std::shared_ptr<UndoRegistrar> registrar)
{
    m_batch->attachUndoRegistrar(std::move(registrar));
}

void DesktopCollectionViewModel::attachSelectionExport(std::shared_ptr<DesktopSelectionExporting> exporter,
                                                       std::shared_ptr<TessavaneFilePanels> panels)
{
    m_exporter = std::move(exporter);
    m_filePanels = std::move(panels);
    // Done after both members are set, so the newly built session is made with the exporter and
    // the file panels in place.
    if (m_publishesCommandSession) {
        m_workspace.setCollectionSession(commandSession());
    }
}

// Both parts are needed, and exportSelected relies on this test before it uses either pointer.
bool DesktopCollectionViewModel::offersExport() const
{
    return m_filePanels && m_exporter;
}

void DesktopCollectionViewModel::cancelBatch()
{
    m_batch->cancelBatch();
}

QCoro::Task<void> DesktopCollectionViewModel::exportSelected()
{
    // The IDs are taken before the file panel opens, so the export covers what was selected when
    // the command was given.
    std::vector<CollectionItemID> ids = orderedSelectedIDs();
    if (ids.empty() || !offersExport()) {
        co_return;
    }
    const auto file = m_filePanels->saveFile("tessavane-selection.json", FileContentType::json);
    // Without a chosen file nothing is written and no message appears.
    if (!file) {
        co_return;
    }
    const QPointer<DesktopCollectionViewModel> self(this);
    // A local owner keeps the exporter alive during the wait, even if the model is destroyed or
    // another exporter is attached meanwhile.
    auto exporter = m_exporter;
    auto written = exporter->exportSelection(std::move(ids), *file);
    const bool succeeded = co_await std::move(written);
    if (!self) {
        co_return;
    }
    if (succeeded) {
        m_workspace.actionFeedback().presentSuccess(LocalizableResource{"feedback.export_completed"});
    } else {
        m_workspace.actionFeedback().presentError(LocalizableResource{"feedback.unable_to_export"},
                                                  LocalizableResource{"feedback.check_and_try_again"});
    }
}

QCoro::Task<void> DesktopCollectionViewModel::applyFavorite(bool isFavorite)
{
    const auto selectedNow = selectedRecords();
    if (selectedNow.empty()) {
        co_return;
    }
    // One entry per card. If copies of cards A, A and B are selected, the list holds A and B, the
    // batch counts 2 items, and undo writes each flag once. The old flag comes from the first copy
    // found.
    std::vector<FavoriteEntry> recorded;
    for (const auto& record : selectedNow) {
        const bool seen = std::ranges::any_of(
            recorded, [&](const FavoriteEntry& entry) { return entry.cardID == record.item.cardID; });
        if (!seen) {
            recorded.push_back(FavoriteEntry{record.item.cardID, record.ownedCardFavorite});
        }
    }
    // The IDs are copied out before `recorded` is moved into the batch below.
    std::vector<CardID> cards;
    for (const auto& entry : recorded) {
        cards.push_back(entry.cardID);
    }
    auto batch = runUndoableBatch<CardID>(
        QPointer<DesktopCollectionViewModel>(this), m_batch, m_repository, DesktopBatchProgress::Kind::favorite,
        std::move(cards),
        [isFavorite](DesktopCollectionRepository& target, const std::vector<CardID>& chunk) {
            target.setCardFavorite(chunk, isFavorite);
        },
        "desktop.mark_favorite", std::move(recorded),
        [](DesktopCollectionRepository& target, const FavoriteEntry& entry) {
            target.setCardFavorite(entry.cardID, entry.isFavorite);
        });
    co_await std::move(batch);
}

// Up to 9 copies are changed at once; from 10 on, the request is only stored with its count and
// nothing is written here. An empty selection does neither.
void DesktopCollectionViewModel::requestTrade(bool isForTrade)
{
    const auto count = static_cast<std::int64_t>(selectedRecords().size());
    if (count == 0) {
        return;
    }
    if (count < 10) {
        detached(applyTrade(isForTrade), "change the trade flag");
        return;
    }
    setPendingBulkTrade(DesktopPendingBulkTrade{isForTrade, count});
}

QCoro::Task<void> DesktopCollectionViewModel::applyTrade(bool isForTrade)
{
    const auto selectedNow = selectedRecords();
    if (selectedNow.empty()) {
        co_return;
    }
    std::vector<TradeEntry> recorded;
    for (const auto& record : selectedNow) {
        recorded.push_back(TradeEntry{record.id(), record.item.isForTrade, record.item.tradeNotes});
    }
    // Each copy keeps its own notes: only the flag changes.
    auto entries = recorded;
    auto batch = runUndoableBatch<TradeEntry>(
        QPointer<DesktopCollectionViewModel>(this), m_batch, m_repository, DesktopBatchProgress::Kind::trade,
        std::move(entries),
        [isForTrade](DesktopCollectionRepository& target, const std::vector<TradeEntry>& chunk) {
            for (const auto& entry : chunk) {
                // Passing the recorded notes keeps them, because the call sets flag and notes
                // together.
                target.setForTrade(entry.id, isForTrade, entry.notes);
            }
        },
        "desktop.mark_for_trade", std::move(recorded),
        [](DesktopCollectionRepository& target, const TradeEntry& entry) {
            target.setForTrade(entry.id, entry.isForTrade, entry.notes);
        });
    co_await std::move(batch);
}

// Follows the same steps as applyTrade. The entries are copied because the batch consumes one list
// while the undo needs the other with the old flags.
QCoro::Task<void> DesktopCollectionViewModel::applySale(bool isForSale)
{
    const auto selectedNow = selectedRecords();
    if (selectedNow.empty()) {
        co_return;
    }
    std::vector<SaleEntry> recorded;
    for (const auto& record : selectedNow) {
        recorded.push_back(
            SaleEntry{record.id(), record.item.isForSale, record.item.askingPrice, record.item.saleNotes});
    }
    // Each copy keeps its own asking price and notes: only the flag changes.
    auto entries = recorded;
    auto batch = runUndoableBatch<SaleEntry>(
        QPointer<DesktopCollectionViewModel>(this), m_batch, m_repository, DesktopBatchProgress::Kind::sale,
        std::move(entries),
        [isForSale](DesktopCollectionRepository& target, const std::vector<SaleEntry>& chunk) {
            for (const auto& entry : chunk) {
                target.setForSale(entry.id, isForSale, entry.askingPrice, entry.notes);
            }
        },
        "desktop.mark_for_sale", std::move(recorded),
        [](DesktopCollectionRepository& target, const SaleEntry& entry) {
            target.setForSale(entry.id, entry.isForSale, entry.askingPrice, entry.notes);
        });
    co_await std::move(batch);
}

QCoro::Task<void> DesktopCollectionViewModel::confirmMove()
{
    if (!m_moveDestination) {
        co_return;
    }
    const auto selectedNow = selectedRecords();
    if (selectedNow.empty()) {
        co_return;
    }
    // Copied out of the member, so the batch and its worker closures keep this destination even if
    // the member changes while they run.
    const LocationID destination = *m_moveDestination;
    std::vector<MoveEntry> recorded;
    std::vector<CollectionItemID> ids;
    for (const auto& record : selectedNow) {
        recorded.push_back(MoveEntry{record.id(), record.item.locationID, record.item.page, record.item.slot});
        ids.push_back(record.id());
    }
    setShowMove(false);
    const QPointer<DesktopCollectionViewModel> self(this);
    auto batch = runUndoableBatch<CollectionItemID>(
        self, m_batch, m_repository, DesktopBatchProgress::Kind::move, std::move(ids),
        [destination](DesktopCollectionRepository& target, const std::vector<CollectionItemID>& chunk) {
            // The destination is given without page or slot, so the positions the copies had
            // survive only in `recorded`, from which the undo restores them one copy at a time.
            target.move(chunk, destination, std::nullopt, std::nullopt);
        },
        "collection.move", std::move(recorded),
        [](DesktopCollectionRepository& target, const MoveEntry& entry) {
            target.move(entry.id, entry.locationID, entry.page, entry.slot);
        });
    co_await std::move(batch);
    // The destination is cleared only after the batch, and only if the model still exists, since
    // the setter belongs to it.
    if (!self) {
        co_return;
    }
    setMoveDestination(std::nullopt);
}

QCoro::Task<void> DesktopCollectionViewModel::removeSelected()
{
    // Holds the IDs as they were at confirmation. A later change of selection does not alter what
    // is removed, and the check of the shown detail below uses the same list.
    const std::vector<CollectionItemID> ids = orderedSelectedIDs();
    if (ids.empty()) {
        co_return;
    }
    setConfirmRemove(false);
    const QPointer<DesktopCollectionViewModel> self(this);
    auto repository = m_repository;
    // What the written chunks took away, gathered on the main thread: a failed or cancelled batch can be undone too.
    auto removed = std::make_shared<std::vector<RemovedCollectionItem>>();
    // Unlike the plain closures above, this lambda is a coroutine that reads `removed` after a
    // wait, through its captures. The closure must therefore outlive the task it returns.
    DesktopBatchEditRunner::ChunkWrite<CollectionItemID> write =
        [repository, removed](std::vector<CollectionItemID> chunk) -> QCoro::Task<void> {
        auto removal = onWorker(repository, [chunk = std::move(chunk)](DesktopCollectionRepository& target) {
            return removeWithPhotos(target, chunk);
        });
        auto outcome = co_await removal;
        // The worker hands its error back as a value; rethrowing it makes the chunk's task fail.
        // It also has to come before the next step, which reads the outcome's value without
        // testing it.
        if (outcome.error) {
            std::rethrow_exception(outcome.error);
        }
        removed->insert(removed->end(), outcome.value->begin(), outcome.value->end());
    };
    auto batch =
        m_batch->run<CollectionItemID>(DesktopBatchProgress::Kind::remove, static_cast<std::int64_t>(ids.size()),
                                       std::move(write), [ids] { return ids; });
    co_await std::move(batch);
    if (!self) {
        co_return;
    }
    // Registered only when something was taken away. If the first two of three chunks were
    // written, `removed` holds the copies of those two, and undo restores just them.
    if (!removed->empty()) {
        m_batch->registerUndo("collection.remove", [self, repository, removed]() -> QCoro::Task<void> {
            return restoreThenReload(self,
                                     restoreEach(repository, *removed,
                                                 [](DesktopCollectionRepository& target,
                                                    const RemovedCollectionItem& copy) { target.restoreItem(copy); }));
        });
    }
    // `shown` is a reference into the workspace, so it is not read again after the detail has been
    // set to none. The detail is closed only when the copy it shows was in the removal list.
    const auto& shown = m_workspace.showOwnedDetail();
    if (shown && std::ranges::find(ids, *shown) != ids.end()) {
        m_workspace.setShowOwnedDetail(std::nullopt);
    }
    m_selectionStorage->selection.clear();
    advanceSelectionGeneration();
}

std::string DesktopCollectionViewModel::removeQuestion() const
{
    // With a single record to name, the question gives its card name and quantity. Otherwise it
    // gives the number of selected IDs, which can include copies that are not on the current page.
    if (const auto record = selected()) {
        return L10n::Collection::removeOwnedEntry(record->cardName, record->item.quantity);
    }
    return L10n::Desktop::removeN(static_cast<std::int64_t>(m_selectionStorage->selection.ids.size()));
}

// Opening a context menu inside the selection keeps it whole; outside, it selects that copy alone.
// With 1, 2 and 3 selected, a menu on 2 changes nothing, while one on 7 leaves only 7 selected and
// makes it the anchor. The generation advances only in the second case.
void DesktopCollectionViewModel::applyContextSelection(const CollectionItemRecord& record)
{
    auto& selection = m_selectionStorage->selection;
    if (selection.ids.contains(record.id())) {
        return;
    }
    selection.ids = {record.id()};
    selection.anchor = record.id();
    advanceSelectionGeneration();
}

// If the page shows 1, 2, 3 and 4 and the selection holds 4, 2 and 9, the result is 2, 4, 9.
// Copies from other pages are thus part of a removal or an export too.
std::vector<CollectionItemID> DesktopCollectionViewModel::orderedSelectedIDs() const
{
    // Shown copies in page order first, then any selected copy no longer on the page.
    const auto& selectedIDs = m_selectionStorage->selection.ids;
    std::vector<CollectionItemID> ids;
    for (const auto& record : m_records) {
        if (selectedIDs.contains(record.id())) {
            ids.push_back(record.id());
        }
    }
    for (const auto& id : selectedIDs) {
        // Skips the IDs that the first loop has already added, so each copy appears once.
        if (std::ranges::find(ids, id) == ids.end()) {
            ids.push_back(id);
        }
    }
    return ids;
}

} // namespace tessavane
