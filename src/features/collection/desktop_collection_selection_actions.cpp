/*
 * Carries out the commands on the selected copies: favourite, trade, sale, move, remove and
 * export. A batch command reads the selected records first, lets the batch runner write them in
 * chunks on workers, and then registers an undo that puts the earlier state back and reloads the
 * page. Removal instead builds its undo from what the finished chunks really took away. This
 * object can be destroyed during a wait, so coroutines that use it afterwards check a `QPointer`
 * first. The commands are also published to the workspace as a session of closures, which is
 * rebuilt when the selection, the exporter or the undo history changes.
 */
#include "features/collection/desktop_collection_selection_actions.h"

#include "data/repositories/desktop_collection_repository.h"
#include "features/collection/collection_page_workspace.h"
#include "features/collection/desktop_batch_edit_runner.h"
#include "features/collection/desktop_collection_repository_work.h"
#include "features/collection/desktop_collection_selection_flow.h"
#include "features/collection/desktop_collection_sheets.h"
#include "features/collection/desktop_selection_exporting.h"
#include "features/collection/undo_registrar.h"
#include "features/feedback/user_action_feedback_center.h"
#include "foundation/localization/l10n.h"
#include "foundation/preferences/preference_store.h"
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
using DesktopCollectionRepositoryWork::writeOnWorker;

// Restores recorded states one by one; a failing entry is skipped without a message.
template <typename Entry, typename Restore>
QCoro::Task<void> restoreEach(std::shared_ptr<DesktopCollectionRepository> repository, std::vector<Entry> entries,
                              Restore restore)
{
    // Each entry is awaited before the next starts, so states are written back in the order they
    // were recorded. The task owns its copies of the repository pointer and the entries, so it
    // does not depend on its caller staying alive.
    for (const auto& entry : entries) {
        // The entry is copied into the closure because it is used on another thread.
        auto write = onWorker(repository, [entry, restore](DesktopCollectionRepository& target) {
            restore(target, entry);
            return true;
        });
        // The outcome, which would carry an error, is not read; that is what lets the loop go on
        // after a failure.
        co_await write;
    }
}

// Keyed by card rather than by copy, since the favourite flag is shared by all copies of a card.
struct FavoriteEntry {
    CardID cardID;
    bool isFavorite = false;
};

// A copy's trade state before the batch. It serves twice: as the item to write, for its notes, and
// as the state to restore.
struct TradeEntry {
    CollectionItemID id;
    bool isForTrade = false;
    std::optional<std::string> notes;
};

// The same for a sale, with the asking price that has to survive a change of flag.
struct SaleEntry {
    CollectionItemID id;
    bool isForSale = false;
    std::optional<Decimal> askingPrice;
    std::optional<std::string> notes;
};

// Where a copy was before the move. Page and slot are recorded too because the move itself clears
// them.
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
    // The copies go first: if this throws, no photo has been touched, and no remaining copy has
    // lost its file.
    auto removed = target.removeItems(chunk);
    for (auto& copy : removed) {
        try {
            // The bytes are read before the file is deleted, as they are all an undo has to
            // restore the photo from.
            copy.photo = target.photoFile(copy);
            if (copy.photo) {
                target.removePhotoFile(copy);
            }
        } catch (...) {
            // Reached when reading or deleting failed. The file is then still in place, so any
            // bytes already read are dropped. The loop goes on with the next copy.
            copy.photo.reset();
        }
    }
    return removed;
}

QCoro::Task<void> restoreThenReload(DesktopCollectionSelectionActions::PageReload reloadPage, QCoro::Task<void> restore)
{
    // The reload waits for the last restore, so the page shows the finished result and not a state
    // halfway through.
    co_await std::move(restore);
    auto reload = reloadPage();
    co_await std::move(reload);
}

// Runs one undoable batch: writes the items chunk by chunk on workers, then registers the undo that restores the
// recorded states one by one and reloads.
template <typename Item, typename Entry, typename WriteChunk, typename Restore>
QCoro::Task<void> runUndoableBatch(DesktopCollectionSelectionActions::PageReload reloadPage,
                                   QPointer<DesktopBatchEditRunner> runner,
                                   std::shared_ptr<DesktopCollectionRepository> repository,
                                   DesktopBatchProgress::Kind kind, std::vector<Item> items, WriteChunk writeChunk,
                                   const char* undoNameKey, std::vector<Entry> recorded, Restore restore)
{
    // Adapts a plain write function to the runner: each chunk is moved into a closure that runs on
    // a worker. Everything is captured by value because the closure outlives this statement.
    DesktopBatchEditRunner::ChunkWrite<Item> write = [repository, writeChunk](std::vector<Item> chunk) {
        return writeOnWorker(repository, [chunk = std::move(chunk), writeChunk](DesktopCollectionRepository& target) {
            writeChunk(target, chunk);
        });
    };
    const auto total = static_cast<std::int64_t>(items.size());
    auto batch = runner->run<Item>(kind, total, std::move(write), [items] { return items; });
    co_await std::move(batch);
    // The runner can be destroyed while the batch is under way; there is then nothing to register
    // an undo with.
    if (!runner) {
        co_return;
    }
    // `recorded` covers the whole batch, whatever was written. If 20 of 50 items were changed, an
    // undo also writes the other 30, giving them the state they already had. The closure hands
    // copies to the tasks it returns, so they do not rely on its captures.
    runner->registerUndo(undoNameKey, [reloadPage, repository, recorded, restore]() -> QCoro::Task<void> {
        return restoreThenReload(reloadPage, restoreEach(repository, recorded, restore));
    });
}

} // namespace

DesktopCollectionSelectionActions::DesktopCollectionSelectionActions(
    PageReload reloadPage, CollectionPageWorkspace& workspace, std::shared_ptr<DesktopCollectionRepository> repository,
    DesktopCollectionSelectionFlow& selection, DesktopCollectionSheets& sheets, QObject* parent)
    : QObject(parent)
    , m_reloadPage(std::move(reloadPage))
    , m_workspace(workspace)
    , m_repository(std::move(repository))
    , m_selection(selection)
    , m_sheets(sheets)
    , m_batch(nullptr)
{
    // The runner shares this object's feedback centre and reload callback, and its progress is
    // passed on as this object's own signal.
    m_batch = new DesktopBatchEditRunner(&m_workspace.actionFeedback(), m_reloadPage, this);
    connect(m_batch, &DesktopBatchEditRunner::batchProgressChanged, this,
            &DesktopCollectionSelectionActions::batchProgressChanged);
    // A session stores the number of selected items as a fixed value, so a changed selection needs
    // a new session.
    connect(&m_selection, &DesktopCollectionSelectionFlow::selectionGenerationChanged, this,
            &DesktopCollectionSelectionActions::republishCommandSession);
}

DesktopCollectionSelectionActions::~DesktopCollectionSelectionActions() = default;

const std::optional<DesktopBatchProgress>& DesktopCollectionSelectionActions::batchProgress() const
{
    return m_batch->batchProgress();
}

void DesktopCollectionSelectionActions::attachUndoManager(std::shared_ptr<UndoRegistrar> registrar)
{
    m_batch->attachUndoRegistrar(std::move(registrar));
}

void DesktopCollectionSelectionActions::attachSelectionExport(std::shared_ptr<DesktopSelectionExporting> exporter,
                                                              std::shared_ptr<TessavaneFilePanels> panels)
{
    m_exporter = std::move(exporter);
    m_filePanels = std::move(panels);
    // The session contains an export command only while both parts are attached, so it is rebuilt
    // here.
    republishCommandSession();
}

bool DesktopCollectionSelectionActions::offersExport() const
{
    return m_filePanels && m_exporter;
}

void DesktopCollectionSelectionActions::cancelBatch()
{
    m_batch->cancelBatch();
}

QCoro::Task<void> DesktopCollectionSelectionActions::exportSelected()
{
    // Read before the file panel opens, so the export covers what was selected when the command
    // was given.
    std::vector<CollectionItemID> ids = m_selection.orderedSelectedIDs();
    if (ids.empty() || !offersExport()) {
        co_return;
    }
    const auto file = m_filePanels->saveFile("tessavane-selection.json", FileContentType::json);
    // No file was chosen: the command ends without any message.
    if (!file) {
        co_return;
    }
    const QPointer<DesktopCollectionSelectionActions> self(this);
    // A copy of the shared pointer keeps the exporter alive during the wait, even if another is
    // attached or this object goes away.
    auto exporter = m_exporter;
    auto written = exporter->exportSelection(std::move(ids), *file);
    const bool succeeded = co_await std::move(written);
    // The export has finished either way; only the feedback is left out.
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

QCoro::Task<void> DesktopCollectionSelectionActions::applyFavorite(bool isFavorite)
{
    const auto selectedNow = m_selection.selectedRecords();
    if (selectedNow.empty()) {
        co_return;
    }
    std::vector<FavoriteEntry> recorded;
    for (const auto& record : selectedNow) {
        // Several selected copies can be of the same card. Copies of the cards A, A and B give two
        // entries, A and B, so each card is written and restored once, in order of first
        // appearance.
        const bool seen = std::ranges::any_of(
            recorded, [&](const FavoriteEntry& entry) { return entry.cardID == record.item.cardID; });
        if (!seen) {
            recorded.push_back(FavoriteEntry{record.item.cardID, record.ownedCardFavorite});
        }
    }
    std::vector<CardID> cards;
    for (const auto& entry : recorded) {
        cards.push_back(entry.cardID);
    }
    auto batch = runUndoableBatch<CardID>(
        m_reloadPage, m_batch, m_repository, DesktopBatchProgress::Kind::favorite, std::move(cards),
        [isFavorite](DesktopCollectionRepository& target, const std::vector<CardID>& chunk) {
            target.setCardFavorite(chunk, isFavorite);
        },
        "desktop.mark_favorite", std::move(recorded),
        [](DesktopCollectionRepository& target, const FavoriteEntry& entry) {
            target.setCardFavorite(entry.cardID, entry.isFavorite);
        });
    co_await std::move(batch);
}

void DesktopCollectionSelectionActions::requestTrade(bool isForTrade)
{
    // Small selections are changed at once and larger ones wait for confirmation: 9 records go
    // straight to `applyTrade`, while 10 are only stored as a pending change with the flag and the
    // count.
    const auto count = static_cast<std::int64_t>(m_selection.selectedRecords().size());
    if (count == 0) {
        return;
    }
    if (count < 10) {
        // This function is not a coroutine and cannot await the task, so the task is left to run
        // on its own.
        detached(applyTrade(isForTrade), "change the trade flag");
        return;
    }
    m_sheets.setPendingBulkTrade(DesktopPendingBulkTrade{isForTrade, count});
}

QCoro::Task<void> DesktopCollectionSelectionActions::applyTrade(bool isForTrade)
{
    const auto selectedNow = m_selection.selectedRecords();
    if (selectedNow.empty()) {
        co_return;
    }
    // Taken before anything is written; read later, the flags could already be the new ones.
    std::vector<TradeEntry> recorded;
    for (const auto& record : selectedNow) {
        recorded.push_back(TradeEntry{record.id(), record.item.isForTrade, record.item.tradeNotes});
    }
    // Each copy keeps its own notes: only the flag changes.
    auto entries = recorded;
    // The items are whole entries, not just identifiers, because `setForTrade` takes the flag and
    // the notes together. One copy of the list is consumed by the writes and the other is kept for
    // the undo.
    auto batch = runUndoableBatch<TradeEntry>(
        m_reloadPage, m_batch, m_repository, DesktopBatchProgress::Kind::trade, std::move(entries),
        [isForTrade](DesktopCollectionRepository& target, const std::vector<TradeEntry>& chunk) {
            for (const auto& entry : chunk) {
                target.setForTrade(entry.id, isForTrade, entry.notes);
            }
        },
        "desktop.mark_for_trade", std::move(recorded),
        [](DesktopCollectionRepository& target, const TradeEntry& entry) {
            target.setForTrade(entry.id, entry.isForTrade, entry.notes);
        });
    co_await std::move(batch);
}

QCoro::Task<void> DesktopCollectionSelectionActions::applySale(bool isForSale)
{
    const auto selectedNow = m_selection.selectedRecords();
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
    // For a copy not for sale with an asking price of 5, `applySale(true)` writes true and 5, and
    // the undo writes false and 5; the notes are the same both times.
    auto batch = runUndoableBatch<SaleEntry>(
        m_reloadPage, m_batch, m_repository, DesktopBatchProgress::Kind::sale, std::move(entries),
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

QCoro::Task<void> DesktopCollectionSelectionActions::confirmMove()
{
    // Without a chosen destination nothing happens, and the sheet stays open.
    if (!m_sheets.moveDestination()) {
        co_return;
    }
    const auto selectedNow = m_selection.selectedRecords();
    if (selectedNow.empty()) {
        co_return;
    }
    // Copied out of the sheet state, which may change while the batch runs.
    const LocationID destination = *m_sheets.moveDestination();
    std::vector<MoveEntry> recorded;
    std::vector<CollectionItemID> ids;
    for (const auto& record : selectedNow) {
        recorded.push_back(MoveEntry{record.id(), record.item.locationID, record.item.page, record.item.slot});
        ids.push_back(record.id());
    }
    m_sheets.setShowMove(false);
    const QPointer<DesktopCollectionSelectionActions> self(this);
    auto batch = runUndoableBatch<CollectionItemID>(
        m_reloadPage, m_batch, m_repository, DesktopBatchProgress::Kind::move, std::move(ids),
        [destination](DesktopCollectionRepository& target, const std::vector<CollectionItemID>& chunk) {
            // The old page and slot mean nothing in the new location, so both are cleared. A copy
            // from page 3, slot 5 arrives with neither, and the undo returns it to its old
            // location at page 3, slot 5.
            target.move(chunk, destination, std::nullopt, std::nullopt);
        },
        "collection.move", std::move(recorded),
        [](DesktopCollectionRepository& target, const MoveEntry& entry) {
            target.move(entry.id, entry.locationID, entry.page, entry.slot);
        });
    co_await std::move(batch);
    if (!self) {
        co_return;
    }
    // Cleared only after the batch, so that the next move starts without a preselected
    // destination.
    m_sheets.setMoveDestination(std::nullopt);
}

QCoro::Task<void> DesktopCollectionSelectionActions::removeSelected()
{
    // Kept unchanged for the whole coroutine: the list is needed again after the wait, when the
    // selection may be different.
    const std::vector<CollectionItemID> ids = m_selection.orderedSelectedIDs();
    if (ids.empty()) {
        co_return;
    }
    m_sheets.setConfirmRemove(false);
    const QPointer<DesktopCollectionSelectionActions> self(this);
    // Copied from the members because the undo closure can be called after this object is gone.
    const auto reloadPage = m_reloadPage;
    auto repository = m_repository;
    // What the written chunks took away, gathered on the main thread: a failed or cancelled batch can be undone too.
    auto removed = std::make_shared<std::vector<RemovedCollectionItem>>();
    DesktopBatchEditRunner::ChunkWrite<CollectionItemID> write =
        [repository, removed](std::vector<CollectionItemID> chunk) -> QCoro::Task<void> {
        auto removal = onWorker(repository, [chunk = std::move(chunk)](DesktopCollectionRepository& target) {
            return removeWithPhotos(target, chunk);
        });
        auto outcome = co_await removal;
        // The worker hands an exception back as a value. Throwing it again here makes the chunk
        // fail for the runner and skips the insertion below.
        if (outcome.error) {
            std::rethrow_exception(outcome.error);
        }
        // Reached only for chunks that succeeded. If the third chunk fails, the list holds the
        // copies of the first two, and the undo restores exactly those.
        removed->insert(removed->end(), outcome.value->begin(), outcome.value->end());
    };
    auto batch =
        m_batch->run<CollectionItemID>(DesktopBatchProgress::Kind::remove, static_cast<std::int64_t>(ids.size()),
                                       std::move(write), [ids] { return ids; });
    co_await std::move(batch);
    if (!self) {
        co_return;
    }
    // Nothing was taken away when the first chunk failed or the batch was cancelled before it, and
    // an undo entry would then do nothing.
    if (!removed->empty()) {
        m_batch->registerUndo("collection.remove", [reloadPage, repository, removed]() -> QCoro::Task<void> {
            // The list is copied into the restoring task, which therefore does not depend on the
            // shared one.
            return restoreThenReload(reloadPage,
                                     restoreEach(repository, *removed,
                                                 [](DesktopCollectionRepository& target,
                                                    const RemovedCollectionItem& copy) { target.restoreItem(copy); }));
        });
    }
    // Closes the detail view if it shows one of the copies in this batch.
    const auto& shown = m_workspace.showOwnedDetail();
    if (shown && std::ranges::find(ids, *shown) != ids.end()) {
        m_workspace.setShowOwnedDetail(std::nullopt);
    }
    // Done last, as the selection still names the copies the batch was about.
    m_selection.clear();
}

std::string DesktopCollectionSelectionActions::removeQuestion() const
{
    // A single record is asked about by name and quantity, since one entry can stand for several
    // cards; otherwise the question gives the number of selected items.
    if (const auto record = m_selection.selected()) {
        return L10n::Collection::removeOwnedEntry(record->cardName, record->item.quantity);
    }
    return L10n::Desktop::removeN(static_cast<std::int64_t>(m_selection.selection().ids.size()));
}

DesktopCollectionSessionHandle DesktopCollectionSelectionActions::commandSession()
{
    // The workspace holds the session and may call it after this object is destroyed; each closure
    // that uses the pointer then does nothing.
    const QPointer<DesktopCollectionSelectionActions> self(this);
    auto session = std::make_shared<DesktopCollectionSession>();
    session->selectedCount = static_cast<int>(m_selection.selection().ids.size());
    session->selectAll = [self] {
        if (self) {
            self->m_selection.selectAllVisible();
        }
    };
    session->open = [self] {
        // The size is checked when the command runs, not when the session is built, because the
        // selection can change in between. It also guarantees that `begin()` has an element to
        // point to.
        if (self && self->m_selection.selection().ids.size() == 1) {
            self->m_workspace.openOwned(*self->m_selection.selection().ids.begin(), CardDetailOrigin::collection);
        }
    };
    session->edit = [self] {
        if (self && self->m_selection.selection().ids.size() == 1) {
            self->m_sheets.setShowEdit(*self->m_selection.selection().ids.begin());
        }
    };
    // Only opens the sheet; the copies move in `confirmMove`.
    session->move = [self] {
        if (self) {
            self->m_sheets.setShowMove(true);
        }
    };
    session->favorite = [self] {
        if (self) {
            detached(self->applyFavorite(true), "change the favourite flag");
        }
    };
    // Goes through `requestTrade`, so ten or more records ask for confirmation here too.
    session->trade = [self] {
        if (self) {
            self->requestTrade(true);
        }
    };
    session->sale = [self] {
        if (self) {
            detached(self->applySale(true), "change the for-sale flag");
        }
    };
    // Without an exporter and file panels the member stays unset, which is how the session shows
    // that export is not offered.
    if (offersExport()) {
        session->exportSelection = [self] {
            if (self) {
                detached(self->exportSelected(), "export the selected copies");
            }
        };
    }
    // Only raises the question; `removeSelected` does the deleting.
    session->remove = [self] {
        if (self) {
            self->m_sheets.setConfirmRemove(true);
        }
    };
    // Undo is offered only when the history names a next step. The name is fixed at this moment,
    // so the session has to be rebuilt when the history changes. The weak pointer keeps a session
    // from holding the history alive.
    if (const auto& registrar = m_batch->undoRegistrar()) {
        if (auto name = registrar->nextUndoName()) {
            session->undoName = std::move(*name);
            session->undo = [history = std::weak_ptr<UndoRegistrar>(registrar)] {
                if (const auto locked = history.lock()) {
                    locked->undo();
                }
            };
        }
    }
    return session;
}

void DesktopCollectionSelectionActions::setPublishesCommandSession(bool publishes)
{
    // Set before the session goes out, so later changes follow the new state. Switching off
    // withdraws the session by publishing null.
    m_publishesCommandSession = publishes;
    m_workspace.setCollectionSession(publishes ? commandSession() : nullptr);
}

void DesktopCollectionSelectionActions::noteUndoHistoryChanged()
{
    republishCommandSession();
}

void DesktopCollectionSelectionActions::republishCommandSession()
{
    // While publishing is off, a changed selection must not put a session back into the workspace.
    if (m_publishesCommandSession) {
        m_workspace.setCollectionSession(commandSession());
    }
}

} // namespace tessavane
