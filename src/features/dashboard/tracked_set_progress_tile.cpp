/*
 * Builds a fixed-height tile for one tracked set by stacking a logo, a name, the counts, a bar and
 * a percentage. The constructor reads the row once, so a changed row needs a new tile. Static
 * helpers derive the texts and the bar's fraction, and the spoken name reuses the percentage
 * helper so that it matches the printed line.
 */
#include "features/dashboard/tracked_set_progress_tile.h"

#include "features/artwork/catalog_logo_artwork.h"
#include "features/dashboard/home_text_label.h"
#include "foundation/localization/l10n.h"
#include "foundation/money/money_formatter.h"
#include "models/collection_progress/tracked_set_progress.h"
#include "ui/components/two_line_tile_title.h"
#include "ui/components/tz_progress_bar.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QVBoxLayout>

#include <algorithm>

namespace tessavane {
namespace {

HomeTextLabel* fixedLine(const std::string& text, QColor (*color)(), int height, QWidget* parent)
{
    auto* label = new HomeTextLabel(QString::fromStdString(text), TessavaneTypography::caption(), color, parent);
    // The fixed height holds the line's place even when its text is empty.
    label->setFixedHeight(height);
    label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    return label;
}

} // namespace

namespace HomeTrackedSetAccessibility {

std::string value(const TrackedSetProgress& row)
{
    // The arguments fill the placeholders in order. The counts are cast to the 64-bit type that
    // %lld stands for.
    return L10n::resolved("home.tracked_tile_accessibility", "%@, %lld of %lld cards collected, %@ complete.",
                          {row.name, static_cast<std::int64_t>(row.owned), static_cast<std::int64_t>(row.total),
                           TrackedSetProgressTile::percentageText(row)});
}

} // namespace HomeTrackedSetAccessibility

CatalogLogoArtworkConfiguration TrackedSetProgressTile::logoConfiguration(const TrackedSetProgress& row)
{
    CatalogLogoArtworkConfiguration logo;
    logo.remoteURL = row.logoRemoteURL;
    logo.relativePath = row.artworkRelativePath;
    logo.kind = ImageKind::setLogo;
    // The address is passed on even when fetching is not allowed; this flag carries the permission
    // separately.
    logo.allowsRemoteFetch = row.allowsProviderLogoRemoteFetch;
    logo.reloadToken = row.reloadToken;
    logo.decorative = true;
    logo.showsChrome = true;
    logo.accessibilityLabel = "accessibility.set_logo";
    return logo;
}

TrackedSetProgressTile::TrackedSetProgressTile(const TrackedSetProgress& row, QWidget* parent)
    : TessavaneSurface(&TessavaneColor::surface, 12, false, parent)
    , m_logo(new CatalogLogoArtwork(this))
{
    // The parts add up to this height: margins 24, rows 56 + 36 + 18 + 8 + 16 = 134 and four gaps
    // of 8 make 190. Changing one of them means adjusting the total.
    setFixedHeight(tileHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(QString::fromStdString(HomeTrackedSetAccessibility::value(row)));

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(12, 12, 12, 12);
    stack->setSpacing(8);

    m_logo->setConfiguration(logoConfiguration(row));
    m_logo->setFixedHeight(56);
    m_logo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    stack->addWidget(m_logo);

    stack->addWidget(new TwoLineTileTitle(QString::fromStdString(row.name), 36, this));
    stack->addWidget(fixedLine(countsText(row), &TessavaneColor::textSecondary, 18, this));

    const double progress = barProgress(row.owned, row.total);
    // The exact comparison works because the fraction is capped at 1.0 and equal counts divide to
    // exactly 1.0: 102 of 102 is complete, 101 of 102 is not.
    m_bar = new TzProgressBar(progress, progress >= 1, 8, std::string("collection.completion"), this);
    stack->addWidget(m_bar);

    stack->addWidget(fixedLine(percentageText(row), &TessavaneColor::accent, 16, this));
    stack->addStretch(1);
}

double TrackedSetProgressTile::barProgress(std::int64_t owned, std::int64_t total)
{
    // Avoids dividing by zero; a set without a total is drawn as not started.
    if (total < 1) {
        return 0;
    }
    // Owning more than the total, such as 110 of 102, still gives 1.
    return std::min(static_cast<double>(owned) / static_cast<double>(total), 1.0);
}

std::string TrackedSetProgressTile::countsText(const TrackedSetProgress& row)
{
    return std::to_string(row.owned) + " / " + std::to_string(row.total);
}

std::string TrackedSetProgressTile::percentageText(const TrackedSetProgress& row)
{
    // Uses the row's own percentage rather than dividing the counts again. If the formatter
    // returns nothing, the text is empty.
    return MoneyFormatter::percent(row.percentage).value_or("");
}

} // namespace tessavane
