/*
 * Looks up texts by key in a JSON object, choosing between the variants of a plural entry by the
 * ICU plural rules of the default locale. Callers get the shared table from current(), which
 * prefers a replacement under a mutex and otherwise builds the embedded table on first use. The
 * tables are handed out as pointers to const, so lookups on them need no lock; the ICU rules are
 * cached per thread.
 */
#include "foundation/localization/strings_table.h"

#include "foundation/text/icu_conversion.h"

#include <mutex>
#include <unicode/plurrule.h>

namespace tessavane::embedded {
std::optional<std::string_view> foundationResource(std::string_view name);
}

namespace tessavane {
namespace {

struct CachedPluralRules {
    std::string localeName;
    std::unique_ptr<icu::PluralRules> rules;
};

// Plural keyword ("one", "few", "other", ...) of the count in the current locale.
std::string pluralKeyword(std::int64_t count)
{
    thread_local CachedPluralRules cache;
    const auto localeName = icu_text::defaultLocaleName();
    // Making the rules is the costly part, so they are kept until the locale's name changes. A
    // failure leaves the cache as it was, and the next call tries again.
    if (!cache.rules || cache.localeName != localeName) {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::PluralRules> rules(icu::PluralRules::forLocale(icu::Locale::getDefault(), status));
        if (U_FAILURE(status) || !rules) {
            return "other";
        }
        cache = {localeName, std::move(rules)};
    }
    return icu_text::toUtf8(cache.rules->select(static_cast<double>(count)));
}

std::optional<std::string> stringMember(const nlohmann::json& object, const std::string& name)
{
    const auto found = object.find(name);
    if (found == object.end() || !found->is_string()) {
        return std::nullopt;
    }
    return found->get<std::string>();
}

std::shared_ptr<const StringsTable> embeddedTable()
{
    static const auto table = [] {
        const auto resource = embedded::foundationResource("strings/en.json");
        // Without exceptions, malformed JSON parses to a discarded value, which is no object and
        // so gives an empty table.
        auto entries = resource ? nlohmann::json::parse(*resource, nullptr, false) : nlohmann::json::object();
        return std::make_shared<const StringsTable>(std::move(entries));
    }();
    return table;
}

struct CurrentTable {
    std::mutex mutex;
    std::shared_ptr<const StringsTable> replacement;
};

CurrentTable& currentTable()
{
    static CurrentTable instance;
    return instance;
}

} // namespace

StringsTable::StringsTable(nlohmann::json entries)
{
    if (entries.is_object()) {
        m_entries = std::move(entries);
    }
}

std::optional<std::string> StringsTable::entry(std::string_view key, std::optional<std::int64_t> count) const
{
    const auto found = m_entries.find(std::string(key));
    if (found == m_entries.end()) {
        return std::nullopt;
    }
    if (found->is_string()) {
        return found->get<std::string>();
    }
    if (!found->is_object()) {
        return std::nullopt;
    }
    if (count) {
        // In English a count of 1 asks for "one" and 5 for "other"; a variant that is missing or
        // not a string falls through to "other" below.
        if (auto variant = stringMember(*found, pluralKeyword(*count))) {
            return variant;
        }
    }
    return stringMember(*found, "other");
}

std::shared_ptr<const StringsTable> StringsTable::current()
{
    auto& table = currentTable();
    {
        // The lock ends before embeddedTable(), so the first parse does not run under it. The
        // returned pointer keeps its table alive even if the replacement changes afterwards.
        std::lock_guard lock(table.mutex);
        if (table.replacement) {
            return table.replacement;
        }
    }
    return embeddedTable();
}

void StringsTable::setCurrentForTesting(std::shared_ptr<const StringsTable> table)
{
    auto& current = currentTable();
    std::lock_guard lock(current.mutex);
    current.replacement = std::move(table);
}

} // namespace tessavane
