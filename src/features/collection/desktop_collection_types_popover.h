#pragma once

#include "models/catalog/pokemon_type_classification.h"

#include <QFrame>

#include <vector>

namespace tessavane {

class CollectionTypeTile;
class DesktopCollectionViewModel;

// The type popover's content: one tile per type count of the model, in a scrolling grid. Choosing a tile (click,
// Return or Space) replaces the query's type filter, closes the popover through the model's flag and reloads the
// collection from the first page.
class DesktopCollectionTypesPopover : public QFrame {
    Q_OBJECT

public:
    static constexpr int minimumColumnWidth = 148;
    static constexpr int spacing = 12;
    static constexpr int inset = 16;
    static constexpr int gridWidth = 560;
    static constexpr int maximumHeight = 560;

    // A window flag of Qt::Popup makes it the popover; without it, it is plain content.
    DesktopCollectionTypesPopover(DesktopCollectionViewModel& model, QWidget* parent = nullptr,
                                  Qt::WindowFlags flags = {});

    const std::vector<CollectionTypeTile*>& tiles() const { return m_tiles; }
    void choose(PokemonTypeClassification type);

signals:
    void hidden();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    DesktopCollectionViewModel& m_model;
    std::vector<CollectionTypeTile*> m_tiles;
};

} // namespace tessavane
