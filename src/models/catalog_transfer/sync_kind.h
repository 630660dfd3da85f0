#pragma once

#include <optional>
#include <string_view>

namespace tessavane {

// What a sync run brought up to date; stored in sync_history.kind as the case name.
enum class SyncKind {
    catalog,
    pricing,
    images,
};

std::string_view toString(SyncKind kind);
std::optional<SyncKind> syncKindFromString(std::string_view text);

} // namespace tessavane
