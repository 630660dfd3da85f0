#pragma once

#include <QStringList>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// The kinds of file a panel lets the user choose.
enum class FileContentType {
    jpeg,
    png,
    heic,
    webp,
    // Any picture file.
    image,
    json,
    commaSeparatedText,
    // Tab-separated text, also as a spreadsheet saves "Unicode text".
    tabSeparatedText,
    folder,
};

// Name patterns of the files of these types, each once, in the types' order ("*.jpg", "*.jpeg", ...). A folder
// has none.
QStringList fileNamePatterns(const std::vector<FileContentType>& types);
// The extension a saved file of this type gets when its name has none; empty for a folder.
QString preferredExtension(FileContentType type);

// The one place that asks the user for a file or folder: each call shows a modal panel, blocks until the user closes
// it and returns the chosen location, or nothing when the panel was cancelled. Main thread only. The application
// uses the desktop's file dialogs; view models receive this interface and tests pass a fake.
//
// A location returned here may be read and written directly: Linux has no sandbox grant to start or stop.
class TessavaneFilePanels {
public:
    virtual ~TessavaneFilePanels() = default;

    // One existing file of the given types; also a folder when `directories` is true.
    virtual std::optional<std::filesystem::path> openFile(const std::vector<FileContentType>& types,
                                                          bool directories) = 0;
    // A destination for a new file, proposed under `name`; the user may rename it or pick another folder.
    virtual std::optional<std::filesystem::path> saveFile(const std::string& name, FileContentType type) = 0;
    // A folder, possibly one the user creates in the panel.
    virtual std::optional<std::filesystem::path> chooseDirectory() = 0;
};

} // namespace tessavane
