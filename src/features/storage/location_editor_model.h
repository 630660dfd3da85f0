#pragma once

#include "features/storage/storage_services.h"
#include "models/collection/collection_location.h"

#include <QCoroTask>
#include <QObject>

#include <optional>
#include <string>
#include <vector>

namespace tessavane {

class UserActionFeedbackCenter;

// The location editor's state: the name, kind and parent being edited, the stored locations the parent picker offers
// and the save in flight. Creates a location when given none, else edits that one and carries its other fields over.
// Main thread only.
class LocationEditorModel : public QObject {
    Q_OBJECT

public:
    // `feedback` shows the save's banners; the uninjected center when null.
    LocationEditorModel(std::optional<CollectionLocation> existing, std::optional<StorageServices> services,
                        UserActionFeedbackCenter* feedback = nullptr, QObject* parent = nullptr);

    bool isEditing() const { return m_existing.has_value(); }
    const std::optional<CollectionLocation>& existing() const { return m_existing; }
    const std::string& name() const { return m_name; }
    LocationKind kind() const { return m_kind; }
    const std::optional<LocationID>& parentID() const { return m_parentID; }
    const std::vector<CollectionLocation>& locations() const { return m_locations; }
    bool isSaving() const { return m_saving; }

    void setName(std::string name);
    void setKind(LocationKind kind);
    void setParentID(std::optional<LocationID> parentID);

    // The stored locations a parent may be chosen from: in edit mode neither the location itself nor any location
    // inside it, so the tree keeps no cycle.
    std::vector<CollectionLocation> parentChoices() const;
    // A name that is not blank, and no save running.
    bool canSave() const;
    // What a save writes: a new lower-case UUID, sort order after the loaded locations and a 3 × 3 layout for a new
    // location; the edited location's other fields otherwise. The name is trimmed.
    CollectionLocation record() const;

    // Reads the locations (none when that fails), then, when editing, takes the location's name, kind and parent.
    QCoro::Task<void> load();
    // Writes the record with its banners; true when it was stored. Refused while a save runs or the name is blank.
    QCoro::Task<bool> save();

signals:
    void nameChanged();
    void kindChanged();
    void parentIDChanged();
    void locationsChanged();
    void savingChanged();

private:
    void setSaving(bool saving);

    std::optional<CollectionLocation> m_existing;
    std::optional<StorageServices> m_services;
    UserActionFeedbackCenter* m_feedback;
    std::string m_name;
    LocationKind m_kind = LocationKind::container;
    std::optional<LocationID> m_parentID;
    std::vector<CollectionLocation> m_locations;
    bool m_saving = false;
};

} // namespace tessavane
