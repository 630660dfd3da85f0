#pragma once

#include <map>
#include <string>

namespace tessavane {

// The web search that a card page's marketplace links fall back to.
namespace WebSearchEndpoint {

inline constexpr const char* overrideVariable = "TESSAVANE_WEB_SEARCH_URL";

std::string production();
// The override variable's value when it is a web address (http or https), taken as written; otherwise production.
std::string resolved(const std::map<std::string, std::string>& environment);
// resolved() over this process's environment.
std::string resolvedForProcess();

} // namespace WebSearchEndpoint

} // namespace tessavane
