#include "features/storage/storage_view_model.h"

#include "data/repositories/collection_repository.h"
#include "data/repositories/location_inventory_repository.h"
#include "features/feedback/user_action_feedback_center.h"
#include "foundation/concurrency/cancellation.h"
#include "foundation/preferences/preference_store.h"
#include "models/collection/storage_view_preferences.h"

#include <QPointer>

#include <set>
#include <utility>

namespace tessavane {
namespace {

template <typename Value> bool storageAssign(Value& field, Value value)
{
    if (field == value) {
        return false;
    }
    field = std::move(value);
    return true;
}

// The location and every location below it, by parent links in the loaded list; a cycle ends the walk.
std::set<std::string> subtreeIDs(const std::vector<CollectionLocation>& locations, const LocationID& root)
{
    std::set<std::string> inside{root.rawValue()};
    bool grew = true;
    while (grew) {
        grew = false;
        for (const auto& location : locations) {
            if (location.parentID && inside.contains(location.parentID->rawValue()) &&
                inside.insert(location.id.rawValue()).second) {
                grew = true;
            }
        }
    }
    return inside;
}

} // namespace

StorageViewModel::StorageViewModel(std::optional<StorageServices> services, PreferenceStore& defaults,
                                   UserActionFeedbackCenter* feedback, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_defaults(defaults)
    , m_feedback(feedback)
    , m_viewStyle(StorageViewPreferences::viewStyle(defaults))
{
}

std::int64_t StorageViewModel::storedCardCount() const
{
    std::int64_t total = 0;
    for (const auto& location : m_locations) {
        total += location.cardCount;
    }
    return total + m_unplacedCardCount;
}

std::int64_t StorageViewModel::unassignedCardCount() const
{
    for (const auto& location : m_locations) {
        if (location.id == CollectionLocation::unknownID) {
            return location.cardCount + m_unplacedCardCount;
        }
    }
    return m_unplacedCardCount;
}

StorageViewModel::DeleteQuestion StorageViewModel::deleteQuestion() const
{
    DeleteQuestion question;
    if (!m_confirmDelete) {
        return question;
    }
    question.cardCount = m_confirmDeleteCardCount;
    const auto inside = subtreeIDs(m_locations, m_confirmDelete->id);
    for (const auto& location : m_locations) {
        if (location.id != m_confirmDelete->id && inside.contains(location.id.rawValue())) {
            question.subLocationNames.push_back(location.name);
        }
    }
    if (const auto destination = moveCardsDestination(m_locations, m_confirmDelete->id)) {
        for (const auto& location : m_locations) {
            if (location.id == *destination) {
                question.destinationName = location.name;
                break;
            }
        }
    }
    return question;
}

void StorageViewModel::setConfirmDelete(std::optional<CollectionLocation> location)
{
    if (storageAssign(m_confirmDelete, std::move(location))) {
        emit confirmDeleteChanged();
    }
}

void StorageViewModel::setMoveDestination(std::optional<LocationID> destination)
{
    if (storageAssign(m_moveDestination, std::move(destination))) {
        emit moveDestinationChanged();
    }
}

void StorageViewModel::setEditing(std::optional<CollectionLocation> location)
{
    if (storageAssign(m_editing, std::move(location))) {
        emit editingChanged();
    }
}

void StorageViewModel::setLocations(std::vector<CollectionLocation> locations, std::int64_t unplacedCardCount)
{
    const bool listChanged = storageAssign(m_locations, std::move(locations));
    if (storageAssign(m_unplacedCardCount, unplacedCardCount) || listChanged) {
        emit locationsChanged();
    }
}

QCoro::Task<void> StorageViewModel::load()
{
    if (!m_services) {
        co_return;
    }
    const QPointer<StorageViewModel> self(this);
    auto reading = readLocationsOrNone(*m_services);
    std::vector<CollectionLocation> loaded = co_await reading;
    if (!self) {
        co_return;
    }
    std::int64_t unplaced = 0;
    if (self->m_services->inventory) {
        try {
            auto counting = storageCall(*self->m_services,
                                        [](const StorageServices& s) { return s.inventory->unplacedCardCount(); });
            unplaced = co_await counting;
        } catch (...) {
            unplaced = 0;
        }
    }
    if (self) {
        self->setLocations(std::move(loaded), unplaced);
    }
}

void StorageViewModel::setViewStyle(CollectionViewStyle style)
{
    if (storageAssign(m_viewStyle, style)) {
        emit viewStyleChanged();
    }
    m_defaults.setText(StorageViewPreferences::viewStyleKey, std::string(toString(style)));
}

QCoro::Task<void> StorageViewModel::deleteLocation(CollectionLocation location, std::optional<LocationID> movingTo)
{
    if (!m_services) {
        co_return;
    }
    const QPointer<StorageViewModel> self(this);
    auto deleting = storageCall(*m_services, [id = location.id, movingTo](const StorageServices& s) {
        s.collection->deleteLocation(id, movingTo);
    });
    co_await deleting;
    if (self) {
        auto reloading = self->load();
        co_await reloading;
    }
}

QCoro::Task<void> StorageViewModel::requestDelete(CollectionLocation location)
{
    if (!m_services || CollectionLocation::isFixedLocation(location.id)) {
        co_return;
    }
    const QPointer<StorageViewModel> self(this);
    // Cards in sub-locations lose their place as well, so they are asked about too; an unreadable total asks.
    std::int64_t held = 1;
    try {
        auto counting = storageCall(
            *m_services, [id = location.id](const StorageServices& s) { return s.inventory->subtreeCardCount(id); });
        held = co_await counting;
    } catch (...) {
    }
    if (!self) {
        co_return;
    }
    if (held > 0) {
        self->m_confirmDeleteCardCount = held;
        self->setConfirmDelete(std::move(location));
        co_return;
    }
    auto deleting = self->deleteWithFeedback(std::move(location), std::nullopt);
    co_await deleting;
}

QCoro::Task<void> StorageViewModel::deleteMovingCards()
{
    if (!m_confirmDelete) {
        co_return;
    }
    CollectionLocation location = *m_confirmDelete;
    setMoveDestination(moveCardsDestination(m_locations, location.id));
    const auto destination = m_moveDestination;
    setConfirmDelete(std::nullopt);
    auto deleting = deleteWithFeedback(std::move(location), destination);
    co_await deleting;
}

QCoro::Task<void> StorageViewModel::deleteLeavingCards()
{
    if (!m_confirmDelete) {
        co_return;
    }
    CollectionLocation location = *m_confirmDelete;
    setConfirmDelete(std::nullopt);
    auto deleting = deleteWithFeedback(std::move(location), std::nullopt);
    co_await deleting;
}

std::optional<LocationID> StorageViewModel::moveCardsDestination(const std::vector<CollectionLocation>& locations,
                                                                 const LocationID& deleted)
{
    const auto inside = subtreeIDs(locations, deleted);
    for (const auto& location : locations) {
        if (!inside.contains(location.id.rawValue())) {
            return location.id;
        }
    }
    return std::nullopt;
}

QCoro::Task<void> StorageViewModel::deleteWithFeedback(CollectionLocation location, std::optional<LocationID> movingTo)
{
    const QPointer<StorageViewModel> self(this);
    UserActionFeedbackCenter::Work work = [self, location = std::move(location), movingTo]() -> QCoro::Task<void> {
        if (!self) {
            throw CancellationError();
        }
        auto deleting = self->deleteLocation(location, movingTo);
        co_await deleting;
    };
    QCoro::Task<bool> running =
        feedback().perform(std::nullopt, LocalizableResource{"feedback.location_deleted"},
                           LocalizableResource{"feedback.unable_to_delete_location"}, "delete_location", work);
    co_await running;
}

UserActionFeedbackCenter& StorageViewModel::feedback() const
{
    return m_feedback ? *m_feedback : UserActionFeedbackCenter::uninjected();
}

} // namespace tessavane
