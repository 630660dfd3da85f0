#include "features/card_details/card_details_page_flags.h"

#include "ui/properties/assign_property.h"

#include <utility>

namespace tessavane {

CardDetailsPageFlags::CardDetailsPageFlags(QObject* parent)
    : QObject(parent)
{
}

void CardDetailsPageFlags::setConfirmDelete(bool value)
{
    assignProperty(this, m_confirmDelete, value, &CardDetailsPageFlags::confirmDeleteChanged);
}

void CardDetailsPageFlags::setConfirmRemovePhoto(bool value)
{
    assignProperty(this, m_confirmRemovePhoto, value, &CardDetailsPageFlags::confirmRemovePhotoChanged);
}

void CardDetailsPageFlags::setShowMove(bool value)
{
    assignProperty(this, m_showMove, value, &CardDetailsPageFlags::showMoveChanged);
}

void CardDetailsPageFlags::setShowEdit(bool value)
{
    assignProperty(this, m_showEdit, value, &CardDetailsPageFlags::showEditChanged);
}

void CardDetailsPageFlags::setShowManual(bool value)
{
    assignProperty(this, m_showManual, value, &CardDetailsPageFlags::showManualChanged);
}

void CardDetailsPageFlags::setShowAdd(bool value)
{
    assignProperty(this, m_showAdd, value, &CardDetailsPageFlags::showAddChanged);
}

void CardDetailsPageFlags::setShowImageCrop(bool value)
{
    assignProperty(this, m_showImageCrop, value, &CardDetailsPageFlags::showImageCropChanged);
}

void CardDetailsPageFlags::setPersonalPhotoEditorData(std::optional<QByteArray> data)
{
    assignProperty(this, m_personalPhotoEditorData, std::move(data),
                   &CardDetailsPageFlags::personalPhotoEditorDataChanged);
}

} // namespace tessavane
