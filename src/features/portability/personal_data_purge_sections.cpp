/*
 * Assembles the sections of the erase screen and ties them to the view model in both directions.
 * Input calls a model setter, and a local `follow` function copies model state back into the
 * widgets, once at build time and again on each change signal, so the model stays the single
 * source of what is shown. Handlers hold the model by reference, so it must outlive the widgets
 * built here. The result section differs: it is a snapshot of one result, with only its progress,
 * retry and error parts live.
 */
#include "features/portability/personal_data_purge_sections.h"

#include "features/portability/personal_data_purge_card.h"
#include "features/portability/personal_data_purge_view.h"
#include "features/portability/personal_data_purge_view_model.h"
#include "ui/concurrency/detached.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/brand_text_color.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>
#include <string_view>
#include <utility>
#include <vector>

namespace tessavane {

namespace {

// One category row. The member pointer names the flag in PersonalDataPurgeCategories, so a single
// loop can both write and read it without a branch per category. The identifier ends the
// checkbox's object name.
struct PurgeCategoryChoice {
    const char* titleKey;
    const char* detailKey;
    bool PersonalDataPurgeCategories::*flag;
    const char* identifier;
};

// The order here is the order on screen. A further entry gets its checkbox, object name and model
// wiring from the loop in options().
constexpr std::array<PurgeCategoryChoice, 4> purgeCategoryChoices{{
    {"personal_data.scan_history_toggle", "personal_data.scan_history_toggle_detail",
     &PersonalDataPurgeCategories::scanHistory, "scanHistory"},
    {"personal_data.wishlist_toggle", "personal_data.wishlist_toggle_detail", &PersonalDataPurgeCategories::wishlist,
     "wishlist"},
    {"personal_data.tracked_toggle", "personal_data.tracked_toggle_detail", &PersonalDataPurgeCategories::trackedSets,
     "trackedSets"},
    {"personal_data.saved_decks_toggle", "personal_data.saved_decks_toggle_detail",
     &PersonalDataPurgeCategories::savedDecks, "savedDecks"},
}};

// One scope radio button, with the explanation shown below the group while that scope is selected.
struct PurgeScopeChoice {
    PersonalDataPurgeScope scope;
    const char* labelKey;
    const char* detailKey;
};

constexpr std::array<PurgeScopeChoice, 2> purgeScopeChoices{{
    {PersonalDataPurgeScope::thisDevice, "personal_data.scope_this_device", "personal_data.scope_this_device_detail"},
    {PersonalDataPurgeScope::cloudAndThisDevice, "personal_data.scope_icloud", "personal_data.scope_icloud_detail"},
}};

// Passes explicit lengths because a string_view need not end in a null character.
// "personalData.category." and "wishlist" give "personalData.category.wishlist".
QString purgeIdentifier(std::string_view prefix, std::string_view name)
{
    return QString::fromUtf8(prefix.data(), static_cast<int>(prefix.size())) +
           QString::fromUtf8(name.data(), static_cast<int>(name.size()));
}

QLabel* purgeBodyText(const QString& text, QWidget* parent)
{
    return PersonalDataPurgeRows::text(text, TessavaneTypography::body(), &TessavaneColor::textPrimary, parent);
}

QLabel* purgeErrorText(const QString& text, const QFont& font, QWidget* parent)
{
    return PersonalDataPurgeRows::text(text, font, &TessavaneColor::error, parent);
}

// Rows of keys, each named after its key, replaced whole.
void purgeFillSymbolRows(QVBoxLayout* rows, const std::vector<std::string>& keys, std::string_view symbol)
{
    // takeAt hands over the layout item but not its widget, so each is disposed of separately. The
    // widget is hidden at once because deleteLater waits for the event loop, and old rows would
    // otherwise stay visible beside the new ones until then.
    while (QLayoutItem* item = rows->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    for (const std::string& key : keys) {
        // Built without a parent; addWidget below gives the row the widget that owns the layout.
        QWidget* row = PersonalDataPurgeRows::symbolRow(key, symbol, &TessavaneColor::textSecondary, nullptr);
        row->setObjectName(QString::fromStdString(key));
        rows->addWidget(row);
        // At once, so the list follows a click before the next paint.
        row->show();
    }
}

// Builds a titled card with an empty list and returns the list's layout through `rows`, which the
// caller fills. The heading lies outside that layout, so refilling the list leaves it alone.
PersonalDataPurgeCard* purgeReviewCard(const char* titleKey, const char* identifierName, QVBoxLayout*& rows,
                                       QWidget* parent)
{
    auto* card = new PersonalDataPurgeCard(titleKey, parent);
    card->setObjectName(identifierName);
    auto* list = new QWidget(card);
    rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(8);
    card->addRow(list);
    return card;
}

// A press of this button erases nothing by itself: it only raises the model's confirmPurge flag.
// Whether it can be pressed is decided in confirmation(), through canPurge.
QPushButton* purgeConfirmButton(PersonalDataPurgeViewModel& model, QWidget* parent)
{
    const QString title = localizedText("personal_data.confirm_action");
    auto* button = new QPushButton(title, parent);
    button->setObjectName(QStringLiteral("personalData.confirm"));
    button->setAccessibleName(title);
    // In a QDialog an auto-default button can be triggered by the Enter key; turning this off
    // means the button has to be pressed on purpose.
    button->setAutoDefault(false);
    button->setMinimumHeight(36);
    button->setFont(TessavaneTypography::headline());
    // The style is given as a function, so the brand colours are read each time it runs and not
    // fixed in a string here. The muted fill applies only while the button is disabled.
    followBrandStyleSheet(button, [] {
        return QStringLiteral("QPushButton { background: %1; color: %2; border-radius: 8px; padding: 6px 18px; } "
                              "QPushButton:disabled { background: %3; }")
            .arg(TessavaneColor::error().name(), TessavaneColor::onError().name(), TessavaneColor::textMuted().name());
    });
    // The flag is set only when it is down, so further clicks while it is raised do not set it
    // again.
    QObject::connect(button, &QPushButton::clicked, &model, [&model] {
        if (!model.confirmPurge()) {
            model.setConfirmPurge(true);
        }
    });
    return button;
}

// One entry per file that could not be removed: its display name, its category and, when there is
// one, the system's error text.
QWidget* purgeFailureList(const PersonalDataPurgeResult& result, QWidget* parent)
{
    auto* list = new QWidget(parent);
    list->setObjectName(QStringLiteral("personalData.result.failures"));
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(10);
    for (const PersonalDataPurgeFileCleanupFailure& failure : result.fileCleanupFailures) {
        auto* entry = new QWidget(list);
        entry->setObjectName(QStringLiteral("personalData.result.failure"));
        // All entries share one object name, so the path is kept as a property that tells them
        // apart. It is not displayed.
        entry->setProperty("relativePath", QString::fromStdString(failure.relativePath));
        auto* lines = new QVBoxLayout(entry);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(2);
        lines->addWidget(PersonalDataPurgeRows::text(QString::fromStdString(failure.displayName),
                                                     TessavaneTypography::body(), &TessavaneColor::textPrimary, entry));
        lines->addWidget(
            PersonalDataPurgeRows::text(localizedText(PersonalDataPurgeView::fileCategoryTitle(failure.category)),
                                        TessavaneTypography::caption(), &TessavaneColor::textSecondary, entry));
        // Without a system error the line is left out, so the entry has two lines and no blank
        // third.
        if (!failure.systemError.empty()) {
            lines->addWidget(PersonalDataPurgeRows::text(QString::fromStdString(failure.systemError),
                                                         TessavaneTypography::caption2(), &TessavaneColor::textMuted,
                                                         entry));
        }
        rows->addWidget(entry);
    }
    return list;
}

// States what one purge did. With two files left over it shows the warning title and a "files not
// removed" row of 2; with none it shows the success title and no such row. The rows are fixed at
// build time, so a new result needs a new card.
PersonalDataPurgeCard* purgeSummaryCard(PersonalDataPurgeViewModel& model, const PersonalDataPurgeResult& result,
                                        QWidget* parent)
{
    const bool filesLeft = !result.fileCleanupFailures.empty();
    auto* card = new PersonalDataPurgeCard(std::nullopt, parent);
    card->setObjectName(QStringLiteral("personalData.result.summary"));
    QLabel* title = PersonalDataPurgeRows::heading(
        localizedText(filesLeft ? "personal_data.warning_title" : "personal_data.success_title"),
        TessavaneTypography::headline(), card);
    title->setObjectName(QStringLiteral("personalData.result.title"));
    card->addRow(title);
    QLabel* body = purgeBodyText(QString::fromStdString(result.userFacingBody()), card);
    body->setObjectName(QStringLiteral("personalData.result.body"));
    card->addRow(body);
    if (result.cloudSyncPending) {
        QLabel* note =
            PersonalDataPurgeRows::text(localizedText("personal_data.cloud_pending"), TessavaneTypography::caption(),
                                        &TessavaneColor::textSecondary, card);
        note->setObjectName(QStringLiteral("personalData.result.cloudPending"));
        card->addRow(note);
    }
    // The localization key doubles as the row's object name, which ties each row to the text it
    // shows.
    const auto named = [card](QWidget* row, const char* key) {
        row->setObjectName(key);
        card->addRow(row);
    };
    named(PersonalDataPurgeRows::yesNoRow("personal_data.collection_data_removed", result.databasePurgeSucceeded),
          "personal_data.collection_data_removed");
    named(PersonalDataPurgeRows::yesNoRow("personal_data.catalog_preserved", result.catalogPreserved),
          "personal_data.catalog_preserved");
    named(PersonalDataPurgeRows::countRow("personal_data.files_removed", result.deletedPersonalFileCount),
          "personal_data.files_removed");
    if (filesLeft) {
        named(PersonalDataPurgeRows::countRow("personal_data.files_not_removed",
                                              static_cast<std::int64_t>(result.fileCleanupFailures.size())),
              "personal_data.files_not_removed");
    }
    // Nothing owned is left after a purge that committed.
    named(PersonalDataPurgeRows::countRow("personal_data.owned_cards", 0), "personal_data.owned_cards");
    if (result.localSyncIsolationEnabled) {
        QLabel* note =
            PersonalDataPurgeRows::text(localizedText("collection_sync.purge_isolated"), TessavaneTypography::caption(),
                                        &TessavaneColor::textSecondary, card);
        note->setObjectName(QStringLiteral("personalData.result.isolated"));
        card->addRow(note);
    }
    QWidget* retrying = PersonalDataPurgeRows::progressRow("personal_data.retrying_cleanup", card);
    retrying->setObjectName(QStringLiteral("personalData.result.retrying"));
    retrying->setVisible(model.isRetryingCleanup());
    card->addRow(retrying);
    // The row itself is the connection's context, so the connection ends when the row is deleted
    // and the captured pointer is not used after that.
    QObject::connect(&model, &PersonalDataPurgeViewModel::retryingCleanupChanged, retrying,
                     [retrying, &model] { retrying->setVisible(model.isRetryingCleanup()); });
    return card;
}

// Lists the leftover files behind a disclosure and offers to retry the clean-up. The open state
// lives in the caller's `detailsExpanded`, which must outlive the card; a card built later with
// the same pointer opens as the user left the last one.
PersonalDataPurgeCard* purgeDetailsCard(PersonalDataPurgeViewModel& model, const PersonalDataPurgeResult& result,
                                        bool* detailsExpanded, QWidget* parent)
{
    auto* card = new PersonalDataPurgeCard(std::nullopt, parent);
    card->setObjectName(QStringLiteral("personalData.result.details"));
    auto* disclosure = new QToolButton(card);
    disclosure->setObjectName(QStringLiteral("personalData.result.viewDetails"));
    disclosure->setText(localizedText("personal_data.view_details"));
    disclosure->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    disclosure->setAutoRaise(true);
    disclosure->setCheckable(true);
    card->addRow(disclosure);
    QWidget* list = purgeFailureList(result, card);
    card->addRow(list);
    // Keeps the stored state, the arrow and the list's visibility in step. It serves both the
    // initial state and later toggles.
    const auto expand = [disclosure, list, detailsExpanded](bool expanded) {
        *detailsExpanded = expanded;
        disclosure->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
        list->setVisible(expanded);
    };
    // Checked before the signal is connected, then applied by a direct call. setChecked(false) on
    // a new button emits nothing, so relying on toggled would leave the list visible and the arrow
    // unset when the card starts closed.
    disclosure->setChecked(*detailsExpanded);
    expand(*detailsExpanded);
    QObject::connect(disclosure, &QToolButton::toggled, card, expand);

    auto* retry = new QPushButton(localizedText("personal_data.retry_cleanup"), card);
    retry->setObjectName(QStringLiteral("personalData.retryCleanup"));
    retry->setAutoDefault(false);
    retry->setEnabled(!model.isWorking());
    auto* row = new QHBoxLayout;
    row->addWidget(retry);
    row->addStretch(1);
    // addRow takes only widgets, so a button row goes straight into the content layout. The
    // stretch beside the button keeps it at its natural width on the leading side.
    card->content()->addLayout(row);
    QObject::connect(retry, &QPushButton::clicked, &model,
                     [&model] { detached(model.retryCleanup(), "retry the personal file clean-up"); });
    // Follows the model's general working state, so the button is blocked during any work the
    // model reports and not just its own retry.
    QObject::connect(&model, &PersonalDataPurgeViewModel::workingChanged, retry,
                     [retry, &model] { retry->setEnabled(!model.isWorking()); });

    QLabel* error = purgeErrorText(QString(), TessavaneTypography::caption(), card);
    error->setObjectName(QStringLiteral("personalData.result.error"));
    card->addRow(error);
    // An absent message hides the label as well as emptying it, so no blank line takes up space in
    // the card.
    const auto showError = [error, &model] {
        const auto& message = model.errorMessage();
        error->setText(message ? QString::fromStdString(*message) : QString());
        error->setVisible(message.has_value());
    };
    showError();
    QObject::connect(&model, &PersonalDataPurgeViewModel::errorMessageChanged, error, showError);
    return card;
}

} // namespace

// A click on a category writes its flag to the model and then refreshes the preview; the boxes in
// turn follow the model's categories.
PersonalDataPurgeCard* PersonalDataPurgeSections::options(PersonalDataPurgeViewModel& model, QWidget* parent)
{
    auto* card = new PersonalDataPurgeCard("personal_data.choose_title", parent);
    card->setObjectName(QStringLiteral("personalData.choices"));
    std::vector<std::pair<QCheckBox*, bool PersonalDataPurgeCategories::*>> boxes;
    for (const PurgeCategoryChoice& choice : purgeCategoryChoices) {
        auto* row = new PersonalDataPurgeCheckRow(choice.titleKey, choice.detailKey, card);
        row->checkBox()->setObjectName(purgeIdentifier("personalData.category.", choice.identifier));
        card->addRow(row);
        QCheckBox* box = row->checkBox();
        boxes.emplace_back(box, choice.flag);
        // Every click writes and refreshes, without comparing with what was there.
        QObject::connect(box, &QCheckBox::clicked, card, [&model, flag = choice.flag](bool checked) {
            // The flag is written first, so the refresh starts with the new choice already in the
            // model.
            model.setCategory(flag, checked);
            detached(model.refreshPreview(), "refresh the personal data purge preview");
        });
    }
    const QString selectAllTitle = localizedText("personal_data.select_all");
    auto* selectAll = new QPushButton(selectAllTitle, card);
    selectAll->setObjectName(QStringLiteral("personalData.selectAll"));
    selectAll->setAccessibleName(selectAllTitle);
    selectAll->setAutoDefault(false);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(selectAll);
    buttonRow->addStretch(1);
    card->content()->addLayout(buttonRow);
    // Touches no checkbox here: the boxes change when the model emits categoriesChanged and
    // `follow` reads the flags back.
    QObject::connect(selectAll, &QPushButton::clicked, &model, [&model] { model.selectAllPersonalData(); });

    // The vector is captured by value because the local one ends with this function, while the
    // connection lasts as long as the card. setChecked emits toggled but not clicked, so updating
    // the boxes does not run their click handlers, and no write or refresh loops back.
    const auto follow = [boxes, &model] {
        for (const auto& [box, flag] : boxes) {
            box->setChecked(model.categories().*flag);
        }
    };
    follow();
    QObject::connect(&model, &PersonalDataPurgeViewModel::categoriesChanged, card, follow);
    return card;
}

PersonalDataPurgeCard* PersonalDataPurgeSections::scope(PersonalDataPurgeViewModel& model, QWidget* parent)
{
    auto* card = new PersonalDataPurgeCard("personal_data.scope_title", parent);
    card->setObjectName(QStringLiteral("personalData.scope"));
    auto* choices = new QWidget(card);
    // Names the container after the heading, so a screen reader can tell what the radio buttons
    // choose between.
    choices->setAccessibleName(localizedText("personal_data.scope_title"));
    auto* column = new QVBoxLayout(choices);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    // The group makes the buttons exclusive, which `follow` below relies on when it moves the
    // selection.
    auto* group = new QButtonGroup(choices);
    std::vector<std::pair<QRadioButton*, PersonalDataPurgeScope>> radios;
    for (const PurgeScopeChoice& choice : purgeScopeChoices) {
        auto* radio = new QRadioButton(localizedText(choice.labelKey), choices);
        radio->setObjectName(purgeIdentifier("personalData.scope.", toString(choice.scope)));
        radio->setFont(TessavaneTypography::body());
        group->addButton(radio);
        column->addWidget(radio);
        radios.emplace_back(radio, choice.scope);
        QObject::connect(radio, &QRadioButton::clicked, card,
                         [&model, scope = choice.scope] { model.setScope(scope); });
    }
    card->addRow(choices);
    QLabel* detail =
        PersonalDataPurgeRows::text(QString(), TessavaneTypography::caption(), &TessavaneColor::textSecondary, card);
    detail->setObjectName(QStringLiteral("personalData.scope.detail"));
    card->addRow(detail);

    // An exclusive group ignores unchecking its selected button. Going from this device to the
    // cloud scope, setChecked(false) on the first radio has no effect, then setChecked(true) on
    // the second selects it and clears the first. The loop therefore ends correctly whichever
    // button comes first.
    const auto follow = [radios, detail, &model] {
        for (const auto& [radio, scope] : radios) {
            radio->setChecked(model.scope() == scope);
        }
        // The explanation comes from the same table as the buttons. A scope without an entry would
        // leave the previous text standing.
        for (const PurgeScopeChoice& choice : purgeScopeChoices) {
            if (choice.scope == model.scope()) {
                detail->setText(localizedText(choice.detailKey));
            }
        }
    };
    follow();
    QObject::connect(&model, &PersonalDataPurgeViewModel::scopeChanged, card, follow);
    return card;
}

// Shows what a purge removes and what it keeps. The kept list does not depend on the choices and
// is filled once, while the removed list is rebuilt whenever the categories change.
QWidget* PersonalDataPurgeSections::review(PersonalDataPurgeViewModel& model, QWidget* parent)
{
    auto* review = new QWidget(parent);
    review->setObjectName(QStringLiteral("personalData.review"));
    auto* column = new QVBoxLayout(review);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // purgeReviewCard sets both pointers through its reference parameter, so the cards must be
    // created before either list is filled.
    QVBoxLayout* removed = nullptr;
    QVBoxLayout* kept = nullptr;
    column->addWidget(purgeReviewCard("personal_data.will_remove", "personalData.willRemove", removed, review));
    column->addWidget(purgeReviewCard("personal_data.will_keep", "personalData.willKeep", kept, review));
    purgeFillSymbolRows(kept, PersonalDataPurgeView::willKeepTitles(), "checkmark.circle");
    const auto follow = [removed, &model] {
        purgeFillSymbolRows(removed, PersonalDataPurgeView::willRemoveTitles(model.categories()), "minus.circle");
    };
    follow();
    QObject::connect(&model, &PersonalDataPurgeViewModel::categoriesChanged, review, follow);
    return review;
}

// Fixed text that takes no model. Each key supplies both the message and the row's object name.
PersonalDataPurgeCard* PersonalDataPurgeSections::warnings(QWidget* parent)
{
    auto* card = new PersonalDataPurgeCard(std::nullopt, parent);
    card->setObjectName(QStringLiteral("personalData.warnings"));
    const std::pair<const char*, const char*> warnings[] = {
        {"personal_data.backup_warning", "externaldrive.badge.exclamationmark"},
        {"personal_data.cannot_undo", "exclamationmark.triangle.fill"},
    };
    for (const auto& [key, symbol] : warnings) {
        QWidget* row = PersonalDataPurgeRows::symbolRow(key, symbol, &TessavaneColor::warning, card);
        row->setObjectName(key);
        card->addRow(row);
    }
    return card;
}

// Gathers the acknowledgement, the progress and error lines and the confirm button. A single
// `follow` recomputes all of them from the model, so it does not matter which signal arrives
// first.
PersonalDataPurgeCard* PersonalDataPurgeSections::confirmation(PersonalDataPurgeViewModel& model, QWidget* parent)
{
    auto* card = new PersonalDataPurgeCard(std::nullopt, parent);
    card->setObjectName(QStringLiteral("personalData.confirmation"));
    auto* acknowledge = new PersonalDataPurgeCheckRow("personal_data.acknowledge", std::nullopt, card);
    QCheckBox* box = acknowledge->checkBox();
    box->setObjectName(QStringLiteral("personalData.acknowledge"));
    card->addRow(acknowledge);
    // toggled also fires when `follow` changes the box. If the model drops the acknowledgement,
    // the box is unticked and writes back false, the value the model already holds. Another pass
    // finds the box unchanged and emits nothing, so the exchange ends there.
    QObject::connect(box, &QCheckBox::toggled, card, [&model](bool checked) { model.setAcknowledged(checked); });

    QWidget* working = PersonalDataPurgeRows::progressRow("personal_data.working", card);
    working->setObjectName(QStringLiteral("personalData.working"));
    card->addRow(working);
    QLabel* failureTitle =
        purgeErrorText(localizedText("personal_data.failure_title"), TessavaneTypography::body(), card);
    failureTitle->setObjectName(QStringLiteral("personalData.failureTitle"));
    card->addRow(failureTitle);
    QLabel* failure = purgeErrorText(QString(), TessavaneTypography::caption(), card);
    failure->setObjectName(QStringLiteral("personalData.failureMessage"));
    card->addRow(failure);
    QPushButton* confirm = purgeConfirmButton(model, card);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(confirm);
    buttonRow->addStretch(1);
    card->content()->addLayout(buttonRow);

    const auto follow = [box, working, failureTitle, failure, confirm, &model] {
        box->setChecked(model.acknowledged());
        working->setVisible(model.isWorking());
        const auto& message = model.errorMessage();
        failureTitle->setVisible(message.has_value());
        failure->setVisible(message.has_value());
        failure->setText(message ? QString::fromStdString(*message) : QString());
        // The model alone decides whether a purge may start; ticking the box enables the button
        // only if canPurge agrees.
        confirm->setEnabled(model.canPurge());
    };
    follow();
    // The four signals have the same signature, which lets one braced list hold their member
    // pointers; a signal with other parameters would not fit. The card is the context, so these
    // connections end with it.
    for (auto changed :
         {&PersonalDataPurgeViewModel::acknowledgedChanged, &PersonalDataPurgeViewModel::workingChanged,
          &PersonalDataPurgeViewModel::errorMessageChanged, &PersonalDataPurgeViewModel::resultChanged}) {
        QObject::connect(&model, changed, card, follow);
    }
    return card;
}

// Reads `result` only while building, and no handler keeps a reference to it, so the caller may
// replace it afterwards. The details card and its retry button exist only when files were left
// behind; otherwise `detailsExpanded` is neither read nor changed.
QWidget* PersonalDataPurgeSections::result(PersonalDataPurgeViewModel& model, const PersonalDataPurgeResult& result,
                                           bool* detailsExpanded, QWidget* parent)
{
    auto* section = new QWidget(parent);
    section->setObjectName(QStringLiteral("personalData.result"));
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(24);
    column->addWidget(purgeSummaryCard(model, result, section));
    if (!result.fileCleanupFailures.empty()) {
        column->addWidget(purgeDetailsCard(model, result, detailsExpanded, section));
    }
    return section;
}

} // namespace tessavane
