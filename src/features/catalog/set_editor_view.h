#pragma once

#include "features/catalog/set_editor_view_model.h"
#include "foundation/ids/typed_id.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace tessavane {

class CatalogImageLoading;
class CatalogLogoArtwork;
class TessavaneFilePanels;
class UserActionFeedbackCenter;

// The set editor sheet: a thin form over SetEditorViewModel, with the logo, the set's information and its provider
// rows; it closes itself after a successful save. Without services it shows its progress indicator and Cancel.
class SetEditorView : public QDialog {
    Q_OBJECT

public:
    SetEditorView(std::optional<SetEditorServices> services, SetID setID, std::function<void()> onFinished,
                  UserActionFeedbackCenter* feedback = nullptr, TessavaneFilePanels* panels = nullptr,
                  std::shared_ptr<const CatalogImageLoading> loading = nullptr, QWidget* parent = nullptr);

    // None until the sheet is first shown with services.
    SetEditorViewModel* model() const { return m_model; }
    // Saves; on success shows the "feedback.set_saved" banner, calls the finish action and closes the sheet.
    QCoro::Task<void> save();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildForm();
    void render();

    std::optional<SetEditorServices> m_services;
    SetID m_setID;
    std::function<void()> m_onFinished;
    UserActionFeedbackCenter* m_feedback;
    TessavaneFilePanels* m_panels;
    std::shared_ptr<const CatalogImageLoading> m_loading;
    QPointer<SetEditorViewModel> m_model;
    QStackedWidget* m_content = nullptr;
    QPushButton* m_save = nullptr;
    CatalogLogoArtwork* m_logo = nullptr;
    QPushButton* m_removeImage = nullptr;
    QLineEdit* m_title = nullptr;
    QComboBox* m_series = nullptr;
    QCheckBox* m_hasReleaseDate = nullptr;
    QDateEdit* m_releaseDate = nullptr;
    QLineEdit* m_count = nullptr;
    QLabel* m_cardsInCatalog = nullptr;
    QLabel* m_providerID = nullptr;
    QLabel* m_lastSynced = nullptr;
    QLabel* m_note = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_error = nullptr;
    QPushButton* m_resync = nullptr;
    QPushButton* m_restore = nullptr;
};

} // namespace tessavane
