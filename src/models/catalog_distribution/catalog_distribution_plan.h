#pragma once

#include "models/catalog_distribution/catalog_selectable_release.h"

#include <optional>
#include <string>

namespace tessavane {

// What the distribution service does with the releases a channel offers.
struct CatalogDistributionPlan {
    enum class Kind {
        // Download and install `release`.
        installFull,
        // Download `release` and apply it to the installed one.
        applyIncremental,
        // The installed catalog is up to date; `installedRelease` names it.
        current,
        // Releases are offered, none of the supported schema version.
        incompatible,
        // Nothing suitable can be installed.
        noFullRelease,
    };

    Kind kind = Kind::noFullRelease;
    std::optional<CatalogSelectableRelease> release;
    std::optional<std::string> installedRelease;

    static CatalogDistributionPlan installFull(CatalogSelectableRelease release)
    {
        return {Kind::installFull, std::move(release), std::nullopt};
    }
    static CatalogDistributionPlan applyIncremental(CatalogSelectableRelease release)
    {
        return {Kind::applyIncremental, std::move(release), std::nullopt};
    }
    static CatalogDistributionPlan current(std::string installed) { return {Kind::current, std::nullopt, installed}; }
    static CatalogDistributionPlan incompatible() { return {Kind::incompatible, std::nullopt, std::nullopt}; }
    static CatalogDistributionPlan noFullRelease() { return {Kind::noFullRelease, std::nullopt, std::nullopt}; }

    friend bool operator==(const CatalogDistributionPlan&, const CatalogDistributionPlan&) = default;
};

} // namespace tessavane
