/*
 * Builds the editable fields for one collection item draft, which lives behind a read/write
 * binding rather than in the form, and keeps them in step with it. A user's change goes through
 * edit(), which reads the draft, applies the change, fills in dependent values, writes the draft
 * back and has syncControls() show the result. Two shared members keep this loop stable: m_syncing
 * stops values set by code from being taken as user edits, and m_typing protects the text of the
 * field being typed in. The pick lists come from the context, and filling them must be followed by
 * a sync because it loses the selection.
 */
#include "features/collection_item/collection_item_form.h"

#include "features/collection_item/add_to_collection_layout.h"
#include "models/catalog/foil_type.h"
#include "models/collection/collection_item_form_text.h"
#include "ui/components/desktop_brand_label.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/brand_text_color.h"
#include "ui/theme/tessavane_chrome.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTextBlock>
#include <QToolButton>

#include <algorithm>
#include <chrono>

namespace tessavane {

namespace {

// The draft holds UTF-8 std::string while Qt widgets hold UTF-16 QString; this and plain() are the
// two directions of that crossing.
QString qtText(const std::string& value)
{
    return QString::fromStdString(value);
}

std::string plain(const QString& value)
{
    return value.toStdString();
}

// The date field's value while the draft has no date, shown as "form.no_purchase_date"; no card was bought then.
QDate noPurchaseDate()
{
    return {1900, 1, 1};
}

// Nanoseconds per millisecond, the precision of a picked date.
constexpr std::int64_t nanosecondsPerMillisecond = 1'000'000;

// Digits below a millisecond are dropped, so 1'999'999 ns becomes 1 ms. The result is in local
// time, so the day shown in the form is the user's local day.
QDateTime dateTime(const Timestamp& timestamp)
{
    const auto milliseconds =
        static_cast<std::int64_t>(timestamp.time_since_epoch().count() / TimestampTicks(nanosecondsPerMillisecond));
    return QDateTime::fromMSecsSinceEpoch(milliseconds);
}

// The inverse of dateTime() down to the millisecond. The count is widened to TimestampTicks before
// it is multiplied, so the product is not computed in 64-bit milliseconds.
Timestamp timestamp(const QDateTime& value)
{
    return Timestamp(
        Timestamp::duration(TimestampTicks(value.toMSecsSinceEpoch()) * TimestampTicks(nanosecondsPerMillisecond)));
}

// A text field that grows downwards with its text between two line counts, never
// below a minimum height.
class GrowingTextEdit : public QPlainTextEdit {
public:
    GrowingTextEdit(int minimumLines, int maximumLines, int minimumHeight, QWidget* parent)
        : QPlainTextEdit(parent)
        , m_minimumLines(minimumLines)
        , m_maximumLines(maximumLines)
        , m_minimumHeight(minimumHeight)
    {
        // Tab moves on to the next field instead of inserting a tab character, so the form stays
        // usable from the keyboard.
        setTabChangesFocus(true);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // The height follows the document itself, so text set by syncControls() resizes the field
        // just as typing does.
        connect(document(), &QTextDocument::contentsChanged, this, [this] { fitHeight(); });
        fitHeight();
    }

private:
    // Counts wrapped lines, not just paragraphs, and turns them into a fixed height. With limits
    // of 3 and 8 lines, a minimum of 72, a line spacing of 16, a document margin of 4 and frame
    // margins of 1 each, one typed line counts as 3: 48 + 8 + 2 = 58, raised to 72. Twenty lines
    // count as 8, giving 138, and the rest scrolls.
    void fitHeight()
    {
        int lines = 0;
        for (auto block = document()->begin(); block.isValid(); block = block.next()) {
            // A block can report no lines before it has been laid out; it still takes up one line.
            lines += std::max(block.lineCount(), 1);
        }
        lines = std::clamp(lines, m_minimumLines, m_maximumLines);
        const auto margins = contentsMargins();
        const int height = lines * fontMetrics().lineSpacing() + static_cast<int>(2 * document()->documentMargin()) +
                           margins.top() + margins.bottom();
        setFixedHeight(std::max(height, m_minimumHeight));
    }

    int m_minimumLines;
    int m_maximumLines;
    int m_minimumHeight;
};

// Starts empty and hidden, so it takes no room in a layout until setFieldMessage() gives it a
// text.
QLabel* errorLabel(QWidget* parent, const char* name)
{
    auto* label = desktopBrandLabel(QString(), TessavaneTypography::caption(), &TessavaneColor::error, parent);
    label->setObjectName(QString::fromUtf8(name));
    label->hide();
    return label;
}

void showAll(const std::vector<QWidget*>& widgets, bool visible)
{
    for (auto* widget : widgets) {
        widget->setVisible(visible);
    }
}

// Selects the row whose data is `value`, or no row.
void selectData(QComboBox* picker, const QVariant& value)
{
    // findData() returns -1 when no row matches, so a value missing from the pick list shows as a
    // blank picker instead of a wrong row. The draft keeps that value.
    picker->setCurrentIndex(value.isValid() ? picker->findData(value) : -1);
}

template <typename ID> QVariant idData(const std::optional<ID>& id)
{
    // An absent id becomes an invalid QVariant, which selectData() turns into no selection.
    return id ? QVariant(qtText(id->rawValue())) : QVariant();
}

} // namespace

CollectionItemForm::CollectionItemForm(CollectionItemDraftBinding draft, CollectionItemFormContext context,
                                       bool compact, CollectionItemFormPresentation presentation,
                                       std::function<void()> onFoilTypeChanged, QWidget* parent)
    : QWidget(parent)
    , m_draft(std::move(draft))
    , m_context(std::move(context))
    , m_compact(compact)
    , m_presentation(presentation)
    , m_onFoilTypeChanged(std::move(onFoilTypeChanged))
{
    setObjectName(QStringLiteral("collectionItemForm"));
    // The order matters: the controls must exist before the content is built around them, and the
    // pickers need their rows before syncControls() can look up the draft's values in them.
    buildControls();
    if (m_presentation == CollectionItemFormPresentation::structured) {
        buildStructuredContent();
    } else {
        buildFormContent();
    }
    fillPickers();
    syncControls();
}

CollectionItemForm::~CollectionItemForm()
{
    // Fields losing focus while they are torn down must not reach back into the form.
    for (auto* child : findChildren<QObject*>()) {
        // The QWidget base destructor deletes the children after this class's own members are
        // gone. Without the disconnect, a line edit's editingFinished could still run
        // syncControls() on those destroyed members.
        QObject::disconnect(child, nullptr, this, nullptr);
    }
}

// Swaps the pick lists without touching the draft. An equal context returns early, so the pickers
// are not emptied and refilled for nothing.
void CollectionItemForm::setContext(CollectionItemFormContext context)
{
    if (context == m_context) {
        return;
    }
    m_context = std::move(context);
    fillPickers();
    syncControls();
}

// For draft changes made outside the form: reads the binding again and writes nothing back,
// because the signals raised on the way are ignored while m_syncing is set.
void CollectionItemForm::refresh()
{
    syncControls();
}

// There are two message labels, and a field other than purchasePrice goes to the asking price
// label. No message both clears and hides the label.
void CollectionItemForm::setFieldMessage(CollectionItemFormField field, const std::optional<QString>& message)
{
    auto* label = field == CollectionItemFormField::purchasePrice ? m_purchasePriceMessage : m_askingPriceMessage;
    label->setText(message.value_or(QString()));
    label->setVisible(message.has_value());
}

bool CollectionItemForm::twoColumnRowsSideBySide() const
{
    // A width of 0 or less means the content has not been measured yet; it counts as wide, so the
    // rows start side by side.
    return m_contentWidth <= 0 || m_contentWidth >= twoColumnMinimumWidth;
}

std::vector<FoilType> CollectionItemForm::foilChoices() const
{
    return CollectionItemFormText::foilChoices(m_context.variants);
}

void CollectionItemForm::edit(const std::function<void(CollectionItemDraft&)>& change, QWidget* source)
{
    // Spin box, date and multi-line text signals also fire when code sets the value. Without this
    // check syncControls() would re-enter here and write back a draft it is only halfway through
    // showing.
    if (m_syncing) {
        return;
    }
    auto draft = m_draft.read();
    // The copy lets a change that alters nothing end without a write, so clicking the already
    // chosen segment or picking the current row does not notify the binding.
    const auto before = draft;
    change(draft);
    if (draft == before) {
        return;
    }
    const bool foilChanged = draft.foilType != before.foilType;
    // languageCode and variantID are derived values: no control edits them directly, so they must
    // be renewed here in the same write as the language or foil type they depend on. Otherwise the
    // draft would hold a mismatched pair.
    if (draft.languageID != before.languageID) {
        draft.languageCode = CollectionItemFormText::languageCode(m_context.languages, draft.languageID);
    }
    if (foilChanged) {
        draft.variantID = cardVariantID(m_context.variants, draft.foilType);
    }
    // A caller that refreshes the form on every write must not overwrite the field being typed in either.
    m_typing = source;
    m_draft.write(draft);
    syncControls();
    m_typing = nullptr;
    // Runs last, after the write, so a callback that reads the draft finds the new foil type and
    // its variant. By then m_typing is cleared, so a refresh from the callback may update every
    // field.
    if (foilChanged && m_onFoilTypeChanged) {
        m_onFoilTypeChanged();
    }
}

void CollectionItemForm::buildControls()
{
    const auto named = [](QWidget* widget, const char* name) {
        widget->setObjectName(QStringLiteral("collectionItemForm.") + QString::fromUtf8(name));
        return widget;
    };
    const bool structured = m_presentation == CollectionItemFormPresentation::structured;
    const auto lineEdit = [&](const char* name, const char* key) {
        auto* field = new QLineEdit(this);
        named(field, name);
        field->setPlaceholderText(localizedText(key));
        field->setAccessibleName(localizedText(key));
        if (structured) {
            applyTessavaneTextFieldChrome(field);
        }
        return field;
    };
    const auto picker = [&](const char* name, const char* key) {
        auto* box = new QComboBox(this);
        named(box, name);
        box->setAccessibleName(localizedText(key));
        // Keeps a long item name from widening the picker, and with it the form.
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        if (structured) {
            box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        }
        return box;
    };

    m_quantityStepper = new QSpinBox(this);
    named(m_quantityStepper, "quantityStepper");
    // The range is set before valueChanged is connected. A spin box starts at 0, and a minimum
    // above that would raise the value and, if already connected, write to the draft during
    // construction.
    m_quantityStepper->setRange(static_cast<int>(CollectionItemDraft::minimumQuantity),
                                static_cast<int>(CollectionItemDraft::maximumQuantity));
    m_quantityStepper->setAccessibleName(localizedText("collection.quantity"));
    connect(m_quantityStepper, &QSpinBox::valueChanged, this, [this](int value) {
        edit([value](CollectionItemDraft& draft) { draft.quantity = CollectionItemFormText::clampedQuantity(value); });
    });

    m_quantityField = lineEdit("quantity", "collection.quantity");
    m_quantityField->setPlaceholderText(QString());
    m_quantityField->setAlignment(Qt::AlignCenter);
    m_quantityField->setFixedWidth(72);
    connect(m_quantityField, &QLineEdit::textEdited, this, [this](const QString& typed) {
        // Text that gives no quantity, such as a field emptied before retyping, leaves the draft
        // at its last good value. The half-typed text stays on screen until editingFinished
        // restores the stored number.
        if (const auto quantity = CollectionItemFormText::quantityFromText(plain(typed))) {
            edit([quantity](CollectionItemDraft& draft) { draft.quantity = *quantity; }, m_quantityField);
        }
    });
    // The field shows the stored quantity again once the user leaves it.
    connect(m_quantityField, &QLineEdit::editingFinished, this, [this] { syncControls(); });
    const auto stepButton = [&](const char* name, const char* symbol, std::int64_t step) {
        auto* button = new QToolButton(this);
        named(button, name);
        button->setText(QString::fromUtf8(symbol));
        button->setAccessibleName(localizedText("collection.quantity"));
        connect(button, &QToolButton::clicked, this, [this, step] {
            // Steps from the draft's quantity, not from the field's text: with 4 stored and
            // unreadable text in the field, the plus button gives 5. No source is passed to
            // edit(), so the field is rewritten with the new number.
            edit([step](CollectionItemDraft& draft) {
                draft.quantity = CollectionItemFormText::clampedQuantity(draft.quantity + step);
            });
        });
        return button;
    };
    m_quantityDecrement = stepButton("quantity.decrement", "\u2212", -1);
    m_quantityIncrement = stepButton("quantity.increment", "+", 1);

    m_condition = picker("condition", "collection.condition");
    // activated fires only for a choice made by the user, unlike currentIndexChanged, so refilling
    // the picker cannot change the draft. The other pickers rely on the same signal.
    connect(m_condition, &QComboBox::activated, this, [this](int index) {
        const auto id = m_condition->itemData(index).toString().toStdString();
        edit([&](CollectionItemDraft& draft) { draft.conditionID = ConditionID(id); });
    });
    m_foilType = picker("foilType", "card.foil_type");
    connect(m_foilType, &QComboBox::activated, this, [this](int index) {
        // The row data is the text toString() gave for the type. If it does not convert back, the
        // draft is left as it is.
        const auto type = foilTypeFromString(m_foilType->itemData(index).toString().toStdString());
        if (type) {
            edit([&](CollectionItemDraft& draft) { draft.foilType = *type; });
        }
    });
    m_language = picker("language", "collection.language");
    connect(m_language, &QComboBox::activated, this, [this](int index) {
        const auto id = m_language->itemData(index).toString().toStdString();
        edit([&](CollectionItemDraft& draft) { draft.languageID = LanguageID(id); });
    });
    m_storage = picker("storage", "collection.storage");
    connect(m_storage, &QComboBox::activated, this, [this](int index) {
        const auto data = m_storage->itemData(index);
        edit([&](CollectionItemDraft& draft) {
            // The unassigned row carries an invalid QVariant, and choosing it removes the location
            // from the draft.
            draft.locationID = data.isValid() ? std::optional(LocationID(data.toString().toStdString())) : std::nullopt;
        });
    });

    // The group keeps exactly one segment checked after a click, so clicking the checked one again
    // cannot leave neither chosen.
    m_graded = new QButtonGroup(this);
    m_graded->setExclusive(true);
    m_raw = new QPushButton(localizedText("form.raw"), this);
    named(m_raw, "graded.raw");
    m_isGraded = new QPushButton(localizedText("collection.graded"), this);
    named(m_isGraded, "graded.graded");
    for (auto* segment : {m_raw, m_isGraded}) {
        segment->setCheckable(true);
        m_graded->addButton(segment);
        connect(segment, &QPushButton::clicked, this, [this, segment] {
            const bool graded = segment == m_isGraded;
            edit([graded](CollectionItemDraft& draft) { draft.isGraded = graded; });
        });
    }
    m_gradingCompany = picker("gradingCompany", "collection.grading_company");
    connect(m_gradingCompany, &QComboBox::activated, this, [this](int index) {
        const auto id = m_gradingCompany->itemData(index).toString().toStdString();
        edit([&](CollectionItemDraft& draft) { draft.gradingCompanyID = GradingCompanyID(id); });
    });

    const auto textEdited = [this](QLineEdit* field, std::string CollectionItemDraft::*member) {
        // The handler outlives this function, so it holds the field and the member pointer by
        // value. Inside it, edit() runs its change at once, which is why that inner lambda may
        // capture by reference.
        connect(field, &QLineEdit::textEdited, this, [this, field, member](const QString& typed) {
            edit([&](CollectionItemDraft& draft) { draft.*member = plain(typed); }, field);
        });
    };
    m_grade = lineEdit("grade", "collection.grade");
    textEdited(m_grade, &CollectionItemDraft::grade);
    m_certification = lineEdit("certification", "collection.certification");
    textEdited(m_certification, &CollectionItemDraft::certificationNumber);

    const auto numberEdited = [this](QLineEdit* field, std::optional<std::int64_t> CollectionItemDraft::*member) {
        connect(field, &QLineEdit::textEdited, this, [this, field, member](const QString& typed) {
            // The result is stored even when it holds no number, so emptying the field clears the
            // page or slot.
            const auto number = CollectionItemFormText::parseWholeNumber(plain(typed));
            edit([&](CollectionItemDraft& draft) { draft.*member = number; }, field);
        });
    };
    m_page = lineEdit("page", "collection.page");
    numberEdited(m_page, &CollectionItemDraft::page);
    m_slot = lineEdit("slot", "collection.slot");
    numberEdited(m_slot, &CollectionItemDraft::slot);

    m_purchaseDate = new QDateEdit(this);
    named(m_purchaseDate, "purchaseDate");
    m_purchaseDate->setCalendarPopup(true);
    m_purchaseDate->setAccessibleName(localizedText("collection.purchase_date"));
    // A copy without a date shows that it has none rather than a date that would not be saved.
    m_purchaseDate->setMinimumDate(noPurchaseDate());
    // Qt shows this text in place of the date whenever the value equals the minimum date, so the
    // minimum set above must stay equal to noPurchaseDate().
    m_purchaseDate->setSpecialValueText(localizedText("form.no_purchase_date"));
    // The calendar widget exists only once the calendar popup is turned on, so this has to come
    // after setCalendarPopup(true).
    m_purchaseDate->calendarWidget()->installEventFilter(this);
    connect(m_purchaseDate, &QDateEdit::dateChanged, this, [this](QDate date) {
        edit([&](CollectionItemDraft& draft) {
            if (date == noPurchaseDate()) {
                draft.acquiredAt = std::nullopt;
                return;
            }
            // Only the day is picked; the time of day stays.
            auto shown = draft.acquiredAt ? dateTime(*draft.acquiredAt) : QDateTime::currentDateTime();
            // A draft dated 3 May 14:30 with 7 May picked becomes 7 May 14:30. A draft without a
            // date takes the current time of day.
            shown.setDate(date);
            draft.acquiredAt = timestamp(shown);
        });
    });

    m_currency = desktopBrandLabel(QString(), TessavaneTypography::body(), &TessavaneColor::textSecondary, this);
    named(m_currency, "purchaseCurrency");
    m_currency->setWordWrap(false);
    m_purchasePrice = lineEdit("purchasePrice", "collection.purchase_price_per_copy");
    textEdited(m_purchasePrice, &CollectionItemDraft::purchasePrice);
    m_purchasePriceMessage = errorLabel(this, "collectionItemForm.purchasePrice.message");
    m_purchaseSource = lineEdit("acquisitionSource", "collection.acquisition_source");
    textEdited(m_purchaseSource, &CollectionItemDraft::purchaseSource);

    const auto growing = [&](const char* name, const char* key, int minimumLines, int maximumLines, int minimumHeight,
                             std::string CollectionItemDraft::*member) {
        auto* field = new GrowingTextEdit(minimumLines, maximumLines, minimumHeight, this);
        named(field, name);
        field->setPlaceholderText(localizedText(key));
        field->setAccessibleName(localizedText(key));
        // QPlainTextEdit has no signal for user edits alone, so this one also fires on
        // setPlainText(); m_syncing in edit() filters those calls out.
        connect(field, &QPlainTextEdit::textChanged, this, [this, field, member] {
            edit([&](CollectionItemDraft& draft) { draft.*member = plain(field->toPlainText()); }, field);
        });
        return field;
    };
    m_notes = growing("notes", "collection.notes", structured ? 5 : 1, structured ? 12 : 8, structured ? 96 : 0,
                      &CollectionItemDraft::notes);
    if (structured) {
        m_notes->setFont(TessavaneTypography::body());
        m_notes->document()->setDocumentMargin(10);
        // The colours are read inside the function, so each call builds the style from the colours
        // valid at that moment.
        followBrandStyleSheet(m_notes, [] {
            return QStringLiteral("QPlainTextEdit { background: %1; border: 1px solid %2; border-radius: 8px; "
                                  "color: %3; }")
                .arg(TessavaneColor::surfaceElevated().name(QColor::HexArgb),
                     TessavaneColor::border().name(QColor::HexArgb),
                     TessavaneColor::textPrimary().name(QColor::HexArgb));
        });
    }

    const auto toggle = [&](const char* name, const char* key, bool CollectionItemDraft::*member) {
        auto* box = new QCheckBox(localizedText(key), this);
        named(box, name);
        connect(box, &QCheckBox::clicked, this,
                [this, member](bool checked) { edit([&](CollectionItemDraft& draft) { draft.*member = checked; }); });
        return box;
    };
    m_favorite = toggle("favorite", "collection.favorite", &CollectionItemDraft::isFavorite);
    m_forTrade = toggle("forTrade", "collection.for_trade", &CollectionItemDraft::isForTrade);
    m_forSale = toggle("forSale", "collection.for_sale", &CollectionItemDraft::isForSale);
    m_tradeNotes = growing("tradeNotes", "collection.trade_notes", structured ? 3 : 1, 8, structured ? 72 : 0,
                           &CollectionItemDraft::tradeNotes);
    m_askingPrice = lineEdit("askingPrice", "collection.asking_price");
    textEdited(m_askingPrice, &CollectionItemDraft::askingPrice);
    m_askingPriceMessage = errorLabel(this, "collectionItemForm.askingPrice.message");
    m_saleNotes = growing("saleNotes", "collection.sale_notes", structured ? 3 : 1, 8, structured ? 72 : 0,
                          &CollectionItemDraft::saleNotes);
    if (structured) {
        for (auto* notes : {m_tradeNotes, m_saleNotes}) {
            notes->setStyleSheet(QStringLiteral("QPlainTextEdit { border-radius: 6px; }"));
        }
    }
}

bool CollectionItemForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_structured && event->type() == QEvent::Resize) {
        setContentWidth(m_structured->width());
    }
    // The calendar of a copy without a date opens on this month, not on the placeholder date.
    if (watched == m_purchaseDate->calendarWidget() && event->type() == QEvent::Show &&
        m_purchaseDate->date() == noPurchaseDate()) {
        const QDate today = QDate::currentDate();
        // Turns only the visible page and selects no day, so opening the calendar leaves the draft
        // without a date. The event is then passed on as usual.
        m_purchaseDate->calendarWidget()->setCurrentPage(today.year(), today.month());
    }
    return QWidget::eventFilter(watched, event);
}

void CollectionItemForm::setContentWidth(int width)
{
    if (width == m_contentWidth) {
        return;
    }
    // Stored before the question below, because twoColumnRowsSideBySide() decides from
    // m_contentWidth.
    m_contentWidth = width;
    const bool sideBySide = twoColumnRowsSideBySide();
    for (auto* row : m_twoColumns) {
        row->setSideBySide(sideBySide);
    }
}

// Adding the first row to an empty combo box makes it current, whatever the draft says. Callers
// must therefore run syncControls() afterwards to show the real selection.
void CollectionItemForm::fillPickers()
{
    m_syncing = true;
    m_condition->clear();
    for (const auto& condition : m_context.conditions) {
        m_condition->addItem(qtText(condition.name), qtText(condition.id.rawValue()));
    }
    m_foilType->clear();
    for (const auto type : foilChoices()) {
        // The localized title is for display only; the data is the type's fixed text, which the
        // activated handler parses back.
        m_foilType->addItem(localizedText(foilTitleKey(type)), qtText(std::string(toString(type))));
    }
    m_language->clear();
    for (const auto& language : m_context.languages) {
        m_language->addItem(qtText(language.name), qtText(language.id.rawValue()));
    }
    m_storage->clear();
    // Must stay the first row: syncControls() selects index 0 for a draft without a location,
    // since selectData() would show a blank picker instead.
    m_storage->addItem(localizedText("collection.storage_unassigned"), QVariant());
    for (const auto& location : m_context.locations) {
        m_storage->addItem(qtText(CollectionItemFormText::locationPathText(location)), qtText(location.id.rawValue()));
    }
    m_gradingCompany->clear();
    for (const auto& company : m_context.companies) {
        m_gradingCompany->addItem(qtText(company.name), qtText(company.id.rawValue()));
    }
    m_syncing = false;
}

void CollectionItemForm::syncControls()
{
    const auto draft = m_draft.read();
    m_syncing = true;
    const auto setText = [this](QLineEdit* field, const QString& value) {
        // Setting equal text again would still move the cursor to the end, so unchanged fields are
        // skipped. The field being typed in is skipped even when it differs, for instance while
        // its text has no valid number.
        if (field != m_typing && field->text() != value) {
            field->setText(value);
        }
    };
    const auto setPlain = [this](QPlainTextEdit* field, const QString& value) {
        if (field != m_typing && field->toPlainText() != value) {
            field->setPlainText(value);
        }
    };

    // The stepper can show only values in its range, while the text field shows the stored
    // quantity as it is. Because m_syncing is set, the clamped value is not written back to the
    // draft.
    m_quantityStepper->setValue(static_cast<int>(CollectionItemFormText::clampedQuantity(draft.quantity)));
    setText(m_quantityField, QString::number(draft.quantity));
    m_quantityField->setAccessibleDescription(QString::number(draft.quantity));
    m_quantityDecrement->setEnabled(draft.quantity > CollectionItemDraft::minimumQuantity);
    m_quantityIncrement->setEnabled(draft.quantity < CollectionItemDraft::maximumQuantity);

    selectData(m_condition, idData(draft.conditionID));
    selectData(m_foilType, qtText(std::string(toString(draft.foilType))));
    selectData(m_language, idData(draft.languageID));
    m_storage->setCurrentIndex(draft.locationID ? m_storage->findData(qtText(draft.locationID->rawValue())) : 0);
    selectData(m_gradingCompany, idData(draft.gradingCompanyID));

    // Qt does not let the checked button of an exclusive group be unchecked directly. Going from
    // raw to graded, this call does nothing and the next one, by checking graded, releases raw.
    m_raw->setChecked(!draft.isGraded);
    m_isGraded->setChecked(draft.isGraded);
    setText(m_grade, qtText(draft.grade));
    setText(m_certification, qtText(draft.certificationNumber));
    setText(m_page, qtText(CollectionItemFormText::wholeNumberText(draft.page)));
    setText(m_slot, qtText(CollectionItemFormText::wholeNumberText(draft.slot)));
    m_purchaseDate->setDate(draft.acquiredAt ? dateTime(*draft.acquiredAt).date() : noPurchaseDate());
    m_currency->setText(qtText(draft.purchaseCurrency));
    setText(m_purchasePrice, qtText(draft.purchasePrice));
    setText(m_purchaseSource, qtText(draft.purchaseSource));
    setPlain(m_notes, qtText(draft.notes));
    m_favorite->setChecked(draft.isFavorite);
    m_forTrade->setChecked(draft.isForTrade);
    m_forSale->setChecked(draft.isForSale);
    setPlain(m_tradeNotes, qtText(draft.tradeNotes));
    setText(m_askingPrice, qtText(draft.askingPrice));
    setPlain(m_saleNotes, qtText(draft.saleNotes));
    m_syncing = false;

    const bool structured = m_presentation == CollectionItemFormPresentation::structured;
    if (structured) {
        m_currency->setVisible(!draft.purchaseCurrency.empty());
    } else {
        // A form that is not compact shows the extra sections from the start; a compact one shows
        // the more-details control in their place until m_showMore is set.
        const bool extras = !m_compact || m_showMore;
        m_moreDetails->setVisible(!extras);
        showAll(m_extraSections, extras);
    }
    // Only visibility follows these flags. Turning one off leaves the grade, notes or asking price
    // in the draft, so they reappear when it is turned on again.
    showAll(m_gradingDetails, draft.isGraded);
    showAll(m_tradeDetails, draft.isForTrade);
    showAll(m_saleDetails, draft.isForSale);
}

} // namespace tessavane
