#pragma once

#include "features/scanner/desktop_scan_drop_intake.h"

#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QVariantAnimation;

namespace tessavane {

// The large target of the scan import page into which the user drags card images, with the buttons that choose
// image files (and use the camera, when one is offered). It owns no data: the page hands it the validation message,
// the drop-targeted flag and the actions. Idle, hovered and drop-targeted looks; the symbol bounces briefly at every
// change of the targeted flag.
class DesktopScanImportDropZone : public DesktopScanDropTarget {
    Q_OBJECT

public:
    struct Actions {
        // None: the camera is not offered.
        std::function<void()> useCamera;
        std::function<void()> chooseSingle;
        std::function<void()> chooseMultiple;
        std::function<bool(const QMimeData&)> drop;
    };

    static constexpr int symbolSize = 32;
    static constexpr qreal cornerRadius = 12;

    explicit DesktopScanImportDropZone(Actions actions, QWidget* parent = nullptr);

    // Shown under the drop area, as given; none hides the line.
    void setValidationMessage(std::optional<QString> message);
    const std::optional<QString>& validationMessage() const { return m_validationMessage; }
    // The page's drop-targeted flag (the model's); the zone writes it through the binding while a drag is over it.
    void setTargeted(bool targeted);
    bool isTargeted() const { return m_targeted; }
    bool isHovered() const { return m_hovered; }

    QLabel* title() const { return m_title; }
    QLabel* messageLine() const { return m_message; }
    QPushButton* cameraButton() const { return m_camera; }
    QPushButton* chooseSingleButton() const { return m_chooseSingle; }
    QPushButton* chooseMultipleButton() const { return m_chooseMultiple; }
    bool isBouncing() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildDropArea(const Actions& actions);
    void syncLook();
    void bounce();

    QWidget* m_area = nullptr;
    QLabel* m_symbol = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_message = nullptr;
    QPushButton* m_camera = nullptr;
    QPushButton* m_chooseSingle = nullptr;
    QPushButton* m_chooseMultiple = nullptr;
    QVariantAnimation* m_bounce = nullptr;
    std::optional<QString> m_validationMessage;
    bool m_targeted = false;
    bool m_hovered = false;
};

} // namespace tessavane
