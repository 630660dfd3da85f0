/*
 * Builds the location sheet and keeps its widgets and its model in step in both directions. User
 * input goes from a widget into the model, and the model's change signals bring the widgets up to
 * date, including after the asynchronous load. Combo boxes also signal changes made by code, so a
 * shared flag marks those and keeps them from being written back as choices. Closing the sheet
 * deletes it together with the model it owns, so code that resumes after a wait holds it through a
 * QPointer.
 */
#include "features/storage/location_editor_view.h"

#include "features/collection/desktop_move_sheet.h"
#include "ui/concurrency/detached.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/tessavane_chrome.h"
#include "ui/theme/tessavane_typography.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessavane {

// Connects the model's signals before filling the widgets, and does not load anything itself:
// until the model's load runs, an edit sheet shows the model's initial values. Opening through
// present starts that load.
LocationEditorView::LocationEditorView(std::optional<CollectionLocation> existing,
                                       std::optional<StorageServices> services, UserActionFeedbackCenter* feedback,
                                       QWidget* window)
    : QDialog(window, Qt::Sheet)
    , m_model(new LocationEditorModel(std::move(existing), std::move(services), feedback, this))
{
    setObjectName(QStringLiteral("storage.editor"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    const QString heading =
        localizedText(m_model->isEditing() ? "collection.edit_location" : "collection.add_location");
    setWindowTitle(heading);

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(20, 20, 20, 20);
    stack->setSpacing(12);
    auto* headingLabel = new QLabel(heading, this);
    headingLabel->setObjectName(QStringLiteral("storage.editor.title"));
    headingLabel->setFont(TessavaneTypography::headline());
    stack->addWidget(headingLabel);

    auto* form = new QFormLayout;
    form->setSpacing(10);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("storage.editor.name"));
    m_name->setPlaceholderText(localizedText("collection.location_name"));
    applyTessavaneTextFieldChrome(m_name);
    form->addRow(localizedText("collection.location_name"), m_name);
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("storage.editor.kind"));
    // Rows are added in the order of allLocationKinds, because the row index is later used
    // directly as an index into that list.
    for (const LocationKind kind : allLocationKinds) {
        m_kind->addItem(QString::fromStdString(title(kind)), QString::fromUtf8(toString(kind).data()));
    }
    form->addRow(localizedText("collection.location_kind"), m_kind);
    m_parent = new QComboBox(this);
    m_parent->setObjectName(QStringLiteral("storage.editor.parent"));
    form->addRow(localizedText("collection.parent_location"), m_parent);
    stack->addLayout(form);
    stack->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(localizedText("settings.cancel"), this);
    cancel->setObjectName(QStringLiteral("storage.editor.cancel"));
    // Push buttons in a dialog are auto-default unless told otherwise, and a focused one would
    // take Enter. With this off, Enter goes to Save.
    cancel->setAutoDefault(false);
    buttons->addWidget(cancel);
    m_save = new QPushButton(localizedText("collection.save"), this);
    m_save->setObjectName(QStringLiteral("storage.editor.save"));
    m_save->setDefault(true);
    buttons->addWidget(m_save);
    stack->addLayout(buttons);

    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_save, &QPushButton::clicked, this, [this] {
        // The sheet is passed as a parameter, not captured: parameters are copied into the
        // coroutine's frame, while captures would vanish with this temporary lambda at the first
        // wait.
        detached(
            [](QPointer<LocationEditorView> sheet) -> QCoro::Task<void> {
                QCoro::Task<bool> saving = sheet->m_model->save();
                const bool saved = co_await saving;
                // The user may have closed the sheet during the save, so the pointer is tested
                // again before accepting. A refused or failed save leaves the sheet open with its
                // input.
                if (saved && sheet) {
                    sheet->accept();
                }
            }(QPointer<LocationEditorView>(this)),
            "save the location");
    });
    // textEdited reports typing but not setText, so this direction needs no flag when followName
    // fills the field.
    connect(m_name, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_model->setName(text.toStdString()); });
    connect(m_kind, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_filling && index >= 0) {
            m_model->setKind(allLocationKinds[static_cast<std::size_t>(index)]);
        }
    });
    connect(m_parent, &QComboBox::currentIndexChanged, this, [this](int index) {
        // An index below 0 means no row is selected, as after clearing the list, and is not a
        // choice of "no parent".
        if (m_filling || index < 0) {
            return;
        }
        const QString id = m_parent->itemData(index).toString();
        // The "no parent" row carries an empty id, which becomes an absent parent and not a
        // LocationID with empty text.
        m_model->setParentID(id.isEmpty() ? std::nullopt : std::optional(LocationID(id.toStdString())));
    });
    connect(m_model, &LocationEditorModel::nameChanged, this, &LocationEditorView::followName);
    connect(m_model, &LocationEditorModel::kindChanged, this, &LocationEditorView::followKind);
    connect(m_model, &LocationEditorModel::parentIDChanged, this, &LocationEditorView::followParent);
    connect(m_model, &LocationEditorModel::locationsChanged, this, &LocationEditorView::fillParents);
    connect(m_model, &LocationEditorModel::savingChanged, this, &LocationEditorView::followSaveState);
    // The name has a second listener because a blank name blocks saving; kind and parent have no
    // part in that rule.
    connect(m_model, &LocationEditorModel::nameChanged, this, &LocationEditorView::followSaveState);

    fillParents();
    followKind();
    followSaveState();
    applyTessavaneSheetChrome(this);
}

LocationEditorView* LocationEditorView::present(QWidget* window, std::optional<CollectionLocation> existing,
                                                std::optional<StorageServices> services,
                                                UserActionFeedbackCenter* feedback, std::function<void()> closed)
{
    auto* sheet = new LocationEditorView(std::move(existing), std::move(services), feedback, window);
    // finished is emitted for both accept and reject, so one connection covers saving and
    // cancelling.
    if (closed) {
        connect(sheet, &QDialog::finished, sheet, [closed = std::move(closed)] { closed(); });
    }
    // open returns at once, unlike exec, so the load starts with the sheet already showing. The
    // returned pointer dangles once the sheet has closed and been deleted; a caller that keeps it
    // needs a QPointer.
    sheet->open();
    detached(sheet->m_model->load(), "load the location editor");
    return sheet;
}

void LocationEditorView::fillParents()
{
    // Clearing the list and adding its first row both move the current index. Without the flag,
    // that first row would be written to the model as "no parent" and the chosen parent would be
    // lost.
    m_filling = true;
    m_parent->clear();
    m_parent->addItem(localizedText("collection.no_parent_location"), QString());
    for (const auto& location : m_model->parentChoices()) {
        m_parent->addItem(QString::fromStdString(DesktopMoveSheet::rowText(location)),
                          QString::fromStdString(location.id.rawValue()));
    }
    m_filling = false;
    // The rebuilt list starts at its first row, so the model's parent has to be selected again.
    followParent();
}

void LocationEditorView::followName()
{
    const QString text = QString::fromStdString(m_model->name());
    // While the user types, the model echoes the same text back. Setting it again would move the
    // cursor to the end, so a correction in the middle of a name would jump.
    if (m_name->text() != text) {
        m_name->setText(text);
    }
}

void LocationEditorView::followKind()
{
    const auto position = std::find(allLocationKinds.begin(), allLocationKinds.end(), m_model->kind());
    m_filling = true;
    m_kind->setCurrentIndex(static_cast<int>(position - allLocationKinds.begin()));
    m_filling = false;
}

void LocationEditorView::followParent()
{
    const auto& parentID = m_model->parentID();
    const int index =
        parentID ? m_parent->findData(QString::fromStdString(parentID->rawValue())) : m_parent->findData(QString());
    m_filling = true;
    // findData gives -1 for a parent that is not among the rows, for instance when the locations
    // could not be read. The picker then shows row 0, while the model keeps its parent id, and a
    // save writes that id.
    m_parent->setCurrentIndex(std::max(index, 0));
    m_filling = false;
}

void LocationEditorView::followSaveState()
{
    m_save->setEnabled(m_model->canSave());
}

} // namespace tessavane
