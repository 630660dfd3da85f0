#pragma once

#include "models/catalog_distribution/catalog_release_phase.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tessavane {

class CatalogBootstrapCoordinator;
class CatalogReleasePublisher;
class UserActionFeedbackCenter;

// The first-launch catalog setup: checks the trust manifest, evaluates the installed catalog, starts the download by
// itself where allowed, follows the release controller's phase, and once the catalog is ready tells the bootstrap
// coordinator, shows a success banner and considers the artwork prefetch. Texts and flags come from the setup
// presentation. Main thread only.
class CatalogSetupViewModel : public QObject {
    Q_OBJECT

public:
    // What the screen reaches of the application. Without `release` the screen shows nothing and starts nothing.
    struct Environment {
        CatalogReleasePublisher* release = nullptr;
        // Absent: the ready steps and the offline choice skip the coordinator.
        std::shared_ptr<CatalogBootstrapCoordinator> bootstrap;
        std::function<QCoro::Task<void>()> considerReferenceArtworkPrefetch;
        UserActionFeedbackCenter* feedback = nullptr;
    };

    enum class ProgressKind { none, indeterminate, determinate };
    enum class ButtonAction { done, cancel, retry, continueOffline };
    struct Button {
        ButtonAction action;
        bool primary;
        // A key of the strings table.
        const char* titleKey;
    };

    explicit CatalogSetupViewModel(Environment environment, QObject* parent = nullptr);

    bool isAvailable() const { return m_environment.release != nullptr; }
    CatalogReleasePhase phase() const;
    QString title() const;
    QString message() const;
    ProgressKind progressKind() const;
    // The progress element of a phase: indeterminate for the stages and for a download of unknown size.
    static ProgressKind progressKindOf(const CatalogReleasePhase& phase);
    // Received and total of a determinate bar.
    std::pair<double, double> progressValues() const;
    // "42%" under a determinate bar, when the presentation gives a percentage.
    std::optional<QString> percentText() const;
    std::vector<Button> buttons() const;

    // The start sequence, once per presentation; a running transfer is only shown.
    QCoro::Task<void> start();
    // Checks and evaluates again, and lets the ready steps run again.
    QCoro::Task<void> retry();
    QCoro::Task<void> continueOffline();
    void cancel();
    void done();
    // Runs a button's action; the sequences run as main-thread tasks.
    void trigger(ButtonAction action);

signals:
    void changed();
    void dismissRequested();

private:
    QCoro::Task<void> checkAndEvaluate();
    QCoro::Task<void> markReady();
    void phaseChanged();

    Environment m_environment;
    bool m_didStart = false;
    bool m_didFinish = false;
    CatalogReleasePhase m_observedPhase;
};

} // namespace tessavane
