/*
 * Turns an exception into the line a portability screen shows. `describe` rethrows it to find its
 * type, reduces it to a reason string, and looks that reason up in a table of texts. Anything not
 * recognised on the way gives no value, and the caller's fallback key is used. The reason strings
 * are the link to the code that throws: a reason spelled differently there falls back to the
 * general text without any error.
 */
#include "features/portability/portability_failure_text.h"

#include "foundation/errors/app_error.h"
#include "foundation/json/json_coding.h"
#include "foundation/localization/l10n.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>

namespace tessavane {
namespace {

// The views point at string literals, so the table can be a compile-time constant. Several reasons
// may lead to one key, as `checksum`, `integrity` and `path` do.
struct Refusal {
    std::string_view reason;
    std::string_view key;
    std::string_view english;
};

// A reason matches its whole detail or the detail's leading word ("import-header: repeated Notes").
constexpr std::array refusals{
    Refusal{"import-file-too-large", "portability.error_file_too_large",
            "This file is larger than 256 MB, so it was not read."},
    Refusal{"import-too-many-rows", "portability.error_too_many_rows",
            "This file holds more than 200,000 rows, more than one import can take."},
    Refusal{"import-cell-too-large", "portability.error_cell_too_large",
            "A row of this file is far too large to be a collection export."},
    Refusal{"import-row-too-wide", "portability.error_cell_too_large",
            "A row of this file is far too large to be a collection export."},
    Refusal{"import-nesting", "portability.error_not_an_export", "This file is not a Tessavane collection export."},
    Refusal{"Unsupported export format", "portability.error_not_an_export",
            "This file is not a Tessavane collection export."},
    Refusal{"import-header", "portability.error_import_header",
            "This file was read as a table of cards (CSV or tab-separated text), but its first row does not name its "
            "columns: it needs a Card Name, Internal Card ID or Catalog Provider ID column, each column named once. A "
            "JSON export begins with { or [."},
    Refusal{"import-unreadable-json", "portability.error_unreadable_json",
            "This file begins as JSON but is not a collection export: Tessavane reads the collection document it "
            "exports, or a list of its copies. A table of cards needs a first row naming a Card Name, Internal Card "
            "ID or Catalog Provider ID column."},
    Refusal{"import-workbook", "portability.error_workbook",
            "This is a spreadsheet's own workbook file. Save the sheet as CSV or as Unicode text, then import that "
            "file."},
    Refusal{"import-already-committed", "portability.error_already_imported",
            "This preview has already been imported. Choose the file again to import it once more."},
    Refusal{"manifest", "portability.error_not_a_backup",
            "This is not a Tessavane backup. Choose a backup folder or the manifest.json inside it."},
    Refusal{"checksum", "portability.error_backup_damaged",
            "This backup is damaged: its files no longer match what was saved."},
    Refusal{"integrity", "portability.error_backup_damaged",
            "This backup is damaged: its files no longer match what was saved."},
    Refusal{"database", "portability.error_backup_damaged",
            "This backup is damaged: its files no longer match what was saved."},
    Refusal{"no-collection", "portability.error_backup_no_collection", "This backup holds no collection."},
    Refusal{"path", "portability.error_backup_damaged",
            "This backup is damaged: its files no longer match what was saved."},
    Refusal{"foreign-keys", "portability.error_backup_damaged",
            "This backup is damaged: its files no longer match what was saved."},
    Refusal{"catalog-missing-cards", "portability.error_backup_needs_catalog",
            "This backup holds cards the installed card catalog does not have. Update the card catalog, then restore "
            "again."},
    Refusal{"secrets", "portability.error_backup_secrets",
            "This backup holds saved passwords or keys, so it was not restored."},
    Refusal{"space", "portability.error_no_space", "There is not enough free disk space for this."},
    Refusal{"collection-in-use", "portability.error_collection_in_use",
            "The collection is being read for a phone sync, so nothing was restored. Try again once the sync has "
            "ended."},
    Refusal{"checkpoint-busy", "portability.error_collection_unsettled",
            "Another program holds the collection file open, so it could not be set aside whole and nothing was "
            "restored. Close it and try again."},
};

// Matched by their beginning alone, because what follows the last hyphen varies; `matches` would
// accept only a colon there.
constexpr std::string_view incompleteBackupPrefixes[] = {"backup-missing-", "backup-incomplete-"};

bool matches(std::string_view detail, std::string_view reason)
{
    // The colon keeps short reasons such as `path` or `space` from matching longer words. With the
    // reason `import-header`, "import-header: repeated Notes" leaves ": repeated Notes" and
    // matches, while "import-headers" leaves "s" and does not.
    return detail == reason || (detail.starts_with(reason) && detail.substr(reason.size()).starts_with(":"));
}

// "import-unclosed-quote: line 12" names the line the quote opened on.
std::optional<std::string> unclosedQuote(std::string_view detail)
{
    constexpr std::string_view prefix = "import-unclosed-quote: line ";
    if (!detail.starts_with(prefix)) {
        return std::nullopt;
    }
    const std::string_view digits = detail.substr(prefix.size());
    std::int64_t line = 0;
    const auto [end, failure] = std::from_chars(digits.data(), digits.data() + digits.size(), line);
    // The whole rest must be one number. "12" gives 12; "12 a" stops at the blank, an empty rest
    // has no digits and a number beyond 64 bits is out of range, and these three give no value.
    // The table has no row for this reason, so such a detail ends at the fallback text.
    if (failure != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return L10n::resolved("portability.error_unclosed_quote",
                          "A quoted field opened on line %lld is never closed, so the file ends inside it.", {line});
}

std::optional<std::string> describeRefusal(std::string_view detail)
{
    // Tried before the table because this text carries a line number, which a table row cannot
    // supply.
    if (auto quote = unclosedQuote(detail)) {
        return quote;
    }
    for (const std::string_view prefix : incompleteBackupPrefixes) {
        if (detail.starts_with(prefix)) {
            return L10n::resolved("portability.error_backup_incomplete",
                                  "Photos your collection refers to are missing, so the backup would be incomplete.",
                                  {});
        }
    }
    // No two rows share a reason and no reason contains a colon, so at most one row can match and
    // the order of the rows does not matter. A new row should keep to both.
    for (const Refusal& refusal : refusals) {
        if (matches(detail, refusal.reason)) {
            return L10n::resolved(refusal.key, refusal.english, {});
        }
    }
    return std::nullopt;
}

std::optional<std::string> describeKnown(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const AppError& app) {
        // Only this kind carries the named refusals in its detail. Other kinds leave the handler
        // and reach the `nullopt` at the end, so their detail is never shown.
        if (app.kind() == AppError::Kind::database) {
            return describeRefusal(app.detail());
        }
    } catch (const JSONCoding::DecodingError&) {
        // The literal must equal a reason in the table, as must "space" below; renaming the row
        // alone would turn these errors into the fallback text.
        return describeRefusal("import-unreadable-json");
    } catch (const nlohmann::json::exception&) {
        // The base class of the library's exceptions, so parse errors and wrong value types both
        // land here.
        return describeRefusal("import-unreadable-json");
    } catch (const std::filesystem::filesystem_error& failure) {
        // Comparing with `std::errc` tests the portable condition, so the platform's own code for
        // a full disk matches too. Other file errors get the fallback text.
        if (failure.code() == std::errc::no_space_on_device) {
            return describeRefusal("space");
        }
    } catch (...) {
    }
    return std::nullopt;
}

} // namespace

namespace PortabilityFailureText {

std::string describe(const std::exception_ptr& error, std::string_view fallbackKey)
{
    // `std::rethrow_exception` must not be given a null pointer, so a missing error goes straight
    // to the fallback.
    if (error) {
        if (auto known = describeKnown(error)) {
            return *known;
        }
    }
    return L10n::text(fallbackKey);
}

} // namespace PortabilityFailureText

} // namespace tessavane
