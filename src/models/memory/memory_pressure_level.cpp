/*
 * Converts the memory-pressure enumerations to and from text or raw integers, and maps an explicit
 * reclaim to the level and reason it announces. Reasons go through one name table in both
 * directions; log lines use shorter names for some of them and fall back to that table for the
 * rest. Raw integers are range-checked before the cast, so input outside the enumeration becomes
 * none. The functions share no mutable state and can be called in any order.
 */
#include "models/memory/memory_pressure_level.h"

#include "foundation/json/enum_names.h"

namespace tessavane {
namespace {

// Serves both toString and memoryPressureReason, so editing a text changes what is written and
// what is accepted together.
constexpr auto reasonNames = enumNames<MemoryPressureReason>(
    {.what = "memory pressure reason"}, {
                                            {MemoryPressureReason::dispatchMemoryPressure, "dispatch-memory-pressure"},
                                            {MemoryPressureReason::systemMemoryWarning, "uikit-memory-warning"},
                                            {MemoryPressureReason::sceneBackground, "scene-background"},
                                            {MemoryPressureReason::thermalState, "thermal-state"},
                                            {MemoryPressureReason::simulated, "simulated"},
                                            {MemoryPressureReason::cachePolicyRestore, "cache-policy-restore"},
                                            {MemoryPressureReason::routineReclaim, "routine-reclaim"},
                                            {MemoryPressureReason::manualReclaim, "manual-reclaim"},
                                        });

} // namespace

std::string_view toString(MemoryPressureLevel level)
{
    switch (level) {
    case MemoryPressureLevel::normal:
        return "normal";
    case MemoryPressureLevel::warning:
        return "warning";
    case MemoryPressureLevel::critical:
        return "critical";
    }
    return "normal";
}

std::optional<MemoryPressureLevel> memoryPressureLevel(std::int64_t rawValue)
{
    // The check must come before the cast: the enumeration is stored in eight bits, so 257 would
    // otherwise narrow to 1 and pass for a warning.
    if (rawValue < 0 || rawValue > 2) {
        return std::nullopt;
    }
    return static_cast<MemoryPressureLevel>(rawValue);
}

std::string_view toString(MemoryPressureReason reason)
{
    return reasonNames.toString(reason);
}

std::optional<MemoryPressureReason> memoryPressureReason(std::string_view text)
{
    return reasonNames.fromString(text);
}

std::string_view logName(MemoryPressureReason reason)
{
    // Three reasons have a log name of their own: systemMemoryWarning logs "memory-warning", while
    // its table text is "uikit-memory-warning". Log names are not in the table, so
    // memoryPressureReason doesn't read them back.
    switch (reason) {
    case MemoryPressureReason::dispatchMemoryPressure:
        return "memory-pressure";
    case MemoryPressureReason::systemMemoryWarning:
        return "memory-warning";
    case MemoryPressureReason::sceneBackground:
        return "background";
    case MemoryPressureReason::thermalState:
    case MemoryPressureReason::simulated:
    case MemoryPressureReason::cachePolicyRestore:
    case MemoryPressureReason::routineReclaim:
    case MemoryPressureReason::manualReclaim:
        break;
    }
    return toString(reason);
}

std::optional<MemoryReclaimLevel> memoryReclaimLevel(std::int64_t rawValue)
{
    // The upper bound is the value of `manual`, the last level; a level added after it stays
    // unreachable from raw values until the bound moves too.
    if (rawValue < 0 || rawValue > 4) {
        return std::nullopt;
    }
    return static_cast<MemoryReclaimLevel>(rawValue);
}

MemoryPressureLevel announcedLevel(MemoryReclaimLevel level)
{
    // Even a routine reclaim announces a warning; no reclaim announces normal. Critical and manual
    // announce the same level and differ only in announcedReason.
    switch (level) {
    case MemoryReclaimLevel::critical:
    case MemoryReclaimLevel::manual:
        return MemoryPressureLevel::critical;
    case MemoryReclaimLevel::routine:
    case MemoryReclaimLevel::background:
    case MemoryReclaimLevel::warning:
        break;
    }
    return MemoryPressureLevel::warning;
}

MemoryPressureReason announcedReason(MemoryReclaimLevel level)
{
    // Warning and critical share one reason, so only the announced level tells those two apart.
    switch (level) {
    case MemoryReclaimLevel::routine:
        return MemoryPressureReason::routineReclaim;
    case MemoryReclaimLevel::background:
        return MemoryPressureReason::sceneBackground;
    case MemoryReclaimLevel::manual:
        return MemoryPressureReason::manualReclaim;
    case MemoryReclaimLevel::warning:
    case MemoryReclaimLevel::critical:
        break;
    }
    return MemoryPressureReason::dispatchMemoryPressure;
}

std::string_view toString(MemoryPlatform platform)
{
    return platform == MemoryPlatform::phone ? "iOS" : "Linux";
}

} // namespace tessavane
