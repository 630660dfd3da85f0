#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

// The kind of a catalog set-up failure. Stored as its raw text.
enum class CatalogSetupFailureCategory { network, decode, database, timeout, cancelled, generic };

std::string_view toString(CatalogSetupFailureCategory category);
// Exact and case-sensitive: "Network" gives none.
std::optional<CatalogSetupFailureCategory> catalogSetupFailureCategoryFromString(std::string_view text);

struct CatalogSetupFailure {
    std::string phase;
    std::string message;
    CatalogSetupFailureCategory category = CatalogSetupFailureCategory::generic;

    friend bool operator==(const CatalogSetupFailure&, const CatalogSetupFailure&) = default;
};

// Whether the catalog still has to be set up: what the root and the first-launch setup screen read.
class CatalogSetupState {
public:
    enum class Kind { failed, required, loading, ready, offline };

    // A new coordinator's state.
    CatalogSetupState()
        : m_kind(Kind::required)
    {
    }

    static CatalogSetupState failed(CatalogSetupFailure failure)
    {
        CatalogSetupState state(Kind::failed);
        state.m_failure = std::move(failure);
        return state;
    }
    static CatalogSetupState required() { return CatalogSetupState(Kind::required); }
    static CatalogSetupState loading() { return CatalogSetupState(Kind::loading); }
    static CatalogSetupState ready() { return CatalogSetupState(Kind::ready); }
    static CatalogSetupState offline() { return CatalogSetupState(Kind::offline); }

    Kind kind() const { return m_kind; }
    // The failure of failed.
    const std::optional<CatalogSetupFailure>& failure() const { return m_failure; }

    friend bool operator==(const CatalogSetupState&, const CatalogSetupState&) = default;

private:
    explicit CatalogSetupState(Kind kind)
        : m_kind(kind)
    {
    }

    Kind m_kind;
    std::optional<CatalogSetupFailure> m_failure;
};

} // namespace tessavane
