#pragma once

#include "features/collection_item/add_to_collection_view.h"
#include "features/collection_item/add_to_collection_view_model.h"
#include "features/scanner/desktop_scan_job.h"

#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;
class QStackedLayout;
class QStackedWidget;

namespace tessavane {

class CatalogImageView;
class DesktopPageScroll;
class DesktopScanAddSheetPresenter;
class DesktopScanImportViewModel;
class DesktopScanMatchDetails;
class DesktopScanPictureCache;
class DesktopScanReviewNavigationBar;
class DesktopScanReviewPictureView;
class ReviewComparisonColumns;
class SettingsRepository;
class TzPrimaryButton;

// The review of one scan on the scan import page: a title row with the "Review n of m" navigation, then loading,
// the comparison of the catalog candidate ("scan.review.catalogImage" and its footer) with the scanned picture
// ("scan.review.userImage", decoded at 900 px on a worker and kept per job), the confirm ("scan.confirm.card") and
// not-in-catalog ("scan.review.notInCatalog") controls between them, and the scrolling match details below; or an
// empty state while nothing is selected. Confirming opens the add sheet. Keeps no data but its flags; the model
// must outlive it.
class DesktopScanReviewPanel : public QWidget {
    Q_OBJECT

public:
    static constexpr int reviewPictureMaxPixel = 900;

    struct Services {
        // What the add sheet reaches; its collection services come from the launch.
        AddToCollectionViewServices addSheet;
        // Where the catalog search remembers its page size; not remembered when null.
        std::shared_ptr<SettingsRepository> settings;
    };

    DesktopScanReviewPanel(DesktopScanImportViewModel& model, Services services, QWidget* parent = nullptr);
    ~DesktopScanReviewPanel() override;

    // What the confirm button does, and what the page's Return key calls: confirms the active match unless the
    // review actions are disabled.
    void confirmActiveMatch();
    // Whether the manual catalog search field holds the focus.
    bool catalogSearchFocused() const { return m_catalogSearchFocused; }
    bool showOthers() const;

    QPushButton* confirmButton() const;
    QPushButton* createCardButton() const { return m_createCard; }
    DesktopScanMatchDetails* details() const { return m_details; }
    DesktopScanAddSheetPresenter& addSheet() const { return *m_addSheet; }
    const DesktopScanPictureCache& reviewPictures() const { return *m_pictures; }

Q_SIGNALS:
    // The edit-image button was pressed; the page opens its crop editor.
    void editImageRequested();
    void catalogSearchFocusChanged(bool focused);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class State { loading, reviewing, nothingSelected };

    void buildTitleRow();
    void buildContent();
    QWidget* buildComparison();
    void sync();
    void syncCatalogSide(const DesktopScanJob& job);
    void syncFooter(const DesktopScanJob& job);
    void syncScannedPicture();
    void syncEnablement();
    State state() const;
    bool showsMatchActions() const;
    void reportSearchFocus(bool focused);

    DesktopScanImportViewModel& m_model;
    // The display pictures, and the previews that stand in for them.
    DesktopScanPictureCache* m_pictures;
    DesktopScanPictureCache* m_previewPictures;
    DesktopScanAddSheetPresenter* m_addSheet;
    std::shared_ptr<SettingsRepository> m_settings;
    bool m_catalogSearchFocused = false;

    DesktopScanReviewNavigationBar* m_titleNavigation = nullptr;
    DesktopScanReviewNavigationBar* m_bottomNavigation = nullptr;
    QStackedWidget* m_states = nullptr;
    QWidget* m_loadingPage = nullptr;
    QWidget* m_reviewPage = nullptr;
    QWidget* m_emptyPage = nullptr;
    ReviewComparisonColumns* m_columns = nullptr;
    QWidget* m_catalogImage = nullptr;
    QStackedLayout* m_catalogImageStates = nullptr;
    CatalogImageView* m_catalogArtwork = nullptr;
    DesktopScanReviewPictureView* m_catalogPhoto = nullptr;
    QWidget* m_footer = nullptr;
    QLabel* m_footerName = nullptr;
    QLabel* m_footerSet = nullptr;
    QLabel* m_footerRarity = nullptr;
    QLabel* m_footerFinish = nullptr;
    QLabel* m_footerConfidence = nullptr;
    QLabel* m_footerStrong = nullptr;
    // The question an unsure match asks before it can be confirmed, and the answer that the suggestion is the card.
    QLabel* m_choiceQuestion = nullptr;
    QPushButton* m_chooseSuggested = nullptr;
    QPushButton* m_otherMatches = nullptr;
    QWidget* m_confirmSlot = nullptr;
    QWidget* m_rejectSlot = nullptr;
    TzPrimaryButton* m_confirm = nullptr;
    QPushButton* m_createCard = nullptr;
    DesktopScanReviewPictureView* m_scannedImage = nullptr;
    QPushButton* m_editImage = nullptr;
    DesktopPageScroll* m_detailsScroll = nullptr;
    DesktopScanMatchDetails* m_details = nullptr;
};

} // namespace tessavane
