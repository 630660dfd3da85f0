#pragma once

#include "models/notices/app_notice.h"

#include <optional>
#include <string_view>
#include <utility>

namespace tessavane {

class CatalogReleasePhase;

// The change of the catalog's notices that a release phase calls for: make one draft the only catalog notice,
// change nothing, or remove every catalog notice. Catalog notices are those whose key begins with
// catalogKeyPrefix.
class CatalogNoticePlan {
public:
    enum class Kind { upsert, leave, clear };

    static constexpr std::string_view catalogKeyPrefix = "catalog.";

    static CatalogNoticePlan upsert(AppNoticeDraft draft) { return CatalogNoticePlan(Kind::upsert, std::move(draft)); }
    static CatalogNoticePlan leave() { return CatalogNoticePlan(Kind::leave, std::nullopt); }
    static CatalogNoticePlan clear() { return CatalogNoticePlan(Kind::clear, std::nullopt); }

    // The catalog notice a release phase calls for: required, update, failed, incompatible or invalid; cleared once
    // a catalog is installed; left alone while a transfer runs. `allowsDirectDownload` decides whether the notice
    // offers to install, retry or download from the notice itself.
    static CatalogNoticePlan make(const CatalogReleasePhase& phase, bool allowsDirectDownload);

    Kind kind() const { return m_kind; }
    // The draft of an upsert; none for the other kinds.
    const std::optional<AppNoticeDraft>& draft() const { return m_draft; }

    friend bool operator==(const CatalogNoticePlan&, const CatalogNoticePlan&) = default;

private:
    CatalogNoticePlan(Kind kind, std::optional<AppNoticeDraft> draft)
        : m_kind(kind)
        , m_draft(std::move(draft))
    {
    }

    Kind m_kind;
    std::optional<AppNoticeDraft> m_draft;
};

} // namespace tessavane
