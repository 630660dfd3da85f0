/*
 * Turns one catalog card into an owned copy, writing a new item or raising the quantity of a
 * compatible one. `load` reads settings and lists on a worker, builds the draft from them and, for
 * an automatic scan confirmation, goes straight on to `save`. `save` checks the draft and hands
 * the item to `persistCollection`, which asks the user, increments or inserts. A scan's capture id
 * travels with the item, so the claim, the write and the closing call on the gate concern the same
 * capture. The model can be destroyed while a coroutine waits, so members may be touched after a
 * `co_await` only once a QPointer shows it is still there.
 */
#include "features/collection_item/add_to_collection_view_model.h"

#include "data/repositories/catalog_repositories.h"
#include "data/repositories/collection_repository.h"
#include "data/repositories/scan_repository.h"
#include "data/repositories/taxonomy_repository.h"
#include "features/collection_item/collection_item_photo_stores.h"
#include "features/collection_item/scan_queue_commit_handling.h"
#include "foundation/errors/app_error.h"
#include "models/collection/collection_item_limits.h"
#include "services/feedback/user_facing_failure.h"
#include "services/images/local_image_store.h"
#include "services/scanning/scan_capture_commit_gate.h"
#include "services/scanning/scan_capture_trace.h"
#include "ui/concurrency/worker_call.h"
#include "ui/localization/localized_text.h"
#include "ui/properties/assign_property.h"

#include <QPointer>

#include <chrono>
#include <utility>
#include <variant>

namespace tessavane {
namespace {

// Gives a new random id on each call, so the probe in `refreshCompatible` and the item in `save`
// do not share one.
CollectionItemID newItemID()
{
    return CollectionItemID(UUID::random().lowercasedString());
}

// The first entry whose code matches, else the first entry, else none.
template <typename Entry, typename ID>
std::optional<ID> defaultEntry(const std::vector<Entry>& entries, const std::string& code)
{
    for (const auto& entry : entries) {
        if (entry.code == code) {
            return entry.id;
        }
    }
    // `front()` on an empty vector is undefined, so the empty list must return first. With entries
    // A and B, code B yields B's id and an unknown code yields A's.
    if (entries.empty()) {
        return std::nullopt;
    }
    return entries.front().id;
}

// The form shows a new copy bought today, and saves what it shows; a scan confirmed without the form gets no date.
std::optional<Timestamp> newCopyPurchaseDate(CollectionCommitMode mode)
{
    if (mode != CollectionCommitMode::interactive) {
        return std::nullopt;
    }
    return Timestamp(std::chrono::system_clock::now());
}

// A list read whose failure reads as empty.
template <typename Read> QCoro::Task<std::invoke_result_t<Read&>> readOrEmpty(Read read)
{
    // Any exception, from the read or from the worker call, ends here as a value-initialized
    // result. One failed list therefore leaves one empty choice in the form and does not stop
    // `load`.
    try {
        auto pending1 = onWorker(std::move(read));
        co_return co_await std::move(pending1);
    } catch (...) {
        co_return {};
    }
}

} // namespace

// The draft set here holds only until `load` replaces it whole with one built from the settings.
// It is assigned directly, without `setDraft`, as nothing can be connected to the signal yet.
AddToCollectionViewModel::AddToCollectionViewModel(CatalogCardDetail detail, CollectionItemModelServices services,
                                                   std::optional<CollectionScanAttachment> scanAttachment,
                                                   CollectionCommitMode commitMode,
                                                   ScanCaptureCommitGate& confirmationGate, QObject* parent)
    : QObject(parent)
    , m_detail(std::move(detail))
    , m_commitMode(commitMode)
    , m_services(std::move(services))
    , m_confirmationGate(confirmationGate)
    , m_scanAttachment(std::move(scanAttachment))
{
    m_draft.cardID = m_detail.card.id;
    m_draft.languageCode = "en";
    m_draft.locationID = LocationID("loc-main");
    m_draft.purchaseCurrency = "USD";
    m_draft.acquiredAt = newCopyPurchaseDate(m_commitMode);
}

AddToCollectionViewModel::~AddToCollectionViewModel() = default;

// Emits on every call, even for an equal draft, so a slot that writes the draft back
// unconditionally would loop.
void AddToCollectionViewModel::setDraft(CollectionItemDraft draft)
{
    m_draft = std::move(draft);
    emit draftChanged();
}

void AddToCollectionViewModel::setShowExistingChoices(bool value)
{
    assignProperty(this, m_showExistingChoices, value, &AddToCollectionViewModel::showExistingChoicesChanged);
}

// The lists are matched to the context by position, so this order must follow the order
// `CollectionItemFormContext` expects.
CollectionItemFormContext AddToCollectionViewModel::formContext() const
{
    return {m_variants, m_conditions, m_languages, m_companies, m_locations};
}

// A running save blocks in both modes. An interactive sheet otherwise blocks only while it has a
// scan id whose `scanReviewCompleted` is still false; without a scan it can be closed freely. An
// automatic commit blocks from the start, before `load` has run, until it has saved or has an
// error message to show.
bool AddToCollectionViewModel::blocksImplicitDismiss() const
{
    if (m_isSaving) {
        return true;
    }
    if (m_commitMode == CollectionCommitMode::interactive) {
        return scanID().has_value() && !m_workflow.scanReviewCompleted;
    }
    return !m_didSave && !m_errorMessage;
}

// Empty both when there is no attachment and when the attachment carries no capture, so callers
// need only one test.
std::optional<UUID> AddToCollectionViewModel::captureID() const
{
    return m_scanAttachment ? m_scanAttachment->captureID : std::nullopt;
}

std::optional<ScanID> AddToCollectionViewModel::scanID() const
{
    return m_scanAttachment ? m_scanAttachment->scanID : std::nullopt;
}

// Runs its body once. The flag is set before the first `co_await`, so a second call made while the
// first still waits returns immediately; its return does not mean the data is there. `isLoaded`
// tells that.
QCoro::Task<void> AddToCollectionViewModel::load()
{
    if (m_didStartLoad) {
        co_return;
    }
    m_didStartLoad = true;
    if (m_didSave || m_isSaving) {
        co_return;
    }
    // Becomes null when the model is destroyed during a wait. The repository pointers are copied
    // to locals so the worker lambdas capture those and not `this`; the repositories must outlive
    // the calls.
    const QPointer<AddToCollectionViewModel> self(this);
    auto* settingsRepository = m_services.settings;
    auto* taxonomy = m_services.taxonomy;
    auto* collection = m_services.collection;

    AppSettings settings;
    try {
        auto pending2 = onWorker([settingsRepository] { return settingsRepository->load(); });
        settings = co_await std::move(pending2);
    } catch (...) {
        // Unreadable settings do not stop the sheet: the draft is then built from a default
        // `AppSettings`.
        settings = AppSettings();
    }
    if (!self) {
        co_return;
    }
    m_settings = settings;
    auto pending3 = readOrEmpty([taxonomy] { return taxonomy->conditions(); });
    auto conditions = co_await std::move(pending3);
    if (!self) {
        co_return;
    }
    setConditions(std::move(conditions));
    auto pending4 = readOrEmpty([collection] { return collection->languages(); });
    auto languages = co_await std::move(pending4);
    if (!self) {
        co_return;
    }
    setLanguages(std::move(languages));
    auto pending5 = readOrEmpty([taxonomy] { return taxonomy->gradingCompanies(); });
    auto companies = co_await std::move(pending5);
    if (!self) {
        co_return;
    }
    setCompanies(std::move(companies));
    auto pending6 = readOrEmpty([collection] { return collection->locations(); });
    auto locations = co_await std::move(pending6);
    if (!self) {
        co_return;
    }
    setLocations(std::move(locations));
    // Variants come with the card detail and need no read. They must be in place before
    // `resolveFoilType` uses them below.
    setVariants(m_detail.variants);

    CollectionItemDraft draft;
    draft.cardID = m_detail.card.id;
    // Raises anything below 1 to 1: a default of 0 or -3 gives 1, a default of 4 stays 4.
    draft.quantity = m_settings.defaultQuantity > 1 ? m_settings.defaultQuantity : 1;
    // Looks in the lists stored above, so those must be set first. The id stays empty when the
    // list is empty or could not be read.
    draft.conditionID = defaultEntry<Condition, ConditionID>(m_conditions, m_settings.defaultConditionCode);
    draft.languageID = defaultEntry<CollectionLanguage, LanguageID>(m_languages, m_settings.defaultLanguageCode);
    draft.languageCode = m_settings.defaultLanguageCode;
    if (!m_settings.defaultLocationID.empty()) {
        draft.locationID = LocationID(m_settings.defaultLocationID);
    }
    draft.purchaseCurrency = m_settings.preferredCurrency;
    draft.acquiredAt = newCopyPurchaseDate(m_commitMode);
    draft.resolveFoilType(m_variants);
    setDraft(std::move(draft));
    setExistingCount(m_detail.ownedQuantity);

    // Must follow `setDraft`, because the probe is made from `m_draft`.
    auto pending22 = refreshCompatible();
    co_await std::move(pending22);
    if (!self) {
        co_return;
    }
    auto pending23 = restoreExistingCollectionCommitIfNeeded();
    co_await std::move(pending23);
    if (!self) {
        co_return;
    }
    // Set before the automatic save starts, so listeners learn that the data is ready while the
    // commit is still to come. `load` itself finishes only after that save.
    m_isLoaded = true;
    Q_EMIT isLoadedChanged();
    // `m_didSave` is tested again because other code can run during the waits above.
    if (!m_didSave && m_commitMode == CollectionCommitMode::automaticScanConfirmation) {
        // A scan is one card, whatever the default quantity.
        auto single = m_draft;
        // Goes through `setDraft` so listeners see the change, and comes before `save`, which
        // reads the quantity from `m_draft`.
        single.quantity = 1;
        setDraft(std::move(single));
        // With both flags false an automatic commit raises a compatible copy if there is one and
        // inserts otherwise; it does not open the choices dialog.
        auto pending24 = save(false, false);
        co_await std::move(pending24);
    }
}

// Looks for an owned copy that matches the current draft. The probe item is used only for the
// comparison and is not stored, hence its throwaway id and absent capture. A failed lookup counts
// as no match.
QCoro::Task<void> AddToCollectionViewModel::refreshCompatible()
{
    const QPointer<AddToCollectionViewModel> self(this);
    const auto probe = m_draft.makeItem(newItemID(), std::nullopt, std::nullopt);
    auto* collection = m_services.collection;
    std::optional<CollectionItem> found;
    try {
        auto pending7 = onWorker([collection, probe] { return collection->compatibleItem(probe); });
        found = co_await std::move(pending7);
    } catch (...) {
        found = std::nullopt;
    }
    if (self) {
        setCompatible(std::move(found));
    }
}

// Validates, writes, then publishes the result. There is no `co_await` between the guard and
// `setIsSaving(true)`, so a second call on the same thread cannot slip in between. A wait added
// there would break that.
QCoro::Task<void> AddToCollectionViewModel::save(bool forceNew, bool increment)
{
    if (m_isSaving || m_didSave) {
        co_return;
    }
    const QPointer<AddToCollectionViewModel> self(this);
    const auto prices = CollectionItemPriceCheck::check(m_draft);
    // Stored whether or not the check passes, so messages from an earlier attempt are replaced.
    // The item is built from the checked `prices.draft`, not from `m_draft`.
    setPriceMessages(prices.messages);
    if (!prices.draft) {
        co_return;
    }
    // Built before the first wait, so later edits to the form do not change the item being
    // written.
    const auto item = prices.draft->makeItem(newItemID(), std::nullopt, captureID());
    if (collection_limits::lacksGradeDetails(item)) {
        setErrorMessage(localizedText("collection.grade"));
        co_return;
    }
    setIsSaving(true);

    // Keeps the exception so that the code after the handler can first test whether the model
    // still exists and then report it.
    std::exception_ptr failure;
    try {
        // With an item already linked the write is skipped and only the later steps run, so a
        // retry in that state adds no second copy.
        if (!m_linkedCollectionItemID) {
            auto pending25 = persistCollection(item, forceNew, increment);
            const auto outcome = co_await std::move(pending25);
            if (!self) {
                co_return;
            }
            // No outcome means this call wrote nothing: the choices dialog was opened or the
            // capture was not claimed. Saving is switched off without setting `m_didSave`, so a
            // choice made in the dialog can call `save` again.
            if (!outcome) {
                setIsSaving(false);
                co_return;
            }
            if (m_draft.isFavorite) {
                auto pending26 = markFavorite();
                co_await std::move(pending26);
                if (!self) {
                    co_return;
                }
            }
            setCommitOutcome(*outcome);
        }
        // Part of the save in this mode: an exception here is reported as a failed add even though
        // the collection write has already gone through.
        if (m_commitMode == CollectionCommitMode::automaticScanConfirmation) {
            auto pending27 = markScanReviewCompleted();
            co_await std::move(pending27);
            if (!self) {
                co_return;
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) {
        co_return;
    }
    if (failure) {
        // The gate hears of the end of a commit on both paths, `abandonCommit` here and
        // `finishCommit` after success. Without a capture neither is called.
        if (const auto capture = captureID()) {
            m_confirmationGate.abandonCommit(*capture);
        }
        publishScanFailure(failure, addOperation, addFailedKey);
        setIsSaving(false);
        co_return;
    }

    // Changed on a copy and set once, so listeners get one signal with both flags. An interactive
    // save leaves `scanReviewCompleted` as it was, which keeps `blocksImplicitDismiss` true for a
    // scan still under review.
    auto workflow = m_workflow;
    workflow.collectionWriteSucceeded = true;
    if (m_commitMode == CollectionCommitMode::automaticScanConfirmation) {
        workflow.scanReviewCompleted = true;
    }
    setWorkflow(workflow);
    // Comes after the workflow, so a directly connected slot on `didSaveChanged` reads the final
    // workflow. At that moment `m_isSaving` is still true and the completion count has not yet
    // risen.
    setDidSave(true);
    if (const auto capture = captureID(); capture && m_linkedCollectionItemID) {
        m_confirmationGate.finishCommit(*capture, *m_linkedCollectionItemID);
        if (m_commitMode == CollectionCommitMode::automaticScanConfirmation) {
            setReviewCompletionCount(m_reviewCompletionCount + 1);
            ScanCaptureTrace::reviewCompleted(*capture);
        }
    }
    setIsSaving(false);
}

QCoro::Task<void> AddToCollectionViewModel::markFavorite()
{
    const QPointer<AddToCollectionViewModel> self(this);
    auto* collection = m_services.collection;
    const auto cardID = m_detail.card.id;
    try {
        auto pending8 = onWorker([collection, cardID] { collection->setCardFavorite(cardID, true); });
        co_await std::move(pending8);
    } catch (...) {
        // The copy is written; failing the add here would make a retry write a second copy.
        UserFacingFailure::log(std::current_exception(), "mark_favorite");
        // Logging needs no model, the message does. It is a warning and not an error, so `save`
        // carries on and ends as saved.
        if (self) {
            setWarningMessage(localizedText("collection.favorite_not_set"));
        }
    }
}

// Returns an outcome when the add went through, and none when the dialog was opened, the capture
// was not claimed or the model went away. Exceptions pass through to `save`, which reports them.
QCoro::Task<std::optional<CollectionCommitOutcome>>
AddToCollectionViewModel::persistCollection(CollectionItem item, bool forceNew, bool increment)
{
    const QPointer<AddToCollectionViewModel> self(this);
    auto* collection = m_services.collection;
    // If an increment is asked for but no compatible copy is known, the flag has no effect and the
    // ordinary path below decides. The copy is taken before the wait because `m_compatible` can
    // change meanwhile.
    if (increment && m_compatible) {
        const auto compatible = *m_compatible;
        auto pending28 = claimCapture();
        const bool claimed = co_await std::move(pending28);
        if (!claimed) {
            co_return std::nullopt;
        }
        auto pending29 = applyIncrement(compatible, item.quantity, item.sourceCaptureID);
        co_return co_await std::move(pending29);
    }
    // Asking happens before the capture is claimed, so no claim from this call is held while the
    // user decides. Example: interactive, two copies owned, setting `ask`, `forceNew` false opens
    // the dialog. A save made while it is showing does not ask again, and `save(true, false)`
    // inserts.
    const bool asks = m_commitMode == CollectionCommitMode::interactive && !forceNew && m_existingCount > 0 &&
                      m_settings.addExistingBehavior == AddExistingBehavior::ask && !m_showExistingChoices;
    if (asks) {
        auto pending9 = onWorker([collection, item] { return collection->compatibleItem(item); });
        auto found = co_await std::move(pending9);
        if (!self) {
            co_return std::nullopt;
        }
        setCompatible(std::move(found));
        setShowExistingChoices(true);
        co_return std::nullopt;
    }
    auto pending30 = claimCapture();
    const bool claimed = co_await std::move(pending30);
    if (!claimed || !self) {
        co_return std::nullopt;
    }
    // An automatic commit without `forceNew` looks for a compatible copy whatever the setting
    // says. An interactive one does so only for `incrementWhenCompatible`; with `ask` and no
    // copies owned it inserts at once.
    const bool insertsDirectly =
        forceNew || (m_commitMode == CollectionCommitMode::interactive &&
                     m_settings.addExistingBehavior != AddExistingBehavior::incrementWhenCompatible);
    if (!insertsDirectly) {
        // Searches afresh, since `m_compatible` was found with the draft as it stood then. Unlike
        // in `refreshCompatible`, a failure is not taken as no match: it ends the save, so a read
        // error cannot lead to a duplicate insert.
        auto pending10 = onWorker([collection, item] { return collection->compatibleItem(item); });
        auto match = co_await std::move(pending10);
        if (!self) {
            co_return std::nullopt;
        }
        if (match) {
            auto pending31 = applyIncrement(*match, item.quantity, item.sourceCaptureID);
            co_return co_await std::move(pending31);
        }
    }
    auto pending32 = insertItem(std::move(item));
    co_return co_await std::move(pending32);
}

// A false result from `insert` is not an error here. With a capture it is taken as already
// committed: the item stored for that capture is looked up and linked, and the outcome is still
// `added`.
QCoro::Task<CollectionCommitOutcome> AddToCollectionViewModel::insertItem(CollectionItem item)
{
    // A sheet closed during the commit takes no further step; its caller stops there too.
    const QPointer<AddToCollectionViewModel> self(this);
    auto* collection = m_services.collection;
    const auto capture = item.sourceCaptureID;
    if (capture) {
        ScanCaptureTrace::commitStarted(*capture);
        ScanCaptureTrace::commitRequested(*capture, item.cardID);
    }
    auto pending11 = onWorker([collection, item] { return collection->insert(item); });
    const bool inserted = co_await std::move(pending11);
    if (inserted) {
        if (capture) {
            ScanCaptureTrace::commitCompleted(*capture, item.id);
        }
        if (!self) {
            co_return CollectionCommitOutcome::added();
        }
        auto pending33 = attachScanPhoto(item.id, true);
        co_await std::move(pending33);
        if (!self) {
            co_return CollectionCommitOutcome::added();
        }
        auto pending34 = linkScan(item.id);
        co_await std::move(pending34);
        if (!self) {
            co_return CollectionCommitOutcome::added();
        }
        // Last on purpose of order: the photo and the link are dealt with before the scan's
        // resources are let go, and an exception from either step skips the release.
        auto pending35 = releaseScanResources(ScanCommitDisposition::collectionCardAdded);
        co_await std::move(pending35);
        co_return CollectionCommitOutcome::added();
    }
    if (capture) {
        ScanCaptureTrace::commitIgnored(*capture);
        auto pending12 = onWorker([collection, capture] { return collection->collectionItemID(*capture); });
        const auto existing = co_await std::move(pending12);
        if (!self) {
            co_return CollectionCommitOutcome::added();
        }
        if (existing) {
            auto pending36 = linkScan(*existing);
            co_await std::move(pending36);
            if (!self) {
                co_return CollectionCommitOutcome::added();
            }
        }
    }
    auto pending37 = releaseScanResources(ScanCommitDisposition::collectionCardAdded);
    co_await std::move(pending37);
    co_return CollectionCommitOutcome::added();
}

// Adds `amount` to an owned copy. With a capture, the repository says whether the increase was
// applied, so a repeated capture is reported as no change. Example: quantity 2 and amount 1 give
// an outcome of 2 to 3 when applied, and 2 to 2 when ignored.
QCoro::Task<CollectionCommitOutcome>
AddToCollectionViewModel::applyIncrement(CollectionItem existing, std::int64_t amount, std::optional<UUID> capture)
{
    // A sheet closed during the commit takes no further step; its caller stops there too.
    const QPointer<AddToCollectionViewModel> self(this);
    auto* collection = m_services.collection;
    // Taken from the record passed in. The new quantity in the outcome is computed from it and not
    // read back from the repository.
    const auto before = existing.quantity;
    const auto id = existing.id;
    if (!capture) {
        auto pending13 = onWorker([collection, id, amount] { return collection->incrementQuantity(id, amount); });
        co_await std::move(pending13);
        if (!self) {
            co_return CollectionCommitOutcome::quantityIncreased(before, before + amount);
        }
        auto pending38 = linkScan(id);
        co_await std::move(pending38);
        if (!self) {
            co_return CollectionCommitOutcome::quantityIncreased(before, before + amount);
        }
        auto pending39 = releaseScanResources(ScanCommitDisposition::quantityIncremented);
        co_await std::move(pending39);
        co_return CollectionCommitOutcome::quantityIncreased(before, before + amount);
    }
    ScanCaptureTrace::commitStarted(*capture);
    ScanCaptureTrace::commitRequested(*capture, existing.cardID);
    // A plain UUID for the lambdas to copy. Within this function the name hides the `captureID()`
    // method.
    const auto captureID = *capture;
    auto pending14 =
        onWorker([collection, id, amount, captureID] { return collection->incrementQuantity(id, amount, captureID); });
    const bool applied = co_await std::move(pending14);
    if (applied) {
        ScanCaptureTrace::commitCompleted(captureID, id);
        if (!self) {
            co_return CollectionCommitOutcome::quantityIncreased(before, before + amount);
        }
        auto pending40 = linkScan(id);
        co_await std::move(pending40);
        if (!self) {
            co_return CollectionCommitOutcome::quantityIncreased(before, before + amount);
        }
        auto pending41 = releaseScanResources(ScanCommitDisposition::quantityIncremented);
        co_await std::move(pending41);
        co_return CollectionCommitOutcome::quantityIncreased(before, before + amount);
    }
    ScanCaptureTrace::commitIgnored(captureID);
    // The item already stored for this capture may be a different one from `existing`, so the scan
    // is linked to the item found here.
    auto pending15 = onWorker([collection, captureID] { return collection->collectionItemID(captureID); });
    const auto committed = co_await std::move(pending15);
    if (!self) {
        co_return CollectionCommitOutcome::quantityIncreased(before, before);
    }
    if (committed) {
        auto pending42 = linkScan(*committed);
        co_await std::move(pending42);
        if (!self) {
            co_return CollectionCommitOutcome::quantityIncreased(before, before);
        }
    }
    auto pending43 = releaseScanResources(ScanCommitDisposition::quantityIncremented);
    co_await std::move(pending43);
    co_return CollectionCommitOutcome::quantityIncreased(before, before);
}

// This setter and most of those below leave storing and signalling to `assignProperty`. `setDraft`
// and `setWorkflow` differ in emitting their signal themselves on every call.
void AddToCollectionViewModel::setVariants(std::vector<CardVariant> value)
{
    assignProperty(this, m_variants, std::move(value), &AddToCollectionViewModel::variantsChanged);
}

void AddToCollectionViewModel::setConditions(std::vector<Condition> value)
{
    assignProperty(this, m_conditions, std::move(value), &AddToCollectionViewModel::conditionsChanged);
}

void AddToCollectionViewModel::setLanguages(std::vector<CollectionLanguage> value)
{
    assignProperty(this, m_languages, std::move(value), &AddToCollectionViewModel::languagesChanged);
}

void AddToCollectionViewModel::setCompanies(std::vector<GradingCompany> value)
{
    assignProperty(this, m_companies, std::move(value), &AddToCollectionViewModel::companiesChanged);
}

void AddToCollectionViewModel::setLocations(std::vector<CollectionLocation> value)
{
    assignProperty(this, m_locations, std::move(value), &AddToCollectionViewModel::locationsChanged);
}

// Filled from the card's owned quantity, which counts copies whether or not they match the draft.
// The dialog can thus open with no compatible copy to increment.
void AddToCollectionViewModel::setExistingCount(std::int64_t value)
{
    assignProperty(this, m_existingCount, value, &AddToCollectionViewModel::existingCountChanged);
}

void AddToCollectionViewModel::setCompatible(std::optional<CollectionItem> value)
{
    assignProperty(this, m_compatible, std::move(value), &AddToCollectionViewModel::compatibleChanged);
}

// More than display text: a message here lifts the block on closing an automatic commit once
// saving has stopped.
void AddToCollectionViewModel::setErrorMessage(std::optional<QString> value)
{
    assignProperty(this, m_errorMessage, std::move(value), &AddToCollectionViewModel::errorMessageChanged);
}

void AddToCollectionViewModel::setPriceMessages(CollectionItemPriceMessages value)
{
    assignProperty(this, m_priceMessages, std::move(value), &AddToCollectionViewModel::priceMessagesChanged);
}

// Kept apart from the error message, so it has no influence on `blocksImplicitDismiss`.
void AddToCollectionViewModel::setWarningMessage(std::optional<QString> value)
{
    assignProperty(this, m_warningMessage, std::move(value), &AddToCollectionViewModel::warningMessageChanged);
}

// Once true, further calls to `save` return at once.
void AddToCollectionViewModel::setDidSave(bool value)
{
    assignProperty(this, m_didSave, value, &AddToCollectionViewModel::didSaveChanged);
}

// Serves as the guard against a second save and also blocks closing, so each way out of `save`
// with the model still alive has to reset it.
void AddToCollectionViewModel::setIsSaving(bool value)
{
    assignProperty(this, m_isSaving, value, &AddToCollectionViewModel::isSavingChanged);
}

void AddToCollectionViewModel::setCommitOutcome(std::optional<CollectionCommitOutcome> value)
{
    assignProperty(this, m_commitOutcome, value, &AddToCollectionViewModel::commitOutcomeChanged);
}

void AddToCollectionViewModel::setWorkflow(ScanCollectionWorkflowState value)
{
    m_workflow = value;
    emit workflowChanged();
}

// A count and not a flag, so each completion is a new value to signal: the first automatic commit
// with a capture and a linked item takes it from 0 to 1.
void AddToCollectionViewModel::setReviewCompletionCount(std::int64_t value)
{
    assignProperty(this, m_reviewCompletionCount, value, &AddToCollectionViewModel::reviewCompletionCountChanged);
}

} // namespace tessavane
