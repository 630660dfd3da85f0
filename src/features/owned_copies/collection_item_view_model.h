#pragma once

#include "features/owned_copies/owned_copies_dependencies.h"
#include "foundation/ids/typed_id.h"
#include "models/catalog/catalog_card.h"
#include "models/collection/collection_item_record.h"
#include "models/condition/condition_analysis_run.h"
#include "models/pricing/item_valuation.h"

#include <QCoroTask>
#include <QObject>

#include <cstdint>
#include <optional>

namespace tessavane {

// One owned copy as the desktop shows it: the copy with its catalog names, its card's catalog detail, its valuation
// in the user's currency (TCGplayer prices, whatever market the settings prefer) and its newest condition analysis.
// `load` reads everything again on a worker and swallows every failure; a property signals only when its value
// changes, so a reload of unchanged data redraws nothing. A load superseded by a later one applies nothing. Main
// thread only.
class CollectionItemViewModel : public QObject {
    Q_OBJECT

public:
    CollectionItemViewModel(CollectionItemID itemID, OwnedCopiesDependencies dependencies, QObject* parent = nullptr);

    const CollectionItemID& itemID() const { return m_itemID; }
    const OwnedCopiesDependencies& dependencies() const { return m_dependencies; }

    const std::optional<CollectionItemRecord>& record() const { return m_record; }
    const std::optional<CatalogCardDetail>& catalog() const { return m_catalog; }
    const std::optional<ItemValuation>& valuation() const { return m_valuation; }
    const std::optional<ConditionAnalysisRun>& latestAnalysis() const { return m_latestAnalysis; }
    void setRecord(std::optional<CollectionItemRecord> record);
    void setCatalog(std::optional<CatalogCardDetail> catalog);
    void setValuation(std::optional<ItemValuation> valuation);
    void setLatestAnalysis(std::optional<ConditionAnalysisRun> analysis);

    // Presentation flags for a page that presents the copy's actions; nothing here reads them.
    bool confirmDelete() const { return m_confirmDelete; }
    bool confirmRemovePhoto() const { return m_confirmRemovePhoto; }
    bool showMove() const { return m_showMove; }
    bool showEdit() const { return m_showEdit; }
    bool showManual() const { return m_showManual; }
    void setConfirmDelete(bool value);
    void setConfirmRemovePhoto(bool value);
    void setShowMove(bool value);
    void setShowEdit(bool value);
    void setShowManual(bool value);

    // The record and newest analysis, then, when the copy exists, its catalog detail and valuation. Without a copy the
    // catalog detail and valuation keep what they held.
    QCoro::Task<void> load();

signals:
    void recordChanged();
    void catalogChanged();
    void valuationChanged();
    void latestAnalysisChanged();
    void confirmDeleteChanged();
    void confirmRemovePhotoChanged();
    void showMoveChanged();
    void showEditChanged();
    void showManualChanged();

private:
    const CollectionItemID m_itemID;
    const OwnedCopiesDependencies m_dependencies;
    std::int64_t m_loadGeneration = 0;

    std::optional<CollectionItemRecord> m_record;
    std::optional<CatalogCardDetail> m_catalog;
    bool m_confirmDelete = false;
    bool m_confirmRemovePhoto = false;
    bool m_showMove = false;
    bool m_showEdit = false;
    std::optional<ItemValuation> m_valuation;
    bool m_showManual = false;
    std::optional<ConditionAnalysisRun> m_latestAnalysis;
};

} // namespace tessavane
