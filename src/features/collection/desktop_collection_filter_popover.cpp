/*
 * Lets the user edit the filters of the model's query and keeps the controls in step with it. A
 * change in a control goes through edit, which alters a copy of the query, sets it on the model
 * and reloads from the first page. In the other direction, queryChanged runs refresh, which writes
 * the query into the controls while the signals of check boxes and combo boxes are blocked, so
 * that an update isn't taken for a user's edit. New sets or conditions run refreshLists, which
 * refills those pickers and ends in refresh.
 */
#include "features/collection/desktop_collection_filter_popover.h"

#include "features/collection/collection_card_category_picker.h"
#include "features/collection/desktop_collection_view_controls.h"
#include "features/collection/desktop_collection_view_model.h"
#include "models/catalog/foil_type.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/desktop_chrome.h"
#include "ui/theme/tessavane_color.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>
#include <array>

namespace tessavane {
namespace {

// The order matters: the foil picker stores no data with its items, so entry 0 is "All" and entry
// n stands for foilChoices[n - 1]. The constructor and refresh both count on this.
constexpr std::array<FoilType, 3> foilChoices{FoilType::standard, FoilType::holofoil, FoilType::reverseHolofoil};

QComboBox* picker(QWidget* parent)
{
    auto* box = new QComboBox(parent);
    // Sizes the box by a fixed number of characters instead of its longest entry, so a long set
    // name doesn't widen the popover.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(8);
    return box;
}

// The option whose data equals the chosen identifier; the first ("All") when none is chosen or it is not listed.
template <typename Identifier> void showChoice(QComboBox* box, const std::optional<Identifier>& chosen)
{
    const QSignalBlocker blocker(box);
    const int index = chosen ? box->findData(QString::fromStdString(chosen->rawValue())) : 0;
    // findData returns -1 for an identifier that isn't listed, and index -1 would leave the box
    // blank. Only the display falls back to the first entry; the query keeps its identifier, which
    // shows again once the list contains it.
    box->setCurrentIndex(std::max(index, 0));
}

} // namespace

DesktopCollectionFilterPopover::DesktopCollectionFilterPopover(DesktopCollectionViewModel& model, QWidget* parent,
                                                               Qt::WindowFlags flags)
    : QFrame(parent, flags)
    , m_model(model)
{
    setObjectName("collection.filters.popover");
    setAccessibleName(localizedText("desktop.filters"));
    // As an ordinary child widget, without the popup flag, it keeps the plain frame.
    if (flags.testFlag(Qt::Popup)) {
        DesktopPopoverChrome::applyFilled(this);
    }
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    m_category = new CollectionCardCategoryPicker(model.query().cardCategory, this);
    connect(m_category, &CollectionCardCategoryPicker::selectionChosen, this,
            [this](CollectionCardCategoryFilter category) {
                edit([category](CollectionQuery& query) { query.cardCategory = category; });
            });
    column->addWidget(m_category);

    // Fixed on, disabled and connected to nothing: it informs the user and has no part in the
    // query.
    m_owned = new QCheckBox(localizedText("desktop.owned_filter"), this);
    m_owned->setChecked(true);
    m_owned->setEnabled(false);
    column->addWidget(m_owned);

    // Builds a check box bound to one bool of the query through a pointer to member. The toggled
    // signal also fires on setChecked from code, so refresh has to block it; otherwise showing a
    // query would start another edit and reload.
    const auto flagToggle = [&](std::string_view key, bool CollectionQuery::*field) {
        auto* toggle = new QCheckBox(localizedText(key), this);
        connect(toggle, &QCheckBox::toggled, this,
                [this, field](bool on) { edit([field, on](CollectionQuery& query) { query.*field = on; }); });
        column->addWidget(toggle);
        return toggle;
    };
    m_favorites = flagToggle("collection.favorite", &CollectionQuery::favoritesOnly);
    m_favorites->setObjectName("collection.favorites");
    m_graded = flagToggle("collection.graded", &CollectionQuery::gradedOnly);
    m_forTrade = flagToggle("collection.for_trade", &CollectionQuery::forTradeOnly);
    m_forSale = flagToggle("collection.for_sale", &CollectionQuery::forSaleOnly);

    auto* pickers = new QFormLayout;
    pickers->setContentsMargins(0, 0, 0, 0);
    pickers->setSpacing(8);
    m_set = picker(this);
    m_set->setAccessibleName(localizedText("card.set"));
    pickers->addRow(localizedText("card.set"), m_set);
    // QComboBox sends activated for a user's choice, not for setCurrentIndex. It also comes when
    // the current entry is chosen again, and then the page reloads with the same filter.
    connect(m_set, &QComboBox::activated, this, [this](int index) {
        const QString id = m_set->itemData(index).toString();
        // Capturing the identifier by reference works because edit calls the function before it
        // returns. The "All" entry carries an empty identifier and so removes the filter.
        edit([&id](CollectionQuery& query) {
            query.setID = id.isEmpty() ? std::nullopt : std::optional<SetID>(SetID(id.toStdString()));
        });
    });
    m_condition = picker(this);
    m_condition->setAccessibleName(localizedText("collection.condition"));
    pickers->addRow(localizedText("collection.condition"), m_condition);
    connect(m_condition, &QComboBox::activated, this, [this](int index) {
        const QString id = m_condition->itemData(index).toString();
        edit([&id](CollectionQuery& query) {
            query.conditionID = id.isEmpty() ? std::nullopt : std::optional<ConditionID>(ConditionID(id.toStdString()));
        });
    });
    m_foil = picker(this);
    m_foil->setAccessibleName(localizedText("card.foil_type"));
    m_foil->addItem(localizedText("sets.filter_all"));
    for (const FoilType foil : foilChoices) {
        m_foil->addItem(localizedText(foilTitleKey(foil)));
    }
    pickers->addRow(localizedText("card.foil_type"), m_foil);
    connect(m_foil, &QComboBox::activated, this, [this](int index) {
        edit([index](CollectionQuery& query) {
            // Entry 0 clears the filter; entry 2 gives foilChoices[1], which is holofoil.
            query.foilType =
                index < 1 ? std::nullopt : std::optional<FoilType>(foilChoices.at(static_cast<std::size_t>(index - 1)));
        });
    });
    column->addLayout(pickers);

    auto* clear = new QPushButton(localizedText("collection.clear_filters"), this);
    clear->setObjectName("collection.filters.clear");
    m_clear = clear;
    connect(m_clear, &QAbstractButton::clicked, this,
            [this] { edit([](CollectionQuery& query) { query.clearFilters(); }); });
    column->addWidget(m_clear, 0, Qt::AlignLeft);

    connect(&model, &DesktopCollectionViewModel::queryChanged, this, &DesktopCollectionFilterPopover::refresh);
    connect(&model, &DesktopCollectionViewModel::setsChanged, this, &DesktopCollectionFilterPopover::refreshLists);
    connect(&model, &DesktopCollectionViewModel::conditionsChanged, this,
            &DesktopCollectionFilterPopover::refreshLists);
    // Comes last because it fills the set and condition pickers and then runs refresh, which
    // touches nearly every control created above.
    refreshLists();
}

QSize DesktopCollectionFilterPopover::sizeHint() const
{
    const QSize content = QFrame::sizeHint();
    // popoverWidth is a lower limit: wider content, such as longer translated labels, still gets
    // its room. minimumSizeHint applies the same limit, so a layout that respects it won't squeeze
    // the popover below that width.
    return {std::max(popoverWidth, content.width()), content.height()};
}

QSize DesktopCollectionFilterPopover::minimumSizeHint() const
{
    const QSize content = QFrame::minimumSizeHint();
    return {std::max(popoverWidth, content.width()), content.height()};
}

void DesktopCollectionFilterPopover::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    // Sent for every hide, however it came about, so a listener needn't know what closed the
    // popover.
    emit hidden();
}

void DesktopCollectionFilterPopover::edit(const std::function<void(CollectionQuery&)>& change)
{
    // Starts from the model's query, not from the state of the controls, so parts that have no
    // control here, such as pokemonType, survive the edit.
    CollectionQuery query = m_model.query();
    change(query);
    m_model.setQuery(query);
    reloadCollectionFromFirstPage(m_model);
}

void DesktopCollectionFilterPopover::refreshLists()
{
    {
        // The inner braces end the blocking after each refill. Clearing the box and adding the
        // first item would otherwise report index changes that no user made.
        const QSignalBlocker blocker(m_set);
        m_set->clear();
        m_set->addItem(localizedText("sets.filter_all"), QString());
        for (const ExpansionSet& set : m_model.sets()) {
            m_set->addItem(QString::fromStdString(set.name), QString::fromStdString(set.id.rawValue()));
        }
    }
    {
        const QSignalBlocker blocker(m_condition);
        m_condition->clear();
        m_condition->addItem(localizedText("sets.filter_all"), QString());
        for (const Condition& condition : m_model.conditions()) {
            m_condition->addItem(QString::fromStdString(condition.name),
                                 QString::fromStdString(condition.id.rawValue()));
        }
    }
    // Refilling loses the current entry, since the first item added to an empty box becomes the
    // current one. This call selects the query's set and condition again.
    refresh();
}

void DesktopCollectionFilterPopover::refresh()
{
    const CollectionQuery& query = m_model.query();
    m_category->setSelection(query.cardCategory);
    for (const auto& [toggle, on] :
         {std::pair{m_favorites, query.favoritesOnly}, std::pair{m_graded, query.gradedOnly},
          std::pair{m_forTrade, query.forTradeOnly}, std::pair{m_forSale, query.forSaleOnly}}) {
        const QSignalBlocker blocker(toggle);
        toggle->setChecked(on);
    }
    showChoice(m_set, query.setID);
    showChoice(m_condition, query.conditionID);
    {
        const QSignalBlocker blocker(m_foil);
        // Stays 0, the "All" entry, when the query has no foil type or one that isn't among the
        // choices: an empty optional equals none of them.
        int index = 0;
        for (std::size_t each = 0; each < foilChoices.size(); ++each) {
            if (query.foilType == foilChoices[each]) {
                index = static_cast<int>(each) + 1;
            }
        }
        m_foil->setCurrentIndex(index);
    }
    // Follows the query's own count, so the button can also be enabled by a filter that has no
    // control in this popover.
    m_clear->setEnabled(query.activeFilterCount() > 0);
}

} // namespace tessavane
