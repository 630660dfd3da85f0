/*
 * Gives the phone chooser's content function one combination of search, connection, found phones
 * and invited phone at a time, and checks the title, detail and choices it returns. The result is
 * inspected directly as a value, so no widget or event loop takes part.
 */
#include "features/catalog/phone_chooser_view.h"
#include "foundation/localization/l10n.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

// Eight distinct characters and 56 repeated ones make a key of 64. Labels show just the first
// eight, in two groups of four.
const PeerLinkDiscoveredPeer phone{{"3f2a9c01" + std::string(56, 'e')}, "Ash's phone"};
const PeerLinkDiscoveredPeer unnamed{{"00ff00ff" + std::string(56, '1')}, ""};

TEST(PhoneChooserContentTest, EachMomentOfTheSearchShowsItsWaitAndTheChoicesLeft)
{
    struct Case {
        const char* name;
        bool searching;
        bool connected;
        std::vector<PeerLinkDiscoveredPeer> found;
        std::optional<PeerLinkDiscoveredPeer> invited;
        bool shown;
        std::string title;
        // No value means that the detail must be absent, not merely blank.
        std::optional<std::string> detail;
        std::vector<std::string> labels;
    };
    // An invitation outranks the list: with two phones found and one invited, no choices remain
    // and the title names the invited phone. It does so even when the search flag is false.
    const std::vector<Case> cases{
        {"no search", false, false, {phone}, std::nullopt, false, "", std::nullopt, {}},
        {"searching, nothing found",
         true,
         false,
         {},
         std::nullopt,
         true,
         "Searching for your phone…",
         L10n::text("catalog_sync.keep_iphone_open"),
         {}},
        {"phones found",
         true,
         false,
         {phone, unnamed},
         std::nullopt,
         true,
         "Searching for your phone…",
         L10n::text("catalog_sync.pick_phone"),
         {"Ash's phone (key 3f2a 9c01)", "Unnamed phone (key 00ff 00ff)"}},
        {"invited",
         true,
         false,
         {phone, unnamed},
         phone,
         true,
         "Connecting to Ash's phone (key 3f2a 9c01)…",
         L10n::text("catalog_sync.connecting_detail"),
         {}},
        // A trusted phone invited by this computer itself shows its wait too.
        {"invited without a search",
         false,
         false,
         {phone},
         phone,
         true,
         "Connecting to Ash's phone (key 3f2a 9c01)…",
         L10n::text("catalog_sync.connecting_detail"),
         {}},
        {"connected", true, true, {phone}, std::nullopt, false, "", std::nullopt, {}},
    };
    for (const auto& test : cases) {
        // Adds the case name to failures below, as the expectations carry no message of their own.
        SCOPED_TRACE(test.name);
        const auto content = PhoneChooserContent::of(test.searching, test.connected, test.found, test.invited);
        EXPECT_EQ(content.shown, test.shown);
        EXPECT_EQ(content.title, test.title);
        EXPECT_EQ(content.detail, test.detail);
        std::vector<std::string> labels;
        for (const auto& choice : content.phones) {
            labels.push_back(choice.label);
        }
        // Comparing whole lists checks the order and number of choices too.
        EXPECT_EQ(labels, test.labels);
    }
}

} // namespace
} // namespace tessavane
