#pragma once

#include "foundation/localization/localized_format.h"
#include "models/artwork/catalog_image_download_job.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

class QLabel;
class QLayout;
class QProgressBar;
class QWidget;

namespace tessavane {

// The small pieces the offline artwork and download status views share: a styled text line, a labelled count row,
// a bar over a fraction and an indeterminate indicator.
namespace OfflineArtworkLines {

// Resolution of the bars: a fraction is shown in thousandths.
inline constexpr int barScale = 1000;

// The key's text filled with the arguments, or the default format filled with them.
QString resolved(std::string_view key, std::string_view defaultFormat, const std::vector<FormatArgument>& arguments);
// A wrapping line in a brand colour, read again at every appearance switch; without one, in the window's text colour.
QLabel* text(const QString& text, const QFont& font, QColor (*color)(), QWidget* parent);
// The label at the leading edge, the value at the trailing one; the value label is named `valueName` when given.
QWidget* labeledRow(const QString& label, const QString& value, QWidget* parent, const char* valueName = nullptr);
// Capped to 0...1.
QProgressBar* bar(double fraction, QWidget* parent);
QProgressBar* indeterminate(QWidget* parent);
// The bar's fraction back, or none for an indeterminate indicator.
std::optional<double> barFraction(const QProgressBar& bar);
// A bordered button in `row`'s wrapping stack, named `name`, that runs `action` (when it has one).
QWidget* button(QWidget* row, QLayout* stack, const char* key, const char* name, std::function<void()> action);
// Takes a rebuilt part out of the widget tree at once and deletes it later, since a button inside it may be the one
// whose click asked for the rebuild.
void discard(QWidget* widget);
QFont footnote();
// "6 of 10 images": the images handled so far out of the job's required ones, uncapped.
QString processedOfTotal(const CatalogImageDownloadJob& job);

} // namespace OfflineArtworkLines

} // namespace tessavane
