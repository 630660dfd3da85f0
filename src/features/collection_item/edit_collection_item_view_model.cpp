/*
 * Reads one owned copy and its pick lists, holds the draft being edited and writes it back. load()
 * awaits its reads in turn and publishes each result through a setter that signals the view.
 * save() checks the prices and grade, then updates the repository on a worker. Both may still be
 * waiting when this object is destroyed, so they hand the worker copies and check a QPointer
 * before touching members again. m_existing ties them together: load() fills it, and save() does
 * nothing without it.
 */
#include "features/collection_item/edit_collection_item_view_model.h"

#include "data/repositories/catalog_repositories.h"
#include "data/repositories/collection_repository.h"
#include "data/repositories/taxonomy_repository.h"
#include "foundation/ids/uuid.h"
#include "models/catalog/catalog_card.h"
#include "models/collection/collection_item_limits.h"
#include "services/feedback/user_facing_failure.h"
#include "ui/concurrency/worker_call.h"
#include "ui/localization/localized_text.h"
#include "ui/properties/assign_property.h"

#include <QPointer>

#include <utility>

namespace tessavane {
namespace {

// A read whose failure reads as none.
template <typename Read> QCoro::Task<std::optional<std::invoke_result_t<Read&>>> readOrNone(Read read)
{
    try {
        // Awaited inside the try, so an exception thrown on the worker arrives here and turns into
        // none.
        auto pending1 = onWorker(std::move(read));
        co_return co_await std::move(pending1);
    } catch (...) {
        co_return std::nullopt;
    }
}

} // namespace

EditCollectionItemViewModel::EditCollectionItemViewModel(CollectionItemID itemID, CollectionItemModelServices services,
                                                         QObject* parent)
    : QObject(parent)
    , m_itemID(std::move(itemID))
    , m_services(std::move(services))
{
}

EditCollectionItemViewModel::~EditCollectionItemViewModel() = default;

CollectionItemDraft EditCollectionItemViewModel::blankDraft()
{
    CollectionItemDraft draft;
    // A new random identifier on each call, so two blank drafts do not share a card.
    draft.cardID = CardID(UUID::random().lowercasedString());
    draft.languageCode = "en";
    draft.locationID = LocationID("loc-main");
    draft.purchaseCurrency = "USD";
    return draft;
}

void EditCollectionItemViewModel::setDraft(CollectionItemDraft draft)
{
    m_draft = std::move(draft);
    emit draftChanged();
}

CollectionItemFormContext EditCollectionItemViewModel::formContext() const
{
    // Filled by position, so the order here has to follow the fields of CollectionItemFormContext.
    return {m_variants, m_conditions, m_languages, m_companies, m_locations};
}

QCoro::Task<void> EditCollectionItemViewModel::load()
{
    const QPointer<EditCollectionItemViewModel> self(this);
    // Copied to locals so that the worker's lambdas never reach through this object, which may be
    // deleted meanwhile.
    auto* taxonomy = m_services.taxonomy;
    auto* collection = m_services.collection;
    auto* cards = m_services.cards;
    const auto itemID = m_itemID;

    auto pending2 = readOrNone([taxonomy] { return taxonomy->conditions(); });
    auto conditions = co_await std::move(pending2);
    if (!self) {
        co_return;
    }
    // A failed read gives an empty list and the load goes on, so one missing pick list does not
    // keep the copy from opening.
    setConditions(conditions.value_or(std::vector<Condition>{}));
    auto pending3 = readOrNone([collection] { return collection->languages(); });
    auto languages = co_await std::move(pending3);
    if (!self) {
        co_return;
    }
    setLanguages(languages.value_or(std::vector<CollectionLanguage>{}));
    auto pending4 = readOrNone([taxonomy] { return taxonomy->gradingCompanies(); });
    auto companies = co_await std::move(pending4);
    if (!self) {
        co_return;
    }
    setCompanies(companies.value_or(std::vector<GradingCompany>{}));
    auto pending5 = readOrNone([collection] { return collection->locations(); });
    auto locations = co_await std::move(pending5);
    if (!self) {
        co_return;
    }
    setLocations(locations.value_or(std::vector<CollectionLocation>{}));

    auto pending6 = readOrNone([collection, itemID] { return collection->item(itemID); });
    const auto record = co_await std::move(pending6);
    // The outer optional is none when the read failed, the inner one when there is no such copy.
    // Either way the draft stays as it was; on a first load that means no form appears.
    if (!self || !record || !*record) {
        co_return;
    }
    // Stored before setDraft, which signals at once, so a listener finds both values that save()
    // needs.
    m_existing = (*record)->item;
    setDraft(CollectionItemDraft(*m_existing));

    const auto cardID = m_existing->cardID;
    auto pending7 = readOrNone([cards, cardID] { return cards->card(cardID); });
    const auto card = co_await std::move(pending7);
    // Without the card the draft stays usable as read; only the variants and the foil type are not
    // updated.
    if (!self || !card || !*card) {
        co_return;
    }
    setVariants((*card)->variants);
    // Starts from the current draft, not the one built above, because the user may have edited it
    // while the card was being read.
    if (m_draft) {
        auto draft = *m_draft;
        draft.resolveFoilType(m_variants);
        setDraft(std::move(draft));
    }
}

QCoro::Task<void> EditCollectionItemViewModel::save()
{
    if (!m_draft || !m_existing) {
        co_return;
    }
    const QPointer<EditCollectionItemViewModel> self(this);
    const auto prices = CollectionItemPriceCheck::check(*m_draft);
    // Set before the early return and also when both prices read, so messages from an earlier
    // attempt are cleared.
    setPriceMessages(prices.messages);
    if (!prices.draft) {
        co_return;
    }
    // Built from the checked draft, whose prices are plain decimals, while m_draft keeps the text
    // as typed. Reusing the existing id makes the update address the same copy.
    const auto item = prices.draft->makeItem(m_existing->id, m_existing, std::nullopt);
    if (collection_limits::lacksGradeDetails(item)) {
        setErrorMessage(localizedText("collection.grade"));
        co_return;
    }
    auto* collection = m_services.collection;
    // Carries the exception past the check of self, since reporting it writes to members.
    std::exception_ptr failure;
    try {
        auto pending8 = onWorker([collection, item] { collection->update(item); });
        co_await std::move(pending8);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) {
        co_return;
    }
    if (failure) {
        UserFacingFailure::log(failure, "edit_collection_item");
        setErrorMessage(localizedText("feedback.unable_to_save"));
        co_return;
    }
    setDidSave(true);
}

void EditCollectionItemViewModel::setVariants(std::vector<CardVariant> value)
{
    assignProperty(this, m_variants, std::move(value), &EditCollectionItemViewModel::variantsChanged);
}

void EditCollectionItemViewModel::setConditions(std::vector<Condition> value)
{
    assignProperty(this, m_conditions, std::move(value), &EditCollectionItemViewModel::conditionsChanged);
}

void EditCollectionItemViewModel::setLanguages(std::vector<CollectionLanguage> value)
{
    assignProperty(this, m_languages, std::move(value), &EditCollectionItemViewModel::languagesChanged);
}

void EditCollectionItemViewModel::setCompanies(std::vector<GradingCompany> value)
{
    assignProperty(this, m_companies, std::move(value), &EditCollectionItemViewModel::companiesChanged);
}

void EditCollectionItemViewModel::setLocations(std::vector<CollectionLocation> value)
{
    assignProperty(this, m_locations, std::move(value), &EditCollectionItemViewModel::locationsChanged);
}

void EditCollectionItemViewModel::setDidSave(bool value)
{
    // Only save() calls this, and only with true, so didSaveChanged is emitted at most once per
    // model.
    assignProperty(this, m_didSave, value, &EditCollectionItemViewModel::didSaveChanged);
}

void EditCollectionItemViewModel::setErrorMessage(std::optional<QString> value)
{
    assignProperty(this, m_errorMessage, std::move(value), &EditCollectionItemViewModel::errorMessageChanged);
}

void EditCollectionItemViewModel::setPriceMessages(CollectionItemPriceMessages value)
{
    assignProperty(this, m_priceMessages, std::move(value), &EditCollectionItemViewModel::priceMessagesChanged);
}

} // namespace tessavane
