#pragma once

#include "domain/models/catalog/expansion_set.h"

#include <QWidget>

namespace tessavane {

class CatalogLogoArtwork;
class CatalogTextLine;

// A set in the browser's list, in the columns of the set list's header: logo, name, series, year and card count,
// with the trailing column left free for the edit button. One accessibility element.
class CatalogSetRow : public QWidget {
    Q_OBJECT

public:
    static constexpr int logoWidth = 72;
    static constexpr int logoHeight = 40;

    explicit CatalogSetRow(const ExpansionSet& set, QWidget* parent = nullptr);

    CatalogLogoArtwork* logo() const { return m_logo; }
    CatalogTextLine* seriesLine() const { return m_series; }
    CatalogTextLine* yearLine() const { return m_year; }
    CatalogTextLine* cardCountLine() const { return m_cardCount; }

private:
    CatalogLogoArtwork* m_logo;
    CatalogTextLine* m_series;
    CatalogTextLine* m_year;
    CatalogTextLine* m_cardCount;
};

} // namespace tessavane
