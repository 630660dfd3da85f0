#pragma once

#include "ui/platform/tessavane_file_panels.h"

#include <QByteArray>
#include <QCoroTask>
#include <QPushButton>

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

namespace tessavane {

// The button with which the user picks a picture file to become their own photo of a card. Pressing it opens the
// image panel; a chosen file is read whole and its bytes handed, unchecked, to `onData`, which is awaited. A file
// that cannot be read, or a cancelled panel, ends the press without effect or message.
class PersonalPhotoButton : public QPushButton {
    Q_OBJECT

public:
    using DataAction = std::function<QCoro::Task<void>(QByteArray)>;

    // `accessibilityTitle` is the spoken label and the tooltip (absent: `title`). `accessibilityIdentifier` becomes
    // the object name only when given and not empty. `panels` must outlive the button.
    PersonalPhotoButton(TessavaneFilePanels& panels, const QString& title, std::optional<QString> systemImage,
                        std::optional<QString> accessibilityTitle, std::optional<QString> accessibilityIdentifier,
                        DataAction onData, QWidget* parent = nullptr);

    // What the panel offers, in this order.
    static const std::vector<FileContentType>& imageTypes();

private:
    void choose();
    static QCoro::Task<void> deliver(std::filesystem::path file, DataAction onData);

    TessavaneFilePanels& m_panels;
    DataAction m_onData;
};

} // namespace tessavane
