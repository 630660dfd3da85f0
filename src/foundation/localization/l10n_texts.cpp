/*
 * Pairs each sentence with its table key, English default and arguments, and leaves lookup, checks
 * and fallback to resolved. Arguments are listed in the order of the default's specifiers, because
 * an unnumbered specifier takes the next one; a translation that needs another order has to number
 * its specifiers. Status labels differ: they carry only a key, which is looked up when
 * LocalizableResource::resolve is called.
 */
#include "foundation/localization/l10n.h"

#include <algorithm>

namespace tessavane::L10n {
namespace {

// A count text whose English default has a singular and a plural form; the table's entry may have its own.
std::string countText(std::string_view key, std::int64_t count, std::string_view one, std::string_view other)
{
    // Only exactly 1 takes the singular default, so 0 gives "0 results". The table's own variant
    // is picked separately, from the same count, inside resolved.
    return resolved(key, count == 1 ? one : other, {count});
}

std::string_view catalogImageDownloadStatusKey(CatalogImageDownloadState state)
{
    // There is no default case, so a compiler that checks switches over enums can report a state
    // added without a key.
    switch (state) {
    case CatalogImageDownloadState::idle:
        return "catalog_image_download.status_idle";
    case CatalogImageDownloadState::preparing:
        return "catalog_image_download.status_preparing";
    case CatalogImageDownloadState::downloading:
        return "catalog_image_download.status_downloading";
    case CatalogImageDownloadState::paused:
        return "catalog_image_download.status_paused";
    case CatalogImageDownloadState::waitingForApp:
        return "catalog_image_download.status_waiting";
    case CatalogImageDownloadState::interrupted:
        return "catalog_image_download.status_interrupted";
    case CatalogImageDownloadState::completed:
        return "catalog_image_download.status_completed";
    case CatalogImageDownloadState::completedWithErrors:
        return "catalog_image_download.status_completed_errors";
    case CatalogImageDownloadState::cancelled:
        return "catalog_image_download.status_cancelled";
    case CatalogImageDownloadState::failed:
        return "catalog_image_download.status_failed";
    }
    // Reached only by a value outside the enumerators, such as a converted integer.
    return "catalog_image_download.status_idle";
}

} // namespace

namespace CatalogImageDownload {
LocalizableResource statusLabel(CatalogImageDownloadState state)
{
    return {std::string(catalogImageDownloadStatusKey(state))};
}
} // namespace CatalogImageDownload

namespace ReferenceArtwork {
LocalizableResource statusLabel(std::string_view workerStatus)
{
    // "paused" becomes "reference_artwork.status_paused". A status without a table entry is shown
    // as that whole key, so a new worker status needs an entry as well.
    return {"reference_artwork.status_" + std::string(workerStatus)};
}
} // namespace ReferenceArtwork

namespace Collection {
std::string resultCount(std::int64_t count)
{
    return countText("collection.result_count", count, "%lld result", "%lld results");
}

std::string typeOwnedCount(std::int64_t count)
{
    return countText("collection.type_owned_count", count, "%lld card", "%lld cards");
}

std::string typeUniqueCount(std::int64_t count)
{
    // The English word does not change with the count, but the table's entry may still have plural
    // variants.
    return countText("collection.type_unique_count", count, "%lld unique", "%lld unique");
}

std::string removeOwnedEntry(std::string_view name, std::int64_t quantity)
{
    // Zero and negative quantities also get the question without a number.
    if (quantity < 2) {
        return resolved("collection.remove_named", "Remove %@ from your collection?", {std::string(name)});
    }
    // The quantity has to come before the name. Swapped, neither would have the type its specifier
    // asks for, and both specifiers would stay visible even in the default text.
    return resolved("collection.remove_named_quantity", "Remove all %lld copies of %@ represented by this entry?",
                    {quantity, std::string(name)});
}
} // namespace Collection

namespace Decks {
std::string usedIn(std::int64_t count)
{
    return countText("decks.used_in_count", count, "Used in %lld saved deck", "Used in %lld saved decks");
}
} // namespace Decks

namespace Desktop {
std::string movingN(std::int64_t count)
{
    return countText("desktop.moving_n", count, "Moving %lld card…", "Moving %lld cards…");
}

std::string updatingN(std::int64_t count)
{
    return countText("desktop.updating_n", count, "Updating %lld card…", "Updating %lld cards…");
}

std::string removeN(std::int64_t count)
{
    return countText("desktop.remove_n", count, "Remove %lld card from your collection?",
                     "Remove %lld cards from your collection?");
}

std::string moveConfirm(std::int64_t count, std::string_view destinationName)
{
    // The count is the first integer, so it also picks a plural entry's variant. With 1 and
    // "Binder" the default reads "Move 1 card to Binder?".
    return resolved("desktop.move_confirm", count == 1 ? "Move %lld card to %@?" : "Move %lld cards to %@?",
                    {count, std::string(destinationName)});
}
} // namespace Desktop

namespace Welcome {
std::string cardsLoaded(std::int64_t count)
{
    return countText("welcome.cards_loaded", count, "%lld card loaded", "%lld cards loaded");
}
} // namespace Welcome

namespace Pokemon {
std::string missingRemaining(std::int64_t count)
{
    return countText("pokemon.missing_remaining", count, "%lld Pokémon still missing from your collection",
                     "%lld Pokémon still missing from your collection");
}

std::string cardsOwned(std::int64_t count)
{
    return countText("pokemon.cards_owned", count, "%lld card owned", "%lld cards owned");
}
} // namespace Pokemon

namespace PersonalData {
std::string warningBody(std::int64_t failedFileCount)
{
    // Zero has no wording of its own and would read "0 personal image files could not be deleted",
    // so a caller without failures needs another text.
    return countText("personal_data.warning_body", failedFileCount,
                     "Your personal collection was removed, but %lld personal image file could not be deleted. Your "
                     "downloaded card catalog was preserved.",
                     "Your personal collection was removed, but %lld personal image files could not be deleted. Your "
                     "downloaded card catalog was preserved.");
}
} // namespace PersonalData

namespace CatalogUpdate {
std::string stalledDetail(std::int64_t minutes)
{
    return countText("catalog_update.stalled_detail", minutes, "No progress has been recorded for %lld minute.",
                     "No progress has been recorded for %lld minutes.");
}

std::string suspended(std::int64_t minutes)
{
    return countText("catalog_update.suspended", minutes, "Includes %lld minute while the computer was asleep.",
                     "Includes %lld minutes while the computer was asleep.");
}
} // namespace CatalogUpdate

namespace Feedback {
std::string importSummary(std::int64_t imported, std::int64_t skipped, std::int64_t needsReview)
{
    // With 5 imported and nothing else the text is "5 cards imported"; with 2 skipped it becomes
    // "5 cards imported. 2 skipped. 0 need review."
    if (skipped <= 0 && needsReview <= 0) {
        return countText("feedback.import_summary", imported, "%lld card imported", "%lld cards imported");
    }
    // A plural entry for this key follows the imported count, the first integer; the other two
    // counts do not affect the choice.
    return resolved("feedback.import_summary_partial", "%lld cards imported. %lld skipped. %lld need review.",
                    {imported, skipped, needsReview});
}
} // namespace Feedback

namespace Pagination {
std::string showingSummary(const PageWindow& window)
{
    if (window.totalCount <= 0) {
        // This text has no English default: without a table entry the key itself is shown.
        return text("pagination.showing_empty");
    }
    // The start is counted from zero but shown from one: a start of 0, an end of 25 and a total of
    // 60 give "Showing 1–25 of 60". A plural entry would follow the first number shown, not the
    // total.
    return resolved("pagination.showing_range", "Showing %lld–%lld of %lld",
                    {window.rangeStart() + 1, window.rangeEnd(), window.totalCount});
}
} // namespace Pagination

namespace Notice {
std::string accessibility(std::int64_t unreadCount)
{
    if (unreadCount <= 0) {
        // With no arguments, the entry is looked up without a count.
        return resolved("notice.accessibility", "Notifications", {});
    }
    // The English wording fits 1 as well as 3, so one default is enough.
    return resolved("notice.accessibility_unread", "Notifications, %lld unread", {unreadCount});
}
} // namespace Notice

} // namespace tessavane::L10n
