/*
 * Builds the edit sheet's widgets and keeps them in step with a view model that is created when
 * the sheet is first shown. Showing starts a load; the model's signals then drive the sync
 * methods, which copy its state into the widgets. The form appears with the first draft and is
 * refreshed from then on, while its edits travel back through a binding. Saving is a coroutine
 * that checks after its wait that view and model still exist, and closing goes through the
 * callback given to setDismiss.
 */
#include "features/collection_item/edit_collection_item_view.h"

#include "features/collection_item/collection_item_form.h"
#include "features/collection_item/edit_collection_item_layout.h"
#include "features/collection_item/edit_collection_item_view_model.h"
#include "features/collection_item/item_sheet_dialog.h"
#include "features/feedback/user_action_feedback_center.h"
#include "ui/components/desktop_brand_label.h"
#include "ui/concurrency/detached.h"
#include "ui/layout/desktop_page_scroll.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/brand_text_color.h"
#include "ui/theme/tessavane_chrome.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>

#include <utility>

namespace tessavane {
namespace {

QFrame* editCollectionItemViewDivider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    return line;
}

} // namespace

// Builds only the fixed parts. The form is added by syncForm once a draft exists, and a null
// feedback center is replaced by the shared uninjected one, so m_feedback is never null.
EditCollectionItemView::EditCollectionItemView(CollectionItemID itemID,
                                               std::optional<CollectionItemModelServices> services,
                                               UserActionFeedbackCenter* feedback, QWidget* parent)
    : QWidget(parent)
    , m_itemID(std::move(itemID))
    , m_services(std::move(services))
    , m_feedback(feedback ? feedback : &UserActionFeedbackCenter::uninjected())
{
    setObjectName(QStringLiteral("editCollectionItem.root"));
    // Without this a child widget leaves its background to the parent, and the palette color set
    // next would not be painted.
    setAutoFillBackground(true);
    followBrandColor(this, QPalette::Window, &TessavaneColor::background);

    // Read once, so an open sheet keeps its inset even if the windows around it change size.
    const int inset = EditCollectionItemLayout::horizontalInset(PresentationSpace::current());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("editCollectionItem.header"));
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(inset, 16, inset, 16);
    auto* title = desktopBrandLabel(localizedText("collection.edit"), TessavaneTypography::headline(),
                                    &TessavaneColor::textPrimary, header);
    title->setObjectName(QStringLiteral("editCollectionItem.title"));
    headerLayout->addWidget(title);
    headerLayout->addStretch(1);
    layout->addWidget(header);
    layout->addWidget(editCollectionItemViewDivider(this));

    auto* scroll = new DesktopPageScroll(nullptr, PageScrollSettings::form(), this);
    scroll->setObjectName(QStringLiteral("editCollectionItem.scroll"));
    auto* content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("editCollectionItem.content"));
    m_contentLayout = new QVBoxLayout(content);
    m_contentLayout->setContentsMargins(inset, 11, inset, 26);
    m_contentLayout->setSpacing(26);
    m_error = desktopBrandLabel(QString(), TessavaneTypography::body(), &TessavaneColor::error, content);
    m_error->setObjectName(QStringLiteral("editCollectionItem.error"));
    m_error->setWordWrap(true);
    m_error->hide();
    m_contentLayout->addWidget(m_error);
    // Takes up the spare height below the error line, so the form and the message stay at the top
    // of a tall sheet.
    m_contentLayout->addStretch(1);
    scroll->setContent(content);
    applyTessavaneFormChrome(scroll);
    // The stretch factor gives extra height to the scroll area; header and footer keep their own.
    layout->addWidget(scroll, 1);
    layout->addWidget(editCollectionItemViewDivider(this));

    auto* footer = new QWidget(this);
    footer->setObjectName(QStringLiteral("editCollectionItem.footer"));
    footer->setAutoFillBackground(true);
    followBrandColor(footer, QPalette::Window, &TessavaneColor::surface);
    auto* footerLayout = new QHBoxLayout(footer);
    footerLayout->setContentsMargins(inset, 14, inset, 14);
    footerLayout->setSpacing(12);
    footerLayout->addStretch(1);
    auto* cancel = new QPushButton(localizedText("settings.cancel"), footer);
    cancel->setObjectName(QStringLiteral("editCollectionItem.cancel"));
    auto* save = new QPushButton(localizedText("collection.save"), footer);
    save->setObjectName(QStringLiteral("editCollectionItem.save"));
    // Set while the view has no dialog yet. ItemSheetDialog searches its content for this flag on
    // construction and then takes the button over for Return.
    save->setDefault(true);
    footerLayout->addWidget(cancel);
    footerLayout->addWidget(save);
    layout->addWidget(footer);

    connect(cancel, &QPushButton::clicked, this, [this] { dismiss(); });
    connect(save, &QPushButton::clicked, this, [this] { detached(saveAndDismiss(), "save the edited copy"); });
    // Goes through the button's click, so key and button share one path. The context limits the
    // shortcut to times when the focus is in this view or one of its children.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, cancel, &QPushButton::click);
    // Qt tells the main Return key from the keypad's Enter, so each needs its own shortcut.
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* confirm = new QShortcut(QKeySequence(key), this);
        confirm->setContext(Qt::WidgetWithChildrenShortcut);
        connect(confirm, &QShortcut::activated, save, &QPushButton::click);
    }
}

EditCollectionItemView::~EditCollectionItemView() = default;

void EditCollectionItemView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    detached(start(), "start the edit sheet");
}

// A later showing finds m_model set and only loads again, so the form and the connections are made
// once. Nothing after the wait touches this view, which may be gone by then.
QCoro::Task<void> EditCollectionItemView::start()
{
    if (!m_services) {
        co_return;
    }
    if (!m_model) {
        adopt(new EditCollectionItemViewModel(m_itemID, *m_services, this));
    }
    const QPointer<EditCollectionItemViewModel> model = m_model;
    co_await model->load();
}

// Must run before load(), whose signals would otherwise find no listener. The two sync calls at
// the end pick up whatever state the model already has.
void EditCollectionItemView::adopt(EditCollectionItemViewModel* model)
{
    m_model = model;
    connect(model, &EditCollectionItemViewModel::draftChanged, this, [this] { syncForm(); });
    // One handler serves all five lists because the context is rebuilt whole. A list that arrives
    // before the form exists needs no handling: syncForm passes the full context when it creates
    // the form.
    const auto refreshContext = [this] {
        if (m_form && m_model) {
            m_form->setContext(m_model->formContext());
        }
    };
    connect(model, &EditCollectionItemViewModel::variantsChanged, this, refreshContext);
    connect(model, &EditCollectionItemViewModel::conditionsChanged, this, refreshContext);
    connect(model, &EditCollectionItemViewModel::languagesChanged, this, refreshContext);
    connect(model, &EditCollectionItemViewModel::companiesChanged, this, refreshContext);
    connect(model, &EditCollectionItemViewModel::locationsChanged, this, refreshContext);
    connect(model, &EditCollectionItemViewModel::errorMessageChanged, this, [this] { syncError(); });
    connect(model, &EditCollectionItemViewModel::priceMessagesChanged, this, [this] { syncPriceMessages(); });
    syncForm();
    syncError();
}

void EditCollectionItemView::syncForm()
{
    if (!m_model || !m_model->draft()) {
        return;
    }
    // The existing form is kept and told to read the binding again. An edit made in the form also
    // ends here: its setter calls setDraft, which signals draftChanged before it returns.
    if (m_form) {
        m_form->refresh();
        return;
    }
    // The binding holds a weak pointer, so the form may still call it after the model is gone:
    // reading then gives a blank draft and writing does nothing.
    const QPointer<EditCollectionItemViewModel> model = m_model;
    CollectionItemDraftBinding binding{
        [model] { return model && model->draft() ? *model->draft() : EditCollectionItemViewModel::blankDraft(); },
        [model](const CollectionItemDraft& draft) {
            if (model) {
                model->setDraft(draft);
            }
        }};
    m_form = new CollectionItemForm(std::move(binding), m_model->formContext(), false,
                                    CollectionItemFormPresentation::structured);
    m_form->setObjectName(QStringLiteral("editCollectionItem.form"));
    // Index 0 puts the form above the error line and the stretch. The form was created without a
    // parent; the layout hands it to the content widget, which then owns it.
    m_contentLayout->insertWidget(0, m_form);
    // Messages that came in while there was no form were skipped, so they are applied now.
    syncPriceMessages();
}

void EditCollectionItemView::syncError()
{
    // The branches differ in type, so the conditional yields a temporary optional; binding it to
    // the reference keeps it alive to the end of the method.
    const auto& message = m_model ? m_model->errorMessage() : std::nullopt;
    m_error->setText(message.value_or(QString()));
    m_error->setVisible(message.has_value());
}

void EditCollectionItemView::syncPriceMessages()
{
    if (!m_form || !m_model) {
        return;
    }
    const auto& messages = m_model->priceMessages();
    // Both fields are set each time, so a message that the latest check dropped is passed on as
    // none.
    m_form->setFieldMessage(CollectionItemFormField::purchasePrice, messages.purchasePrice);
    m_form->setFieldMessage(CollectionItemFormField::askingPrice, messages.askingPrice);
}

QCoro::Task<void> EditCollectionItemView::saveAndDismiss()
{
    const QPointer<EditCollectionItemViewModel> model = m_model;
    if (!model) {
        co_return;
    }
    // The sheet can be closed and deleted while the save is waiting, so members may be used again
    // only after this pointer has been checked.
    const QPointer<EditCollectionItemView> self(this);
    co_await model->save();
    if (!self || !model) {
        co_return;
    }
    if (model->didSave()) {
        m_feedback->presentSuccess(LocalizableResource{"feedback.changes_saved"});
        dismiss();
        co_return;
    }
    const auto& message = model->errorMessage();
    // The grade refusal is recognised by its text, so this key must stay the one that save() uses.
    // With no message at all, the save stopped at a missing copy or an unreadable price, and no
    // banner is shown.
    if (message && *message != localizedText("collection.grade")) {
        m_feedback->presentError(LocalizableResource{"feedback.unable_to_save"},
                                 LocalizableResource{"feedback.check_and_try_again"});
    }
}

void EditCollectionItemView::dismiss()
{
    if (m_dismiss) {
        m_dismiss();
    }
}

ItemSheetDialog* presentEditCollectionItemSheet(QWidget* window, CollectionItemID itemID,
                                                std::optional<CollectionItemModelServices> services,
                                                UserActionFeedbackCenter* feedback)
{
    // Created without a parent; the dialog's constructor takes it in as its child, so it is
    // deleted with the sheet.
    auto* view = new EditCollectionItemView(std::move(itemID), std::move(services), feedback);
    auto* sheet = new ItemSheetDialog(window, "editCollectionItem.sheet", view,
                                      EditCollectionItemLayout::sheetFrame(PresentationSpace::current()));
    // Set before open(), so the callback is in place when the user can first press Cancel. The
    // weak pointer turns null once the sheet is deleted, and dismissItemSheet ignores null.
    view->setDismiss([sheet = QPointer<QObject>(sheet)] { dismissItemSheet(sheet.data()); });
    sheet->open();
    // The sheet deletes itself when closed, so a caller that keeps this pointer needs a guarded
    // one.
    return sheet;
}

} // namespace tessavane
