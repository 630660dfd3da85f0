/*
 * Backs the secret store interface with a map, so tests can inspect, clear or withhold secrets.
 */
#pragma once

#include "services/install/desktop_install_secret_store.h"

#include <map>
#include <mutex>
#include <string>

namespace tessavane::testing {

// Registration secrets kept in memory; `available` false stands for a missing Secret Service.
struct MemorySecretStore {
    std::map<std::string, std::string> items;
    bool available = true;
    int created = 0;

    // Returns a lookup and a create closure that share this object by pointer, so it must outlive
    // them.
    DesktopInstallSecretStore store()
    {
        return {
            [this](const UUID& id) -> std::optional<std::string> {
                std::lock_guard lock(mutex);
                const auto found = items.find(id.lowercasedString());
                return found == items.end() ? std::nullopt : std::optional(found->second);
            },
            [this](const UUID& id) -> std::optional<std::string> {
                std::lock_guard lock(mutex);
                // Only creation is refused; lookups still find existing secrets.
                if (!available) {
                    return std::nullopt;
                }
                // An existing secret is returned unchanged. New ones are numbered by `created`,
                // giving secret-0, then secret-1.
                auto [item, inserted] = items.try_emplace(id.lowercasedString(), "secret-" + std::to_string(created));
                created += inserted ? 1 : 0;
                return item->second;
            },
        };
    }

    std::mutex mutex;
};

} // namespace tessavane::testing
