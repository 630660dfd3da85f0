#pragma once

#include "models/notices/app_notice.h"
#include "models/notices/catalog_notice_plan.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

namespace tessavane {

// The one store of notices for the process, on the main thread. Loads the notices file when created, holds at
// most one notice per de-duplication key, and rewrites the whole file after every change. A file that cannot be
// read or decoded gives an empty list and stays on disk until the first change replaces it; a failed save is
// ignored and the change is written by the next save.
class AppNoticeCenter {
public:
    using Clock = std::function<Timestamp()>;
    using Observer = std::function<void()>;
    using ObserverToken = std::uint64_t;

    // How many notices `recent` gives at most.
    static constexpr std::size_t recentLimit = 5;

    // `clock` stamps read-state changes; the system clock by default.
    explicit AppNoticeCenter(const std::filesystem::path& storageRoot, Clock clock = {});

    // In stored order: new notices at the end, updated ones in place.
    const std::vector<AppNotice>& notices() const { return m_notices; }
    const std::filesystem::path& fileURL() const { return m_fileURL; }

    std::size_t unreadCount() const;
    // The newest notices first by updatedAt, then by createdAt, then in stored order; at most recentLimit.
    std::vector<AppNotice> recent() const;
    std::optional<AppNotice> notice(const UUID& id) const;

    // Adds the notice of the draft's key, or updates its content in place keeping its id, creation date, read
    // state and position; a draft equal to the stored content changes nothing.
    void upsert(const AppNoticeDraft& draft, Timestamp now);
    // `upsert` first removes every other catalog notice; `clear` removes them all; `leave` does nothing.
    void apply(const CatalogNoticePlan& plan, Timestamp now);
    void markRead(const UUID& id);
    void markUnread(const UUID& id);

    // Called after every change of the list, on the changing thread. Tokens are never reused.
    ObserverToken observe(Observer observer);
    void removeObserver(ObserverToken token);

private:
    std::vector<AppNotice> sorted() const;
    void setRead(const UUID& id, bool isRead);
    bool removeCatalogNotices(const std::optional<std::string>& keeping);
    void changed();
    void persist() const;

    std::filesystem::path m_fileURL;
    Clock m_clock;
    std::vector<AppNotice> m_notices;
    std::vector<std::pair<ObserverToken, Observer>> m_observers;
    ObserverToken m_nextToken = 1;
};

} // namespace tessavane
