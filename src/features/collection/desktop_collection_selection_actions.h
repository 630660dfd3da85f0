#pragma once

#include "features/collection/desktop_collection_session.h"
#include "models/collection/collection_item_record.h"
#include "models/collection/desktop_batch_progress.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tessavane {

class CollectionPageWorkspace;
class DesktopBatchEditRunner;
class DesktopCollectionRepository;
class DesktopCollectionSelectionFlow;
class DesktopCollectionSheets;
class DesktopSelectionExporting;
class TessavaneFilePanels;
class UndoRegistrar;

// The collection page's actions on its selection: favourite, trade, sale, move, removal and export, each run as one
// batch with progress, a result banner and undo, and the command session the menus act on. An empty selection does
// nothing. Trade and sale change only the flags: notes and asking prices stay. Main thread only.
class DesktopCollectionSelectionActions : public QObject {
    Q_OBJECT

public:
    // Reloads the page keeping its index after a batch and its undo; it does nothing once the page is gone.
    using PageReload = std::function<QCoro::Task<void>()>;

    // `selection` and `sheets` belong to the page `reloadPage` reloads.
    DesktopCollectionSelectionActions(PageReload reloadPage, CollectionPageWorkspace& workspace,
                                      std::shared_ptr<DesktopCollectionRepository> repository,
                                      DesktopCollectionSelectionFlow& selection, DesktopCollectionSheets& sheets,
                                      QObject* parent = nullptr);
    ~DesktopCollectionSelectionActions() override;

    const std::optional<DesktopBatchProgress>& batchProgress() const;

    // Without a registrar, edits run the same and register no undo.
    void attachUndoManager(std::shared_ptr<UndoRegistrar> registrar);
    // The export of the selection and the panel that asks for its file; no export is offered until both are given.
    void attachSelectionExport(std::shared_ptr<DesktopSelectionExporting> exporter,
                               std::shared_ptr<TessavaneFilePanels> panels);
    bool offersExport() const;

    QCoro::Task<void> exportSelected();
    QCoro::Task<void> applyFavorite(bool isFavorite);
    // Ten or more copies wait for confirmation in the sheets' `pendingBulkTrade`; fewer are changed at once.
    void requestTrade(bool isForTrade);
    QCoro::Task<void> applyTrade(bool isForTrade);
    QCoro::Task<void> applySale(bool isForSale);
    QCoro::Task<void> confirmMove();
    // Removes the selected copies; undoing it puts them back with their photos and everything removed with them.
    QCoro::Task<void> removeSelected();
    // The question before a removal: it names the card when the one selected copy is on the page, else counts.
    std::string removeQuestion() const;
    void cancelBatch();

    // While on, the workspace carries this page's session, renewed with every change of the selection.
    void setPublishesCommandSession(bool publishes);
    // Renews the published session after the undo history changed.
    void noteUndoHistoryChanged();

Q_SIGNALS:
    void batchProgressChanged();

private:
    // What the menu commands act on; export is left empty while it is not offered, undo while there is nothing to
    // undo.
    DesktopCollectionSessionHandle commandSession();
    void republishCommandSession();

    PageReload m_reloadPage;
    CollectionPageWorkspace& m_workspace;
    std::shared_ptr<DesktopCollectionRepository> m_repository;
    DesktopCollectionSelectionFlow& m_selection;
    DesktopCollectionSheets& m_sheets;
    DesktopBatchEditRunner* m_batch;
    std::shared_ptr<DesktopSelectionExporting> m_exporter;
    std::shared_ptr<TessavaneFilePanels> m_filePanels;
    bool m_publishesCommandSession = false;
};

} // namespace tessavane
