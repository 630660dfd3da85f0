/*
 * Builds a page around one model and turns the cards' callbacks into asynchronous work. The
 * constructor creates the model and then the cards, which read from it, or stops at a progress bar
 * when there are no dependencies, leaving the model pointer null. Showing the page or changing the
 * format starts a load, and hiding it cancels generation. The create, save, wishlist and delete
 * flows run as coroutines inside the feedback center and hold only weak pointers to the model,
 * since the page can close while they are suspended.
 */
#include "features/decks/decks_dashboard_view.h"

#include "features/decks/deck_route.h"
#include "features/decks/deck_workstation_cards.h"
#include "features/decks/decks_dashboard_view_model.h"
#include "features/feedback/user_action_feedback_center.h"
#include "ui/components/user_confirming.h"
#include "ui/concurrency/detached.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/scheme_background.h"
#include "ui/theme/symbol_icons.h"
#include "ui/theme/tessavane_color.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tessavane {

// With no dependencies the constructor returns early, so the model, the cards and the create
// button stay null and the accessors return null. Code that uses them has to allow for that.
DecksDashboardView::DecksDashboardView(std::optional<CardID> buildAroundCardID, DeckPageEnvironment environment,
                                       QWidget* parent)
    : QWidget(parent)
    , m_environment(std::move(environment))
{
    setWindowTitle(localizedText("decks.title"));
    SchemeBackground::install(this, &TessavaneColor::background, false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (!m_environment.dependencies) {
        auto* busy = new QProgressBar(this);
        busy->setObjectName("decks.progress");
        // A range of 0 to 0 makes Qt show a busy indicator instead of a percentage.
        busy->setRange(0, 0);
        busy->setMaximumWidth(120);
        layout->addWidget(busy, 1, Qt::AlignCenter);
        return;
    }
    // The model is a child of the page and is destroyed with it, which clears the QPointers held
    // by running coroutines. The dependencies are copied, not moved, because the cards refer to
    // the same m_environment.
    m_model = new DecksDashboardViewModel(m_environment.dependencies, std::move(buildAroundCardID), this);
    connect(m_model, &DecksDashboardViewModel::formatIDChanged, this, &DecksDashboardView::reload);
    buildContent();
}

DecksDashboardView::~DecksDashboardView() = default;

// Runs once, after m_model is set, because it dereferences the model for the three cards. It also
// relies on the vertical layout the constructor installed.
void DecksDashboardView::buildContent()
{
    auto* toolbar = new QHBoxLayout;
    toolbar->setContentsMargins(20, 12, 20, 0);
    toolbar->addStretch();
    m_create = new QPushButton(symbolIcon("plus"), localizedText("decks.create_deck"), this);
    m_create->setObjectName("decks.createDeck");
    connect(m_create, &QPushButton::clicked, this, &DecksDashboardView::createDeck);
    toolbar->addWidget(m_create);
    // QLayout has no addLayout(), hence the cast; it holds because the constructor installed a
    // QVBoxLayout.
    static_cast<QVBoxLayout*>(layout())->addLayout(toolbar);

    auto* scroll = new QScrollArea(this);
    // Lets the page follow the viewport's width instead of keeping its own size hint.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* page = new QWidget;
    auto* pageLayout = new QHBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    auto* column = new QWidget(page);
    // The column never grows past the limit: in a viewport 1400 pixels wide at least 320 stay
    // free, on the right because of the left alignment below.
    column->setMaximumWidth(columnMaximumWidth);
    auto* cards = new QVBoxLayout(column);
    cards->setContentsMargins(20, 20, 20, 20);
    cards->setSpacing(24);
    m_configuration = new DeckBuildConfigurationCard(*m_model, m_environment, column);
    // The callbacks capture the page directly, as the cards are its descendants and do not outlive
    // it as a QWidget.
    m_result = new DeckRecommendedResultCard(
        *m_model, m_environment, [this](const DeckRecommendation& item) { saveRecommendation(item); },
        [this](const DeckRecommendation& item) { addMissingToWishlist(item); }, column);
    m_saved = new DeckSavedDecksCard(
        *m_model, m_environment, [this](const BattleDeckID& id) { confirmDelete(id); }, column);
    cards->addWidget(m_configuration);
    cards->addWidget(m_result);
    cards->addWidget(m_saved);
    cards->addStretch();
    pageLayout->addWidget(column, 1, Qt::AlignTop | Qt::AlignLeft);
    scroll->setWidget(page);
    layout()->addWidget(scroll);
}

// Qt also sends a show event when a minimised window is restored, so the load can run many times
// for one page.
void DecksDashboardView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_model) {
        m_environment.shelf->setShown(m_model);
        reload();
    }
}

void DecksDashboardView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (m_model) {
        m_model->cancelGeneration();
    }
}

void DecksDashboardView::reload()
{
    if (m_model) {
        detached(m_model->load(), "load the Decks page");
    }
}

// Creates the blank deck, opens its details, then reloads the list behind them. If creation
// throws, the exception leaves the coroutine at that point, so neither navigation nor reload
// follows.
void DecksDashboardView::createDeck()
{
    const QPointer<DecksDashboardViewModel> target(m_model);
    // The captures live in the lambda object, not in the coroutine frame, and are read again after
    // a suspension, so the lambda has to stay alive until its task ends. Copying push keeps
    // navigation independent of the page.
    detached(m_environment.feedbackCenter().perform(std::nullopt, {"feedback.changes_saved"},
                                                    {"feedback.unable_to_save"}, "create_deck",
                                                    [target, push = m_environment.push]() -> QCoro::Task<void> {
                                                        if (!target) {
                                                            co_return;
                                                        }
                                                        const BattleDeckID id = co_await target->createBlankDeck();
                                                        if (push) {
                                                            push(DeckRoute::details(id));
                                                        }
                                                        // Checked a second time because the model may have
                                                        // been destroyed while the deck was being created.
                                                        if (target) {
                                                            co_await target->load();
                                                        }
                                                    }),
             "create a deck");
}

// The recommendation is copied into the lambda, since the caller's reference may not last as long
// as the save. Unlike createDeck(), this flow requests no load itself.
void DecksDashboardView::saveRecommendation(const DeckRecommendation& recommendation)
{
    const QPointer<DecksDashboardViewModel> target(m_model);
    detached(m_environment.feedbackCenter().perform(std::nullopt, {"feedback.changes_saved"},
                                                    {"feedback.unable_to_save"}, "save_deck",
                                                    [target, recommendation]() -> QCoro::Task<void> {
                                                        if (target) {
                                                            auto saving = target->save(recommendation);
                                                            co_await std::move(saving);
                                                        }
                                                    }),
             "save a recommended deck");
}

void DecksDashboardView::addMissingToWishlist(const DeckRecommendation& recommendation)
{
    // Only the list of missing cards is copied for the coroutine, not the whole recommendation.
    const QPointer<DecksDashboardViewModel> target(m_model);
    detached(m_environment.feedbackCenter().perform(
                 std::nullopt, {"feedback.wishlist_updated"}, {"feedback.unable_to_update"}, "add_missing_to_wishlist",
                 [target, missing = recommendation.missingCards]() -> QCoro::Task<void> {
                     if (target) {
                         auto adding = target->addMissingToWishlist(missing);
                         co_await std::move(adding);
                     }
                 }),
             "add a deck's missing cards to the wishlist");
}

void DecksDashboardView::confirmDelete(const BattleDeckID& id)
{
    UserConfirmation question;
    question.title = localizedText("decks.delete_confirm");
    question.confirmTitle = localizedText("decks.delete_deck");
    question.cancelTitle = localizedText("settings.cancel");
    question.destructive = true;
    // The answer may come after the page has gone, so the callback tests the page before touching
    // its members. The id is captured by value for the same reason: the caller's reference may
    // have ended by then.
    const QPointer<DecksDashboardView> self(this);
    m_environment.confirming().ask(this, question, [self, id](bool confirmed) {
        if (!confirmed || !self || !self->m_model) {
            return;
        }
        const QPointer<DecksDashboardViewModel> target(self->m_model);
        detached(self->m_environment.feedbackCenter().perform(std::nullopt, {"feedback.changes_saved"},
                                                              {"feedback.unable_to_save"}, "delete_deck",
                                                              [target, id]() -> QCoro::Task<void> {
                                                                  if (target) {
                                                                      auto deleting = target->deleteDeck(id);
                                                                      co_await std::move(deleting);
                                                                  }
                                                              }),
                 "delete a deck");
    });
}

} // namespace tessavane
