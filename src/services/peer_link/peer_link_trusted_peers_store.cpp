/*
 * Keeps two fingerprint lists and one flag in the preference store and caches nothing: a query
 * parses the stored text again, and an edit reads the whole list, changes it and writes it back.
 * Lists pass only through entries() and write(), which have to agree on the text form. Trust is
 * answered from the first list alone. Pairing writes to both, so the paired list can be emptied
 * without ending trust.
 */
#include "services/peer_link/peer_link_trusted_peers_store.h"

#include "foundation/preferences/preference_store.h"
#include "models/peer_link/peer_discovery_datagram.h"

#include <algorithm>

namespace tessavane {
namespace {

// Each entry is stored as the 64 fingerprint digits, a space and the name.
constexpr std::size_t fingerprintLength = 64;

std::optional<PeerLinkTrustedPeersStore::Entry> parsedTrustEntry(const std::string& stored)
{
    // The length is tested first, so the index 64 is in range. A name may be empty or hold spaces:
    // a 65-character entry gives an empty name, and whatever follows the separating space is taken
    // whole.
    if (stored.size() < fingerprintLength + 1 || stored[fingerprintLength] != ' ' ||
        !isPeerFingerprint(std::string_view(stored).substr(0, fingerprintLength))) {
        return std::nullopt;
    }
    return PeerLinkTrustedPeersStore::Entry{stored.substr(0, fingerprintLength), stored.substr(fingerprintLength + 1)};
}

} // namespace

PeerLinkTrustedPeersStore::PeerLinkTrustedPeersStore(PreferenceStore& defaults)
    : m_defaults(defaults)
{
}

std::vector<PeerLinkTrustedPeersStore::Entry> PeerLinkTrustedPeersStore::entries(std::string_view listKey) const
{
    std::vector<Entry> result;
    for (const auto& stored : m_defaults.textListValue(listKey).value_or(std::vector<std::string>{})) {
        // An entry that does not parse is skipped, and of two with the same fingerprint the
        // earlier one is kept, with its name. The next edit of this list stores it without the
        // dropped entries.
        if (auto entry = parsedTrustEntry(stored);
            entry && std::none_of(result.begin(), result.end(),
                                  [&](const Entry& kept) { return kept.fingerprint == entry->fingerprint; })) {
            result.push_back(std::move(*entry));
        }
    }
    return result;
}

void PeerLinkTrustedPeersStore::write(std::string_view listKey, const std::vector<Entry>& entries)
{
    std::vector<std::string> stored;
    stored.reserve(entries.size());
    for (const auto& entry : entries) {
        stored.push_back(entry.fingerprint + " " + entry.displayName);
    }
    m_defaults.setTextList(listKey, stored);
}

void PeerLinkTrustedPeersStore::upsert(std::string_view listKey, std::string_view fingerprint,
                                       std::string_view displayName)
{
    // A malformed fingerprint is ignored without an error; if stored, entries() would drop it on
    // the next read.
    if (!isPeerFingerprint(fingerprint)) {
        return;
    }
    auto list = entries(listKey);
    const auto found =
        std::find_if(list.begin(), list.end(), [&](const Entry& entry) { return entry.fingerprint == fingerprint; });
    // A known fingerprint keeps its place in the list and only its name changes.
    if (found != list.end()) {
        found->displayName = std::string(displayName);
    } else {
        list.push_back({std::string(fingerprint), std::string(displayName)});
    }
    write(listKey, list);
}

void PeerLinkTrustedPeersStore::remove(std::string_view listKey, std::string_view fingerprint)
{
    auto list = entries(listKey);
    // An unknown fingerprint removes nothing, yet the list is still written back.
    std::erase_if(list, [&](const Entry& entry) { return entry.fingerprint == fingerprint; });
    write(listKey, list);
}

void PeerLinkTrustedPeersStore::remember(std::string_view fingerprint, std::string_view displayName)
{
    upsert(key, fingerprint, displayName);
}

void PeerLinkTrustedPeersStore::rememberPairedAlias(std::string_view fingerprint, std::string_view displayName)
{
    // Both lists are needed, as isTrusted() does not look at the paired one.
    remember(fingerprint, displayName);
    upsert(pairedKey, fingerprint, displayName);
}

void PeerLinkTrustedPeersStore::forget(std::string_view fingerprint)
{
    remove(key, fingerprint);
    remove(pairedKey, fingerprint);
}

bool PeerLinkTrustedPeersStore::isTrusted(std::string_view fingerprint) const
{
    const auto list = entries(key);
    return std::any_of(list.begin(), list.end(), [&](const Entry& entry) { return entry.fingerprint == fingerprint; });
}

std::vector<PeerLinkTrustedPeersStore::Entry> PeerLinkTrustedPeersStore::trusted() const
{
    return entries(key);
}

std::vector<PeerLinkTrustedPeersStore::Entry> PeerLinkTrustedPeersStore::paired() const
{
    return entries(pairedKey);
}

void PeerLinkTrustedPeersStore::clearPaired()
{
    write(pairedKey, {});
}

bool PeerLinkTrustedPeersStore::requiresApprovalOnNextInvite() const
{
    return m_defaults.boolValue(approvalKey).value_or(false);
}

void PeerLinkTrustedPeersStore::setRequiresApprovalOnNextInvite(bool value)
{
    m_defaults.setBool(approvalKey, value);
}

} // namespace tessavane
