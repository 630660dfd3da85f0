/*
 * Builds the three cards of the deck workstation: the build settings, the recommended deck and the
 * saved decks. They share a base class that throws away its content and builds it anew from the
 * view model whenever a connected model signal arrives, so the widgets hold no state of their own
 * worth keeping. Choices travel the other way, from a control through a setter or coroutine of the
 * model, whose signals then lead to the next rebuild. Navigation, artwork loading and feedback
 * come from the page environment, while saving, wishlisting and deleting are left to callbacks
 * given by the page.
 */
#include "features/decks/deck_workstation_cards.h"

#include "features/decks/deck_route.h"
#include "features/decks/deck_screen_widgets.h"
#include "features/decks/decks_dashboard_view_model.h"
#include "features/feedback/user_action_feedback_center.h"
#include "foundation/localization/l10n.h"
#include "foundation/time/date_display_format.h"
#include "ui/buttons/tz_buttons.h"
#include "ui/components/tz_empty_state.h"
#include "ui/components/tz_section_header.h"
#include "ui/concurrency/detached.h"
#include "ui/layout/card_detail_containers.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/symbol_icons.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace tessavane {
namespace {

QString cardText(std::string_view key)
{
    return localizedText(key);
}

QString cardFormatted(std::string_view key, std::string_view english, const std::vector<FormatArgument>& arguments)
{
    return QString::fromStdString(L10n::resolved(key, english, arguments));
}

// The title in a 140-point column, the control trailing at most 280 points wide.
QWidget* deckLabeledControl(std::string_view title, QWidget* control, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto* label = deckLabel(cardText(title), TessavaneTypography::body(), &TessavaneColor::textPrimary, row);
    // The fixed width lines up the controls of successive rows.
    label->setFixedWidth(140);
    layout->addWidget(label);
    layout->addSpacing(8);
    layout->addStretch();
    // The pickers are created without a parent, so this is where the control gets an owner and
    // starts to share the row's lifetime.
    control->setParent(row);
    control->setMaximumWidth(280);
    control->setAccessibleName(cardText(title));
    layout->addWidget(control);
    return row;
}

// A pop-up deckPicker of values with their label texts, showing `current` and writing a choice through `choose`.
template <typename Value>
QComboBox* deckPicker(const char* objectName, const std::vector<std::pair<Value, QString>>& options,
                      const Value& current, std::function<void(Value)> choose)
{
    auto* combo = new QComboBox;
    combo->setObjectName(objectName);
    for (std::size_t index = 0; index < options.size(); ++index) {
        combo->addItem(options[index].second);
        // If no option equals the current value, the combo box stays on its first entry, which Qt
        // selects when an item is added to an empty box. If several are equal, the last one wins.
        if (options[index].first == current) {
            combo->setCurrentIndex(static_cast<int>(index));
        }
    }
    // The activated signal comes only from a choice by the user, so selecting the current value in
    // code never writes back to the model. The options are captured by value because the callers'
    // vectors are gone by the time someone picks an entry.
    QObject::connect(combo, &QComboBox::activated, combo, [options, choose](int index) {
        if (index >= 0 && static_cast<std::size_t>(index) < options.size()) {
            choose(options[static_cast<std::size_t>(index)].first);
        }
    });
    return combo;
}

// Gives the deck size to show for a recommendation. It starts from the built-in rules of the
// format, lets an entry of the same format in the model replace that size, and takes the larger of
// this and the real number of copies. With a size of 60, a deck holding 58 copies is shown as 60
// and one holding 61 as 61.
std::int64_t recommendationShownTotal(const DecksDashboardViewModel& model, const DeckRecommendation& item)
{
    std::int64_t size = BattleFormatRules::fallback(item.formatID).deckSize;
    for (const BattleFormat& format : model.formats()) {
        if (format.id == item.formatID) {
            size = format.deckSize;
        }
    }
    return std::max(item.deck.totalCards(), size);
}

void addDeckCaption(QVBoxLayout& stack, std::string_view key, QWidget* parent)
{
    stack.addWidget(
        deckLabel(cardText(key), TessavaneTypography::caption(), &TessavaneColor::textSecondary, parent, true));
}

} // namespace

// ---- Shared card ----

DeckWorkstationCard::DeckWorkstationCard(DecksDashboardViewModel& model, const DeckPageEnvironment& environment,
                                         QWidget* parent)
    : QWidget(parent)
    , m_model(&model)
    , m_environment(environment)
    , m_outer(new QVBoxLayout(this))
{
    // No content is built here, because a virtual call in this constructor would not reach the
    // derived class. The derived constructors call rebuildNow() themselves once their own members
    // are set.
    m_outer->setContentsMargins(0, 0, 0, 0);
}

// Puts the rebuild off until control returns to the event loop. Model signals can be raised by a
// click on a control inside the content, and replacing that content at once would pull the control
// away during its own handler. The flag merges requests, so several setters called in a row cost
// one rebuild.
void DeckWorkstationCard::scheduleRebuild()
{
    if (m_rebuildPending) {
        return;
    }
    m_rebuildPending = true;
    // With the card as context object, the pending call is dropped if the card is destroyed first.
    QTimer::singleShot(0, this, [this] { rebuildNow(); });
}

void DeckWorkstationCard::rebuildNow()
{
    // Cleared before building, so that a change signalled during the build schedules another pass
    // instead of being swallowed.
    m_rebuildPending = false;
    if (!m_model) {
        return;
    }
    auto* content = new QWidget;
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(18);
    // The new content is complete before the old one is taken out below, so the card is not left
    // empty while it is being built.
    buildContent(*stack);
    if (m_chrome) {
        m_outer->removeWidget(m_chrome);
        m_chrome->hide();
        // Hidden at once but deleted later, since an event handler of one of its child widgets may
        // still be running further up the call stack.
        m_chrome->deleteLater();
    }
    m_chrome = new CardChrome(content, 12, this);
    m_outer->addWidget(m_chrome);
}

// ---- Build configuration ----

DeckBuildConfigurationCard::DeckBuildConfigurationCard(DecksDashboardViewModel& model,
                                                       const DeckPageEnvironment& environment, QWidget* parent)
    : DeckWorkstationCard(model, environment, parent)
{
    // The loop works because these signals have the same signature; a braced list needs one common
    // type, so a signal with other parameters would need its own connect call.
    for (auto signal : {&DecksDashboardViewModel::configurationChanged, &DecksDashboardViewModel::buildAroundChanged,
                        &DecksDashboardViewModel::progressChanged, &DecksDashboardViewModel::freshnessChanged,
                        &DecksDashboardViewModel::refreshingChanged}) {
        connect(&model, signal, this, &DeckBuildConfigurationCard::scheduleRebuild);
    }
    // Safe to dispatch from here: the object is already of this class, so the call reaches its own
    // buildContent().
    rebuildNow();
}

void DeckBuildConfigurationCard::buildContent(QVBoxLayout& stack)
{
    DecksDashboardViewModel& model = *m_model;
    // This is the content widget the layout was installed on. Widgets are given to it rather than
    // to the card, so they go away with this build and do not pile up on the card.
    QWidget* owner = stack.parentWidget();
    auto* heading = new QVBoxLayout;
    heading->setSpacing(8);
    auto* header = TzSectionHeader::localized({"decks.build_a_deck"}, std::nullopt, owner);
    header->setObjectName("decks.root");
    heading->addWidget(header);
    heading->addWidget(deckLabel(cardText("decks.build_a_deck_detail"), TessavaneTypography::body(),
                                 &TessavaneColor::textSecondary, owner, true));
    stack.addLayout(heading);

    // The handlers below can outlast the model. QPointer becomes null when the model is destroyed,
    // which is why each of them tests it before use.
    const QPointer<DecksDashboardViewModel> target(&model);
    std::vector<std::pair<BattleFormatID, QString>> formats;
    // The choices are fixed here and do not follow model.formats(). Another format needs its id in
    // this list and a title from deckFormatTitle().
    for (const char* id : {"standard", "expanded", "unlimited"}) {
        formats.emplace_back(BattleFormatID(id), cardText(deckFormatTitle(BattleFormatID(id))));
    }
    stack.addWidget(deckLabeledControl("decks.format",
                                       deckPicker<BattleFormatID>("decks.formatPicker", formats, model.formatID(),
                                                                  [target](BattleFormatID id) {
                                                                      if (target) {
                                                                          target->setFormatID(std::move(id));
                                                                      }
                                                                  }),
                                       owner));
    // The table holds keys and not texts. The texts are looked up anew at each build, so nothing
    // translated is kept in static storage. The order here is the order in the picker.
    static const std::vector<std::pair<DeckRecommendationGoal, const char*>> goalKeys = {
        {DeckRecommendationGoal::bestBuildableNow, "decks.goal_buildable"},
        {DeckRecommendationGoal::bestCompetitive, "decks.goal_competitive"},
        {DeckRecommendationGoal::closestCompetitive, "decks.goal_closest"},
        {DeckRecommendationGoal::mostConsistent, "decks.goal_consistent"},
        {DeckRecommendationGoal::aggressive, "decks.goal_aggressive"},
        {DeckRecommendationGoal::controlDisruption, "decks.goal_control"},
        {DeckRecommendationGoal::prizeEfficient, "decks.goal_prize"},
        {DeckRecommendationGoal::beginnerFriendly, "decks.goal_beginner"}};
    std::vector<std::pair<DeckRecommendationGoal, QString>> goals;
    for (const auto& [goal, key] : goalKeys) {
        goals.emplace_back(goal, cardText(key));
    }
    stack.addWidget(deckLabeledControl("decks.goal",
                                       deckPicker<DeckRecommendationGoal>("decks.goalPicker", goals, model.goal(),
                                                                          [target](DeckRecommendationGoal goal) {
                                                                              if (target) {
                                                                                  target->setGoal(goal);
                                                                              }
                                                                          }),
                                       owner));

    // Preferring owned cards is a choice only when the deck may draw on the whole catalog. With
    // the collection pool the box keeps showing the model's value, but it is disabled, dimmed to
    // 0.55 and explained by a different caption.
    const bool catalogPool = model.candidatePool() == DeckCandidatePool::eligibleCatalog;
    auto* prefer = new QCheckBox(cardText("decks.prefer_owned"), owner);
    prefer->setObjectName("decks.preferOwned");
    // Set before the toggled signal is connected, so that showing the stored value does not write
    // it back to the model.
    prefer->setChecked(model.preferOwnedCards());
    prefer->setEnabled(catalogPool);
    auto* dimming = new QGraphicsOpacityEffect(prefer);
    dimming->setOpacity(catalogPool ? 1.0 : 0.55);
    // The check box takes ownership of the effect.
    prefer->setGraphicsEffect(dimming);
    connect(prefer, &QCheckBox::toggled, this, [target](bool on) {
        if (target) {
            target->setPreferOwnedCards(on);
        }
    });
    stack.addWidget(prefer);
    addDeckCaption(stack, catalogPool ? "decks.prefer_owned_detail" : "decks.prefer_owned_collection_pool", owner);

    // The tile depends on the detail and not on the card ID. While it is shown, addOptions()
    // leaves out the hint about choosing a card.
    if (const auto& detail = model.buildAroundDetail()) {
        stack.addWidget(new DeckBuildAroundSelectedCard(
            *detail,
            [target] {
                if (target) {
                    // The model keeps the ID and the detail separately, so both have to be
                    // cleared. Clearing only the ID would leave the tile on screen, and clearing
                    // only the detail would leave the ID set with nothing showing it.
                    target->setBuildAroundCardID(std::nullopt);
                    target->setBuildAroundDetail(std::nullopt);
                }
            },
            m_environment.artworkLoading, owner));
    }

    auto* more = new QPushButton(symbolIcon(model.showMoreOptions() ? "chevron.down" : "chevron.right"),
                                 cardText("decks.more_options"), owner);
    more->setObjectName("decks.moreOptions");
    more->setFlat(true);
    more->setFont(TessavaneTypography::headline());
    connect(more, &QPushButton::clicked, this, [target] {
        if (target) {
            // The open or closed state lives in the model, because this button and the options
            // below it are replaced at each rebuild.
            target->setShowMoreOptions(!target->showMoreOptions());
        }
    });
    stack.addWidget(more, 0, Qt::AlignLeft);
    if (model.showMoreOptions()) {
        addOptions(stack);
    }

    // While a deck is being generated the button changes its text and drops its star.
    auto* generate = new TzPrimaryButton(cardText(model.isGenerating() ? "decks.generating" : "decks.generate"),
                                         model.isGenerating() ? std::nullopt : std::optional<QString>("star.fill"),
                                         model.isGenerating(), QString("decks.generate"), owner);
    generate->setAccessibleName(generate->text());
    generate->setMaximumWidth(280);
    connect(generate, &QPushButton::clicked, this, [target] {
        // Checked again at the moment of the click. The rebuild is deferred, so for a short while
        // the button can still look idle after generation has begun, and a second click must not
        // start a second run.
        if (target && !target->isGenerating()) {
            detached(target->generateDeck(), "generate a deck");
        }
    });
    if (model.canGenerate()) {
        stack.addWidget(generate, 0, Qt::AlignRight);
    } else {
        // The button already belongs to the content but was not added to the layout. Unless
        // hidden, it would appear in the top left corner over the other widgets.
        generate->hide();
        auto* unavailable = deckLabel(cardText("decks.generation_unavailable"), TessavaneTypography::caption(),
                                      &TessavaneColor::textSecondary, owner, true);
        unavailable->setObjectName("decks.generationUnavailable");
        stack.addWidget(unavailable);
    }
}

// Called only while the extra options are unfolded. The controls form a layout of their own,
// nested in the given one, and the competitive data follows below it.
void DeckBuildConfigurationCard::addOptions(QVBoxLayout& stack)
{
    DecksDashboardViewModel& model = *m_model;
    QWidget* owner = stack.parentWidget();
    const QPointer<DecksDashboardViewModel> target(&model);
    auto* options = new QVBoxLayout;
    options->setSpacing(12);
    options->setContentsMargins(0, 8, 0, 0);
    const std::vector<std::pair<DeckCandidatePool, QString>> pools = {
        {DeckCandidatePool::collection, cardText("decks.pool_collection")},
        {DeckCandidatePool::eligibleCatalog, cardText("decks.pool_catalog")}};
    options->addWidget(deckLabeledControl("decks.card_pool",
                                          deckPicker<DeckCandidatePool>("decks.cardPool", pools, model.candidatePool(),
                                                                        [target](DeckCandidatePool pool) {
                                                                            if (target) {
                                                                                target->setCandidatePool(pool);
                                                                            }
                                                                        }),
                                          owner));
    const bool catalogPool = model.candidatePool() == DeckCandidatePool::eligibleCatalog;
    addDeckCaption(*options, catalogPool ? "decks.pool_catalog_detail" : "decks.pool_collection_detail", owner);
    // The limit is offered for the catalog pool only. Switching the pool changes the
    // configuration, and the resulting rebuild adds or removes this picker.
    if (catalogPool) {
        const std::vector<std::pair<DeckMissingCardLimit, QString>> limits = {
            {DeckMissingCardLimit::none, cardText("decks.none_missing")},
            {DeckMissingCardLimit::one, "1"},
            {DeckMissingCardLimit::two, "2"},
            {DeckMissingCardLimit::four, "4"},
            {DeckMissingCardLimit::eight, "8"},
            {DeckMissingCardLimit::any, cardText("decks.any_missing")}};
        options->addWidget(
            deckLabeledControl("decks.missing_cards",
                               deckPicker<DeckMissingCardLimit>("decks.missingLimit", limits, model.missingLimit(),
                                                                [target](DeckMissingCardLimit limit) {
                                                                    if (target) {
                                                                        target->setMissingLimit(limit);
                                                                    }
                                                                }),
                               owner));
    }
    // The empty optional stands for no preference and compares equal to an unset model value, so
    // "any type" is preselected until a type is chosen.
    std::vector<std::pair<std::optional<PokemonTypeClassification>, QString>> types = {
        {std::nullopt, cardText("decks.any_type")}};
    for (const PokemonTypeClassification type : allPokemonTypeClassifications()) {
        types.emplace_back(type, QString::fromStdString(pokemonTypeDisplayName(type)));
    }
    options->addWidget(deckLabeledControl(
        "decks.type_preference",
        deckPicker<std::optional<PokemonTypeClassification>>("decks.typePreference", types, model.pokemonType(),
                                                             [target](std::optional<PokemonTypeClassification> type) {
                                                                 if (target) {
                                                                     target->setPokemonType(type);
                                                                 }
                                                             }),
        owner));
    if (!model.buildAroundDetail()) {
        auto* hint = new QVBoxLayout;
        hint->setSpacing(4);
        hint->addWidget(deckLabel(cardText("decks.build_around"), TessavaneTypography::callout(),
                                  &TessavaneColor::textPrimary, owner));
        hint->addWidget(deckLabel(cardText("decks.build_around_hint"), TessavaneTypography::caption(),
                                  &TessavaneColor::textSecondary, owner, true));
        options->addLayout(hint);
    }
    stack.addLayout(options);
    addCompetitiveData(stack);
}

// Adds the freshness line, the refresh button and, during a refresh, a busy bar. It is reached
// through addOptions(), so a refresh cannot be started from this card while the options are folded
// away.
void DeckBuildConfigurationCard::addCompetitiveData(QVBoxLayout& stack)
{
    DecksDashboardViewModel& model = *m_model;
    QWidget* owner = stack.parentWidget();
    auto* utility = new QVBoxLayout;
    utility->setSpacing(8);
    utility->addWidget(deckLabel(cardText("decks.competitive_data"), TessavaneTypography::headline(),
                                 &TessavaneColor::textPrimary, owner));
    std::optional<QString> freshness;
    // The stale notice takes precedence over the date, so stale data is not shown with a time that
    // suggests it is current. With neither a stale flag nor a date there is no line at all.
    if (model.stale()) {
        freshness = cardText("decks.stale_data");
    } else if (model.freshness()) {
        freshness = cardFormatted("decks.updated", "Updated %@",
                                  {DateDisplayFormat::abbreviatedDateShortTime(*model.freshness())});
    }
    if (freshness) {
        auto* line = deckLabel(*freshness, TessavaneTypography::caption(), &TessavaneColor::textSecondary, owner);
        line->setObjectName("decks.freshness");
        utility->addWidget(line);
    }
    auto* refresh = new QPushButton(cardText("decks.refresh_meta"), owner);
    refresh->setObjectName("decks.refreshMeta");
    refresh->setAccessibleName(cardText("decks.refresh_meta"));
    // Blocks a second refresh while one is running. The refreshingChanged signal rebuilds the card
    // at the end, which enables the button again and removes the busy bar.
    refresh->setEnabled(!model.isRefreshingMeta());
    const QPointer<DecksDashboardViewModel> target(&model);
    connect(refresh, &QPushButton::clicked, this, [target] {
        if (target) {
            // The handler does not wait for the coroutine. Its outcome shows up here through the
            // model's freshness and refreshing signals.
            detached(target->refreshCompetitive(), "refresh the competitive data");
        }
    });
    auto* row = new QHBoxLayout;
    if (model.isRefreshingMeta()) {
        auto* busy = new QProgressBar(owner);
        // An equal minimum and maximum of 0 makes Qt draw a moving busy indicator instead of a
        // percentage.
        busy->setRange(0, 0);
        busy->setMaximumWidth(60);
        row->addWidget(busy);
    }
    row->addWidget(refresh);
    row->addStretch();
    utility->addLayout(row);
    stack.addLayout(utility);
}

// ---- Recommended result ----

DeckRecommendedResultCard::DeckRecommendedResultCard(DecksDashboardViewModel& model,
                                                     const DeckPageEnvironment& environment, Action onSave,
                                                     Action onWishlist, QWidget* parent)
    : DeckWorkstationCard(model, environment, parent)
    , m_onSave(std::move(onSave))
    , m_onWishlist(std::move(onWishlist))
{
    setObjectName("decks.recommended");
    // The list has to cover whatever buildContent() reads. The formats belong to it because the
    // total shown is looked up in them, and the error message because the empty state can display
    // it.
    for (auto signal : {&DecksDashboardViewModel::recommendationsChanged, &DecksDashboardViewModel::progressChanged,
                        &DecksDashboardViewModel::errorMessageChanged, &DecksDashboardViewModel::hasGeneratedChanged,
                        &DecksDashboardViewModel::configurationChanged, &DecksDashboardViewModel::formatsChanged}) {
        connect(&model, signal, this, &DeckRecommendedResultCard::scheduleRebuild);
    }
    rebuildNow();
}

// Picks one of four states, and the order of the tests decides which wins. A running generation
// hides an earlier result, an existing result hides an error message, and only after a run without
// a result does the card tell the error or say that nothing was found. Before the first run it
// invites the user to build a deck.
void DeckRecommendedResultCard::buildContent(QVBoxLayout& stack)
{
    DecksDashboardViewModel& model = *m_model;
    QWidget* owner = stack.parentWidget();
    if (model.isGenerating()) {
        auto* generating = new QVBoxLayout;
        // The progress key is read without a test of its own, so the model has to hold one for as
        // long as isGenerating() is true.
        generating->addWidget(deckLabel(cardText(*model.progress()), TessavaneTypography::headline(),
                                        &TessavaneColor::textPrimary, owner));
        auto* busy = new QProgressBar(owner);
        busy->setRange(0, 0);
        generating->addWidget(busy);
        stack.addLayout(generating);
        return;
    }
    if (!model.recommendations().empty()) {
        // Only the first recommendation is shown, so the order of the model's list decides which
        // deck appears.
        addResult(stack, model.recommendations().front());
        return;
    }
    if (model.hasGenerated()) {
        const QString detail =
            model.errorMessage() ? QString::fromStdString(*model.errorMessage()) : cardText("decks.no_recommendation");
        stack.addWidget(new TzEmptyState("decks.recommended", detail, "rectangle.stack", owner));
        return;
    }
    stack.addWidget(
        new TzEmptyState("decks.build_next", cardText("decks.build_next_detail"), "square.stack.3d.up.fill", owner));
}

// Lays out the result from top to bottom: heading and status, ownership, card list, reasons and
// buttons. The item is a reference into the model's list and is valid only during this call, so
// the button handlers keep copies.
void DeckRecommendedResultCard::addResult(QVBoxLayout& stack, const DeckRecommendation& item)
{
    DecksDashboardViewModel& model = *m_model;
    QWidget* owner = stack.parentWidget();
    const std::int64_t total = recommendationShownTotal(model, item);
    auto* header = new QVBoxLayout;
    header->setSpacing(8);
    // A recommendation without a name of its own uses the name of its deck.
    header->addWidget(deckLabel(QString::fromStdString(item.name.empty() ? item.deck.name : item.name),
                                TessavaneTypography::title2(), &TessavaneColor::textPrimary, owner, true));
    header->addWidget(deckLabel(cardText(deckFormatTitle(item.formatID)) + QStringLiteral(" \u00B7 ") +
                                    cardFormatted("decks.card_total", "%lld cards", {total}),
                                TessavaneTypography::callout(), &TessavaneColor::textSecondary, owner));
    if (item.candidatePool == DeckCandidatePool::eligibleCatalog) {
        addDeckCaption(*header, "decks.pool_badge_catalog", owner);
    }
    if (model.recommendationStale()) {
        auto* stale = deckLabel(cardText("decks.recommendation_stale"), TessavaneTypography::caption(),
                                &TessavaneColor::warning, owner, true);
        stale->setObjectName("decks.recommendationStale");
        header->addWidget(stale);
    }
    // The types come from the model and not from the item. The row hides itself when there are
    // none.
    header->addWidget(new DeckTypeSymbolRow(model.identityTypes(), 22, owner));
    addDeckCaption(*header, deckStatusKey(item.status), owner);
    stack.addLayout(header);

    auto* ownership = new QVBoxLayout;
    ownership->setSpacing(8);
    // With a total of 60, 52 owned and 8 missing, the three lines read "52 / 60 cards owned", "52
    // owned • 8 missing" and a highlighted "8 missing". With nothing missing, the last one becomes
    // the ready-to-build note.
    ownership->addWidget(
        deckLabel(cardFormatted("decks.owned_count", "%lld / %lld cards owned", {item.ownedCount, total}),
                  TessavaneTypography::headline(), &TessavaneColor::textPrimary, owner));
    ownership->addWidget(deckLabel(cardFormatted("decks.owned_and_missing", "%lld owned \u2022 %lld missing",
                                                 {item.ownedCount, item.missingCount}),
                                   TessavaneTypography::callout(), &TessavaneColor::textSecondary, owner));
    QFont semibold = TessavaneTypography::callout();
    semibold.setWeight(QFont::DemiBold);
    ownership->addWidget(item.missingCount != 0
                             ? deckLabel(cardFormatted("decks.missing_count", "%lld missing", {item.missingCount}),
                                         semibold, &TessavaneColor::warning, owner)
                             : deckLabel(cardText("decks.ready_to_build"), semibold, &TessavaneColor::success, owner));
    stack.addLayout(ownership);

    addComposition(stack, item);
    if (!item.reasons.empty()) {
        auto* reasons = new QVBoxLayout;
        reasons->setSpacing(8);
        reasons->addWidget(TzSectionHeader::localized({"decks.why"}, std::nullopt, owner));
        for (const std::string& reason : item.reasons) {
            reasons->addWidget(deckLabel(QString::fromStdString(reason), TessavaneTypography::body(),
                                         &TessavaneColor::textSecondary, owner, true));
        }
        stack.addLayout(reasons);
    }

    auto* actions = new QHBoxLayout;
    actions->setSpacing(12);
    auto* save =
        new TzPrimaryButton(cardText("decks.save_deck"), QString("arrow.down.doc.fill"), false, std::nullopt, owner);
    // Copies the whole item into the handler. The model can replace its recommendations before the
    // click, and a reference would then point to a destroyed object.
    connect(save, &QPushButton::clicked, this, [this, item] { m_onSave(item); });
    actions->addWidget(save);
    // With no missing copies there is nothing to put on the wishlist, so the button is not
    // created.
    if (item.missingCount >= 1) {
        auto* wishlist = new TzSecondaryButton(cardText("decks.add_missing_wishlist"), QString("star"), owner);
        wishlist->setObjectName("decks.addMissingWishlist");
        connect(wishlist, &QPushButton::clicked, this, [this, item] { m_onWishlist(item); });
        actions->addWidget(wishlist);
    }
    auto* view = new QPushButton(cardText("decks.view_deck"), owner);
    view->setObjectName("decks.viewDeck");
    view->setAccessibleName(cardText("decks.view_deck"));
    view->setMinimumHeight(48);
    // The id is enough here, as the route names the recommendation and does not carry it. An empty
    // push function makes the button do nothing.
    connect(view, &QPushButton::clicked, this, [push = m_environment.push, id = item.id] {
        if (push) {
            push(DeckRoute::recommendation(id));
        }
    });
    actions->addWidget(view, 1);
    stack.addLayout(actions);
}

// Sorts the deck's lines into sections by family, in the fixed order of the table below. Within a
// section the lines keep their order from the deck.
void DeckRecommendedResultCard::addComposition(QVBoxLayout& stack, const DeckRecommendation& item)
{
    DecksDashboardViewModel& model = *m_model;
    QWidget* owner = stack.parentWidget();
    const std::vector<std::tuple<CardFamily, const char*>> sections = {{CardFamily::pokemon, "decks.pokemon"},
                                                                       {CardFamily::trainer, "decks.trainers"},
                                                                       {CardFamily::energy, "decks.energy"}};
    for (const auto& [family, title] : sections) {
        std::vector<BattleDeckCard> lines;
        for (const BattleDeckCard& line : item.deck.cards) {
            // Cards of unknown family are listed with the Pokémon, because otherwise they would
            // match no section and vanish from the list while still counting in the deck's total.
            if (line.family == family || (family == CardFamily::pokemon && line.family == CardFamily::unknown)) {
                lines.push_back(line);
            }
        }
        // A family without cards gets no heading.
        if (lines.empty()) {
            continue;
        }
        // The heading counts copies and not lines: two lines with quantities 4 and 3 give "7".
        std::int64_t copies = 0;
        for (const BattleDeckCard& line : lines) {
            copies += line.quantity;
        }
        auto* section = new QVBoxLayout;
        section->setSpacing(12);
        section->addWidget(TzSectionHeader::withVerbatimAccessory({title}, QString::number(copies), owner));
        for (const BattleDeckCard& line : lines) {
            // The values fill DeckCompositionRow::Content by position, so their order has to
            // follow its fields: card, types, set line, artwork, owned copies.
            auto* row = new DeckCompositionRow(
                {line, model.types(line), model.setLine(line), model.artwork(line), model.engineOwned(line)},
                m_environment.artworkLoading, owner);
            // Matches the cursor chosen by the row, which shows a hand only when there is a card
            // ID. The ID is copied into the handler because the line belongs to a vector that ends
            // with this section.
            if (line.cardID) {
                connect(row, &DeckCompositionRow::clicked, this, [open = m_environment.openCard, id = *line.cardID] {
                    if (open) {
                        open(id);
                    }
                });
            }
            section->addWidget(row);
        }
        stack.addLayout(section);
    }
}

// ---- Saved decks ----

DeckSavedDecksCard::DeckSavedDecksCard(DecksDashboardViewModel& model, const DeckPageEnvironment& environment,
                                       DeleteRequest confirmDelete, QWidget* parent)
    : DeckWorkstationCard(model, environment, parent)
    , m_confirmDelete(std::move(confirmDelete))
{
    setObjectName("decks.saved");
    connect(&model, &DecksDashboardViewModel::savedChanged, this, &DeckSavedDecksCard::scheduleRebuild);
    // The card has not been laid out yet, so this first column count comes from a provisional
    // width. The resizeEvent() that follows corrects it if needed.
    rebuildNow();
}

// A row of n tiles needs n times 240 plus n - 1 gaps of 12. Adding one gap to the available width
// turns that into n times 252, so a plain division gives n. A width of 768 leaves 756 and gives 3
// columns, while 767 gives 2. A very narrow card still gets 1. The 240 and 12 have to agree with
// the tile's minimum width and the grid spacing.
int DeckSavedDecksCard::columns() const
{
    return std::max(1, (width() - 24 + 12) / (240 + 12));
}

void DeckSavedDecksCard::resizeEvent(QResizeEvent* event)
{
    DeckWorkstationCard::resizeEvent(event);
    // Rebuilds only when the number of columns changes, not at each pixel of a drag. The build
    // records its count, so a resize that leads to the same count ends here.
    if (columns() != m_builtColumns) {
        scheduleRebuild();
    }
}

// Makes a new menu for one tile. Values are copied out of the deck into the actions, so they do
// not depend on the summary passed in once the menu is open.
QMenu* DeckSavedDecksCard::contextMenu(const BattleDeckSummary& deck, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName("decks.savedDeckMenu");
    const QPointer<DecksDashboardViewModel> target(m_model);
    UserActionFeedbackCenter* feedback = &m_environment.feedbackCenter();
    // Runs a change through the feedback center, with one message for success and one for failure,
    // and does not wait for it. Duplicating and marking as favorite share it; deleting does not,
    // because it first has to be confirmed.
    const auto perform = [feedback](const char* operation, UserActionFeedbackCenter::Work work) {
        detached(feedback->perform(std::nullopt, {"feedback.changes_saved"}, {"feedback.unable_to_save"}, operation,
                                   std::move(work)),
                 operation);
    };
    menu->addAction(cardText("decks.duplicate"), menu, [target, perform, id = deck.id] {
        perform("duplicate_deck", [target, id]() -> QCoro::Task<void> {
            // Tested inside the work as well, since the model may be gone by the time the work
            // runs.
            if (target) {
                auto duplicating = target->duplicate(id);
                co_await std::move(duplicating);
            }
        });
    });
    // The new value is fixed when the menu is built, as the opposite of what the tile shows. For a
    // deck that is already a favorite, the action sends false, and the model receives a definite
    // value instead of a request to flip.
    menu->addAction(cardText("decks.favorite"), menu, [target, perform, id = deck.id, favorite = !deck.isFavorite] {
        perform("favorite_deck", [target, id, favorite]() -> QCoro::Task<void> {
            if (target) {
                auto marking = target->toggleFavorite(id, favorite);
                co_await std::move(marking);
            }
        });
    });
    // Only asks for confirmation and does not touch the model itself. Without a callback the
    // action does nothing.
    menu->addAction(cardText("decks.delete_deck"), menu, [confirm = m_confirmDelete, id = deck.id] {
        if (confirm) {
            confirm(id);
        }
    });
    return menu;
}

void DeckSavedDecksCard::buildContent(QVBoxLayout& stack)
{
    DecksDashboardViewModel& model = *m_model;
    QWidget* owner = stack.parentWidget();
    const auto& saved = model.saved();
    // The count beside the title is left out when there are no decks, so no "0" appears above the
    // empty state.
    auto* header = TzSectionHeader::withVerbatimAccessory(
        {"decks.saved"}, saved.empty() ? std::nullopt : std::optional(QString::number(saved.size())), owner);
    header->setObjectName("decks.savedHeader");
    stack.addWidget(header);
    if (saved.empty()) {
        stack.addWidget(
            new TzEmptyState("decks.empty_saved", cardText("decks.empty_saved_detail"), "rectangle.stack", owner));
        // Recorded for the empty card too, so that resizeEvent() compares with the present count
        // and does not ask for a rebuild at each resize.
        m_builtColumns = columns();
        return;
    }
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(12);
    // Stored once and used for the whole grid. It is at least 1, which the division and remainder
    // below rely on.
    m_builtColumns = columns();
    for (std::size_t index = 0; index < saved.size(); ++index) {
        auto* tile = new SavedDeckCard(saved[index], owner);
        // Copies the id, since the model's list can change while the tile is still on screen.
        connect(tile, &SavedDeckCard::clicked, this, [push = m_environment.push, id = saved[index].id] {
            if (push) {
                push(DeckRoute::details(id));
            }
        });
        connect(tile, &SavedDeckCard::contextMenuAsked, this,
                [this, tile](QPoint position) { contextMenu(tile->deck(), tile)->popup(position); });
        // Fills the grid row by row: with 3 columns, index 4 lands in row 1, column 1. Aligning to
        // the top keeps shorter tiles from being stretched to the height of their neighbours.
        grid->addWidget(tile, static_cast<int>(index) / m_builtColumns, static_cast<int>(index) % m_builtColumns,
                        Qt::AlignTop);
    }
    // Equal stretch also goes to columns without a tile. A single deck in a grid of 3 columns
    // therefore takes a third of the width and does not spread over the whole card.
    for (int column = 0; column < m_builtColumns; ++column) {
        grid->setColumnStretch(column, 1);
    }
    stack.addLayout(grid);
}

} // namespace tessavane
