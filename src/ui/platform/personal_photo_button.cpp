#include "ui/platform/personal_photo_button.h"

#include "ui/concurrency/detached.h"
#include "ui/theme/symbol_icons.h"

#include <QFile>

namespace tessavane {
namespace {

void setOptionalIdentifier(QWidget& widget, const std::optional<QString>& identifier)
{
    if (identifier && !identifier->isEmpty()) {
        widget.setObjectName(*identifier);
    }
}

} // namespace

PersonalPhotoButton::PersonalPhotoButton(TessavaneFilePanels& panels, const QString& title,
                                         std::optional<QString> systemImage, std::optional<QString> accessibilityTitle,
                                         std::optional<QString> accessibilityIdentifier, DataAction onData,
                                         QWidget* parent)
    : QPushButton(title, parent)
    , m_panels(panels)
    , m_onData(std::move(onData))
{
    if (systemImage) {
        setIcon(symbolIcon(systemImage->toStdString()));
    }
    const QString spoken = accessibilityTitle.value_or(title);
    setAccessibleName(spoken);
    setToolTip(spoken);
    setOptionalIdentifier(*this, accessibilityIdentifier);
    connect(this, &QPushButton::clicked, this, &PersonalPhotoButton::choose);
}

const std::vector<FileContentType>& PersonalPhotoButton::imageTypes()
{
    static const std::vector<FileContentType> types{FileContentType::jpeg, FileContentType::png, FileContentType::heic,
                                                    FileContentType::webp, FileContentType::image};
    return types;
}

void PersonalPhotoButton::choose()
{
    const auto file = m_panels.openFile(imageTypes(), false);
    if (!file) {
        return;
    }
    // Runs on by itself; a second press starts a second, independent delivery.
    detached(deliver(*file, m_onData), "read the chosen photo");
}

QCoro::Task<void> PersonalPhotoButton::deliver(std::filesystem::path file, DataAction onData)
{
    // The whole file is read before the action runs, so nothing stays open while it is awaited. Files chosen in a
    // panel need no access grant on Linux.
    QFile input(QFile::decodeName(QByteArray::fromStdString(file.string())));
    if (!input.open(QIODevice::ReadOnly)) {
        co_return;
    }
    QByteArray bytes = input.readAll();
    const bool failed = input.error() != QFileDevice::NoError;
    input.close();
    if (failed || !onData) {
        co_return;
    }
    co_await onData(std::move(bytes));
}

} // namespace tessavane
