#pragma once

#include "features/pricing/manual_value_view_model.h"

#include <QWidget>

#include <functional>

class QAbstractButton;
class QComboBox;
class QLineEdit;

namespace tessavane {

class ItemSheetDialog;

// The sheet content in which the user sets how one owned copy is valued: source, manual value, currency, notes and,
// for a graded copy, how the grade counts. Cancel closes it without writing; Save writes and closes on success,
// and stays open with everything entered when saving fails.
class ManualValueView : public QWidget {
    Q_OBJECT

public:
    ManualValueView(CollectionItem item, std::shared_ptr<SQLiteCardRepository> store,
                    UserActionFeedbackCenter* feedback, QWidget* parent = nullptr);

    ManualValueViewModel& model() const { return *m_model; }
    // Closes the presenting sheet.
    void setDismiss(std::function<void()> dismiss) { m_dismiss = std::move(dismiss); }

    QComboBox* sourcePicker() const { return m_source; }
    QLineEdit* amountField() const { return m_amount; }
    QAbstractButton* saveButton() const { return m_save; }
    QAbstractButton* cancelButton() const { return m_cancel; }

    QCoro::Task<void> save();

private:
    void dismiss();

    ManualValueViewModel* m_model;
    std::function<void()> m_dismiss;
    QComboBox* m_source = nullptr;
    QLineEdit* m_amount = nullptr;
    QComboBox* m_currency = nullptr;
    QLineEdit* m_notes = nullptr;
    QComboBox* m_gradedMode = nullptr;
    QAbstractButton* m_save = nullptr;
    QAbstractButton* m_cancel = nullptr;
};

// Shows the editor for the copy in a window-modal sheet over `window`; `closed` is called once when it goes.
ItemSheetDialog* presentManualValueSheet(QWidget* window, const CollectionItem& item,
                                         std::shared_ptr<SQLiteCardRepository> store,
                                         UserActionFeedbackCenter* feedback, std::function<void()> closed);

} // namespace tessavane
