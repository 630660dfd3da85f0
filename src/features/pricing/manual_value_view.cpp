/*
 * Builds the form that edits how one copy is valued and shows it in a sheet. Each input is filled
 * from the view model at construction and writes the user's changes back to it, so the model holds
 * the whole entry when Save runs. One change travels the other way: typing an amount can switch
 * the model's source to manual, and preferenceChanged then moves the source picker. Cancel and a
 * successful save both end in dismiss, whose function presentManualValueSheet installs after
 * building the sheet, since the sheet needs the view first.
 */
#include "features/pricing/manual_value_view.h"

#include "features/collection_item/item_sheet_dialog.h"
#include "features/feedback/user_action_feedback_banner.h"
#include "features/feedback/user_action_feedback_overlay.h"
#include "ui/concurrency/detached.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/tessavane_typography.h"

#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessavane {
namespace {

// The switch has no default label, so a compiler that warns about unhandled enumerators points
// here when a mode is added. The return after it covers a value outside the enumerators.
const char* gradedModeKey(GradedValuationMode mode)
{
    switch (mode) {
    case GradedValuationMode::unavailable:
        return "pricing.unavailable_mode";
    case GradedValuationMode::rawReference:
        return "pricing.raw_reference_mode";
    case GradedValuationMode::manual:
        return "pricing.manual_value";
    case GradedValuationMode::gradedProvider:
        return "pricing.graded_mode";
    }
    return "pricing.unavailable_mode";
}

} // namespace

ManualValueView::ManualValueView(CollectionItem item, std::shared_ptr<SQLiteCardRepository> store,
                                 UserActionFeedbackCenter* feedback, QWidget* parent)
    : QWidget(parent)
    , m_model(new ManualValueViewModel(std::move(item), std::move(store), feedback, this))
{
    setObjectName(QStringLiteral("pricing.manualValue"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(16);
    auto* title = new QLabel(localizedText("pricing.set_manual_value"), this);
    title->setFont(TessavaneTypography::headline());
    layout->addWidget(title);

    auto* form = new QFormLayout;
    form->setSpacing(10);
    m_source = new QComboBox(this);
    m_source->setObjectName(QStringLiteral("pricing.manualValue.source"));
    m_source->addItem(localizedText("pricing.automatic"), static_cast<int>(ItemValuationPreference::automatic));
    m_source->addItem(localizedText("pricing.manual_value"), static_cast<int>(ItemValuationPreference::manual));
    // Looked up by the stored enum value rather than by position, so the entries can be reordered
    // freely.
    m_source->setCurrentIndex(m_source->findData(static_cast<int>(m_model->preference)));
    // activated reports only a choice made by the user. The setCurrentIndex calls here and in the
    // preferenceChanged handler therefore never write back into the model.
    connect(m_source, &QComboBox::activated, this, [this](int index) {
        m_model->preference = static_cast<ItemValuationPreference>(m_source->itemData(index).toInt());
    });
    form->addRow(localizedText("pricing.valuation_source"), m_source);

    m_amount = new QLineEdit(QString::fromStdString(m_model->amount), this);
    m_amount->setObjectName(QStringLiteral("pricing.manualValue.amount"));
    m_amount->setPlaceholderText(localizedText("pricing.set_manual_value"));
    // textChanged also fires for setText, which textEdited does not, so the model follows the
    // field however it is filled. On a keystroke both handlers store the same text, so their order
    // does not matter.
    connect(m_amount, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_model->amount = text.toStdString(); });
    // Only real typing goes through editAmount and may switch the source; filling the field from
    // code leaves the source alone.
    connect(m_amount, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_model->editAmount(text.toStdString()); });
    connect(m_model, &ManualValueViewModel::preferenceChanged, this,
            [this] { m_source->setCurrentIndex(m_source->findData(static_cast<int>(m_model->preference))); });
    form->addRow(localizedText("pricing.set_manual_value"), m_amount);

    m_currency = new QComboBox(this);
    m_currency->setObjectName(QStringLiteral("pricing.manualValue.currency"));
    for (const auto& code : m_model->currencyChoices()) {
        m_currency->addItem(QString::fromStdString(code));
    }
    // On a list that is not editable this selects the matching entry. There is one, because
    // currencyChoices adds the model's currency when it is not among the fixed codes.
    m_currency->setCurrentText(QString::fromStdString(m_model->currency));
    connect(m_currency, &QComboBox::activated, this,
            [this](int index) { m_model->currency = m_currency->itemText(index).toStdString(); });
    form->addRow(localizedText("settings.preferred_currency"), m_currency);

    m_notes = new QLineEdit(QString::fromStdString(m_model->notes), this);
    m_notes->setObjectName(QStringLiteral("pricing.manualValue.notes"));
    m_notes->setPlaceholderText(localizedText("pricing.manual_notes"));
    connect(m_notes, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_model->notes = text.toStdString(); });
    form->addRow(localizedText("pricing.manual_notes"), m_notes);

    // For an ungraded copy the picker stays null and the model keeps the mode it was seeded with,
    // which a save writes back unchanged.
    if (m_model->item().isGraded) {
        m_gradedMode = new QComboBox(this);
        m_gradedMode->setObjectName(QStringLiteral("pricing.manualValue.gradedMode"));
        for (const GradedValuationMode mode : ManualValueViewModel::offeredGradedModes) {
            m_gradedMode->addItem(localizedText(gradedModeKey(mode)), static_cast<int>(mode));
        }
        // A mode that is not offered stays selected, unnamed, until the user picks one.
        m_gradedMode->setCurrentIndex(m_gradedMode->findData(static_cast<int>(m_model->gradedMode)));
        // Since this runs only on a user's choice, a copy in gradedProvider mode shows no
        // selection and still keeps that mode through a save that leaves the picker alone.
        connect(m_gradedMode, &QComboBox::activated, this, [this](int index) {
            m_model->gradedMode = static_cast<GradedValuationMode>(m_gradedMode->itemData(index).toInt());
        });
        form->addRow(localizedText("pricing.graded_mode"), m_gradedMode);
    }
    layout->addLayout(form);
    layout->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(localizedText("settings.cancel"), this);
    cancel->setObjectName(QStringLiteral("pricing.manualValue.cancel"));
    auto* save = new QPushButton(localizedText("collection.save"), this);
    save->setObjectName(QStringLiteral("pricing.manualValue.save"));
    // Return in one of the text fields then triggers Save rather than Cancel.
    save->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(save);
    layout->addLayout(buttons);
    m_cancel = cancel;
    m_save = save;
    connect(cancel, &QPushButton::clicked, this, &ManualValueView::dismiss);
    // The explicit this-> is needed because the local button named save hides the method.
    connect(save, &QPushButton::clicked, this, [this] { detached(this->save(), "save the manual value sheet"); });
}

QCoro::Task<void> ManualValueView::save()
{
    // The view can be destroyed while the save is suspended. The pointer then reads null and the
    // code after the wait leaves the view alone.
    const QPointer<ManualValueView> self(this);
    QCoro::Task<bool> saving = m_model->save();
    const bool saved = co_await saving;
    // A failed save skips this, so the sheet stays open with the entry intact.
    if (saved && self) {
        self->dismiss();
    }
}

void ManualValueView::dismiss()
{
    if (m_dismiss) {
        m_dismiss();
    }
}

ItemSheetDialog* presentManualValueSheet(QWidget* window, const CollectionItem& item,
                                         std::shared_ptr<SQLiteCardRepository> store,
                                         UserActionFeedbackCenter* feedback, std::function<void()> closed)
{
    auto* view = new ManualValueView(item, std::move(store), feedback);
    auto* sheet = new ItemSheetDialog(window, "pricing.manualValue.sheet", view, {420, 480, 560, 320, 380, 560});
    if (feedback) {
        new UserActionFeedbackOverlay(sheet, feedback);
    }
    // The view refers to the sheet through a QPointer, which reads null once the sheet is
    // destroyed, instead of keeping a raw pointer.
    view->setDismiss([sheet = QPointer<QObject>(sheet)] { dismissItemSheet(sheet.data()); });
    // Each connection below stores its own copy of the lambda. The shared pointer lets both copies
    // see the same function, so whichever signal comes first uses it up for the other.
    auto pending = std::make_shared<std::function<void()>>(std::move(closed));
    const auto once = [pending] {
        if (*pending) {
            // Moved out and cleared before it runs: if the callback itself deletes the sheet,
            // destroyed arrives during the call, finds nothing pending and does not run it a
            // second time.
            const auto run = std::move(*pending);
            *pending = nullptr;
            run();
        }
    };
    QObject::connect(sheet, &QDialog::finished, sheet, once);
    // Covers a sheet that is deleted without finishing, for example together with its parent.
    QObject::connect(sheet, &QObject::destroyed, once);
    // open returns at once instead of waiting for the sheet to close, so the caller learns of the
    // end only through the callback.
    sheet->open();
    return sheet;
}

} // namespace tessavane
