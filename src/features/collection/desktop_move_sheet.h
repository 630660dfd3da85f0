#pragma once

#include "models/collection/collection_location.h"

#include <QDialog>
#include <QPointer>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

namespace tessavane {

class DesktopCollectionViewModel;

// The window-modal sheet in which the user picks the storage location the selected copies move to. It keeps no state
// of its own: the chosen row is the model's `moveDestination` and confirming runs the model's `confirmMove()`.
// Closing it in any way clears `showMove` of the model's sheets. Deleted once closed.
class DesktopMoveSheet : public QDialog {
    Q_OBJECT

public:
    DesktopMoveSheet(DesktopCollectionViewModel& model, QWidget* window);

    // Opens a sheet over `window` and returns it.
    static DesktopMoveSheet* present(DesktopCollectionViewModel& model, QWidget* window);

    // "Move 2 Cards…", one format for every count.
    static std::string heading(std::int64_t selectedCount);
    // The location's path names joined with " → ", or its name when that gives nothing.
    static std::string rowText(const CollectionLocation& location);
    // Names the chosen location by its name, or by the no-location text when nothing loaded matches.
    static std::string confirmTitle(std::int64_t selectedCount, const std::vector<CollectionLocation>& locations,
                                    const std::optional<LocationID>& destination);

    void done(int result) override;

private:
    void refreshLocations();
    void refreshDestination();
    std::int64_t selectedCount() const;

    QPointer<DesktopCollectionViewModel> m_model;
    QLabel* m_heading;
    QListWidget* m_list;
    QPushButton* m_confirm;
    bool m_fillingList = false;
    bool m_closing = false;
};

} // namespace tessavane
