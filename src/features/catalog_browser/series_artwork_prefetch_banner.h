#pragma once

#include <QCoroTask>
#include <QWidget>

namespace tessavane {

class CatalogBrowserViewModel;

// Where the browser page offers the offline download of the shown series' artwork, below its toolbar.
class SeriesArtworkPrefetchBanner : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;

    // Finds the series the page shows (its scope, or the series filter) and loads that series' artwork summary.
    virtual QCoro::Task<void> refreshPrefetch(const CatalogBrowserViewModel* model) = 0;
};

// Empty implementation until offline artwork exists: there is no prefetch coordinator to ask, so it never shows and
// its refresh does nothing.
class UnbuiltSeriesArtworkPrefetchBanner final : public SeriesArtworkPrefetchBanner {
    Q_OBJECT

public:
    explicit UnbuiltSeriesArtworkPrefetchBanner(QWidget* parent = nullptr);

    QCoro::Task<void> refreshPrefetch(const CatalogBrowserViewModel* model) override;
};

} // namespace tessavane
