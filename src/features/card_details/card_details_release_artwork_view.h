#pragma once

#include "features/artwork/catalog_image_loading.h"
#include "features/card_details/catalog_navigation.h"
#include "models/card_details/card_details_release_artwork.h"
#include "models/catalog/catalog_card.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QAbstractButton;
class QBoxLayout;

namespace tessavane {

// The card's series and set logos, each a link to the series or set page ("cardDetails.series",
// "cardDetails.set"); logos are read from disk only, never fetched.
class CardDetailsReleaseArtwork : public QWidget {
    Q_OBJECT

public:
    CardDetailsReleaseArtwork(const CatalogCardDetail& catalog, CatalogNavigationClient navigation,
                              QWidget* parent = nullptr, std::shared_ptr<const CatalogImageLoading> loading = nullptr);

    // In the plan's order.
    const std::vector<CardDetailsReleaseMark>& marks() const { return m_marks; }
    const std::vector<QAbstractButton*>& links() const { return m_links; }

private:
    std::vector<CardDetailsReleaseMark> m_marks;
    std::vector<QAbstractButton*> m_links;
};

// The header's notice that the card's artwork is not on disk, with the button that downloads it, or a progress
// indicator while the download runs ("cardDetails.missingArtwork").
class CardDetailsMissingArtworkCard : public QWidget {
    Q_OBJECT

public:
    CardDetailsMissingArtworkCard(bool isDownloading, std::function<void()> onDownload, QWidget* parent = nullptr);

    // Null while downloading.
    QAbstractButton* downloadButton() const { return m_download; }
    // Whether heading and action share one row.
    bool isSingleRow() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void chooseArrangement(int width);

    QWidget* m_heading = nullptr;
    QWidget* m_action = nullptr;
    QAbstractButton* m_download = nullptr;
    QBoxLayout* m_arrangement = nullptr;
};

} // namespace tessavane
