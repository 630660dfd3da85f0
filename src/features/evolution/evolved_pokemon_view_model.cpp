/*
 * Turns the loaded evolution catalog into the lists the browser shows, and runs the chain editor's
 * search, check and save. On a successful load, load() hands the index to applyCatalog(), which
 * continues through refreshFilters() and setFamilies(); setFamilies() derives the families'
 * dependent lists before it signals. The filter setters only change the query, so a caller has to
 * follow them with refreshFilters(). Database work runs on a worker while members are touched only
 * outside it; after a wait, code that uses the model first checks that it still exists. Editor
 * results find their session by id, so those of a closed or replaced one are dropped.
 */
#include "features/evolution/evolved_pokemon_view_model.h"

#include "data/database/sqlite_error.h"
#include "foundation/errors/app_error.h"
#include "foundation/text/character_count.h"
#include "foundation/text/text_folding.h"
#include "models/evolution/evolution_catalog_load_coordinator.h"
#include "services/feedback/user_facing_failure.h"
#include "ui/concurrency/worker_call.h"
#include "ui/properties/assign_property.h"

#include <QPointer>

#include <algorithm>
#include <set>

namespace tessavane {
namespace {

constexpr std::int64_t chainSearchLimit = 12;
constexpr std::size_t chainSearchMinimumCharacters = 2;
constexpr std::string_view chainNameSeparator = " \u2192 ";

bool isStageSlot(EvolutionChainSlot slot)
{
    return slot != EvolutionChainSlot::basic;
}

// The first check a chain fails before it reaches the database; none when it passes them.
std::optional<std::string> chainRuleRefusal(const EvolutionChainEditorSession& session)
{
    // This check has to come first: saveChain() builds the draft only after a pass, and
    // chainDraft() reads both cards without testing them.
    if (!session.basic || !session.stage1) {
        return "evolution.stage_required";
    }
    std::set<std::string> setIDs;
    std::set<std::string> cardIDs;
    std::size_t chosen = 0;
    // An empty Stage 2 is skipped, so a two-card chain is judged with chosen at 2.
    for (const auto* card : {&session.basic, &session.stage1, &session.stage2}) {
        if (*card) {
            setIDs.insert((*card)->setID.rawValue());
            cardIDs.insert((*card)->cardID.rawValue());
            ++chosen;
        }
    }
    // Runs before the duplicate check, so a chain that breaks both rules reports the set. Cards
    // from sets X, X and Y leave two ids here and are refused.
    if (setIDs.size() > 1) {
        return "evolution.cross_set";
    }
    // The set keeps one entry per card: Basic A, Stage 1 B and Stage 2 A give 2 ids for 3 chosen
    // cards, hence a duplicate.
    if (cardIDs.size() < chosen) {
        return "evolution.duplicate_card";
    }
    return std::nullopt;
}

// Requires a Basic and a Stage 1, as chainRuleRefusal() ensures.
UserEvolutionChainDraft chainDraft(const EvolutionChainEditorSession& session)
{
    UserEvolutionChainDraft draft;
    draft.id = session.chainID;
    std::string name;
    for (const std::string& part : session.previewNames()) {
        // The separator is added only once the name has text, so the parts A, B and C become "A →
        // B → C" with none at the front.
        name += name.empty() ? part : std::string(chainNameSeparator) + part;
    }
    draft.displayName = std::move(name);
    draft.notes = session.notes;
    draft.basicCardID = session.basic->cardID;
    draft.stage1CardID = session.stage1->cardID;
    if (session.stage2) {
        draft.stage2CardID = session.stage2->cardID;
    }
    return draft;
}

} // namespace

EvolvedPokemonViewModel::EvolvedPokemonViewModel(EvolutionBrowserDependencies dependencies, QObject* parent)
    : QObject(parent)
    , m_dependencies(std::move(dependencies))
{
    // A coordinator given by the caller is kept; the shared one fills the gap because load() uses
    // the pointer without a test.
    if (!m_dependencies.loads) {
        m_dependencies.loads = &EvolutionCatalogLoadCoordinator::shared();
    }
}

EvolvedPokemonViewModel::~EvolvedPokemonViewModel() = default;

// Computed from the current families at each call. m_page keeps the requested number even when a
// filter leaves fewer pages.
EvolutionChainPage<EvolutionFamilyEvaluation> EvolvedPokemonViewModel::currentPage() const
{
    return EvolutionChainPager::page(m_families, m_page, m_pageSize);
}

template <typename Value> void EvolvedPokemonViewModel::writeFilter(Value& field, Value value)
{
    if (field == value) {
        return;
    }
    field = std::move(value);
    emit filtersChanged();
}

// Both parameters share one deduced type, so callers must pass exactly the field's type, such as
// std::int64_t{0} or a built std::optional<std::string>.
template <typename Value> void EvolvedPokemonViewModel::writeLoadState(Value& field, Value value)
{
    if (field == value) {
        return;
    }
    field = std::move(value);
    emit loadStateChanged();
}

void EvolvedPokemonViewModel::setSearchText(std::string text)
{
    writeFilter(m_query.text, std::move(text));
}
void EvolvedPokemonViewModel::setScope(EvolutionBrowseScope scope)
{
    writeFilter(m_query.scope, scope);
}
void EvolvedPokemonViewModel::setSeriesID(std::optional<SeriesID> seriesID)
{
    // A chosen set stays in the query here; refreshFilters() drops it if the new series doesn't
    // offer it.
    writeFilter(m_query.seriesID, std::move(seriesID));
}
void EvolvedPokemonViewModel::setSetID(std::optional<SetID> setID)
{
    writeFilter(m_query.setID, std::move(setID));
}
void EvolvedPokemonViewModel::setCompletion(EvolutionCompletionFilter completion)
{
    writeFilter(m_query.completion, completion);
}
void EvolvedPokemonViewModel::setLength(EvolutionLengthFilter length)
{
    writeFilter(m_query.length, length);
}
void EvolvedPokemonViewModel::setOwnership(EvolutionOwnershipFilter ownership)
{
    writeFilter(m_query.ownership, ownership);
}
void EvolvedPokemonViewModel::setSort(EvolutionSort sort)
{
    writeFilter(m_query.sort, sort);
}

void EvolvedPokemonViewModel::setPage(std::int64_t page)
{
    assignProperty(this, m_page, page, &EvolvedPokemonViewModel::pageChanged);
}

// Any load in flight compares its own copy with this number when it resumes, so changing it is
// what discards that load. No signal is sent.
void EvolvedPokemonViewModel::setLoadGeneration(std::int64_t generation)
{
    m_loadGeneration = generation;
}

void EvolvedPokemonViewModel::setEditor(std::optional<EvolutionChainEditorSession> editor)
{
    assignProperty(this, m_editor, std::move(editor), &EvolvedPokemonViewModel::editorChanged);
}

void EvolvedPokemonViewModel::updateEditor(const std::function<void(EvolutionChainEditorSession&)>& edit)
{
    if (!m_editor) {
        return;
    }
    // The edit works on a copy so that setEditor() can compare old and new; changing m_editor
    // directly would leave no difference to notify about.
    EvolutionChainEditorSession edited = *m_editor;
    edit(edited);
    setEditor(std::move(edited));
}

void EvolvedPokemonViewModel::setEditorMessage(const std::string& sessionID, std::optional<std::string> message)
{
    if (m_editor && m_editor->id == sessionID) {
        updateEditor([&message](EvolutionChainEditorSession& session) { session.message = std::move(message); });
    }
}

QCoro::Task<void> EvolvedPokemonViewModel::load()
{
    const QPointer<EvolvedPokemonViewModel> self(this);
    // Taken before the wait, so that a change made while the worker runs can be noticed
    // afterwards.
    const std::int64_t generation = m_loadGeneration;
    // Only loads before the first finished one raise the flag; later ones run with the current
    // content left in place.
    if (!m_didLoad) {
        writeLoadState(m_isLoading, true);
    }
    // The lambda copies the repository and coordinator handles instead of capturing this, so the
    // worker never reads the model.
    auto loading = runOnWorker([repository = m_dependencies.repository, loads = m_dependencies.loads] {
        // A caller that joined a failed build throws it as one of the types the failure text tells apart.
        return loads->load([repository] { return repository->loadEvolutionCatalog(); },
                           &SharedFailure::keep<CancellationError, AppError, SQLiteError>);
    });
    auto outcome = co_await loading;
    // The order matters: m_loadGeneration may be read only once the model is known to be alive.
    if (!self || generation != m_loadGeneration) {
        co_return;
    }
    if (outcome.value) {
        applyCatalog(std::move(*outcome.value));
        writeLoadState(m_loadFailure, std::optional<std::string>());
        writeLoadState(m_errorMessage, std::optional<std::string>());
    } else if (const auto failure = UserFacingFailure::detail(outcome.error)) {
        // A cancelled build has no detail and changes nothing but the end of the load.
        writeLoadState(m_loadFailure, std::optional<std::string>(*failure));
        // Only the list goes: the choices, completed families, metrics and summaries stay as they were.
        if (!m_families.empty()) {
            m_families.clear();
            emit familiesChanged();
        }
        writeLoadState(m_catalogFamilyCount, std::int64_t{0});
    }
    writeLoadState(m_isLoading, false);
    // Set after a failure or a cancelled build too, so it means that a load has ended, not that
    // one succeeded.
    writeLoadState(m_didLoad, true);
}

void EvolvedPokemonViewModel::applyCatalog(EvolutionCatalogIndex index)
{
    m_index = std::move(index);
    auto series = m_index.seriesOptions();
    auto types = m_index.typeNames();
    auto generations = m_index.generations();
    auto years = m_index.releaseYears();
    // The new choices are compared before they are stored, so a reload with the same choices sends
    // no optionsChanged from here.
    if (series != m_seriesOptions || types != m_typeOptions || generations != m_generationOptions ||
        years != m_yearOptions) {
        m_seriesOptions = std::move(series);
        m_typeOptions = std::move(types);
        m_generationOptions = std::move(generations);
        m_yearOptions = std::move(years);
        emit optionsChanged();
    }
    const auto& cards = m_index.cards();
    writeLoadState(m_ownsAnyCard, std::any_of(cards.begin(), cards.end(),
                                              [](const EvolutionCardRecord& card) { return card.ownedQuantity > 0; }));
    writeLoadState(m_catalogFamilyCount, static_cast<std::int64_t>(m_index.families().size()));
    // A series missing from the new catalog is cleared before refreshFilters(), which uses it to
    // narrow both the set choices and the families.
    if (m_query.seriesID && std::none_of(m_seriesOptions.begin(), m_seriesOptions.end(),
                                         [this](const auto& option) { return option.id == *m_query.seriesID; })) {
        setSeriesID(std::nullopt);
    }
    refreshFilters();
}

void EvolvedPokemonViewModel::refreshFilters()
{
    auto sets = m_index.setOptions(m_query.seriesID);
    // The set is cleared before boards() runs; otherwise the families would be filtered by a set
    // that the choices no longer contain.
    if (m_query.setID &&
        std::none_of(sets.begin(), sets.end(), [this](const auto& option) { return option.id == *m_query.setID; })) {
        setSetID(std::nullopt);
    }
    if (sets != m_setOptions) {
        m_setOptions = std::move(sets);
        emit optionsChanged();
    }
    setFamilies(m_index.boards(m_query));
}

void EvolvedPokemonViewModel::setFamilies(std::vector<EvolutionFamilyEvaluation> families)
{
    // The list is replaced first because the completed families and metrics are computed from it.
    // The signal waits until all four are updated, so listeners never see a mix of old and new.
    m_families = std::move(families);
    m_completed.clear();
    std::copy_if(m_families.begin(), m_families.end(), std::back_inserter(m_completed),
                 [](const EvolutionFamilyEvaluation& family) { return family.scoped.isChainComplete; });
    m_metrics = EvolutionCatalogIndex::metrics(m_families, m_query.setID.has_value());
    m_setSummaries = m_query.seriesID && !m_query.setID ? m_index.setSummaries(*m_query.seriesID)
                                                        : std::vector<EvolutionSetSummary>{};
    emit familiesChanged();
}

void EvolvedPokemonViewModel::selectPageSize(std::int64_t size)
{
    const std::int64_t offered = EvolutionChainPager::offeredSize(size);
    // Worked out before the fields are overwritten. With size 50 on page 3, choosing 50 again
    // still returns to page 1 and signals; on page 1 it does nothing.
    const bool changed = offered != m_pageSize || m_page != 1;
    m_pageSize = offered;
    m_page = 1;
    if (changed) {
        emit pageChanged();
    }
}

// The session is taken by value so that it lives in the coroutine, whatever happens to the editor
// meanwhile. Nothing of the model is used after the wait, so no liveness check is needed.
QCoro::Task<std::vector<CatalogCardSummary>>
EvolvedPokemonViewModel::searchChainCards(EvolutionChainEditorSession session)
{
    const std::string text = Text::trimmed(session.query);
    // Counted after trimming, so " a " is one character and starts no search.
    if (Text::characterCount(text) < chainSearchMinimumCharacters) {
        co_return {};
    }
    // Also protects the read of the Basic's set further down.
    if (isStageSlot(session.slot) && !session.basic) {
        co_return {};
    }
    CatalogNameSearchQuery query;
    query.text = text;
    query.limit = chainSearchLimit;
    query.offset = 0;
    query.hints = CatalogNameSearchHints::empty();
    if (isStageSlot(session.slot)) {
        query.setID = session.basic->setID;
    }
    auto searching =
        runOnWorker([repository = m_dependencies.repository, query] { return repository->searchCardsByName(query); });
    auto outcome = co_await searching;
    co_return outcome.value ? std::move(*outcome.value) : std::vector<CatalogCardSummary>{};
}

QCoro::Task<void> EvolvedPokemonViewModel::refreshRelationship(EvolutionChainEditorSession session)
{
    const QPointer<EvolvedPokemonViewModel> self(this);
    const auto cardIDs = session.selectedCardIDs();
    std::optional<std::string> relationship;
    // With fewer than two cards nothing is asked, and the empty value clears a line left from an
    // earlier choice.
    if (cardIDs.size() > 1) {
        auto checking = runOnWorker([repository = m_dependencies.repository, cardIDs] {
            return repository->userEvolutionChainIsCatalogVerified(cardIDs);
        });
        auto outcome = co_await checking;
        if (!self) {
            co_return;
        }
        // A check that fails counts as not verified, so its error is not shown.
        relationship =
            outcome.value.value_or(false) ? "evolution.catalog_verified" : "evolution.user_defined_relationship";
    }
    if (m_editor && m_editor->id == session.id) {
        updateEditor([&relationship](EvolutionChainEditorSession& edited) { edited.relationship = relationship; });
    }
}

QCoro::Task<bool> EvolvedPokemonViewModel::saveChain(EvolutionChainEditorSession session)
{
    if (m_savingChain) {
        co_return false;
    }
    if (const auto refusal = chainRuleRefusal(session)) {
        setEditorMessage(session.id, refusal);
        co_return false;
    }
    const QPointer<EvolvedPokemonViewModel> self(this);
    // Raised before the first wait, so a second call made while the worker runs is turned away at
    // the top.
    writeLoadState(m_savingChain, true);
    auto saving = runOnWorker([repository = m_dependencies.repository, draft = chainDraft(session)] {
        return repository->saveUserEvolutionChain(draft);
    });
    auto outcome = co_await saving;
    if (!self) {
        co_return false;
    }
    // Lowered before the outcome is examined, so a refused or failed save can be tried again.
    writeLoadState(m_savingChain, false);
    if (!outcome.value) {
        // Rethrown to sort the error by type: a chain refusal belongs to the session, anything
        // else to the browser's error line. describeError() supplies the text when there is no
        // detail, as for a cancellation.
        try {
            std::rethrow_exception(outcome.error);
        } catch (const UserEvolutionChainError& refused) {
            setEditorMessage(session.id, std::string(refused.messageKey()));
        } catch (...) {
            writeLoadState(m_errorMessage,
                           std::optional<std::string>(
                               UserFacingFailure::detail(outcome.error).value_or(describeError(outcome.error))));
        }
        co_return false;
    }
    setEditor(std::nullopt);
    // The reload brings the stored chain into the index. Its own failure is kept by load() and
    // doesn't change the true given here.
    co_await load();
    co_return true;
}

QCoro::Task<void> EvolvedPokemonViewModel::searchEditorCards()
{
    if (!m_editor) {
        co_return;
    }
    const QPointer<EvolvedPokemonViewModel> self(this);
    const EvolutionChainEditorSession session = *m_editor;
    auto results = co_await searchChainCards(session);
    // The query is compared as well as the id: results for "pi" are dropped once the field reads
    // "pik", so a slow search can't overwrite a newer one.
    if (!self || !m_editor || m_editor->id != session.id || m_editor->query != session.query) {
        co_return;
    }
    updateEditor([&results](EvolutionChainEditorSession& edited) { edited.results = std::move(results); });
}

QCoro::Task<void> EvolvedPokemonViewModel::chooseEditorCard(CatalogCardSummary card)
{
    if (!m_editor) {
        co_return;
    }
    updateEditor([&card](EvolutionChainEditorSession& session) { session.choose(card); });
    // Reads the session again after the edit, so the check includes the card just chosen.
    co_await refreshRelationship(*m_editor);
}

// The first matching case wins, so the order of the checks is the priority of the messages.
std::optional<std::string> EvolvedPokemonViewModel::emptyMessage() const
{
    if (m_loadFailure) {
        return std::nullopt;
    }
    // The count starts at 0, so this key is also given before the first load has ended.
    if (m_catalogFamilyCount == 0) {
        return "evolution.empty_catalog";
    }
    // An untrimmed empty search: a single space already counts as a search here.
    if ((m_query.scope == EvolutionBrowseScope::collection || m_query.findMyEvolutions) && !m_ownsAnyCard &&
        m_query.text.empty()) {
        return "evolution.empty_collection";
    }
    // Comes after the collection case, which therefore shows even when families matched.
    if (!m_families.empty()) {
        return std::nullopt;
    }
    if (m_query.completion == EvolutionCompletionFilter::complete) {
        return "evolution.empty_complete";
    }
    // A search of one space skips the collection message above but is blank here, so it ends at
    // the set or filter message.
    if (!Text::isBlank(m_query.text)) {
        return "evolution.empty_search";
    }
    if (m_query.setID) {
        return "evolution.empty_set";
    }
    return "evolution.empty_filters";
}

void EvolvedPokemonViewModel::clearEditorStage2()
{
    updateEditor([](EvolutionChainEditorSession& session) {
        session.stage2.reset();
        // The message goes too, since it may be about the removed card, such as a duplicate.
        session.message.reset();
    });
}

} // namespace tessavane
