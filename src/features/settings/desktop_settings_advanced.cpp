/*
 * Builds the pricing and advanced pages of the desktop settings as columns of sections. Widgets
 * are created once and then follow the model through callbacks registered with page.onRefresh;
 * groups whose set of rows changes are rebuilt whole by RefreshedRows. The model may be absent, so
 * the builders and callbacks test page.model() each time they need it and fall back to empty or
 * default content. User input goes the other way: settings are stored through page.write or toggle
 * rows, model actions run through modelButton or page.withModel, and calls on the download, sync
 * and price build services are handed to a worker. Callbacks hold their widgets in QPointer, since
 * a registered callback can outlast its widget.
 */
#include "features/catalog/catalog_image_download_status_section.h"
#include "features/catalog_setup/catalog_release_publisher.h"
#include "features/portability/personal_data_purge_sheet.h"
#include "features/pricing/catalog_pricing_status_section.h"
#include "features/settings/desktop_settings_categories.h"
#include "features/settings/desktop_settings_rows.h"
#include "features/settings/desktop_settings_workspace.h"
#include "features/settings/settings_page_workspace.h"
#include "features/settings/settings_view_model.h"
#include "features/trust_manifest/trust_release_summary_rows.h"
#include "foundation/localization/l10n.h"
#include "foundation/localization/localizable_resource.h"
#include "foundation/text/byte_count_format.h"
#include "foundation/time/date_display_format.h"
#include "models/catalog_transfer/catalog_update_progress_texts.h"
#include "services/artwork_downloads/catalog_artwork_prefetch_coordinator.h"
#include "services/artwork_downloads/catalog_image_download_manager.h"
#include "services/catalog_distribution/catalog_sync_servicing.h"
#include "services/pricing/catalog_price_build_controls.h"
#include "ui/concurrency/detached.h"
#include "ui/concurrency/worker_call.h"
#include "ui/localization/localized_text.h"
#include "ui/settings/tz_desktop_settings_components.h"
#include "ui/theme/tessavane_typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessavane::DesktopSettingsCategories {

namespace {

using DesktopSettingsRows::caption;
using DesktopSettingsRows::key;
using DesktopSettingsRows::modelButton;

// Looks the key up without arguments; the fallback is the English text handed along with it.
QString resolved(std::string_view textKey, std::string_view fallback)
{
    return QString::fromStdString(L10n::resolved(textKey, fallback, {}));
}

// A missing instant gives the "never updated" text, so callers can pass optional dates straight
// from the model.
QString dated(const std::optional<Timestamp>& instant)
{
    return instant ? QString::fromStdString(DateDisplayFormat::abbreviatedDateShortTime(*instant))
                   : localizedText("dashboard.never_updated");
}

// Rows whose text or presence follow the model, rebuilt from scratch on each change.
class RefreshedRows : public QWidget {
public:
    explicit RefreshedRows(std::function<void(QVBoxLayout*)> build)
        : m_build(std::move(build))
        , m_layout(new QVBoxLayout(this))
    {
        m_layout->setContentsMargins(0, 0, 0, 0);
        m_layout->setSpacing(12);
        // The first build runs here, after the layout is set up, so the rows exist as soon as the
        // widget does. The build function is therefore called during construction and must not
        // rely on the caller already having the pointer.
        refresh();
    }

    void refresh()
    {
        // takeAt passes ownership of the layout item to the caller, but the widget it refers to
        // still belongs to this parent. Both have to be deleted, or old rows would stay visible
        // under the new ones. The loop ends when takeAt(0) returns null for the empty layout.
        while (auto* item = m_layout->takeAt(0)) {
            delete item->widget();
            delete item->layout();
            delete item;
        }
        m_build(m_layout);
    }

private:
    // Called again on every refresh, so it must read current values from the page and not keep
    // pointers to rows it made earlier.
    std::function<void(QVBoxLayout*)> m_build;
    QVBoxLayout* m_layout;
};

// Wraps a build function in a RefreshedRows and registers its rebuild with the page. The build
// function is kept for the widget's lifetime, so whatever it captures by reference, such as the
// page, has to live as long.
RefreshedRows* refreshed(DesktopSettingsWorkspace& page, std::function<void(QVBoxLayout*)> build)
{
    auto* rows = new RefreshedRows(std::move(build));
    // Tracked as a plain QWidget; the cast back is valid because the object was created as a
    // RefreshedRows just above. Once the widget is gone the callback does nothing.
    page.onRefresh([rows = QPointer<QWidget>(rows)] {
        if (rows) {
            static_cast<RefreshedRows*>(rows.data())->refresh();
        }
    });
    return rows;
}

// Uses one text key for the row title; the button brings its own label.
TzDesktopSettingsRow* credentialLikeButtonRow(const char* titleKey, QPushButton* button)
{
    return new TzDesktopSettingsRow(key(titleKey), button);
}

// Adds the progress, status and storage rows, then the buttons that fit the worker's state. It
// runs inside a RefreshedRows build, so a change of state swaps Pause for Resume by building the
// rows anew.
void addReferenceArtworkRows(DesktopSettingsWorkspace& page, QVBoxLayout* rows)
{
    const auto* model = page.model();
    // Without a model a default status is used, so the rows keep their place instead of vanishing.
    const ReferenceArtworkStatus status =
        model ? model->buildMonitors().referenceArtworkStatus() : ReferenceArtworkStatus{};
    rows->addWidget(caption(localizedText("reference_artwork.detail")));
    // Shows cached over eligible: 12 cached of 40 eligible reads "12 / 40" with the fallback
    // pattern.
    const auto bucket = [](const ReferenceArtworkBucketProgress& progress) {
        return QString::fromStdString(
            L10n::resolved("reference_artwork.progress_count", "%lld / %lld", {progress.cached, progress.eligible}));
    };
    rows->addWidget(new TzDesktopSettingsValueRow(key("reference_artwork.series_logos"), bucket(status.seriesLogos)));
    rows->addWidget(new TzDesktopSettingsValueRow(key("reference_artwork.set_logos"), bucket(status.setLogos)));
    rows->addWidget(new TzDesktopSettingsValueRow(key("reference_artwork.set_symbols"), bucket(status.setSymbols)));
    // The cast on the first operand makes the whole sum 64-bit, which also matches the %lld in the
    // text. For example 2 + 0 + 3 gives 5, shown as "5 unavailable"; a sum of 0 adds no row.
    const std::int64_t unavailable =
        std::int64_t(status.seriesLogos.unavailable) + status.setLogos.unavailable + status.setSymbols.unavailable;
    if (unavailable >= 1) {
        rows->addWidget(
            new TzDesktopSettingsValueRow(key("reference_artwork.unavailable"),
                                          QString::fromStdString(L10n::resolved("reference_artwork.unavailable_count",
                                                                                "%lld unavailable", {unavailable}))));
    }
    rows->addWidget(new TzDesktopSettingsValueRow(
        key("reference_artwork.status"),
        QString::fromStdString(L10n::ReferenceArtwork::statusLabel(toString(status.workerStatus)).resolve())));
    rows->addWidget(new TzDesktopSettingsValueRow(key("reference_artwork.storage"),
                                                  QString::fromStdString(ByteCountFormat::file(status.storageBytes))));
    rows->addWidget(credentialLikeButtonRow(
        "reference_artwork.download_missing",
        modelButton(
            page, localizedText("reference_artwork.download_missing"),
            [](SettingsViewModel& model) { return model.buildMonitors().downloadMissingReferenceArtwork(); },
            "download the missing reference artwork")));
    using Status = ReferenceArtworkWorkerStatus;
    // Pause is offered while the worker is preparing, downloading or retrying, and Resume while it
    // is paused. In any other state neither button appears, while the download button above is
    // there in every state.
    if (status.workerStatus == Status::preparing || status.workerStatus == Status::downloading ||
        status.workerStatus == Status::retrying) {
        rows->addWidget(credentialLikeButtonRow(
            "reference_artwork.pause",
            modelButton(
                page, localizedText("reference_artwork.pause"),
                [](SettingsViewModel& model) { return model.buildMonitors().pauseReferenceArtwork(); },
                "pause the reference artwork")));
    } else if (status.workerStatus == Status::paused) {
        rows->addWidget(credentialLikeButtonRow(
            "reference_artwork.resume",
            modelButton(
                page, localizedText("reference_artwork.resume"),
                [](SettingsViewModel& model) { return model.buildMonitors().resumeReferenceArtwork(); },
                "resume the reference artwork")));
    }
}

// Creates the artwork download section and wires its actions. Pause, resume and cancel call the
// download manager on a worker, the two retries go through the model, and a missing-artwork
// download starts the prefetcher.
CatalogImageDownloadStatusSection* imageDownloadSection(DesktopSettingsWorkspace& page)
{
    auto downloads = page.services().model.imageDownloads;
    // Makes a click handler from a member function of the manager. The pointer to the manager is
    // copied into the handler and again into the worker job, so neither depends on this function's
    // local variable. Model and manager are tested at the click, not when the handler is made.
    const auto onManager = [&page, downloads](void (CatalogImageDownloadManager::*action)(), const char* context) {
        return [&page, downloads, action, context] {
            if (page.model() && downloads) {
                detached(onWorker([downloads, action] { (downloads.get()->*action)(); }), context);
            }
        };
    };
    CatalogImageDownloadStatusActions actions;
    actions.onPause = onManager(&CatalogImageDownloadManager::pause, "pause the artwork download");
    actions.onResume = onManager(&CatalogImageDownloadManager::resume, "resume the artwork download");
    actions.onCancel = onManager(&CatalogImageDownloadManager::cancel, "cancel the artwork download");
    actions.onRetryFailed = [&page] {
        page.withModel([](SettingsViewModel& model) { return model.catalogProgress().retryFailedCatalogImages(); },
                       "retry the failed artwork");
    };
    actions.onRetryRemaining = [&page] {
        page.withModel([](SettingsViewModel& model) { return model.catalogProgress().retryRemainingCatalogImages(); },
                       "retry the remaining artwork");
    };
    actions.onDownloadMissing = [&page, prefetch = page.services().model.artworkPrefetch] {
        if (!page.model() || !prefetch) {
            return;
        }
        // The scope, including its localized title, is made on the calling thread and copied into
        // the worker job.
        const auto scope = ArtworkPrefetchScope::trackedSets(
            LocalizableResource{"catalog_image_download.scope_tracked_sets_series"}.resolve());
        detached(onWorker([prefetch, scope] { prefetch->start(scope, false); }), "download the missing artwork");
    };
    auto* section = new CatalogImageDownloadStatusSection(std::move(actions));
    // One function serves the first display and every later refresh, so both treat a missing model
    // alike: no job and an empty history.
    const auto show = [&page, section = QPointer(section)] {
        if (!section) {
            return;
        }
        const auto* model = page.model();
        section->setContent(model ? model->catalogProgress().catalogImageJob() : std::nullopt,
                            model ? model->catalogProgress().catalogImageHistory()
                                  : std::vector<CatalogImageDownloadHistoryEntry>{});
    };
    // Fills the section now; the registration after it covers later changes.
    show();
    page.onRefresh(show);
    return section;
}

// Shows either a running catalog update with its progress and a cancel button, or one line on how
// the last job ended. Without a model it adds nothing.
void addCatalogUpdateRows(DesktopSettingsWorkspace& page, QVBoxLayout* rows)
{
    const auto* model = page.model();
    if (!model) {
        return;
    }
    namespace Texts = CatalogUpdateProgressTexts;
    const auto footnote = [rows](const QString& text) {
        auto* label = caption(text);
        rows->addWidget(label);
        return label;
    };
    // Both conditions are needed: syncing without a progress value yet falls through to the last
    // job's state below, because there would be nothing to draw here.
    if (model->catalogProgress().isSyncing() && model->catalogProgress().progress()) {
        const auto& progress = *model->catalogProgress().progress();
        auto* title = new QLabel(localizedText("catalog_update.title"));
        title->setObjectName(QStringLiteral("settings.catalogUpdate.title"));
        rows->addWidget(title);
        footnote(QString::fromStdString(Texts::stageText(progress)));
        // Count and percentage are optional texts; each gets a line when the progress can supply
        // it.
        if (const auto count = Texts::countText(progress)) {
            footnote(QString::fromStdString(*count));
        }
        if (const auto percent = Texts::percentText(progress)) {
            footnote(QString::fromStdString(*percent));
        }
        footnote(QString::fromStdString(L10n::resolved("catalog_update.elapsed", "Elapsed: %@",
                                                       {Texts::elapsedText(progress.activeElapsedSeconds)})));
        // Suspended time is mentioned from a full minute on: 59 seconds adds no line, 60 does. It
        // is reported apart from the elapsed line, which uses the active seconds.
        if (progress.suspendedSeconds >= 60) {
            footnote(QString::fromStdString(
                L10n::CatalogUpdate::suspended(Texts::roundedMinutes(progress.suspendedSeconds))));
        }
        auto* bar = new QProgressBar;
        bar->setTextVisible(false);
        // The fraction is scaled to thousandths for finer steps than whole percents: 0.4375
        // becomes 437, as the cast drops the remainder.
        if (const auto fraction = progress.overallFraction()) {
            bar->setRange(0, 1000);
            bar->setValue(static_cast<int>(*fraction * 1000));
        } else {
            // A range of 0 to 0 makes QProgressBar show a busy indicator, used while the overall
            // fraction is unknown.
            bar->setRange(0, 0);
        }
        rows->addWidget(bar);
        if (progress.isStalled) {
            // A stall names at least one minute: if the stalled seconds round to 0 minutes, the
            // text still says 1.
            footnote(localizedText("catalog_update.stalled"));
            footnote(QString::fromStdString(L10n::CatalogUpdate::stalledDetail(
                std::max<std::int64_t>(1, Texts::roundedMinutes(progress.stallSeconds)))));
        }
        auto sync = page.services().model.catalogSync;
        auto* cancel = new QPushButton(localizedText("settings.cancel_catalog_update"));
        // The handler keeps its own copy of the sync pointer, because this row and the local
        // variables are gone or rebuilt long before the page is. The cancel call runs on a worker,
        // away from the interface thread.
        QObject::connect(cancel, &QPushButton::clicked, &page, [sync] {
            if (sync) {
                detached(onWorker([sync] { sync->cancel(); }), "cancel the catalog update");
            }
        });
        rows->addWidget(cancel, 0, Qt::AlignLeft);
        // Leaves here so that the result of an earlier job is not shown beneath a running update.
        return;
    }
    // Reached when no progress is shown. Completed, failed and cancelled each get a line, and a
    // failure adds its error text when there is one that is not empty.
    if (const auto& job = model->catalogProgress().catalogJob()) {
        switch (job->state) {
        case SyncStatus::completed:
            footnote(localizedText("catalog_update.last_completed"));
            break;
        case SyncStatus::failed:
            footnote(localizedText("catalog_update.last_failed"));
            if (job->lastError && !job->lastError->empty()) {
                footnote(QString::fromStdString(*job->lastError));
            }
            break;
        case SyncStatus::cancelled:
            footnote(localizedText("catalog_update.cancelled"));
            break;
        // A job can still be marked running here, for instance while syncing has no progress
        // value; it has no outcome to report, so no line is added.
        case SyncStatus::running:
            break;
        }
    }
}

// Lists versions and dates of the database and the actions on the catalog. It is rebuilt on
// refresh, so the rows appear once the model has its information and stay away until then.
void addDatabaseRows(DesktopSettingsWorkspace& page, QVBoxLayout* rows)
{
    const auto* model = page.model();
    if (!model || !model->information()) {
        return;
    }
    const auto& information = *model->information();
    const auto value = [rows](const char* title, const QString& text) {
        rows->addWidget(new TzDesktopSettingsValueRow(key(title), text));
    };
    value("settings.schema_version", QString::number(information.schemaVersion));
    value("settings.application_version", QString::fromStdString(information.applicationVersion));
    value("settings.created", dated(information.createdAt));
    value("settings.last_catalog_update", dated(information.lastCatalogUpdate));
    const auto& services = page.services().model;
    // The installed catalog line needs the release service; the trust summary needs the trust
    // manifest as well, so it is nested inside.
    if (services.catalogRelease) {
        rows->addWidget(
            new QLabel(resolved("catalog_release.installed", "Installed catalog") + QStringLiteral(": ") +
                       QString::fromStdString(services.catalogRelease->controller().installedCatalogSummary())));
        if (services.trustManifest) {
            rows->addWidget(new TrustReleaseSummaryRows(*services.trustManifest, *services.catalogRelease));
        }
    }
    auto* openCatalog = new QPushButton(resolved("trust_release.open_catalog", "Open Catalog"));
    openCatalog->setObjectName(QStringLiteral("settings.advanced.openCatalog"));
    // Leaves the settings page by switching the workspace to the sets destination. With the page
    // as context object, Qt drops the connection when the page is destroyed.
    QObject::connect(openCatalog, &QPushButton::clicked, &page,
                     [&page] { page.workspace().setDestination(DesktopDestination::sets); });
    rows->addWidget(openCatalog, 0, Qt::AlignLeft);
    rows->addWidget(modelButton(
                        page, resolved("catalog_release.check", "Check for catalog update"),
                        [](SettingsViewModel& model) { return model.catalogProgress().refreshCatalogRelease(); },
                        "check for a catalog release"),
                    0, Qt::AlignLeft);
    // The review button exists while at least one match is pending; at 0 the next rebuild leaves
    // it out.
    if (model->pendingCatalogMatches() >= 1) {
        auto* review = new QPushButton(resolved("catalog_release.review", "Review official matches"));
        review->setObjectName(QStringLiteral("settings.advanced.review"));
        QObject::connect(review, &QPushButton::clicked, &page, [&page] { page.openCatalogReview(); });
        rows->addWidget(review, 0, Qt::AlignLeft);
    }
    value("settings.last_pricing_update", dated(information.lastPricingUpdate));
}

// Builds the catalog price build section. Without the build service it holds just its title and
// explanation, with no controls.
QWidget* priceBuildSection(DesktopSettingsWorkspace& page, QWidget* parent)
{
    auto* section = new TzDesktopSettingsSection(localizedText("pricing.build.catalog_pricing"), parent);
    section->addRow(caption(localizedText("pricing.build.catalog_pricing_detail")));
    auto build = page.services().model.catalogPriceBuild;
    if (!build) {
        return section;
    }
    // Makes the handler for one build control. The action runs on a worker and is awaited before
    // the snapshot is read, so the page shows the state after the action and not the one before
    // it.
    const auto control = [&page, build](void (CatalogPriceBuildControls::*action)(), bool follow) {
        return [&page, build, action, follow] {
            page.withModel(
                [build, action, follow](SettingsViewModel& model) -> QCoro::Task<void> {
                    auto work1 = onWorker([build, action] { (build.get()->*action)(); });
                    co_await std::move(work1);
                    co_await model.buildMonitors().readCatalogBuildSnapshot();
                    // Start and resume pass true here, as a build that goes on needs following;
                    // pause and stop pass false and are content with the single snapshot just
                    // read.
                    if (follow) {
                        // The page's monitor follows the build from here while the page is shown.
                        model.buildMonitors().startMonitors();
                    }
                },
                "control the price build");
        };
    };
    // Positional initialisation: start, pause, stop, resume must stay in the order of the fields
    // of Actions, or a button would run another button's action.
    CatalogPricingStatusSection::Actions actions{
        control(&CatalogPriceBuildControls::start, true), control(&CatalogPriceBuildControls::pause, false),
        control(&CatalogPriceBuildControls::stop, false), control(&CatalogPriceBuildControls::resume, true)};
    auto* status = new CatalogPricingStatusSection({true, false, true}, std::move(actions));
    // The status hides while there is no model; otherwise it receives the latest build snapshot on
    // each refresh.
    page.onRefresh([&page, status = QPointer(status)] {
        if (status) {
            status->setVisible(page.model() != nullptr);
            if (page.model()) {
                status->model().setSnapshot(page.model()->buildMonitors().catalogBuildSnapshot());
            }
        }
    });
    section->addRow(status);
    return section;
}

} // namespace

// Builds the pricing page: preferences and the manual refresh in a first section, then one section
// for each provider credential. The returned column holds everything, and the callbacks registered
// here keep it up to date.
QWidget* pricing(DesktopSettingsWorkspace& page)
{
    // Filled in by sectionColumn through the reference, so it may be used from the next line on.
    QVBoxLayout* layout = nullptr;
    auto* column = sectionColumn(layout);
    auto* prices = new TzDesktopSettingsSection(localizedText("settings.pricing"), column);
    std::vector<TzDesktopSettingsPickerRow::Option> currencies;
    for (const char* code : {"USD", "EUR", "GBP", "CAD", "JPY"}) {
        // The code serves as both label and stored value, so choosing "EUR" writes exactly that
        // string to the settings.
        currencies.push_back({QString::fromLatin1(code), QVariant(QString::fromLatin1(code))});
    }
    auto* currency =
        new TzDesktopSettingsPickerRow(key("settings.preferred_currency"), std::move(currencies),
                                       QVariant(QString::fromStdString(page.settings().preferredCurrency)));
    currency->setObjectName(QStringLiteral("settings.pricing.currency"));
    QObject::connect(currency, &TzDesktopSettingsPickerRow::selectionChanged, &page, [&page](const QVariant& value) {
        page.write(&AppSettings::preferredCurrency, value.toString().toStdString());
    });
    // Takes the selection from the settings again, so a currency changed elsewhere shows here too.
    page.onRefresh([&page, currency = QPointer(currency)] {
        if (currency) {
            currency->setSelection(QVariant(QString::fromStdString(page.settings().preferredCurrency)));
        }
    });
    prices->addRow(currency);
    // The enumerator travels through QVariant as an int and is cast back when a choice is written.
    // Each value offered comes from an enumerator, so the cast back yields one of those listed
    // here.
    std::vector<TzDesktopSettingsPickerRow::Option> markets{
        {localizedText("pricing.automatic"), QVariant(static_cast<int>(PreferredPricingMarket::automatic))},
        {QStringLiteral("TCGplayer"), QVariant(static_cast<int>(PreferredPricingMarket::tcgplayer))},
        {QStringLiteral("Cardmarket"), QVariant(static_cast<int>(PreferredPricingMarket::cardmarket))},
        {QStringLiteral("PriceCharting"), QVariant(static_cast<int>(PreferredPricingMarket::pricecharting))}};
    auto* market = new TzDesktopSettingsPickerRow(key("pricing.preferred_market"), std::move(markets),
                                                  QVariant(static_cast<int>(page.settings().preferredPricingMarket)));
    QObject::connect(market, &TzDesktopSettingsPickerRow::selectionChanged, &page, [&page](const QVariant& value) {
        page.write(&AppSettings::preferredPricingMarket, static_cast<PreferredPricingMarket>(value.toInt()));
    });
    page.onRefresh([&page, market = QPointer(market)] {
        if (market) {
            market->setSelection(QVariant(static_cast<int>(page.settings().preferredPricingMarket)));
        }
    });
    prices->addRow(market);
    prices->addRow(page.toggleRow(key("settings.automatic_refresh"), &AppSettings::automaticPriceRefresh));
    auto* refresh = modelButton(
        page, localizedText("settings.refresh_pricing"),
        [](SettingsViewModel& model) { return model.priceRefresh().refreshPrices(); },
        "refresh the collection's prices");
    refresh->setObjectName(QStringLiteral("settings.pricing.refresh"));
    prices->addRow(new TzDesktopSettingsRow(key("settings.refresh_pricing"), refresh));
    auto* progress = caption(QString());
    progress->setObjectName(QStringLiteral("settings.pricing.progress"));
    prices->addRow(progress);
    auto* failures = caption(QString());
    failures->setObjectName(QStringLiteral("settings.pricing.failures"));
    failures->setWordWrap(true);
    // Runs the same refreshPrices action as the button above; it differs in its place beside the
    // failure text.
    auto* retry = modelButton(
        page, localizedText("settings.retry_pricing"),
        [](SettingsViewModel& model) { return model.priceRefresh().refreshPrices(); }, "retry the price refresh");
    retry->setObjectName(QStringLiteral("settings.pricing.retry"));
    auto* failureRow = new QWidget;
    auto* failureLayout = new QHBoxLayout(failureRow);
    failureLayout->setContentsMargins(0, 0, 0, 0);
    // The stretch of 1 gives the text all spare width, which lets long failures wrap while the
    // button keeps its own size.
    failureLayout->addWidget(failures, 1);
    failureLayout->addWidget(retry, 0, Qt::AlignVCenter);
    prices->addRow(failureRow);
    // Sets button, progress and failure row from one reading of the model, so they agree with each
    // other. While prices refresh, the button is disabled, the progress is visible and an older
    // failure is hidden; afterwards the failure row returns if a summary exists.
    page.onRefresh([&page, refresh = QPointer(refresh), progress = QPointer(progress), failures = QPointer(failures),
                    failureRow = QPointer<QWidget>(failureRow)] {
        const auto* model = page.model();
        // True just when a model exists, which is why the progress text below can use the model
        // pointer without testing it again.
        const bool refreshing = model && model->priceRefresh().isRefreshingPrices();
        if (refresh) {
            refresh->setEnabled(!refreshing);
        }
        const auto summary = model ? model->priceRefresh().pricingFailureSummary() : std::nullopt;
        if (failureRow && failures) {
            failureRow->setVisible(summary.has_value() && !refreshing);
            failures->setText(summary ? QString::fromStdString(*summary) : QString());
        }
        if (progress) {
            progress->setVisible(refreshing);
            if (refreshing) {
                // For 3 prices done of 120 the line ends in "3 / 120".
                progress->setText(localizedText("pricing.updating_prices") + QLatin1Char(' ') +
                                  QString::number(model->priceRefresh().pricingProgress().completed) +
                                  QStringLiteral(" / ") +
                                  QString::number(model->priceRefresh().pricingProgress().total));
            }
        }
    });
    layout->addWidget(prices);

    using ModelAction = std::function<QCoro::Task<void>(SettingsViewModel&)>;
    // Describes one provider as data, so a single loop can build every credential section. The
    // member pointers say which functions of SettingsCredentials report the configured state,
    // return the typed text and store it; save and clear are the actions of the row's two buttons.
    struct Credential {
        const char* title;
        const char* fieldTitle;
        bool (SettingsCredentials::*configured)() const;
        const std::string& (SettingsCredentials::*typed)() const;
        void (SettingsCredentials::*setTyped)(std::string);
        ModelAction save;
        ModelAction clear;
    };
    const std::vector<Credential> credentials{
        {"eBay", "desktop.access_token", &SettingsCredentials::ebayConfigured, &SettingsCredentials::ebayToken,
         &SettingsCredentials::setEbayToken,
         [](SettingsViewModel& model) { return model.credentials().saveEbayToken(); },
         [](SettingsViewModel& model) { return model.credentials().clearEbayToken(); }},
        {"PriceCharting", "desktop.api_key", &SettingsCredentials::priceChartingConfigured,
         &SettingsCredentials::priceChartingKey, &SettingsCredentials::setPriceChartingKey,
         [](SettingsViewModel& model) { return model.credentials().savePriceChartingKey(); },
         [](SettingsViewModel& model) { return model.credentials().clearPriceChartingKey(); }}};
    // The handlers below capture the credential or its actions by value, because the vector ends
    // with this function while the handlers live on. Its title pointers refer to string literals
    // and stay valid in the copies.
    for (const Credential& credential : credentials) {
        auto* section = new TzDesktopSettingsSection(QString::fromLatin1(credential.title), column);
        // Shared by the row's construction and its refresh, so both word the state alike. A
        // missing model counts as not configured.
        const auto status = [&page, credential] {
            const bool configured = page.model() && (page.model()->credentials().*credential.configured)();
            return LocalizableResource{configured ? "pricing.configured" : "pricing.not_configured"};
        };
        auto* row = new TzDesktopCredentialRow(key(credential.title), status(), key(credential.fieldTitle), false);
        row->setObjectName(QStringLiteral("settings.pricing.credential.") + QString::fromLatin1(credential.title));
        // Each edit goes into the model straight away, which makes the model the holder of the
        // typed text; the save action therefore takes no text from the row.
        QObject::connect(row, &TzDesktopCredentialRow::secretChanged, &page, [&page, credential](const QString& text) {
            if (auto* model = page.model()) {
                (model->credentials().*credential.setTyped)(text.toStdString());
            }
        });
        row->setOnSave([&page, save = credential.save] { page.withModel(save, "save a price provider credential"); });
        row->setOnClear(
            [&page, clear = credential.clear] { page.withModel(clear, "remove a price provider credential"); });
        page.onRefresh([&page, row = QPointer(row), status, credential] {
            if (!row) {
                return;
            }
            const auto* model = page.model();
            row->setStatus(status());
            row->setConfigured(model && (model->credentials().*credential.configured)());
            const auto typed = model ? QString::fromStdString((model->credentials().*credential.typed)()) : QString();
            // Writes to the field just when its text differs from the model's. After ordinary
            // typing the two already match, so a refresh leaves the field being edited alone; if
            // the model's text becomes empty or the model goes away, the field is emptied.
            if (row->secret() != typed) {
                row->setSecret(typed);
            }
        });
        section->addRow(row);
        layout->addWidget(section);
    }
    return column;
}

// Builds the advanced page: the price build, a large database section with caches, artwork,
// catalog updates and export switches, and the removal of personal data. Parts with a varying
// number of rows are wrapped in refreshed(); the others are fixed and update single values.
QWidget* advanced(DesktopSettingsWorkspace& page)
{
    QVBoxLayout* layout = nullptr;
    auto* column = sectionColumn(layout);
    layout->addWidget(priceBuildSection(page, column));

    auto* database = new TzDesktopSettingsSection(localizedText("settings.database_information"), column);
    database->addRow(refreshed(page, [&page](QVBoxLayout* rows) { addDatabaseRows(page, rows); }));
    auto* cacheSize = new TzDesktopSettingsValueRow(key("settings.image_cache_size"), QString());
    cacheSize->setObjectName(QStringLiteral("settings.advanced.cacheSize"));
    // The value starts empty and is set on refresh; without a model the size reads as 0 bytes.
    page.onRefresh([&page, cacheSize = QPointer(cacheSize)] {
        if (cacheSize) {
            cacheSize->setValue(
                QString::fromStdString(ByteCountFormat::file(page.model() ? page.model()->cacheBytes() : 0)));
        }
    });
    database->addRow(cacheSize);
    auto* clear = modelButton(
        page, localizedText("settings.clear_image_cache"), [](SettingsViewModel& model) { return model.clearCache(); },
        "clear the image cache");
    clear->setObjectName(QStringLiteral("settings.advanced.clearCache"));
    database->addRow(new TzDesktopSettingsRow(key("settings.clear_image_cache"), clear));
    database->addRow(caption(localizedText("settings.clear_image_cache_detail")));
    database->addRow(page.toggleRow(key("settings.download_images"), &AppSettings::downloadReferenceImages));
    // Created without a parent and then added as a row of the database section, so it appears
    // nested inside it.
    auto* reference = new TzDesktopSettingsSection(localizedText("reference_artwork.section_title"));
    reference->addRow(refreshed(page, [&page](QVBoxLayout* rows) { addReferenceArtworkRows(page, rows); }));
    database->addRow(reference);
    database->addRow(imageDownloadSection(page));
    // Starting, finishing or cancelling an update changes which rows exist, so this group is
    // rebuilt whole instead of having single values set.
    database->addRow(refreshed(page, [&page](QVBoxLayout* rows) { addCatalogUpdateRows(page, rows); }));
    // Each switch is tied to its setting by a pointer to the AppSettings field, so the text key
    // and the field have to be changed together.
    database->addRow(
        page.toggleRow(key("intelligence.include_purchase_prices"), &AppSettings::includePurchasePricesInExport));
    database->addRow(page.toggleRow(key("intelligence.include_images"), &AppSettings::includePersonalImagesInBackup));
    database->addRow(page.toggleRow(key("intelligence.include_analytics"), &AppSettings::includeAnalyticsInBackup));
    database->addRow(page.toggleRow(key("intelligence.show_values"), &AppSettings::showAnalyticsValues));
    database->addRow(page.toggleRow(key("intelligence.show_cost_basis"), &AppSettings::showCostBasis));
    layout->addWidget(database);

    auto* personal = new TzDesktopSettingsSection(localizedText("personal_data.title"), column);
    personal->addRow(caption(localizedText("personal_data.section_detail")));
    // The button exists if the purge dependencies were supplied when the page was built; otherwise
    // the section keeps its explanation alone.
    if (const auto& purging = page.services().personalDataPurge) {
        auto* purge = new QPushButton(localizedText("personal_data.purge_button"));
        purge->setObjectName(QStringLiteral("settings.advanced.purge"));
        // The dependencies are copied into the handler, so the click does not go back to the
        // page's services for them. The sheet is presented on the top-level window and not inside
        // the settings column.
        QObject::connect(purge, &QPushButton::clicked, &page, [&page, dependencies = *purging] {
            PersonalDataPurgeSheet::present(page.window(), {dependencies, &page.workspace().actionFeedback(), {}});
        });
        personal->addRow(purge);
    }
    layout->addWidget(personal);
    return column;
}

} // namespace tessavane::DesktopSettingsCategories
