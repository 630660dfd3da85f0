#pragma once

#include <filesystem>
#include <vector>

class QWidget;

namespace tessavane {

// The modal panel that picks card pictures (JPEG, PNG, HEIC) for the scan import. Main thread only; view models
// receive this interface and tests pass a fake.
class DesktopFilePanels {
public:
    virtual ~DesktopFilePanels() = default;

    // One file, or several when `multiple` is true, in the panel's order; empty when cancelled.
    virtual std::vector<std::filesystem::path> openImages(bool multiple) = 0;
};

// The desktop's own file dialog with the "desktop.choose_images" message.
class DesktopFileDialogPanels : public DesktopFilePanels {
public:
    // `parent` centres the dialog over a window; may be null.
    explicit DesktopFileDialogPanels(QWidget* parent = nullptr);

    std::vector<std::filesystem::path> openImages(bool multiple) override;

private:
    QWidget* m_parent;
};

} // namespace tessavane
