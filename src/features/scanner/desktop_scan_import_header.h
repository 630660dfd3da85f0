#pragma once

#include "features/scanner/desktop_scan_drop_intake.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace tessavane {

class DesktopScanImportPageState;
class DesktopScanImportViewModel;

// The page operations the header and the import row start.
struct DesktopScanImportPageActions {
    // None: the camera is not offered.
    std::function<void()> openCamera;
    std::function<void(bool multiple)> chooseImages;
    std::function<bool(const QMimeData&)> drop;
    std::function<void()> setUpCatalog;
    // Whether a catalog is being installed, when the set-up offer stands aside; none: never.
    std::function<bool()> catalogInstalling;
};

// The top of the scan import page: the introduction, the catalog setup offer while the catalog is empty, and the
// button that brings the camera back once the page has switched to review. Follows the model and the page's flags.
class DesktopScanImportHeader : public QWidget {
    Q_OBJECT

public:
    // `model` may be null: then neither button shows.
    DesktopScanImportHeader(DesktopScanImportViewModel* model, DesktopScanImportPageState& state,
                            DesktopScanImportPageActions actions, QWidget* parent = nullptr);

    QLabel* intro() const { return m_intro; }
    QPushButton* setUpCatalogButton() const { return m_setUpCatalog; }
    QPushButton* resumeCameraButton() const { return m_resumeCamera; }
    // Follows the model, the page's flags and the catalog's install again.
    void sync();

private:
    QPointer<DesktopScanImportViewModel> m_model;
    DesktopScanImportPageState& m_state;
    bool m_offersCamera;
    std::function<bool()> m_catalogInstalling;
    QLabel* m_intro = nullptr;
    QPushButton* m_setUpCatalog = nullptr;
    QPushButton* m_resumeCamera = nullptr;
};

// The row of import actions shown once the drop zone has given way: camera (when offered), one image, several
// images and the model's invalid-drop message; the whole row is a second drop target.
class DesktopScanImportActions : public DesktopScanDropTarget {
    Q_OBJECT

public:
    DesktopScanImportActions(DesktopScanImportViewModel* model, const DesktopScanImportPageActions& actions,
                             QWidget* parent = nullptr);

    QPushButton* cameraButton() const { return m_camera; }
    QPushButton* chooseSingleButton() const { return m_chooseSingle; }
    QPushButton* chooseMultipleButton() const { return m_chooseMultiple; }
    QLabel* message() const { return m_message; }

private:
    void sync();

    QPointer<DesktopScanImportViewModel> m_model;
    QPushButton* m_camera = nullptr;
    QPushButton* m_chooseSingle = nullptr;
    QPushButton* m_chooseMultiple = nullptr;
    QLabel* m_message = nullptr;
};

} // namespace tessavane
