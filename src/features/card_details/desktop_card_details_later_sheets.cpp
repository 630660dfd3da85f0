/*
 * Answers which of three sheets the card page can offer and presents them, passing the stored
 * services along. Offer and present share the same private checks, so a sheet that is not offered
 * is also refused when asked for directly. A present call returns false when it shows nothing, and
 * `closed` is then dropped without running.
 */
#include "features/card_details/desktop_card_details_later_sheets.h"

#include "features/owned_copies/card_image_crop_sheet.h"
#include "features/pricing/manual_value_view.h"
#include "features/storage/move_card_sheet.h"

namespace tessavane {

DesktopCardDetailsLaterSheets::DesktopCardDetailsLaterSheets(Services services)
    : m_services(std::move(services))
{
}

bool DesktopCardDetailsLaterSheets::offers(CardDetailsPageFlag flag) const
{
    switch (flag) {
    case CardDetailsPageFlag::showMove:
        return offersMove();
    case CardDetailsPageFlag::showManual:
        return offersManualValue();
    case CardDetailsPageFlag::showImageCrop:
        return offersPhotoCrop();
    // Flags of other sheets are not handled by this class, so they count as not offered.
    default:
        return false;
    }
}

bool DesktopCardDetailsLaterSheets::presentMove(QWidget* window, const CollectionItemID& item,
                                                std::function<void()> closed)
{
    if (!offersMove()) {
        return false;
    }
    // `closed` is moved only after the check has passed; from here on the sheet holds the
    // callback.
    MoveCardSheet::present(window, item, m_services.storage, m_services.feedback, std::move(closed));
    return true;
}

bool DesktopCardDetailsLaterSheets::presentManualValue(QWidget* window, const CollectionItem& item,
                                                       std::function<void()> closed)
{
    if (!offersManualValue()) {
        return false;
    }
    presentManualValueSheet(window, item, m_services.store, m_services.feedback, std::move(closed));
    return true;
}

bool DesktopCardDetailsLaterSheets::presentPhotoCrop(QWidget* window, const std::optional<QByteArray>& photo,
                                                     std::function<void(std::optional<QByteArray>)> closed)
{
    // Without the copy's photo there is nothing to crop: the page closes its request itself.
    if (!offersPhotoCrop() || !photo || photo->isEmpty()) {
        return false;
    }
    // The photo is dereferenced here, which the test for a missing or empty one above makes
    // possible.
    presentCardImageCropSheet(window, *photo, "collection.edit_photo", std::move(closed));
    return true;
}

} // namespace tessavane
