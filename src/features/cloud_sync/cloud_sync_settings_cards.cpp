// The cards of the cloud sync page and how each follows the model.

#include "features/cloud_sync/cloud_sync_account_model.h"
#include "features/cloud_sync/cloud_sync_components.h"
#include "features/cloud_sync/cloud_sync_settings_view.h"
#include "features/cloud_sync/cloud_sync_settings_view_model.h"
#include "foundation/localization/l10n.h"
#include "ui/components/desktop_brand_label.h"
#include "ui/concurrency/detached.h"
#include "ui/layout/card_detail_wrapping_h_stack.h"
#include "ui/localization/localized_text.h"
#include "ui/settings/tz_desktop_settings_components.h"
#include "ui/theme/brand_text_color.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_surface.h"
#include "ui/theme/tessavane_typography.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessavane {
namespace {

constexpr int cloudCardMetricMinimumWidth = 168;
// Side by side the two tiles need at least 280 + 8 + 280 = 568 pixels, the 8 being the grid's
// spacing, so a change here has to agree with the width at which CloudSyncPageRules::optionColumns
// moves to two columns.
constexpr int cloudCardOptionMinimumWidth = 280;
constexpr int cloudCardOptionMaximumWidth = 460;
constexpr int cloudCardExportMaximumHeight = 180;

QLabel* cloudCardCaption(const char* key, QColor (*color)(), QWidget* parent)
{
    return desktopBrandLabel(localizedText(key), TessavaneTypography::caption(), color, parent);
}

QLabel* cloudCardBody(const char* key, QWidget* parent)
{
    return desktopBrandLabel(localizedText(key), TessavaneTypography::body(), &TessavaneColor::textSecondary, parent);
}

// Returns the button unconnected, so each caller wires its own click. The accessible name is
// copied from the text once; code that later changes the text must set it again.
QPushButton* cloudCardButton(const char* key, const char* objectName, QWidget* parent)
{
    auto* button = new QPushButton(localizedText(key), parent);
    button->setObjectName(objectName);
    button->setAccessibleName(button->text());
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

// A leading wrapping row of buttons.
QWidget* cloudCardButtonRow(std::initializer_list<QWidget*> buttons, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* stack = new CardDetailWrappingHStack({.spacing = 8, .lineSpacing = 8}, row);
    stack->setContentsMargins(0, 0, 0, 0);
    for (QWidget* button : buttons) {
        // The buttons arrive as children of the card. Under the row they move, hide and are
        // destroyed with it, which lets placeHeaderActions shift the whole m_headerActions group
        // by handling one widget.
        button->setParent(row);
        stack->addWidget(button);
    }
    return row;
}

// Empties a layout and destroys its widgets at once, not through deleteLater, so no pointer to
// them may be kept. That suits m_metricGrid and m_diagnosticRows, whose widgets are rebuilt from
// data. It must not be used on m_optionGrid, whose tiles are built once and reused.
void cloudCardClearLayout(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        // takeAt hands over the item but leaves its widget alive, hence two deletes. The widget
        // goes first because it is reached through the item; for a spacer widget() is null and the
        // delete does nothing.
        delete item->widget();
        delete item;
    }
}

QLineEdit* cloudCardAccountField(const char* objectName, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(objectName);
    field->setMinimumWidth(TzDesktopCredentialRow::fieldWidth);
    return field;
}

} // namespace

// Builds the fixed skeleton; refreshPrimaryCard and refreshMetrics add what depends on the model.
// The calls on content() set the order from top to bottom. Children are parented to the local card
// because m_primaryCard is assigned after this method returns.
CloudSyncCard* CloudSyncSettingsView::buildPrimaryCard(QWidget* parent)
{
    auto* card = new CloudSyncCard(localizedText("cloud.icloud_collection_sync"), "icloud",
                                   CloudSyncCard::Tone::regular, CloudSyncTint::textSecondary, parent);
    card->setObjectName("cloud.primary");
    m_headerRow = new QHBoxLayout;
    m_headerRow->setSpacing(12);
    m_headerColumn = new QWidget(card);
    auto* column = new QVBoxLayout(m_headerColumn);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    m_badge = new CloudSyncStatusBadge(m_headerColumn);
    m_badge->setObjectName("cloud.badge");
    column->addWidget(m_badge, 0, Qt::AlignLeft);
    column->addWidget(cloudCardCaption("cloud.explanation", &TessavaneColor::textSecondary, m_headerColumn));
    column->addWidget(cloudCardCaption("cloud.disclosure", &TessavaneColor::textMuted, m_headerColumn));
    m_needsAccountText = cloudCardCaption("cloud.needs_account", &TessavaneColor::textSecondary, m_headerColumn);
    m_needsAccountText->setObjectName("cloud.needsAccount");
    column->addWidget(m_needsAccountText);
    auto* openAccount = cloudCardButton("cloud.open_account", "cloud.openAccount", m_headerColumn);
    m_openAccountButton = openAccount;
    column->addWidget(openAccount, 0, Qt::AlignLeft);
    connect(openAccount, &QPushButton::clicked, this, &CloudSyncSettingsView::showAccountCard);
    m_headerRow->addWidget(m_headerColumn, 1);
    card->content()->addLayout(m_headerRow);

    auto* issues = cloudCardButton("cloud.issues", "cloud.issuesLink", card);
    m_issuesButton = issues;
    connect(issues, &QPushButton::clicked, this, [this] {
        if (m_environment.openIssues) {
            m_environment.openIssues();
        }
    });
    auto* syncNowButton = cloudCardButton("cloud.sync_now", "cloud.syncNow", card);
    syncNowButton->setDefault(true);
    m_syncNowButton = syncNowButton;
    connect(syncNowButton, &QPushButton::clicked, this, [this] { detached(syncNow(), "sync the collection now"); });
    // The group is in no layout yet. placeHeaderActions puts it in m_headerRow or in m_actionsRow,
    // which stays empty between the header and the switch until a narrow page needs it.
    m_headerActions = cloudCardButtonRow({issues, syncNowButton}, card);
    m_headerActions->setObjectName("cloud.headerActions");
    m_actionsRow = new QHBoxLayout;
    card->content()->addLayout(m_actionsRow);

    m_cloudSwitch = new CloudSyncSettingRow(localizedText("cloud.sync_my_collection"), card);
    m_cloudSwitch->setObjectName("cloud.syncMyCollection");
    // A click starts the change at once. refreshPrimaryCard later writes the switch from the
    // model's cloudSyncEnabled, so after a refresh it shows the stored setting and not the
    // position the user left it in.
    connect(m_cloudSwitch, &CloudSyncSettingRow::toggled, this,
            [this](bool on) { detached(switchCloudSync(on), "switch cloud sync"); });
    card->content()->addWidget(m_cloudSwitch);

    m_metricGrid = new QGridLayout;
    m_metricGrid->setSpacing(8);
    card->content()->addLayout(m_metricGrid);
    m_pendingHeldText = cloudCardCaption("cloud.pending_held", &TessavaneColor::textSecondary, card);
    m_pendingHeldText->setObjectName("cloud.pendingHeld");
    card->content()->addWidget(m_pendingHeldText);
    m_schemaBlockedText = cloudCardCaption("cloud.schema_blocked_detail", &TessavaneColor::textSecondary, card);
    m_schemaBlockedText->setObjectName("cloud.schemaBlocked");
    card->content()->addWidget(m_schemaBlockedText);
    m_schemaReasonText = desktopBrandLabel(QString(), TessavaneTypography::fixedPitch(TessavaneTypography::caption()),
                                           &TessavaneColor::textSecondary, card);
    m_schemaReasonText->setObjectName("cloud.schemaReason");
    m_schemaReasonText->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    card->content()->addWidget(m_schemaReasonText);
    return card;
}

// Needs m_account, because it connects to its changed signal; without an account service the
// constructor skips this method and the fields are not created. refreshAccount fills the server,
// username and database fields, and saveAccount reads them back.
CloudSyncCard* CloudSyncSettingsView::buildAccountCard(QWidget* parent)
{
    auto* card = new CloudSyncCard(localizedText("cloud.account_title"), "person", CloudSyncCard::Tone::regular,
                                   CloudSyncTint::accent, parent);
    card->setObjectName("cloud.account");
    card->content()->addWidget(cloudCardBody("cloud.account_detail", card));
    m_serverField = cloudCardAccountField("cloud.account.server", card);
    m_serverField->setPlaceholderText(QStringLiteral("https://"));
    m_usernameField = cloudCardAccountField("cloud.account.username", card);
    m_databaseField = cloudCardAccountField("cloud.account.database", card);
    m_passwordField = cloudCardAccountField("cloud.account.password", card);
    // Input goes one way: saveAccount takes the typed password and clears the field, and
    // refreshAccount puts nothing back, so m_passwordStatus is what tells the user whether one is
    // stored.
    m_passwordField->setEchoMode(QLineEdit::Password);
    card->content()->addWidget(
        new TzDesktopSettingsRow(LocalizableResource{"cloud.account_server"}, m_serverField, card));
    card->content()->addWidget(
        new TzDesktopSettingsRow(LocalizableResource{"cloud.account_username"}, m_usernameField, card));
    card->content()->addWidget(
        new TzDesktopSettingsRow(LocalizableResource{"cloud.account_database"}, m_databaseField, card));
    card->content()->addWidget(
        new TzDesktopSettingsRow(LocalizableResource{"cloud.account_password"}, m_passwordField, card));
    m_passwordStatus = cloudCardCaption("cloud.account_password_missing", &TessavaneColor::textSecondary, card);
    m_passwordStatus->setObjectName("cloud.account.passwordStatus");
    card->content()->addWidget(m_passwordStatus);
    auto* save = cloudCardButton("cloud.account_save", "cloud.account.save", card);
    m_saveAccountButton = save;
    connect(save, &QPushButton::clicked, this, [this] { detached(saveAccount(), "save the cloud account"); });
    card->content()->addWidget(cloudCardButtonRow({save}, card));
    m_accountMessage = cloudCardCaption("cloud.account_saved", &TessavaneColor::textSecondary, card);
    m_accountMessage->setObjectName("cloud.account.message");
    m_accountMessage->hide();
    card->content()->addWidget(m_accountMessage);
    connect(m_account, &CloudSyncAccountModel::changed, this, &CloudSyncSettingsView::refreshAccount);
    return card;
}

// refresh shows this card while the diagnostics report pausedRestore and hides it otherwise,
// including before any diagnostics are loaded.
CloudSyncCard* CloudSyncSettingsView::buildRestoreCard(QWidget* parent)
{
    auto* card = new CloudSyncCard(localizedText("cloud.restored_title"), "externaldrive.badge.icloud",
                                   CloudSyncCard::Tone::regular, CloudSyncTint::accent, parent);
    card->setObjectName("cloud.restore");
    card->content()->addWidget(cloudCardBody("cloud.restored_detail", card));
    auto* merge = cloudCardButton("cloud.merge_with_cloud", "cloud.mergeWithCloud", card);
    merge->setDefault(true);
    m_mergeButton = merge;
    connect(merge, &QPushButton::clicked, this,
            [this] { detached(resumeAfterRestore(), "resume cloud sync after a restore"); });
    card->content()->addWidget(cloudCardButtonRow({merge}, card));
    return card;
}

// Shown by refresh while the status is pausedAccountChange. Its one button keeps the collection
// local; the reset is only described here, and its button sits on the diagnostics card.
CloudSyncCard* CloudSyncSettingsView::buildAccountChangeCard(QWidget* parent)
{
    auto* card = new CloudSyncCard(localizedText("cloud.collection_sync"), "person.crop.circle.badge.exclamationmark",
                                   CloudSyncCard::Tone::regular, CloudSyncTint::accent, parent);
    card->setObjectName("cloud.accountChange");
    card->content()->addWidget(cloudCardBody("cloud.account_changed", card));
    // The way forward beside staying local: the reset syncs this computer's collection with the new account.
    auto* reset = cloudCardBody("cloud.account_changed_reset", card);
    reset->setObjectName("cloud.accountChange.reset");
    card->content()->addWidget(reset);
    auto* keep = cloudCardButton("cloud.keep_local_only", "cloud.keepLocalOnly", card);
    m_keepLocalButton = keep;
    connect(keep, &QPushButton::clicked, this, [this] { detached(keepLocalOnly(), "keep the collection local"); });
    card->content()->addWidget(cloudCardButtonRow({keep}, card));
    return card;
}

// Creates the tiles and the grid but does not place the tiles: refreshOptions does, as their cells
// depend on the column count. It must run once before the page is shown, or the tiles would be in
// no layout.
CloudSyncCard* CloudSyncSettingsView::buildOptionsCard(QWidget* parent)
{
    auto* card = new CloudSyncCard(localizedText("cloud.sync_options"), "slider.horizontal.3",
                                   CloudSyncCard::Tone::regular, CloudSyncTint::accent, parent);
    card->setObjectName("cloud.options");
    m_optionGrid = new QGridLayout;
    m_optionGrid->setSpacing(8);
    m_optionGrid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_imagesTile = new CloudSyncSettingTile(localizedText("cloud.sync_personal_images"),
                                            localizedText("cloud.images_detail"), card);
    m_imagesTile->setObjectName("cloud.option.images");
    m_cellularTile =
        new CloudSyncSettingTile(localizedText("cloud.sync_on_cellular"), localizedText("cloud.cellular_detail"), card);
    m_cellularTile->setObjectName("cloud.option.cellular");
    for (auto* tile : {m_imagesTile, m_cellularTile}) {
        tile->setMinimumWidth(cloudCardOptionMinimumWidth);
        tile->setMaximumWidth(cloudCardOptionMaximumWidth);
    }
    // The model must hold the new value before persistSettings runs, because that call takes no
    // argument. Without a model nothing is set, and persistSettings returns at once.
    connect(m_imagesTile, &CloudSyncSettingTile::toggled, this, [this](bool on) {
        if (m_model) {
            m_model->setSyncPersonalImages(on);
        }
        detached(persistSettings(), "save the cloud sync options");
    });
    connect(m_cellularTile, &CloudSyncSettingTile::toggled, this, [this](bool on) {
        if (m_model) {
            m_model->setSyncOnCellular(on);
        }
        detached(persistSettings(), "save the cloud sync options");
    });
    card->content()->addLayout(m_optionGrid);
    return card;
}

// The rows and the export text are filled by refreshDiagnostics. Export runs straight from the
// click, while reset goes through confirmReset, which asks first.
CloudSyncCard* CloudSyncSettingsView::buildDiagnosticsCard(QWidget* parent)
{
    auto* card = new CloudSyncCard(localizedText("cloud.diagnostics"), "stethoscope", CloudSyncCard::Tone::regular,
                                   CloudSyncTint::accent, parent);
    card->setObjectName("cloud.diagnostics");
    m_diagnosticRows = new QVBoxLayout;
    m_diagnosticRows->setSpacing(6);
    card->content()->addLayout(m_diagnosticRows);
    auto* exportButton = cloudCardButton("cloud.export_diagnostics", "cloud.exportDiagnostics", card);
    m_exportButton = exportButton;
    connect(exportButton, &QPushButton::clicked, this,
            [this] { detached(exportDiagnostics(), "export the sync diagnostics"); });
    auto* reset = cloudCardButton("cloud.reset_sync", "cloud.resetSync", card);
    followBrandTextColor(reset, &TessavaneColor::warning);
    m_resetButton = reset;
    connect(reset, &QPushButton::clicked, this, &CloudSyncSettingsView::confirmReset);
    card->content()->addWidget(cloudCardButtonRow({exportButton, reset}, card));
    m_exportText = new QPlainTextEdit(card);
    m_exportText->setObjectName("cloud.diagnosticsExport");
    m_exportText->setReadOnly(true);
    m_exportText->setMaximumHeight(cloudCardExportMaximumHeight);
    m_exportText->setFont(TessavaneTypography::fixedPitch(TessavaneTypography::caption()));
    m_exportText->hide();
    card->content()->addWidget(m_exportText);
    return card;
}

CloudSyncCard* CloudSyncSettingsView::buildCloudDataCard(QWidget* parent)
{
    auto* card = new CloudSyncCard(localizedText("cloud.cloud_data"), "trash", CloudSyncCard::Tone::danger,
                                   CloudSyncTint::accent, parent);
    card->setObjectName("cloud.cloudData");
    card->content()->addWidget(cloudCardBody("cloud.cloud_data_detail", card));
    auto* remove = cloudCardButton("cloud.delete_cloud", "cloud.deleteCloud", card);
    followBrandTextColor(remove, &TessavaneColor::error);
    m_deleteButton = remove;
    connect(remove, &QPushButton::clicked, this, &CloudSyncSettingsView::confirmDeleteCloud);
    card->content()->addWidget(cloudCardButtonRow({remove}, card));
    return card;
}

// The first run comes from the constructor, before start has created the model, so each line has
// to cope with a null m_model: that gives a default state, the switch off, no issues button and
// sync now disabled.
void CloudSyncSettingsView::refreshPrimaryCard()
{
    const CollectionSyncScreenState state = m_model ? m_model->screenState() : CollectionSyncScreenState{};
    const bool working = m_model && m_model->isWorking();
    m_badge->setTitle(QString::fromStdString(state.headerText()));
    m_badge->setKind(CloudSyncPageRules::badgeKind(state.phase));
    m_primaryCard->setSymbol(CloudSyncPageRules::primarySymbol(state.phase),
                             CloudSyncPageRules::primaryTint(state.phase));
    const bool needsAccount = state.phase.kind == CollectionSyncScreenState::Phase::Kind::needsAccount;
    m_needsAccountText->setVisible(needsAccount);
    // m_accountCard is null when no account service was given. The explanation then appears
    // without a button, since showAccountCard would have nowhere to go.
    m_openAccountButton->setVisible(needsAccount && m_accountCard);
    m_issuesButton->setVisible(m_model && !m_model->conflicts().empty());
    m_issuesButton->setEnabled(!working);
    m_syncNowButton->setEnabled(m_model && state.syncNowEnabled && !working);
    m_cloudSwitch->setOn(m_model && m_model->settings().cloudSyncEnabled);
    m_pendingHeldText->setVisible(state.holdsPendingLocally);
    // One branch is an optional and the other nullopt, so the conditional yields a temporary
    // optional, which the const reference keeps alive to the end of the method. It is empty
    // without a model as well as without diagnostics.
    const auto& diagnostics = m_model ? m_model->diagnostics() : std::nullopt;
    const bool blocked = diagnostics && diagnostics->schemaBlockedUploads >= 1;
    m_schemaBlockedText->setVisible(blocked);
    // Three blocked uploads with an empty reason show the explanation alone; zero blocked uploads
    // hide both labels even if a reason is set. diagnosticRows is less strict and lists a reason
    // whatever the count.
    const bool hasReason = blocked && diagnostics->schemaBlockReason && !diagnostics->schemaBlockReason->empty();
    m_schemaReasonText->setText(hasReason ? QString::fromStdString(*diagnostics->schemaBlockReason) : QString());
    m_schemaReasonText->setVisible(hasReason);
}

// setContentWidth calls this for each new width during a resize, so without the early return the
// cards would be destroyed and created again at every step. The count check lets the first run
// through, when the grid is still empty.
void CloudSyncSettingsView::refreshMetrics()
{
    std::vector<CloudSyncMetric> metrics = CloudSyncPageRules::statusMetrics(m_model);
    const int columns = CloudSyncPageRules::metricColumns(m_contentWidth, static_cast<int>(metrics.size()));
    if (metrics == m_shownMetrics && columns == m_metricColumns && m_metricGrid->count() > 0) {
        return;
    }
    cloudCardClearLayout(m_metricGrid);
    // A QGridLayout keeps a column's stretch after its widgets are gone. Going from three columns
    // to one, columns 1 and 2 must return to 0 or they would go on taking a share of the width.
    for (int column = 0; column < 3; ++column) {
        m_metricGrid->setColumnStretch(column, column < columns ? 1 : 0);
    }
    for (std::size_t index = 0; index < metrics.size(); ++index) {
        auto* card = new CloudSyncMetricCard(metrics[index], m_primaryCard);
        card->setMinimumWidth(columns > 1 ? cloudCardMetricMinimumWidth : 0);
        // Fills row by row: with three columns, index 4 lands in row 4 / 3 = 1 and column 4 % 3 =
        // 1. As the divisor, columns must be at least 1.
        m_metricGrid->addWidget(card, static_cast<int>(index) / columns, static_cast<int>(index) % columns);
    }
    m_metricColumns = columns;
    m_shownMetrics = std::move(metrics);
}

// Unlike the metric cards, the tiles are moved and not recreated, so their connections and the two
// pointers stay valid. Cells change with the column count, while the switches are written on each
// call.
void CloudSyncSettingsView::refreshOptions()
{
    const int columns = CloudSyncPageRules::optionColumns(m_contentWidth);
    if (columns != m_optionColumns || m_optionGrid->count() == 0) {
        m_optionGrid->removeWidget(m_imagesTile);
        m_optionGrid->removeWidget(m_cellularTile);
        m_optionGrid->addWidget(m_imagesTile, 0, 0);
        // With one column the second tile goes to row 1, column 0, below the first; with two it
        // goes to row 0, column 1, beside it.
        m_optionGrid->addWidget(m_cellularTile, columns == 1 ? 1 : 0, columns == 1 ? 0 : 1);
        m_optionColumns = columns;
    }
    m_imagesTile->setOn(m_model && m_model->settings().syncPersonalImages);
    m_cellularTile->setOn(m_model && m_model->settings().syncOnCellular);
}

// Also sets the enabled state of buttons on the restore, account change and cloud data cards, so
// those must be built before the first call.
void CloudSyncSettingsView::refreshDiagnostics()
{
    cloudCardClearLayout(m_diagnosticRows);
    for (const auto& [label, value] : diagnosticRows()) {
        m_diagnosticRows->addWidget(new CloudSyncDiagnosticRow(label, value, m_diagnosticsCard));
    }
    // One flag disables all five actions while the model is working. The save button is not among
    // them: refreshAccount ties it to m_account->isSaving().
    const bool working = m_model && m_model->isWorking();
    m_exportButton->setEnabled(!working);
    m_resetButton->setEnabled(!working);
    m_deleteButton->setEnabled(!working);
    m_mergeButton->setEnabled(!working);
    m_keepLocalButton->setEnabled(!working);
    const auto& exported = m_model ? m_model->diagnosticsExport() : std::nullopt;
    if (exported) {
        const QString text = QString::fromStdString(*exported);
        // setPlainText resets the cursor, selection and scroll position, so it is skipped while
        // the text is the same; otherwise any refresh would disturb a user who is copying the
        // export.
        if (m_exportText->toPlainText() != text) {
            m_exportText->setPlainText(text);
        }
    }
    m_exportText->setVisible(exported.has_value());
}

// The zone and token rows are present even without diagnostics; the rest appear when they have
// something to say. With no zone, a token, 0 blocked, 2 set aside, 0 waiting, no block reason and
// a last error class, the result is four rows: a dash, synced, 2 and the error class.
std::vector<std::pair<QString, QString>> CloudSyncSettingsView::diagnosticRows() const
{
    const auto& diagnostics = m_model ? m_model->diagnostics() : std::nullopt;
    std::vector<std::pair<QString, QString>> rows;
    const QString zone = diagnostics && diagnostics->zoneState ? QString::fromStdString(*diagnostics->zoneState)
                                                               : QStringLiteral("\u2014");
    rows.emplace_back(localizedText("cloud.zone_state"), zone);
    rows.emplace_back(
        localizedText("cloud.change_token"),
        localizedText(diagnostics && diagnostics->changeTokenPresent ? "cloud.synced" : "dashboard.never_updated"));
    if (!diagnostics) {
        return rows;
    }
    if (diagnostics->schemaBlockedUploads >= 1) {
        rows.emplace_back(localizedText("cloud.schema_blocked"), QString::number(diagnostics->schemaBlockedUploads));
    }
    if (diagnostics->setAsideRecords >= 1) {
        rows.emplace_back(localizedText("cloud.set_aside_records"), QString::number(diagnostics->setAsideRecords));
    }
    if (diagnostics->waitingForCatalog >= 1) {
        rows.emplace_back(localizedText("cloud.waiting_for_catalog"), QString::number(diagnostics->waitingForCatalog));
    }
    // An empty string counts as missing. Both branches below share one label, so a block reason
    // takes the single error row and lastErrorClass is listed when there is no such reason.
    const auto present = [](const std::optional<std::string>& text) { return text && !text->empty(); };
    if (present(diagnostics->schemaBlockReason)) {
        rows.emplace_back(localizedText("cloud.error_class"), QString::fromStdString(*diagnostics->schemaBlockReason));
    } else if (present(diagnostics->lastErrorClass)) {
        rows.emplace_back(localizedText("cloud.error_class"), QString::fromStdString(*diagnostics->lastErrorClass));
    }
    return rows;
}

// Runs on account changes and from each refresh of the page, so it can be called while the user is
// typing or a save is under way.
void CloudSyncSettingsView::refreshAccount()
{
    if (!m_account) {
        return;
    }
    const CloudSyncAccountDetails& draft = m_account->draft();
    // A field the user is editing keeps what they typed.
    const auto fill = [](QLineEdit* field, const std::string& value) {
        // QLineEdit sets the modified flag when the user edits and clears it in setText, so a
        // filled field goes on following the draft until someone types in it. saveAccount clears
        // the flags after a successful save; after a failed one the typed text stays.
        if (!field->isModified()) {
            field->setText(QString::fromStdString(value));
        }
    };
    fill(m_serverField, draft.serverURL);
    fill(m_usernameField, draft.username);
    fill(m_databaseField, draft.database);
    m_passwordStatus->setText(localizedText(m_account->passwordStored() ? "cloud.account_password_stored"
                                                                        : "cloud.account_password_missing"));
    m_saveAccountButton->setEnabled(!m_account->isSaving());
    const auto& message = m_account->messageKey();
    m_accountMessage->setVisible(message.has_value());
    if (message) {
        m_accountMessage->setText(localizedText(*message));
    }
}

} // namespace tessavane
