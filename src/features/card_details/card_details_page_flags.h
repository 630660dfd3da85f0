#pragma once

#include <QByteArray>
#include <QObject>

#include <optional>

namespace tessavane {

// Which confirmation or sheet of one card details page is open, set by the page and its controls, and the copy's
// photo handed to the crop editor. A flag notifies only when its value changes. Main thread only.
class CardDetailsPageFlags : public QObject {
    Q_OBJECT

public:
    explicit CardDetailsPageFlags(QObject* parent = nullptr);

    bool confirmDelete() const { return m_confirmDelete; }
    void setConfirmDelete(bool value);
    bool confirmRemovePhoto() const { return m_confirmRemovePhoto; }
    void setConfirmRemovePhoto(bool value);
    bool showMove() const { return m_showMove; }
    void setShowMove(bool value);
    bool showEdit() const { return m_showEdit; }
    void setShowEdit(bool value);
    bool showManual() const { return m_showManual; }
    void setShowManual(bool value);
    bool showAdd() const { return m_showAdd; }
    void setShowAdd(bool value);
    bool showImageCrop() const { return m_showImageCrop; }
    void setShowImageCrop(bool value);
    const std::optional<QByteArray>& personalPhotoEditorData() const { return m_personalPhotoEditorData; }
    void setPersonalPhotoEditorData(std::optional<QByteArray> data);

Q_SIGNALS:
    void confirmDeleteChanged();
    void confirmRemovePhotoChanged();
    void showMoveChanged();
    void showEditChanged();
    void showManualChanged();
    void showAddChanged();
    void showImageCropChanged();
    void personalPhotoEditorDataChanged();

private:
    bool m_confirmDelete = false;
    bool m_confirmRemovePhoto = false;
    bool m_showMove = false;
    bool m_showEdit = false;
    bool m_showManual = false;
    bool m_showAdd = false;
    bool m_showImageCrop = false;
    std::optional<QByteArray> m_personalPhotoEditorData;
};

} // namespace tessavane
