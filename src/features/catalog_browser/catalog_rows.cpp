/*
 * Builds the list rows for series and for card search results entirely in their constructors, from
 * values that are read there and not kept. In both rows one part takes the spare width, the series
 * name or the card's text block, while pictures and value columns have fixed widths. The series
 * row takes its column widths and spacing from the constants its header shares, so the two line
 * up. The card row gathers its spoken name while it creates the parts, so that name follows what
 * is really shown.
 */
#include "features/catalog_browser/catalog_rows.h"

#include "features/artwork/catalog_image_view.h"
#include "features/artwork/catalog_logo_artwork.h"
#include "features/catalog_browser/catalog_browser_texts.h"
#include "features/catalog_browser/catalog_result_type_badge.h"
#include "features/catalog_browser/catalog_text_line.h"
#include "foundation/localization/localized_format.h"
#include "models/artwork/catalog_artwork_path.h"
#include "models/catalog/catalog_artwork_paths.h"
#include "ui/components/tz_badge.h"
#include "ui/theme/brand_text_color.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tessavane {
namespace {

CatalogTextLine* column(const std::string& text, CatalogTextLine::FontRole font, CatalogTextLine::ColorRole color,
                        int width, Qt::Alignment alignment, QWidget* parent)
{
    auto* line = new CatalogTextLine(QString::fromStdString(text), font, color, parent);
    // The width holds whatever the text's length, so a long value cannot shift the columns beside
    // it.
    line->setFixedWidth(width);
    line->setAlignment(alignment | Qt::AlignVCenter);
    return line;
}

} // namespace

// The label asks for no width of its own, so the caller has to give it a stretch factor in its
// layout, as the series row does.
QLabel* catalogRowName(const std::string& name, const char* objectName, QWidget* parent)
{
    auto* label = new QLabel(QString::fromStdString(name), parent);
    label->setObjectName(QString::fromUtf8(objectName));
    label->setFont(TessavaneTypography::headline());
    label->setWordWrap(true);
    // The metrics come from the label's font, so the font has to be set first. A line spacing of
    // 20 caps the label at 40, which is two lines.
    label->setMaximumHeight(QFontMetrics(label->font()).lineSpacing() * 2);
    // Ignored discards the text's width hint; otherwise a long name could press on the fixed
    // columns instead of wrapping.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    followBrandTextColor(label, &TessavaneColor::textPrimary);
    return label;
}

CatalogSeriesRow::CatalogSeriesRow(const Series& series, const std::vector<ExpansionSet>& sets, QWidget* parent)
    : QWidget(parent)
    , m_logo(new CatalogLogoArtwork(this))
{
    setObjectName("catalogSeriesRow");
    setAccessibleName(QString::fromStdString(CatalogBrowserTexts::seriesRowAccessibility(series)));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(CatalogSeriesColumns::spacing);

    m_logo->setConfiguration(CatalogLogoArtworkConfiguration::seriesLogo(series));
    m_logo->setFixedSize(logoWidth, logoHeight);
    row->addWidget(m_logo, 0, Qt::AlignCenter);

    // The only item with a stretch factor. In a row 600 wide, the logo takes 72, the value columns
    // 72, 72 and 88, and the four gaps 48, which leaves 248 for the name.
    row->addWidget(catalogRowName(series.name, "catalogSeriesRow.name", this), 1);

    m_year = column(CatalogBrowserTexts::seriesYear(series, sets), &TessavaneTypography::caption,
                    &TessavaneColor::textSecondary, CatalogSeriesColumns::year, Qt::AlignLeading, this);
    m_year->setObjectName("catalogSeriesRow.year");
    row->addWidget(m_year);
    m_setCount = column(formatLocalizedInteger(series.setCount), &TessavaneTypography::headline,
                        &TessavaneColor::textSecondary, CatalogSeriesColumns::sets, Qt::AlignTrailing, this);
    m_setCount->setObjectName("catalogSeriesRow.setCount");
    row->addWidget(m_setCount);
    m_cardCount = column(formatLocalizedInteger(series.cardCount), &TessavaneTypography::headline, &Theme::gold,
                         CatalogSeriesColumns::cards, Qt::AlignTrailing, this);
    m_cardCount->setObjectName("catalogSeriesRow.cardCount");
    row->addWidget(m_cardCount);
}

CatalogCardSearchRow::CatalogCardSearchRow(const CatalogCardSummary& card, const std::vector<ExpansionSet>& sets,
                                           QWidget* parent)
    : QWidget(parent)
    , m_picture(new CatalogImageView(this))
{
    setObjectName("catalogCardSearchRow");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 8, 0, 8);
    row->setSpacing(12);

    const std::string smallPath = CatalogArtworkPaths::relativePath(card.id, ImageKind::cardSmall);
    CatalogImageViewConfiguration picture;
    // The large picture's address stands in when the card has no small one; the local path still
    // names the small picture.
    picture.remoteURL = card.smallImageURL ? card.smallImageURL : card.largeImageURL;
    picture.relativePath = smallPath;
    picture.siblingRelativePath = CatalogArtworkPaths::relativePath(card.id, ImageKind::cardLarge);
    // The kind is read back from the path so that the two agree; a path that does not parse counts
    // as a small card picture.
    const auto parsed = CatalogArtworkPath::parse(smallPath);
    picture.kind = parsed ? parsed->kind : ImageKind::cardSmall;
    // The fixed frame nearly matches this ratio: at a height of 62 it gives a width of about 44.3,
    // against the frame's 44.
    picture.aspectRatio = 5.0 / 7.0;
    picture.scale = CatalogImageScale::fill;
    picture.showsUnavailableCaption = false;
    picture.allowsRemoteFetch = true;
    picture.fallbackPolicy = CardArtworkFallbackPolicy::catalogOnly;
    picture.missingPlaceholder = card.missingArtworkPlaceholder();
    picture.requestPriority = CatalogRequestPriority::interactive;
    picture.fitAlignment = Qt::AlignCenter;
    // The configuration is moved away here, so every field has to be set before this call.
    m_picture->setConfiguration(std::move(picture));
    m_picture->setFixedSize(pictureWidth, pictureHeight);
    row->addWidget(m_picture, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(4);
    auto* titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(8);
    auto* name = new CatalogTextLine(QString::fromStdString(card.name), &TessavaneTypography::headline,
                                     &TessavaneColor::textPrimary, this);
    name->setObjectName("catalogCardSearchRow.name");
    titleRow->addWidget(name, 0, Qt::AlignVCenter);
    auto* badge = new CatalogResultTypeBadge("sets.result_type_card", this);
    titleRow->addWidget(badge, 0, Qt::AlignVCenter);
    // Takes the space left after the badge, which keeps the badge right behind the name instead of
    // at the row's far end.
    titleRow->addStretch(1);
    texts->addLayout(titleRow);

    m_subtitle = new CatalogTextLine(QString::fromStdString(CatalogBrowserTexts::cardSubtitle(card)),
                                     &TessavaneTypography::caption, &TessavaneColor::textSecondary, this);
    m_subtitle->setObjectName("catalogCardSearchRow.subtitle");
    texts->addWidget(m_subtitle);
    // Starts with the parts every card has; the year and owned badge add theirs only when they are
    // created. A card with neither reads like "Name, Card, Set · #12 · Rare".
    QStringList spoken{name->text(), badge->title(), m_subtitle->text()};
    // Without a year no line is created, so the texts leave no gap for it and the member stays
    // null.
    if (const auto year = CatalogBrowserTexts::cardYear(card, sets)) {
        m_year = new CatalogTextLine(QString::fromStdString(*year), &TessavaneTypography::caption2,
                                     &TessavaneColor::textMuted, this);
        m_year->setObjectName("catalogCardSearchRow.year");
        texts->addWidget(m_year);
        spoken << m_year->text();
    }
    row->addLayout(texts, 1);

    // The badge shows ownership, not the amount: quantities 1 and 5 look the same, and 0 leaves
    // the member null.
    if (card.ownedQuantity >= 1) {
        m_owned = new TzBadge(TzBadge::Kind::owned, this);
        row->addWidget(m_owned, 0, Qt::AlignVCenter);
        spoken << m_owned->accessibleName();
    }
    // Has to come after the optional parts, since they append to the list.
    setAccessibleName(spoken.join(", "));
}

} // namespace tessavane
