#pragma once

#include "domain/models/notices/app_notice.h"

#include <optional>
#include <string_view>
#include <utility>

namespace tessavane {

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
