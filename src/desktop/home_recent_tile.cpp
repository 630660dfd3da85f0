/*
 * Shows one collection item as a fixed-size picture tile that previews on a single click or Space
 * and opens on a double click or Enter. An image view loads the picture, and each change of its
 * controller decides whether the name caption is visible. A click only starts a timer; its timeout
 * runs the preview, while a double click stops it and opens instead. Selection comes from the
 * constructor or setSelected and feeds both the outline and the state given to accessibility.
 */
#include "desktop/home_recent_tile.h"

#include "features/artwork/catalog_image_view.h"
#include "models/artwork/catalog_artwork_path.h"
#include "services/images/image_cache_manager.h"
#include "ui/accessibility/certification_ids.h"
#include "ui/components/tz_card_tile.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QAccessibleWidget>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QStyleHints>

#include <cmath>

namespace tessavane {
namespace {

constexpr qreal outlineWidth = 1.25;
constexpr qreal outlineRadius = 12;
constexpr int nameInset = 6;

QFont nameFont()
{
    QFont font = TessavaneTypography::caption2();
    font.setWeight(QFont::DemiBold);
    return font;
}

// The card's name in at most two centred lines at the foot of the placeholder, so tiles without a picture can still
// be told apart. The tile speaks the name itself.
class RecentTileName : public QWidget {
public:
    RecentTileName(QString name, QWidget* parent)
        : QWidget(parent)
        , m_name(std::move(name))
    {
        setObjectName(QStringLiteral("home.recent.tile.name"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    // Room for two lines even if the name needs one, rounded up so a fractional height is not cut:
    // a line spacing of 13.2 gives 26.4, so 27. It must use the same font as paintEvent.
    static int preferredHeight() { return static_cast<int>(std::ceil(2 * QFontMetricsF(nameFont()).lineSpacing())); }

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        const QFont font = nameFont();
        const QFontMetricsF metrics(font);
        // The number of lines sets the starting height below. In a widget 27 high with a spacing
        // of 13.2, one line starts at 13.8 and two lines start at 0.6.
        const QStringList lines = cardTileTitleLines(m_name, font, width());
        painter.setFont(font);
        painter.setPen(TessavaneColor::textSecondary());
        // Bottom-aligned: a one-line name sits where a two-line name ends.
        qreal top = height() - lines.size() * metrics.lineSpacing();
        for (const QString& line : lines) {
            painter.drawText(QRectF(0, top, width(), metrics.lineSpacing()), Qt::AlignHCenter | Qt::AlignTop, line);
            top += metrics.lineSpacing();
        }
    }

private:
    QString m_name;
};

// A button to accessibility, marked selected while it is the card the quick look shows.
class RecentTileAccessible : public QAccessibleWidget {
public:
    explicit RecentTileAccessible(HomeRecentTile* tile)
        : QAccessibleWidget(tile, QAccessible::Button)
    {
    }

    QAccessible::State state() const override
    {
        // Starting from the base state keeps what Qt reports for any widget, such as focus and
        // visibility.
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        // The cast holds because the constructor accepts nothing but a HomeRecentTile.
        state.selected = static_cast<const HomeRecentTile*>(widget())->isSelected();
        return state;
    }
};

QAccessibleInterface* recentTileAccessible(const QString& /*className*/, QObject* object)
{
    auto* tile = qobject_cast<HomeRecentTile*>(object);
    // Qt offers the factory objects of other classes too; null leaves those to the other factories
    // and to Qt's defaults.
    return tile != nullptr ? new RecentTileAccessible(tile) : nullptr;
}

} // namespace

HomeRecentTile::HomeRecentTile(const CollectionItemRecord& record, bool first, bool selected, Actions actions,
                               QWidget* parent)
    : QWidget(parent)
    , m_itemID(record.item.id)
    , m_selected(selected)
    , m_actions(std::move(actions))
    , m_image(new CatalogImageView(this))
    , m_name(new RecentTileName(QString::fromStdString(record.cardName), this))
{
    // Before anything that announces the tile: a screen reader bridge caches the first interface it is given.
    static const bool accessible = [] {
        // A static initialiser runs once per process, with the first tile, so later tiles do not
        // install the factory again.
        QAccessible::installFactory(recentTileAccessible);
        return true;
    }();
    (void)accessible;
    setObjectName(QString::fromStdString(TypeCertificationIDs::homeRecentTile(record.cardName)));
    setAccessibleName(QString::fromStdString(record.cardName));
    setFixedSize(tileWidth, tileHeight);
    // Takes focus by Tab and by click, which keyPressEvent needs to receive keys.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);

    m_image->setConfiguration(imageConfiguration(record, first));
    m_image->setGeometry(rect());
    // Clicks belong to the tile.
    m_image->setAttribute(Qt::WA_TransparentForMouseEvents);
    const int nameHeight = RecentTileName::preferredHeight();
    // Anchored to the bottom edge, with the inset of 6 kept below and on both sides, so the
    // caption is 12 narrower than the tile. The fixed size makes one layout enough.
    m_name->setGeometry(nameInset, tileHeight - nameInset - nameHeight, tileWidth - 2 * nameInset, nameHeight);
    connect(&m_image->controller(), &CatalogImageLoadController::changed, this, &HomeRecentTile::syncNameCaption);
    // The configuration was set before the connection, so a change it caused went unheard; this
    // call brings the caption in line with the current state.
    syncNameCaption();

    m_singleClick.setSingleShot(true);
    // The platform's own double-click time: when it runs out, no second click has come and the
    // first one counts as single.
    m_singleClick.setInterval(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    connect(&m_singleClick, &QTimer::timeout, this, [this] {
        if (m_actions.preview) {
            m_actions.preview();
        }
    });
}

// The image view is still alive in this body, since the QWidget destructor deletes the children
// afterwards, so its controller can be reached.
HomeRecentTile::~HomeRecentTile()
{
    // The picture hides as the tile's children go, after the tile itself is gone: its changes reach no caption then.
    disconnect(&m_image->controller(), nullptr, this, nullptr);
}

CatalogImageViewConfiguration HomeRecentTile::imageConfiguration(const CollectionItemRecord& record, bool first)
{
    CatalogImageViewConfiguration configuration;
    configuration.remoteURL = record.smallImageURL;
    configuration.relativePath = ImageCacheManager::relativePath(record.item.cardID, ImageKind::cardLarge);
    configuration.siblingRelativePath = ImageCacheManager::relativePath(record.item.cardID, ImageKind::cardSmall);
    const auto parsed = CatalogArtworkPath::parse(configuration.relativePath);
    // The kind follows from the path itself, with cardSmall as the fallback for a path that does
    // not parse.
    configuration.kind = parsed ? parsed->kind : ImageKind::cardSmall;
    configuration.aspectRatio = 5.0 / 7.0;
    configuration.scale = CatalogImageScale::fill;
    // The tile shows the card's name over a missing picture itself, through syncNameCaption.
    configuration.showsUnavailableCaption = false;
    configuration.allowsRemoteFetch = true;
    configuration.fallbackPolicy = CardArtworkFallbackPolicy::catalogOnly;
    configuration.missingPlaceholder =
        MissingCatalogArtworkPlaceholder::resolved(record.supertype, record.cardName, {}, record.primaryTypeCode);
    configuration.previewMaxPixel = 360;
    if (first) {
        configuration.debugScreen = "HomeRecent";
    }
    configuration.requestPriority = CatalogRequestPriority::interactive;
    configuration.fitAlignment = Qt::AlignCenter;
    return configuration;
}

void HomeRecentTile::syncNameCaption()
{
    const auto shown = m_image->controller().presentation().kind;
    // Loading counts as having a picture, so the name does not flash up before the image arrives.
    // Every other kind shows the name.
    const bool noPicture =
        shown != CatalogImagePresentation::Kind::image && shown != CatalogImagePresentation::Kind::loading;
    m_name->setVisible(noPicture);
}

void HomeRecentTile::setSelected(bool selected)
{
    if (m_selected != selected) {
        // Stored before the event is sent, because a screen reader answers it by asking state()
        // for the new value.
        m_selected = selected;
        update();
        QAccessible::State changed;
        // In a state change event a set bit means that this state changed, not that it is now on,
        // so it is also true when the tile is deselected.
        changed.selected = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    }
}

void HomeRecentTile::paintEvent(QPaintEvent* /*event*/)
{
    if (!m_selected) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor color = TessavaneColor::accent();
    color.setAlphaF(0.9F);
    QPen pen(color, outlineWidth);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The pen is centred on its path, so moving in by half its width, 0.625, keeps the whole
    // stroke inside the tile.
    const qreal inset = outlineWidth / 2;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), outlineRadius, outlineRadius);
}

void HomeRecentTile::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Also clears a mark left by a double click whose release fell outside the tile; without this
    // the next click would be swallowed.
    m_doubleClicked = false;
}

void HomeRecentTile::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // The release that ends a double click is not a click of its own.
    if (m_doubleClicked) {
        m_doubleClicked = false;
        return;
    }
    // The preview waits for the timer. With an interval of 400 ms, a second press after 250 ms
    // stops it and only the open action runs.
    m_singleClick.start();
}

void HomeRecentTile::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    // Qt delivers press, release, double click, release. The first release started the timer, so
    // it is stopped here, and the mark makes the last release do nothing.
    m_singleClick.stop();
    m_doubleClicked = true;
    if (m_actions.open) {
        m_actions.open();
    }
}

void HomeRecentTile::keyPressEvent(QKeyEvent* event)
{
    // A key whose action is empty is not consumed: it falls through to QWidget, which lets the
    // parent have it.
    if (event->key() == Qt::Key_Space && m_actions.preview) {
        m_actions.preview();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_actions.open) {
        m_actions.open();
        return;
    }
    QWidget::keyPressEvent(event);
}

void HomeRecentTile::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    // Both entries appear even if their action is empty; choosing such an entry does nothing.
    menu.addAction(localizedText("desktop.open_card_details"), this, [this] {
        if (m_actions.open) {
            m_actions.open();
        }
    });
    menu.addAction(localizedText("card.details"), this, [this] {
        if (m_actions.showCatalogCard) {
            m_actions.showCatalogCard();
        }
    });
    menu.exec(event->globalPos());
}

} // namespace tessavane
