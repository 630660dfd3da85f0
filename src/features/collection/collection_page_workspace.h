#pragma once

#include "features/collection/desktop_collection_session.h"
#include "foundation/ids/typed_id.h"
#include "models/card_details/card_detail_origin.h"
#include "ui/navigation/desktop_destination.h"

#include <QObject>

#include <optional>

namespace tessavane {

class CollectionBrowseSession;
class UserActionFeedbackCenter;

// What the collection page reads and writes of the main window's navigation state; the window's workspace
// implements it, so the page needs nothing of the shell around it. Main thread only.
class CollectionPageWorkspace : public QObject {
    Q_OBJECT

public:
    explicit CollectionPageWorkspace(QObject* parent = nullptr);
    ~CollectionPageWorkspace() override;

    virtual CollectionBrowseSession& collectionBrowse() const = 0;
    virtual UserActionFeedbackCenter& actionFeedback() const = 0;

    virtual DesktopDestination destination() const = 0;
    virtual void setDestination(DesktopDestination destination) = 0;
    virtual bool searchFocused() const = 0;
    virtual void setSearchFocused(bool focused) = 0;
    virtual const std::optional<CollectionItemID>& showOwnedDetail() const = 0;
    virtual void setShowOwnedDetail(std::optional<CollectionItemID> item) = 0;
    virtual void setShowLocationDetail(std::optional<LocationID> location) = 0;
    // Records the origin, then requests the owned copy's page.
    virtual void openOwned(const CollectionItemID& item, CardDetailOrigin origin) = 0;
    // The page's session while it is shown, null otherwise.
    virtual void setCollectionSession(DesktopCollectionSessionHandle session) = 0;

signals:
    void searchFocusedChanged();
};

} // namespace tessavane
