/*
 * Fills one row of the set list entirely in its constructor, left to right. The name takes the
 * spare width, while the year, the card count and the gaps use the same constants as the table
 * header. The row keeps no copy of the set, so a changed set needs a new row.
 */
#include "features/catalog_browser/catalog_set_row.h"

#include "features/artwork/catalog_logo_artwork.h"
#include "features/catalog_browser/catalog_browser_texts.h"
#include "features/catalog_browser/catalog_rows.h"
#include "features/catalog_browser/catalog_table_headers.h"
#include "features/catalog_browser/catalog_text_line.h"
#include "foundation/localization/localized_format.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QHBoxLayout>
#include <QLabel>

namespace tessavane {

CatalogSetRow::CatalogSetRow(const ExpansionSet& set, QWidget* parent)
    : QWidget(parent)
    , m_logo(new CatalogLogoArtwork(this))
{
    setObjectName("catalogSetRow");
    setAccessibleName(QString::fromStdString(set.name));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(CatalogSeriesColumns::spacing);

    m_logo->setConfiguration(CatalogLogoArtworkConfiguration::setLogo(set));
    m_logo->setFixedSize(logoWidth, logoHeight);
    row->addWidget(m_logo, 0, Qt::AlignCenter);

    row->addWidget(catalogRowName(set.name, "catalogSetRow.name", this), 1);

    // The same widths as the header's columns, so titles and values line up.
    m_series = new CatalogTextLine(QString::fromStdString(set.seriesName), &TessavaneTypography::caption,
                                   &TessavaneColor::textSecondary, this);
    m_series->setObjectName("catalogSetRow.series");
    // Both limits also stand as plain numbers in the series column of CatalogSetTableHeader, so a
    // change here has to be made there too.
    m_series->setMinimumWidth(96);
    m_series->setMaximumWidth(160);
    row->addWidget(m_series);
    m_year = new CatalogTextLine(QString::fromStdString(CatalogBrowserTexts::setYear(set)),
                                 &TessavaneTypography::caption, &TessavaneColor::textSecondary, this);
    m_year->setObjectName("catalogSetRow.year");
    m_year->setFixedWidth(CatalogSeriesColumns::year);
    row->addWidget(m_year);
    m_cardCount = new CatalogTextLine(QString::fromStdString(formatLocalizedInteger(set.localCardCount)),
                                      &TessavaneTypography::headline, &TessavaneColor::textSecondary, this);
    m_cardCount->setObjectName("catalogSetRow.cardCount");
    m_cardCount->setFixedWidth(CatalogSeriesColumns::cards);
    // Counts end at the trailing edge of their column, as the header's cards title does.
    m_cardCount->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    row->addWidget(m_cardCount);
    // Reserves the width of the header's blank edit column. Without it the name would stretch into
    // that space and push the year and the count away from their titles.
    row->addSpacing(CatalogSetTableHeader::editColumnWidth);
}

} // namespace tessavane
