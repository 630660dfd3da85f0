#pragma once

#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

class AppError;
class PersonalSyncError;
class URLError;

// The one mapping of a failed user action to its log line and to the detail line of its error banner. Screens log
// with `log`, then show an error banner whose detail is `detail`. Safe from any thread.
namespace UserFacingFailure {

// One error-level line in category ui: "user_action_failed", then " " and the operation when given; a SQLite error
// adds its code, extended code, operation ("unknown" without one) and message, any other error its description.
void log(const std::exception_ptr& error, std::optional<std::string_view> operation = std::nullopt);

// The localized detail for an error banner; none for a cancelled task.
std::optional<std::string> detail(const std::exception_ptr& error);

std::string appDetail(const AppError& error);
std::string syncDetail(const PersonalSyncError& error);
std::string urlDetail(const URLError& error);

} // namespace UserFacingFailure

} // namespace tessavane
