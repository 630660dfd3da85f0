/*
 * Builds the labelled rows and play entries of a card's catalog record once, in the constructors;
 * nothing here updates a section later, so a changed record needs new widgets. The rules classes
 * decide which rows and texts exist, and this code only lays out what they return. The facts
 * section asks first whether there is gameplay content and builds the gameplay section only then.
 * Optional parts that are absent get no widget, so they leave no blank line or extra spacing
 * behind. Object names identify the blocks, entries and texts within the widget tree.
 */
#include "features/card_details/card_details_facts_section.h"

#include "features/card_details/card_details_section_card.h"
#include "features/card_details/card_metadata_row.h"
#include "models/card_details/card_details_section_rows.h"
#include "ui/layout/card_detail_paired_columns.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tessavane {
namespace {

QString qt(const std::string& text)
{
    return QString::fromStdString(text);
}

// Returns a layout without a parent: the caller must install it on a widget, which then owns it.
// Margins are zeroed because a layout set on a widget otherwise takes the style's margins, and
// nested blocks would be indented further at each level.
QVBoxLayout* stack(int spacing)
{
    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// Gives each row the shared label width, so values line up within a block and also with the
// classification row, which is built apart from it. An empty list yields an empty widget, not
// null.
QWidget* rowsBlock(const std::vector<CardDetailsRow>& rows, QWidget* parent)
{
    auto* block = new QWidget(parent);
    auto* layout = stack(4);
    block->setLayout(layout);
    for (const CardDetailsRow& row : rows) {
        layout->addWidget(new CardMetadataRow(row.titleKey, row.value, cardDetailsLabelWidth, block));
    }
    return block;
}

QFont semibold(QFont font)
{
    font.setWeight(QFont::DemiBold);
    return font;
}

// Stacks up to three lines: name with damage, then cost, then text. Only the name is
// unconditional; an attack with a name and text but no damage or cost gets two lines.
QWidget* attackEntry(const CardDetailsGameplayRules::AttackEntry& attack, QWidget* parent)
{
    auto* entry = new QWidget(parent);
    // The id sets one entry apart from the next, while the labels inside carry the same names in
    // every entry; look a label up from its entry, not from the whole section.
    entry->setObjectName(QStringLiteral("cardDetails.attack.") + qt(attack.id));
    auto* layout = stack(2);
    entry->setLayout(layout);
    auto* line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    auto* name = cardDetailsText(qt(attack.name), semibold(TessavaneTypography::body()), &Theme::text, entry);
    name->setObjectName(QStringLiteral("cardDetails.attack.name"));
    line->addWidget(name, 0, Qt::AlignBaseline);
    // The stretch takes the spare width, which keeps the name at the left edge and pushes the
    // damage to the right edge. The baseline alignment keeps both on one text line although their
    // fonts differ in weight.
    line->addStretch(1);
    if (attack.damage) {
        auto* damage = cardDetailsText(qt(*attack.damage), TessavaneTypography::body(), &Theme::gold, entry);
        damage->setObjectName(QStringLiteral("cardDetails.attack.damage"));
        // Keeps the damage on one line when a long name competes for the width; the name is the
        // part left to give way.
        damage->setWordWrap(false);
        line->addWidget(damage, 0, Qt::AlignBaseline);
    }
    layout->addLayout(line);
    if (attack.costLine) {
        auto* cost = cardDetailsText(qt(*attack.costLine), TessavaneTypography::caption(), &Theme::secondary, entry);
        cost->setObjectName(QStringLiteral("cardDetails.attack.cost"));
        layout->addWidget(cost);
    }
    if (attack.text) {
        auto* text = cardDetailsText(qt(*attack.text), TessavaneTypography::callout(), &Theme::text, entry);
        text->setObjectName(QStringLiteral("cardDetails.attack.text"));
        layout->addWidget(text);
    }
    return entry;
}

// Follows the pattern of attackEntry, with the type as a caption under the name in place of the
// cost.
QWidget* abilityEntry(const CardDetailsGameplayRules::AbilityEntry& ability, QWidget* parent)
{
    auto* entry = new QWidget(parent);
    entry->setObjectName(QStringLiteral("cardDetails.ability.") + qt(ability.id));
    auto* layout = stack(2);
    entry->setLayout(layout);
    auto* name = cardDetailsText(qt(ability.name), semibold(TessavaneTypography::body()), &Theme::text, entry);
    name->setObjectName(QStringLiteral("cardDetails.ability.name"));
    layout->addWidget(name);
    if (ability.type) {
        auto* type = cardDetailsText(qt(*ability.type), TessavaneTypography::caption(), &Theme::secondary, entry);
        type->setObjectName(QStringLiteral("cardDetails.ability.type"));
        layout->addWidget(type);
    }
    if (ability.text) {
        auto* text = cardDetailsText(qt(*ability.text), TessavaneTypography::callout(), &Theme::text, entry);
        text->setObjectName(QStringLiteral("cardDetails.ability.text"));
        layout->addWidget(text);
    }
    return entry;
}

} // namespace

CardDetailsInformationSection::CardDetailsInformationSection(const CatalogCardDetail& catalog, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("cardDetails.information"));
    auto* layout = stack(0);
    setLayout(layout);
    auto* card = new CardDetailsSectionCard("card.card_information", this);
    // The rows are children of the card, not of this section, so they are destroyed along with it.
    card->blocks()->addWidget(rowsBlock(CardDetailsInformationRules::rows(catalog), card));
    layout->addWidget(card);
}

CardDetailsGameplaySection::CardDetailsGameplaySection(const CatalogCardDetail& catalog, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("cardDetails.gameplay"));
    auto* layout = stack(0);
    setLayout(layout);
    auto* card = new CardDetailsSectionCard("card.gameplay", this);
    layout->addWidget(card);
    // Blocks appear in the order they are added below: rules, attacks, abilities, classification,
    // combat rows.
    QVBoxLayout* blocks = card->blocks();
    if (const auto rules = CardDetailsGameplayRules::rulesText(catalog)) {
        auto* paragraph = cardDetailsText(qt(*rules), TessavaneTypography::callout(), &Theme::text, card);
        paragraph->setObjectName(QStringLiteral("cardDetails.rules"));
        // The accessible name replaces the label's own text for assistive technologies, so the
        // full rules text is given again as the description; without it only the heading would be
        // announced.
        paragraph->setAccessibleName(localizedText("card.rules"));
        paragraph->setAccessibleDescription(qt(*rules));
        blocks->addWidget(paragraph);
    }
    // The list widget is made only for a non-empty result. An empty one would still count as a
    // block and add the card's spacing around nothing.
    if (const auto attacks = CardDetailsGameplayRules::attacks(catalog); !attacks.empty()) {
        auto* list = new QWidget(card);
        list->setObjectName(QStringLiteral("cardDetails.attacks"));
        auto* listLayout = stack(4);
        list->setLayout(listLayout);
        for (const auto& attack : attacks) {
            listLayout->addWidget(attackEntry(attack, list));
        }
        blocks->addWidget(list);
    }
    if (const auto abilities = CardDetailsGameplayRules::abilities(catalog); !abilities.empty()) {
        auto* list = new QWidget(card);
        list->setObjectName(QStringLiteral("cardDetails.abilities"));
        auto* listLayout = stack(4);
        list->setLayout(listLayout);
        for (const auto& ability : abilities) {
            listLayout->addWidget(abilityEntry(ability, list));
        }
        blocks->addWidget(list);
    }
    if (const auto classification = CardDetailsGameplayRules::classificationText(catalog)) {
        blocks->addWidget(new CardMetadataRow("card.classification", classification, cardDetailsLabelWidth, card));
    }
    // One of the three values is enough to show the block; combatRows then decides which rows it
    // holds.
    if (CardDetailsGameplayRules::weakness(catalog) || CardDetailsGameplayRules::resistance(catalog) ||
        catalog.card.retreatCost) {
        auto* combat = rowsBlock(CardDetailsGameplayRules::combatRows(catalog), card);
        combat->setObjectName(QStringLiteral("cardDetails.combat"));
        blocks->addWidget(combat);
    }
}

CardDetailsFactsSection::CardDetailsFactsSection(const CatalogCardDetail& catalog, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("cardDetails.facts"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* information = new CardDetailsInformationSection(catalog, this);
    // With no gameplay content the information section gets a plain layout and the full width. The
    // return matters: a widget takes one layout, so the paired columns must not be set up as well.
    if (!CardDetailsGameplayRules::hasContent(catalog)) {
        auto* layout = stack(0);
        setLayout(layout);
        layout->addWidget(information);
        return;
    }
    // Information is added before gameplay, which gives it the first place in the pair.
    auto* columns = new CardDetailPairedColumns(CardDetailPairedColumns::Options{14, 520}, this);
    columns->addWidget(information);
    columns->addWidget(new CardDetailsGameplaySection(catalog, this));
}

} // namespace tessavane
