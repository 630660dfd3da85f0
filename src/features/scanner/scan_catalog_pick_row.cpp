/*
 * Draws one card as a picture with lines of text beside it, and decides what those lines say.
 * contentOf() reduces a catalog card to a Content, and the constructor turns a Content into
 * widgets once; there is no setter, so another card needs another row. The visible detail and the
 * accessible name both use the text from detailLine(), so they agree.
 */
#include "features/scanner/scan_catalog_pick_row.h"

#include "features/artwork/catalog_image_view.h"
#include "foundation/localization/l10n.h"
#include "models/artwork/catalog_artwork_path.h"
#include "models/catalog/catalog_artwork_paths.h"
#include "ui/components/desktop_brand_label.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <vector>

namespace tessavane {
namespace {

CatalogImageViewConfiguration scanPickRowThumbnail(const CardArtworkRef& artwork)
{
    CatalogImageViewConfiguration picture;
    picture.remoteURL = artwork.catalogRemoteURL;
    picture.relativePath = artwork.catalogRelativePath;
    picture.siblingRelativePath = artwork.siblingCatalogRelativePath;
    picture.missingPlaceholder = artwork.missingPlaceholder;
    picture.aspectRatio = 5.0 / 7.0;
    // The kind is read from the stored path, so that it matches the picture the path names; a path
    // that does not parse counts as a small card picture.
    const auto parsed = CatalogArtworkPath::parse(artwork.catalogRelativePath);
    picture.kind = parsed ? parsed->kind : ImageKind::cardSmall;
    picture.scale = CatalogImageScale::fill;
    picture.allowsRemoteFetch = true;
    picture.showsUnavailableCaption = false;
    picture.fallbackPolicy = CardArtworkFallbackPolicy::catalogOnly;
    picture.requestPriority = CatalogRequestPriority::scanCandidate;
    picture.fitAlignment = Qt::AlignCenter;
    picture.debugScreen = "ScanMatchSelection";
    return picture;
}

QFont scanPickRowNameFont()
{
    auto font = TessavaneTypography::body();
    font.setWeight(QFont::DemiBold);
    return font;
}

} // namespace

ScanCatalogPickRow::ScanCatalogPickRow(Content content, QWidget* parent)
    : TessavaneSurface(&TessavaneColor::surfaceElevated, 12, false, parent)
    , m_thumbnail(new CatalogImageView(this))
{
    setObjectName("scanCatalogPickRow");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);

    m_thumbnail->setConfiguration(scanPickRowThumbnail(content.artwork));
    // The height follows from the 5:7 card shape: 48 * 7 / 5 is 67.2, which rounds to 67. It
    // agrees with the aspect ratio given in the configuration.
    m_thumbnail->setFixedSize(thumbnailWidth, qRound(thumbnailWidth * 7.0 / 5.0));
    row->addWidget(m_thumbnail, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    const auto name = QString::fromStdString(content.name);
    auto* nameLabel = desktopBrandLabel(name, scanPickRowNameFont(), &TessavaneColor::textPrimary, this);
    nameLabel->setObjectName("scanCatalogPickRow.name");
    texts->addWidget(nameLabel);
    const auto detail = QString::fromStdString(detailLine(content));
    // The label is made even when the detail is empty, so detailLabel() is not null for a finished
    // row.
    m_detail = desktopBrandLabel(detail, TessavaneTypography::caption(), &TessavaneColor::textSecondary, this);
    m_detail->setObjectName("scanCatalogPickRow.detail");
    texts->addWidget(m_detail);
    // An absent or empty accessory adds no label, so the row gets no blank third line.
    if (content.accessory && !content.accessory->empty()) {
        auto* accessory = desktopBrandLabel(QString::fromStdString(*content.accessory), TessavaneTypography::caption2(),
                                            &TessavaneColor::textSecondary, this);
        accessory->setObjectName("scanCatalogPickRow.accessory");
        texts->addWidget(accessory);
    }
    row->addLayout(texts, 1);

    // Without a detail the name stands alone, so the spoken text does not end in a comma. With one
    // it reads like "Name, Set · 58".
    setAccessibleName(detail.isEmpty() ? name : name + ", " + detail);
}

ScanCatalogPickRow::Content ScanCatalogPickRow::contentOf(const CatalogCardSummary& card)
{
    // The user picture path stays empty, in keeping with the catalogOnly fallback of the
    // thumbnail, and a catalog match has no third line.
    return Content{
        .name = card.name,
        .setName = card.setName,
        .collectorNumber = card.collectorNumber,
        .hp = card.hp,
        .rarityName = card.rarityName,
        .artwork =
            CardArtworkRef{
                .catalogRemoteURL = card.smallImageURL ? card.smallImageURL : card.largeImageURL,
                .catalogRelativePath = CatalogArtworkPaths::relativePath(card.id, ImageKind::cardLarge),
                .siblingCatalogRelativePath = CatalogArtworkPaths::relativePath(card.id, ImageKind::cardSmall),
                .userRelativePath = std::nullopt,
                .missingPlaceholder = card.missingArtworkPlaceholder(),
            },
        .accessory = std::nullopt,
    };
}

std::string ScanCatalogPickRow::detailLine(const Content& content)
{
    // The set name is not optional and goes in untested; the loop below drops it when it is empty.
    std::vector<std::string> parts{content.setName};
    if (content.collectorNumber) {
        parts.push_back(*content.collectorNumber);
    }
    if (content.hp) {
        parts.push_back(L10n::resolved("scanner.hp_value", "HP %lld", {*content.hp}));
    }
    if (content.rarityName) {
        parts.push_back(*content.rarityName);
    }
    std::string line;
    for (const auto& part : parts) {
        if (part.empty()) {
            continue;
        }
        // The separator goes before a part, and only once the line has text, so skipped parts
        // leave no stray dots. An empty set name with number "58", no HP and rarity "Rare" gives
        // "58 · Rare".
        line += (line.empty() ? "" : " \u00B7 ") + part;
    }
    return line;
}

} // namespace tessavane
