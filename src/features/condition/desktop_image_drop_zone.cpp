/*
 * Draws one photo slot as two stacked surfaces, an empty target and a loaded card, and shows one
 * of them at a time. Both are built once in the constructor; after that `setContent` is the way in
 * for the owner's state, and whether it could make a picture decides which surface is visible.
 * User input goes the other way, through the callbacks in `Actions`, and changes no content here
 * by itself. Drag and hover state lives in two flags that the empty target's painter reads at
 * paint time, so changing a flag has to be followed by an `update()`.
 */
#include "features/condition/desktop_image_drop_zone.h"

#include "features/condition/condition_picture_view.h"
#include "foundation/localization/l10n.h"
#include "services/images/codec/platform_image_codec.h"
#include "ui/accessibility/accessible_role.h"
#include "ui/components/desktop_brand_label.h"
#include "ui/components/image_drop_frame.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/brand_text_color.h"
#include "ui/theme/symbol_icons.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>
#include <numbers>

namespace tessavane {
namespace {

constexpr qreal imageDropRadius = 12;
constexpr int imageDropBounceMilliseconds = 280;
// The share by which the symbol grows at the peak of a bounce: 28 points become 28 × 1.18 = 33.04.
constexpr double imageDropBounceGrowth = 0.18;
// Enough for a sharp picture 280 points high on a double-density screen.
constexpr double imageDropPreviewPixel = 1200;

// A drop target that paints itself through its owner and, when given a click action, acts as one large button.
class ConditionDropSurface final : public DesktopScanDropTarget {
public:
    using Painter = std::function<void(QPainter&, const QRectF&)>;

    // An empty `click` makes a plain surface: both input handlers test it first and otherwise
    // leave the event to the base class.
    ConditionDropSurface(Painter painter, std::function<void()> click, QWidget* parent)
        : DesktopScanDropTarget(parent)
        , m_painter(std::move(painter))
        , m_click(std::move(click))
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The painter is opened here and lent to the callback, so the callback must not keep it.
        // The callback gets the whole widget rectangle and does its own insetting.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        m_painter(painter, QRectF(rect()));
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        // The empty zone is one large button: Space presses it from the keyboard.
        if (m_click && event->key() == Qt::Key_Space) {
            m_click();
            // Returning here keeps Space from the base class; other keys, and Space on a surface
            // without a click action, go on to it.
            return;
        }
        DesktopScanDropTarget::keyPressEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Acts on release, and only inside the surface: Qt sends the release to the widget that
        // took the press, so dragging off before letting go cancels the click.
        if (m_click && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            m_click();
        }
        DesktopScanDropTarget::mouseReleaseEvent(event);
    }

private:
    Painter m_painter;
    std::function<void()> m_click;
};

// One line cut in its middle to the width it gets; its text stays whole.
class ConditionElidedLine final : public QLabel {
public:
    // Plain text keeps a file name that looks like markup from being rendered as such. The ignored
    // horizontal policy stops a long name from widening the card; the line takes the width the
    // layout leaves it.
    explicit ConditionElidedLine(QWidget* parent)
        : QLabel(parent)
    {
        setTextFormat(Qt::PlainText);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.setFont(font());
        // The cut is made anew at each paint for the current width, so `text()` still returns the
        // full name and a resize needs no extra handling. Cutting in the middle keeps the start of
        // the name and its extension in view.
        painter.drawText(rect(), Qt::AlignLeading | Qt::AlignVCenter,
                         fontMetrics().elidedText(text(), Qt::ElideMiddle, width()));
    }
};

QLabel* imageDropLine(const QString& text, const QFont& font, QColor (*color)(), QWidget* parent)
{
    QLabel* label = desktopBrandLabel(text, font, color, parent);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return label;
}

// The button keeps its own copy of `action`, so the caller's may go out of scope. An empty action
// leaves a button that does nothing when clicked.
QPushButton* imageDropButton(const char* key, const QString& objectName, const std::function<void()>& action,
                             QWidget* parent)
{
    auto* button = new QPushButton(localizedText(key), parent);
    button->setObjectName(objectName);
    button->setToolTip(localizedText(key));
    QObject::connect(button, &QPushButton::clicked, button, [action] {
        if (action) {
            action();
        }
    });
    return button;
}

// A view, not a copy: the byte array must stay alive and unchanged while the span is in use.
std::span<const std::uint8_t> imageDropBytes(const QByteArray& data)
{
    return {reinterpret_cast<const std::uint8_t*>(data.constData()), static_cast<std::size_t>(data.size())};
}

} // namespace

DesktopImageDropZone::DesktopImageDropZone(std::string titleKey, std::string detailKey, Actions actions,
                                           const QString& identifier, QWidget* parent)
    : QWidget(parent)
    , m_titleKey(std::move(titleKey))
    , m_choose(actions.choose)
{
    // Must come before the two build calls, which derive the names of their parts from
    // `objectName()`.
    setObjectName(identifier);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    m_title = desktopBrandLabel(localizedText(m_titleKey), TessavaneTypography::headline(),
                                &TessavaneColor::textPrimary, this);
    m_title->setObjectName(identifier + QStringLiteral(".title"));
    setAccessibleRole(*m_title, QAccessible::Heading);
    layout->addWidget(m_title);
    m_detail = desktopBrandLabel(localizedText(detailKey), TessavaneTypography::caption(),
                                 &TessavaneColor::textSecondary, this);
    m_detail->setObjectName(identifier + QStringLiteral(".detail"));
    layout->addWidget(m_detail);
    // Both surfaces are made before `syncEmptyLook` first runs, since that writes to the prompt,
    // the symbol and the empty target.
    buildEmptyTarget(actions);
    buildLoadedCard(actions);
    layout->addWidget(m_empty);
    layout->addWidget(m_loaded);
    m_message = desktopBrandLabel(QString(), TessavaneTypography::caption(), &TessavaneColor::warning, this);
    m_message->setObjectName(identifier + QStringLiteral(".message"));
    m_message->hide();
    layout->addWidget(m_message);
    setAccessibleName(localizedText(m_titleKey));
    setAccessibleDescription(localizedText(detailKey));

    m_bounce = new QVariantAnimation(this);
    m_bounce->setDuration(imageDropBounceMilliseconds);
    // The animation only supplies a progress from 0 to 1; `syncEmptyLook` turns it into a size.
    m_bounce->setStartValue(0.0);
    m_bounce->setEndValue(1.0);
    connect(m_bounce, &QVariantAnimation::valueChanged, this, [this] { syncEmptyLook(); });
    // By the time `finished` arrives the animation is no longer running, so this last call draws
    // the symbol at its resting size.
    connect(m_bounce, &QVariantAnimation::finished, this, [this] { syncEmptyLook(); });
    m_loaded->hide();
    syncEmptyLook();
}

void DesktopImageDropZone::buildEmptyTarget(const Actions& actions)
{
    // The frame callback looks up the flags and the hover colour at each paint, so nothing has to
    // be pushed into the surface when they change.
    auto* target = new ConditionDropSurface(
        [this](QPainter& painter, const QRectF& bounds) {
            paintImageDropFrame(
                painter, bounds, imageDropRadius,
                {.targeted = m_targeted, .hovered = m_hovered, .hoverFill = TessavaneColor::hoverSurface()});
        },
        [this] {
            if (m_choose) {
                m_choose();
            }
        },
        this);
    m_empty = target;
    m_empty->setObjectName(objectName() + QStringLiteral(".empty"));
    // The loaded card gets the same drop callback, so a drop reaches the owner whichever surface
    // is showing.
    m_empty->setOnDrop(actions.drop);
    m_empty->setTargetedBinding([this](bool targeted) { setTargeted(targeted); });
    m_empty->setAttribute(Qt::WA_Hover);
    m_empty->setCursor(Qt::PointingHandCursor);
    // Without keyboard focus the surface would not receive the Space key that presses it.
    m_empty->setFocusPolicy(Qt::StrongFocus);
    m_empty->installEventFilter(this);
    m_empty->setAccessibleName(localizedText(m_titleKey));
    m_empty->setAccessibleDescription(localizedText("desktop.drop_zone_hint"));
    auto* layout = new QVBoxLayout(m_empty);
    layout->setContentsMargins(18, 24, 18, 24);
    layout->setSpacing(12);
    // The label is sized for the largest symbol, ceil(33.04) = 34 points, so the lines below do
    // not shift while it bounces.
    const int symbolBox = static_cast<int>(std::ceil(symbolSize * (1 + imageDropBounceGrowth)));
    m_symbol = new QLabel(m_empty);
    m_symbol->setFixedSize(symbolBox, symbolBox);
    m_symbol->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_symbol, 0, Qt::AlignHCenter);
    m_prompt = imageDropLine(localizedText("desktop.drop_zone_prompt"), TessavaneTypography::headline(),
                             &TessavaneColor::textPrimary, m_empty);
    m_prompt->setObjectName(objectName() + QStringLiteral(".prompt"));
    layout->addWidget(m_prompt);
    layout->addWidget(imageDropLine(localizedText("desktop.drop_zone_hint"), TessavaneTypography::callout(),
                                    &TessavaneColor::textSecondary, m_empty));
    layout->addWidget(imageDropLine(localizedText("desktop.drop_zone_formats"), TessavaneTypography::caption(),
                                    &TessavaneColor::textMuted, m_empty));
}

void DesktopImageDropZone::buildLoadedCard(const Actions& actions)
{
    m_loaded = new ConditionDropSurface(
        [](QPainter& painter, const QRectF& bounds) {
            QPainterPath shape;
            // The half-point inset centres the one-point outline on its pixels and keeps it inside
            // the widget; on the bare edge half of it would be clipped.
            shape.addRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), imageDropRadius, imageDropRadius);
            painter.fillPath(shape, TessavaneColor::surface());
            painter.setPen(QPen(TessavaneColor::surfaceElevated(), 1));
            painter.drawPath(shape);
        },
        nullptr, this);
    m_loaded->setObjectName(objectName() + QStringLiteral(".loaded"));
    m_loaded->setOnDrop(actions.drop);
    auto* layout = new QVBoxLayout(m_loaded);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(12);
    // A lasting holder for the picture, which is deleted and remade with each change of bytes, so
    // the picture always returns to the same place above the text lines.
    m_pictureSlot = new QWidget(m_loaded);
    auto* pictureLayout = new QVBoxLayout(m_pictureSlot);
    pictureLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pictureSlot);

    auto* lines = new QVBoxLayout();
    lines->setSpacing(2);
    m_fileName = new ConditionElidedLine(m_loaded);
    m_fileName->setObjectName(objectName() + QStringLiteral(".fileName"));
    m_fileName->setFont(TessavaneTypography::callout());
    followBrandTextColor(m_fileName, &TessavaneColor::textPrimary);
    m_pixelSize = desktopBrandLabel(QString(), TessavaneTypography::caption(), &TessavaneColor::textMuted, m_loaded);
    m_pixelSize->setObjectName(objectName() + QStringLiteral(".pixelSize"));
    lines->addWidget(m_fileName);
    lines->addWidget(m_pixelSize);
    layout->addLayout(lines);

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(8);
    m_replace =
        imageDropButton("desktop.replace_image", objectName() + QStringLiteral(".replace"), actions.choose, m_loaded);
    m_remove =
        imageDropButton("desktop.remove_image", objectName() + QStringLiteral(".remove"), actions.remove, m_loaded);
    buttons->addWidget(m_replace);
    buttons->addStretch(1);
    buttons->addWidget(m_remove);
    layout->addLayout(buttons);
}

// Safe to call with unchanged values: the costly part depends on the bytes alone, while name,
// message and visibility are set again on each call. Passing no bytes brings back the empty
// target.
void DesktopImageDropZone::setContent(const std::optional<QByteArray>& imageData,
                                      const std::optional<QString>& fileName,
                                      const std::optional<QString>& validationMessage)
{
    if (imageData != m_imageData) {
        m_imageData = imageData;
        // Deleting the widget also takes it out of its layout. The pointer must be cleared because
        // a null `m_picture` is what marks the slot as empty when the new bytes are missing or do
        // not decode.
        delete m_picture;
        m_picture = nullptr;
        const QImage decoded = imageData ? ConditionPictureView::decoded(*imageData, imageDropPreviewPixel) : QImage();
        if (!decoded.isNull()) {
            m_picture = new ConditionPictureView(decoded, pictureMaxHeight, 0, QString(), m_pictureSlot);
            m_picture->setAccessibleName(localizedText(m_titleKey));
            m_pictureSlot->layout()->addWidget(m_picture);
        }
        // Measured from the photo's own bytes rather than from `decoded`, which was made under the
        // preview limit, so the line tells the size of the photo and not of its preview.
        const auto size = imageData ? PlatformImageCodec::pixelSize(imageDropBytes(*imageData)) : std::nullopt;
        m_pixelSize->setText(size ? pixelSizeText(size->width, size->height) : QString());
        m_pixelSize->setVisible(size.has_value());
    }
    const QString name = fileName.value_or(QString());
    m_fileName->setText(name);
    m_fileName->setToolTip(name);
    // The name sits inside the loaded card, so when the bytes do not decode it stays out of sight
    // even though it is set.
    m_fileName->setVisible(fileName.has_value());
    m_message->setText(validationMessage.value_or(QString()));
    m_message->setAccessibleName(validationMessage.value_or(QString()));
    // The message lies outside both surfaces and can therefore show with a photo or without one.
    m_message->setVisible(validationMessage.has_value());
    const bool loaded = m_picture != nullptr;
    m_loaded->setVisible(loaded);
    m_empty->setVisible(!loaded);
}

bool DesktopImageDropZone::showsLoadedCard() const
{
    return m_picture != nullptr;
}

// The arguments are widened to 64 bits to match `%lld`. With the fallback format, 4032 and 3024
// give "4032 × 3024".
QString DesktopImageDropZone::pixelSizeText(int width, int height)
{
    return QString::fromStdString(L10n::resolved("desktop.condition_pixel_size_format", "%lld × %lld",
                                                 {std::int64_t{width}, std::int64_t{height}}));
}

void DesktopImageDropZone::setTargeted(bool targeted)
{
    // A repeated report of the same state must not restart the bounce. A real change, in either
    // direction, plays it again from the start.
    if (m_targeted == targeted) {
        return;
    }
    m_targeted = targeted;
    m_bounce->stop();
    m_bounce->start();
    syncEmptyLook();
}

void DesktopImageDropZone::syncEmptyLook()
{
    m_prompt->setText(localizedText(m_targeted ? "desktop.drop_release_image" : "desktop.drop_zone_prompt"));
    const bool bouncing = m_bounce->state() == QAbstractAnimation::Running;
    const double progress = bouncing ? m_bounce->currentValue().toDouble() : 0.0;
    // Half a sine wave, so the symbol swells and returns: progress 0 gives 28 points, 0.25 gives
    // 31.56 (drawn as 32), 0.5 gives 33.04 (drawn as 33), and 1 gives 28 again. When no animation
    // runs, progress is taken as 0.
    const double scale = 1 + imageDropBounceGrowth * std::sin(progress * std::numbers::pi);
    m_symbol->setPixmap(symbolPixmap(m_targeted ? "arrow.down.doc.fill" : "photo.on.rectangle.angled",
                                     static_cast<int>(std::round(symbolSize * scale)),
                                     m_targeted ? TessavaneColor::accent() : TessavaneColor::textMuted()));
    // The label changes repaint themselves; this call is for the frame, whose look depends on
    // `m_targeted`.
    m_empty->update();
}

// Only watches: the event is passed on to the base class and still reaches the empty target.
bool DesktopImageDropZone::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_empty && (event->type() == QEvent::Enter || event->type() == QEvent::Leave)) {
        // This desktop reports no "reduce motion" setting, so hovering always shows.
        m_hovered = event->type() == QEvent::Enter;
        m_empty->update();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tessavane
