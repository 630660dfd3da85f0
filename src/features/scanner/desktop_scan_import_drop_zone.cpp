/*
 * Builds the drop area with its texts, symbol and buttons, and keeps its look in step with the
 * targeted flag, the hover state and the bounce. Setters store a value and return early when
 * nothing changed; a new targeted flag restarts the bounce and calls `syncLook`, which redraws
 * title and symbol and asks for a repaint. Hovering reaches the zone through an event filter on
 * the area, and `paintEvent` draws the frame around the area from the two flags.
 */
#include "features/scanner/desktop_scan_import_drop_zone.h"

#include "ui/components/desktop_brand_label.h"
#include "ui/components/image_drop_frame.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/symbol_icons.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>
#include <numbers>

namespace tessavane {
namespace {

constexpr int dropZoneBounceMilliseconds = 280;
// How much larger the symbol grows at the top of its bounce.
constexpr double dropZoneBounceGrowth = 0.18;

// The button owns the connection and the copied action, so both end with it. An empty action
// leaves a button that does nothing when clicked.
QPushButton* dropZoneButton(const char* key, const char* tooltipKey, const char* objectName,
                            const std::function<void()>& action, QWidget* parent)
{
    auto* button = new QPushButton(localizedText(key), parent);
    button->setObjectName(objectName);
    button->setToolTip(localizedText(tooltipKey));
    QObject::connect(button, &QPushButton::clicked, button, [action] {
        if (action) {
            action();
        }
    });
    return button;
}

// Takes the colour as a function, not a value, and hands it on to the label in that form.
QLabel* dropZoneLine(const char* key, const QFont& font, QColor (*color)(), QWidget* parent)
{
    QLabel* label = desktopBrandLabel(localizedText(key), font, color, parent);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return label;
}

} // namespace

DesktopScanImportDropZone::DesktopScanImportDropZone(Actions actions, QWidget* parent)
    : DesktopScanDropTarget(parent)
{
    setObjectName("scanImport.dropZone");
    setOnDrop(actions.drop);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(buildDropArea(actions));
    // Starts empty and hidden, outside the framed area, until `setValidationMessage` gets a text.
    m_message = desktopBrandLabel(QString(), TessavaneTypography::caption(), &TessavaneColor::warning, this);
    m_message->setObjectName("scanImport.dropZone.message");
    m_message->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    m_message->hide();
    layout->addWidget(m_message);
    layout->addStretch(1);

    // Runs from 0 to 1 as plain progress; `syncLook` turns that into the size. It must exist
    // before the first `syncLook`, which asks `isBouncing` and so dereferences it.
    m_bounce = new QVariantAnimation(this);
    m_bounce->setDuration(dropZoneBounceMilliseconds);
    m_bounce->setStartValue(0.0);
    m_bounce->setEndValue(1.0);
    connect(m_bounce, &QVariantAnimation::valueChanged, this, [this] { syncLook(); });
    // By the time this signal comes the animation is no longer running, so this last call draws
    // the symbol at its resting size.
    connect(m_bounce, &QVariantAnimation::finished, this, [this] { syncLook(); });
    syncLook();
}

QWidget* DesktopScanImportDropZone::buildDropArea(const Actions& actions)
{
    m_area = new QWidget(this);
    m_area->setObjectName("scanImport.dropZone.area");
    m_area->setAttribute(Qt::WA_Hover);
    // Enter and leave events go to the area, not to the zone, so the zone has to watch them from
    // outside.
    m_area->installEventFilter(this);
    // One element named by the primary text in every state; its buttons stay reachable.
    m_area->setAccessibleName(localizedText("desktop.scan_drop_primary"));
    m_area->setAccessibleDescription(localizedText("desktop.scan_drop_hint"));
    auto* layout = new QVBoxLayout(m_area);
    layout->setContentsMargins(18, 24, 18, 24);
    layout->setSpacing(12);
    layout->setAlignment(Qt::AlignHCenter);

    // Room for the symbol at its largest: 32 * 1.18 = 37.76, rounded up to 38. With the box fixed
    // at that size the lines below don't move during the bounce.
    const int symbolBox = static_cast<int>(std::ceil(symbolSize * (1 + dropZoneBounceGrowth)));
    m_symbol = new QLabel(m_area);
    m_symbol->setObjectName("scanImport.dropZone.symbol");
    m_symbol->setFixedSize(symbolBox, symbolBox);
    m_symbol->setAlignment(Qt::AlignCenter);
    m_symbol->setAccessibleName(QString());
    layout->addWidget(m_symbol, 0, Qt::AlignHCenter);

    m_title = dropZoneLine("desktop.scan_drop_primary", TessavaneTypography::headline(), &TessavaneColor::textPrimary,
                           m_area);
    m_title->setObjectName("scanImport.dropZone.title");
    layout->addWidget(m_title);
    layout->addWidget(
        dropZoneLine("desktop.scan_drop_hint", TessavaneTypography::callout(), &TessavaneColor::textSecondary, m_area));
    layout->addSpacing(8);
    layout->addWidget(
        dropZoneLine("desktop.or_choose_images", TessavaneTypography::caption(), &TessavaneColor::textMuted, m_area));
    layout->addSpacing(8);

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(12);
    buttons->addStretch(1);
    // Without a camera action no button is made and `cameraButton()` stays null, so callers must
    // check it.
    if (actions.useCamera) {
        m_camera = dropZoneButton("camera.use_camera", "camera.scan_with_camera", "scanImport.dropZone.camera",
                                  actions.useCamera, m_area);
        m_camera->setDefault(true);
        buttons->addWidget(m_camera);
    }
    m_chooseSingle = dropZoneButton("desktop.scan_card_image", "desktop.scan_card_image",
                                    "scanImport.dropZone.chooseSingle", actions.chooseSingle, m_area);
    m_chooseMultiple = dropZoneButton("desktop.scan_multiple_images", "desktop.scan_multiple_images",
                                      "scanImport.dropZone.chooseMultiple", actions.chooseMultiple, m_area);
    buttons->addWidget(m_chooseSingle);
    buttons->addWidget(m_chooseMultiple);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    layout->addWidget(
        dropZoneLine("desktop.drop_zone_formats", TessavaneTypography::caption(), &TessavaneColor::textMuted, m_area));
    return m_area;
}

// An empty text is not the same as none: it shows an empty line, while none hides the line. The
// same text is also given to assistive tools as the label's name.
void DesktopScanImportDropZone::setValidationMessage(std::optional<QString> message)
{
    if (m_validationMessage == message) {
        return;
    }
    m_validationMessage = std::move(message);
    m_message->setText(m_validationMessage.value_or(QString()));
    m_message->setAccessibleName(m_validationMessage.value_or(QString()));
    m_message->setVisible(m_validationMessage.has_value());
}

void DesktopScanImportDropZone::setTargeted(bool targeted)
{
    // Drag handling may report the same state repeatedly; without this check each report would
    // start the bounce afresh.
    if (m_targeted == targeted) {
        return;
    }
    m_targeted = targeted;
    bounce();
    syncLook();
}

bool DesktopScanImportDropZone::isBouncing() const
{
    return m_bounce->state() == QAbstractAnimation::Running;
}

void DesktopScanImportDropZone::bounce()
{
    // Starting an animation that is already running does nothing in Qt, so it is stopped first; a
    // quick change back then bounces from the beginning.
    m_bounce->stop();
    m_bounce->start();
}

// Derives the whole look from the current state, so it can be called at any time once the widgets
// and the animation exist.
void DesktopScanImportDropZone::syncLook()
{
    m_title->setText(localizedText(m_targeted ? "desktop.scan_drop_release" : "desktop.scan_drop_primary"));
    const double progress = isBouncing() ? m_bounce->currentValue().toDouble() : 0.0;
    // Half a sine wave grows the symbol and brings it back. At progress 0.25 the scale is about
    // 1.127 and the size 36, at 0.5 it is 1.18 and 38, and at 1 the size is 32 again.
    const double scale = 1 + dropZoneBounceGrowth * std::sin(progress * std::numbers::pi);
    const auto size = static_cast<int>(std::round(symbolSize * scale));
    m_symbol->setPixmap(symbolPixmap(m_targeted ? "arrow.down.doc.fill" : "photo.on.rectangle.angled", size,
                                     m_targeted ? TessavaneColor::accent() : TessavaneColor::textMuted()));
    // The frame is painted by the zone itself and also depends on the targeted flag, so changing
    // the labels alone would not refresh it.
    update();
}

bool DesktopScanImportDropZone::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_area && (event->type() == QEvent::Enter || event->type() == QEvent::Leave)) {
        // Reduce motion has no source on this desktop, so hovering always shows.
        m_hovered = event->type() == QEvent::Enter;
        update();
    }
    // The event is only observed here; the base class decides whether it goes further.
    return DesktopScanDropTarget::eventFilter(watched, event);
}

void DesktopScanImportDropZone::changeEvent(QEvent* event)
{
    DesktopScanDropTarget::changeEvent(event);
    // The symbol's colour is fixed in its pixmap when drawn, so a new palette or style needs a new
    // pixmap.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        syncLook();
    }
}

void DesktopScanImportDropZone::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The area is a direct child, so its geometry is already in the zone's coordinates. Children
    // paint over their parent, which keeps the texts and buttons above the frame.
    paintImageDropFrame(painter, QRectF(m_area->geometry()), cornerRadius,
                        {.targeted = m_targeted, .hovered = m_hovered, .hoverFill = TessavaneColor::surfaceElevated()});
}

} // namespace tessavane
