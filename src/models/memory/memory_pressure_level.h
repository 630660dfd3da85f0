#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tessavane {

// How hard memory is pressed; ordered, so the higher of two levels is the stronger.
enum class MemoryPressureLevel : std::int8_t { normal = 0, warning = 1, critical = 2 };

std::string_view toString(MemoryPressureLevel level);
std::optional<MemoryPressureLevel> memoryPressureLevel(std::int64_t rawValue);

// Why a level was reported.
enum class MemoryPressureReason {
    dispatchMemoryPressure,
    systemMemoryWarning,
    sceneBackground,
    thermalState,
    simulated,
    cachePolicyRestore,
    routineReclaim,
    manualReclaim,
};

std::string_view toString(MemoryPressureReason reason);
std::optional<MemoryPressureReason> memoryPressureReason(std::string_view text);
// What log lines print: what happened on this computer ("memory-pressure", "memory-warning", "background", ...).
std::string_view logName(MemoryPressureReason reason);

// How hard an explicit reclaim squeezes, with the level and reason it announces to the participants.
enum class MemoryReclaimLevel : std::int8_t { routine = 0, background = 1, warning = 2, critical = 3, manual = 4 };

inline constexpr std::array allMemoryReclaimLevels{MemoryReclaimLevel::routine, MemoryReclaimLevel::background,
                                                   MemoryReclaimLevel::warning, MemoryReclaimLevel::critical,
                                                   MemoryReclaimLevel::manual};

std::optional<MemoryReclaimLevel> memoryReclaimLevel(std::int64_t rawValue);
MemoryPressureLevel announcedLevel(MemoryReclaimLevel level);
MemoryPressureReason announcedReason(MemoryReclaimLevel level);

// Selects the cache limits of the policy; this application always runs with `desktop`, the desktop's limits, which
// is named after the system it runs on: "Linux".
enum class MemoryPlatform { phone, desktop };

std::string_view toString(MemoryPlatform platform);

} // namespace tessavane
