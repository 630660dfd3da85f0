/*
 * Builds the labels, rows, bars and buttons of the offline artwork views as plain widgets that the
 * caller places and the given parent owns. A bar and barFraction form a pair: the first stores a
 * fraction as a whole number on a fixed scale, the second reads it back, and an empty range marks
 * the indeterminate case for both.
 */
#include "features/catalog/offline_artwork_text_lines.h"

#include "foundation/localization/l10n.h"
#include "ui/buttons/tz_buttons.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/brand_text_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

#include <algorithm>
#include <cmath>

namespace tessavane::OfflineArtworkLines {

QString resolved(std::string_view key, std::string_view defaultFormat, const std::vector<FormatArgument>& arguments)
{
    return QString::fromStdString(L10n::resolved(key, defaultFormat, arguments));
}

QLabel* text(const QString& text, const QFont& font, QColor (*color)(), QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    label->setWordWrap(true);
    if (color) {
        followBrandTextColor(label, color);
    }
    return label;
}

QWidget* labeledRow(const QString& label, const QString& value, QWidget* parent, const char* valueName)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(new QLabel(label, row));
    layout->addStretch(1);
    auto* valueLabel = new QLabel(value, row);
    if (valueName) {
        valueLabel->setObjectName(QString::fromUtf8(valueName));
    }
    layout->addWidget(valueLabel);
    // The row carries label and value together, so assistive technology can present them as one
    // item.
    row->setAccessibleName(label);
    row->setAccessibleDescription(value);
    return row;
}

QProgressBar* bar(double fraction, QWidget* parent)
{
    auto* progress = new QProgressBar(parent);
    progress->setRange(0, barScale);
    // Clamping leaves NaN as it is, and rounding NaN has no defined result, so anything not finite
    // becomes 0 first. A fraction of 0.4567 is then stored as 457.
    const double capped = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
    progress->setValue(static_cast<int>(std::lround(capped * barScale)));
    progress->setTextVisible(false);
    return progress;
}

QProgressBar* indeterminate(QWidget* parent)
{
    auto* progress = new QProgressBar(parent);
    // A range of 0 to 0 puts QProgressBar into its busy state; barFraction relies on the same
    // range to recognise it.
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    return progress;
}

std::optional<double> barFraction(const QProgressBar& bar)
{
    // Catches the busy indicator and keeps the division below from having a zero divisor. A stored
    // 457 comes back as 0.457.
    if (bar.maximum() <= bar.minimum()) {
        return std::nullopt;
    }
    return static_cast<double>(bar.value() - bar.minimum()) / (bar.maximum() - bar.minimum());
}

QWidget* button(QWidget* row, QLayout* stack, const char* key, const char* name, std::function<void()> action)
{
    auto* button = new TzSecondaryButton(localizedText(key), std::nullopt, row);
    button->setObjectName(QString::fromUtf8(name));
    // The button is also the connection's context, so the stored action goes when the button does.
    QObject::connect(button, &QPushButton::clicked, button, [action = std::move(action)] {
        if (action) {
            action();
        }
    });
    stack->addWidget(button);
    return button;
}

void discard(QWidget* widget)
{
    if (widget) {
        // Hidden before it loses its parent, because a widget without one counts as a window of
        // its own.
        widget->hide();
        widget->setParent(nullptr);
        widget->deleteLater();
    }
}

QFont footnote()
{
    return TessavaneTypography::caption();
}

QString processedOfTotal(const CatalogImageDownloadJob& job)
{
    return resolved("catalog_image_download.progress_of", "%lld of %lld images",
                    {job.processedCount(), job.totalImagesRequired});
}

} // namespace tessavane::OfflineArtworkLines
