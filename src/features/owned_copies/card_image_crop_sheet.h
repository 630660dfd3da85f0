#pragma once

#include <QByteArray>
#include <QSize>

#include <functional>
#include <optional>
#include <string>

class QDialog;
class QWidget;

namespace tessavane {

// Shows the crop editor for `imageData` in a window-modal sheet over `window`, titled with `titleKey`
// ("collection.edit_photo" for a copy's photo, "collection.edit_image" for a scan). Save closes the sheet and hands
// `closed` the cropped JPEG; Cancel, Escape or closing the window hand it none. `closed` is called once. The sheet is
// deleted once closed.
QDialog* presentCardImageCropSheet(QWidget* window, QByteArray imageData, std::string titleKey,
                                   std::function<void(std::optional<QByteArray> cropped)> closed,
                                   QSize minimumSize = {560, 720});

} // namespace tessavane
