#pragma once

#include "features/catalog/offline_artwork_prefetch_view_model.h"
#include "models/artwork/artwork_prefetch_scope_summary.h"

#include <QDialog>
#include <QObject>
#include <QPointer>

#include <functional>

namespace tessavane {

// Asks before a scope's missing artwork is downloaded: the scope, the number of card images and the storage they
// will take, with Cancel and Download. Holds no state and calls no service: the two actions are the presenter's.
class OfflineArtworkDownloadConfirmationSheet : public QDialog {
    Q_OBJECT

public:
    OfflineArtworkDownloadConfirmationSheet(const ArtworkPrefetchScopeSummary& summary, std::function<void()> onCancel,
                                            std::function<void()> onConfirm, QWidget* parent = nullptr);

    // The estimate as a file size, zero spelled out.
    static QString storageText(std::int64_t bytes);
};

// Shows the sheet over `host` while the model asks for confirmation: Cancel and closing clear the request, Download
// starts the model's download (which clears it too). Lives as long as the host.
class OfflineArtworkConfirmationPresenter : public QObject {
    Q_OBJECT

public:
    OfflineArtworkConfirmationPresenter(OfflineArtworkPrefetchViewModel* model, QWidget* host);

    OfflineArtworkDownloadConfirmationSheet* sheet() const { return m_sheet; }

private:
    void follow();

    QPointer<OfflineArtworkPrefetchViewModel> m_model;
    QPointer<QWidget> m_host;
    QPointer<OfflineArtworkDownloadConfirmationSheet> m_sheet;
};

} // namespace tessavane
