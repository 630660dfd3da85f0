#pragma once

#include "features/dashboard/home_quick_look_rail.h"
#include "features/owned_copies/card_ownership_image_model.h"
#include "features/owned_copies/owned_copies_dependencies.h"
#include "foundation/ids/typed_id.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <cstdint>

class QLabel;
class QShortcut;
class QStackedWidget;

namespace tessavane {

class CardOwnershipImageView;
class CollectionItemViewModel;
class DesktopPageScroll;

// The compact panel of one owned copy beside a page: a header with the card's name and the expand and close
// controls, then, once the copy has loaded, its picture (photo or catalog artwork), name and set, quick facts with
// its value, and the two actions again as buttons; a progress indicator until then. It loads the copy itself through
// `CollectionItemViewModel`, again each time it comes on screen or is given another copy; the picture starts on the
// catalog artwork and turns to the preferred source once loaded. Escape calls `close`; with a copy loaded, Return
// calls `expand`. Read-only; fills what it is given. Identifier: "cardQuickDetailRail".
class CardQuickDetailRail : public QWidget {
    Q_OBJECT

public:
    // Without dependencies nothing loads and the progress indicator stays.
    CardQuickDetailRail(CollectionItemID itemID, HomeQuickLookRail::Actions actions,
                        std::optional<OwnedCopiesDependencies> dependencies, QWidget* parent = nullptr);
    ~CardQuickDetailRail() override;

    const CollectionItemID& itemID() const { return m_itemID; }
    // Another copy: the picture goes back to the catalog artwork and the copy loads.
    void setItemID(CollectionItemID itemID);
    CollectionItemViewModel* model() const;
    CardOwnershipImageSource imageSource() const { return m_imageSource; }
    // The scrolling body once a copy is shown, else null.
    QWidget* body() const { return m_body; }

    // One run of the load task: resets the picture, makes the model for the copy when it has none for it, loads it
    // and turns the picture to the preferred source.
    QCoro::Task<void> load();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* header();
    void showModel();
    void scheduleShowModel();
    QWidget* railBody(const CollectionItemRecord& record);
    void expand();
    void close();

    CollectionItemID m_itemID;
    HomeQuickLookRail::Actions m_actions;
    std::optional<OwnedCopiesDependencies> m_dependencies;
    QPointer<CollectionItemViewModel> m_model;
    CardOwnershipImageSource m_imageSource = CardOwnershipImageSource::catalog;
    std::int64_t m_loadRun = 0;
    bool m_showPending = false;

    QLabel* m_title = nullptr;
    QStackedWidget* m_content = nullptr;
    QWidget* m_progress = nullptr;
    DesktopPageScroll* m_scroll = nullptr;
    QWidget* m_body = nullptr;
    CardOwnershipImageView* m_picture = nullptr;
    QShortcut* m_returnShortcut = nullptr;
};

// The rail as the home page's quick look and the collection page's inspector make it.
HomeQuickLookRail::Factory cardQuickDetailRailFactory(OwnedCopiesDependencies dependencies);

} // namespace tessavane
