#pragma once

#include "features/storage/location_editor_model.h"

#include <QDialog>

#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace tessavane {

// The window-modal sheet that creates a location (given none) or edits one: its name, kind and parent. Save is
// enabled while the name is not blank and no save runs; a stored location closes the sheet. Deleted once closed.
class LocationEditorView : public QDialog {
    Q_OBJECT

public:
    LocationEditorView(std::optional<CollectionLocation> existing, std::optional<StorageServices> services,
                       UserActionFeedbackCenter* feedback, QWidget* window);

    // Opens a sheet over `window` and loads its locations; `closed` runs once when it goes, saved or not.
    static LocationEditorView* present(QWidget* window, std::optional<CollectionLocation> existing,
                                       std::optional<StorageServices> services, UserActionFeedbackCenter* feedback,
                                       std::function<void()> closed = {});

    LocationEditorModel& model() const { return *m_model; }
    QLineEdit* nameField() const { return m_name; }
    QComboBox* parentPicker() const { return m_parent; }
    QPushButton* saveButton() const { return m_save; }

private:
    void fillParents();
    void followName();
    void followKind();
    void followParent();
    void followSaveState();

    LocationEditorModel* m_model;
    QLineEdit* m_name;
    QComboBox* m_kind;
    QComboBox* m_parent;
    QPushButton* m_save;
    bool m_filling = false;
};

} // namespace tessavane
