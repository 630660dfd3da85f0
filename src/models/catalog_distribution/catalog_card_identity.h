#pragma once

#include <optional>
#include <string>

namespace tessavane {

// What is known of a user-created ("provisional") card when it is matched with the official catalog.
struct ProvisionalCardIdentity {
    std::optional<std::string> category;
    std::string title;
    std::string setName;
    // From the card's stored provider JSON, not from the catalog's series row.
    std::optional<std::string> seriesName;
    // Empty when none is stored.
    std::string collectorNumber;
    // From the card's stored provider JSON.
    std::optional<std::string> stableProviderCardID;

    friend bool operator==(const ProvisionalCardIdentity&, const ProvisionalCardIdentity&) = default;
};

// What is known of one official catalog card.
struct OfficialCardIdentity {
    std::string cardID;
    std::optional<std::string> category;
    std::string title;
    std::string setName;
    std::optional<std::string> seriesName;
    // As stored, not normalised.
    std::string collectorNumber;
    std::string providerCardID;
    std::optional<std::string> imageURL;

    friend bool operator==(const OfficialCardIdentity&, const OfficialCardIdentity&) = default;
};

// The outcome of matching one provisional identity: exactly one official card, none, or several.
class ProvisionalMatchResult {
public:
    enum class Kind { exact, none, ambiguous };

    static ProvisionalMatchResult exact(OfficialCardIdentity official)
    {
        return ProvisionalMatchResult(Kind::exact, std::move(official));
    }
    static ProvisionalMatchResult none() { return ProvisionalMatchResult(Kind::none, std::nullopt); }
    static ProvisionalMatchResult ambiguous() { return ProvisionalMatchResult(Kind::ambiguous, std::nullopt); }

    Kind kind() const { return m_kind; }
    // The matched card of an exact result; none for the other kinds.
    const std::optional<OfficialCardIdentity>& official() const { return m_official; }

    friend bool operator==(const ProvisionalMatchResult&, const ProvisionalMatchResult&) = default;

private:
    ProvisionalMatchResult(Kind kind, std::optional<OfficialCardIdentity> official)
        : m_kind(kind)
        , m_official(std::move(official))
    {
    }

    Kind m_kind;
    std::optional<OfficialCardIdentity> m_official;
};

} // namespace tessavane
