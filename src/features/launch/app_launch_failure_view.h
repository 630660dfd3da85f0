#pragma once

#include <QWidget>

#include <filesystem>
#include <functional>
#include <string>

namespace tessavane {

// Says that the launch failed, why in one line, and where the database is, and offers to try again.
class AppLaunchFailureView : public QWidget {
    Q_OBJECT

public:
    // An empty reason shows no reason line.
    AppLaunchFailureView(std::function<void()> retry, const std::string& reason,
                         const std::filesystem::path& databasePath, QWidget* parent = nullptr);

    // The reason on one line: line breaks and runs of blanks become one space.
    static QString oneLine(const std::string& reason);
};

} // namespace tessavane
