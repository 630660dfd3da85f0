#pragma once

#include "ui/theme/tessavane_surface.h"

#include <QString>

#include <optional>
#include <vector>

namespace tessavane {

class CatalogLogoArtwork;
class CatalogTextLine;
class OfflineArtworkSetRowBadge;
struct ExpansionSet;
struct Series;
struct SetOfflineArtworkStatus;

// What a grid tile shows; the artwork and the two footer parts are widgets the tile takes over.
struct CatalogBrowseTileContent {
    QString title;
    QString subtitle;
    QString year;
    // Drawn only when present and not empty.
    std::optional<QString> accessory;
    QWidget* artwork = nullptr;
    // Cut to its line when space is short.
    QWidget* footerLeading = nullptr;
    // Always at its full width.
    QWidget* footerTrailing = nullptr;
};

// The common frame of the browser's grid tiles, 234 points high: the artwork, a two-line title, reserved subtitle
// and year lines, an optional accessory line and a footer at the bottom, on the brand surface. One accessibility
// element.
class CatalogBrowseTile : public TessavaneSurface {
    Q_OBJECT

public:
    static constexpr int tileHeight = 234;
    static constexpr int artworkHeight = 56;
    static constexpr int titleHeight = 44;
    static constexpr int reservedLineHeight = 16;
    static constexpr int footerMinimumHeight = 22;

    explicit CatalogBrowseTile(CatalogBrowseTileContent content, QWidget* parent = nullptr);

    QWidget* artwork() const { return m_artwork; }
    CatalogTextLine* subtitleLine() const { return m_subtitle; }
    CatalogTextLine* yearLine() const { return m_year; }
    // None when the tile has no accessory.
    CatalogTextLine* accessoryLine() const { return m_accessory; }
    QWidget* footerLeading() const { return m_footerLeading; }
    QWidget* footerTrailing() const { return m_footerTrailing; }

private:
    QWidget* m_artwork;
    QWidget* m_title;
    CatalogTextLine* m_subtitle;
    CatalogTextLine* m_year;
    CatalogTextLine* m_accessory = nullptr;
    QWidget* m_footerLeading;
    QWidget* m_footerTrailing;
};

// A series on the browser's grid: logo, name, release era, year (an em dash without one), set count and card
// count.
class CatalogSeriesTile : public CatalogBrowseTile {
    Q_OBJECT

public:
    // `sets` dates the series when it has no start date.
    CatalogSeriesTile(const Series& series, const std::vector<ExpansionSet>& sets, QWidget* parent = nullptr);

    CatalogLogoArtwork* logo() const;
};

// A set on the browser's grid: logo, name, series, year, the local-edits line, the offline-artwork badge and the
// card count.
class CatalogSetTile : public CatalogBrowseTile {
    Q_OBJECT

public:
    CatalogSetTile(const ExpansionSet& set, const std::optional<SetOfflineArtworkStatus>& offlineStatus,
                   QWidget* parent = nullptr);

    CatalogLogoArtwork* logo() const;
    OfflineArtworkSetRowBadge* offlineBadge() const;
};

} // namespace tessavane
