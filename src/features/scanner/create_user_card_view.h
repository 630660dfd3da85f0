#pragma once

#include "models/scanning/user_created_card_draft.h"

#include <QCoroTask>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QFormLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace tessavane {

// The form that turns a scan which matched nothing into a card of the user's own: the scanned image, every editable
// field of the prefilled draft with a badge saying how far text recognition could be trusted, and Cancel and Save
// (Escape and Return). It stores nothing itself: Save hands the whole edited draft to `onSave`, one save at a time,
// and asks to be dismissed only when that answered true. Widgets carry "createUserCard.<field>" object names.
class CreateUserCardView : public QWidget {
    Q_OBJECT

public:
    using SaveAction = std::function<QCoro::Task<bool>(UserCreatedCardDraft)>;

    // The longest side a preview is decoded at, and the most it is shown at.
    static constexpr double previewMaxPixel = 4096;
    static constexpr int previewMaxHeight = 220;

    CreateUserCardView(UserCreatedCardDraft initial, std::optional<std::vector<std::uint8_t>> imageData,
                       SaveAction onSave, QWidget* parent = nullptr);
    ~CreateUserCardView() override;

    const UserCreatedCardDraft& draft() const { return m_draft; }
    bool isSaving() const { return m_isSaving; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* cancelButton() const { return m_cancel; }
    // None when the image bytes give no picture.
    QLabel* imageLabel() const { return m_image; }

    // The localization key of the badge a provenance shows; none for blank.
    static std::optional<std::string> badgeKey(OCRFieldProvenance provenance);

    // Both do nothing while a save is in flight, apart from Cancel.
    QCoro::Task<void> save();
    void cancel();

Q_SIGNALS:
    // The presenter closes the sheet.
    void dismissRequested();
    void isSavingChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildImage(QVBoxLayout* layout, const std::optional<std::vector<std::uint8_t>>& imageData);
    QFormLayout* addSection(QVBoxLayout* layout, const char* headerKey);
    void addTextRow(QFormLayout* form, const char* labelKey, const char* field,
                    std::string UserCreatedCardDraft::*member, bool showsBadge = true);
    void addTypePicker(QFormLayout* form);
    void addLongTextRow(QFormLayout* form, const char* labelKey, const char* field,
                        std::string UserCreatedCardDraft::*member);
    void addToggle(QFormLayout* form, const char* labelKey, const char* field, bool UserCreatedCardDraft::*member);
    QWidget* buildCommandBar();
    void normalizeType();
    void setSaving(bool saving);
    void refreshSaveEnabled();

    UserCreatedCardDraft m_draft;
    SaveAction m_onSave;
    bool m_isSaving = false;
    QLabel* m_image = nullptr;
    QComboBox* m_type = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_save = nullptr;
};

} // namespace tessavane
