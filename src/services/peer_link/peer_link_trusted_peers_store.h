#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

class PreferenceStore;

// The phones (or desktops) this device trusts across launches, by certificate fingerprint with the last name each
// showed, and whether the next invitation this device sends must ask for approval. A name is only shown: trust is
// never granted or tested by it. Reads and writes the user defaults directly, so stores over one defaults file agree.
class PeerLinkTrustedPeersStore {
public:
    struct Entry {
        std::string fingerprint;
        std::string displayName;

        friend bool operator==(const Entry&, const Entry&) = default;
    };

    static constexpr std::string_view key = "tessavane.remoteCamera.trustedFingerprints";
    static constexpr std::string_view pairedKey = "tessavane.remoteCamera.pairedFingerprints";
    static constexpr std::string_view approvalKey = "tessavane.remoteCamera.requiresApprovalOnNextInvite";

    explicit PeerLinkTrustedPeersStore(PreferenceStore& defaults);

    PreferenceStore& defaults() const { return m_defaults; }

    // Adds the fingerprint, or renews the name it is kept with.
    void remember(std::string_view fingerprint, std::string_view displayName);
    // remember, and the same in the paired list.
    void rememberPairedAlias(std::string_view fingerprint, std::string_view displayName);
    // Removes the fingerprint from both lists.
    void forget(std::string_view fingerprint);

    bool isTrusted(std::string_view fingerprint) const;
    std::vector<Entry> trusted() const;
    std::vector<Entry> paired() const;
    void clearPaired();

    // False when never written.
    bool requiresApprovalOnNextInvite() const;
    void setRequiresApprovalOnNextInvite(bool value);

private:
    std::vector<Entry> entries(std::string_view listKey) const;
    void write(std::string_view listKey, const std::vector<Entry>& entries);
    void upsert(std::string_view listKey, std::string_view fingerprint, std::string_view displayName);
    void remove(std::string_view listKey, std::string_view fingerprint);

    PreferenceStore& m_defaults;
};

} // namespace tessavane
