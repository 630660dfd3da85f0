#pragma once

#include <QObject>

namespace tessavane {

// The scan import page's own flags, shared by its regions: the live camera open and the focus of the review's manual
// catalog search field. Both start false. Each flag has its own change signal, emitted only on a real change. Main
// thread only.
class DesktopScanImportPageState : public QObject {
    Q_OBJECT

public:
    explicit DesktopScanImportPageState(QObject* parent = nullptr);

    bool showLiveCamera() const { return m_showLiveCamera; }
    void setShowLiveCamera(bool show);
    bool catalogSearchFocused() const { return m_catalogSearchFocused; }
    void setCatalogSearchFocused(bool focused);

signals:
    void showLiveCameraChanged();
    void catalogSearchFocusedChanged();

private:
    bool m_showLiveCamera = false;
    bool m_catalogSearchFocused = false;
};

} // namespace tessavane
