#pragma once

#include "models/collection/collection_item.h"
#include "models/pricing/graded_valuation_mode.h"
#include "models/pricing/item_valuation_preference.h"

#include <QCoroTask>
#include <QObject>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace tessavane {

class SQLiteCardRepository;
class UserActionFeedbackCenter;

// The manual value of one owned copy as the user edits it: the value with its currency and notes, the valuation
// source and, for a graded copy, how the grade counts. Seeded once from the copy; saving writes the copy's valuation
// row, then saves the copy itself (which records the change for sync and announces it). Main thread only.
class ManualValueViewModel : public QObject {
    Q_OBJECT

public:
    static constexpr std::array<const char*, 5> currencyCodes{"USD", "EUR", "GBP", "CAD", "JPY"};
    // The modes a graded copy is offered, in order; the provider's grade price is not one.
    static constexpr std::array<GradedValuationMode, 3> offeredGradedModes{
        GradedValuationMode::unavailable, GradedValuationMode::rawReference, GradedValuationMode::manual};

    // `feedback` shows the save's banner; the uninjected center when null.
    ManualValueViewModel(CollectionItem item, std::shared_ptr<SQLiteCardRepository> store,
                         UserActionFeedbackCenter* feedback, QObject* parent = nullptr);

    const CollectionItem& item() const { return m_item; }
    std::string amount;
    std::string currency;
    std::string notes;
    ItemValuationPreference preference = ItemValuationPreference::automatic;
    GradedValuationMode gradedMode = GradedValuationMode::unavailable;

    // The amount as typed. A value typed in is meant to count: while the source is automatic, typing one makes it
    // manual (the user may still switch back).
    void editAmount(std::string text);

    // The five codes, led by the copy's own when it is none of them.
    std::vector<std::string> currencyChoices() const;
    // The copy as it will be saved at `now`. Throws AppError::validation when the amount holds digits that do not
    // read as one number; an amount without digits saves no value.
    CollectionItem updatedItem(Timestamp now) const;
    // Writes the valuation row, then the copy; a banner tells the outcome. True when both were saved.
    QCoro::Task<bool> save();

Q_SIGNALS:
    void preferenceChanged();

private:
    CollectionItem m_item;
    std::shared_ptr<SQLiteCardRepository> m_store;
    UserActionFeedbackCenter* m_feedback;
};

} // namespace tessavane
