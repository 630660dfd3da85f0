#pragma once

#include "features/card_details/card_details_loaded_content.h"
#include "foundation/ids/typed_id.h"
#include "models/collection/collection_item.h"

#include <QByteArray>

#include <functional>
#include <optional>

class QWidget;

namespace tessavane {

// The card page's sheets whose screens come with later areas: moving the copy, its manual value and the photo crop
// editor. Each returns false when it showed nothing; otherwise it calls `closed` once when
// its sheet goes. Main thread only.
class CardDetailsLaterSheets {
public:
    virtual ~CardDetailsLaterSheets() = default;

    // Whether the sheet of `flag` exists; a flag without one hides the control that raises it.
    virtual bool offers(CardDetailsPageFlag flag) const = 0;

    virtual bool presentMove(QWidget* window, const CollectionItemID& item, std::function<void()> closed) = 0;
    virtual bool presentManualValue(QWidget* window, const CollectionItem& item, std::function<void()> closed) = 0;
    // `photo` is the copy's photo to crop (none: the editor cannot open); `closed` gets the cropped bytes on save,
    // none on cancel.
    virtual bool presentPhotoCrop(QWidget* window, const std::optional<QByteArray>& photo,
                                  std::function<void(std::optional<QByteArray> cropped)> closed) = 0;
};

// The null object where the page is given no sheets: shows none of them.
class NoOpCardDetailsLaterSheets final : public CardDetailsLaterSheets {
public:
    bool offers(CardDetailsPageFlag) const override { return false; }
    bool presentMove(QWidget*, const CollectionItemID&, std::function<void()>) override { return false; }
    bool presentManualValue(QWidget*, const CollectionItem&, std::function<void()>) override { return false; }
    bool presentPhotoCrop(QWidget*, const std::optional<QByteArray>&,
                          std::function<void(std::optional<QByteArray>)>) override
    {
        return false;
    }
};

} // namespace tessavane
