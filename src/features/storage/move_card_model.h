#pragma once

#include "features/storage/storage_services.h"
#include "models/collection/collection_location.h"

#include <QCoroTask>
#include <QObject>

#include <optional>
#include <vector>

namespace tessavane {

class UserActionFeedbackCenter;

// The move sheet's state: every stored location as a destination of one owned copy, and the move in flight. Main
// thread only.
class MoveCardModel : public QObject {
    Q_OBJECT

public:
    // `feedback` shows the move's banners; the uninjected center when null.
    MoveCardModel(CollectionItemID itemID, std::optional<StorageServices> services,
                  UserActionFeedbackCenter* feedback = nullptr, QObject* parent = nullptr);

    const CollectionItemID& itemID() const { return m_itemID; }
    // In the store's order, unfiltered; empty when the read failed.
    const std::vector<CollectionLocation>& locations() const { return m_locations; }
    bool isMoving() const { return m_moving; }

    QCoro::Task<void> load();
    // Moves the copy to the location, without page or slot, with its banners; true when it moved. Refused while a
    // move runs, so one press moves the copy once.
    QCoro::Task<bool> move(LocationID destination);

signals:
    void locationsChanged();
    void movingChanged();

private:
    void setMoving(bool moving);

    CollectionItemID m_itemID;
    std::optional<StorageServices> m_services;
    UserActionFeedbackCenter* m_feedback;
    std::vector<CollectionLocation> m_locations;
    bool m_moving = false;
};

} // namespace tessavane
