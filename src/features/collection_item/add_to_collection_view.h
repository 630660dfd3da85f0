#pragma once

#include "features/collection_item/catalog_card_page_factory.h"
#include "features/collection_item/collection_item_model_services.h"
#include "foundation/time/timer_source.h"
#include "models/card_details/card_detail_origin.h"
#include "models/catalog/catalog_card.h"
#include "models/collection/collection_commit.h"
#include "services/collection/collection_item_photo_service.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QMessageBox;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace tessavane {

class AddToCollectionViewModel;
class CollectionItemForm;
class ItemSheetDialog;
class NavigationPath;
class ScanCaptureCommitGate;

// What the add sheet reaches outside its inputs. Without `services` no model is ever created.
struct AddToCollectionViewServices {
    std::optional<CollectionItemModelServices> services;
    // The shared gate when null.
    ScanCaptureCommitGate* confirmationGate = nullptr;
    // Times the automatic close; Qt timers when null.
    std::shared_ptr<TimerSource> timers;
    // Builds the card page pushed inside the sheet; an empty card page when unset.
    CatalogCardPageFactory cardPage;
};

// The sheet through which one catalog card becomes an owned copy, over one add model: the form (header, item form,
// error line) with Cancel and Add, the existing-copy dialog, the progress of an automatic scan commit and the
// confirmation. After a confirmed automatic commit whose scan review is complete it closes itself 0.75 s later; a
// close by other means, or the sheet going, cancels that. Widgets carry "addToCollection.<part>" object names.
class AddToCollectionView : public QWidget {
    Q_OBJECT

public:
    enum class Content {
        form,
        progress,
        confirmation,
    };

    static constexpr std::chrono::milliseconds autoDismissDelay{750};

    // `existingModel`, when given, is used instead of a model of the sheet's own; it must outlive the sheet.
    // `onScanAnother`, when given, replaces the close at the end of an interactive review.
    AddToCollectionView(CatalogCardDetail detail, bool fromScanner, bool compactForm,
                        std::optional<CollectionScanAttachment> scanAttachment, CollectionCommitMode commitMode,
                        AddToCollectionViewModel* existingModel, std::function<void()> onScanAnother,
                        AddToCollectionViewServices services, QWidget* parent = nullptr);
    ~AddToCollectionView() override;

    // Closes the presenting sheet; nothing by default.
    void setDismiss(std::function<void()> dismiss) { m_dismiss = std::move(dismiss); }

    // The sheet's start task: creates or adopts the model once, then loads it.
    QCoro::Task<void> start();

    AddToCollectionViewModel* model() const { return m_model; }
    CollectionItemForm* form() const { return m_form; }
    Content content() const { return m_content; }
    QString navigationTitle() const;
    // The existing-copy dialog while shown.
    QMessageBox* existingChoices() const;
    // The text of the last accessibility alert; empty before any.
    const QString& announcement() const { return m_announcement; }
    bool hasPendingAutoDismiss() const { return m_autoDismiss != nullptr; }
    bool blocksImplicitDismiss() const;
    QPushButton* cancelButton() const { return m_cancel; }
    // The sheet's own stack of pushed card pages.
    NavigationPath& path() const { return *m_path; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void adopt(AddToCollectionViewModel* model);
    void buildFormPage();
    void buildProgressPage();
    void buildConfirmationPage();
    void buildForm();
    void sync();
    void syncExistingChoices();
    void syncPriceMessages();
    void reactToDidSave();
    void announce();
    void scheduleAutoDismiss();
    void openCard();
    void syncPath();
    QCoro::Task<void> add(bool forceNew, bool increment);
    QCoro::Task<void> finishReview();
    void dismiss();

    const CatalogCardDetail m_detail;
    const bool m_fromScanner;
    const bool m_compactForm;
    const std::optional<CollectionScanAttachment> m_scanAttachment;
    const CollectionCommitMode m_commitMode;
    QPointer<AddToCollectionViewModel> m_existingModel;
    std::function<void()> m_onScanAnother;
    AddToCollectionViewServices m_services;
    std::function<void()> m_dismiss;

    QPointer<AddToCollectionViewModel> m_model;
    bool m_started = false;
    Content m_content = Content::form;
    QString m_announcement;
    std::unique_ptr<TimerSource::Timer> m_autoDismiss;
    NavigationPath* m_path = nullptr;

    QStackedWidget* m_navigation = nullptr;
    QWidget* m_root = nullptr;
    QStackedWidget* m_pages = nullptr;
    QVBoxLayout* m_formLayout = nullptr;
    CollectionItemForm* m_form = nullptr;
    QLabel* m_error = nullptr;
    QWidget* m_toolbar = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_addButton = nullptr;
    QLabel* m_confirmationTitle = nullptr;
    QLabel* m_confirmationDetail = nullptr;
    QWidget* m_confirmationButtons = nullptr;
    QPushButton* m_done = nullptr;
    QPointer<QMessageBox> m_existingChoices;
    QWidget* m_cardPage = nullptr;
};

// Presents the add sheet over `window`, sized from the screen and the application's windows.
ItemSheetDialog* presentAddToCollectionSheet(QWidget* window, AddToCollectionView* view);

} // namespace tessavane
