#pragma once

#include "features/card_details/card_details_later_sheets.h"
#include "features/storage/storage_services.h"

#include <memory>

namespace tessavane {

class SQLiteCardRepository;
class UserActionFeedbackCenter;

// The window's sheets of the card page that come with later areas. Each sheet has its own offer and present entry;
// one whose services are missing stays unoffered. The photo crop editor needs no services and is always offered.
class DesktopCardDetailsLaterSheets final : public CardDetailsLaterSheets {
public:
    struct Services {
        // The manual value editor writes through it; none: the editor is not offered.
        std::shared_ptr<SQLiteCardRepository> store;
        // The move sheet's locations and moves; none: the move sheet is not offered.
        std::optional<StorageServices> storage;
        // The banners of the sheets' saves; the uninjected center when null.
        UserActionFeedbackCenter* feedback = nullptr;
    };

    explicit DesktopCardDetailsLaterSheets(Services services);

    bool offers(CardDetailsPageFlag flag) const override;
    bool presentMove(QWidget* window, const CollectionItemID& item, std::function<void()> closed) override;
    bool presentManualValue(QWidget* window, const CollectionItem& item, std::function<void()> closed) override;
    bool presentPhotoCrop(QWidget* window, const std::optional<QByteArray>& photo,
                          std::function<void(std::optional<QByteArray> cropped)> closed) override;

private:
    bool offersMove() const { return m_services.storage.has_value(); }
    bool offersManualValue() const { return m_services.store != nullptr; }
    bool offersPhotoCrop() const { return true; }

    Services m_services;
};

} // namespace tessavane
