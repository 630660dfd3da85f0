#pragma once

#include "models/catalog/card_artwork_ref.h"
#include "models/catalog/card_image_record.h"
#include "ui/components/card_artwork_view.h"
#include "ui/components/tz_badge.h"
#include "ui/theme/tessavane_surface.h"

#include <QStringList>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QFont;

namespace tessavane {

// What one card tile shows; set whole by the grid that holds the tile.
struct TzCardTileContent {
    std::string name;
    // As printed, e.g. "58/102".
    std::optional<std::string> collectorNumber;
    // Copies owned; none where the page does not show ownership.
    std::optional<std::int64_t> quantity;
    // Already formatted with its currency.
    std::optional<std::string> valueText;
    std::optional<std::string> imageURL;
    std::string imagePath;
    // The user's own photo, used when the catalog artwork cannot be had.
    std::optional<std::string> fallbackImagePath;
    std::optional<std::string> siblingImagePath;
    ImageKind imageKind = ImageKind::cardSmall;
    // Spoken; drawn too where `showsSetName` asks for it.
    std::optional<std::string> setName;
    // A line under the title names the set, for grids whose cards come from many sets; every tile of such a grid
    // keeps the line, named or not, so the tiles line up.
    bool showsSetName = false;
    bool favorite = false;
    bool graded = false;
    bool forTrade = false;
    bool forSale = false;
    bool auditIssue = false;
    bool owned = false;
    bool selected = false;
    MissingCatalogArtworkPlaceholder missingArtworkPlaceholder;
};

// The sentence accessibility reads for a tile: name, set, ownership and number, joined by ", ".
std::string cardTileVoiceOverLabel(const TzCardTileContent& content);
// The badges over the picture, top to bottom.
std::vector<TzBadge::Kind> cardTileBadges(const TzCardTileContent& content);
// How the tile's picture view is configured.
CardArtworkViewRequest cardTileArtworkRequest(const TzCardTileContent& content);
// "Owned ×2".
std::string cardTileOwnedText(std::int64_t quantity);

// Widths in the footer row, leading to trailing: the owned text, then a flexible space, then the number and the
// value. The number and the value keep their natural widths while they fit; the owned text shrinks first, to 85 %
// of its size, and is then cut.
struct CardTileFooterSlots {
    qreal ownedWidth = 0;
    qreal ownedScale = 1;
    qreal numberX = 0;
    qreal numberWidth = 0;
    qreal valueX = 0;
    qreal valueWidth = 0;
};
CardTileFooterSlots cardTileFooterSlots(qreal width, std::optional<qreal> ownedWidth, std::optional<qreal> numberWidth,
                                        std::optional<qreal> valueWidth);

// The title in at most two lines, the second cut with an ellipsis when the name needs more.
QStringList cardTileTitleLines(const QString& name, const QFont& font, qreal width);

// The cell every card grid shows a card with: the picture with its badges, the name, optionally the set's name, and a
// footer of owned count, number and value, on the brand surface. One accessibility element; clicks are the grid's.
class TzCardTile : public TessavaneSurface {
    Q_OBJECT

public:
    static constexpr qreal inset = 6;
    static constexpr qreal spacing = 6;
    static constexpr qreal cornerRadius = 12;
    static constexpr qreal footerSpacing = 8;
    static constexpr qreal footerMinimumSpace = 4;

    explicit TzCardTile(TzCardTileContent content = {}, QWidget* parent = nullptr);

    const TzCardTileContent& content() const { return m_content; }
    void setContent(TzCardTileContent content);

    // 32 pt at the standard text size, following the caption style's size.
    static qreal titleRegionHeight();
    // 16 pt at the standard text size, following the caption-2 style's size.
    static qreal footerRegionHeight();

    QRectF artworkRegion() const;
    QRectF titleRegion() const;
    // Empty unless the tile shows the set's name.
    QRectF setNameRegion() const;
    QRectF footerRegion() const;

    CardArtworkView* artworkView() const { return m_artwork; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    class BadgeColumn;

    qreal artworkHeight(qreal width) const;
    void showBadges(std::vector<TzBadge::Kind> badges);
    void placeChildren();
    void paintTitle(QPainter& painter) const;
    void paintSetName(QPainter& painter) const;
    void paintFooter(QPainter& painter) const;

    TzCardTileContent m_content;
    CardArtworkView* m_artwork = nullptr;
    BadgeColumn* m_badges = nullptr;
};

} // namespace tessavane
