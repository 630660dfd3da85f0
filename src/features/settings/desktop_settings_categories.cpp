/*
 * Builds the widget column for each category of the desktop settings. A category function returns
 * a parentless column that its caller takes over, with sections whose rows mostly follow one loop:
 * read the page's AppSettings record, write a change back through the page, and register a refresh
 * callback that copies the record into the control again. The callbacks are held by the page, so
 * they watch their widgets through QPointer, and the controls' handlers keep a plain reference to
 * the page, which must therefore outlive the columns. The page's model may be null, and optional
 * services decide which rows exist.
 */
#include "features/settings/desktop_settings_categories.h"

#include "features/camera/desktop_camera_settings_model.h"
#include "features/camera/desktop_camera_settings_view.h"
#include "features/catalog/catalog_local_sync_card.h"
#include "features/catalog/catalog_release_status_view.h"
#include "features/catalog/catalog_transfer_diagnostics_view.h"
#include "features/catalog_setup/catalog_release_publisher.h"
#include "features/cloud_sync/collection_local_sync_card.h"
#include "features/feedback/user_action_feedback_center.h"
#include "features/install/desktop_support_email_settings_model.h"
#include "features/install/desktop_support_email_settings_section.h"
#include "features/license/license_acceptance_view.h"
#include "features/memory/memory_diagnostics_view.h"
#include "features/settings/desktop_settings_rows.h"
#include "features/settings/desktop_settings_workspace.h"
#include "features/settings/settings_page_workspace.h"
#include "features/settings/settings_view_model.h"
#include "features/trust_manifest/trust_release_summary_rows.h"
#include "foundation/localization/l10n.h"
#include "foundation/localization/localizable_resource.h"
#include "foundation/preferences/preference_store.h"
#include "foundation/text/byte_count_format.h"
#include "services/catalog_transfer/phone_catalog_sharing_coordinator.h"
#include "services/license/license_agreement.h"
#include "ui/components/tz_catalog_logo.h"
#include "ui/localization/localized_text.h"
#include "ui/settings/desktop_preferences.h"
#include "ui/settings/tz_desktop_settings_components.h"
#include "ui/theme/app_appearance.h"
#include "ui/theme/tessavane_typography.h"
#include "ui/theme/theme_controller.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tessavane::DesktopSettingsCategories {

namespace {

using DesktopSettingsRows::caption;
using DesktopSettingsRows::key;
using DesktopSettingsRows::modelButton;

// Binds a picker to one enum field of AppSettings, chosen by a pointer to member. The enum travels
// as an int inside QVariant in both directions: CollectionViewStyle::list becomes its int as the
// option's tag, comes back in selectionChanged and is cast to the enum before page.write stores
// it. Option tags and selection must use the same int form, or no option would match.
template <typename Enum>
TzDesktopSettingsPickerRow* enumPicker(DesktopSettingsWorkspace& page, const char* title, Enum AppSettings::*field,
                                       std::vector<std::pair<QString, Enum>> choices)
{
    std::vector<TzDesktopSettingsPickerRow::Option> options;
    for (const auto& [label, value] : choices) {
        options.push_back({label, QVariant(static_cast<int>(value))});
    }
    auto* row = new TzDesktopSettingsPickerRow(key(title), std::move(options),
                                               QVariant(static_cast<int>(page.settings().*field)));
    // The page is the context object, so the connection ends with either the row or the page, and
    // the lambda's reference is not used after the page is gone.
    QObject::connect(row, &TzDesktopSettingsPickerRow::selectionChanged, &page,
                     [&page, field](const QVariant& value) { page.write(field, static_cast<Enum>(value.toInt())); });
    // The page keeps this callback after the row may have been destroyed with its category. The
    // QPointer then reads null and the callback does nothing.
    page.onRefresh([&page, row = QPointer(row), field] {
        if (row) {
            row->setSelection(QVariant(static_cast<int>(page.settings().*field)));
        }
    });
    return row;
}

// Does for a string field what enumPicker does for an enum, but takes its options as a function.
// The lists come from the page's model, which may be absent while the row is built, so the
// function is called once here and again on each refresh.
TzDesktopSettingsPickerRow* textPicker(DesktopSettingsWorkspace& page, const char* title,
                                       std::string AppSettings::*field,
                                       std::function<std::vector<TzDesktopSettingsPickerRow::Option>()> choices)
{
    auto* row =
        new TzDesktopSettingsPickerRow(key(title), choices(), QVariant(QString::fromStdString(page.settings().*field)));
    QObject::connect(row, &TzDesktopSettingsPickerRow::selectionChanged, &page,
                     [&page, field](const QVariant& value) { page.write(field, value.toString().toStdString()); });
    page.onRefresh([&page, row = QPointer(row), field, choices] {
        if (!row) {
            return;
        }
        // Clearing and refilling the menu moves its current entry along the way. With the row's
        // signals blocked, these interim selections cannot reach the handler above and overwrite
        // the stored value. The blocker covers the row alone; the menu's own signals still run.
        const QSignalBlocker quiet(row);
        auto* menu = row->menu();
        const auto options = choices();
        // The menu is refilled when the number of options differs, as when the model arrives and
        // an empty list becomes five conditions: 0 against 5. With equal counts the entries stay
        // in place and just the selection is set.
        if (menu->count() != static_cast<int>(options.size())) {
            menu->clear();
            for (const auto& option : options) {
                menu->addItem(option.title, option.tag);
            }
        }
        // This has to follow the refill, because clear() also drops the selected entry.
        row->setSelection(QVariant(QString::fromStdString(page.settings().*field)));
    });
    return row;
}

// Makes a read-only row whose text is computed by a function: once now for the first display, then
// again on each refresh. The callback keeps its own copy of the function, so whatever that
// function captures must stay valid as long as the page refreshes.
TzDesktopSettingsValueRow* valueRow(DesktopSettingsWorkspace& page, const char* title, std::function<QString()> value)
{
    auto* row = new TzDesktopSettingsValueRow(key(title), value());
    page.onRefresh([row = QPointer(row), value] {
        if (row) {
            row->setValue(value());
        }
    });
    return row;
}

QString bytes(std::int64_t count)
{
    return QString::fromStdString(ByteCountFormat::file(count));
}

// Builds the logo, name and version header. The version label starts without text and is filled by
// the refresh callback, since the application's information comes from the model.
QWidget* identityRow(DesktopSettingsWorkspace& page)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    layout->addWidget(new TzCatalogLogo(64, true, row));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto* name = new QLabel(localizedText("app.name"), row);
    name->setFont(TessavaneTypography::headline());
    auto* version = new QLabel(row);
    version->setObjectName(QStringLiteral("settings.general.version"));
    texts->addWidget(name);
    texts->addWidget(version);
    layout->addLayout(texts);
    layout->addStretch(1);
    page.onRefresh([&page, version = QPointer(version), row = QPointer(row), name] {
        // This one check stands for the name label and the row as well: both labels are children
        // of the row and are destroyed along with it, so name can be captured as a plain pointer.
        if (!version) {
            return;
        }
        const auto* model = page.model();
        const bool shown = model && model->information();
        version->setVisible(shown);
        // The text is set before the accessible name is composed, because the next line reads it
        // back. With a name of "App" and version "1.2" a screen reader gets "App 1.2"; without
        // information the label is hidden and emptied, and the name stands alone.
        version->setText(shown ? QString::fromStdString(model->information()->applicationVersion) : QString());
        row->setAccessibleName(shown ? name->text() + QLatin1Char(' ') + version->text() : name->text());
    });
    return row;
}

// Opens the licence in a new sheet on each call. The sheet belongs to the anchor's window rather
// than to the anchor, so rebuilding the settings column does not take it down. It blocks that
// window while open and deletes itself on close, which is why nothing keeps a pointer to it; the
// content closes it through the function it is given.
void openLicenseSheet(QWidget* anchor)
{
    auto* sheet = new QWidget(anchor->window(), Qt::Sheet | Qt::Dialog);
    sheet->setObjectName(QStringLiteral("settings.sheet.license"));
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setMinimumSize(560, 480);
    auto* layout = new QVBoxLayout(sheet);
    layout->addWidget(new LicenseReviewSheet([sheet] { sheet->close(); }, sheet));
    sheet->show();
}

// The banners of one phone catalog action: shown while it runs, then its failure or success.
struct PhoneCatalogActionTexts {
    // These are localization keys, not finished text. The progress key is wrapped in a
    // LocalizableResource, while the other two are resolved through L10n::text once the operation
    // has ended. They point to string literals, so the struct can be copied into a callback that
    // runs later.
    const char* progress;
    const char* failure;
    const char* success;
};

// The initializers are positional: progress, failure, success. Swapping the last two would compile
// and show the failure title after a success.
constexpr PhoneCatalogActionTexts prepareSnapshotTexts{
    "catalog_sync.preparing_snapshot", "catalog_sync.snapshot_failed", "feedback.catalog_snapshot_ready"};
constexpr PhoneCatalogActionTexts sendCatalogTexts{"feedback.sending_catalog", "catalog_sync.sync_failed",
                                                   "feedback.catalog_synced_from_mac"};

// The coordinator's operations never fail outright: a message left behind is the operation's failure.
void runPhoneCatalogAction(DesktopSettingsWorkspace& page,
                           const std::shared_ptr<PhoneCatalogSharingCoordinator>& coordinator,
                           PhoneCatalogActionTexts texts,
                           void (PhoneCatalogSharingCoordinator::*operation)(PhoneCatalogSharingCoordinator::Done))
{
    // Progress goes up before the operation starts, so that a completion called at once replaces
    // it instead of being covered by it. The completion holds the coordinator weakly, so that a
    // pending operation does not keep it alive, and watches the workspace's QObject through a
    // QPointer, because the plain workspace pointer cannot tell whether its target still exists.
    page.workspace().actionFeedback().presentProgress(LocalizableResource{texts.progress});
    ((*coordinator).*operation)([living = QPointer(&page.workspace().workspaceObject()), workspace = &page.workspace(),
                                 weak = std::weak_ptr<PhoneCatalogSharingCoordinator>(coordinator), texts] {
        // Locking keeps the coordinator alive while its result is read below. If it or the
        // workspace has gone in the meantime, there is nowhere to report to and the result is
        // dropped.
        const auto finished = weak.lock();
        if (!finished || !living) {
            return;
        }
        auto& feedback = workspace->actionFeedback();
        const auto& outcome = finished->persistent();
        if (const auto& message = finished->lastErrorMessage()) {
            // A catalog turned down on the phone is its user's answer, not a fault.
            const bool declined = outcome.currentSyncState == CatalogSyncRuntimeState::failed &&
                                  outcome.lastSyncFailureCode == CatalogSyncFailureCode::catalogRejected;
            // A refusal needs both the failed state and the catalogRejected code. A failed state
            // with another code, or a message without the failed state, takes the error branch
            // under the action's own failure title. The coordinator's message is the detail text
            // in both cases.
            if (declined) {
                feedback.present(UserActionFeedback::make(UserActionFeedbackKind::info,
                                                          L10n::text("catalog_sync.status_declined"), *message));
            } else {
                feedback.presentError(L10n::text(texts.failure), *message);
            }
        } else {
            feedback.presentSuccess(L10n::text(texts.success));
        }
    });
}

} // namespace

// Returns the column and hands its layout out through the reference, so callers can append
// sections. The column has no parent, so it is owned by nobody until the caller places it. Margins
// are zero, leaving only the 28 pixels between sections.
QWidget* sectionColumn(QVBoxLayout*& layout)
{
    auto* column = new QWidget;
    layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(28);
    return column;
}

// Shortcut for a category with one titled section. The two results have different uses: the caller
// adds rows to section but returns the column, which owns it.
QWidget* singleSection(const char* titleKey, TzDesktopSettingsSection*& section)
{
    QVBoxLayout* layout = nullptr;
    auto* column = sectionColumn(layout);
    section = new TzDesktopSettingsSection(localizedText(titleKey), column);
    layout->addWidget(section);
    return column;
}

// Collects application-wide choices. Unlike the rows of the other categories, the appearance and
// start page pickers do not use the page's AppSettings: they go through ThemeController and
// PreferenceStore, read their value once while being built, and register no refresh callback.
QWidget* general(DesktopSettingsWorkspace& page)
{
    QVBoxLayout* layout = nullptr;
    auto* column = sectionColumn(layout);

    auto* identity = new TzDesktopSettingsSection(localizedText("app.name"), column);
    identity->addRow(identityRow(page));
    layout->addWidget(identity);

    // The support email section appears only where an install service exists. Its model is a child
    // of the column, so it is destroyed together with the view that uses it.
    if (const auto& install = page.services().install) {
        auto* model = new DesktopSupportEmailSettingsModel(PreferenceStore::standard(), *install, column);
        layout->addWidget(new DesktopSupportEmailSettingsSection(model, column));
    }

    auto* agreement = new TzDesktopSettingsSection(localizedText("license.agreement_title"), column);
    auto* review = new QPushButton(localizedText("license.agreement_title"));
    review->setObjectName(QStringLiteral("settings.general.agreement"));
    review->setFlat(true);
    QObject::connect(review, &QPushButton::clicked, column, [review] { openLicenseSheet(review); });
    agreement->addRow(review);
    // Both values go into one arg() call, which replaces the markers in a single pass. With
    // chained calls, a percent escape inside the address such as %20 could be taken for a marker
    // by the second call. Escaping keeps quotes and ampersands in the values from breaking the
    // anchor markup.
    auto* online = new QLabel(QStringLiteral("<a href=\"%1\">%2</a>")
                                  .arg(QString::fromStdString(LicenseAgreement::officialURL()).toHtmlEscaped(),
                                       localizedText("license.view_online").toHtmlEscaped()));
    online->setTextFormat(Qt::RichText);
    // With this set, the label opens the link itself through the desktop's handler instead of
    // emitting linkActivated, so no handler is connected.
    online->setOpenExternalLinks(true);
    agreement->addRow(online);
    if (auto* manifests = page.services().model.trustManifest) {
        agreement->addRow(new TrustLegalLinkList(*manifests));
    }
    layout->addWidget(agreement);

    auto* appearance = new TzDesktopSettingsSection(localizedText("desktop.appearance"), column);
    std::vector<TzDesktopSettingsPickerRow::Option> appearances{
        {localizedText("desktop.appearance_system"), QVariant(static_cast<int>(AppAppearance::system))},
        {localizedText("desktop.appearance_light"), QVariant(static_cast<int>(AppAppearance::light))},
        {localizedText("desktop.appearance_dark"), QVariant(static_cast<int>(AppAppearance::dark))}};
    auto* appearancePicker =
        new TzDesktopSettingsPickerRow(key("desktop.appearance"), std::move(appearances),
                                       QVariant(static_cast<int>(ThemeController::instance().appearance())));
    appearancePicker->setObjectName(QStringLiteral("settings.general.appearance"));
    QObject::connect(appearancePicker, &TzDesktopSettingsPickerRow::selectionChanged, column,
                     [](const QVariant& value) {
                         ThemeController::instance().setAppearance(static_cast<AppAppearance>(value.toInt()));
                     });
    appearance->addRow(appearancePicker);
    layout->addWidget(appearance);

    auto* library = new TzDesktopSettingsSection(localizedText("desktop.library"), column);
    std::vector<TzDesktopSettingsPickerRow::Option> pages{
        {localizedText("tab.home"), QVariant(static_cast<int>(DesktopLibraryStartPage::home))},
        {localizedText("tab.collection"), QVariant(static_cast<int>(DesktopLibraryStartPage::collection))},
        {localizedText("tab.sets"), QVariant(static_cast<int>(DesktopLibraryStartPage::sets))},
        {localizedText("more.pokedex"), QVariant(static_cast<int>(DesktopLibraryStartPage::pokedex))}};
    auto* startPage = new TzDesktopSettingsPickerRow(
        key("desktop.start_page"), std::move(pages),
        QVariant(static_cast<int>(DesktopPreferences::startPage(PreferenceStore::standard()))));
    startPage->setObjectName(QStringLiteral("settings.general.startPage"));
    // Choosing a start page has two effects: the choice is stored as a preference, and the
    // workspace moves to the matching destination at once, so the user leaves the settings for the
    // chosen page.
    QObject::connect(startPage, &TzDesktopSettingsPickerRow::selectionChanged, column, [&page](const QVariant& value) {
        const auto chosen = static_cast<DesktopLibraryStartPage>(value.toInt());
        DesktopPreferences::setStartPage(chosen, PreferenceStore::standard());
        page.workspace().setDestination(desktopDestination(chosen));
    });
    library->addRow(startPage);
    library->addRow(caption(localizedText("desktop.start_page_detail")));
    layout->addWidget(library);
    return column;
}

// Holds the defaults for newly added copies and the display of the collection. The condition,
// language and location pickers store a code or an ID as the option's tag and show the readable
// name, so the record does not depend on the wording.
QWidget* collection(DesktopSettingsWorkspace& page)
{
    TzDesktopSettingsSection* section = nullptr;
    auto* column = singleSection("settings.collection", section);

    auto* quantity = new QSpinBox;
    quantity->setObjectName(QStringLiteral("settings.collection.quantity"));
    quantity->setRange(1, 99);
    quantity->setFixedWidth(220);
    // The value is set before the signal is connected, so filling the control does not count as an
    // edit. The spin box also clamps to its range: a stored 150 is displayed as 99, and the record
    // keeps 150 until the user changes the number.
    quantity->setValue(static_cast<int>(page.settings().defaultQuantity));
    QObject::connect(quantity, &QSpinBox::valueChanged, &page,
                     [&page](int value) { page.write(&AppSettings::defaultQuantity, std::int64_t(value)); });
    page.onRefresh([&page, quantity = QPointer(quantity)] {
        if (quantity) {
            // Without the blocker, a refresh would send valueChanged and write the displayed
            // number back, replacing a stored value outside 1 to 99 with the clamped one.
            const QSignalBlocker quiet(quantity);
            quantity->setValue(static_cast<int>(page.settings().defaultQuantity));
        }
    });
    section->addRow(new TzDesktopSettingsRow(key("collection.default_quantity"), quantity));

    section->addRow(textPicker(page, "settings.default_condition", &AppSettings::defaultConditionCode, [&page] {
        std::vector<TzDesktopSettingsPickerRow::Option> options;
        if (const auto* model = page.model()) {
            for (const auto& condition : model->conditions()) {
                options.push_back(
                    {QString::fromStdString(condition.name), QVariant(QString::fromStdString(condition.code))});
            }
        }
        return options;
    }));
    section->addRow(textPicker(page, "collection.default_language", &AppSettings::defaultLanguageCode, [&page] {
        std::vector<TzDesktopSettingsPickerRow::Option> options;
        if (const auto* model = page.model()) {
            for (const auto& language : model->languages()) {
                options.push_back(
                    {QString::fromStdString(language.name), QVariant(QString::fromStdString(language.code))});
            }
        }
        return options;
    }));
    // A location is shown by its whole path, so that places with the same name under different
    // parents can be told apart: the names "Office" and "Shelf 2" become "Office → Shelf 2". The
    // tag is the location's raw ID.
    section->addRow(textPicker(page, "collection.default_location", &AppSettings::defaultLocationID, [&page] {
        std::vector<TzDesktopSettingsPickerRow::Option> options;
        if (const auto* model = page.model()) {
            for (const auto& location : model->locations()) {
                QStringList names;
                for (const auto& name : location.pathNames) {
                    names << QString::fromStdString(name);
                }
                options.push_back(
                    {names.join(QStringLiteral(" \u2192 ")), QVariant(QString::fromStdString(location.id.rawValue()))});
            }
        }
        return options;
    }));
    section->addRow(enumPicker(page, "collection.default_view", &AppSettings::collectionViewStyle,
                               {{localizedText("collection.grid"), CollectionViewStyle::grid},
                                {localizedText("collection.list"), CollectionViewStyle::list}}));

    std::vector<TzDesktopSettingsPickerRow::Option> sizes;
    for (const auto size : AppSettings::itemsPerPageChoices) {
        sizes.push_back({QString::number(size), QVariant(static_cast<qlonglong>(size))});
    }
    // The stored count passes through allowedItemsPerPage before it is displayed, and this changes
    // only what the picker shows, not the record. The result is a qlonglong like the option tags,
    // so both sides compare as the same type. The first display and each refresh share this
    // function.
    const auto shownSize = [&page] {
        return QVariant(static_cast<qlonglong>(AppSettings::allowedItemsPerPage(page.settings().itemsPerPage)));
    };
    auto* pageSize = new TzDesktopSettingsPickerRow(key("pagination.items_per_page"), std::move(sizes), shownSize());
    pageSize->setObjectName(QStringLiteral("settings.collection.itemsPerPage"));
    QObject::connect(pageSize, &TzDesktopSettingsPickerRow::selectionChanged, &page, [&page](const QVariant& value) {
        // A choice made while there is no model is ignored here rather than passed to the page.
        if (page.model()) {
            page.write(&AppSettings::itemsPerPage, static_cast<std::int64_t>(value.toLongLong()));
        }
    });
    page.onRefresh([pageSize = QPointer(pageSize), shownSize] {
        if (pageSize) {
            pageSize->setSelection(shownSize());
        }
    });
    section->addRow(pageSize);
    section->addRow(
        enumPicker(page, "collection.add_existing_behavior", &AppSettings::addExistingBehavior,
                   {{localizedText("collection.ask_every_time"), AddExistingBehavior::ask},
                    {localizedText("collection.increment_compatible"), AddExistingBehavior::incrementWhenCompatible},
                    {localizedText("collection.always_new_copy"), AddExistingBehavior::alwaysCreateCopy}}));
    return column;
}

// Puts the recognition settings and index figures in one section and the cache sizes in another.
// The figures are asked from the model on each refresh and read as zero while there is none.
QWidget* scanner(DesktopSettingsWorkspace& page)
{
    QVBoxLayout* layout = nullptr;
    auto* column = sectionColumn(layout);
    auto* identification = new TzDesktopSettingsSection(localizedText("desktop.identification"), column);
    identification->addRow(
        page.toggleRow(key("settings.automatic_identification"), &AppSettings::automaticIdentification));
    auto* threshold = new QSlider(Qt::Horizontal);
    threshold->setObjectName(QStringLiteral("settings.scanner.threshold"));
    threshold->setFixedWidth(320);
    // QSlider works in integers, so the threshold is held in thousandths and covers 0.5 to 1.0. A
    // stored 0.75 becomes position 750, and 750 / 1000.0 gives 0.75 back. The divisor must stay a
    // floating-point number, as integer division would turn each position below 1000 into 0. A
    // stored 0.3 would be shown at the left end, 500.
    threshold->setRange(500, 1000);
    threshold->setValue(static_cast<int>(page.settings().recognitionConfidenceThreshold * 1000));
    QObject::connect(threshold, &QSlider::valueChanged, &page,
                     [&page](int value) { page.write(&AppSettings::recognitionConfidenceThreshold, value / 1000.0); });
    page.onRefresh([&page, threshold = QPointer(threshold)] {
        // A refresh that arrives during a drag leaves the handle under the user's control.
        // Otherwise the blocker keeps the new position from being written back as if the user had
        // chosen it.
        if (threshold && !threshold->isSliderDown()) {
            const QSignalBlocker quiet(threshold);
            threshold->setValue(static_cast<int>(page.settings().recognitionConfidenceThreshold * 1000));
        }
    });
    identification->addRow(new TzDesktopSettingsRow(key("settings.confidence_threshold"), threshold));
    identification->addRow(page.toggleRow(key("scanner.use_visual_matching"), &AppSettings::useVisualCardMatching));
    identification->addRow(page.toggleRow(key("scanner.use_ocr_matching"), &AppSettings::useOCRMetadataMatching));
    // Takes both numbers from the same progress record, for example 40 indexed out of 120 cards
    // with local images. Without a model the row reads as 0 of 0.
    identification->addRow(valueRow(page, "scanner.visual_index_progress", [&page] {
        const auto* model = page.model();
        const auto indexed = model ? model->recognition().visualIndexProgress().indexed : 0;
        const auto total = model ? model->recognition().visualIndexProgress().totalWithLocalImages : 0;
        return QString::fromStdString(
            L10n::resolved("scanner.visual_index_count", "%lld of %lld indexed", {indexed, total}));
    }));
    identification->addRow(valueRow(page, "scanner.recognition_ready", [&page] {
        return QString::number(page.model() ? page.model()->recognition().readiness().preparedCards : 0);
    }));
    identification->addRow(valueRow(page, "scanner.recognition_pending", [&page] {
        return QString::number(page.model() ? page.model()->recognition().readiness().pendingImages : 0);
    }));
    auto* rebuild = modelButton(
        page, localizedText("scanner.rebuild_visual_index"),
        [](SettingsViewModel& model) { return model.recognition().prepareRecognition(); }, "prepare recognition");
    rebuild->setObjectName(QStringLiteral("settings.scanner.rebuild"));
    // The button is disabled only while the model reports that preparation is running, which keeps
    // a second run from being started on top of it. With no model yet it stays enabled.
    page.onRefresh([&page, rebuild = QPointer(rebuild)] {
        if (rebuild) {
            rebuild->setEnabled(!page.model() || !page.model()->recognition().isPreparingRecognition());
        }
    });
    identification->addRow(new TzDesktopSettingsRow(key("scanner.rebuild_visual_index"), rebuild));
    layout->addWidget(identification);

    auto* storage = new TzDesktopSettingsSection(localizedText("desktop.storage_section"), column);
    storage->addRow(valueRow(page, "scanner.card_images_cache",
                             [&page] { return bytes(page.model() ? page.model()->cardImageBytes() : 0); }));
    storage->addRow(valueRow(page, "scanner.user_scans_cache",
                             [&page] { return bytes(page.model() ? page.model()->scanImageBytes() : 0); }));
    auto* clear = modelButton(
        page, localizedText("scanner.clear_recognition_cache"),
        [](SettingsViewModel& model) { return model.recognition().clearRecognitionCache(); },
        "clear the recognition cache");
    clear->setObjectName(QStringLiteral("settings.scanner.clearRecognition"));
    storage->addRow(new TzDesktopSettingsRow(key("scanner.clear_recognition_cache"), clear));
    layout->addWidget(storage);
    return column;
}

// Without a capture service the result is an empty column, not null, so the caller can place it
// like the others. Otherwise the camera panel works on the page's record through the binding.
QWidget* camera(DesktopSettingsWorkspace& page)
{
    QVBoxLayout* layout = nullptr;
    auto* column = sectionColumn(layout);
    const auto& capture = page.services().camera;
    if (!capture) {
        return column;
    }
    // The camera model exchanges whole AppSettings records instead of single fields. Reading hands
    // it a copy, writing puts a full record into the page's model and is skipped when there is
    // none, and saving is a separate step through persistSoon. The three functions refer to the
    // page, so they depend on it staying alive.
    DesktopCameraSettingsBinding binding;
    binding.read = [&page] { return page.settings(); };
    binding.write = [&page](const AppSettings& settings) {
        if (auto* model = page.model()) {
            model->setSettings(settings);
        }
    };
    binding.persist = [&page] { page.persistSoon(); };
    auto* model = new DesktopCameraSettingsModel(*capture, std::move(binding), column);
    layout->addWidget(new DesktopCameraSettingsView(*model, column));
    // The panel reads the record again whenever the page's record changes, as after the first load.
    page.onRefresh([model = QPointer(model)] {
        if (model) {
            emit model->stateChanged();
        }
    });
    return column;
}

// The rows are all bound to AppSettings fields by enumPicker or the page's toggleRow, so the
// function registers no refresh callback of its own.
QWidget* condition(DesktopSettingsWorkspace& page)
{
    TzDesktopSettingsSection* section = nullptr;
    auto* column = singleSection("condition.title", section);
    auto* photos = enumPicker(page, "condition.save_photos", &AppSettings::conditionPhotoRetention,
                              {{localizedText("condition.save_always"), ConditionPhotoRetention::always},
                               {localizedText("condition.save_accepted"), ConditionPhotoRetention::acceptedOnly},
                               {localizedText("condition.save_never"), ConditionPhotoRetention::never}});
    photos->setObjectName(QStringLiteral("settings.condition.savePhotos"));
    section->addRow(photos);
    section->addRow(page.toggleRow(key("condition.show_centering"), &AppSettings::showCenteringMeasurements));
    section->addRow(page.toggleRow(key("condition.show_defects"), &AppSettings::showDetailedDefects));
    section->addRow(page.toggleRow(key("condition.suggestion_toggle"), &AppSettings::conditionSuggestionEnabled));
    return column;
}

// Changes no setting: it shows the disclosure text and a button that moves the workspace to the
// cloud sync destination.
QWidget* cloud(DesktopSettingsWorkspace& page)
{
    TzDesktopSettingsSection* section = nullptr;
    auto* column = singleSection("cloud.title", section);
    section->addRow(caption(localizedText("cloud.disclosure")));
    auto* open = new QPushButton(localizedText("more.cloud_sync"));
    open->setObjectName(QStringLiteral("settings.cloud.open"));
    QObject::connect(open, &QPushButton::clicked, &page,
                     [&page] { page.workspace().setDestination(DesktopDestination::cloudSync); });
    section->addRow(new TzDesktopSettingsRow(key("cloud.sync_my_collection"), open));
    return column;
}

// The release status needs the release service, and the trust summary needs the trust manifest as
// well, because it is built from both. The check button is added in either case.
QWidget* catalog(DesktopSettingsWorkspace& page)
{
    TzDesktopSettingsSection* section = nullptr;
    auto* column = singleSection("settings.catalog", section);
    const auto& services = page.services().model;
    if (services.catalogRelease) {
        // The sharing handle is copied because the view keeps the predicate after this function
        // has returned. The source preference is read anew on each call, so a later change is
        // seen. The answer is false only when sharing exists and its source is desktopOnly.
        auto sharing = services.catalogSharing;
        auto* status = new CatalogReleaseStatusView(*services.catalogRelease, [sharing] {
            return !sharing || sharing->source() != CatalogSourcePreference::desktopOnly;
        });
        section->addRow(status);
        if (services.trustManifest) {
            section->addRow(new TrustReleaseSummaryRows(*services.trustManifest, *services.catalogRelease));
        }
    }
    auto* check = modelButton(
        page, QString::fromStdString(L10n::resolved("catalog_release.check", "Check for catalog update", {})),
        [](SettingsViewModel& model) { return model.catalogProgress().refreshCatalogRelease(); },
        "check for a catalog release");
    check->setObjectName(QStringLiteral("settings.catalog.check"));
    page.onRefresh([&page, check = QPointer(check)] {
        if (check) {
            check->setEnabled(!page.model() || !page.model()->catalogProgress().isRefreshingCatalogRelease());
        }
    });
    section->addRow(check);
    return column;
}

// The catalog card and the collection card depend on separate services. If the catalog network is
// absent, a caption takes the first card's place, and the collection card can still follow.
QWidget* phoneCatalog(DesktopSettingsWorkspace& page)
{
    TzDesktopSettingsSection* section = nullptr;
    auto* column = singleSection("catalog_sync.iphone_catalog", section);
    if (const auto& coordinator = page.services().catalogNetwork) {
        CatalogLocalSyncCard::Options options;
        options.onSyncFromDesktop = [] {};
        options.showsSharing = true;
        options.usesSurfaceChrome = false;
        // Both handlers hold a shared copy of the coordinator, so it lives at least as long as the
        // card keeps its options. They differ only in their texts and in the member function
        // passed to runPhoneCatalogAction.
        options.onPrepareSnapshot = [&page, coordinator] {
            runPhoneCatalogAction(page, coordinator, prepareSnapshotTexts,
                                  &PhoneCatalogSharingCoordinator::prepareSnapshot);
        };
        options.onSendCatalog = [&page, coordinator] {
            runPhoneCatalogAction(page, coordinator, sendCatalogTexts, &PhoneCatalogSharingCoordinator::sendCatalog);
        };
        options.showsDeveloperDiagnostics = false;
        section->addRow(new CatalogLocalSyncCard(coordinator, std::move(options)));
    } else {
        auto* unavailable = caption(localizedText("catalog_sync.sharing_unavailable"));
        unavailable->setObjectName(QStringLiteral("settings.phoneCatalog.unavailable"));
        section->addRow(unavailable);
    }
    if (const auto& collection = page.services().localCollectionSync) {
        // The catalog card above holds the one Connect Phone, the phones found and the pairing request of the link.
        section->addRow(new CollectionLocalSyncCard(collection, false, nullptr, !page.services().catalogNetwork));
    }
    return column;
}

// The memory usage switch is always present, while the transfer diagnostics and the memory
// diagnostics each appear only if their service exists.
QWidget* developer(DesktopSettingsWorkspace& page)
{
    QVBoxLayout* layout = nullptr;
    auto* column = sectionColumn(layout);
    auto* usage = new TzDesktopSettingsSection(localizedText("desktop.resource_usage_title"), column);
    const auto shown = [&page] { return page.model() && page.model()->settings().showMemoryUsage; };
    auto* toggle = new TzDesktopSettingsToggleRow(key("desktop.show_memory_usage"), shown());
    toggle->setObjectName(QStringLiteral("settings.developer.memoryUsage"));
    // The order matters: the model gets a copy of its record with this one field changed, the
    // workspace is told directly, saving is requested, and the refresh comes last so that it works
    // from the new value. The workspace is updated even when there is no model to store the
    // choice.
    QObject::connect(toggle, &TzDesktopSettingsToggleRow::toggled, &page, [&page](bool on) {
        if (auto* model = page.model()) {
            auto settings = model->settings();
            settings.showMemoryUsage = on;
            model->setSettings(settings);
        }
        page.workspace().setShowMemoryUsage(on);
        page.persistSoon();
        page.refreshContent();
    });
    page.onRefresh([toggle = QPointer(toggle), shown] {
        if (toggle) {
            toggle->setOn(shown());
        }
    });
    usage->addRow(toggle);
    usage->addRow(caption(localizedText("desktop.show_memory_usage_detail")));
    layout->addWidget(usage);

    if (const auto& coordinator = page.services().catalogNetwork) {
        auto* transfers = new TzDesktopSettingsSection(localizedText("catalog_sync.diagnostics_title"), column);
        auto* diagnostics = new CatalogTransferDiagnosticsView(coordinator->diagnostics(), true);
        // The callback holds the coordinator by shared ownership, so it stays alive as long as the
        // page keeps the callback, even after the view is gone. The view is handed current
        // diagnostics on each refresh.
        page.onRefresh([diagnostics = QPointer(diagnostics), coordinator] {
            if (diagnostics) {
                diagnostics->setDiagnostics(coordinator->diagnostics());
            }
        });
        transfers->addRow(diagnostics);
        layout->addWidget(transfers);
    }

    if (auto source = page.services().memoryDiagnostics) {
        auto* memory = new TzDesktopSettingsSection(localizedText("Memory"), column);
        auto* link = new QPushButton(localizedText("Memory"));
        link->setObjectName(QStringLiteral("settings.developer.memory"));
        link->setFlat(true);
        // An empty container with no margins, added to the column after the memory section. It
        // marks the place where the diagnostics view is inserted once the user asks for it, so the
        // view is not built beforehand.
        auto* host = new QWidget(column);
        auto* hostLayout = new QVBoxLayout(host);
        hostLayout->setContentsMargins(0, 0, 0, 0);
        QObject::connect(link, &QPushButton::clicked, host, [source, host, hostLayout, link] {
            // The diagnostics open in place of the link, below the category's sections.
            auto* view = new MemoryDiagnosticsView(source, host);
            view->setObjectName(QStringLiteral("settings.developer.memoryDiagnostics"));
            hostLayout->addWidget(view);
            // A child created under a parent that is already on screen starts hidden, so it has to
            // be shown explicitly.
            view->show();
            // Disabling the link limits this to one view; a second click would otherwise add
            // another below the first.
            link->setEnabled(false);
        });
        memory->addRow(link);
        memory->addRow(caption(localizedText("Reports application footprint and reconstructable cache estimates. "
                                             "Release Memory never deletes collection data, personal photos, or "
                                             "catalog files.")));
        layout->addWidget(memory);
        layout->addWidget(host);
    }
    return column;
}

} // namespace tessavane::DesktopSettingsCategories
