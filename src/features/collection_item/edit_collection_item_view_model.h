#pragma once

#include "features/collection_item/collection_item_model_services.h"
#include "features/collection_item/collection_item_price_check.h"
#include "models/catalog/card_variant.h"
#include "models/collection/collection_item.h"
#include "models/collection/collection_item_draft.h"
#include "models/collection/collection_item_form_context.h"
#include "models/collection/collection_language.h"
#include "models/collection/collection_location.h"
#include "models/taxonomy/taxonomy_records.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <optional>
#include <vector>

namespace tessavane {

// The edit sheet of one owned copy: loads the copy into a draft with the form's pick lists and writes the edited
// draft back through the repository. Main thread; every repository call runs on a worker. A property signals only
// when its value changes, except the draft, which signals on every write.
class EditCollectionItemViewModel : public QObject {
    Q_OBJECT

public:
    EditCollectionItemViewModel(CollectionItemID itemID, CollectionItemModelServices services,
                                QObject* parent = nullptr);
    ~EditCollectionItemViewModel() override;

    const CollectionItemID& itemID() const { return m_itemID; }
    // None until the copy has been read.
    const std::optional<CollectionItemDraft>& draft() const { return m_draft; }
    // The form's binding: stores the value and always signals.
    void setDraft(CollectionItemDraft draft);
    // What the form shows while no draft exists: a blank draft of a new card identifier.
    static CollectionItemDraft blankDraft();
    const std::vector<CardVariant>& variants() const { return m_variants; }
    const std::vector<Condition>& conditions() const { return m_conditions; }
    const std::vector<CollectionLanguage>& languages() const { return m_languages; }
    const std::vector<GradingCompany>& companies() const { return m_companies; }
    const std::vector<CollectionLocation>& locations() const { return m_locations; }
    bool didSave() const { return m_didSave; }
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }
    // Messages of price fields that did not read as a number at the last save.
    const CollectionItemPriceMessages& priceMessages() const { return m_priceMessages; }
    CollectionItemFormContext formContext() const;

    // Reads the pick lists, the copy and its card's variants, one after the other. Never fails.
    QCoro::Task<void> load();
    // Validates and writes the draft; the result is in didSave, errorMessage and priceMessages. Never fails.
    QCoro::Task<void> save();

Q_SIGNALS:
    void draftChanged();
    void variantsChanged();
    void conditionsChanged();
    void languagesChanged();
    void companiesChanged();
    void locationsChanged();
    void didSaveChanged();
    void errorMessageChanged();
    void priceMessagesChanged();

private:
    void setVariants(std::vector<CardVariant> value);
    void setConditions(std::vector<Condition> value);
    void setLanguages(std::vector<CollectionLanguage> value);
    void setCompanies(std::vector<GradingCompany> value);
    void setLocations(std::vector<CollectionLocation> value);
    void setDidSave(bool value);
    void setErrorMessage(std::optional<QString> value);
    void setPriceMessages(CollectionItemPriceMessages value);

    const CollectionItemID m_itemID;
    CollectionItemModelServices m_services;
    std::optional<CollectionItemDraft> m_draft;
    std::vector<CardVariant> m_variants;
    std::vector<Condition> m_conditions;
    std::vector<CollectionLanguage> m_languages;
    std::vector<GradingCompany> m_companies;
    std::vector<CollectionLocation> m_locations;
    bool m_didSave = false;
    std::optional<QString> m_errorMessage;
    CollectionItemPriceMessages m_priceMessages;
    std::optional<CollectionItem> m_existing;
};

} // namespace tessavane
