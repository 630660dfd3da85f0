/*
 * Builds the widgets of the cloud sync page: a badge and a card that paint themselves, a metric
 * card, two switch rows and a diagnostic line. Badge kinds and tints are turned into theme colours
 * when they are needed, so the widgets store the role and not the colour. The card's symbol is the
 * exception, since it is rendered into a pixmap that has to be made again when the symbol, tint,
 * palette or style changes. The switch widgets keep two directions apart: a click by the user is
 * passed on as toggled(), while setOn() shows a value silently.
 */
#include "features/cloud_sync/cloud_sync_components.h"

#include "foundation/localization/l10n.h"
#include "ui/components/desktop_brand_label.h"
#include "ui/theme/brand_text_color.h"
#include "ui/theme/symbol_icons.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_surface.h"
#include "ui/theme/tessavane_typography.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

namespace tessavane {
namespace {

constexpr int cloudBadgeHorizontalInset = 8;
constexpr int cloudBadgeVerticalInset = 4;
constexpr int cloudCardSymbolColumn = 22;
constexpr qreal cloudCardRadius = 12;

QFont cloudBadgeFont()
{
    QFont font = TessavaneTypography::caption();
    font.setWeight(QFont::DemiBold);
    return font;
}

// Neutral leaves the switch for the shared return, which also covers a value outside the enum. The
// text and fill functions below handle neutral themselves before they ask for a hue.
QColor cloudBadgeHue(CloudSyncBadgeKind kind)
{
    switch (kind) {
    case CloudSyncBadgeKind::positive:
        return TessavaneColor::success();
    case CloudSyncBadgeKind::warning:
        return TessavaneColor::warning();
    case CloudSyncBadgeKind::critical:
        return TessavaneColor::error();
    case CloudSyncBadgeKind::neutral:
        break;
    }
    return TessavaneColor::textSecondary();
}

// The hue's own ink on its wash would fall short of 4.5:1 at caption size: the label takes the status badges' ink.
QColor cloudBadgeTextColor(CloudSyncBadgeKind kind)
{
    if (kind == CloudSyncBadgeKind::neutral) {
        return TessavaneColor::textSecondary();
    }
    return TessavaneColor::badgeText(cloudBadgeHue(kind));
}

QColor cloudBadgeFillColor(CloudSyncBadgeKind kind)
{
    if (kind == CloudSyncBadgeKind::neutral) {
        return TessavaneColor::surfaceInteractive();
    }
    return TessavaneColor::badgeFill(cloudBadgeHue(kind));
}

// A switch whose label is the row's text, read by accessibility under that title.
QCheckBox* cloudSwitchFor(const QString& title, QWidget* parent)
{
    auto* toggle = new QCheckBox(parent);
    toggle->setAccessibleName(title);
    return toggle;
}

} // namespace

QColor cloudSyncTintColor(CloudSyncTint tint)
{
    switch (tint) {
    case CloudSyncTint::textSecondary:
        return TessavaneColor::textSecondary();
    case CloudSyncTint::accent:
        return TessavaneColor::accent();
    case CloudSyncTint::warning:
        return TessavaneColor::warning();
    case CloudSyncTint::error:
        return TessavaneColor::error();
    }
    return TessavaneColor::accent();
}

CloudSyncStatusBadge::CloudSyncStatusBadge(QWidget* parent)
    : QWidget(parent)
{
    setAccessibleName(QString());
    // Maximum lets a layout shrink the badge below its size hint, down to the minimum hint, but
    // not stretch it; the height stays at the hint.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

void CloudSyncStatusBadge::setTitle(const QString& title)
{
    if (m_title == title) {
        return;
    }
    m_title = title;
    setAccessibleName(title);
    // The size hint depends on the title, so the layout has to ask for it again; a repaint alone
    // would leave the badge at its old width. setKind() changes only colours and can do without
    // this.
    updateGeometry();
    update();
}

void CloudSyncStatusBadge::setKind(CloudSyncBadgeKind kind)
{
    if (m_kind != kind) {
        m_kind = kind;
        update();
    }
}

QString CloudSyncStatusBadge::shownTitle() const
{
    // The font must be the one paintEvent() sets, and the metrics are taken for this widget's
    // device; otherwise the measured and the drawn width could differ.
    const QFontMetricsF metrics(cloudBadgeFont(), this);
    const qreal room = width() - 2 * cloudBadgeHorizontalInset;
    // Advances are fractional: measured the same way as the size hint, a title given its hint is never cut.
    if (std::ceil(metrics.horizontalAdvance(m_title)) <= room) {
        return m_title;
    }
    return metrics.elidedText(m_title, Qt::ElideRight, room);
}

QSize CloudSyncStatusBadge::sizeHint() const
{
    const QFontMetricsF metrics(cloudBadgeFont(), this);
    // An advance of 41.3 is rounded up to 42 and gives a width of 58. shownTitle() then finds 58 -
    // 16 = 42 as its room and draws the title whole. Rounding down would leave 41 and cut it.
    return {static_cast<int>(std::ceil(metrics.horizontalAdvance(m_title))) + 2 * cloudBadgeHorizontalInset,
            static_cast<int>(std::ceil(metrics.height())) + 2 * cloudBadgeVerticalInset};
}

QSize CloudSyncStatusBadge::minimumSizeHint() const
{
    // Sixteen pixels, the two insets with no room for text, so a narrow layout can squeeze the
    // badge instead of being widened by a long title.
    return {2 * cloudBadgeHorizontalInset, sizeHint().height()};
}

void CloudSyncStatusBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = QRectF(rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(cloudBadgeFillColor(m_kind));
    // Half the height turns both ends into half circles: a badge 24 high gets a radius of 12.
    const qreal radius = bounds.height() / 2;
    painter.drawRoundedRect(bounds, radius, radius);
    painter.setFont(cloudBadgeFont());
    painter.setPen(cloudBadgeTextColor(m_kind));
    // The same horizontal insets as in shownTitle(), so the text that was cut to fit has exactly
    // this room. No vertical inset is needed because the text is centred.
    const QRectF text = bounds.adjusted(cloudBadgeHorizontalInset, 0, -cloudBadgeHorizontalInset, 0);
    painter.drawText(text, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip, shownTitle());
}

CloudSyncMetricCard::CloudSyncMetricCard(const CloudSyncMetric& metric, QWidget* parent)
    : TzStatCard(
          {.value = QString::fromStdString(metric.value), .labelKey = metric.labelKey, .highlight = metric.highlight},
          parent)
    , m_metric(metric)
{
    // Built from the metric's id and not its label, so the name is the same in every language: the
    // id "pending" gives "cloud.metric.pending".
    setObjectName(QString::fromStdString("cloud.metric." + metric.id));
}

CloudSyncCard::CloudSyncCard(const QString& title, std::string_view systemImage, Tone tone, CloudSyncTint symbolColor,
                             QWidget* parent)
    : QWidget(parent)
    , m_tone(tone)
    , m_symbol(systemImage)
    , m_tint(symbolColor)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    m_symbolLabel = new QLabel(this);
    m_symbolLabel->setFixedWidth(cloudCardSymbolColumn);
    m_symbolLabel->setAlignment(Qt::AlignCenter);
    header->addWidget(m_symbolLabel);
    auto* heading = desktopBrandLabel(title, TessavaneTypography::headline(), &TessavaneColor::textPrimary, this);
    heading->setObjectName("cloud.card.title");
    heading->setAccessibleName(title);
    header->addWidget(heading, 1);
    layout->addLayout(header);
    // Left empty here; whoever builds the card adds its widgets through content(), and they land
    // below the header.
    m_content = new QVBoxLayout;
    m_content->setSpacing(12);
    layout->addLayout(m_content);
    // Has to come after the symbol label is created, since it sets that label's pixmap.
    paintSymbol();
}

void CloudSyncCard::setSymbol(std::string_view systemImage, CloudSyncTint symbolColor)
{
    // An unchanged symbol and tint skip the rendering, so callers may set them on every refresh.
    if (m_symbol == systemImage && m_tint == symbolColor) {
        return;
    }
    m_symbol = std::string(systemImage);
    m_tint = symbolColor;
    paintSymbol();
}

// The danger tone wins over the tint. setSymbol() still stores a new tint on such a card, but the
// drawn colour does not change.
QColor CloudSyncCard::symbolColor() const
{
    return m_tone == Tone::danger ? TessavaneColor::error() : cloudSyncTintColor(m_tint);
}

QColor CloudSyncCard::borderColor() const
{
    if (m_tone == Tone::regular) {
        return TessavaneColor::border();
    }
    // The error colour is copied and only the copy is made translucent; the symbol keeps the full
    // colour.
    QColor border = TessavaneColor::error();
    border.setAlphaF(0.35);
    return border;
}

void CloudSyncCard::paintSymbol()
{
    // The line height of the heading's font, so that the symbol grows and shrinks with the title
    // beside it.
    const int size = QFontMetrics(TessavaneTypography::headline()).height();
    m_symbolLabel->setPixmap(symbolPixmap(m_symbol, size, symbolColor()));
}

void CloudSyncCard::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The pixmap has its colour and size baked in, so the label cannot adapt it by itself. The
    // border and background need nothing here, as paintEvent() looks their colours up on each
    // paint.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        paintSymbol();
    }
}

void CloudSyncCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen one pixel wide is centred on its path. Moved in by half a pixel, the line on the left
    // covers exactly 0 to 1; on the edge itself, half of it would fall outside the widget and the
    // rest would look blurred.
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setBrush(TessavaneColor::surface());
    painter.setPen(QPen(borderColor(), 1));
    painter.drawRoundedRect(bounds, cloudCardRadius, cloudCardRadius);
}

CloudSyncSettingTile::CloudSyncSettingTile(const QString& title, const QString& detail, QWidget* parent)
    : QWidget(parent)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* surface = new TessavaneSurface(&TessavaneColor::surfaceElevated, 8, false, this);
    outer->addWidget(surface);
    auto* row = new QHBoxLayout(surface);
    row->setContentsMargins(12, 10, 12, 10);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(desktopBrandLabel(title, TessavaneTypography::body(), &TessavaneColor::textPrimary, surface));
    if (!detail.isEmpty()) {
        texts->addWidget(
            desktopBrandLabel(detail, TessavaneTypography::caption(), &TessavaneColor::textSecondary, surface));
    }
    // Takes up the spare height when the tile is taller than its texts, for example beside a
    // taller neighbour, so the title stays at the top, level with the switch.
    texts->addStretch();
    row->addLayout(texts, 1);
    m_toggle = cloudSwitchFor(title, surface);
    row->addWidget(m_toggle, 0, Qt::AlignTop);
    // clicked is emitted for user action but not for setChecked(), so showing a stored value
    // cannot come back as a change to save.
    connect(m_toggle, &QCheckBox::clicked, this, &CloudSyncSettingTile::toggled);
}

void CloudSyncSettingTile::setOn(bool on)
{
    // setChecked() makes the check box emit its own toggled signal. The block keeps that from
    // anyone connected to the box directly through toggle(), and ends with this scope.
    const QSignalBlocker blocker(m_toggle);
    m_toggle->setChecked(on);
}

CloudSyncSettingRow::CloudSyncSettingRow(const QString& title, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(desktopBrandLabel(title, TessavaneTypography::headline(), &TessavaneColor::textPrimary, this), 1);
    m_toggle = cloudSwitchFor(title, this);
    row->addWidget(m_toggle);
    connect(m_toggle, &QCheckBox::clicked, this, &CloudSyncSettingRow::toggled);
}

void CloudSyncSettingRow::setOn(bool on)
{
    // Silent for the same reason as in the tile: the box is reachable through toggle().
    const QSignalBlocker blocker(m_toggle);
    m_toggle->setChecked(on);
}

CloudSyncDiagnosticRow::CloudSyncDiagnosticRow(const QString& label, const QString& value, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* title = desktopBrandLabel(label, TessavaneTypography::caption(), &TessavaneColor::textMuted, this);
    title->setWordWrap(false);
    row->addWidget(title, 0, Qt::AlignTop);
    row->addStretch(1);
    QFont valueFont = TessavaneTypography::callout();
    // The current strategy is passed along because setStyleHint() would otherwise reset it to the
    // default. The hint matters only when the font family itself cannot be found.
    valueFont.setStyleHint(QFont::Monospace, valueFont.styleStrategy());
    m_value = desktopBrandLabel(value, valueFont, &TessavaneColor::textSecondary, this);
    m_value->setObjectName("cloud.diagnostic.value");
    m_value->setAlignment(Qt::AlignRight | Qt::AlignTop);
    m_value->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    row->addWidget(m_value, 0, Qt::AlignTop);
    // Assistive technology can read the pair from the row itself, the label as its name and the
    // value as its description.
    setAccessibleName(label);
    setAccessibleDescription(value);
}

} // namespace tessavane
