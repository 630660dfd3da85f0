#pragma once

#include "models/catalog/catalog_card.h"
#include "models/catalog/expansion_set.h"
#include "models/catalog/series.h"

#include <QWidget>

#include <string>
#include <vector>

class QLabel;

namespace tessavane {

class CatalogImageView;
class CatalogLogoArtwork;
class CatalogResultTypeBadge;
class CatalogTextLine;
class TzBadge;

// The name of a series or set row: headline, at most two lines, shrinking before the row's value columns do.
QLabel* catalogRowName(const std::string& name, const char* objectName, QWidget* parent);

// Widths of the trailing columns shared by the series list's rows and its header.
namespace CatalogSeriesColumns {
inline constexpr int spacing = 12;
inline constexpr int year = 72;
inline constexpr int sets = 72;
inline constexpr int cards = 88;
} // namespace CatalogSeriesColumns

// A series in the browser's list: logo, name, year (an em dash without one), set count and card count. One
// accessibility element.
class CatalogSeriesRow : public QWidget {
    Q_OBJECT

public:
    static constexpr int logoWidth = 72;
    static constexpr int logoHeight = 40;

    // `sets` dates the series when it has no start date.
    CatalogSeriesRow(const Series& series, const std::vector<ExpansionSet>& sets, QWidget* parent = nullptr);

    CatalogLogoArtwork* logo() const { return m_logo; }
    CatalogTextLine* yearLine() const { return m_year; }
    CatalogTextLine* setCountLine() const { return m_setCount; }
    CatalogTextLine* cardCountLine() const { return m_cardCount; }

private:
    CatalogLogoArtwork* m_logo;
    CatalogTextLine* m_year;
    CatalogTextLine* m_setCount;
    CatalogTextLine* m_cardCount;
};

// A card in the search results: its picture, name with the "Card" badge, "Set · #12 · Rare", the set's year when
// known and the owned badge. One accessibility element.
class CatalogCardSearchRow : public QWidget {
    Q_OBJECT

public:
    static constexpr int pictureWidth = 44;
    static constexpr int pictureHeight = 62;

    // `sets` gives the year of the card's set.
    CatalogCardSearchRow(const CatalogCardSummary& card, const std::vector<ExpansionSet>& sets,
                         QWidget* parent = nullptr);

    CatalogImageView* picture() const { return m_picture; }
    CatalogTextLine* subtitleLine() const { return m_subtitle; }
    // None when the card's year is unknown.
    CatalogTextLine* yearLine() const { return m_year; }
    // None when the card is not owned.
    TzBadge* ownedBadge() const { return m_owned; }

private:
    CatalogImageView* m_picture;
    CatalogTextLine* m_subtitle;
    CatalogTextLine* m_year = nullptr;
    TzBadge* m_owned = nullptr;
};

} // namespace tessavane
