#pragma once

#include "features/storage/move_card_model.h"

#include <QDialog>

#include <functional>
#include <optional>
#include <string>

class QPushButton;
class QVBoxLayout;

namespace tessavane {

// The window-modal sheet that moves one owned copy: a button per stored location, titled with its path; pressing one
// moves the copy there at once and closes the sheet when the move succeeded. The entries are disabled while a move
// runs. Deleted once closed.
class MoveCardSheet : public QDialog {
    Q_OBJECT

public:
    MoveCardSheet(CollectionItemID itemID, std::optional<StorageServices> services, UserActionFeedbackCenter* feedback,
                  QWidget* window);

    // Opens a sheet over `window` and loads its locations; `closed` runs once when it goes.
    static MoveCardSheet* present(QWidget* window, const CollectionItemID& itemID,
                                  std::optional<StorageServices> services, UserActionFeedbackCenter* feedback,
                                  std::function<void()> closed = {});

    // "collection.storage.destination." and the slug of the location's own name (its joined path without names).
    static std::string destinationIdentifier(const CollectionLocation& location);

    MoveCardModel& model() const { return *m_model; }
    // The destination buttons, in list order.
    std::vector<QPushButton*> destinationButtons() const;

private:
    void fillDestinations();
    void followMoving();

    MoveCardModel* m_model;
    QWidget* m_list;
    QVBoxLayout* m_rows;
};

} // namespace tessavane
