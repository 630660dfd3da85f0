/*
 * Creates and looks up one random secret per installation identifier in the system's credential
 * store. loadOrCreate reads first, generates only when nothing was found, and reads again after
 * storing, so that it returns what the store holds. Exceptions from the store become none or
 * false.
 */
#include "services/install/desktop_install_keychain.h"

#include "foundation/keychain/keychain_credential_store.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <sys/random.h>

namespace tessavane::DesktopInstallKeychain {
namespace {

KeychainCredentialStore& keychain()
{
    static KeychainCredentialStore store(service);
    return store;
}

// Look-up and store run under one lock, so two creations in this process cannot both store.
std::mutex& creationMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Collects bits and emits a character for every six. The single byte 0xFF gives "_" for its first
// six bits; the two left over are shifted up by four to 48, which is "w". For 32 bytes that makes
// 42 full groups and one of four bits, 43 characters.
std::string base64URLWithoutPadding(const std::uint8_t* bytes, std::size_t count)
{
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string text;
    std::uint32_t buffer = 0;
    int bits = 0;
    for (std::size_t index = 0; index < count; ++index) {
        buffer = (buffer << 8) | bytes[index];
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            text.push_back(alphabet[(buffer >> bits) & 0x3F]);
        }
    }
    if (bits > 0) {
        text.push_back(alphabet[(buffer << (6 - bits)) & 0x3F]);
    }
    return text;
}

std::optional<std::string> makeToken()
{
    std::array<std::uint8_t, 32> bytes{};
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        // getrandom may deliver fewer bytes than asked for, so the loop continues behind those
        // already filled. An error gives no token rather than a partly random one.
        const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got <= 0) {
            return std::nullopt;
        }
        filled += static_cast<std::size_t>(got);
    }
    return base64URLWithoutPadding(bytes.data(), bytes.size());
}

bool store(const std::string& secret, const std::string& account)
{
    try {
        // An item found here is kept and reported as success, so true does not mean that this
        // secret was the one stored.
        if (keychain().get(account)) {
            return true;
        }
        keychain().set(secret, account);
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

std::optional<std::string> read(std::string_view account)
{
    try {
        return keychain().get(account);
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<std::string> loadOrCreate(const UUID& installationID)
{
    const std::string account = installationID.lowercasedString();
    std::lock_guard lock(creationMutex());
    if (auto existing = read(account)) {
        return existing;
    }
    const auto secret = makeToken();
    if (!secret) {
        return std::nullopt;
    }
    if (!store(*secret, account)) {
        return read(account);
    }
    // Another process may have stored its secret first, and then that one is returned instead of
    // the new one.
    if (auto stored = read(account)) {
        return stored;
    }
    return secret;
}

} // namespace tessavane::DesktopInstallKeychain
