/*
 * Turns a file or dragged image data into an outcome that holds either the bytes with a name or a
 * refusal, never both. For files the cheap tests come first: extension, size on disk, a bounded
 * read, and then whether the codec finds a picture. File bytes are kept as they were read, while
 * dragged data is decoded and encoded again.
 */
#include "features/condition/condition_image_intake.h"

#include "models/scanning/desktop_image_drop.h"
#include "services/images/codec/platform_image_codec.h"
#include "ui/localization/localized_text.h"

#include <QFile>

#include <span>
#include <system_error>

namespace tessavane::ConditionImageIntake {
namespace {

constexpr double droppedImageJPEGQuality = 0.92;

Outcome refused(Refusal refusal)
{
    return {std::nullopt, QString(), refusal};
}

} // namespace

bool hasAllowedExtension(const std::filesystem::path& file)
{
    // Runs the rule for drops on a list of one file, so the accepted extensions are defined in one
    // place.
    return !DesktopImageDrop::partition({file}).accepted.empty();
}

Outcome readFile(const std::filesystem::path& file)
{
    if (!hasAllowedExtension(file)) {
        return refused(Refusal::invalidFileType);
    }
    std::error_code error;
    // The overload with an error code reports a missing file through `error` instead of throwing.
    const auto size = std::filesystem::file_size(file, error);
    if (error) {
        return refused(Refusal::invalidFileType);
    }
    if (size > static_cast<std::uintmax_t>(maximumImageBytes)) {
        return refused(Refusal::tooLarge);
    }
    QFile handle(QFile::decodeName(QByteArray::fromStdString(file.string())));
    if (!handle.open(QIODevice::ReadOnly)) {
        return refused(Refusal::invalidFileType);
    }
    // Read at most one byte past the limit, in case the file grew since its size was taken.
    QByteArray bytes = handle.read(maximumImageBytes + 1);
    // Exactly 64 MiB passes; the one extra byte the read allows is what reveals a longer file.
    if (bytes.size() > maximumImageBytes) {
        return refused(Refusal::tooLarge);
    }
    // A failing read can still return some bytes, so the error is tested before they are used.
    if (handle.error() != QFileDevice::NoError) {
        return refused(Refusal::invalidFileType);
    }
    // A picture's extension on bytes that are no picture: refused here, so the slot says so instead of emptying.
    if (!PlatformImageCodec::pixelSize(std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                                 static_cast<std::size_t>(bytes.size())))) {
        return refused(Refusal::invalidFileType);
    }
    return {std::move(bytes), QString::fromStdString(file.filename().string()), std::nullopt};
}

Outcome reencodedImageData(const QByteArray& data)
{
    // Tested before decoding, so oversized data never reaches the codec.
    if (data.size() > maximumImageBytes) {
        return refused(Refusal::tooLarge);
    }
    const auto image = PlatformImageCodec::orientedImage(
        std::span(reinterpret_cast<const std::uint8_t*>(data.constData()), static_cast<std::size_t>(data.size())));
    if (!image) {
        return refused(Refusal::invalidFileType);
    }
    const auto jpeg = PlatformImageCodec::jpegData(*image, droppedImageJPEGQuality);
    if (!jpeg) {
        return refused(Refusal::invalidFileType);
    }
    return {QByteArray(reinterpret_cast<const char*>(jpeg->data()), static_cast<qsizetype>(jpeg->size())),
            QString::fromLatin1(droppedImageName), std::nullopt};
}

QString message(Refusal refusal)
{
    // Unreadable files share the message for a wrong file type.
    return localizedText(refusal == Refusal::tooLarge ? "condition.image_too_large" : "desktop.invalid_file_type");
}

} // namespace tessavane::ConditionImageIntake
