#pragma once

#include "features/owned_copies/owned_copies_dependencies.h"
#include "foundation/ids/typed_id.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QScrollArea;

namespace tessavane {

class CatalogVirtualGrid;
class OwnedCopiesViewModel;

// The page listing every owned copy of a card (of one print variant when given), newest first: the count, then one
// row per loaded copy, made only while in view. Each time the page comes on screen it makes its model once
// (registered with the memory service, which holds it weakly) and loads the first page; a row near the end of the
// loaded copies asks for the next page; leaving the screen gives the loaded copies back. Choosing a row calls
// `openCopy`. Without dependencies the page stays empty. Identifier: "ownedCopies.root".
class OwnedCopiesView : public QWidget {
    Q_OBJECT

public:
    OwnedCopiesView(CardID cardID, std::optional<CardVariantID> variantID,
                    std::optional<OwnedCopiesDependencies> dependencies,
                    std::function<void(const CollectionItemID&)> openCopy, QWidget* parent = nullptr);
    ~OwnedCopiesView() override;

    OwnedCopiesViewModel* model() const;
    CatalogVirtualGrid* rows() const { return m_rows; }

    // The page's task: makes the model when there is none, then loads the first page.
    QCoro::Task<void> start();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void showRecords();
    void showCount();

    const CardID m_cardID;
    const std::optional<CardVariantID> m_variantID;
    const std::optional<OwnedCopiesDependencies> m_dependencies;
    std::function<void(const CollectionItemID&)> m_openCopy;
    QPointer<OwnedCopiesViewModel> m_model;

    QLabel* m_count = nullptr;
    QScrollArea* m_scroll = nullptr;
    CatalogVirtualGrid* m_rows = nullptr;
};

} // namespace tessavane
