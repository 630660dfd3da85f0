/*
 * Builds the badge once from the status it is given. countsText() decides whether there is
 * anything to show; when it returns nothing, the constructor stops with a bare layout and m_counts
 * stays null, which is what isEmpty() reports.
 */
#include "features/catalog_browser/offline_artwork_set_row_badge.h"

#include "features/catalog_browser/catalog_text_line.h"
#include "foundation/localization/l10n.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QHBoxLayout>

namespace tessavane {

OfflineArtworkSetRowBadge::OfflineArtworkSetRowBadge(std::optional<SetOfflineArtworkStatus> status, QWidget* parent)
    : QWidget(parent)
{
    setObjectName("offlineArtwork.setBadge");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    const QString counts = countsText(status);
    if (counts.isEmpty()) {
        return;
    }
    auto* label = new CatalogTextLine(localizedText("offline_artwork.offline_short"), &TessavaneTypography::caption2,
                                      &TessavaneColor::textMuted, this);
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(label);
    CatalogTextLine::ColorRole color = &TessavaneColor::textSecondary;
    // The status holds a value here, because countsText() returns an empty text without one and
    // the constructor has then already returned.
    if (isComplete(*status)) {
        color = &TessavaneColor::highlight;
    }
    m_counts = new CatalogTextLine(counts, &TessavaneTypography::caption, color, this);
    // In a narrow row the counts give way and elide, while the fixed label keeps its full width.
    m_counts->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    row->addWidget(m_counts, 1);
    setAccessibleName(label->text() + " " + counts);
}

QString OfflineArtworkSetRowBadge::countsText(const std::optional<SetOfflineArtworkStatus>& status)
{
    if (!status || status->cardCount <= 0) {
        return {};
    }
    // The keys are the formats themselves, so a strings table may reword them.
    if (isComplete(*status)) {
        return QString::fromStdString(
            L10n::resolved("%lld / %lld \u2713", "%lld / %lld \u2713", {status->cardCount, status->cardCount}));
    }
    // Also used when all artwork is cached but features are still missing: 120 cards, 120 cached
    // and 90 ready read "120 / 120" without the check mark.
    return QString::fromStdString(
        L10n::resolved("%lld / %lld", "%lld / %lld", {status->artworkCached, status->cardCount}));
}

// Both numbers must equal the card count exactly. All zeros would pass as well, a case
// countsText() rules out before asking.
bool OfflineArtworkSetRowBadge::isComplete(const SetOfflineArtworkStatus& status)
{
    return status.cardCount == status.artworkCached && status.cardCount == status.featuresReady;
}

} // namespace tessavane
