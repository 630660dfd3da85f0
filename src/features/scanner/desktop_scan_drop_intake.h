#pragma once

#include <QByteArray>
#include <QUrl>
#include <QWidget>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QMimeData;

namespace tessavane {

class DesktopScanImportViewModel;

// One item of a drop, as the drag offers it: a file URL (a file dragged from the file manager) and image data
// without a file (an image dragged from a browser). An item may offer both, one or neither.
struct DesktopScanDroppedItem {
    std::optional<QUrl> fileURL;
    std::optional<QByteArray> image;
};

// What one drop hands to the scan import model: the files in drop order and the image payloads in drop order, each
// named "dropped-image-" + its item's 1-based position in the drop + ".jpg".
struct DesktopScanDropHandOver {
    std::vector<std::filesystem::path> files;
    std::vector<std::pair<std::vector<std::uint8_t>, std::string>> images;

    bool empty() const { return files.empty() && images.empty(); }
};

// The items of a drop: one per URL of the drag in its order, a local file URL offering a file; the image data the
// drag carries belongs to its last item, or is the only item when the drag names no URL.
std::vector<DesktopScanDroppedItem> desktopScanDroppedItems(const QMimeData& data);

// Takes each item in order: a file URL that loads is a file, otherwise its image data is a payload; an item with
// neither is skipped but still counts for the positions.
DesktopScanDropHandOver collectDroppedItems(const std::vector<DesktopScanDroppedItem>& items);

// Files in one call, then each payload in order; with nothing usable the model shows "desktop.invalid_file_type".
// Nothing happens without a model.
void handOverDroppedItems(DesktopScanImportViewModel* model, const DesktopScanDropHandOver& handOver);

// A widget of the scan import page that takes drags of files and images: while one is over it the target is marked
// through `setTargeted`, and a drop is handed to `onDrop`, which tells whether it was accepted.
class DesktopScanDropTarget : public QWidget {
    Q_OBJECT

public:
    explicit DesktopScanDropTarget(QWidget* parent = nullptr);

    void setTargetedBinding(std::function<void(bool)> setTargeted) { m_setTargeted = std::move(setTargeted); }
    void setOnDrop(std::function<bool(const QMimeData&)> onDrop) { m_onDrop = std::move(onDrop); }

    // Whether a drag offers a file URL or an image.
    static bool offersScanItems(const QMimeData& data);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void markTargeted(bool targeted);

    std::function<void(bool)> m_setTargeted;
    std::function<bool(const QMimeData&)> m_onDrop;
};

} // namespace tessavane
