/*
 * Turns drag data into work for the scan import model in stages: `desktopScanDroppedItems` reads
 * the drag, `collectDroppedItems` picks one source per item, and `handOverDroppedItems` queues the
 * results or sets an error message. The stages share no state and pass plain values along, so each
 * can be used without a widget. `DesktopScanDropTarget` handles the drag events and leaves the
 * drop itself to its callback.
 */
#include "features/scanner/desktop_scan_drop_intake.h"

#include "features/scanner/desktop_scan_import_view_model.h"
#include "features/scanner/desktop_scan_photo_intake.h"
#include "foundation/localization/l10n.h"

#include <QBuffer>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>

namespace tessavane {
namespace {

// The image bytes a drag carries: the first image format as given, else the platform image encoded as PNG.
std::optional<QByteArray> droppedImageBytes(const QMimeData& data)
{
    for (const QString& format : data.formats()) {
        if (format.startsWith(QStringLiteral("image/"))) {
            QByteArray bytes = data.data(format);
            // A format can be announced without delivering data; the search then goes on to the
            // next image format.
            if (!bytes.isEmpty()) {
                return bytes;
            }
        }
    }
    if (!data.hasImage()) {
        return std::nullopt;
    }
    const auto image = qvariant_cast<QImage>(data.imageData());
    if (image.isNull()) {
        return std::nullopt;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        return std::nullopt;
    }
    return bytes;
}

// Only derives a path from the URL; it does not check that the file exists or can be read.
std::optional<std::filesystem::path> loadedDroppedFile(const DesktopScanDroppedItem& item)
{
    if (!item.fileURL) {
        return std::nullopt;
    }
    const QString local = item.fileURL->toLocalFile();
    if (local.isEmpty()) {
        return std::nullopt;
    }
    return std::filesystem::path(local.toStdString());
}

} // namespace

std::vector<DesktopScanDroppedItem> desktopScanDroppedItems(const QMimeData& data)
{
    std::vector<DesktopScanDroppedItem> items;
    for (const QUrl& url : data.urls()) {
        DesktopScanDroppedItem item;
        if (url.isLocalFile()) {
            item.fileURL = url;
        }
        // A URL that is not a local file still adds an item, without a file, so that later
        // positions match the order of the drag.
        items.push_back(std::move(item));
    }
    if (auto image = droppedImageBytes(data)) {
        if (items.empty()) {
            items.emplace_back();
        }
        // With two web URLs and image data, the picture goes to the second item and is later named
        // "dropped-image-2.jpg"; without URLs it becomes item 1.
        items.back().image = std::move(image);
    }
    return items;
}

DesktopScanDropHandOver collectDroppedItems(const std::vector<DesktopScanDroppedItem>& items)
{
    DesktopScanDropHandOver handOver;
    for (std::size_t index = 0; index < items.size(); ++index) {
        const auto& item = items[index];
        if (auto file = loadedDroppedFile(item)) {
            handOver.files.push_back(std::move(*file));
            // The file wins: image data offered by the same item is not queued as well, which
            // would scan the same card twice.
            continue;
        }
        if (item.image && !item.image->isEmpty()) {
            const auto* begin = reinterpret_cast<const std::uint8_t*>(item.image->constData());
            handOver.images.emplace_back(std::vector<std::uint8_t>(begin, begin + item.image->size()),
                                         "dropped-image-" + std::to_string(index + 1) + ".jpg");
        }
    }
    return handOver;
}

void handOverDroppedItems(DesktopScanImportViewModel* model, const DesktopScanDropHandOver& handOver)
{
    if (!model) {
        return;
    }
    if (!handOver.files.empty()) {
        model->photoIntake().enqueue(handOver.files);
    }
    for (const auto& [bytes, name] : handOver.images) {
        model->photoIntake().enqueue(bytes, name, std::nullopt);
    }
    // Set only when the drop gave neither files nor images; a drop that is partly usable gives no
    // message.
    if (handOver.empty()) {
        model->photoIntake().setInvalidDropMessage(L10n::text("desktop.invalid_file_type"));
    }
}

DesktopScanDropTarget::DesktopScanDropTarget(QWidget* parent)
    : QWidget(parent)
{
    setAcceptDrops(true);
}

bool DesktopScanDropTarget::offersScanItems(const QMimeData& data)
{
    // Any URL is enough, also a web address, so an accepted drag can still turn out to hold
    // nothing usable. The last test catches image formats that `hasImage` does not report.
    return data.hasUrls() || data.hasImage() || droppedImageBytes(data).has_value();
}

void DesktopScanDropTarget::dragEnterEvent(QDragEnterEvent* event)
{
    if (!event->mimeData() || !offersScanItems(*event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // Marked only after accepting: Qt sends no leave or drop event for a refused drag, so a mark
    // set earlier would stay.
    markTargeted(true);
}

void DesktopScanDropTarget::dragLeaveEvent(QDragLeaveEvent* event)
{
    markTargeted(false);
    QWidget::dragLeaveEvent(event);
}

void DesktopScanDropTarget::dropEvent(QDropEvent* event)
{
    // A drag that ends in a drop brings no leave event, so the mark has to be cleared here too.
    markTargeted(false);
    // Without mime data or a callback the drop counts as refused.
    const bool accepted = event->mimeData() && m_onDrop && m_onDrop(*event->mimeData());
    if (accepted) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void DesktopScanDropTarget::markTargeted(bool targeted)
{
    if (m_setTargeted) {
        m_setTargeted(targeted);
    }
}

} // namespace tessavane
