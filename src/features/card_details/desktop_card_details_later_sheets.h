#pragma once

#include "features/card_details/card_details_later_sheets.h"

#include <memory>

namespace tessavane {

class SQLiteCardRepository;
class UserActionFeedbackCenter;

// The window's sheets of the card page that come with later areas. Each sheet has its own offer and present entry;
// those whose areas are not built yet stay unoffered (the move sheet and the photo crop editor).
class DesktopCardDetailsLaterSheets final : public CardDetailsLaterSheets {
public:
    struct Services {
        // The manual value editor writes through it; none: the editor is not offered.
        std::shared_ptr<SQLiteCardRepository> store;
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
    bool offersMove() const { return false; }
    bool offersManualValue() const { return m_services.store != nullptr; }
    bool offersPhotoCrop() const { return false; }

    Services m_services;
};

} // namespace tessavane
