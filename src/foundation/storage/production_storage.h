#pragma once

#include <array>
#include <string_view>

namespace tessavane::ProductionStorage {

// Path fragments of demonstration, test and certification builds; the repetitions are harmless.
inline constexpr std::array<std::string_view, 12> nonProductionPathTokens = {
    "Tessavane-Desktop-Demo",
    "Tessavane-Desktop-UITest",
    "Tessavane-Desktop-AnalyticsCertification",
    "Tessavane-Demo",
    "Tessavane-UITest",
    "Tessavane-AnalyticsCertification",
    "Tessavane-Desktop-Demo",
    "Tessavane-Desktop-UITest",
    "Tessavane-Desktop-AnalyticsCertification",
    "Quennic-Desktop-Demo",
    "Elsivor",
    "brand-migration",
};

// True when the path contains any non-production token (case-sensitive); such folders never count as the
// user's production data.
bool isSuspiciousProductionPath(std::string_view path);

} // namespace tessavane::ProductionStorage
