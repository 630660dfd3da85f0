/*
 * Runs a modal file dialog limited to picture files and returns the chosen paths, blocking the
 * caller until it closes.
 */
#include "desktop/desktop_file_panels.h"

#include "ui/localization/localized_text.h"
#include "ui/platform/tessavane_file_panels.h"

#include <QFile>
#include <QFileDialog>

namespace tessavane {

DesktopFileDialogPanels::DesktopFileDialogPanels(QWidget* parent)
    : m_parent(parent)
{
}

std::vector<std::filesystem::path> DesktopFileDialogPanels::openImages(bool multiple)
{
    QFileDialog dialog(m_parent);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    // The desktop's own dialogs may match names case-sensitively: "IMG_0001.JPG" must show too.
    QStringList patterns = fileNamePatterns({FileContentType::jpeg, FileContentType::png, FileContentType::heic});
    // Loops over a copy because the body appends to `patterns`; a pattern such as `*.jpg` stays
    // and gains `*.JPG`.
    for (const QString& pattern : QStringList(patterns)) {
        patterns << pattern.toUpper();
    }
    dialog.setNameFilter(patterns.join(QLatin1Char(' ')));
    // The panel's message: Qt dialogs show it as their title.
    dialog.setWindowTitle(localizedText("desktop.choose_images"));
    std::vector<std::filesystem::path> chosen;
    if (dialog.exec() != QDialog::Accepted) {
        return chosen;
    }
    for (const auto& file : dialog.selectedFiles()) {
        // `encodeName` gives the bytes Qt itself uses for file names on this system, so the path
        // names the same file the dialog showed.
        chosen.emplace_back(QFile::encodeName(file).toStdString());
    }
    return chosen;
}

} // namespace tessavane
