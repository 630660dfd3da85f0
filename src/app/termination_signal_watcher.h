#pragma once

#include <QObject>

#include <csignal>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace tessavane {

// Turns SIGTERM (a desktop session logging out) and SIGINT (Ctrl+C in a terminal) into one call on the thread that
// made the watcher, so the application quits through its usual path and closes its database. The handler only writes
// to a pipe that the event loop reads. After the first signal the previous handlers are back, so a second one ends a
// quit that hangs. One watcher at a time; the previous handlers come back when it goes.
class TerminationSignalWatcher : public QObject {
    Q_OBJECT

public:
    static constexpr int watchedSignals[] = {SIGTERM, SIGINT};

    // Throws std::system_error when the pipe or a handler cannot be set up, std::logic_error when another watcher
    // exists.
    explicit TerminationSignalWatcher(std::function<void()> onSignal, QObject* parent = nullptr);
    ~TerminationSignalWatcher() override;

private:
    void readSignal();
    void restoreHandlers();

    struct State;
    std::unique_ptr<State> m_state;
    std::function<void()> m_onSignal;
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace tessavane
