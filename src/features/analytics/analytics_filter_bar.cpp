/*
 * Turns the model's filter and option lists into a strip of menus, and turns a click back into a
 * filter change on the model. Control runs in a loop: a picked entry edits a copy of the current
 * filter and hands it to the model, whose change signals lead to a rebuild of the whole strip. No
 * selection is stored here; what the controls show is derived from the model at each rebuild.
 * Pointers to the menus, the chip and the clear button therefore belong to the latest rebuild and
 * must not be kept across one.
 */
#include "features/analytics/analytics_filter_bar.h"

#include "features/analytics/analytics_fonts.h"
#include "features/analytics/analytics_menu_control.h"
#include "features/analytics/analytics_section_context.h"
#include "features/analytics/collection_analytics_view_model.h"
#include "ui/components/tz_filter_chip.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/tessavane_color.h"

#include <QBoxLayout>
#include <QDate>
#include <QLabel>
#include <QLocale>

namespace tessavane {
namespace {

using OptionList = std::vector<AnalyticsFilterOption> AnalyticsFilterOptions::*;

// The name of the option with that identifier in the shown snapshot's list.
std::optional<QString> filterOptionsName(const CollectionAnalyticsViewModel& model, OptionList list,
                                         const std::optional<std::string>& id)
{
    // No id means the field is unfiltered. An id absent from the current list also ends in no
    // name, although the filter still holds it.
    if (!id || !model.snapshot()) {
        return std::nullopt;
    }
    for (const auto& option : model.snapshot()->filterOptions.*list) {
        if (option.id == *id) {
            return QString::fromStdString(option.name);
        }
    }
    return std::nullopt;
}

// Drops the ID type so that series, set and rarity can share one menu builder; the assign
// callbacks wrap the string again.
template <typename ID> std::optional<std::string> rawOf(const std::optional<ID>& id)
{
    return id ? std::optional<std::string>(id->rawValue()) : std::nullopt;
}

// Writes one field of the model's filter; the model ignores a filter equal to the current one.
template <typename Change> std::function<void()> editFilter(CollectionAnalyticsViewModel& model, Change change)
{
    // The filter is read when the entry is clicked, not when the menu is built, so fields changed
    // in between survive. The model is held by reference and must outlive the callback.
    return [&model, change] {
        AnalyticsDashboardFilter filter = model.filter();
        change(filter);
        model.setFilter(filter);
    };
}

} // namespace

AnalyticsFilterBar::AnalyticsFilterBar(CollectionAnalyticsViewModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    // This layout lasts as long as the bar; a rebuild only swaps the single content widget inside
    // it.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(&model, &CollectionAnalyticsViewModel::filterChanged, this, &AnalyticsFilterBar::rebuild);
    connect(&model, &CollectionAnalyticsViewModel::snapshotChanged, this, &AnalyticsFilterBar::rebuild);
    rebuild();
}

AnalyticsMenuControl* AnalyticsFilterBar::menu(Menu which) const
{
    // The enum value is the array index: series is 0 and pricing is 6, which fills the seven
    // slots. A new menu needs a larger array too.
    return m_menus[static_cast<int>(which)];
}

void AnalyticsFilterBar::rebuild()
{
    AnalyticsSectionParts::discard(m_content);
    m_content = new QWidget(this);
    layout()->addWidget(m_content);
    // A local reference lets the callbacks below capture the model itself instead of the bar.
    CollectionAnalyticsViewModel& model = m_model;
    const AnalyticsDashboardFilter& filter = model.filter();
    using namespace AnalyticsSectionParts;

    auto* date = text(QLocale().toString(QDate::currentDate(), QLocale::ShortFormat), AnalyticsFonts::caption(),
                      &TessavaneColor::textMuted, nullptr);
    // The previous button belonged to the content discarded above, so without this reset
    // clearButton() would still return it once the filter is inactive.
    m_clear = nullptr;
    if (filter.isActive()) {
        m_clear = linkButton(
            localizedText("intelligence.clear_filters"),
            [&model] {
                model.setFilter(AnalyticsDashboardFilter::empty);
                // The selected metric is set apart from the filter, so emptying the filter needs
                // this second call to drop it as well.
                model.setSelectedMetric(std::nullopt);
            },
            &TessavaneColor::accent, nullptr);
    }
    auto* header = row({date, nullptr, m_clear}, 8, nullptr);

    // Captures locals by reference, so it may run only during this rebuild. The entry callbacks
    // live longer and therefore copy what they need.
    const auto optionMenu =
        [&](Menu which, std::string_view titleKey, OptionList list, const std::optional<std::string>& chosen,
            const std::function<void(AnalyticsDashboardFilter&, const std::optional<std::string>&)>& assign) {
            auto* control = new AnalyticsMenuControl(titleKey, filterOptionsName(model, list, chosen));
            // Added even without a snapshot, so a field can be reset before there are options to
            // list.
            control->addEntry(
                localizedText("intelligence.filter_all"),
                editFilter(model, [assign](AnalyticsDashboardFilter& edited) { assign(edited, std::nullopt); }));
            if (model.snapshot()) {
                for (const auto& option : model.snapshot()->filterOptions.*list) {
                    // The id is copied because the option belongs to the snapshot, which may be
                    // replaced before the click.
                    control->addEntry(QString::fromStdString(option.name),
                                      editFilter(model, [assign, id = option.id](AnalyticsDashboardFilter& edited) {
                                          assign(edited, id);
                                      }));
                }
            }
            m_menus[static_cast<int>(which)] = control;
            return control;
        };
    optionMenu(Menu::series, "catalog.series", &AnalyticsFilterOptions::series, rawOf(filter.seriesID),
               [](AnalyticsDashboardFilter& edited, const std::optional<std::string>& id) {
                   // A missing id must stay an empty optional; it must not become a SeriesID built
                   // from an empty string.
                   edited.seriesID = id ? std::optional(SeriesID(*id)) : std::nullopt;
               });
    optionMenu(Menu::set, "collection.sets", &AnalyticsFilterOptions::sets, rawOf(filter.setID),
               [](AnalyticsDashboardFilter& edited, const std::optional<std::string>& id) {
                   edited.setID = id ? std::optional(SetID(*id)) : std::nullopt;
               });
    optionMenu(Menu::rarity, "card.rarity", &AnalyticsFilterOptions::rarities, rawOf(filter.rarityID),
               [](AnalyticsDashboardFilter& edited, const std::optional<std::string>& id) {
                   edited.rarityID = id ? std::optional(RarityID(*id)) : std::nullopt;
               });

    // The text key depends on toString(), so renaming a foil type there also needs a matching
    // localized text.
    const auto foilKey = [](FoilType type) { return "card.foil_" + std::string(toString(type)); };
    // Foil types come from a fixed list, so this menu is complete without a snapshot. An unset
    // type is passed as no name, as in the menus above.
    auto* foil = new AnalyticsMenuControl("intelligence.foil_type",
                                          filter.foilType ? std::optional(localizedText(foilKey(*filter.foilType)))
                                                          : std::nullopt);
    foil->addEntry(localizedText("intelligence.filter_all"),
                   editFilter(model, [](AnalyticsDashboardFilter& edited) { edited.foilType = std::nullopt; }));
    for (const FoilType type : allFoilTypes) {
        foil->addEntry(localizedText(foilKey(type)),
                       editFilter(model, [type](AnalyticsDashboardFilter& edited) { edited.foilType = type; }));
    }
    m_menus[static_cast<int>(Menu::foil)] = foil;

    // For fields that hold one of their cases at all times: the control always shows a label, and
    // no separate reset entry is added. The member pointer picks the field to write, and the type
    // of the case picks the labelKey().
    const auto caseMenu = [&](Menu which, std::string_view titleKey, const auto& cases, auto current, auto field) {
        auto* control = new AnalyticsMenuControl(titleKey, localizedText(labelKey(current)));
        for (const auto option : cases) {
            control->addEntry(
                localizedText(labelKey(option)),
                editFilter(model, [field, option](AnalyticsDashboardFilter& edited) { edited.*field = option; }));
        }
        m_menus[static_cast<int>(which)] = control;
        return control;
    };
    caseMenu(Menu::condition, "collection.condition", allAnalyticsConditionFilters, filter.condition,
             &AnalyticsDashboardFilter::condition);
    caseMenu(Menu::dateAdded, "intelligence.date_added", allAnalyticsDateAddedFilters, filter.dateAdded,
             &AnalyticsDashboardFilter::dateAdded);
    caseMenu(Menu::pricing, "intelligence.pricing_availability", allAnalyticsPricingFilters, filter.pricing,
             &AnalyticsDashboardFilter::pricing);

    // Toggles the value found at click time, not the one the chip was drawn with.
    m_favorites = new TzFilterChip(
        localizedText("collection.favorites"), std::nullopt, filter.favoritesOnly,
        editFilter(model, [](AnalyticsDashboardFilter& edited) { edited.favoritesOnly = !edited.favoritesOnly; }));
    // Reads the menus back from the array, so all seven must have been stored before the rows are
    // put together.
    auto* rowA =
        row({menu(Menu::series), menu(Menu::set), menu(Menu::rarity), menu(Menu::foil), menu(Menu::condition), nullptr},
            8, nullptr);
    auto* rowB = row({m_favorites, menu(Menu::dateAdded), menu(Menu::pricing), nullptr}, 8, nullptr);
    // Installed on the content widget, so the rows added here become its children and leave with
    // it at the next rebuild.
    auto* stack = new QVBoxLayout(m_content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    stack->addWidget(header);
    stack->addWidget(rowA);
    stack->addWidget(rowB);
}

} // namespace tessavane
