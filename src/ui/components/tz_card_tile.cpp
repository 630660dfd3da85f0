/*
 * Lays out and paints a card tile from one content value. setContent stores the value, then
 * derives the picture request, badge kinds and spoken sentence from it through free functions that
 * need no widget. The regions form a chain, each starting below the one above, and heightForWidth
 * adds up the same parts, so the two must change together. Picture and badges are child widgets
 * set to the artwork region; title, set name and footer are painted straight onto the surface.
 * Region heights follow the caption fonts, so a font change asks for a new layout.
 */
#include "ui/components/tz_card_tile.h"

#include "foundation/localization/l10n.h"
#include "ui/theme/application_font_kept.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace tessavane {
namespace {

constexpr qreal badgeInset = 6;
constexpr qreal badgeSpacing = 4;
constexpr qreal ownedMinimumScale = 0.85;
constexpr int previewMaxPixel = 360;
constexpr qreal idealWidth = 160;
// Pixel sizes of the caption styles at the standard text size.
constexpr qreal standardCaptionPixels = 10;
constexpr qreal standardCaption2Pixels = 10;

// Scales a length by the font's real pixel size against its standard one: 32 at 12 pixels instead
// of 10 becomes 38.4. Without a pixel size the length stays as it is.
qreal scaledLength(qreal base, const QFont& font, qreal standardPixels)
{
    const int pixels = QFontInfo(font).pixelSize();
    return pixels > 0 ? base * pixels / standardPixels : base;
}

struct RegionHeights {
    qreal title = 0;
    qreal footer = 0;
};

// Layouts ask every tile's height many times a pass: the heights are matched once per application font.
const RegionHeights& regionHeights()
{
    static ApplicationFontKept<RegionHeights> kept;
    return kept.value([] {
        return RegionHeights{scaledLength(32, TessavaneTypography::caption(), standardCaptionPixels),
                             scaledLength(16, TessavaneTypography::caption2(), standardCaption2Pixels)};
    });
}

QFont weighted(QFont font, QFont::Weight weight)
{
    font.setWeight(weight);
    return font;
}

QFont tzCardTileTitleFont()
{
    return weighted(TessavaneTypography::caption(), QFont::DemiBold);
}

QFont ownedFont()
{
    return weighted(TessavaneTypography::caption2(), QFont::DemiBold);
}

QFont numberFont()
{
    return weighted(TessavaneTypography::caption2(), QFont::Normal);
}

QFont setNameFont()
{
    return numberFont();
}

QString tzCardTileQt(const std::string& text)
{
    return QString::fromStdString(text);
}

// The tile is read as one element: its picture, badges and texts are not children of it for accessibility.
class CardTileAccessible : public QAccessibleWidget {
public:
    explicit CardTileAccessible(QWidget* tile)
        : QAccessibleWidget(tile, QAccessible::StaticText)
    {
    }

    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
};

QAccessibleInterface* cardTileAccessibleFactory(const QString&, QObject* object)
{
    if (auto* tile = qobject_cast<TzCardTile*>(object)) {
        return new CardTileAccessible(tile);
    }
    return nullptr;
}

} // namespace

std::string cardTileOwnedText(std::int64_t quantity)
{
    return L10n::resolved("collection.owned_times", "Owned \u00D7%lld", {FormatArgument{quantity}});
}

// Adds the parts in reading order and leaves out a missing or empty set or number: name "Fox", set
// "Base", quantity 2 and number "58/102" give "Fox, Base, Owned ×2, 58 of 102" in English. The
// not-owned text is added only where there is no quantity and the owned flag is off; a quantity of
// 0 adds nothing.
std::string cardTileVoiceOverLabel(const TzCardTileContent& content)
{
    std::vector<std::string> parts{content.name};
    if (content.setName && !content.setName->empty()) {
        parts.push_back(*content.setName);
    }
    if (content.quantity && *content.quantity >= 1) {
        parts.push_back(cardTileOwnedText(*content.quantity));
    } else if (!content.quantity && !content.owned) {
        parts.push_back(L10n::text("accessibility.not_owned"));
    }
    if (content.collectorNumber && !content.collectorNumber->empty()) {
        std::string spoken;
        for (const char character : *content.collectorNumber) {
            if (character == '/') {
                spoken += " of ";
            } else {
                spoken += character;
            }
        }
        parts.push_back(std::move(spoken));
    }
    std::string sentence;
    for (const auto& part : parts) {
        // Compares addresses, not texts, so a set named like the card still gets its separator.
        if (&part != &parts.front()) {
            sentence += ", ";
        }
        sentence += part;
    }
    return sentence;
}

std::vector<TzBadge::Kind> cardTileBadges(const TzCardTileContent& content)
{
    // The order here is the order on the picture from the top down; reordering the rows moves the
    // badges.
    const std::pair<bool, TzBadge::Kind> flags[] = {
        {content.favorite, TzBadge::Kind::favorite}, {content.graded, TzBadge::Kind::graded},
        {content.forTrade, TzBadge::Kind::trade},    {content.forSale, TzBadge::Kind::sale},
        {content.auditIssue, TzBadge::Kind::audit},  {content.owned, TzBadge::Kind::owned},
    };
    std::vector<TzBadge::Kind> badges;
    for (const auto& [set, kind] : flags) {
        if (set) {
            badges.push_back(kind);
        }
    }
    return badges;
}

CardArtworkViewRequest cardTileArtworkRequest(const TzCardTileContent& content)
{
    CardArtworkViewRequest request;
    auto& reference = request.load.reference;
    reference.catalogRemoteURL = content.imageURL;
    reference.catalogRelativePath = content.imagePath;
    reference.siblingCatalogRelativePath = content.siblingImagePath;
    reference.userRelativePath = content.fallbackImagePath;
    reference.missingPlaceholder = content.missingArtworkPlaceholder;
    request.load.policy =
        content.fallbackImagePath ? CardArtworkFallbackPolicy::catalogThenUser : CardArtworkFallbackPolicy::catalogOnly;
    request.load.allowsRemoteFetch = true;
    request.kind = content.imageKind;
    // 5 : 7, not the 63 : 88 of a printed card.
    request.aspectRatio = 5.0 / 7.0;
    request.showsUnavailableCaption = false;
    request.scale = CatalogImageScale::fill;
    request.previewMaxPixel = previewMaxPixel;
    request.requestPriority = CatalogRequestPriority::interactive;
    return request;
}

// Serves the value first, then the number, and leaves the owned text what remains. For width 148
// with owned 60, number 40 and value 50: the room is 148 - 3 * 8 - 4 = 120, the value leaves 70
// and the number 30. The value starts at 98 and the number at 98 - 8 - 40 = 50. The owned text
// would need scale 0.5, is held at 0.85, which makes it 51 wide, and is limited to 30.
CardTileFooterSlots cardTileFooterSlots(qreal width, std::optional<qreal> ownedWidth, std::optional<qreal> numberWidth,
                                        std::optional<qreal> valueWidth)
{
    // The fixed 1 is the flexible space; a missing text takes its gap away with it.
    const int children = 1 + (ownedWidth ? 1 : 0) + (numberWidth ? 1 : 0) + (valueWidth ? 1 : 0);
    qreal room =
        std::max<qreal>(0, width - TzCardTile::footerSpacing * (children - 1) - TzCardTile::footerMinimumSpace);

    CardTileFooterSlots placed;
    if (valueWidth) {
        placed.valueWidth = std::min(*valueWidth, room);
        room -= placed.valueWidth;
    }
    if (numberWidth) {
        placed.numberWidth = std::min(*numberWidth, room);
        room -= placed.numberWidth;
    }
    placed.valueX = width - placed.valueWidth;
    placed.numberX = (valueWidth ? placed.valueX - TzCardTile::footerSpacing : width) - placed.numberWidth;
    if (ownedWidth && *ownedWidth > 0) {
        placed.ownedScale = std::clamp(room / *ownedWidth, ownedMinimumScale, 1.0);
        placed.ownedWidth = std::min(*ownedWidth * placed.ownedScale, room);
    }
    return placed;
}

// An empty name or no width gives no lines. Breaks fall between words where possible, and inside a
// word that is wider than the line.
QStringList cardTileTitleLines(const QString& name, const QFont& font, qreal width)
{
    QStringList lines;
    if (name.isEmpty() || width <= 0) {
        return lines;
    }
    QTextLayout layout(name, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (int index = 0; index < 2; ++index) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            break;
        }
        // The width decides how many characters the line takes, so it has to be set before
        // textLength is read and before the next line is created.
        line.setLineWidth(width);
        const bool last = index == 1 && line.textStart() + line.textLength() < name.size();
        if (last) {
            // Cuts all the remaining text, not just this line's share: that share already fits and
            // would get no ellipsis.
            lines << QFontMetricsF(font).elidedText(name.mid(line.textStart()), Qt::ElideRight, width);
        } else {
            // A line broken at a space still counts that space in its length.
            lines << name.mid(line.textStart(), line.textLength()).trimmed();
        }
    }
    layout.endLayout();
    return lines;
}

// Covers the whole artwork region and stacks the badges down its right edge, painting them itself.
// Mouse events pass through to what lies beneath.
class TzCardTile::BadgeColumn : public QWidget {
public:
    explicit BadgeColumn(QWidget* parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    // Hidden while there is none: most tiles of a grid show no badge, and a shown widget costs its show and paint.
    void setBadges(std::vector<TzBadge::Kind> badges)
    {
        m_badges = std::move(badges);
        setVisible(!m_badges.empty());
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QSizeF badge = QSizeF(TzBadge::side(), TzBadge::side());
        qreal y = badgeInset;
        for (const auto kind : m_badges) {
            TzBadge::paint(painter, QRectF(QPointF(width() - badgeInset - badge.width(), y), badge), kind);
            y += badge.height() + badgeSpacing;
        }
    }

private:
    std::vector<TzBadge::Kind> m_badges;
};

TzCardTile::TzCardTile(TzCardTileContent content, QWidget* parent)
    : TessavaneSurface(static_cast<QColor (*)()>(&TessavaneColor::surface), cornerRadius, false, parent)
    , m_artwork(CardArtworkViewFactory::current()->create(this))
{
    // Installed before setContent, whose setAccessibleName may already lead Qt to create the
    // tile's interface; the static makes it happen once.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(cardTileAccessibleFactory);
        return true;
    }();
    (void)factoryInstalled;

    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setContent(std::move(content));
}

void TzCardTile::setContent(TzCardTileContent content)
{
    // Compared before the move replaces the old content. The set line is the one part of the
    // content that changes the tile's height, as the picture's ratio is fixed.
    const bool heightChanges = content.showsSetName != m_content.showsSetName;
    m_content = std::move(content);
    if (heightChanges) {
        updateGeometry();
    }
    setSelected(m_content.selected);
    m_artwork->setRequest(cardTileArtworkRequest(m_content));
    showBadges(cardTileBadges(m_content));
    setAccessibleName(tzCardTileQt(cardTileVoiceOverLabel(m_content)));
    update();
}

void TzCardTile::showBadges(std::vector<TzBadge::Kind> badges)
{
    // Most tiles of a grid never show a badge: the column is made for the first one.
    if (!m_badges) {
        if (badges.empty()) {
            return;
        }
        m_badges = new BadgeColumn(this);
        // Set here because a column made after the last resize would otherwise wait for the next
        // one to get its place.
        m_badges->setGeometry(artworkRegion().toAlignedRect());
        m_badges->raise();
    }
    m_badges->setBadges(std::move(badges));
}

qreal TzCardTile::titleRegionHeight()
{
    return regionHeights().title;
}

qreal TzCardTile::footerRegionHeight()
{
    return regionHeights().footer;
}

// The ratio is width over height: a 160 wide tile leaves 148 for the picture, and 148 * 7 / 5
// gives 207.2. A ratio of 0 gives no height instead of dividing by it.
qreal TzCardTile::artworkHeight(qreal width) const
{
    const double ratio = m_artwork->request().aspectRatio;
    return ratio > 0 ? std::max<qreal>(0, width - 2 * inset) / ratio : 0;
}

QRectF TzCardTile::artworkRegion() const
{
    const qreal contentWidth = std::max<qreal>(0, width() - 2 * inset);
    return {inset, inset, contentWidth, artworkHeight(width())};
}

QRectF TzCardTile::titleRegion() const
{
    const QRectF artwork = artworkRegion();
    return {inset, artwork.bottom() + spacing, artwork.width(), titleRegionHeight()};
}

QRectF TzCardTile::setNameRegion() const
{
    const QRectF title = titleRegion();
    if (!m_content.showsSetName) {
        // Zero height and no extra spacing, so the footer below sits one spacing under the title.
        return {inset, title.bottom(), title.width(), 0};
    }
    // One caption-2 line, as high as the footer's.
    return {inset, title.bottom() + spacing, title.width(), footerRegionHeight()};
}

QRectF TzCardTile::footerRegion() const
{
    const QRectF above = setNameRegion();
    return {inset, above.bottom() + spacing, above.width(), footerRegionHeight()};
}

QSize TzCardTile::sizeHint() const
{
    const int width = static_cast<int>(idealWidth);
    return {width, heightForWidth(width)};
}

// Adds up insets, regions and gaps as the region functions place them. At width 160 and standard
// text size: 12 + 207.2 + 6 + 32 + 6 + 16 = 279.2, rounded up to 280; a set line adds 22.
int TzCardTile::heightForWidth(int width) const
{
    const qreal setLine = m_content.showsSetName ? spacing + footerRegionHeight() : 0;
    const qreal height =
        2 * inset + artworkHeight(width) + spacing + titleRegionHeight() + setLine + spacing + footerRegionHeight();
    // The tiny amount taken off keeps a rounding error just above a whole number from adding a
    // pixel.
    return static_cast<int>(std::ceil(height - 1e-9));
}

void TzCardTile::placeChildren()
{
    // Rounds outward to whole pixels: a height of 207.2 from y 6 ends at 213.2 and becomes 208.
    const QRect artwork = artworkRegion().toAlignedRect();
    m_artwork->setGeometry(artwork);
    if (m_badges) {
        m_badges->setGeometry(artwork);
    }
}

void TzCardTile::resizeEvent(QResizeEvent* event)
{
    TessavaneSurface::resizeEvent(event);
    placeChildren();
}

void TzCardTile::changeEvent(QEvent* event)
{
    TessavaneSurface::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::ApplicationFontChange) {
        updateGeometry();
        placeChildren();
    }
}

void TzCardTile::paintEvent(QPaintEvent* event)
{
    TessavaneSurface::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paintTitle(painter);
    paintSetName(painter);
    paintFooter(painter);
}

void TzCardTile::paintTitle(QPainter& painter) const
{
    const QRectF region = titleRegion();
    const QFont font = tzCardTileTitleFont();
    const QFontMetricsF metrics(font);
    painter.save();
    painter.setClipRect(region);
    painter.setFont(font);
    painter.setPen(TessavaneColor::textPrimary());
    // Lines start at the top rather than being centred, so one-line and two-line titles share
    // their first baseline across a row; the clip cuts what the region cannot hold.
    qreal baseline = region.top() + metrics.ascent();
    for (const auto& line : cardTileTitleLines(tzCardTileQt(m_content.name), font, region.width())) {
        painter.drawText(QPointF(region.left(), baseline), line);
        baseline += metrics.lineSpacing();
    }
    painter.restore();
}

void TzCardTile::paintSetName(QPainter& painter) const
{
    // The region stays reserved when the tile shows set lines but has no name, so returning here
    // leaves a blank line and shifts nothing.
    if (!m_content.showsSetName || !m_content.setName || m_content.setName->empty()) {
        return;
    }
    const QRectF region = setNameRegion();
    const QFont font = setNameFont();
    const QFontMetricsF metrics(font);
    painter.save();
    painter.setClipRect(region);
    painter.setFont(font);
    painter.setPen(TessavaneColor::textSecondary());
    // Centres the line: around a centre at 8, an ascent of 9 and a descent of 3 put the baseline
    // at 11, and the text spans 2 to 14.
    const qreal baseline = region.center().y() + (metrics.ascent() - metrics.descent()) / 2;
    painter.drawText(QPointF(region.left(), baseline),
                     metrics.elidedText(tzCardTileQt(*m_content.setName), Qt::ElideRight, region.width()));
    painter.restore();
}

// Measures the three texts, lets cardTileFooterSlots divide the width and then draws each in its
// slot. A missing text stays nullopt through all three steps and takes up no room.
void TzCardTile::paintFooter(QPainter& painter) const
{
    const QRectF region = footerRegion();
    const QFont owned = ownedFont();
    const QFont number = numberFont();
    const QFont value = ownedFont();

    const std::optional<QString> ownedText =
        m_content.quantity ? std::optional(tzCardTileQt(cardTileOwnedText(*m_content.quantity))) : std::nullopt;
    const std::optional<QString> numberText = m_content.collectorNumber && !m_content.collectorNumber->empty()
                                                  ? std::optional(tzCardTileQt(*m_content.collectorNumber))
                                                  : std::nullopt;
    const std::optional<QString> valueText =
        m_content.valueText ? std::optional(tzCardTileQt(*m_content.valueText)) : std::nullopt;

    const auto natural = [](const std::optional<QString>& text, const QFont& font) -> std::optional<qreal> {
        if (!text) {
            return std::nullopt;
        }
        return std::ceil(QFontMetricsF(font).horizontalAdvance(*text));
    };
    const std::optional<qreal> numberWidth = natural(numberText, number);
    const std::optional<qreal> valueWidth = natural(valueText, value);
    const auto placed = cardTileFooterSlots(region.width(), natural(ownedText, owned), numberWidth, valueWidth);

    // Texts share the first baseline, the row centred in the region.
    const QFontMetricsF metrics(number);
    const qreal baseline = region.center().y() + (metrics.ascent() - metrics.descent()) / 2;

    painter.save();
    painter.setClipRect(region);
    // A text that fits whole is drawn as it is, without being laid out again to be cut.
    const auto draw = [&](const QString& text, QFont font, qreal x, qreal width, const QColor& color,
                          std::optional<qreal> natural = std::nullopt) {
        painter.setFont(font);
        painter.setPen(color);
        // Half a pixel of slack keeps rounding from cutting a text that fits. The owned text
        // passes no natural width, as it may be drawn in a smaller font than it was measured in.
        const bool fits = natural && *natural <= width + 0.5;
        painter.drawText(QPointF(region.left() + x, baseline),
                         fits ? text : QFontMetricsF(font).elidedText(text, Qt::ElideRight, width + 0.5));
    };
    if (ownedText) {
        QFont shrunk = owned;
        // A font set in pixels reports a point size of -1; it keeps its size and is cut if too
        // wide.
        if (placed.ownedScale < 1 && owned.pointSizeF() > 0) {
            // Font sizes do not scale widths exactly: step down further, never below 85 %, before cutting.
            const qreal smallest = owned.pointSizeF() * ownedMinimumScale;
            qreal size = owned.pointSizeF() * placed.ownedScale;
            shrunk.setPointSizeF(size);
            // From 10 pt at scale 0.9 this tries 9, 8.9 and so on until the text fits its slot,
            // ending at 8.5 at the latest.
            while (size > smallest && QFontMetricsF(shrunk).horizontalAdvance(*ownedText) > placed.ownedWidth) {
                size = std::max(smallest, size - 0.1);
                shrunk.setPointSizeF(size);
            }
        }
        draw(*ownedText, shrunk, 0, placed.ownedWidth, TessavaneColor::textSecondary());
    }
    if (numberText) {
        draw(*numberText, number, placed.numberX, placed.numberWidth, TessavaneColor::textMuted(), numberWidth);
    }
    if (valueText) {
        draw(*valueText, value, placed.valueX, placed.valueWidth, TessavaneColor::highlight(), valueWidth);
    }
    painter.restore();
}

} // namespace tessavane
