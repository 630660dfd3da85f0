/*
 * Builds the browser's grid tiles: a fixed-height frame that stacks artwork, title, text lines and
 * footer, and two tiles that fill it from a series or a set. Each of those two constructors turns
 * its record into a CatalogBrowseTileContent first and hands it to the frame, which takes over the
 * widgets in it, lays them out and joins the texts into one accessible name. The records are read
 * during construction only, so a tile does not follow later changes to them.
 */
#include "features/catalog_browser/catalog_browse_tile.h"

#include "features/artwork/catalog_logo_artwork.h"
#include "features/catalog_browser/catalog_browser_texts.h"
#include "features/catalog_browser/catalog_text_line.h"
#include "features/catalog_browser/offline_artwork_set_row_badge.h"
#include "foundation/localization/localized_format.h"
#include "models/artwork/set_offline_artwork_status.h"
#include "models/catalog/expansion_set.h"
#include "models/catalog/series.h"
#include "ui/components/two_line_tile_title.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tessavane {
namespace {

QWidget* tileTitle(const QString& title, QWidget* parent)
{
    auto* label = new TwoLineTileTitle(title, CatalogBrowseTile::titleHeight, parent);
    label->setObjectName("catalogTile.title");
    label->setAccessibleName(title);
    return label;
}

// The height is fixed even for empty text, so a tile without a subtitle or year keeps the lines
// below at the same place as its neighbours on the grid.
CatalogTextLine* reservedLine(const QString& text, CatalogTextLine::FontRole font, CatalogTextLine::ColorRole color,
                              QWidget* parent)
{
    auto* line = new CatalogTextLine(text, font, color, parent);
    line->setFixedHeight(CatalogBrowseTile::reservedLineHeight);
    line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return line;
}

// The card count of a tile: headline, gold, never cut.
CatalogTextLine* countLine(std::int64_t count, QWidget* parent)
{
    // The number is grouped for the user's locale before it becomes text. Callers in this document
    // pass a null parent, because the tile that will own the line does not exist yet.
    auto* line = new CatalogTextLine(QString::fromStdString(formatLocalizedInteger(count)),
                                     &TessavaneTypography::headline, &Theme::gold, parent);
    line->setObjectName("catalogTile.cardCount");
    line->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    line->setAlignment(Qt::AlignTrailing | Qt::AlignBottom);
    return line;
}

// Made without a parent; the CatalogBrowseTile constructor adopts it and sets its height and size
// policy.
CatalogLogoArtwork* logoView(CatalogLogoArtworkConfiguration configuration)
{
    auto* logo = new CatalogLogoArtwork;
    logo->setObjectName("catalogTile.logo");
    logo->setConfiguration(std::move(configuration));
    return logo;
}

// Joins what the tile shows in reading order, leaving out empty parts so that no stray commas are
// read. With title "A", no subtitle, year "1999", no accessory and footer "12", the result is "A,
// 1999, 12".
QString joinedAccessibility(const CatalogBrowseTileContent& content, const QString& footer)
{
    QStringList parts;
    for (const QString& part :
         {content.title, content.subtitle, content.year, content.accessory.value_or(QString()), footer}) {
        if (!part.isEmpty()) {
            parts << part;
        }
    }
    return parts.join(", ");
}

} // namespace

// Null artwork or footer parts are replaced by empty widgets, so the layout code and the accessors
// need no null checks and the artwork's height stays reserved.
CatalogBrowseTile::CatalogBrowseTile(CatalogBrowseTileContent content, QWidget* parent)
    : TessavaneSurface(&TessavaneColor::surface, 12, false, parent)
    , m_artwork(content.artwork ? content.artwork : new QWidget)
    , m_title(tileTitle(content.title, this))
    , m_subtitle(reservedLine(content.subtitle, &TessavaneTypography::caption, &TessavaneColor::textSecondary, this))
    , m_year(reservedLine(content.year, &TessavaneTypography::caption2, &TessavaneColor::textMuted, this))
    , m_footerLeading(content.footerLeading ? content.footerLeading : new QWidget)
    , m_footerTrailing(content.footerTrailing ? content.footerTrailing : new QWidget)
{
    setFixedHeight(tileHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_subtitle->setObjectName("catalogTile.subtitle");
    m_year->setObjectName("catalogTile.year");

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(12, 12, 12, 12);
    stack->setSpacing(8);

    // The height and policies set here replace the ones the caller's widget came with, which keeps
    // the title at the same height on every tile.
    m_artwork->setParent(this);
    m_artwork->setFixedHeight(artworkHeight);
    m_artwork->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    stack->addWidget(m_artwork);
    stack->addWidget(m_title);
    stack->addWidget(m_subtitle);
    stack->addWidget(m_year);
    // An absent and an empty accessory are treated alike: no line is made, no space is taken and
    // accessoryLine() stays null.
    if (content.accessory && !content.accessory->isEmpty()) {
        m_accessory =
            new CatalogTextLine(*content.accessory, &TessavaneTypography::caption2, &TessavaneColor::textMuted, this);
        m_accessory->setObjectName("catalogTile.accessory");
        m_accessory->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        stack->addWidget(m_accessory);
    }
    // Takes up the spare height, so the footer stays at the bottom with or without an accessory
    // line.
    stack->addStretch(1);

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(0, 0, 0, 0);
    footer->setSpacing(8);
    m_footerLeading->setParent(this);
    // Ignored drops the width hint of the leading part: it gets whatever the trailing part leaves
    // and a long text cannot widen the tile. The vertical policy is kept as the widget had it.
    m_footerLeading->setSizePolicy(QSizePolicy::Ignored, m_footerLeading->sizePolicy().verticalPolicy());
    m_footerTrailing->setParent(this);
    // Fixed holds the trailing part at its hinted width, so the leading part is the one that gives
    // way.
    m_footerTrailing->setSizePolicy(QSizePolicy::Fixed, m_footerTrailing->sizePolicy().verticalPolicy());
    footer->addWidget(m_footerLeading, 1, Qt::AlignBottom);
    footer->addWidget(m_footerTrailing, 0, Qt::AlignBottom);
    auto* footerRow = new QWidget(this);
    footerRow->setObjectName("catalogTile.footer");
    footerRow->setLayout(footer);
    // With the title at titleHeight, the year line ends at 12 + 56 + 8 + 44 + 8 + 16 + 8 + 16 =
    // 168, and a footer of 22 starts at 234 - 12 - 22 = 200. The accessory line and its spacing
    // have to fit in the 32 between; raising any of these heights uses that up.
    footerRow->setMinimumHeight(footerMinimumHeight);
    stack->addWidget(footerRow);
    m_footerLeading->setParent(footerRow);
    m_footerTrailing->setParent(footerRow);

    const auto* trailingText = qobject_cast<CatalogTextLine*>(m_footerTrailing);
    const auto* leadingText = qobject_cast<CatalogTextLine*>(m_footerLeading);
    // A leading part that is not a text line, such as the offline badge, is read by its accessible
    // name, so that name must be set before the widget is handed over. A trailing part that is not
    // a text line adds nothing.
    QString footerText = leadingText ? leadingText->text() : m_footerLeading->accessibleName();
    if (trailingText) {
        footerText = footerText.isEmpty() ? trailingText->text() : footerText + ", " + trailingText->text();
    }
    setAccessibleName(joinedAccessibility(content, footerText));
}

CatalogSeriesTile::CatalogSeriesTile(const Series& series, const std::vector<ExpansionSet>& sets, QWidget* parent)
    : CatalogBrowseTile(
          [&] {
              // This runs before the base class is constructed, so the tile cannot be a parent
              // yet; the widgets are made without one.
              CatalogBrowseTileContent content;
              content.title = QString::fromStdString(series.name);
              content.subtitle = QString::fromStdString(series.releaseEra.value_or(""));
              // `sets` only serves to date the series here; the count in the footer comes from the
              // series' own setCount, not from the size of `sets`.
              content.year = QString::fromStdString(CatalogBrowserTexts::seriesYear(series, sets));
              content.artwork = logoView(CatalogLogoArtworkConfiguration::seriesLogo(series));
              auto* setCount =
                  new CatalogTextLine(QString::fromStdString(CatalogBrowserTexts::setCount(series.setCount)),
                                      &TessavaneTypography::caption, &TessavaneColor::textMuted);
              setCount->setObjectName("catalogTile.setCount");
              content.footerLeading = setCount;
              content.footerTrailing = countLine(series.cardCount, nullptr);
              return content;
          }(),
          parent)
{
    setObjectName("catalogSeriesTile");
}

CatalogLogoArtwork* CatalogSeriesTile::logo() const
{
    return qobject_cast<CatalogLogoArtwork*>(artwork());
}

CatalogSetTile::CatalogSetTile(const ExpansionSet& set, const std::optional<SetOfflineArtworkStatus>& offlineStatus,
                               QWidget* parent)
    : CatalogBrowseTile(
          [&] {
              CatalogBrowseTileContent content;
              content.title = QString::fromStdString(set.name);
              content.subtitle = QString::fromStdString(set.seriesName);
              content.year = QString::fromStdString(CatalogBrowserTexts::setYear(set));
              // Without local overrides the accessory stays unset, and the base class then makes
              // no line for it.
              if (set.hasLocalOverrides) {
                  content.accessory = localizedText("sets.local_edits");
              }
              content.artwork = logoView(CatalogLogoArtworkConfiguration::setLogo(set));
              // The badge is made even when there is no status, so offlineBadge() finds one on
              // each set tile.
              content.footerLeading = new OfflineArtworkSetRowBadge(offlineStatus);
              content.footerTrailing = countLine(set.localCardCount, nullptr);
              return content;
          }(),
          parent)
{
    setObjectName("catalogSetTile");
}

// The cast succeeds because the constructor above puts a CatalogLogoArtwork in the artwork slot;
// with another widget type there it would give null.
CatalogLogoArtwork* CatalogSetTile::logo() const
{
    return qobject_cast<CatalogLogoArtwork*>(artwork());
}

OfflineArtworkSetRowBadge* CatalogSetTile::offlineBadge() const
{
    return qobject_cast<OfflineArtworkSetRowBadge*>(footerLeading());
}

} // namespace tessavane
