/*
 * Shows the settings of the support address and keeps the widgets in step with the settings model.
 * Data flows one way: the handlers change the model or start one of its actions, the model emits
 * changed, and render sets every widget from the model's state. The two confirmation boxes follow
 * the same path, since a button only raises a flag in the model and render opens or drops the box
 * to match. The removal or deletion itself starts only when the box finishes with its destructive
 * button.
 */
#include "features/install/desktop_support_email_settings_section.h"

#include "features/install/desktop_support_email_settings_model.h"
#include "features/install/official_contact_links.h"
#include "ui/concurrency/detached.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessavane {
namespace {

// Marks the labels that applyColors recolours, so a new secondary label needs no entry in a list
// of names.
constexpr const char* secondaryTextProperty = "secondaryText";

QLabel* secondaryLabel(const QString& text, const QFont& font, const char* name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(font);
    label->setWordWrap(true);
    label->setProperty(secondaryTextProperty, true);
    return label;
}

QPushButton* button(const char* key, QWidget* parent)
{
    auto* result = new QPushButton(localizedText(key), parent);
    result->setObjectName(key);
    return result;
}

} // namespace

// Builds the rows with empty status, identifier and message labels; the render call near the end
// gives them their first content. All handlers check the model, as it may be destroyed before this
// section.
DesktopSupportEmailSettingsSection::DesktopSupportEmailSettingsSection(DesktopSupportEmailSettingsModel* model,
                                                                       QWidget* parent)
    : TzDesktopSettingsSection(localizedText("desktop.support_contact_title"), parent)
    , m_model(model)
{
    setObjectName("desktop.support_contact_settings");
    setAccessibleName(localizedText("desktop.support_contact_settings"));
    auto* content = new QWidget(this);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(secondaryLabel(localizedText("desktop.support_contact_settings_body"),
                                     TessavaneTypography::body(), "desktop.support_contact_settings_body", content));
    layout->addWidget(secondaryLabel(localizedText("desktop.support_contact_official_note"),
                                     TessavaneTypography::caption(), "desktop.support_contact_official_note", content));
    layout->addWidget(new OfficialContactLinks(content));
    m_status = secondaryLabel(QString(), TessavaneTypography::caption(), "desktop.support_contact_status", content);
    m_status->setAccessibleDescription(localizedText("desktop.support_contact_status"));
    layout->addWidget(m_status);
    m_identifier =
        secondaryLabel(QString(), TessavaneTypography::caption(), "desktop.support_contact_installation_id", content);
    // Lets the user select and copy the identifier, by mouse or by keyboard.
    m_identifier->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    layout->addWidget(m_identifier);

    m_field = new QLineEdit(content);
    m_field->setObjectName("desktop.support_contact_field");
    m_field->setPlaceholderText(localizedText("desktop.support_contact_field"));
    m_field->setAccessibleName(localizedText("desktop.support_contact_field"));
    m_field->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
    layout->addWidget(m_field);
    m_validation =
        secondaryLabel(QString(), TessavaneTypography::caption(), "desktop.support_contact_validation", content);
    m_validation->setAccessibleDescription(localizedText("desktop.support_contact_validation"));
    layout->addWidget(m_validation);

    auto* buttons = new QHBoxLayout();
    m_registerAgain = button("desktop.support_contact_register_again", content);
    m_save = button("desktop.support_contact_save", content);
    m_remove = button("desktop.support_contact_remove", content);
    m_delete = button("desktop.support_contact_delete_record", content);
    for (auto* each : {m_registerAgain, m_save, m_remove, m_delete}) {
        buttons->addWidget(each, 0, Qt::AlignVCenter);
    }
    buttons->addStretch();
    layout->addLayout(buttons);
    addRow(content);

    // Reacts to textEdited, which reports only what the user types. The setText call in render
    // does not emit it, so the model's own draft is not sent back to it.
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (m_model) {
            m_model->setDraft(text);
        }
    });
    connect(m_save, &QPushButton::clicked, this, [this] {
        if (m_model) {
            detached(m_model->save(), "save the support email settings");
        }
    });
    connect(m_registerAgain, &QPushButton::clicked, this, [this] {
        if (m_model) {
            detached(m_model->registerAgain(), "register the support email again");
        }
    });
    // Raises the flag only; render then opens the confirmation box.
    connect(m_remove, &QPushButton::clicked, this, [this] {
        if (m_model) {
            m_model->setConfirmRemove(true);
        }
    });
    connect(m_delete, &QPushButton::clicked, this, [this] {
        if (m_model) {
            m_model->setConfirmDelete(true);
        }
    });
    if (m_model) {
        connect(m_model, &DesktopSupportEmailSettingsModel::changed, this, &DesktopSupportEmailSettingsSection::render);
    }
    // Until the first reload the model holds an empty record, so this shows the section without
    // identifier; showing the section then loads the real one.
    render();
    applyColors();
}

void DesktopSupportEmailSettingsSection::changeEvent(QEvent* event)
{
    TzDesktopSettingsSection::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        applyColors();
    }
}

// Walks all labels below this section, those of nested widgets included. A label without the
// property gives an invalid variant, which reads as false, and keeps its colour.
void DesktopSupportEmailSettingsSection::applyColors()
{
    for (auto* label : findChildren<QLabel*>()) {
        if (label->property(secondaryTextProperty).toBool()) {
            QPalette palette = label->palette();
            palette.setColor(QPalette::WindowText, TessavaneColor::textSecondary());
            label->setPalette(palette);
        }
    }
}

// The reload emits changed, which leads to render. Text being edited survives a hide and show,
// because reload keeps a draft that is not empty.
void DesktopSupportEmailSettingsSection::showEvent(QShowEvent* event)
{
    TzDesktopSettingsSection::showEvent(event);
    if (m_model) {
        m_model->reload();
    }
}

// Sets every state from scratch, so it can run at any time and any number of times. It also runs
// while the user types, as each edit changes the draft.
void DesktopSupportEmailSettingsSection::render()
{
    if (!m_model) {
        return;
    }
    const DesktopInstallRecord& record = m_model->record();
    const bool removed = record.registration == DesktopInstallRegistrationState::removed;
    m_status->setText(m_model->statusText());
    m_identifier->setVisible(record.id.has_value());
    if (record.id) {
        m_identifier->setText(localizedText("desktop.support_contact_installation_id") + QLatin1Char(' ') +
                              QString::fromStdString(record.id->lowercasedString()));
    }
    m_field->setVisible(!removed);
    // While the user types, field and draft are already equal. Setting the text anyway would move
    // the cursor to the end at every key press in the middle of an address.
    if (m_field->text() != m_model->draft()) {
        m_field->setText(m_model->draft());
    }
    const auto& validation = m_model->validation();
    m_validation->setVisible(validation.has_value());
    m_validation->setText(validation ? localizedText(*validation) : QString());
    // After a removal only Register again is shown. A record with an identifier but no address
    // shows Save and Delete record, without Remove.
    m_registerAgain->setVisible(removed);
    m_save->setVisible(!removed);
    m_remove->setVisible(!removed && record.email.has_value());
    m_delete->setVisible(!removed && record.id.has_value());

    syncConfirmation(m_removeConfirmation, m_model->confirmRemove(), "desktop.support_contact_remove_confirm_title",
                     "desktop.support_contact_remove_confirm_body", "desktop.support_contact_remove");
    syncConfirmation(m_deleteConfirmation, m_model->confirmDelete(), "desktop.support_contact_delete_confirm_title",
                     "desktop.support_contact_delete_confirm_body", "desktop.support_contact_delete_record");
}

// Brings one box in line with its flag: opens it when the flag is set and none is open, drops it
// when the flag is cleared, and otherwise does nothing. The box is passed as a reference to the
// member, so that this method can fill and clear it.
void DesktopSupportEmailSettingsSection::syncConfirmation(QPointer<QMessageBox>& dialog, bool shown,
                                                          const char* titleKey, const char* bodyKey,
                                                          const char* actionKey)
{
    if (!shown) {
        if (dialog) {
            // deleteLater leaves the box alive until the event loop runs again. Without its name,
            // a lookup by name no longer finds it, and the null pointer lets a new box open
            // meanwhile.
            dialog->setObjectName(QString());
            dialog->deleteLater();
            dialog = nullptr;
        }
        return;
    }
    // render runs on every change of the model; without this return each run would stack another
    // box on the first.
    if (dialog) {
        return;
    }
    // Tells the two uses apart by the address of the member, so a caller must pass the member
    // itself and not a copy of the pointer.
    const bool isRemove = &dialog == &m_removeConfirmation;
    // The title is given as text too, because macOS does not show the window title of a message
    // box.
    dialog = new QMessageBox(QMessageBox::Warning, localizedText(titleKey), localizedText(titleKey),
                             QMessageBox::NoButton, this);
    dialog->setObjectName(titleKey);
    dialog->setInformativeText(localizedText(bodyKey));
    dialog->setWindowModality(Qt::WindowModal);
    auto* confirm = dialog->addButton(localizedText(actionKey), QMessageBox::DestructiveRole);
    confirm->setObjectName(actionKey);
    // The reject role makes Escape choose this button, and as default button it also takes Return,
    // so neither key deletes anything.
    auto* cancel = dialog->addButton(localizedText("settings.cancel"), QMessageBox::RejectRole);
    cancel->setObjectName("settings.cancel");
    dialog->setDefaultButton(qobject_cast<QPushButton*>(cancel));
    // Runs for every way of closing the box. The box is captured as its own QPointer, because the
    // member may be cleared before this handler has finished.
    connect(dialog, &QMessageBox::finished, this, [this, isRemove, confirm, box = QPointer<QMessageBox>(dialog)] {
        if (!m_model) {
            return;
        }
        // Must be read before the flag is cleared, as that makes render drop the box. The clicked
        // button is compared because the result code of a box with custom buttons has no fixed
        // meaning.
        const bool confirmed = box && box->clickedButton() == confirm;
        if (isRemove) {
            // Cleared whether confirmed or not; a flag left set would make the next render keep or
            // reopen the box.
            m_model->setConfirmRemove(false);
            if (confirmed) {
                detached(m_model->remove(), "remove the support email");
            }
        } else {
            m_model->setConfirmDelete(false);
            if (confirmed) {
                detached(m_model->deleteRecord(), "delete the support registration");
            }
        }
    });
    // Returns at once, unlike exec, so render is not held up in a nested event loop; the answer
    // arrives through finished.
    dialog->open();
}

} // namespace tessavane
