#pragma once

#include "features/evolution/evolution_family_card.h"
#include "models/evolution/evolution_browser_records.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QWidget>

#include <vector>

namespace tessavane {

// The families of one browser page, for the family grid.
class EvolutionFamilyListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { familyIDRole = Qt::UserRole + 1 };

    using QAbstractListModel::QAbstractListModel;

    void setFamilies(std::vector<EvolutionFamilyEvaluation> families);
    const EvolutionFamilyEvaluation& family(int row) const { return m_families.at(static_cast<std::size_t>(row)); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<EvolutionFamilyEvaluation> m_families;
};

// The view of a family model: one card per row in the columns of the browser's layout (504-point columns side by
// side when horizontal, one flexible column otherwise), rows as tall as their tallest card. Cards are made again
// when the model resets or the form changes.
class EvolutionFamilyGrid : public QWidget {
    Q_OBJECT

public:
    explicit EvolutionFamilyGrid(QWidget* parent = nullptr);

    void setModel(EvolutionFamilyListModel* model);
    void setHorizontal(bool horizontal);
    bool isHorizontal() const { return m_horizontal; }
    void setFindMine(bool findMine);
    void setActions(EvolutionFamilyCard::Actions actions);
    const std::vector<EvolutionFamilyCard*>& cards() const { return m_cards; }
    int columnCount() const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    int arrange(int width, bool apply) const;

    QPointer<EvolutionFamilyListModel> m_model;
    bool m_horizontal = false;
    bool m_findMine = false;
    EvolutionFamilyCard::Actions m_actions;
    std::vector<EvolutionFamilyCard*> m_cards;
};

} // namespace tessavane
