/*
 * Turns one owned-copy record into a row of picture, text lines and badges. All strings are worked
 * out first, in CollectionRecordRowTexts::make(), and the widget only places them, so wording can
 * be changed without touching layout. The picture gets its paths and fallbacks from a separate
 * configuration function. Everything is read once in the constructor; a changed record needs a new
 * row.
 */
#include "features/collection/collection_record_row.h"

#include "features/artwork/catalog_image_view.h"
#include "foundation/localization/l10n.h"
#include "foundation/money/money_formatter.h"
#include "models/artwork/catalog_artwork_path.h"
#include "models/collection/collection_quick_metadata.h"
#include "services/images/image_cache_manager.h"
#include "ui/components/tz_badge.h"
#include "ui/theme/brand_text_color.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <vector>

namespace tessavane {
namespace {

// QString::fromStdString() decodes UTF-8, so the middle dot has to be compiled as UTF-8 to show
// correctly.
constexpr std::string_view collectionRecordRowSeparator = " \u00B7 ";

// Makes a collector number speakable: "4/102" becomes "4 of 102". Going byte by byte is fine for
// UTF-8, where a slash byte never occurs inside a longer character.
std::string replacingSlashes(const std::string& number)
{
    std::string spoken;
    for (const char c : number) {
        if (c == '/') {
            spoken += " of ";
        } else {
            spoken += c;
        }
    }
    return spoken;
}

QLabel* textLine(const std::string& text, const char* name, const QFont& font, QColor (*color)(), QWidget* parent)
{
    auto* label = new QLabel(QString::fromStdString(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(font);
    followBrandTextColor(label, color);
    // Record texts are data, so characters that look like markup are shown as they are instead of
    // being detected as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

CollectionRecordRowTexts CollectionRecordRowTexts::make(const CollectionItemRecord& record)
{
    CollectionRecordRowTexts texts;
    texts.cardName = record.cardName;
    texts.setLine = record.setName + std::string(collectionRecordRowSeparator) + record.collectorNumber.value_or("");
    // A stack total takes precedence over the copy's own quantity: a stack of 5 whose record has
    // quantity 1 counts as 5.
    const std::int64_t owned = record.stackQuantity.value_or(record.item.quantity);
    texts.ownedText = L10n::resolved("collection.owned_times", "Owned ×%lld", {owned});
    const auto foil = collectionRecordFoilText(record);
    // Only the parts there are: a copy without a condition reads "Standard", not " · Standard".
    for (const std::string& part : {record.conditionName.value_or(""), foil}) {
        if (part.empty()) {
            continue;
        }
        if (!texts.conditionLine.empty()) {
            texts.conditionLine += collectionRecordRowSeparator;
        }
        texts.conditionLine += part;
    }
    // Both conditions are needed: an asking price on a copy that is not for sale stays hidden, and
    // a sale without a price adds no line.
    if (record.item.isForSale && record.item.askingPrice) {
        texts.priceText =
            MoneyFormatter::display(record.item.askingPrice, record.item.purchaseCurrency.value_or("USD"));
    }

    // The spoken label is built from the raw parts instead of the visible lines, because
    // separators and slashes read badly aloud. The order here is the order in which it is spoken.
    std::vector<std::string> parts{record.cardName, record.setName};
    if (record.collectorNumber && !record.collectorNumber->empty()) {
        parts.push_back(replacingSlashes(*record.collectorNumber));
    }
    parts.push_back(texts.ownedText);
    if (record.conditionName) {
        parts.push_back(*record.conditionName);
    }
    // The foil text is spoken when the record has a foil type; the variant name stands in only
    // when it has none.
    if (record.foilType()) {
        parts.push_back(foil);
    } else if (record.variantName) {
        parts.push_back(*record.variantName);
    }
    // Dropping empty parts here keeps doubled commas out of the label, so the code above only has
    // to guard against absent optionals. A result reads like "Pikachu, Base Set, 58 of 102, Owned
    // ×2, Near Mint".
    for (const auto& part : parts) {
        if (part.empty()) {
            continue;
        }
        if (!texts.voiceOverLabel.empty()) {
            texts.voiceOverLabel += ", ";
        }
        texts.voiceOverLabel += part;
    }
    return texts;
}

CatalogImageViewConfiguration collectionRecordRowImageConfiguration(const CollectionItemRecord& record)
{
    CatalogImageViewConfiguration configuration;
    configuration.remoteURL = record.smallImageURL;
    configuration.relativePath = ImageCacheManager::relativePath(record.item.cardID, ImageKind::cardLarge);
    configuration.siblingRelativePath = ImageCacheManager::relativePath(record.item.cardID, ImageKind::cardSmall);
    // The kind is taken from the path itself so that the two agree; a path that cannot be parsed
    // falls back to the small card kind.
    const auto parsed = CatalogArtworkPath::parse(configuration.relativePath);
    configuration.kind = parsed ? parsed->kind : ImageKind::cardSmall;
    // At 5:7 a height of 62 calls for a width of about 44.3, close to the row's fixed 44, so
    // filling loses next to nothing.
    configuration.aspectRatio = 5.0 / 7.0;
    configuration.scale = CatalogImageScale::fill;
    configuration.fitAlignment = Qt::AlignCenter;
    configuration.allowsRemoteFetch = true;
    configuration.previewMaxPixel = 360;
    configuration.requestPriority = CatalogRequestPriority::interactive;
    configuration.fallbackPolicy = CardArtworkFallbackPolicy::catalogOnly;
    configuration.showsUnavailableCaption = false;
    configuration.missingPlaceholder =
        MissingCatalogArtworkPlaceholder::resolved(record.supertype, record.cardName, {}, record.primaryTypeCode);
    return configuration;
}

CollectionRecordRow::CollectionRecordRow(const CollectionItemRecord& record, QWidget* parent)
    : QWidget(parent)
    , m_texts(CollectionRecordRowTexts::make(record))
    , m_picture(new CatalogImageView(this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);

    m_picture->setObjectName(QStringLiteral("picture"));
    m_picture->setFixedSize(pictureWidth, pictureHeight);
    m_picture->setConfiguration(collectionRecordRowImageConfiguration(record));
    row->addWidget(m_picture, 0, Qt::AlignVCenter);

    auto* lines = new QVBoxLayout;
    lines->setSpacing(4);
    lines->addWidget(
        textLine(m_texts.cardName, "name", TessavaneTypography::body(), &TessavaneColor::textPrimary, this));
    lines->addWidget(
        textLine(m_texts.setLine, "setLine", TessavaneTypography::callout(), &TessavaneColor::textSecondary, this));
    QFont owned = TessavaneTypography::caption();
    owned.setWeight(QFont::DemiBold);
    lines->addWidget(textLine(m_texts.ownedText, "owned", owned, &TessavaneColor::textSecondary, this));
    lines->addWidget(textLine(m_texts.conditionLine, "conditionLine", TessavaneTypography::caption(),
                              &TessavaneColor::textMuted, this));
    // The price line exists only when there is a price, while the condition line is added even
    // when its text is empty.
    if (m_texts.priceText) {
        lines->addWidget(
            textLine(*m_texts.priceText, "price", TessavaneTypography::caption(), &TessavaneColor::highlight, this));
    }
    row->addLayout(lines);
    // The stretch takes up the spare width, which keeps the badges at the trailing edge; they must
    // be added after it.
    row->addStretch(1);
    if (record.ownedCardFavorite) {
        row->addWidget(new TzBadge(TzBadge::Kind::favorite, this), 0, Qt::AlignVCenter);
    }
    if (record.item.isGraded) {
        row->addWidget(new TzBadge(TzBadge::Kind::graded, this), 0, Qt::AlignVCenter);
    }

    // One element to accessibility: the labels stay silent.
    for (auto* label : findChildren<QLabel*>()) {
        // The lookup is recursive and finds only labels that already exist, so this loop has to
        // stay after the last child is added. Mouse transparency lets clicks on the text reach the
        // row.
        label->setAccessibleName(QString());
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    setAccessibleName(QString::fromStdString(m_texts.voiceOverLabel));
}

} // namespace tessavane
