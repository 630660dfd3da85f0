#pragma once

#include <QObject>

namespace tessavane {

// The scan import page's own flags, shared by every region of the page: the other matches listed under the review,
// the live camera open, the edit-image sheet shown and the focus of the manual catalog search field. All start false.
// Each flag has its own change signal, emitted only on a real change. Main thread only.
class DesktopScanImportPageState : public QObject {
    Q_OBJECT

public:
    explicit DesktopScanImportPageState(QObject* parent = nullptr);

    bool showOthers() const { return m_showOthers; }
    void setShowOthers(bool show);
    bool showLiveCamera() const { return m_showLiveCamera; }
    void setShowLiveCamera(bool show);
    bool showImageCrop() const { return m_showImageCrop; }
    void setShowImageCrop(bool show);
    bool catalogSearchFocused() const { return m_catalogSearchFocused; }
    void setCatalogSearchFocused(bool focused);

signals:
    void showOthersChanged();
    void showLiveCameraChanged();
    void showImageCropChanged();
    void catalogSearchFocusedChanged();

private:
    bool m_showOthers = false;
    bool m_showLiveCamera = false;
    bool m_showImageCrop = false;
    bool m_catalogSearchFocused = false;
};

} // namespace tessavane
