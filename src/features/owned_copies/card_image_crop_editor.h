#pragma once

#include "services/recognition/image_processing/card_image_crop_session.h"

#include <QByteArray>
#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <string>

class QCheckBox;
class QPushButton;

namespace tessavane {

class CardImageCropCanvas;

// The screen that cuts a photo to the card frame: the photo fitted in a card-shaped pane with everything outside the
// crop dimmed, the crop moved, resized by its handles and pinched (Ctrl + wheel for mice), the card aspect lock, a
// reset to the default card frame, Save and Cancel. It opens on the default card frame with the lock on; the crop
// works in pixels of the upright photo (its orientation tag applied), so the frame shown and the picture saved agree.
// Save hands the cropped JPEG (quality 0.88, at most 1575 pixels on its longer side) to `onSave`, cut and encoded on
// a worker; a crop that cannot be exported saves nothing. The editor stores nothing and never closes itself.
class CardImageCropEditor : public QWidget {
    Q_OBJECT

public:
    // A picture whose size cannot be read is worked on as 750 × 1050 pixels.
    static constexpr FrameSize unreadableImageSize{750, 1050};

    CardImageCropEditor(QByteArray imageData, std::string titleKey, std::function<void()> onCancel,
                        std::function<void(QByteArray)> onSave, QWidget* parent = nullptr);

    // The session an editor opens with for the data: its upright size (or 750 × 1050), the lock on, the card frame.
    static CardImageCropSession openingSession(const QByteArray& imageData);

    const CardImageCropSession& session() const { return m_session; }
    CardImageCropCanvas* canvas() const { return m_canvas; }
    // Turning the lock on reshapes the crop to 63:88 about its centre; turning it off changes nothing.
    void setAspectLocked(bool locked);
    void reset();
    // Exports the crop on a worker and hands it to `onSave`; nothing when it cannot be exported.
    QCoro::Task<void> save();
    bool isSaving() const { return m_saving; }

signals:
    void sessionChanged();

private:
    QCoro::Task<void> loadPicture();
    void showSession();

    const QByteArray m_imageData;
    std::function<void()> m_onCancel;
    std::function<void(QByteArray)> m_onSave;
    CardImageCropSession m_session;
    bool m_saving = false;

    CardImageCropCanvas* m_canvas = nullptr;
    QCheckBox* m_aspectLock = nullptr;
    QPushButton* m_save = nullptr;
};

} // namespace tessavane
