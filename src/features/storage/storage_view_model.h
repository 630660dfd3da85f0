#pragma once

#include "features/storage/storage_services.h"
#include "models/collection/collection_location.h"
#include "models/collection/collection_view_style.h"

#include <QCoroTask>
#include <QObject>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

class UserActionFeedbackCenter;
class PreferenceStore;

// The storage page's state: every location as the store lists it, the page's grid-or-list style (kept under
// "storage.viewStyle"), the location open in the editor and the deletion waiting for the user's answer. A property
// notifies only when its value changes. Without services nothing loads or changes. Main thread only.
class StorageViewModel : public QObject {
    Q_OBJECT

public:
    // `feedback` shows the deletions' banners; the uninjected center when null.
    StorageViewModel(std::optional<StorageServices> services, PreferenceStore& defaults,
                     UserActionFeedbackCenter* feedback = nullptr, QObject* parent = nullptr);

    const std::vector<CollectionLocation>& locations() const { return m_locations; }
    const std::optional<CollectionLocation>& confirmDelete() const { return m_confirmDelete; }
    const std::optional<LocationID>& moveDestination() const { return m_moveDestination; }
    CollectionViewStyle viewStyle() const { return m_viewStyle; }
    const std::optional<CollectionLocation>& editing() const { return m_editing; }
    // Every location's own cards, "loc-unknown" included, and the cards stored nowhere, so the total is the
    // collection's.
    std::int64_t storedCardCount() const;
    // The cards of "loc-unknown" and the cards stored nowhere (no location, or a deleted one).
    std::int64_t unassignedCardCount() const;
    // The cards stored nowhere, as last loaded.
    std::int64_t unplacedCardCount() const { return m_unplacedCardCount; }

    // What the deletion question names: the cards of the location and of every location inside it, those locations,
    // and where "move the cards" takes them (none: they would be left without a location).
    struct DeleteQuestion {
        std::int64_t cardCount = 0;
        std::vector<std::string> subLocationNames;
        std::optional<std::string> destinationName;
    };
    DeleteQuestion deleteQuestion() const;

    void setConfirmDelete(std::optional<CollectionLocation> location);
    void setMoveDestination(std::optional<LocationID> destination);
    void setEditing(std::optional<CollectionLocation> location);

    // Replaces the list with the store's; a failed read empties it. Never throws.
    QCoro::Task<void> load();
    // Stores the style's text even when it is already the current one.
    void setViewStyle(CollectionViewStyle style);
    // Moves the cards of the location and of every location inside it to `movingTo` (none: no location), deletes them
    // and reloads. Throws the store's error without reloading.
    QCoro::Task<void> deleteLocation(CollectionLocation location, std::optional<LocationID> movingTo);

    // A deletion the user asked for: at once, with its banner, when neither the location nor any location inside it
    // holds cards; otherwise the question waits in `confirmDelete`. The fixed locations are never deleted.
    QCoro::Task<void> requestDelete(CollectionLocation location);
    // The answers to the question: the cards go to `moveCardsDestination` or to no location; each clears the
    // question and runs the deletion with its banner. Nothing without a question.
    QCoro::Task<void> deleteMovingCards();
    QCoro::Task<void> deleteLeavingCards();
    void cancelDelete() { setConfirmDelete(std::nullopt); }

    // The first location in list order that is neither `deleted` nor inside it; none when there is no such location.
    static std::optional<LocationID> moveCardsDestination(const std::vector<CollectionLocation>& locations,
                                                          const LocationID& deleted);

signals:
    void locationsChanged();
    void confirmDeleteChanged();
    void moveDestinationChanged();
    void viewStyleChanged();
    void editingChanged();

private:
    QCoro::Task<void> deleteWithFeedback(CollectionLocation location, std::optional<LocationID> movingTo);
    void setLocations(std::vector<CollectionLocation> locations, std::int64_t unplacedCardCount);
    UserActionFeedbackCenter& feedback() const;

    std::optional<StorageServices> m_services;
    PreferenceStore& m_defaults;
    UserActionFeedbackCenter* m_feedback;
    std::vector<CollectionLocation> m_locations;
    std::int64_t m_unplacedCardCount = 0;
    std::optional<CollectionLocation> m_confirmDelete;
    std::int64_t m_confirmDeleteCardCount = 0;
    std::optional<LocationID> m_moveDestination;
    CollectionViewStyle m_viewStyle;
    std::optional<CollectionLocation> m_editing;
};

} // namespace tessavane
