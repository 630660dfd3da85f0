/*
 * Shows one picture of a card in a rounded frame, with an optional enlarge button in its corner
 * and a source switch or a caption below. The model and the selected source together determine the
 * picture's configuration. A new source reconfigures the picture and updates the controls in
 * place, while a new model also rebuilds the part below, since the sources on offer may differ. A
 * click on the switch emits selectedSourceChanged; setSelectedSource does not, so an owner can
 * call it in answer to the signal without starting a loop.
 */
#include "features/owned_copies/card_ownership_image_view.h"

#include "features/artwork/catalog_image_view.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/brand_text_color.h"
#include "ui/theme/symbol_icons.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace tessavane {
namespace {

// Width over height, the same 5 : 7 that cardOwnershipImageContent sets for the picture, so frame
// and picture agree in shape. A change belongs in both places.
constexpr double paneRatio = 5.0 / 7.0;
constexpr qreal pictureRadius = 12;
constexpr int enlargeInset = 8;

// Serves both the painted surface and the content's mask, so the two share one outline.
QPainterPath roundedPicture(const QRectF& rect)
{
    QPainterPath path;
    path.addRoundedRect(rect, pictureRadius, pictureRadius);
    return path;
}

// The 5 : 7 frame of the picture on the elevated surface, its content clipped to the frame's rounded corners.
class CardOwnershipPictureFrame : public QWidget {
public:
    explicit CardOwnershipPictureFrame(QWidget* parent)
        : QWidget(parent)
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }

    // The corner widget may be null, when enlarging is not offered. The two widgets are placed by
    // hand because they overlap.
    void setContent(QWidget* content, QWidget* corner)
    {
        m_content = content;
        m_corner = corner;
        place();
    }

    // Lets a layout derive the height from the width it gives: a width of 200 asks for 200 / (5/7)
    // = 280, and 333 gives 466.2, rounded to 466.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return static_cast<int>(std::lround(width / paneRatio)); }
    QSize sizeHint() const override { return {200, heightForWidth(200)}; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        // No layout manages the children, so they have to be placed again at each new size.
        place();
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(roundedPicture(QRectF(rect())), TessavaneColor::surfaceElevated());
    }

private:
    void place()
    {
        if (m_content) {
            m_content->setGeometry(rect());
            // A mask is measured in the content's own coordinates, which match the frame's because
            // the content fills it. It does not scale with the widget, so it is rebuilt on each
            // placement.
            m_content->setMask(QRegion(roundedPicture(QRectF(rect())).toFillPolygon().toPolygon()));
        }
        if (m_corner) {
            const QSize size = m_corner->sizeHint();
            // In a frame 300 wide, a button 32 wide lands at x = 300 - 8 - 32 = 260 and y = 8.
            m_corner->setGeometry(width() - enlargeInset - size.width(), enlargeInset, size.width(), size.height());
            // Keeps the button above the picture, which covers the whole frame and would otherwise
            // be able to hide it.
            m_corner->raise();
        }
    }

    QWidget* m_content = nullptr;
    QWidget* m_corner = nullptr;
};

// The enlarge button: its symbol on a translucent circle.
class CardOwnershipEnlargeButton : public QToolButton {
public:
    explicit CardOwnershipEnlargeButton(QWidget* parent)
        : QToolButton(parent)
    {
        setIcon(symbolIcon("arrow.up.left.and.arrow.down.right"));
        // With auto-raise, Qt repaints the button when the pointer enters or leaves, which lets
        // paintEvent change the circle's opacity on hover.
        setAutoRaise(true);
        setCursor(Qt::PointingHandCursor);
    }

    QSize sizeHint() const override
    {
        // The symbol is as tall as a line of body text, with 8 on each side: a line height of 17
        // makes a button of 33. paintEvent centres the symbol by the same font height.
        const int side = QFontMetrics(TessavaneTypography::body()).height() + 2 * 8;
        return {side, side};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor material = TessavaneColor::surface();
        material.setAlphaF(underMouse() ? 0.85 : 0.65);
        painter.setPen(Qt::NoPen);
        painter.setBrush(material);
        // Half a pixel inwards on each side keeps the smoothed edge of the circle within the
        // widget.
        painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        const int side = QFontMetrics(TessavaneTypography::body()).height();
        const QRect glyph((width() - side) / 2, (height() - side) / 2, side, side);
        icon().paint(&painter, glyph);
    }
};

} // namespace

CardOwnershipImageView::CardOwnershipImageView(CardOwnershipImageModel model, CardOwnershipImageSource selectedSource,
                                               Options options, QWidget* parent,
                                               std::shared_ptr<const CatalogImageLoading> loading)
    : QWidget(parent)
    , m_model(std::move(model))
    , m_selected(selectedSource)
    , m_options(std::move(options))
{
    setObjectName(QStringLiteral("cardOwnershipImage"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(m_options.compact ? 8 : 12);
    m_layout->setAlignment(Qt::AlignTop);

    auto* frame = new CardOwnershipPictureFrame(this);
    frame->setObjectName(QStringLiteral("cardOwnershipImage.frame"));
    m_image = new CatalogImageView(frame, std::move(loading));
    m_image->setObjectName(QStringLiteral("cardOwnershipImage.image"));
    if (m_options.allowsEnlarge) {
        m_enlarge = new CardOwnershipEnlargeButton(frame);
        m_enlarge->setObjectName(QStringLiteral("cardOwnershipImage.enlarge"));
        connect(m_enlarge, &QToolButton::clicked, this, [this] {
            if (m_options.onEnlarge) {
                m_options.onEnlarge();
            }
        });
    }
    // m_enlarge is still null here when enlarging is not offered; the frame and configureImage
    // both check for that.
    frame->setContent(m_image, m_enlarge);
    m_layout->addWidget(frame);
    configureImage();
    rebuildBelow();
}

void CardOwnershipImageView::setSelectedSource(CardOwnershipImageSource source)
{
    // Choosing the source already shown does not configure the picture again.
    if (source == m_selected) {
        return;
    }
    m_selected = source;
    configureImage();
    showSelection();
}

// The selected source is kept across a change of model; an owner that wants the new model's
// preferred source sets it with setSelectedSource.
void CardOwnershipImageView::setModel(CardOwnershipImageModel model)
{
    if (model == m_model) {
        return;
    }
    m_model = std::move(model);
    configureImage();
    rebuildBelow();
}

void CardOwnershipImageView::configureImage()
{
    auto configuration = cardOwnershipImageContent(m_model, m_selected, m_options.reloadToken);
    if (m_selected == CardOwnershipImageSource::catalog) {
        // Attached for the catalog source only, so showing the personal photo does not carry the
        // catalog callback. The accessible name is cleared as well, or the photo's name would
        // remain after switching back.
        configuration.onCatalogArtworkResolved = m_options.onCatalogArtworkResolved;
        m_image->setAccessibleName(QString());
    } else {
        m_image->setAccessibleName(localizedText("card.my_card_image"));
    }
    m_image->setConfiguration(std::move(configuration));
    if (m_enlarge) {
        m_enlarge->setAccessibleName(enlargeLabel());
        m_enlarge->setToolTip(enlargeLabel());
    }
}

QString CardOwnershipImageView::enlargeLabel() const
{
    return localizedText(m_selected == CardOwnershipImageSource::myCard ? "card.enlarge_photo" : "card.enlarge_image");
}

// The switch when both pictures exist and it is offered, else the caption for a copy with a photo, else nothing.
void CardOwnershipImageView::rebuildBelow()
{
    // A listener to selectedSourceChanged may set a new model while a button inside this widget is
    // still handling its click. Deferred deletion lets that click finish, and hiding takes the old
    // widget off the screen meanwhile.
    if (m_below) {
        m_layout->removeWidget(m_below);
        m_below->hide();
        m_below->deleteLater();
        m_below = nullptr;
    }
    // The old button group and caption go away with the old widget, so both pointers are cleared
    // before showSelection can use them.
    m_sources = nullptr;
    m_caption = nullptr;
    const auto sources = m_model.availableSources();
    if (m_options.showsSourcePicker && sources.size() == 2) {
        m_below = new QWidget(this);
        m_below->setObjectName(QStringLiteral("cardOwnershipImage.sourcePicker"));
        auto* row = new QHBoxLayout(m_below);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        m_sources = new QButtonGroup(m_below);
        m_sources->setExclusive(true);
        for (const CardOwnershipImageSource source : sources) {
            auto* segment = new QToolButton(m_below);
            segment->setObjectName(QStringLiteral("cardOwnershipImage.source.") +
                                   QString::fromLatin1(rawValue(source).data(), qsizetype(rawValue(source).size())));
            segment->setText(localizedText(titleKey(source)));
            segment->setCheckable(true);
            segment->setToolButtonStyle(Qt::ToolButtonTextOnly);
            // The enum value serves as the button's id, 0 for myCard and 1 for catalog, and
            // showSelection finds the button by it.
            m_sources->addButton(segment, static_cast<int>(source));
            row->addWidget(segment);
            // A click on the segment already checked still arrives here and is dropped. Otherwise
            // the view switches first and signals afterwards, so a listener finds the new source
            // already shown.
            connect(segment, &QToolButton::clicked, this, [this, source] {
                if (source == m_selected) {
                    return;
                }
                setSelectedSource(source);
                emit selectedSourceChanged(source);
            });
        }
        m_layout->addWidget(m_below, 0, Qt::AlignHCenter);
    } else if (m_model.hasUserPhoto) {
        m_caption = new QLabel(this);
        m_caption->setObjectName(QStringLiteral("cardOwnershipImage.caption"));
        m_caption->setFont(TessavaneTypography::caption());
        followBrandTextColor(m_caption, &TessavaneColor::textMuted);
        m_below = m_caption;
        m_layout->addWidget(m_caption, 0, Qt::AlignHCenter);
    }
    showSelection();
}

// Brings whichever control exists in line with the selected source. Checking a segment emits no
// click, so this does not come back as a user's choice, and the exclusive group unchecks the other
// segment.
void CardOwnershipImageView::showSelection()
{
    const QString selected = localizedText(titleKey(m_selected));
    if (m_sources) {
        if (auto* segment = m_sources->button(static_cast<int>(m_selected))) {
            segment->setChecked(true);
        }
        m_below->setAccessibleName(selected);
    }
    if (m_caption) {
        m_caption->setText(selected);
    }
}

} // namespace tessavane
