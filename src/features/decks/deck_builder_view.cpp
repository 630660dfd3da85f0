/*
 * Runs the deck editing page: a card search, the deck's lines and an analysis side by side.
 * Showing the page reads the deck on a worker, wraps it in a new model and builds the panes if
 * they do not exist yet. From then on data goes one way: controls call the model, its signals
 * schedule a rebuild, and the rebuild refills the three lists from the model. Edits run as
 * detached tasks that report failures while the page still exists. Model and panes are absent
 * until the first read succeeds, so the handlers check for them.
 */
#include "features/decks/deck_builder_view.h"

#include "data/repositories/deck_repository.h"
#include "features/decks/deck_builder_view_model.h"
#include "features/decks/deck_page_layout.h"
#include "features/decks/deck_screen_widgets.h"
#include "features/feedback/user_action_feedback_center.h"
#include "services/decks/deck_issue_texts.h"
#include "services/feedback/user_facing_failure.h"
#include "services/images/image_cache_manager.h"
#include "ui/concurrency/detached.h"
#include "ui/concurrency/worker_call.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/symbol_icons.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tessavane {
namespace {

QString builderText(std::string_view key)
{
    return localizedText(key);
}

// A scrolling pane around a stack.
QScrollArea* builderScrollingPane(QWidget* content, QWidget* parent)
{
    auto* scroll = new QScrollArea(parent);
    // Lets the content follow the pane's width instead of staying at its own size.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The scroll area takes ownership of the content, which is why callers create it without a
    // parent.
    scroll->setWidget(content);
    return scroll;
}

QFrame* builderDivider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    return line;
}

// This order is used twice, for the family filter's entries and for the deck's sections, so the
// two stay alike.
const std::vector<std::pair<CardFamily, const char*>>& builderSections()
{
    static const std::vector<std::pair<CardFamily, const char*>> sections = {{CardFamily::pokemon, "decks.pokemon"},
                                                                             {CardFamily::trainer, "decks.trainers"},
                                                                             {CardFamily::energy, "decks.energy"}};
    return sections;
}

// A validation exists only once the format is read.
BattleFormat builderFormat(const DeckBuilderViewModel& model)
{
    return model.format().value_or(BattleFormatRules::fallback(model.deck().formatID));
}

} // namespace

DeckBuilderView::DeckBuilderView(BattleDeckID deckID, bool startOnSearch, DeckPageEnvironment environment,
                                 QWidget* parent)
    : QWidget(parent)
    , m_deckID(std::move(deckID))
    , m_startOnSearch(startOnSearch)
    , m_environment(std::move(environment))
{
    setWindowTitle(builderText("decks.edit_deck"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* busy = new QProgressBar(this);
    busy->setObjectName("decks.builderProgress");
    // A range of 0 to 0 makes the bar show activity without a known end.
    busy->setRange(0, 0);
    busy->setMaximumWidth(120);
    m_waiting = busy;
    layout->addWidget(busy, 1, Qt::AlignCenter);
}

void DeckBuilderView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Runs at each show, so coming back to the page reads the deck again and replaces the model.
    detached(open(), "open the deck builder");
}

QCoro::Task<void> DeckBuilderView::open()
{
    if (!m_environment.dependencies) {
        co_return;
    }
    // The page can be destroyed while the worker reads. This pointer then turns null and is
    // checked before any member is touched after the wait.
    const QPointer<DeckBuilderView> self(this);
    std::optional<BattleDeck> deck;
    try {
        // The worker gets its own copies of the repository handle and the id, so it never reaches
        // into the page from another thread.
        auto work1 =
            onWorker([decks = m_environment.dependencies->decks, id = m_deckID] { return decks->battleDeck(id); });
        deck = co_await std::move(work1);
    } catch (...) {
        co_return;
    }
    if (!self || !deck) {
        co_return;
    }
    if (m_model) {
        // Deleted from the event loop rather than at once, so that code of the old model still on
        // the call stack can return first.
        m_model->deleteLater();
    }
    m_model = new DeckBuilderViewModel(*deck, *m_environment.dependencies, m_environment.search, this);
    // The three signals share one slot, which merges them into a single rebuild.
    for (auto signal : {&DeckBuilderViewModel::deckChanged, &DeckBuilderViewModel::validationChanged,
                        &DeckBuilderViewModel::resultsChanged}) {
        connect(m_model, signal, this, &DeckBuilderView::scheduleRebuild);
    }
    // The panes are built once and reused; later opens only refill them.
    if (!m_panes) {
        buildPanes();
    }
    // The field must take the name of the deck just read. Text left from before would differ from
    // the new model's name and be saved as a rename. Neither setText nor clear emits textEdited,
    // so no query starts here.
    m_name->setText(QString::fromStdString(deck->name));
    m_search->clear();
    // Shows what the new model already holds without waiting for the load below.
    rebuildLists();
    const QPointer<DeckBuilderViewModel> model(m_model);
    co_await model->load();
}

void DeckBuilderView::buildPanes()
{
    m_waiting->hide();
    m_panes = new QWidget(this);
    m_panes->setObjectName("decks.builderPanes");
    auto* row = new QHBoxLayout(m_panes);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    // No parent here: the scroll area adopts this stack further down.
    auto* browser = deckPageStack(12, nullptr);
    auto& controls = deckPageStackLayout(*browser);
    controls.setContentsMargins(12, 12, 12, 12);
    m_search = new QLineEdit(browser);
    m_search->setObjectName("decks.search");
    m_search->setPlaceholderText(builderText("decks.search"));
    m_search->setAccessibleName(builderText("decks.search"));
    // textEdited fires for typing only, not for text set by code.
    connect(m_search, &QLineEdit::textEdited, this, [this](const QString& value) {
        if (m_model) {
            m_model->setQueryText(value.toStdString());
        }
    });
    connect(m_search, &QLineEdit::returnPressed, this, [this] {
        if (m_model) {
            // Hands over the field's current text first, so that the search started next uses what
            // is visible.
            m_model->setQueryText(m_search->text().toStdString());
            detached(m_model->search(), "search the deck builder's cards");
        }
    });
    controls.addWidget(m_search);
    auto* owned = new QCheckBox(builderText("decks.owned_only"), browser);
    owned->setObjectName("decks.ownedOnly");
    connect(owned, &QCheckBox::toggled, this, [this](bool on) {
        if (m_model) {
            m_model->setOwnedOnly(on);
            detached(m_model->search(), "search the deck builder's cards");
        }
    });
    controls.addWidget(owned);
    auto* family = new QComboBox(browser);
    family->setObjectName("decks.familyFilter");
    family->setAccessibleName(builderText("decks.title"));
    family->addItem(builderText("sets.filter_all"));
    for (const auto& [value, key] : builderSections()) {
        // The family travels as the entry's data, so the handler need not count positions. The
        // first entry, for all families, has none.
        family->addItem(builderText(key), static_cast<int>(value));
    }
    connect(family, &QComboBox::activated, this, [this, family](int index) {
        if (!m_model) {
            return;
        }
        // Index 0 clears the filter. Index 2, for example, carries the trainer family in its data,
        // which is cast back to the enum.
        m_model->setFamilyFilter(index == 0 ? std::nullopt
                                            : std::optional(static_cast<CardFamily>(family->itemData(index).toInt())));
        detached(m_model->search(), "search the deck builder's cards");
    });
    controls.addWidget(family);
    m_results = deckPageStack(4, browser);
    controls.addWidget(m_results);
    controls.addStretch();
    m_searchPane = builderScrollingPane(browser, m_panes);
    m_searchPane->setObjectName("decks.searchPane");
    m_searchPane->setMinimumWidth(260);
    m_searchPane->setMaximumWidth(340);

    auto* deckColumn = deckPageStack(12, nullptr);
    auto& deckStack = deckPageStackLayout(*deckColumn);
    deckStack.setContentsMargins(12, 12, 12, 12);
    m_name = new QLineEdit(deckColumn);
    m_name->setObjectName("decks.rename");
    m_name->setAccessibleName(builderText("decks.rename"));
    // Return, Tab or a click elsewhere: the typed name is kept however the field is left.
    connect(m_name, &QLineEdit::editingFinished, this, &DeckBuilderView::saveTypedName);
    deckStack.addWidget(m_name);
    m_lines = deckPageStack(8, deckColumn);
    deckStack.addWidget(m_lines);
    deckStack.addStretch();
    m_deckPane = builderScrollingPane(deckColumn, m_panes);
    m_deckPane->setObjectName("decks.deckPane");

    m_analysis = deckPageStack(12, m_panes);
    deckPageStackLayout(*m_analysis).setContentsMargins(12, 12, 12, 12);
    // Both members point to the same widget: this pane has no scroll area around it, unlike the
    // other two.
    m_analysisPane = m_analysis;
    m_analysisPane->setObjectName("decks.analysisPane");
    m_analysisPane->setFixedWidth(260);

    row->addWidget(m_searchPane);
    row->addWidget(builderDivider(m_panes));
    // Only the deck pane stretches. The search pane stays between 260 and 340 and the analysis at
    // 260, so extra window width goes to the deck.
    row->addWidget(m_deckPane, 1);
    row->addWidget(builderDivider(m_panes));
    row->addWidget(m_analysisPane);
    layout()->addWidget(m_panes);
    m_panes->show();
    // Happens only when the panes are first built, so returning to the page does not move the
    // focus again.
    if (m_startOnSearch) {
        m_search->setFocus();
    }
}

void DeckBuilderView::scheduleRebuild()
{
    if (m_rebuildPending) {
        return;
    }
    m_rebuildPending = true;
    // The zero delay lets the current handler finish first. A click on a row can lead here, and
    // rebuilding at once would replace that row during its own signal. With the page as context,
    // the timer does nothing once the page is destroyed.
    QTimer::singleShot(0, this, [this] { rebuildLists(); });
}

void DeckBuilderView::rebuildLists()
{
    // Reset before the early return; left set, it would block each later request for a rebuild.
    m_rebuildPending = false;
    if (!m_model || !m_panes) {
        return;
    }
    // The lists are emptied and refilled whole rather than patched. The fill methods use the model
    // without checking it and rely on the test above.
    for (QWidget* list : {m_results, m_lines, m_analysis}) {
        clearDeckPageLayout(deckPageStackLayout(*list));
    }
    fillResults(deckPageStackLayout(*m_results));
    fillDeck(deckPageStackLayout(*m_lines));
    fillAnalysis(deckPageStackLayout(*m_analysis));
}

void DeckBuilderView::fillResults(QVBoxLayout& list)
{
    for (const CatalogCardSummary& card : m_model->results()) {
        auto* row = new QPushButton(m_results);
        row->setObjectName("decks.result");
        row->setFlat(true);
        row->setAccessibleName(QString::fromStdString(card.name));
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(4, 4, 4, 4);
        CardArtworkRef artwork;
        artwork.catalogRemoteURL = card.smallImageURL;
        artwork.catalogRelativePath = ImageCacheManager::relativePath(card.id, ImageKind::cardSmall);
        // The large picture's path is passed along with the small one's as the sibling of the same
        // card.
        artwork.siblingCatalogRelativePath = ImageCacheManager::relativePath(card.id, ImageKind::cardLarge);
        layout->addWidget(deckArtworkView(artwork, QSize(36, 50), m_environment.artworkLoading, row));
        auto* names = new QVBoxLayout;
        names->addWidget(deckLabel(QString::fromStdString(card.name), TessavaneTypography::body(),
                                   &TessavaneColor::textPrimary, row));
        names->addWidget(deckLabel(QString::fromStdString(card.setName), TessavaneTypography::caption(),
                                   &TessavaneColor::textSecondary, row));
        layout->addLayout(names, 1);
        layout->addWidget(deckLabel(QString::number(card.ownedQuantity), TessavaneTypography::body(),
                                    &TessavaneColor::textMuted, row));
        row->setMinimumHeight(58);
        // The card is captured by value because the model's results can be replaced while this row
        // still exists.
        connect(row, &QPushButton::clicked, this, [this, card] { addFromResults(card); });
        list.addWidget(row);
    }
}

// The second click of a double-click on the same card is part of one gesture: one copy.
void DeckBuilderView::addFromResults(const CatalogCardSummary& card)
{
    if (!m_model) {
        return;
    }
    // The timer restarts on ignored clicks too, so a quick series counts as one. With an interval
    // of 400 ms, clicks on one card at 0, 300 and 600 add one copy, while clicks at 0 and 500 add
    // two. A different card is added at once. Before the first click the timer is not valid and
    // nothing is held back.
    const bool sameGesture = m_lastResultClick.isValid() && m_lastResultCard == card.id &&
                             m_lastResultClick.elapsed() < QApplication::doubleClickInterval();
    m_lastResultCard = card.id;
    m_lastResultClick.start();
    if (!sameGesture) {
        runEdit(m_model->add(card));
    }
}

void DeckBuilderView::saveTypedName()
{
    // The page can be hidden or destroyed before the deck was read, when there is neither a model
    // nor a field.
    if (!m_model || !m_name) {
        return;
    }
    const auto name = m_name->text().toStdString();
    // Leaving the field, hiding the page and destroying it all lead here, often one after another.
    // Comparing with the model's name means an unchanged name is not written.
    if (name != m_model->deck().name) {
        runEdit(m_model->rename(name));
    }
}

void DeckBuilderView::hideEvent(QHideEvent* event)
{
    // Hiding the page does not have to end the editing of the field, so the name is taken from it
    // here as well.
    saveTypedName();
    QWidget::hideEvent(event);
}

// The model is a child of this widget and children are deleted after this body, so it still exists
// to take the rename.
DeckBuilderView::~DeckBuilderView()
{
    // Leaving the page without leaving the field: the write runs on even though the page is gone.
    saveTypedName();
}

void DeckBuilderView::fillDeck(QVBoxLayout& list)
{
    auto* count = deckLabel(QString::fromStdString(m_model->countText()), TessavaneTypography::body(),
                            &TessavaneColor::textPrimary, m_lines);
    count->setObjectName("decks.cardCount");
    count->setAccessibleName(builderText("decks.card_count"));
    list.addWidget(count);
    // Status and reasons are left out until the model has a validation; the count and the lines do
    // not wait for it.
    if (const auto& validation = m_model->validation()) {
        list.addWidget(deckLabel(builderText(deckStatusKey(validation->status)), TessavaneTypography::body(),
                                 &TessavaneColor::textSecondary, m_lines));
        for (const auto& reason : DeckIssueTexts::reasons(*validation, m_model->deck(), builderFormat(*m_model))) {
            auto* row = deckLabel(QString::fromStdString(reason), TessavaneTypography::caption(),
                                  &TessavaneColor::textSecondary, m_lines, true);
            row->setObjectName("decks.reason");
            list.addWidget(row);
        }
    }
    for (const auto& [family, title] : builderSections()) {
        auto* header =
            deckLabel(builderText(title), TessavaneTypography::headline(), &TessavaneColor::textPrimary, m_lines);
        header->setObjectName(QString("decks.section.") + QString::fromUtf8(toString(family).data()));
        // Added before looking at the lines, so a family without cards still shows its heading.
        list.addWidget(header);
        for (const BattleDeckCard& line : m_model->lines(family)) {
            auto* row = new QWidget(m_lines);
            row->setObjectName("decks.line");
            row->setAccessibleName(QString::fromStdString(line.name));
            auto* layout = new QHBoxLayout(row);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(deckLabel(QString::fromStdString(line.name), TessavaneTypography::body(),
                                        &TessavaneColor::textPrimary, row),
                              1);
            // Captures by reference are enough here because the helper is called within the same
            // pass of the loop. The click handler inside outlives it and so copies the line and
            // the step.
            const auto stepper = [&](const char* symbol, const char* key, std::int64_t delta) {
                auto* button = new QToolButton(row);
                button->setIcon(symbolIcon(symbol));
                button->setAccessibleName(builderText(key));
                button->setObjectName(delta < 0 ? "decks.removeOne" : "decks.addOne");
                connect(button, &QToolButton::clicked, this, [this, line, delta] {
                    if (m_model) {
                        // Changes the model only. The quantity shown between the buttons is
                        // renewed when a signal of the model brings a rebuild.
                        runEdit(m_model->changeQuantity(line, delta));
                    }
                });
                return button;
            };
            layout->addWidget(stepper("minus.circle", "decks.missing", -1));
            layout->addWidget(deckLabel(QString::number(line.quantity), TessavaneTypography::body(),
                                        &TessavaneColor::textPrimary, row));
            layout->addWidget(stepper("plus", "decks.add_cards", +1));
            list.addWidget(row);
        }
    }
}

void DeckBuilderView::fillAnalysis(QVBoxLayout& list)
{
    list.addWidget(deckLabel(builderText("decks.analysis"), TessavaneTypography::headline(),
                             &TessavaneColor::textPrimary, m_analysis));
    list.addWidget(deckLabel(QString::fromStdString(m_model->countText()), TessavaneTypography::body(),
                             &TessavaneColor::textPrimary, m_analysis));
    if (const auto& validation = m_model->validation()) {
        list.addWidget(deckLabel(builderText(deckStatusKey(validation->status)), TessavaneTypography::body(),
                                 &TessavaneColor::textSecondary, m_analysis));
        // Draws on the same validation as the deck column, but lists advice where that one lists
        // reasons.
        for (const auto& advice : DeckIssueTexts::advice(*validation, m_model->deck(), builderFormat(*m_model))) {
            auto* row = deckLabel(QString::fromStdString(advice), TessavaneTypography::caption(),
                                  &TessavaneColor::textSecondary, m_analysis, true);
            row->setObjectName("decks.warning");
            list.addWidget(row);
        }
    }
    // Belongs to the list that each rebuild clears, so it is added again every time. The other two
    // lists have their stretch in the surrounding stack, which is not cleared.
    list.addStretch();
}

void DeckBuilderView::runEdit(QCoro::Task<void> edit)
{
    const QPointer<DeckBuilderView> self(this);
    // The lambda captures nothing and takes the task and the page as parameters. Parameters are
    // kept in the coroutine's own frame, whereas captures would vanish with the temporary lambda
    // at the end of this statement, while the edit may still be waiting.
    detached(
        [](QCoro::Task<void> task, QPointer<DeckBuilderView> view) -> QCoro::Task<void> {
            try {
                co_await std::move(task);
            } catch (...) {
                // The edit can outlast the page. With the page gone there is nothing to report
                // through, and the exception ends here.
                if (view) {
                    view->reportFailure(std::current_exception());
                }
            }
        }(std::move(edit), self),
        "edit a deck");
}

void DeckBuilderView::reportFailure(const std::exception_ptr& error)
{
    // The failure goes to the log under a fixed name, then to the user as a general message with
    // the detail drawn from the same error.
    UserFacingFailure::log(error, "edit_deck");
    m_environment.feedbackCenter().presentError(localizedText("feedback.unable_to_save").toStdString(),
                                                UserFacingFailure::detail(error));
}

} // namespace tessavane
