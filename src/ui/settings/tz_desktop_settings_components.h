#pragma once

#include "foundation/localization/localizable_resource.h"

#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace tessavane {

// The pieces of the desktop settings pages: a titled card of rows, each row a 200 pt title column and a control.

// A heading over a surface card that stacks its rows 12 pt apart inside 16 pt of padding.
class TzDesktopSettingsSection : public QWidget {
    Q_OBJECT

public:
    explicit TzDesktopSettingsSection(const QString& title, QWidget* parent = nullptr);

    void addRow(QWidget* row);
    QWidget* titleLabel() const { return m_title; }
    QWidget* card() const { return m_card; }

private:
    QWidget* m_title;
    QWidget* m_card;
    QVBoxLayout* m_rows;
};

// The generic row: the title, wrapping inside exactly 200 pt, then the control, then free space. Read by
// accessibility as one element named by the title.
class TzDesktopSettingsRow : public QWidget {
    Q_OBJECT

public:
    static constexpr int titleWidth = 200;

    TzDesktopSettingsRow(const LocalizableResource& title, QWidget* control, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return m_title; }
    QWidget* control() const { return m_control; }

private:
    QLabel* m_title;
    QWidget* m_control;
};

// A switch in a 220 pt frame.
class TzDesktopSettingsToggleRow : public TzDesktopSettingsRow {
    Q_OBJECT

public:
    TzDesktopSettingsToggleRow(const LocalizableResource& title, bool isOn, QWidget* parent = nullptr);

    bool isOn() const;
    void setOn(bool on);
    QCheckBox* toggle() const;

signals:
    // The user flipped the switch.
    void toggled(bool on);
};

// A pop-up menu of choices in a 220 pt frame; each option carries the value it stands for.
class TzDesktopSettingsPickerRow : public TzDesktopSettingsRow {
    Q_OBJECT

public:
    struct Option {
        QString title;
        QVariant tag;
    };

    TzDesktopSettingsPickerRow(const LocalizableResource& title, std::vector<Option> options, const QVariant& selection,
                               QWidget* parent = nullptr);

    QVariant selection() const;
    // A value no option carries shows no choice.
    void setSelection(const QVariant& selection);
    QComboBox* menu() const;

signals:
    // The user picked the option carrying `selection`.
    void selectionChanged(const QVariant& selection);
};

// A read-only value, shown as given, wrapping within 320 pt and selectable for copying.
class TzDesktopSettingsValueRow : public TzDesktopSettingsRow {
    Q_OBJECT

public:
    static constexpr int valueWidth = 320;

    TzDesktopSettingsValueRow(const LocalizableResource& title, const QString& value, QWidget* parent = nullptr);

    void setValue(const QString& value);
    QLabel* valueLabel() const;
};

// One stored credential: its status, a masked entry with a save button (disabled while the entry is empty) and,
// while a credential is stored, a destructive clear button. It never reads or stores the credential itself: the
// caller reads the entry on save and updates the status and `isConfigured`.
class TzDesktopCredentialRow : public QWidget {
    Q_OBJECT

public:
    static constexpr int fieldWidth = 360;

    TzDesktopCredentialRow(const LocalizableResource& title, const LocalizableResource& status,
                           const LocalizableResource& fieldTitle, bool isConfigured, QWidget* parent = nullptr);

    QString secret() const;
    void setSecret(const QString& secret);
    void setStatus(const LocalizableResource& status);
    bool isConfigured() const { return m_configured; }
    void setConfigured(bool configured);
    void setOnSave(std::function<void()> action) { m_onSave = std::move(action); }
    void setOnClear(std::function<void()> action) { m_onClear = std::move(action); }

    QLineEdit* secretField() const { return m_field; }
    QAbstractButton* saveButton() const { return m_save; }
    QAbstractButton* clearButton() const { return m_clear; }
    TzDesktopSettingsValueRow* statusRow() const { return m_statusRow; }
    // Shown only while a credential is stored.
    TzDesktopSettingsRow* clearRow() const { return m_clearRow; }

signals:
    void secretChanged(const QString& secret);

private:
    TzDesktopSettingsValueRow* m_statusRow;
    QLineEdit* m_field;
    QAbstractButton* m_save;
    QAbstractButton* m_clear;
    TzDesktopSettingsRow* m_clearRow;
    bool m_configured;
    std::function<void()> m_onSave;
    std::function<void()> m_onClear;
};

} // namespace tessavane
