#pragma once

#include <QObject>

#include <filesystem>
#include <vector>

namespace tessavane {

class UserActionFeedbackCenter;

// What the scan import page reads and writes of the main window's navigation state: the scan requests other pages
// leave for it, the catalog setup request, the window's banners and the images file panel. The window's shell
// implements it, so the page needs nothing of the shell around it. Main thread only.
class ScanImportPageWorkspace : public QObject {
    Q_OBJECT

public:
    explicit ScanImportPageWorkspace(QObject* parent = nullptr);
    ~ScanImportPageWorkspace() override;

    virtual const std::vector<std::filesystem::path>& pendingImageURLs() const = 0;
    virtual void setPendingImageURLs(std::vector<std::filesystem::path> urls) = 0;
    virtual bool openLiveCamera() const = 0;
    virtual void setOpenLiveCamera(bool open) = 0;
    virtual void setShowCatalogSetup(bool show) = 0;
    virtual UserActionFeedbackCenter& actionFeedback() const = 0;
    // The modal images panel (JPEG, PNG, HEIC): one file or several, in the panel's order; empty when cancelled.
    virtual std::vector<std::filesystem::path> chooseImages(bool multiple) = 0;
    // A catalog is being downloaded or installed; false where the shell tells nothing of it.
    virtual bool catalogInstalling() const;

signals:
    void pendingImageURLsChanged();
    void openLiveCameraChanged();
    void catalogInstallingChanged();
};

} // namespace tessavane
