/*
 * Lays out one set as a list row: logo, a column of text lines and the card count. The constructor
 * does all the work from the set it is given, and lines that do not apply are left out or hidden
 * so that they take no space.
 */
#include "features/catalog/set_row.h"

#include "features/artwork/catalog_logo_artwork.h"
#include "features/catalog_browser/catalog_rows.h"
#include "features/catalog_browser/catalog_text_line.h"
#include "features/catalog_browser/offline_artwork_set_row_badge.h"
#include "foundation/localization/l10n.h"
#include "foundation/time/date_display_format.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tessavane {
SetRow::SetRow(const ExpansionSet& set, const std::optional<SetOfflineArtworkStatus>& offlineStatus, QWidget* parent)
    : QWidget(parent)
    , m_logo(new CatalogLogoArtwork(this))
{
    setObjectName(QStringLiteral("setRow"));
    setAccessibleName(QString::fromStdString(set.name));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);

    m_logo->setConfiguration(CatalogLogoArtworkConfiguration::setLogo(set));
    m_logo->setFixedSize(logoWidth, logoHeight);
    row->addWidget(m_logo, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    m_name = catalogRowName(set.name, "setRow.name", this);
    texts->addWidget(m_name);
    m_series = new CatalogTextLine(QString::fromStdString(set.seriesName), &TessavaneTypography::caption,
                                   &TessavaneColor::textSecondary, this);
    m_series->setObjectName(QStringLiteral("setRow.series"));
    texts->addWidget(m_series);
    m_release = new CatalogTextLine(releaseText(set), &TessavaneTypography::caption2, &TessavaneColor::textMuted, this);
    m_release->setObjectName(QStringLiteral("setRow.release"));
    texts->addWidget(m_release);
    // Without local overrides no label is created, so m_localEdits is assigned only in this
    // branch.
    if (set.hasLocalOverrides) {
        m_localEdits = new CatalogTextLine(localizedText("sets.local_edits"), &TessavaneTypography::caption2,
                                           &TessavaneColor::textMuted, this);
        m_localEdits->setObjectName(QStringLiteral("setRow.localEdits"));
        texts->addWidget(m_localEdits);
    }
    m_badge = new OfflineArtworkSetRowBadge(offlineStatus, this);
    // The badge is created in any case but hidden when it has nothing to show; a box layout skips
    // hidden widgets, so no gap is left below the texts.
    m_badge->setVisible(!m_badge->isEmpty());
    texts->addWidget(m_badge);
    // The stretch gives the text column the spare width, which pushes the count to the trailing
    // end.
    row->addLayout(texts, 1);

    // This is the local card count of the set, not its official one.
    m_cardCount =
        new CatalogTextLine(QString::number(set.localCardCount), &TessavaneTypography::headline, &Theme::gold, this);
    m_cardCount->setObjectName(QStringLiteral("setRow.cardCount"));
    m_cardCount->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    row->addWidget(m_cardCount, 0, Qt::AlignVCenter);
    // Keeps a strip of trailingClearWidth free after the count.
    row->addSpacing(trailingClearWidth);
}

// The bare date or the unknown-release text, without the "released" label that
// SetIdentityHeader::releaseLine() puts before it.
QString SetRow::releaseText(const ExpansionSet& set)
{
    return QString::fromStdString(set.releaseDate ? DateDisplayFormat::abbreviatedDate(*set.releaseDate)
                                                  : L10n::text("catalog.unknown_release"));
}

} // namespace tessavane
