/*
 * Keeps the editable valuation fields of one copy and turns them back into a CollectionItem for
 * saving. The constructor seeds the public fields, the view changes them, and updatedItem checks
 * them and lays them over the item as it was passed in, which stays unmodified. save hands this
 * work to the feedback center and moves only the two repository writes to a worker thread.
 */
#include "features/pricing/manual_value_view_model.h"

#include "data/repositories/sqlite_card_repository.h"
#include "data/repositories/sqlite_collection_repository.h"
#include "data/repositories/sqlite_pricing_repository.h"
#include "features/feedback/user_action_feedback_center.h"
#include "foundation/errors/app_error.h"
#include "foundation/text/text_folding.h"
#include "models/collection/collection_price_text.h"
#include "ui/concurrency/worker_call.h"

#include <QLocale>

#include <algorithm>
#include <chrono>

namespace tessavane {
namespace {

// Separates an entry without a number from one that must be readable: "" and "-" hold no digit,
// "12x" does. Only ASCII digits count.
bool holdsDigit(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

ManualValueViewModel::ManualValueViewModel(CollectionItem item, std::shared_ptr<SQLiteCardRepository> store,
                                           UserActionFeedbackCenter* feedback, QObject* parent)
    : QObject(parent)
    , m_item(std::move(item))
    , m_store(std::move(store))
    , m_feedback(feedback)
{
    if (m_item.manualEstimatedValue) {
        amount = m_item.manualEstimatedValue->description();
    }
    // The manual value's own currency wins, then the purchase currency, then USD: a copy bought in
    // CAD without a manual currency starts with CAD.
    currency = m_item.manualValueCurrency.value_or(m_item.purchaseCurrency.value_or("USD"));
    notes = m_item.manualValueNotes.value_or("");
    preference = m_item.valuationSourcePreference;
    gradedMode = m_item.gradedValuationMode;
}

void ManualValueViewModel::editAmount(std::string text)
{
    amount = std::move(text);
    // Clearing the field does not switch the source, and the signal is sent only when the source
    // really changes.
    if (preference == ItemValuationPreference::automatic && !Text::isBlank(amount)) {
        preference = ItemValuationPreference::manual;
        emit preferenceChanged();
    }
}

std::vector<std::string> ManualValueViewModel::currencyChoices() const
{
    std::vector<std::string> choices(currencyCodes.begin(), currencyCodes.end());
    // With CHF as the currency the list becomes CHF, USD, EUR, GBP, CAD, JPY.
    if (std::find(choices.begin(), choices.end(), currency) == choices.end()) {
        choices.insert(choices.begin(), currency);
    }
    return choices;
}

CollectionItem ManualValueViewModel::updatedItem(Timestamp now) const
{
    CollectionItem updated = m_item;
    updated.updatedAt = now;
    // Cleared first, so emptying the field removes a value stored earlier instead of keeping it.
    updated.manualEstimatedValue = std::nullopt;
    if (holdsDigit(amount)) {
        // The decimal mark comes from the default locale, which makes it a comma for a German one.
        const auto reading = CollectionPriceText::read(amount, QLocale().decimalPoint().toStdString());
        if (!reading.readable) {
            throw AppError::validation("The manual value is not a number: " + amount);
        }
        updated.manualEstimatedValue = reading.value;
    }
    updated.manualValueCurrency = currency;
    updated.manualValueNotes = notes.empty() ? std::nullopt : std::optional<std::string>(notes);
    updated.manualValueUpdatedAt = now;
    updated.valuationSourcePreference = preference;
    updated.gradedValuationMode = gradedMode;
    return updated;
}

QCoro::Task<bool> ManualValueViewModel::save()
{
    UserActionFeedbackCenter& feedback = m_feedback ? *m_feedback : UserActionFeedbackCenter::uninjected();
    const auto store = m_store;
    UserActionFeedbackCenter::Work work = [this, store]() -> QCoro::Task<void> {
        // Built before the worker starts, so the worker uses a finished copy and never reads the
        // fields being edited. An unreadable amount throws here, before anything is written.
        const CollectionItem updated = updatedItem(Timestamp(std::chrono::system_clock::now()));
        if (!store) {
            throw AppError::featureUnavailable();
        }
        auto writing = onWorker([store, updated] {
            // If this write throws, the copy itself is not updated.
            store->pricing()->upsertItemValuation(updated);
            store->collection()->update(updated);
        });
        co_await writing;
    };
    QCoro::Task<bool> saving =
        feedback.perform(std::nullopt, LocalizableResource{"feedback.value_updated"},
                         LocalizableResource{"feedback.unable_to_save"}, "save_manual_value", work);
    co_return co_await saving;
}

} // namespace tessavane
