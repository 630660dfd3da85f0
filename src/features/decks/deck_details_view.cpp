/*
 * Shows one deck, either stored or recommended, as a scrolling list beside a narrow analysis
 * panel. The constructor builds the frame and the model, and showing the page starts a load. When
 * the model signals a change, scheduleRebuild() queues one rebuild(), which empties both columns
 * and fills them again from the model's current state. The fill methods only append and keep
 * nothing between runs, so whatever the page shows must come from the model. Saving a
 * recommendation and adding missing cards to the wishlist go through the feedback center, which is
 * given the texts for success and failure.
 */
#include "features/decks/deck_details_view.h"

#include "features/decks/deck_details_view_model.h"
#include "features/decks/deck_page_layout.h"
#include "features/decks/deck_screen_widgets.h"
#include "features/feedback/user_action_feedback_center.h"
#include "foundation/localization/l10n.h"
#include "services/decks/deck_issue_texts.h"
#include "services/images/image_cache_manager.h"
#include "ui/components/tz_section_header.h"
#include "ui/concurrency/detached.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace tessavane {
namespace {

QString detailsText(std::string_view key)
{
    return localizedText(key);
}

QString detailsFormatted(std::string_view key, std::string_view english, const std::vector<FormatArgument>& arguments)
{
    return QString::fromStdString(L10n::resolved(key, english, arguments));
}

QString detailsJoinedRoles(const std::vector<BattleCardRole>& roles)
{
    QStringList names;
    for (const BattleCardRole role : roles) {
        // The size is passed along so that the conversion does not rely on a terminating null.
        names << QString::fromUtf8(toString(role).data(), static_cast<qsizetype>(toString(role).size()));
    }
    return names.join(", ");
}

} // namespace

DeckDetailsView::DeckDetailsView(DeckDetailsSource source, DeckPageEnvironment environment, QWidget* parent)
    : QWidget(parent)
    , m_environment(std::move(environment))
{
    setWindowTitle(detailsText("decks.title"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Decides the toolbar button for the life of the page: a recommendation can be saved, a stored
    // deck can be edited.
    const bool recommendation = std::holds_alternative<DeckRecommendation>(source);
    auto* toolbar = new QHBoxLayout;
    toolbar->setContentsMargins(16, 12, 16, 0);
    toolbar->addStretch();
    m_toolbar = new QPushButton(detailsText(recommendation ? "decks.save_deck" : "decks.edit_deck"), this);
    m_toolbar->setObjectName(recommendation ? "decks.saveDeck" : "decks.editDeck");
    toolbar->addWidget(m_toolbar);
    layout->addLayout(toolbar);
    // Without dependencies there is no model, and the page stays an empty frame. m_list and
    // m_analysis are not created either, which is why showEvent() and rebuild() test m_model
    // before going on.
    if (!m_environment.dependencies) {
        m_toolbar->hide();
        return;
    }
    // The source is passed on without being moved from, because the edit button below still takes
    // the deck id out of it.
    m_model = new DeckDetailsViewModel(source, *m_environment.dependencies, this);
    connect(m_model, &DeckDetailsViewModel::changed, this, &DeckDetailsView::scheduleRebuild);
    if (recommendation) {
        connect(m_toolbar, &QPushButton::clicked, this, &DeckDetailsView::saveRecommendation);
    } else {
        connect(m_toolbar, &QPushButton::clicked, this,
                [push = m_environment.push, id = std::get<BattleDeckID>(source)] {
                    if (push) {
                        push(DeckRoute::edit(id));
                    }
                });
    }
    auto* row = new QHBoxLayout;
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(16);
    // Created without a parent; the scroll area takes ownership in setWidget().
    m_list = deckPageStack(12, nullptr);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(m_list);
    row->addWidget(scroll, 1);
    m_analysis = deckPageStack(12, this);
    m_analysis->setObjectName("decks.detailsAnalysis");
    // The fixed width leaves the remaining space to the list, which has the stretch. Aligned to
    // the top, the panel is only as tall as its content.
    m_analysis->setFixedWidth(280);
    deckPageStackLayout(*m_analysis).setContentsMargins(12, 12, 12, 12);
    row->addWidget(m_analysis, 0, Qt::AlignTop);
    layout->addLayout(row, 1);
    // Fills the page directly from what the model holds so far, so the headings are there before
    // the first load ends.
    rebuild();
}

// Loads on each show and not just the first, so a deck changed elsewhere, for instance in the
// editor, is up to date when the user comes back.
void DeckDetailsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_model) {
        detached(m_model->load(), "load a deck's details");
    }
}

void DeckDetailsView::saveRecommendation()
{
    // The model is a child of this page and can go away before the action runs. The closure
    // therefore holds a guarded pointer instead of the page, and does nothing if the model is
    // gone.
    const QPointer<DeckDetailsViewModel> target(m_model);
    detached(m_environment.feedbackCenter().perform(std::nullopt, {"feedback.changes_saved"},
                                                    {"feedback.unable_to_save"}, "save_deck",
                                                    [target]() -> QCoro::Task<void> {
                                                        if (target) {
                                                            co_await target->saveRecommendation();
                                                        }
                                                    }),
             "save a recommended deck");
}

// Called from the button that fillList() adds while the model lists missing cards. It guards the
// model in the same way as saveRecommendation().
void DeckDetailsView::addMissingToWishlist()
{
    const QPointer<DeckDetailsViewModel> target(m_model);
    detached(m_environment.feedbackCenter().perform(std::nullopt, {"feedback.wishlist_updated"},
                                                    {"feedback.unable_to_update"}, "add_missing_to_wishlist",
                                                    [target]() -> QCoro::Task<void> {
                                                        if (target) {
                                                            co_await target->addMissingToWishlist();
                                                        }
                                                    }),
             "add a deck's missing cards to the wishlist");
}

// Merges a burst of changes into one rebuild: if the model signals three times before control
// returns to the event loop, the first call starts the timer and the other two return early. The
// delay also lets the code that raised the signal finish before the rows are cleared. With this
// page as its context, the timer does not fire once the page is gone.
void DeckDetailsView::scheduleRebuild()
{
    if (m_rebuildPending) {
        return;
    }
    m_rebuildPending = true;
    QTimer::singleShot(0, this, [this] { rebuild(); });
}

void DeckDetailsView::rebuild()
{
    // Reset before filling, so that a change signalled from here on queues another rebuild instead
    // of being lost.
    m_rebuildPending = false;
    if (!m_model) {
        return;
    }
    const auto& deck = m_model->deck();
    setWindowTitle(deck ? QString::fromStdString(deck->name) : detailsText("decks.title"));
    // Both columns must be emptied first; the fill methods would otherwise add a second set of
    // rows and another stretch below the old ones.
    for (QWidget* stack : {m_list, m_analysis}) {
        clearDeckPageLayout(deckPageStackLayout(*stack));
    }
    fillList(deckPageStackLayout(*m_list));
    fillAnalysis(deckPageStackLayout(*m_analysis));
}

namespace {

// The issue texts need a format even while the model has none; the fallback rules for the deck's
// format id then take its place.
BattleFormat detailsFormat(const DeckDetailsViewModel& model)
{
    if (model.format()) {
        return *model.format();
    }
    return BattleFormatRules::fallback(model.deck() ? model.deck()->formatID : BattleFormatID("standard"));
}

} // namespace

// Builds the list from top to bottom: status, reasons to play it, cards, missing cards, strategy
// and warnings. The parts check their own data, so a model that is only partly loaded shows what
// it has.
void DeckDetailsView::fillList(QVBoxLayout& list)
{
    const DeckDetailsViewModel& model = *m_model;
    const auto& deck = model.deck();
    const auto& validation = model.validation();
    if (deck && validation) {
        auto* header = deckPageStack(8, m_list);
        header->setObjectName("decks.detailsHeader");
        auto& lines = deckPageStackLayout(*header);
        lines.addWidget(deckLabel(detailsText(deckStatusKey(validation->status)), TessavaneTypography::headline(),
                                  &TessavaneColor::textPrimary, header));
        for (const auto& reason : DeckIssueTexts::reasons(*validation, *deck, detailsFormat(model))) {
            auto* row = deckLabel(QString::fromStdString(reason), TessavaneTypography::caption(),
                                  &TessavaneColor::textSecondary, header, true);
            row->setObjectName("decks.reason");
            lines.addWidget(row);
        }
        // Counts against the larger of the deck's size and the required size. A deck of 52 cards
        // with 60 required reads "/ 60", and one of 63 reads "/ 63", so an unfinished deck is not
        // shown as fully owned.
        const std::int64_t total = std::max(deck->totalCards(), validation->requiredSize);
        lines.addWidget(
            deckLabel(detailsFormatted("decks.owned_count", "%lld / %lld cards owned", {model.ownedCount(), total}),
                      TessavaneTypography::body(), &TessavaneColor::textPrimary, header));
        lines.addWidget(deckLabel(detailsText("decks.pokemon") + ": " + QString::number(validation->pokemonCount) +
                                      "  " + detailsText("decks.trainers") + ": " +
                                      QString::number(validation->trainerCount) + "  " + detailsText("decks.energy") +
                                      ": " + QString::number(validation->energyCount),
                                  TessavaneTypography::caption(), &TessavaneColor::textSecondary, header));
        list.addWidget(header);
    }
    // Only the bullets go above the cards; the longer paragraphs of the same explanation follow
    // further down, in addExplanation().
    if (const auto& explanation = model.explanation(); explanation && !explanation->bullets.empty()) {
        list.addWidget(TzSectionHeader::localized({"decks.why"}, std::nullopt, m_list));
        for (const std::string& bullet : explanation->bullets) {
            list.addWidget(deckLabel(QString::fromStdString(bullet), TessavaneTypography::body(),
                                     &TessavaneColor::textPrimary, m_list, true));
        }
    }
    addCardSections(list);
    if (!model.missing().empty()) {
        list.addWidget(TzSectionHeader::localized({"decks.missing_cards"}, std::nullopt, m_list));
        for (const DeckMissingCard& entry : model.missing()) {
            list.addWidget(deckLabel(QString::number(entry.missing) + " \u00D7 " + QString::fromStdString(entry.name),
                                     TessavaneTypography::body(), &TessavaneColor::textPrimary, m_list));
        }
        auto* wishlist = new QPushButton(detailsText("decks.add_missing_wishlist"), m_list);
        wishlist->setObjectName("decks.addMissingWishlist");
        connect(wishlist, &QPushButton::clicked, this, &DeckDetailsView::addMissingToWishlist);
        list.addWidget(wishlist, 0, Qt::AlignLeft);
    }
    addExplanation(list);
    if (validation && !validation->warnings().empty()) {
        list.addWidget(TzSectionHeader::localized({"decks.warnings"}, std::nullopt, m_list));
        for (const DeckValidationIssue& warning : validation->warnings()) {
            // Describing an issue takes the deck; without one the row shows the bare code.
            const auto text = QString::fromStdString(
                deck ? DeckIssueTexts::describe(warning, *deck, detailsFormat(model)) : warning.code);
            auto* row = deckLabel(text, TessavaneTypography::caption(), &TessavaneColor::textSecondary, m_list, true);
            row->setObjectName("decks.warning");
            row->setAccessibleName(text);
            // The stable code stays with the row for automation.
            row->setAccessibleDescription(QString::fromStdString(warning.code));
            list.addWidget(row);
        }
    }
    // Takes up the spare height, so a short list stays at the top instead of spreading out.
    list.addStretch();
}

void DeckDetailsView::addCardSections(QVBoxLayout& list)
{
    const DeckDetailsViewModel& model = *m_model;
    const std::vector<std::pair<CardFamily, const char*>> sections = {{CardFamily::pokemon, "decks.pokemon"},
                                                                      {CardFamily::trainer, "decks.trainers"},
                                                                      {CardFamily::energy, "decks.energy"}};
    for (const auto& [family, title] : sections) {
        // The heading is added even while there is no deck, so the page keeps its outline during
        // the load.
        list.addWidget(TzSectionHeader::localized({title}, std::nullopt, m_list));
        if (!model.deck()) {
            continue;
        }
        for (const BattleDeckCard& line : model.deck()->cards) {
            // A line whose family is unknown is listed in the first section; it would otherwise
            // match none of the three and vanish from the page.
            const bool inSection =
                line.family == family || (family == CardFamily::pokemon && line.family == CardFamily::unknown);
            if (!inSection) {
                continue;
            }
            const std::int64_t owned = model.owned(line);
            // Spare copies do not count as negative: 4 needed and 1 owned gives 3 missing, while 2
            // needed and 5 owned gives 0 and not -3.
            const std::int64_t missing = std::max<std::int64_t>(line.quantity - owned, 0);
            // The row is a button with a layout of its own, which makes the whole row clickable
            // and reachable by keyboard.
            auto* row = new QPushButton(m_list);
            row->setObjectName("decks.cardRow");
            row->setFlat(true);
            // A line without a card id has no card page to open, so it is shown disabled; it also
            // gets no artwork and no click handler.
            row->setEnabled(line.cardID.has_value());
            auto* layout = new QHBoxLayout(row);
            layout->setContentsMargins(4, 4, 4, 4);
            if (line.cardID) {
                CardArtworkRef artwork;
                artwork.catalogRelativePath = ImageCacheManager::relativePath(*line.cardID, ImageKind::cardSmall);
                artwork.siblingCatalogRelativePath =
                    ImageCacheManager::relativePath(*line.cardID, ImageKind::cardLarge);
                layout->addWidget(deckArtworkView(artwork, QSize(44, 62), m_environment.artworkLoading, row));
            }
            auto* texts = new QVBoxLayout;
            texts->setSpacing(4);
            const QString name =
                line.name.empty() ? detailsText("decks.unavailable_card") : QString::fromStdString(line.name);
            texts->addWidget(deckLabel(name, TessavaneTypography::body(), &TessavaneColor::textPrimary, row));
            const QString copies = detailsFormatted("decks.copies", "Required: %lld  Owned: %lld  Missing: %lld",
                                                    {line.quantity, owned, missing});
            texts->addWidget(deckLabel(copies, TessavaneTypography::caption(), &TessavaneColor::textSecondary, row));
            if (!line.roles.empty()) {
                texts->addWidget(deckLabel(detailsJoinedRoles(line.roles), TessavaneTypography::caption(),
                                           &TessavaneColor::textMuted, row));
            }
            layout->addLayout(texts, 1);
            // A push button takes its size hint from its own text and icon, not from the layout
            // inside it, so the height is set by hand: 62 for the artwork plus the margins of 4
            // above and below makes 70. Change it together with the artwork size.
            row->setMinimumHeight(line.cardID ? 70 : 44);
            // The button itself has no text, so a screen reader needs the name and the counts set
            // here.
            row->setAccessibleName(name + ", " + copies);
            if (line.cardID) {
                // The id is copied because the line belongs to the model's deck, which a later
                // load can replace while the row still exists.
                connect(row, &QPushButton::clicked, this, [open = m_environment.openCard, id = *line.cardID] {
                    if (open) {
                        open(id);
                    }
                });
            }
            list.addWidget(row);
        }
    }
}

void DeckDetailsView::addExplanation(QVBoxLayout& list)
{
    const auto& explanation = m_model->explanation();
    if (!explanation) {
        return;
    }
    list.addWidget(TzSectionHeader::localized({"decks.strategy"}, std::nullopt, m_list));
    // Points at the explanation's fields to avoid copying the texts, hence the double dereference
    // below. The order here is the order on the page.
    const std::vector<std::pair<const std::optional<std::string>*, const char*>> paragraphs = {
        {&explanation->gamePlan, "decks.game_plan"},
        {&explanation->openingSetup, "decks.opening_setup"},
        {&explanation->primaryAttacker, "decks.primary_attacker"},
        {&explanation->backupPlan, "decks.backup_plan"},
        {&explanation->energyPlan, "decks.energy_plan"},
        {&explanation->keyTrainers, "decks.key_trainers"},
        {&explanation->recovery, "decks.recovery"},
        {&explanation->weaknesses, "decks.potential_weaknesses"}};
    for (const auto& [paragraph, title] : paragraphs) {
        // A paragraph that is unset or empty is left out together with its title.
        if (!*paragraph || (*paragraph)->empty()) {
            continue;
        }
        list.addWidget(
            deckLabel(detailsText(title), TessavaneTypography::caption(), &TessavaneColor::textSecondary, m_list));
        list.addWidget(deckLabel(QString::fromStdString(**paragraph), TessavaneTypography::body(),
                                 &TessavaneColor::textPrimary, m_list, true));
    }
}

// Fills the side panel. The ownership and status rows need both a deck and a validation, whereas
// the rates depend only on the consistency report, so either group can appear without the other.
void DeckDetailsView::fillAnalysis(QVBoxLayout& panel)
{
    const DeckDetailsViewModel& model = *m_model;
    panel.addWidget(deckLabel(detailsText("decks.analysis"), TessavaneTypography::headline(),
                              &TessavaneColor::textPrimary, m_analysis));
    if (model.deck() && model.validation()) {
        panel.addWidget(deckLabel(detailsFormatted("decks.owned_count", "%lld / %lld cards owned",
                                                   {model.ownedCount(), model.validation()->requiredSize}),
                                  TessavaneTypography::body(), &TessavaneColor::textPrimary, m_analysis));
        panel.addWidget(deckLabel(detailsText(deckStatusKey(model.validation()->status)), TessavaneTypography::body(),
                                  &TessavaneColor::textSecondary, m_analysis));
    }
    if (const auto& report = model.consistency()) {
        // Adds a title with its percentage below. The object name goes on the percentage, so a
        // lookup by name finds the value and not the title.
        const auto rate = [&](const char* title, double value, const char* name) {
            auto* title_ = deckLabel(detailsText(title), TessavaneTypography::caption(), &TessavaneColor::textSecondary,
                                     m_analysis);
            panel.addWidget(title_);
            auto* percent = deckLabel(deckPercentText(value), TessavaneTypography::headline(),
                                      &TessavaneColor::textPrimary, m_analysis);
            percent->setObjectName(name);
            panel.addWidget(percent);
        };
        // This rate is optional in the report; when it is absent the row is dropped, since showing
        // 0% would claim a result that was not computed.
        if (report->openingBasic) {
            rate("decks.opening_setup", *report->openingBasic, "decks.openingRate");
        }
        rate("decks.consistency", report->searchAccess, "decks.consistencyRate");
    }
    panel.addStretch();
}

} // namespace tessavane
