/*
 * Loads the stored locations and runs one move at a time, as coroutines that can still be waiting
 * when the model is destroyed. load() and move() therefore hold a QPointer across their co_await
 * and touch members afterwards only while it is set. Changes reach the sheet through
 * locationsChanged and movingChanged.
 */
#include "features/storage/move_card_model.h"

#include "data/repositories/collection_repository.h"
#include "features/feedback/user_action_feedback_center.h"
#include "ui/properties/assign_property.h"

#include <QPointer>

#include <utility>

namespace tessavane {

MoveCardModel::MoveCardModel(CollectionItemID itemID, std::optional<StorageServices> services,
                             UserActionFeedbackCenter* feedback, QObject* parent)
    : QObject(parent)
    , m_itemID(std::move(itemID))
    , m_services(std::move(services))
    , m_feedback(feedback)
{
}

void MoveCardModel::setMoving(bool moving)
{
    assignProperty(this, m_moving, moving, &MoveCardModel::movingChanged);
}

QCoro::Task<void> MoveCardModel::load()
{
    const QPointer<MoveCardModel> self(this);
    std::vector<CollectionLocation> loaded;
    if (m_services) {
        auto reading = readLocationsOrNone(*m_services);
        loaded = co_await reading;
    }
    // An equal list sends no signal, so the sheet keeps the buttons it has. Without services the
    // result stays empty.
    if (self && self->m_locations != loaded) {
        self->m_locations = std::move(loaded);
        emit self->locationsChanged();
    }
}

QCoro::Task<bool> MoveCardModel::move(LocationID destination)
{
    if (m_moving || !m_services) {
        co_return false;
    }
    const QPointer<MoveCardModel> self(this);
    // Set before the first co_await, so a second call made while this one waits ends with false at
    // the check above.
    setMoving(true);
    UserActionFeedbackCenter& center = m_feedback ? *m_feedback : UserActionFeedbackCenter::uninjected();
    // The work holds its own copies of the services, item and destination, so it reads nothing
    // from the model while it runs.
    UserActionFeedbackCenter::Work work = [services = *m_services, item = m_itemID,
                                           destination]() -> QCoro::Task<void> {
        auto moving = storageCall(services, [item, destination](const StorageServices& s) {
            s.collection->move(item, destination, std::nullopt, std::nullopt);
        });
        co_await moving;
    };
    QCoro::Task<bool> running = center.perform(std::nullopt, LocalizableResource{"feedback.card_moved"},
                                               LocalizableResource{"feedback.unable_to_move_card"}, "move_card", work);
    const bool moved = co_await running;
    if (self) {
        self->setMoving(false);
    }
    co_return moved;
}

} // namespace tessavane
