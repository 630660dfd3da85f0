/*
 * Turns one page of evolution families into cards and lays them out in rows. A model reset, or a
 * change of form, find-mine flag or actions, leads to a rebuild that makes the cards again and
 * places them. One arrangement routine both measures and places, so the height reported to the
 * parent layout agrees with the drawn rows.
 */
#include "features/evolution/evolution_family_grid.h"

#include "features/evolution/evolution_family_card_presentation.h"

#include <algorithm>

namespace tessavane {

void EvolutionFamilyListModel::setFamilies(std::vector<EvolutionFamilyEvaluation> families)
{
    // The swap has to happen between these two calls: endResetModel emits modelReset, and a
    // connected grid reads the new rows at once.
    beginResetModel();
    m_families = std::move(families);
    endResetModel();
}

int EvolutionFamilyListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_families.size());
}

QVariant EvolutionFamilyListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    if (role == familyIDRole || role == Qt::DisplayRole) {
        return QString::fromStdString(family(index.row()).id());
    }
    return {};
}

EvolutionFamilyGrid::EvolutionFamilyGrid(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("evolution.familyGrid"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void EvolutionFamilyGrid::setModel(EvolutionFamilyListModel* model)
{
    // Dropping the old connections first also keeps a model that is set twice from rebuilding the
    // grid twice per reset.
    if (m_model) {
        disconnect(m_model, nullptr, this, nullptr);
    }
    m_model = model;
    if (m_model) {
        connect(m_model, &QAbstractItemModel::modelReset, this, &EvolutionFamilyGrid::rebuild);
    }
    rebuild();
}

void EvolutionFamilyGrid::setHorizontal(bool horizontal)
{
    if (m_horizontal != horizontal) {
        m_horizontal = horizontal;
        rebuild();
    }
}

void EvolutionFamilyGrid::setFindMine(bool findMine)
{
    if (m_findMine != findMine) {
        m_findMine = findMine;
        rebuild();
    }
}

void EvolutionFamilyGrid::setActions(EvolutionFamilyCard::Actions actions)
{
    m_actions = std::move(actions);
    rebuild();
}

void EvolutionFamilyGrid::rebuild()
{
    // The grid hands form, find-mine flag and actions to a card only at construction, so a change
    // to them means new cards.
    for (EvolutionFamilyCard* card : m_cards) {
        delete card;
    }
    m_cards.clear();
    const int rows = m_model ? m_model->rowCount() : 0;
    for (int row = 0; row < rows; ++row) {
        auto* card = new EvolutionFamilyCard(m_model->family(row), m_findMine, m_horizontal, m_actions, this);
        // A child added to a parent already on screen stays hidden until it is shown.
        card->show();
        m_cards.push_back(card);
    }
    // The parent layout has to ask for the height again; the cards are placed at once because an
    // unchanged size brings no resize event.
    updateGeometry();
    arrange(width(), true);
}

int EvolutionFamilyGrid::columnCount() const
{
    return EvolutionChainLayout::columnCount(EvolutionChainLayout::familyGridColumns(m_horizontal), width());
}

// Measures a row before placing it, since its tallest card sets the height of them all. With
// 504-point columns the second card starts at x = 520. Rows of 200 and 180 points bring top to
// 216, then 412, and the result is 396 without the last gap.
int EvolutionFamilyGrid::arrange(int width, bool apply) const
{
    const int columns = EvolutionChainLayout::columnCount(EvolutionChainLayout::familyGridColumns(m_horizontal), width);
    const int spacing = EvolutionChainLayout::columnSpacing;
    const int columnWidth = m_horizontal ? EvolutionChainLayout::horizontalCardWidth
                                         : std::max(1, (width - spacing * (columns - 1)) / columns);
    int top = 0;
    for (std::size_t first = 0; first < m_cards.size(); first += static_cast<std::size_t>(columns)) {
        const std::size_t last = std::min(m_cards.size(), first + static_cast<std::size_t>(columns));
        int rowHeight = 0;
        for (std::size_t index = first; index < last; ++index) {
            const int cardWidth = std::min(columnWidth, m_cards[index]->maximumWidth());
            rowHeight = std::max(rowHeight, m_cards[index]->heightForWidth(cardWidth));
        }
        if (apply) {
            for (std::size_t index = first; index < last; ++index) {
                const int column = static_cast<int>(index - first);
                const int cardWidth = std::min(columnWidth, m_cards[index]->maximumWidth());
                m_cards[index]->setGeometry(column * (columnWidth + spacing), top, cardWidth, rowHeight);
            }
        }
        top += rowHeight + EvolutionChainLayout::rowSpacing;
    }
    return m_cards.empty() ? 0 : top - EvolutionChainLayout::rowSpacing;
}

int EvolutionFamilyGrid::heightForWidth(int width) const
{
    return arrange(width, false);
}

QSize EvolutionFamilyGrid::sizeHint() const
{
    const int width = std::max(this->width(), EvolutionChainLayout::stackedMinimumWidth);
    return {width, heightForWidth(width)};
}

void EvolutionFamilyGrid::resizeEvent(QResizeEvent*)
{
    arrange(width(), true);
}

} // namespace tessavane
