/*
 * Holds the values of a location form and turns them into the record that is stored. The setters
 * signal real changes, which lets a view write to the model and follow it without looping. Loading
 * fills the list of locations first and the edited location's own values second. Saving fixes the
 * record before its first wait and hands the write to the feedback center, so the write does not
 * depend on the model staying alive.
 */
#include "features/storage/location_editor_model.h"

#include "data/repositories/collection_repository.h"
#include "features/feedback/user_action_feedback_center.h"
#include "foundation/ids/uuid.h"
#include "foundation/text/text_folding.h"
#include "ui/properties/assign_property.h"

#include <QPointer>

#include <set>
#include <utility>

namespace tessavane {

LocationEditorModel::LocationEditorModel(std::optional<CollectionLocation> existing,
                                         std::optional<StorageServices> services, UserActionFeedbackCenter* feedback,
                                         QObject* parent)
    : QObject(parent)
    , m_existing(std::move(existing))
    , m_services(std::move(services))
    , m_feedback(feedback)
{
}

void LocationEditorModel::setName(std::string name)
{
    assignProperty(this, m_name, std::move(name), &LocationEditorModel::nameChanged);
}

void LocationEditorModel::setKind(LocationKind kind)
{
    assignProperty(this, m_kind, kind, &LocationEditorModel::kindChanged);
}

void LocationEditorModel::setParentID(std::optional<LocationID> parentID)
{
    assignProperty(this, m_parentID, std::move(parentID), &LocationEditorModel::parentIDChanged);
}

void LocationEditorModel::setSaving(bool saving)
{
    assignProperty(this, m_saving, saving, &LocationEditorModel::savingChanged);
}

std::vector<CollectionLocation> LocationEditorModel::parentChoices() const
{
    // A new location has nothing inside it yet, so no choice can close a cycle.
    if (!m_existing) {
        return m_locations;
    }
    // Grows the set of excluded ids until a pass adds none, since a child may be listed before its
    // parent. Editing A with the list C (in B), B (in A), D: the first pass adds B, the second
    // adds C, the third adds nothing, and D is offered. An id is inserted once at most, so the
    // loop ends even if the stored parents form a ring.
    std::set<std::string> inside{m_existing->id.rawValue()};
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& location : m_locations) {
            if (location.parentID && inside.contains(location.parentID->rawValue()) &&
                inside.insert(location.id.rawValue()).second) {
                grew = true;
            }
        }
    }
    std::vector<CollectionLocation> choices;
    for (const auto& location : m_locations) {
        if (!inside.contains(location.id.rawValue())) {
            choices.push_back(location);
        }
    }
    return choices;
}

bool LocationEditorModel::canSave() const
{
    return !m_saving && !Text::isBlank(m_name);
}

CollectionLocation LocationEditorModel::record() const
{
    CollectionLocation location;
    if (m_existing) {
        location = *m_existing;
    } else {
        // Every call for a new location draws another id, so a caller that needs one identity must
        // keep the record it got.
        location.id = LocationID(UUID::random().lowercasedString());
        // With four locations loaded the new one gets 4, one past the positions 0 to 3.
        location.sortOrder = static_cast<std::int64_t>(m_locations.size());
        location.notes = std::nullopt;
        location.layoutColumns = 3;
        location.layoutRows = 3;
        location.cardCount = 0;
    }
    location.parentID = m_parentID;
    location.name = Text::trimmed(m_name);
    location.kind = m_kind;
    // Built from the name trimmed just above, so that assignment must come first. The path holds
    // this name alone, without the parent's, also when editing.
    location.pathNames = {location.name};
    return location;
}

QCoro::Task<void> LocationEditorModel::load()
{
    const QPointer<LocationEditorModel> self(this);
    std::vector<CollectionLocation> loaded;
    if (m_services) {
        auto reading = readLocationsOrNone(*m_services);
        loaded = co_await reading;
    }
    if (!self) {
        co_return;
    }
    // The list is announced before the parent is set below, so a picker already has the parent's
    // row when it is told to select it.
    if (self->m_locations != loaded) {
        self->m_locations = std::move(loaded);
        emit self->locationsChanged();
    }
    if (self->m_existing) {
        self->setName(self->m_existing->name);
        self->setKind(self->m_existing->kind);
        self->setParentID(self->m_existing->parentID);
    }
}

QCoro::Task<bool> LocationEditorModel::save()
{
    if (!canSave() || !m_services) {
        co_return false;
    }
    const QPointer<LocationEditorModel> self(this);
    // Record and mode are taken now, so edits made while the write runs do not reach it.
    const CollectionLocation location = record();
    const bool editing = isEditing();
    // Set before the first wait, so a second save started meanwhile is refused by canSave.
    setSaving(true);
    UserActionFeedbackCenter& center = m_feedback ? *m_feedback : UserActionFeedbackCenter::uninjected();
    // A coroutine lambda reads its captures from the lambda object, which therefore has to outlive
    // the run. Held in a local, it stays in this coroutine's frame until the wait below is over.
    UserActionFeedbackCenter::Work work = [services = *m_services, location, editing]() -> QCoro::Task<void> {
        auto writing = storageCall(services, [location, editing](const StorageServices& s) {
            if (editing) {
                s.collection->updateLocation(location);
            } else {
                s.collection->insertLocation(location);
            }
        });
        co_await writing;
    };
    QCoro::Task<bool> running = center.perform(
        std::nullopt, LocalizableResource{editing ? "feedback.location_updated" : "feedback.location_created"},
        LocalizableResource{"feedback.unable_to_update_location"}, "save_location", work);
    const bool saved = co_await running;
    // The sheet owning the model may have closed during the write; the result is still returned,
    // but the flag is touched only on a live model.
    if (self) {
        self->setSaving(false);
    }
    co_return saved;
}

} // namespace tessavane
