#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

// Credentials kept in the desktop's Secret Service, one item per service and account. Without a reachable
// Secret Service nothing is stored anywhere else: the operations throw instead.
class KeychainCredentialStore {
public:
    explicit KeychainCredentialStore(std::string service);

    // Replaces the item; throws AppError::database("Unable to store credential").
    void set(std::string_view value, std::string_view account);
    // The stored text, or none when there is no item or its bytes are not UTF-8;
    // throws AppError::database("Unable to read credential").
    std::optional<std::string> get(std::string_view account);
    // A missing item is not an error; throws AppError::database("Unable to delete credential").
    void remove(std::string_view account);
    // True only when a non-empty text can be read.
    bool isConfigured(std::string_view account);

    const std::string& service() const { return m_service; }

    // Bounds a call that waits on an unlock prompt nobody answers.
    static constexpr std::chrono::seconds operationTimeout{60};

private:
    std::string m_service;
};

} // namespace tessavane
