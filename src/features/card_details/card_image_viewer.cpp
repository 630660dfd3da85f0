/*
 * Shows one card picture enlarged over its page, with zoom buttons and keys. The constructor
 * builds the top bar and a scroll area holding the picture, then lays the viewer over the page and
 * asks for the focus. The zoom actions go through one setter that stores the fit flag and the
 * factor and resizes the picture. An event filter follows two resizes: the page's, which resizes
 * the viewer, and the viewport's, which resizes the picture. The close button, Escape and a left
 * click on the backdrop all end in the close callback; the viewer does not remove itself.
 */
#include "features/card_details/card_image_viewer.h"

#include "features/artwork/catalog_image_view.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/symbol_icons.h"
#include "ui/theme/tessavane_typography.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tessavane {
namespace {

// Enough pixels for the picture at four times a window-sized frame without blur at the common zooms.
constexpr double enlargedPictureMaxPixel = 2400;

// The close button: the cross on a faint white circle.
class CardImageViewerCloseButton : public QToolButton {
public:
    explicit CardImageViewerCloseButton(QWidget* parent)
        : QToolButton(parent)
    {
        setIcon(symbolIcon("xmark"));
        setAutoRaise(true);
        setCursor(Qt::PointingHandCursor);
    }

    QSize sizeHint() const override
    {
        // Ten pixels of padding on each side: a glyph 28 pixels high gives a button of 48 by 48.
        const int side = glyphSide() + 2 * 10;
        return {side, side};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // About 22 percent opacity under the mouse (56 of 255) and 12 percent otherwise (31 of
        // 255).
        painter.setBrush(QColor(255, 255, 255, underMouse() ? 56 : 31));
        // Half a pixel in on each side keeps the smoothed edge inside the widget, where it is not
        // cut off.
        painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        const int side = glyphSide();
        icon().paint(&painter, QRect((width() - side) / 2, (height() - side) / 2, side, side));
    }

private:
    // Taken from the title font, so the cross and the button grow with it.
    static int glyphSide() { return QFontMetrics(TessavaneTypography::title2()).height(); }
};

// The picture's area: takes the clicks on it, so only the margins and the bar's free space close the viewer.
class CardImageViewerArea : public QScrollArea {
public:
    explicit CardImageViewerArea(QWidget* parent)
        : QScrollArea(parent)
    {
    }

protected:
    // Qt hands a press that was not accepted to the parent widget. Accepting it here, whatever the
    // button, stops it before CardImageViewer::mousePressEvent, which would close the viewer on a
    // left click.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
};

} // namespace

// m_source is set before the body runs because topBar() reads it to name the close button. Nothing
// here calls show(), and Qt keeps a child added to a visible page hidden until that is done.
CardImageViewer::CardImageViewer(CardOwnershipImageModel model, CardOwnershipImageSource source,
                                 std::string reloadToken, std::function<void()> onClose, QWidget* page,
                                 std::shared_ptr<const CatalogImageLoading> loading)
    : QWidget(page)
    , m_model(std::move(model))
    , m_source(source)
    , m_reloadToken(std::move(reloadToken))
    , m_onClose(std::move(onClose))
{
    setObjectName(QStringLiteral("cardImageViewer"));
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(topBar());

    m_area = new CardImageViewerArea(this);
    m_area->setObjectName(QStringLiteral("cardImageViewer.area"));
    m_area->setFrameShape(QFrame::NoFrame);
    m_area->setAlignment(Qt::AlignCenter);
    // layOutPicture sets the picture's size; with true the scroll area would resize it to the
    // viewport and undo the zoom.
    m_area->setWidgetResizable(false);
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_area->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_area->viewport()->setAutoFillBackground(false);
    // Created without a parent: setWidget below gives it to the scroll area, which then owns it.
    m_picture = new CatalogImageView(nullptr, std::move(loading));
    m_picture->setObjectName(QStringLiteral("cardImageViewer.picture"));
    if (m_source == CardOwnershipImageSource::myCard) {
        m_picture->setAccessibleName(localizedText("card.my_card_image"));
    }
    m_area->setWidget(m_picture);
    // Installed once the picture exists, since a viewport resize calls layOutPicture, which uses
    // m_picture unchecked.
    m_area->viewport()->installEventFilter(this);
    auto* areaMargins = new QVBoxLayout;
    areaMargins->setContentsMargins(24, 0, 24, 24);
    areaMargins->addWidget(m_area);
    layout->addLayout(areaMargins, 1);

    configurePicture();
    if (page) {
        page->installEventFilter(this);
    }
    // Needed once by hand, because the filter only sees later resizes of the page.
    coverPage();
    raise();
    // Without the focus, Escape and the zoom keys could go to the page's own widgets.
    setFocus();
}

QWidget* CardImageViewer::topBar()
{
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("cardImageViewer.controls"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 16, 16, 16);
    auto* zoom = new QWidget(bar);
    zoom->setObjectName(QStringLiteral("cardImageViewer.zoomControls"));
    auto* zoomRow = new QHBoxLayout(zoom);
    zoomRow->setContentsMargins(0, 0, 0, 0);
    zoomRow->setSpacing(8);
    // Builds one zoom button. A null `symbol` makes a text button; with a symbol the label serves
    // only as tooltip and accessible name.
    const auto add = [&](const char* name, const char* key, const char* symbol, void (CardImageViewer::*action)()) {
        auto* button = new QToolButton(zoom);
        button->setObjectName(QStringLiteral("cardImageViewer.") + QLatin1String(name));
        button->setAutoRaise(true);
        button->setAccessibleName(localizedText(key));
        button->setToolTip(button->accessibleName());
        if (symbol) {
            button->setIcon(symbolIcon(symbol));
            button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        } else {
            button->setText(button->accessibleName());
            button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        }
        QPalette palette = button->palette();
        palette.setColor(QPalette::ButtonText, Qt::white);
        button->setPalette(palette);
        connect(button, &QToolButton::clicked, this, action);
        zoomRow->addWidget(button);
    };
    add("fit", "card.fit_to_window", nullptr, &CardImageViewer::fitToWindow);
    add("actualSize", "card.actual_size", nullptr, &CardImageViewer::showActualSize);
    add("zoomIn", "card.zoom_in", "plus.magnifyingglass", &CardImageViewer::zoomIn);
    add("zoomOut", "card.zoom_out", "minus.magnifyingglass", &CardImageViewer::zoomOut);
    row->addWidget(zoom, 0, Qt::AlignVCenter);
    // Pushes the close button to the far end. The gap is bare bar, so a press there passes up to
    // the viewer.
    row->addStretch(1);
    auto* close = new CardImageViewerCloseButton(bar);
    close->setObjectName(QStringLiteral("cardImageViewer.close"));
    close->setAccessibleName(localizedText(m_source == CardOwnershipImageSource::myCard ? "card.close_enlarged_photo"
                                                                                        : "card.close_enlarged_image"));
    close->setToolTip(close->accessibleName());
    connect(close, &QToolButton::clicked, this, &CardImageViewer::requestClose);
    row->addWidget(close);
    return bar;
}

const CatalogImageLoadController& CardImageViewer::controller() const
{
    return m_picture->controller();
}

// The zoom is left as it was, so a new picture appears in the same frame as the old one.
void CardImageViewer::setPicture(CardOwnershipImageModel model, std::string reloadToken)
{
    m_model = std::move(model);
    m_reloadToken = std::move(reloadToken);
    configurePicture();
}

void CardImageViewer::configurePicture()
{
    auto configuration = cardOwnershipImageContent(m_model, m_source, m_reloadToken);
    // Set before the configuration is handed over, so the view gets the picture and its size limit
    // in one step.
    configuration.previewMaxPixel = enlargedPictureMaxPixel;
    m_picture->setConfiguration(std::move(configuration));
}

void CardImageViewer::fitToWindow()
{
    setZoom(true, 1.0);
}

void CardImageViewer::showActualSize()
{
    // Factor 1.0 gives the same frame size as fitting; what changes is isFitting().
    setZoom(false, 1.0);
}

void CardImageViewer::zoomIn()
{
    // A fitted picture has factor 1.0, so the first press gives 1.25. At 4.0 the sum 4.25 is cut
    // back to 4.0.
    setZoom(false, std::min(m_scale + scaleStep, largestScale));
}

void CardImageViewer::zoomOut()
{
    // From 1.0 two presses reach 0.5, and a third stays there.
    setZoom(false, std::max(m_scale - scaleStep, smallestScale));
}

// Keeps the flag, the factor and the picture's size in step. Fitting has to come with factor 1.0,
// because the next zoom step starts from the stored factor.
void CardImageViewer::setZoom(bool fit, double scale)
{
    m_fit = fit;
    m_scale = scale;
    layOutPicture();
}

QSize CardImageViewer::pictureFrameSize() const
{
    // The viewport's size as if no scroll bars showed. The current viewport size would shrink when
    // a bar appears, and the frame would change with it.
    const QSize area = m_area->maximumViewportSize();
    if (m_fit) {
        return area;
    }
    // An area of 800 by 600 at 1.25 gives a frame of 1000 by 750, which then scrolls.
    return {static_cast<int>(std::lround(area.width() * m_scale)),
            static_cast<int>(std::lround(area.height() * m_scale))};
}

void CardImageViewer::layOutPicture()
{
    m_picture->resize(pictureFrameSize());
}

void CardImageViewer::coverPage()
{
    if (parentWidget()) {
        // rect() starts at 0,0, which is the page's top left corner in a child's coordinates.
        setGeometry(parentWidget()->rect());
    }
}

bool CardImageViewer::eventFilter(QObject* watched, QEvent* event)
{
    // A page resize changes the viewer, whose layout then resizes the viewport and leads to the
    // second branch. The events are only watched: the base call lets them go on to their widgets.
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        coverPage();
    } else if (watched == m_area->viewport() && event->type() == QEvent::Resize) {
        layOutPicture();
    }
    return QWidget::eventFilter(watched, event);
}

void CardImageViewer::keyPressEvent(QKeyEvent* event)
{
    // Ctrl with the equals key also zooms in, as plus shares that key on many keyboards and would
    // otherwise need Shift.
    if (event->key() == Qt::Key_Escape) {
        requestClose();
    } else if (event->matches(QKeySequence::ZoomIn) ||
               (event->modifiers().testFlag(Qt::ControlModifier) && event->key() == Qt::Key_Equal)) {
        zoomIn();
    } else if (event->matches(QKeySequence::ZoomOut)) {
        zoomOut();
    } else if (event->modifiers().testFlag(Qt::ControlModifier) && event->key() == Qt::Key_0) {
        showActualSize();
    } else {
        QWidget::keyPressEvent(event);
        // Leaves before accept(), so a key not handled here can go on to the page.
        return;
    }
    event->accept();
}

void CardImageViewer::mousePressEvent(QMouseEvent* event)
{
    // What reaches the viewer itself is the backdrop: the margins and the bar's free space.
    if (event->button() == Qt::LeftButton) {
        requestClose();
    }
    // Other buttons do nothing, but their press is still taken so that it does not pass to the
    // page.
    event->accept();
}

void CardImageViewer::requestClose()
{
    // The callback may be empty. It runs inside an event handler of the viewer or its button, so
    // the viewer has to stay alive until it returns.
    if (m_onClose) {
        m_onClose();
    }
}

void CardImageViewer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // 0.88 of 255 is 224.4, rounded to an alpha of 224, so the page shows through faintly.
    painter.fillRect(rect(), QColor(0, 0, 0, static_cast<int>(std::lround(0.88 * 255))));
}

} // namespace tessavane
