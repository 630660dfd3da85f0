#pragma once

#include "models/catalog/catalog_card.h"

#include <QWidget>

namespace tessavane {

// The card's catalog facts as labelled rows on a section card ("cardDetails.information").
class CardDetailsInformationSection : public QWidget {
    Q_OBJECT

public:
    explicit CardDetailsInformationSection(const CatalogCardDetail& catalog, QWidget* parent = nullptr);
};

// What the card does in play: rules, attacks, abilities, classification, weakness, resistance and retreat
// ("cardDetails.gameplay"). Built only for a record with gameplay content.
class CardDetailsGameplaySection : public QWidget {
    Q_OBJECT

public:
    explicit CardDetailsGameplaySection(const CatalogCardDetail& catalog, QWidget* parent = nullptr);
};

// The information section, with the gameplay section beside it (from 520 wide) or below it when the card has
// gameplay content ("cardDetails.facts").
class CardDetailsFactsSection : public QWidget {
    Q_OBJECT

public:
    explicit CardDetailsFactsSection(const CatalogCardDetail& catalog, QWidget* parent = nullptr);
};

} // namespace tessavane
