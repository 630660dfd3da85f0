#include "domain/models/pricing/catalog_price_build_status.h"

#include <array>
#include <utility>

namespace tessavane {
namespace {

constexpr std::array<std::pair<CatalogPriceBuildStatus, std::string_view>, 5> statusNames{{
    {CatalogPriceBuildStatus::idle, "idle"},
    {CatalogPriceBuildStatus::running, "running"},
    {CatalogPriceBuildStatus::paused, "paused"},
    {CatalogPriceBuildStatus::completed, "completed"},
    {CatalogPriceBuildStatus::stopped, "stopped"},
}};

} // namespace

std::string_view toString(CatalogPriceBuildStatus status)
{
    for (const auto& [candidate, name] : statusNames) {
        if (candidate == status) {
            return name;
        }
    }
    return {};
}

std::optional<CatalogPriceBuildStatus> catalogPriceBuildStatusFromString(std::string_view text)
{
    for (const auto& [status, name] : statusNames) {
        if (name == text) {
            return status;
        }
    }
    return std::nullopt;
}

} // namespace tessavane
