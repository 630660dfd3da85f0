#pragma once

#include "foundation/localization/catalog_image_download_state.h"
#include "foundation/localization/localizable_resource.h"
#include "foundation/localization/localized_format.h"
#include "foundation/paging/page_window.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Texts the user sees, looked up in the strings table when asked for. Texts with numbers or names check the
// translation and fall back to their built-in English format, so a missing or broken entry never shows a key
// or a stray "%lld". Every function is safe to call from any thread.
namespace tessavane::L10n {

// The text of a key in the application's strings table, or the key itself when the table has none.
std::string text(std::string_view key);

// Whether a looked-up or formatted value is a real text: not empty, not the key, not key-like (a dotted key,
// possibly followed by blank-separated words).
bool isUsableFormat(std::string_view value, std::string_view key);
// Whether a formatted text still holds a format specifier.
bool hasUnresolvedSpecifier(std::string_view text);
// The table's format for the key filled with the arguments, or the default format filled with them when the
// entry is missing, key-like or leaves a specifier behind. A plural entry is chosen by the first integer argument.
std::string resolved(std::string_view key, std::string_view defaultFormat,
                     const std::vector<FormatArgument>& arguments);

namespace CatalogImageDownload {
LocalizableResource statusLabel(CatalogImageDownloadState state);
}

namespace ReferenceArtwork {
// Takes the stored text of the worker's status ("idle", "paused", ...).
LocalizableResource statusLabel(std::string_view workerStatus);
} // namespace ReferenceArtwork

namespace Collection {
std::string resultCount(std::int64_t count);
std::string typeOwnedCount(std::int64_t count);
std::string typeUniqueCount(std::int64_t count);
std::string removeOwnedEntry(std::string_view name, std::int64_t quantity);
} // namespace Collection

namespace Decks {
std::string usedIn(std::int64_t count);
}

namespace Desktop {
std::string movingN(std::int64_t count);
std::string updatingN(std::int64_t count);
std::string removeN(std::int64_t count);
std::string moveConfirm(std::int64_t count, std::string_view destinationName);
} // namespace Desktop

namespace Welcome {
std::string cardsLoaded(std::int64_t count);
}

namespace Pokemon {
std::string missingRemaining(std::int64_t count);
std::string cardsOwned(std::int64_t count);
} // namespace Pokemon

namespace PersonalData {
std::string warningBody(std::int64_t failedFileCount);
}

namespace CatalogUpdate {
std::string stalledDetail(std::int64_t minutes);
std::string suspended(std::int64_t minutes);
} // namespace CatalogUpdate

namespace Feedback {
std::string importSummary(std::int64_t imported, std::int64_t skipped, std::int64_t needsReview);
}

namespace Pagination {
std::string showingSummary(const PageWindow& window);
}

namespace Notice {
std::string accessibility(std::int64_t unreadCount);
}

} // namespace tessavane::L10n
