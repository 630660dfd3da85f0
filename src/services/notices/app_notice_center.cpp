/*
 * Keeps the notices in a vector loaded once from disk and sends each later change through
 * changed(), which saves the whole list and then calls the observers. Drafts enter through
 * upsert(), matched by de-duplication key; apply() carries out a catalog plan by removing catalog
 * notices and, where the plan has a draft, handing it to upsert(). Calls that alter nothing return
 * before changed(), so they cause neither a write nor a notification. There is no lock, so all
 * calls belong on one thread.
 */
#include "services/notices/app_notice_center.h"

#include "foundation/files/file_contents.h"
#include "foundation/files/trust_manifest_atomic_write.h"
#include "models/notices/app_notices_file.h"
#include "services/notices/app_notice_paths.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>

namespace tessavane {
namespace {

// Must compare the same fields that copyContent() copies: a field left out here would let upsert()
// drop a draft that differs only in it. Id, dates and read state are not part of a draft's
// content.
bool sameContent(const AppNotice& notice, const AppNoticeDraft& draft)
{
    return notice.title == draft.title && notice.shortMessage == draft.shortMessage &&
           notice.detailMessage == draft.detailMessage && notice.severity == draft.severity &&
           notice.destination == draft.destination && notice.actionTitle == draft.actionTitle &&
           notice.offersCatalogRetry == draft.offersCatalogRetry &&
           notice.offersDirectDownload == draft.offersDirectDownload && notice.metadata == draft.metadata &&
           notice.category == draft.category;
}

// The key is not copied; upsert() sets it for a new notice, and an existing one was found by it.
void copyContent(AppNotice& notice, const AppNoticeDraft& draft)
{
    notice.title = draft.title;
    notice.shortMessage = draft.shortMessage;
    notice.detailMessage = draft.detailMessage;
    notice.severity = draft.severity;
    notice.destination = draft.destination;
    notice.actionTitle = draft.actionTitle;
    notice.offersCatalogRetry = draft.offersCatalogRetry;
    notice.offersDirectDownload = draft.offersDirectDownload;
    notice.metadata = draft.metadata;
    notice.category = draft.category;
}

// The prefix alone separates catalog notices from the others, so any key that starts with it is
// subject to removal by apply().
bool isCatalogKey(const std::string& key)
{
    return key.starts_with(CatalogNoticePlan::catalogKeyPrefix);
}

} // namespace

AppNoticeCenter::AppNoticeCenter(const std::filesystem::path& storageRoot, Clock clock)
    : m_fileURL(AppNoticePaths::file(storageRoot))
    , m_clock(clock ? std::move(clock) : Clock([] { return Timestamp(std::chrono::system_clock::now()); }))
{
    const auto bytes = readFileContents(m_fileURL);
    if (!bytes) {
        return;
    }
    try {
        m_notices = AppNoticesFile::decode(*bytes);
    } catch (...) {
        // A damaged file gives no notices; it stays on disk until the first change replaces it.
        m_notices.clear();
    }
}

std::size_t AppNoticeCenter::unreadCount() const
{
    return static_cast<std::size_t>(
        std::count_if(m_notices.begin(), m_notices.end(), [](const AppNotice& notice) { return !notice.isRead; }));
}

std::vector<AppNotice> AppNoticeCenter::sorted() const
{
    // Sorts a copy, because notices() promises the stored order.
    auto ordered = m_notices;
    // Notices A, B and C updated at 10, 12 and 12 and created at 1, 3 and 5 come out as C, B, A.
    // The stable sort keeps stored order when both times are equal.
    std::stable_sort(ordered.begin(), ordered.end(), [](const AppNotice& left, const AppNotice& right) {
        if (left.updatedAt != right.updatedAt) {
            return left.updatedAt > right.updatedAt;
        }
        return left.createdAt > right.createdAt;
    });
    return ordered;
}

std::vector<AppNotice> AppNoticeCenter::recent() const
{
    auto ordered = sorted();
    if (ordered.size() > recentLimit) {
        ordered.resize(recentLimit);
    }
    return ordered;
}

std::optional<AppNotice> AppNoticeCenter::notice(const UUID& id) const
{
    const auto found =
        std::find_if(m_notices.begin(), m_notices.end(), [&](const AppNotice& notice) { return notice.id == id; });
    return found == m_notices.end() ? std::nullopt : std::optional<AppNotice>(*found);
}

void AppNoticeCenter::upsert(const AppNoticeDraft& draft, Timestamp now)
{
    const auto found = std::find_if(m_notices.begin(), m_notices.end(), [&](const AppNotice& notice) {
        return notice.deduplicationKey == draft.deduplicationKey;
    });
    if (found != m_notices.end()) {
        // Returning here also leaves updatedAt alone, so repeating the same draft does not lift
        // the notice to the top of recent().
        if (sameContent(*found, draft)) {
            return;
        }
        copyContent(*found, draft);
        found->updatedAt = now;
    } else {
        AppNotice notice;
        notice.id = UUID::random();
        copyContent(notice, draft);
        notice.deduplicationKey = draft.deduplicationKey;
        notice.createdAt = now;
        notice.updatedAt = now;
        notice.isRead = false;
        m_notices.push_back(std::move(notice));
    }
    changed();
}

void AppNoticeCenter::apply(const CatalogNoticePlan& plan, Timestamp now)
{
    switch (plan.kind()) {
    case CatalogNoticePlan::Kind::leave:
        return;
    case CatalogNoticePlan::Kind::clear:
        if (removeCatalogNotices(std::nullopt)) {
            changed();
        }
        return;
    case CatalogNoticePlan::Kind::upsert: {
        // Dereferenced without a check: a plan of this kind must carry a draft.
        const auto& draft = *plan.draft();
        // Announced separately, because upsert() stays silent when the draft equals the stored
        // notice and the removal would then be neither saved nor reported. When both steps change
        // something, observers are called twice.
        if (removeCatalogNotices(draft.deduplicationKey)) {
            changed();
        }
        upsert(draft, now);
        return;
    }
    }
}

bool AppNoticeCenter::removeCatalogNotices(const std::optional<std::string>& keeping)
{
    // With nullopt for `keeping`, every key compares unequal, so all catalog notices go. With a
    // key, the notice holding it stays and upsert() can update it in place with its id and read
    // state.
    const auto removed = std::erase_if(m_notices, [&](const AppNotice& notice) {
        return isCatalogKey(notice.deduplicationKey) && notice.deduplicationKey != keeping;
    });
    return removed > 0;
}

void AppNoticeCenter::markRead(const UUID& id)
{
    setRead(id, true);
}

void AppNoticeCenter::markUnread(const UUID& id)
{
    setRead(id, false);
}

void AppNoticeCenter::setRead(const UUID& id, bool isRead)
{
    const auto found =
        std::find_if(m_notices.begin(), m_notices.end(), [&](const AppNotice& notice) { return notice.id == id; });
    // An unknown id and a state already set are both ignored, so marking a read notice as read
    // keeps its time.
    if (found == m_notices.end() || found->isRead == isRead) {
        return;
    }
    found->isRead = isRead;
    // Changing the read state counts as an update, so the notice also moves forward in recent().
    found->updatedAt = m_clock();
    changed();
}

AppNoticeCenter::ObserverToken AppNoticeCenter::observe(Observer observer)
{
    const auto token = m_nextToken++;
    m_observers.emplace_back(token, std::move(observer));
    return token;
}

void AppNoticeCenter::removeObserver(ObserverToken token)
{
    std::erase_if(m_observers, [&](const auto& entry) { return entry.first == token; });
}

void AppNoticeCenter::changed()
{
    // Saved before the observers run, so a change made by an observer is written after this one
    // and not overwritten by it.
    persist();
    // A copy, so an observer may add or remove observers.
    const auto observers = m_observers;
    for (const auto& [token, observer] : observers) {
        observer();
    }
}

void AppNoticeCenter::persist() const
{
    // Nothing thrown by encoding or writing leaves this method, so changed() still reaches the
    // observers after a failed save.
    try {
        TrustManifestAtomicWrite::write(AppNoticesFile::encode(m_notices), m_fileURL);
    } catch (...) {
        // The list in memory keeps the change; the next successful save writes it.
    }
}

} // namespace tessavane
