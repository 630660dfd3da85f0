/*
 * Sums up a multiple selection in a column of rows and offers batch actions below it. Nothing is
 * updated in place: each signal it listens to leads to `rebuild()`, which empties the column,
 * makes a new summary from the model's selected records and adds the rows and buttons in display
 * order. The buttons keep no copy of the selection; a click calls the model, which acts on what is
 * selected at that moment. Which favourite and trade buttons appear depends on whether the
 * selected copies agree on that flag.
 */
#include "features/collection/desktop_multi_selection_inspector.h"

#include "features/collection/desktop_collection_view_model.h"
#include "foundation/localization/l10n.h"
#include "foundation/money/money_formatter.h"
#include "services/collection/desktop_selection_summary.h"
#include "ui/concurrency/detached.h"
#include "ui/layout/desktop_page_scroll.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/brand_text_color.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>
#include <string>

namespace tessavane {
namespace {

// Word wrap lets long text, such as a storage name, break onto further lines instead of asking for
// a wider pane.
QLabel* inspectorLabel(const QString& content, const QFont& font, QColor (*color)(), QWidget* parent)
{
    auto* label = new QLabel(content, parent);
    label->setFont(font);
    label->setWordWrap(true);
    followBrandTextColor(label, color);
    return label;
}

} // namespace

DesktopMultiSelectionInspector::DesktopMultiSelectionInspector(DesktopCollectionViewModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(&model)
{
    setObjectName(QStringLiteral("collection.inspector.multiSelection"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new DesktopPageScroll(nullptr, PageScrollSettings::panel(PageScrollBackdrop::contentFill), this);
    scroll->setObjectName(QStringLiteral("collection.inspector.multiSelection.scroll"));
    m_body = new QWidget(scroll);
    m_column = new QVBoxLayout(m_body);
    m_column->setContentsMargins(24, 24, 24, 24);
    m_column->setSpacing(12);
    // Top alignment keeps the rows together at the upper edge when the pane is taller than its
    // content, rather than spreading them over the height.
    m_column->setAlignment(Qt::AlignTop | Qt::AlignLeading);
    scroll->setContent(m_body);
    outer->addWidget(scroll);

    connect(&model.selection(), &DesktopCollectionSelectionFlow::selectionGenerationChanged, this,
            &DesktopMultiSelectionInspector::rebuild);
    connect(&model, &DesktopCollectionViewModel::recordsChanged, this, &DesktopMultiSelectionInspector::rebuild);
    connect(&model, &DesktopCollectionViewModel::preferredCurrencyChanged, this,
            &DesktopMultiSelectionInspector::rebuild);
    // The signals report changes only, so the first content has to be built here.
    rebuild();
}

void DesktopMultiSelectionInspector::rebuild()
{
    // Taking items from index 0 until none is left empties the layout. A layout item doesn't own
    // its widget, so the widget and the item are disposed of separately.
    while (QLayoutItem* item = m_column->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Deletion is deferred because a rebuild can be set off by a click on one of these
            // very buttons, which is then still emitting its signal. Until the event loop deletes
            // them the old widgets remain children of `m_body`, so they are hidden to keep them
            // from showing among the new ones.
            widget->deleteLater();
            widget->hide();
        }
        delete item;
    }
    // Checked after the clearing, so a rebuild without a model leaves an empty column rather than
    // outdated rows.
    if (!m_model) {
        return;
    }
    // Values are summed and labelled in the user's preferred currency, not a fixed one.
    const auto summary =
        DesktopSelectionSummary::make(m_model->selection().selectedRecords(), m_model->preferredCurrency());

    auto* title = inspectorLabel(
        QString::fromStdString(L10n::resolved("desktop.cards_selected", "%lld Cards Selected", {summary.cardCount})),
        TessavaneTypography::title2(), &TessavaneColor::textPrimary, m_body);
    title->setObjectName(QStringLiteral("collection.inspector.title"));
    m_column->addWidget(title);

    addRow("desktop.total_copies", QString::number(summary.totalCopies), "collection.inspector.totalCopies");
    // The value, set, condition and storage rows are left out when the summary has nothing for
    // them; the card and copy counts are always shown.
    if (summary.estimatedValue) {
        const auto money = MoneyFormatter::display(summary.estimatedValue, summary.currency);
        addRow("desktop.estimated_value", QString::fromStdString(money.value_or(std::string())),
               "collection.inspector.estimatedValue");
    }
    if (summary.commonSet) {
        addRow("desktop.common_set", QString::fromStdString(*summary.commonSet), "collection.inspector.commonSet");
    }
    if (const auto condition = summary.conditionDisplay()) {
        // The display text has two meanings: for a mixed selection it is a localization key and
        // must be looked up, otherwise it is the shared condition itself and is shown as it
        // stands. The storage row below follows the same rule.
        const bool mixed = summary.condition.state == DesktopMixedValue<std::string>::State::mixed;
        addRow("collection.condition", mixed ? localizedText(*condition) : QString::fromStdString(*condition),
               "collection.inspector.condition");
    }
    if (const auto location = summary.locationDisplay()) {
        const bool mixed = summary.location.state == DesktopMixedValue<std::string>::State::mixed;
        addRow("collection.storage", mixed ? localizedText(*location) : QString::fromStdString(*location),
               "collection.inspector.storage");
    }

    auto* divider = new QFrame(m_body);
    divider->setFrameShape(QFrame::HLine);
    auto* faded = new QGraphicsOpacityEffect(divider);
    faded->setOpacity(0.4);
    // The divider takes ownership of the effect, so both go together at the next rebuild.
    divider->setGraphicsEffect(faded);
    m_column->addWidget(divider);

    auto* caption = inspectorLabel(localizedText("desktop.actions"), TessavaneTypography::caption(),
                                   &TessavaneColor::textMuted, m_body);
    caption->setObjectName(QStringLiteral("collection.inspector.actions"));
    m_column->addWidget(caption);

    // A selection none of whose copies is on the page has nothing to move or export.
    auto* move = addButton(
        QString::fromStdString(L10n::resolved("desktop.move_n", "Move %lld Cards…", {summary.cardCount})),
        "collection.inspector.move", [](DesktopCollectionViewModel& model) { model.sheets().setShowMove(true); });
    move->setEnabled(summary.cardCount > 0);
    addFavoriteButtons(summary);
    addTradeButtons(summary);
    auto* exportButton = addButton(
        QString::fromStdString(L10n::resolved("desktop.export_n", "Export %lld Selected Cards…", {summary.cardCount})),
        "collection.inspector.export", [](DesktopCollectionViewModel& model) {
            detached(model.selectionActions().exportSelected(), "export the selected copies");
        });
    // `offersExport()` is read only here, so the button keeps its state until the next rebuild.
    exportButton->setEnabled(summary.cardCount > 0 && m_model->selectionActions().offersExport());
}

// `labelKey` is a localization key, while `value` must already be display text. The row takes
// `objectName` and its value label the same name with a suffix, as in
// `collection.inspector.storage` and `collection.inspector.storage.value`. Caption and value are
// also set on the row as accessible name and description, so that assistive tools can read them as
// one entry.
void DesktopMultiSelectionInspector::addRow(const char* labelKey, const QString& value, const char* objectName)
{
    auto* row = new QWidget(m_body);
    row->setObjectName(QString::fromUtf8(objectName));
    auto* stack = new QVBoxLayout(row);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(2);
    const QString label = localizedText(labelKey);
    stack->addWidget(inspectorLabel(label, TessavaneTypography::caption(), &TessavaneColor::textMuted, row));
    auto* shown = inspectorLabel(value, TessavaneTypography::body(), &TessavaneColor::textPrimary, row);
    shown->setObjectName(QString::fromUtf8(objectName) + QStringLiteral(".value"));
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    stack->addWidget(shown);
    row->setAccessibleName(label);
    row->setAccessibleDescription(value);
    m_column->addWidget(row);
}

// Appends a button at the end of the column, so the order of calls is the order on screen. The
// action is kept in the click connection and outlives this call; it must not hold references to
// locals of `rebuild()`. It gets the model at click time, and nothing happens if the model has
// been destroyed by then. The button is returned so that the caller can disable it.
QPushButton* DesktopMultiSelectionInspector::addButton(const QString& title, const char* objectName,
                                                       std::function<void(DesktopCollectionViewModel&)> action)
{
    auto* button = new QPushButton(title, m_body);
    button->setObjectName(QString::fromUtf8(objectName));
    connect(button, &QPushButton::clicked, this, [this, action = std::move(action)] {
        if (m_model) {
            action(*m_model);
        }
    });
    m_column->addWidget(button, 0, Qt::AlignLeading);
    return button;
}

// Offers only the changes that would have an effect. If all copies are favourites, only the remove
// button appears; if none is, only the mark button; with two favourites among three copies the
// state is mixed and both appear.
void DesktopMultiSelectionInspector::addFavoriteButtons(const DesktopSelectionSummary& summary)
{
    using State = DesktopMixedValue<bool>::State;
    // A state of `value` only says that the copies agree, not on what, so the element has to be
    // true as well. A missing element counts as not favourite.
    const bool allFavorite = summary.favorite.state == State::value && summary.favorite.element.value_or(false);
    const bool mixed = summary.favorite.state == State::mixed;
    const auto favorite = [](bool flag) {
        // The flag is captured by value because the action runs on a later click, long after this
        // method has returned.
        return [flag](DesktopCollectionViewModel& model) {
            detached(model.selectionActions().applyFavorite(flag), "change the favourite flag");
        };
    };
    if (!allFavorite) {
        addButton(localizedText("desktop.mark_favorite"), "collection.inspector.markFavorite", favorite(true));
    }
    if (allFavorite || mixed) {
        addButton(localizedText("desktop.remove_favorite"), "collection.inspector.removeFavorite", favorite(false));
    }
}

// Chooses its buttons by the same rule as the favourite ones. The action differs: `requestTrade()`
// is a plain call that starts no detached task here, and the change is a request that the page
// confirms with the user first.
void DesktopMultiSelectionInspector::addTradeButtons(const DesktopSelectionSummary& summary)
{
    using State = DesktopMixedValue<bool>::State;
    const bool allForTrade = summary.trade.state == State::value && summary.trade.element.value_or(false);
    const bool mixed = summary.trade.state == State::mixed;
    const auto trade = [](bool flag) {
        return [flag](DesktopCollectionViewModel& model) { model.selectionActions().requestTrade(flag); };
    };
    if (!allForTrade) {
        addButton(localizedText("desktop.mark_for_trade"), "collection.inspector.markForTrade", trade(true));
    }
    if (allForTrade || mixed) {
        addButton(localizedText("desktop.remove_from_trade"), "collection.inspector.removeFromTrade", trade(false));
    }
}

} // namespace tessavane
