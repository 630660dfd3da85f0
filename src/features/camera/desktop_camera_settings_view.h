#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace tessavane {

class CameraPreviewWidget;
class DesktopCameraSettingsModel;
class TzDesktopSettingsPickerRow;
class TzDesktopSettingsToggleRow;
class TzDesktopSettingsValueRow;

// The camera category of the settings page: the default camera and its status, the permission section when access
// is missing, the camera test with its live picture, and resuming the scanner after a scan. Appearing refreshes the
// cameras; disappearing ends the test preview.
class DesktopCameraSettingsView : public QWidget {
    Q_OBJECT

public:
    // The model stays the caller's and outlives the view.
    explicit DesktopCameraSettingsView(DesktopCameraSettingsModel& model, QWidget* parent = nullptr);

    TzDesktopSettingsPickerRow* cameraPicker() const { return m_picker; }
    TzDesktopSettingsValueRow* statusRow() const { return m_status; }
    QLabel* fallbackCaption() const { return m_fallback; }
    QWidget* permissionSection() const { return m_permission; }
    QLabel* permissionDetail() const { return m_permissionDetail; }
    QPushButton* testButton() const { return m_testButton; }
    CameraPreviewWidget* preview() const { return m_preview; }
    TzDesktopSettingsToggleRow* resumeRow() const { return m_resume; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refresh();
    void rebuildPicker();

    DesktopCameraSettingsModel& m_model;
    TzDesktopSettingsPickerRow* m_picker = nullptr;
    TzDesktopSettingsValueRow* m_status = nullptr;
    QLabel* m_fallback = nullptr;
    QWidget* m_permission = nullptr;
    QLabel* m_permissionTitle = nullptr;
    QLabel* m_permissionDetail = nullptr;
    QWidget* m_previewFrame = nullptr;
    CameraPreviewWidget* m_preview = nullptr;
    QPushButton* m_testButton = nullptr;
    TzDesktopSettingsToggleRow* m_resume = nullptr;
    std::uint64_t m_pickerRevision = 0;
    bool m_pickerBuilt = false;
};

} // namespace tessavane
