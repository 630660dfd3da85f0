#pragma once

#include "features/collection_item/collection_item_model_services.h"
#include "foundation/ids/typed_id.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace tessavane {

class CollectionItemForm;
class EditCollectionItemViewModel;
class ItemSheetDialog;
class UserActionFeedbackCenter;

// The edit sheet of one owned copy: a header, the structured item form with the error line in a scroll area, and
// the Cancel (Escape) and Save (Return) footer. Without the services the sheet stays empty and creates no model.
// Each showing loads the copy again. Widgets carry "editCollectionItem.<part>" object names.
class EditCollectionItemView : public QWidget {
    Q_OBJECT

public:
    EditCollectionItemView(CollectionItemID itemID, std::optional<CollectionItemModelServices> services,
                           UserActionFeedbackCenter* feedback = nullptr, QWidget* parent = nullptr);
    ~EditCollectionItemView() override;

    // Closes the presenting sheet; nothing by default.
    void setDismiss(std::function<void()> dismiss) { m_dismiss = std::move(dismiss); }

    // The sheet's start task: creates the model once, then loads it.
    QCoro::Task<void> start();
    // The Save button: saves, then closes with a success banner, or stays with the message (and an error banner
    // unless the grade was refused).
    QCoro::Task<void> saveAndDismiss();

    EditCollectionItemViewModel* model() const { return m_model; }
    CollectionItemForm* form() const { return m_form; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void adopt(EditCollectionItemViewModel* model);
    void syncForm();
    void syncError();
    void syncPriceMessages();
    void dismiss();

    const CollectionItemID m_itemID;
    std::optional<CollectionItemModelServices> m_services;
    UserActionFeedbackCenter* m_feedback;
    std::function<void()> m_dismiss;
    QPointer<EditCollectionItemViewModel> m_model;

    QVBoxLayout* m_contentLayout = nullptr;
    CollectionItemForm* m_form = nullptr;
    QLabel* m_error = nullptr;
};

// Presents the edit sheet of `itemID` over `window`, sized from the screen and the application's windows.
ItemSheetDialog* presentEditCollectionItemSheet(QWidget* window, CollectionItemID itemID,
                                                std::optional<CollectionItemModelServices> services,
                                                UserActionFeedbackCenter* feedback);

} // namespace tessavane
