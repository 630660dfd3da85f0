#include "foundation/logging/app_logger.h"

#include "foundation/errors/app_error.h"
#include "tessavane/build_config.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fmt/format.h>
#include <fstream>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace tessavane {
namespace {

constexpr std::uintmax_t maximumLogFileBytes = 4 * 1024 * 1024;
constexpr int rotatedLogFileCount = 3;

struct LogState {
    std::mutex mutex;
    std::atomic<int> minimumLevel{static_cast<int>(AppLogLevel::info)};
    std::atomic<bool> standardError{true};
    std::filesystem::path folder;
    std::ofstream file;
    std::map<int, AppLogger::Observer> observers;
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
    return "info";
}

std::string timestampNow()
{
    const auto now = std::chrono::system_clock::now();
    const auto seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%S", &utc);
    return fmt::format("{}.{:03}Z", buffer, millis);
}

void rotateIfNeeded(LogState& log)
{
    const auto current = log.folder / "tessavane.log";
    std::error_code error;
    if (!std::filesystem::exists(current, error) || std::filesystem::file_size(current, error) < maximumLogFileBytes) {
        return;
    }
    log.file.close();
    for (int index = rotatedLogFileCount - 1; index >= 1; --index) {
        const auto from = log.folder / fmt::format("tessavane.{}.log", index);
        const auto to = log.folder / fmt::format("tessavane.{}.log", index + 1);
        std::filesystem::rename(from, to, error);
    }
    std::filesystem::rename(current, log.folder / "tessavane.1.log", error);
    log.file.open(current, std::ios::app);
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
    const std::string identifier = build::bundleIdentifier;
    return identifier.empty() ? std::string("app.tessavane.Tessavane") : identifier;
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
    return static_cast<int>(level) >= state().minimumLevel.load();
}

void AppLogger::setLogFolder(const std::filesystem::path& folder)
{
    auto& log = state();
    std::lock_guard lock(log.mutex);
    log.file.close();
    log.folder = folder;
    if (folder.empty()) {
        return;
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    log.file.open(folder / "tessavane.log", std::ios::app);
}

void AppLogger::setStandardErrorEnabled(bool enabled)
{
    state().standardError = enabled;
}

int AppLogger::addObserver(Observer observer)
{
    auto& log = state();
    std::lock_guard lock(log.mutex);
    const int token = log.nextToken++;
    log.observers.emplace(token, std::move(observer));
    return token;
}

void AppLogger::removeObserver(int token)
{
    auto& log = state();
    std::lock_guard lock(log.mutex);
    log.observers.erase(token);
}

void AppLogger::write(AppLogLevel level, std::string_view message) const
{
    if (!isEnabled(level)) {
        return;
    }
    const AppLogRecord record{m_subsystem.empty() ? subsystem() : m_subsystem, m_category, level, std::string(message)};
    const auto line = fmt::format("{} [{}:{}] {}: {}\n", timestampNow(), record.subsystem, toString(m_category),
                                  levelName(level), record.message);
    auto& log = state();
    std::vector<Observer> observers;
    {
        std::lock_guard lock(log.mutex);
        if (log.standardError) {
            std::fputs(line.c_str(), stderr);
        }
        if (log.file.is_open()) {
            log.file << line;
            log.file.flush();
            rotateIfNeeded(log);
        }
        for (const auto& [token, observer] : log.observers) {
            observers.push_back(observer);
        }
    }
    // Called outside the lock, so an observer may log itself.
    for (const auto& observer : observers) {
        observer(record);
    }
}

} // namespace tessavane
