#include "features/card_details/card_image_viewer.h"

#include "features/artwork/catalog_image_load_controller.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/symbol_icons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtMath>

#include <algorithm>

namespace tessavane {
namespace {

// Enough pixels for a large card at actual size; the view configuration's own size is for a 280-point column.
constexpr double fullPictureMaxPixel = 2400;

CatalogImageViewConfiguration fullSize(CatalogImageViewConfiguration configuration)
{
    configuration.previewMaxPixel = fullPictureMaxPixel;
    configuration.scale = CatalogImageScale::fit;
    configuration.onCatalogArtworkResolved = nullptr;
    return configuration;
}

// Paints the loaded picture at the viewer's scale, centred when smaller than the view, or the unavailable caption.
class CardImageCanvas : public QWidget {
public:
    CardImageCanvas(const CardImageViewer& viewer, QWidget* parent)
        : QWidget(parent)
        , m_viewer(viewer)
    {
        setObjectName(QStringLiteral("cardImageViewer.canvas"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QImage& image = m_viewer.controller().image();
        if (image.isNull()) {
            painter.setPen(Qt::white);
            const bool loading = m_viewer.controller().availability() == CatalogArtworkAvailability::loading;
            painter.drawText(rect(), Qt::AlignCenter, localizedText(loading ? "ui.loading" : "card.image_unavailable"));
            return;
        }
        const QSizeF drawn = QSizeF(image.size()) * m_viewer.scale();
        const QRectF target((width() - drawn.width()) / 2.0, (height() - drawn.height()) / 2.0, drawn.width(),
                            drawn.height());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, image);
    }

private:
    const CardImageViewer& m_viewer;
};

} // namespace

CardImageViewer::CardImageViewer(CatalogImageViewConfiguration configuration, std::function<void()> onClose,
                                 QWidget* page, std::shared_ptr<const CatalogImageLoading> loading)
    : QWidget(page)
    , m_controller(new CatalogImageLoadController(std::move(loading), this))
    , m_onClose(std::move(onClose))
{
    setObjectName(QStringLiteral("cardImageViewer"));
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 16);
    layout->setSpacing(8);
    layout->addWidget(controls());
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->setStyleSheet(QStringLiteral("background: transparent;"));
    m_canvas = new CardImageCanvas(*this, m_scroll);
    m_scroll->setWidget(m_canvas);
    m_scroll->viewport()->installEventFilter(this);
    layout->addWidget(m_scroll, 1);
    connect(m_controller, &CatalogImageLoadController::changed, this, &CardImageViewer::layOutCanvas);
    m_controller->setConfiguration(fullSize(std::move(configuration)));
    if (page) {
        page->installEventFilter(this);
    }
    coverPage();
    raise();
    setFocus();
}

QWidget* CardImageViewer::controls()
{
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("cardImageViewer.controls"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    const auto add = [&](const char* name, const char* key, const char* symbol, void (CardImageViewer::*action)()) {
        auto* button = new QToolButton(bar);
        button->setObjectName(QStringLiteral("cardImageViewer.") + QLatin1String(name));
        button->setText(localizedText(key));
        button->setAccessibleName(button->text());
        button->setToolTip(button->text());
        if (symbol) {
            button->setIcon(symbolIcon(symbol));
            button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        }
        connect(button, &QToolButton::clicked, this, action);
        row->addWidget(button);
    };
    add("fit", "card.viewer_fit", "arrow.up.left.and.arrow.down.right", &CardImageViewer::fitToWindow);
    add("actualSize", "card.viewer_actual_size", nullptr, &CardImageViewer::showActualSize);
    add("zoomIn", "card.viewer_zoom_in", nullptr, &CardImageViewer::zoomIn);
    add("zoomOut", "card.viewer_zoom_out", nullptr, &CardImageViewer::zoomOut);
    row->addStretch(1);
    auto* close = new QToolButton(bar);
    close->setObjectName(QStringLiteral("cardImageViewer.close"));
    close->setIcon(symbolIcon("xmark"));
    close->setAccessibleName(localizedText("card.viewer_close"));
    close->setToolTip(close->accessibleName());
    connect(close, &QToolButton::clicked, this, &CardImageViewer::requestClose);
    row->addWidget(close);
    return bar;
}

void CardImageViewer::setConfiguration(CatalogImageViewConfiguration configuration)
{
    m_controller->setConfiguration(fullSize(std::move(configuration)));
}

double CardImageViewer::scale() const
{
    return m_zoom.value_or(fittingScale());
}

double CardImageViewer::fittingScale() const
{
    const QImage& image = m_controller->image();
    if (image.isNull() || image.width() <= 0 || image.height() <= 0) {
        return 1.0;
    }
    const QSize room = m_scroll->viewport()->size();
    return std::max(std::min(room.width() / double(image.width()), room.height() / double(image.height())),
                    minimumZoom);
}

void CardImageViewer::fitToWindow()
{
    setZoom(std::nullopt);
}

void CardImageViewer::showActualSize()
{
    setZoom(1.0);
}

void CardImageViewer::zoomIn()
{
    setZoom(scale() * zoomStep);
}

void CardImageViewer::zoomOut()
{
    setZoom(scale() / zoomStep);
}

void CardImageViewer::setZoom(std::optional<double> zoom)
{
    if (zoom) {
        zoom = std::clamp(*zoom, minimumZoom, maximumZoom);
    }
    m_zoom = zoom;
    layOutCanvas();
}

// The canvas is the drawn picture's size, or the viewport's when that is larger, so a small picture stays centred.
void CardImageViewer::layOutCanvas()
{
    const QSize room = m_scroll->viewport()->size();
    const QImage& image = m_controller->image();
    QSize drawn = room;
    if (!image.isNull()) {
        const QSizeF scaled = QSizeF(image.size()) * scale();
        drawn = QSize(std::max(room.width(), qCeil(scaled.width())), std::max(room.height(), qCeil(scaled.height())));
    }
    m_canvas->resize(drawn);
    m_canvas->update();
}

void CardImageViewer::coverPage()
{
    if (parentWidget()) {
        setGeometry(parentWidget()->rect());
    }
}

bool CardImageViewer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        coverPage();
    } else if (watched == m_scroll->viewport() && event->type() == QEvent::Resize) {
        layOutCanvas();
    }
    return QWidget::eventFilter(watched, event);
}

void CardImageViewer::keyPressEvent(QKeyEvent* event)
{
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
        return;
    }
    event->accept();
}

void CardImageViewer::requestClose()
{
    if (m_onClose) {
        m_onClose();
    }
}

void CardImageViewer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 220));
}

} // namespace tessavane
