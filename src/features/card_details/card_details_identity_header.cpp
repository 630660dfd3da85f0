/*
 * Builds the top of the card page once from a snapshot: title, band, then the metadata line if
 * there is one. The type symbols and the release artwork go into one band layout, which works by
 * child position, so the order in which they are added decides their place. The label pointers
 * kept here belong to the widget tree and must not be deleted separately.
 */
#include "features/card_details/card_details_identity_header.h"

#include "features/card_details/card_details_identity_band.h"
#include "features/card_details/card_details_release_artwork_view.h"
#include "features/card_details/card_details_section_card.h"
#include "models/card_details/card_details_section_rows.h"
#include "ui/components/pokemon_type_symbol.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tessavane {
namespace {

// Pairs the symbol with its name in a row. The object name ends in the type's own string, so
// entries of different types can be told apart.
QWidget* typeEntry(PokemonTypeClassification type, double symbolSize, QWidget* parent)
{
    auto* entry = new QWidget(parent);
    entry->setObjectName(QStringLiteral("cardDetails.type.") + QString::fromUtf8(toString(type)));
    auto* row = new QHBoxLayout(entry);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(new PokemonTypeSymbol(type, symbolSize, entry), 0, Qt::AlignVCenter);
    const QString name = QString::fromStdString(pokemonTypeDisplayName(type));
    auto* label = cardDetailsText(name, TessavaneTypography::headline(), &Theme::text, entry);
    // A wrapping label could shrink and break the name; on one line the entry keeps its natural
    // width, which the band relies on to judge whether the row fits.
    label->setWordWrap(false);
    row->addWidget(label, 0, Qt::AlignVCenter);
    // One element for assistive technologies: the symbol's label and the name.
    entry->setAccessibleName(QString::fromStdString(pokemonTypeAccessibilityLabel(type)) + QStringLiteral(", ") + name);
    return entry;
}

} // namespace

CardDetailsIdentityHeader::CardDetailsIdentityHeader(const CardDetailsSnapshot& snapshot,
                                                     CatalogNavigationClient navigation, bool regularWidth,
                                                     QWidget* parent,
                                                     std::shared_ptr<const CatalogImageLoading> loading)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("cardDetails.identity"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    const CatalogCardDetail& catalog = snapshot.catalog;
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(4);

    QFont titleFont = TessavaneTypography::title();
    titleFont.setBold(true);
    m_title = cardDetailsText(QString::fromStdString(catalog.card.name), titleFont, &Theme::text, this);
    m_title->setObjectName(QStringLiteral("cardDetails.title"));
    // The header as a whole is announced by the card's name.
    setAccessibleName(m_title->text());
    stack->addWidget(m_title);

    auto* band = new QWidget(this);
    band->setObjectName(QStringLiteral("cardDetails.band"));
    auto* bandLayout = new CardDetailsIdentityBand(12, band);
    const auto types = catalog.primaryTypeClassifications();
    // Without types m_types stays null and the artwork becomes the band's first and only child,
    // which the band places flush right at its ideal size.
    if (!types.empty()) {
        // All types share one container because the band places only two children; added singly, a
        // second type would take the artwork's place.
        m_types = new QWidget(band);
        m_types->setObjectName(QStringLiteral("cardDetails.type"));
        auto* cluster = new QHBoxLayout(m_types);
        cluster->setContentsMargins(0, 0, 0, 0);
        cluster->setSpacing(10);
        const double symbolSize = CardDetailsIdentityRules::symbolSize(regularWidth);
        for (PokemonTypeClassification type : types) {
            cluster->addWidget(typeEntry(type, symbolSize, m_types), 0, Qt::AlignVCenter);
        }
        bandLayout->addWidget(m_types);
    }
    // Must come after the types to be the trailing child. The navigation client and the loader are
    // moved from here and cannot be used further down.
    bandLayout->addWidget(new CardDetailsReleaseArtwork(catalog, std::move(navigation), band, std::move(loading)));
    stack->addWidget(band);

    // With no line to show, no label is made and m_metadata stays null, so callers of
    // metadataLabel must check it.
    if (const auto line = CardDetailsIdentityRules::metadataLine(catalog)) {
        QFont font = TessavaneTypography::body();
        font.setWeight(QFont::DemiBold);
        m_metadata = cardDetailsText(QString::fromStdString(*line), font, &Theme::gold, this);
        m_metadata->setObjectName(QStringLiteral("cardDetails.metadata"));
        stack->addWidget(m_metadata);
    }
}

} // namespace tessavane
