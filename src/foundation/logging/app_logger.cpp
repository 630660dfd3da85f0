/*
 * Formats each enabled message into one line and sends it to standard error, an optional log file
 * and the registered observers. The loggers are light values holding a category and subsystem; the
 * outputs and settings live in one process-wide state. A message passes the level check, is
 * formatted without the lock, is written under it, and reaches the observers after it is released.
 * The file's size is counted along the way, and reaching the limit renames the file and starts a
 * new one.
 */
#include "foundation/logging/app_logger.h"

#include "foundation/errors/app_error.h"
#include "foundation/files/file_move.h"
#include "tessavane/build_config.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fmt/format.h>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace tessavane {
namespace {

// Compared after a line is written, so a file can exceed this by part of its last line.
constexpr std::uintmax_t maximumLogFileBytes = 4 * 1024 * 1024;
// Rotated files are numbered 1, the newest, to 3, the oldest.
constexpr int rotatedLogFileCount = 3;

struct LogState {
    // Guards the folder, the file and its count, the observers with their list, and the next
    // token. The two atomics are set without it.
    std::mutex mutex;
    std::atomic<int> minimumLevel{static_cast<int>(AppLogLevel::info)};
    std::atomic<bool> standardError{true};
    std::filesystem::path folder;
    std::ofstream file;
    // The log file's size as last read, counted on with each line written: lines are many, and reading the size
    // back for each would cost two lookups of the file.
    std::uintmax_t fileBytes = 0;
    std::map<int, AppLogger::Observer> observers;
    // What `observers` holds, made anew when it changes, so a line takes the observers without copying them.
    std::shared_ptr<const std::vector<AppLogger::Observer>> observerList;
    int nextToken = 1;
};

LogState& state()
{
    static LogState instance;
    return instance;
}

std::string_view levelName(AppLogLevel level)
{
    switch (level) {
    case AppLogLevel::info:
        return "info";
    case AppLogLevel::notice:
        return "notice";
    case AppLogLevel::error:
        return "error";
    }
    // Reached only by a value outside the enumeration.
    return "info";
}

const std::string& defaultSubsystem()
{
    static const std::string name = [] {
        const std::string identifier = build::bundleIdentifier;
        return identifier.empty() ? std::string("app.tessavane.Tessavane") : identifier;
    }();
    return name;
}

// The UTC time with milliseconds; the text up to the seconds is made once a second on each thread.
std::string timestampNow()
{
    thread_local std::time_t formattedSecond = -1;
    thread_local char secondsText[32] = {};
    const auto now = std::chrono::system_clock::now();
    const auto seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    // Lines within the same second reuse this thread's text and skip the calendar conversion.
    if (seconds != formattedSecond) {
        std::tm utc{};
        gmtime_r(&seconds, &utc);
        std::strftime(secondsText, sizeof secondsText, "%Y-%m-%dT%H:%M:%S", &utc);
        formattedSecond = seconds;
    }
    std::string text(secondsText);
    // The digits are picked one by one to keep leading zeros: 47 ms gives '0', '4', '7' and so
    // ".047Z". The array has no terminating null, hence the explicit length below.
    const char fraction[] = {'.', static_cast<char>('0' + millis / 100), static_cast<char>('0' + millis / 10 % 10),
                             static_cast<char>('0' + millis % 10), 'Z'};
    text.append(fraction, sizeof fraction);
    return text;
}

// The caller holds the mutex and has closed the stream, as opening an open stream fails. Appending
// continues a file left by an earlier run, whose size then counts towards the limit.
void openCurrent(LogState& log)
{
    const auto current = log.folder / "tessavane.log";
    log.file.open(current, std::ios::app);
    std::error_code error;
    const auto size = std::filesystem::file_size(current, error);
    log.fileBytes = error ? 0 : size;
}

void rotateIfNeeded(LogState& log)
{
    if (log.fileBytes < maximumLogFileBytes) {
        return;
    }
    // The count has reached the limit; the file itself decides, as another writer may have moved it meanwhile.
    const auto current = log.folder / "tessavane.log";
    std::error_code error;
    const auto size = std::filesystem::exists(current, error) ? std::filesystem::file_size(current, error) : 0;
    // The path no longer leads to a full file, so only the count is corrected and the stream stays
    // as it is.
    if (error || size < maximumLogFileBytes) {
        log.fileBytes = error ? 0 : size;
        return;
    }
    // An open stream would follow the renamed file, and openCurrent() could not open it again.
    log.file.close();
    // Runs downwards, 2 to 3 and then 1 to 2, so each file has moved on before its name is needed.
    // The last move below frees the current name for openCurrent(). The error is not examined:
    // early on, the older files do not exist yet.
    for (int index = rotatedLogFileCount - 1; index >= 1; --index) {
        const auto from = log.folder / fmt::format("tessavane.{}.log", index);
        const auto to = log.folder / fmt::format("tessavane.{}.log", index + 1);
        moveFile(from, to, error);
    }
    moveFile(current, log.folder / "tessavane.1.log", error);
    openCurrent(log);
}

// Called with the mutex held after each change of the observers. It builds a new list instead of
// altering the old one, which a write on another thread may still be walking through.
void refreshObserverList(LogState& log)
{
    auto list = std::make_shared<std::vector<AppLogger::Observer>>();
    for (const auto& [token, observer] : log.observers) {
        list->push_back(observer);
    }
    // Null stands for no observers and lets write() return before it builds a record.
    log.observerList = list->empty() ? nullptr : std::move(list);
}

} // namespace

std::string_view toString(AppLogCategory category)
{
    switch (category) {
    case AppLogCategory::app:
        return "app";
    case AppLogCategory::database:
        return "database";
    case AppLogCategory::sync:
        return "sync";
    case AppLogCategory::network:
        return "network";
    case AppLogCategory::cache:
        return "cache";
    case AppLogCategory::memory:
        return "memory";
    case AppLogCategory::ui:
        return "ui";
    case AppLogCategory::recognition:
        return "recognition";
    case AppLogCategory::cloudSync:
        return "cloudSync";
    case AppLogCategory::cloudAssets:
        return "cloudAssets";
    case AppLogCategory::conflictResolution:
        return "conflictResolution";
    case AppLogCategory::cloudAccount:
        return "cloudAccount";
    case AppLogCategory::pricing:
        return "pricing";
    }
    return "app";
}

AppLogger::AppLogger(AppLogCategory category)
    : m_category(category)
{
}

AppLogger::AppLogger(std::string subsystem, AppLogCategory category)
    : m_category(category)
    , m_subsystem(std::move(subsystem))
{
}

std::string AppLogger::subsystem()
{
    return defaultSubsystem();
}

void AppLogger::info(std::string_view message) const
{
    write(AppLogLevel::info, message);
}

void AppLogger::notice(std::string_view message) const
{
    write(AppLogLevel::notice, message);
}

void AppLogger::error(std::string_view message) const
{
    write(AppLogLevel::error, message);
}

void AppLogger::error(std::string_view message, const std::exception& error) const
{
    // Checked here as well as in write(), so a disabled level does not pay for describing the
    // exception.
    if (!isEnabled(AppLogLevel::error)) {
        return;
    }
    write(AppLogLevel::error, fmt::format("{} {}", message, describeError(error)));
}

void AppLogger::setMinimumLevel(AppLogLevel level)
{
    state().minimumLevel = static_cast<int>(level);
}

bool AppLogger::isEnabled(AppLogLevel level)
{
    // Relies on the enumerators' order from info (0) to error (2): with a minimum of notice (1),
    // info is dropped and error passes.
    return static_cast<int>(level) >= state().minimumLevel.load();
}

void AppLogger::setLogFolder(const std::filesystem::path& folder)
{
    auto& log = state();
    std::lock_guard lock(log.mutex);
    // Closed before the new folder is looked at, so an empty path simply ends file logging.
    log.file.close();
    log.folder = folder;
    log.fileBytes = 0;
    if (folder.empty()) {
        return;
    }
    std::error_code error;
    // The error is not examined: if the folder cannot be made, the file does not open, and write()
    // goes on with standard error and the observers alone.
    std::filesystem::create_directories(folder, error);
    openCurrent(log);
}

void AppLogger::setStandardErrorEnabled(bool enabled)
{
    state().standardError = enabled;
}

int AppLogger::addObserver(Observer observer)
{
    auto& log = state();
    std::lock_guard lock(log.mutex);
    // Tokens count up from 1 and are not reused after a removal, so an old token cannot remove a
    // newer observer.
    const int token = log.nextToken++;
    log.observers.emplace(token, std::move(observer));
    refreshObserverList(log);
    return token;
}

void AppLogger::removeObserver(int token)
{
    auto& log = state();
    std::lock_guard lock(log.mutex);
    // An unknown token changes nothing. A write that took its list before this point still calls
    // the removed observer.
    log.observers.erase(token);
    refreshObserverList(log);
}

void AppLogger::write(AppLogLevel level, std::string_view message) const
{
    if (!isEnabled(level)) {
        return;
    }
    const auto& subsystemName = m_subsystem.empty() ? defaultSubsystem() : m_subsystem;
    const auto line = fmt::format("{} [{}:{}] {}: {}\n", timestampNow(), subsystemName, toString(m_category),
                                  levelName(level), message);
    auto& log = state();
    std::shared_ptr<const std::vector<Observer>> observers;
    {
        std::lock_guard lock(log.mutex);
        if (log.standardError) {
            std::fputs(line.c_str(), stderr);
        }
        if (log.file.is_open()) {
            log.file << line;
            // Hands the line to the system at once, so it does not sit in the stream's buffer if
            // the process ends abruptly.
            log.file.flush();
            log.fileBytes += line.size();
            rotateIfNeeded(log);
        }
        // Sharing the pointer keeps this list alive through the calls below, whatever is added or
        // removed meanwhile.
        observers = log.observerList;
    }
    if (!observers) {
        return;
    }
    // Called outside the lock, so an observer may log itself.
    const AppLogRecord record{subsystemName, m_category, level, std::string(message)};
    for (const auto& observer : *observers) {
        observer(record);
    }
}

} // namespace tessavane
