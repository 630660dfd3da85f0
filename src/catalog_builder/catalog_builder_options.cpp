/*
 * Parsing walks the arguments once from left to right, starts from the struct's defaults and
 * throws CatalogBuilderUsageError at the first argument it cannot accept. A repeated option
 * replaces its earlier value, so a second --sets list is not added to the first. The throttle is
 * derived later from the stored rate alone, so parse has to reject rates that have no usable
 * spacing.
 */
#include "catalog_builder/catalog_builder_options.h"

#include "models/catalog_distribution/catalog_release_identifier.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>

namespace tessavane {
namespace {

// Upper limit when a rate was given explicitly; without one, defaultConcurrentRequests is the
// limit.
constexpr std::int64_t mostConcurrentRequests = 16;

// Empty pieces are dropped while order, duplicates and spaces stay: "sv1,,sv2," gives "sv1" and
// "sv2", and "," gives an empty list.
std::vector<std::string> splitIDs(const std::string& text)
{
    std::vector<std::string> ids;
    std::size_t start = 0;
    while (start <= text.size()) {
        // Without a further comma, npos is cut down to the text's size, so the last piece is taken
        // and start then passes the size, which ends the loop.
        const auto end = std::min(text.find(',', start), text.size());
        if (end > start) {
            ids.push_back(text.substr(start, end - start));
        }
        start = end + 1;
    }
    return ids;
}

// The whole text has to be one number in range: "25x", " 25" and "+25" are refused. For a double,
// from_chars also reads "inf" and "nan", and for both types a minus sign, so callers check the
// range themselves.
template <typename Number> Number parseNumber(const std::string& option, const std::string& text)
{
    Number value{};
    const auto* end = text.data() + text.size();
    const auto [position, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || position != end) {
        throw CatalogBuilderUsageError(option + " needs a number, not \"" + text + "\"");
    }
    return value;
}

} // namespace

CatalogBuilderOptions CatalogBuilderOptions::parse(const std::vector<std::string>& arguments)
{
    CatalogBuilderOptions options;
    bool hasOutput = false;
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        const auto& argument = arguments[index];
        // Moves index onto the value, so the loop's own increment then passes it; call it only
        // once per option. The next argument is taken whatever it looks like: "--out --refresh"
        // names a folder "--refresh".
        const auto value = [&]() -> const std::string& {
            if (index + 1 >= arguments.size()) {
                throw CatalogBuilderUsageError(argument + " needs a value");
            }
            return arguments[++index];
        };
        if (argument == "--help" || argument == "-h") {
            options.showHelp = true;
        } else if (argument == "--out") {
            options.outputFolder = value();
            // An empty folder name counts as no --out and ends in the error after the loop.
            hasOutput = !options.outputFolder.empty();
        } else if (argument == "--language") {
            const auto& code = value();
            const auto language = catalogLanguageFromString(code);
            // Comparing the code written back with the input admits only the exact spelling of a
            // language's code, however lenient the lookup is.
            if (!language || catalogLanguageCode(*language) != code) {
                throw CatalogBuilderUsageError("unknown catalog language \"" + code + "\"");
            }
            options.language = *language;
        } else if (argument == "--sets") {
            options.setIDs = splitIDs(value());
            // An empty list means every set, so "--sets ," must fail here instead of starting a
            // full build.
            if (options.setIDs.empty()) {
                throw CatalogBuilderUsageError("--sets needs at least one set identifier");
            }
        } else if (argument == "--release") {
            const auto& release = value();
            if (!CatalogReleaseIdentifier::isValid(release)) {
                throw CatalogBuilderUsageError("a release is \"r\" and six digits, not \"" + release + "\"");
            }
            options.release = release;
        } else if (argument == "--max-requests-per-second") {
            const auto rate = parseNumber<double>(argument, value());
            // Written as !(rate > 0) so that NaN, which fails every comparison, is refused too.
            // Infinity would turn the spacing 1 / rate into zero.
            if (!(rate > 0) || !std::isfinite(rate)) {
                throw CatalogBuilderUsageError("--max-requests-per-second needs a number above 0");
            }
            options.maximumRequestsPerSecond = rate;
        } else if (argument == "--refresh") {
            options.refresh = true;
        } else if (argument == "--allow-missing") {
            options.allowedMissingCards = parseNumber<std::int64_t>(argument, value());
            if (options.allowedMissingCards < 0) {
                throw CatalogBuilderUsageError("--allow-missing needs a count of 0 or more");
            }
        } else {
            throw CatalogBuilderUsageError("unknown option \"" + argument + "\"");
        }
    }
    // Checked after the loop because --help may stand anywhere. It lifts only this requirement: an
    // unknown option beside it still throws.
    if (!hasOutput && !options.showHelp) {
        throw CatalogBuilderUsageError("--out DIR is required");
    }
    return options;
}

std::string CatalogBuilderOptions::usage()
{
    // The figures are written out by hand, so they have to change together with
    // defaultRequestsPerSecond and defaultConcurrentRequests. About 24,000 documents at 25 a
    // second take 960 seconds, or 16 minutes.
    return "usage: tessavane-catalog-builder --out DIR [--language en] [--sets ID,ID...] [--release ID]\n"
           "                                 [--max-requests-per-second N] [--refresh] [--allow-missing N]\n"
           "\n"
           "Fetches the TCGdex card API and writes a catalog channel into DIR: the package ZIP, \"stable.json\" and\n"
           "\"SHA256SUMS\". Fetched documents are kept in DIR/cache, so a build that was cut short fetches only what "
           "it\n"
           "lacks the next time; --refresh fetches everything again. The API and picture hosts come from\n"
           "TESSAVANE_TCGDEX_API_URL and TESSAVANE_TCGDEX_ASSETS_URL, as for the application.\n"
           "\n"
           "By default at most 25 requests a second, 8 at a time: the whole English catalog in about 16 minutes. A\n"
           "server that answers 429 or 503 slows it down as long as it asks. --max-requests-per-second 2 is gentler\n"
           "(about 3 hours).\n";
}

TCGdexThrottlePolicy CatalogBuilderOptions::throttle() const
{
    // The application's own background pace (2 a second) would make a first catalog build take hours.
    const auto rate = maximumRequestsPerSecond.value_or(defaultRequestsPerSecond);
    // The pause between request starts in seconds, cut to whole ticks of CatalogDuration: 25 a
    // second gives 0.04 s, 0.5 a second gives 2 s.
    const auto spacing = std::chrono::duration_cast<CatalogDuration>(std::chrono::duration<double>(1.0 / rate));
    // The rate rounded up, within 1 and the limit: 0.5 gives 1, 2.5 gives 3 and 100 gives 16. The
    // default 25 gives 8, while an explicit 25 gives 16.
    const auto concurrent =
        std::clamp<std::int64_t>(static_cast<std::int64_t>(std::ceil(rate)), 1,
                                 maximumRequestsPerSecond ? mostConcurrentRequests : defaultConcurrentRequests);
    // Each kind of request gets the same spacing and the same limit, so the pace does not depend
    // on which documents a build is fetching.
    return TCGdexThrottlePolicy{
        .taxonomySpacing = spacing,
        .seriesSpacing = spacing,
        .setSpacing = spacing,
        .cardSpacing = spacing,
        .otherSpacing = spacing,
        .globalMinimumStartInterval = spacing,
        .interactiveMinimumStartInterval = spacing,
        .interactiveOtherSpacing = spacing,
        .maximumConcurrentRequests = concurrent,
        .maximumConcurrentSetRequests = concurrent,
        .maximumConcurrentCardRequests = concurrent,
        .reservedInteractiveSlots = 0,
    };
}

} // namespace tessavane
