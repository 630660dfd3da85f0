#pragma once

#include "ui/settings/tz_desktop_settings_components.h"

#include <QPointer>

class QLabel;
class QLineEdit;
class QMessageBox;
class QPushButton;

namespace tessavane {

class DesktopSupportEmailSettingsModel;

// The settings section of the installation registration: status, identifier, the support address with Save,
// Remove and Delete record, or Register again after a deletion. Reloads each time it comes on screen.
class DesktopSupportEmailSettingsSection : public TzDesktopSettingsSection {
    Q_OBJECT

public:
    explicit DesktopSupportEmailSettingsSection(DesktopSupportEmailSettingsModel* model, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void render();
    void applyColors();
    void syncConfirmation(QPointer<QMessageBox>& dialog, bool shown, const char* titleKey, const char* bodyKey,
                          const char* actionKey);

    QPointer<DesktopSupportEmailSettingsModel> m_model;
    QLabel* m_status = nullptr;
    QLabel* m_identifier = nullptr;
    QLineEdit* m_field = nullptr;
    QLabel* m_validation = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_remove = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_registerAgain = nullptr;
    QPointer<QMessageBox> m_removeConfirmation;
    QPointer<QMessageBox> m_deleteConfirmation;
};

} // namespace tessavane
