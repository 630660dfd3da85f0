#pragma once

#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace tessavane {

enum class AppLogCategory {
    app,
    database,
    sync,
    network,
    cache,
    memory,
    ui,
    recognition,
    cloudSync,
    cloudAssets,
    conflictResolution,
    cloudAccount,
    pricing,
};

std::string_view toString(AppLogCategory category);

enum class AppLogLevel { info, notice, error };

struct AppLogRecord {
    std::string subsystem;
    AppLogCategory category;
    AppLogLevel level;
    std::string message;
};

// One line per message to standard error and, once configured, to a rotating file in the storage root.
class AppLogger {
public:
    using Observer = std::function<void(const AppLogRecord&)>;

    explicit AppLogger(AppLogCategory category);
    // A logger of a package with a subsystem of its own instead of the application's.
    AppLogger(std::string subsystem, AppLogCategory category);

    void info(std::string_view message) const;
    void notice(std::string_view message) const;
    void error(std::string_view message) const;
    void error(std::string_view message, const std::exception& error) const;

    AppLogCategory category() const { return m_category; }
    static std::string subsystem();

    static void setMinimumLevel(AppLogLevel level);
    static bool isEnabled(AppLogLevel level);
    // Starts writing into `folder`/tessavane.log, keeping a few rotated files beside it.
    static void setLogFolder(const std::filesystem::path& folder);
    static void setStandardErrorEnabled(bool enabled);
    // Receives every line written; returns a token for removeObserver.
    static int addObserver(Observer observer);
    static void removeObserver(int token);

private:
    void write(AppLogLevel level, std::string_view message) const;

    AppLogCategory m_category;
    std::string m_subsystem;
};

} // namespace tessavane
