/*
 * Each panel method sets up a QFileDialog on the stack and hands it to `run`, which blocks until
 * the dialog closes and turns the outcome into a path or nothing. Name filters come from
 * `fileNamePatterns`, and none is set when the types have no patterns. `openFile` chooses the
 * dialog class by `directories`, because taking a folder needs a different `accept`.
 */
#include "ui/platform/file_dialog_panels.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

namespace tessavane {
namespace {

// An open dialog that also takes a folder. Entering a folder is still a double click; confirming with a folder
// selected chooses it. The desktop's native dialog cannot do both, so this one is always Qt's own.
class FileOrFolderDialog : public QFileDialog {
public:
    explicit FileOrFolderDialog(QWidget* parent)
        : QFileDialog(parent)
    {
        setOption(QFileDialog::DontUseNativeDialog);
    }

    void accept() override
    {
        const QStringList selected = selectedFiles();
        // In ExistingFile mode QFileDialog::accept would enter a selected folder instead of
        // closing, so a single folder goes straight to QDialog::accept. Anything else keeps
        // QFileDialog's own checks.
        if (selected.size() == 1 && QFileInfo(selected.front()).isDir()) {
            QDialog::accept();
            return;
        }
        QFileDialog::accept();
    }
};

std::optional<std::filesystem::path> pathOf(const QString& file)
{
    if (file.isEmpty()) {
        return std::nullopt;
    }
    // encodeName gives the file system's byte encoding, the form std::filesystem::path holds on
    // Linux.
    return std::filesystem::path(QFile::encodeName(file).toStdString());
}

std::optional<std::filesystem::path> run(QFileDialog& dialog)
{
    dialog.setWindowModality(Qt::ApplicationModal);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    // The file modes set by the callers allow one selection, so the first entry is the whole
    // answer.
    const QStringList selected = dialog.selectedFiles();
    return selected.isEmpty() ? std::nullopt : pathOf(selected.front());
}

} // namespace

FileDialogPanels::FileDialogPanels(QWidget* parent)
    : m_parent(parent)
{
}

std::optional<std::filesystem::path> FileDialogPanels::openFile(const std::vector<FileContentType>& types,
                                                                bool directories)
{
    // The types jpeg and png give "*.jpg *.jpeg *.png", one filter entry matching them all.
    const QString filter = fileNamePatterns(types).join(QLatin1Char(' '));
    if (directories) {
        FileOrFolderDialog dialog(m_parent);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        if (!filter.isEmpty()) {
            dialog.setNameFilter(filter);
        }
        return run(dialog);
    }
    QFileDialog dialog(m_parent);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (!filter.isEmpty()) {
        dialog.setNameFilter(filter);
    }
    return run(dialog);
}

std::optional<std::filesystem::path> FileDialogPanels::saveFile(const std::string& name, FileContentType type)
{
    QFileDialog dialog(m_parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    const QString filter = fileNamePatterns({type}).join(QLatin1Char(' '));
    if (!filter.isEmpty()) {
        dialog.setNameFilter(filter);
        // For jpeg, a name typed as "card" is returned as "card.jpg"; a name with a suffix keeps
        // it.
        dialog.setDefaultSuffix(preferredExtension(type));
    }
    dialog.selectFile(QString::fromStdString(name));
    return run(dialog);
}

std::optional<std::filesystem::path> FileDialogPanels::chooseDirectory()
{
    QFileDialog dialog(m_parent);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::Directory);
    // ShowDirsOnly works only in Directory mode, so it depends on the file mode set above.
    dialog.setOption(QFileDialog::ShowDirsOnly);
    return run(dialog);
}

} // namespace tessavane
