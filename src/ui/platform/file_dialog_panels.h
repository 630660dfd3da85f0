#pragma once

#include "ui/platform/tessavane_file_panels.h"

class QWidget;

namespace tessavane {

// The file panels of the desktop: application-modal file dialogs with the platform's own titles, buttons and
// starting folder.
class FileDialogPanels : public TessavaneFilePanels {
public:
    // `parent` centres the dialogs over a window; may be null.
    explicit FileDialogPanels(QWidget* parent = nullptr);

    std::optional<std::filesystem::path> openFile(const std::vector<FileContentType>& types, bool directories) override;
    std::optional<std::filesystem::path> saveFile(const std::string& name, FileContentType type) override;
    std::optional<std::filesystem::path> chooseDirectory() override;

private:
    QWidget* m_parent;
};

} // namespace tessavane
