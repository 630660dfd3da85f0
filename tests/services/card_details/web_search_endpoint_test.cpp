/*
 * Runs a table of environments through the endpoint lookup: an override holding an http or https
 * address is used, while a missing, empty or other value gives the default address.
 */
#include "services/card_details/web_search_endpoint.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

TEST(WebSearchEndpointTest, OverrideIsTakenOnlyWhenItIsAWebAddress)
{
    const std::string variable = WebSearchEndpoint::overrideVariable;
    const struct {
        // Passed in as a map, so the cases leave the process environment alone.
        std::map<std::string, std::string> environment;
        std::string expected;
    } cases[] = {
        {{}, "https://duckduckgo.com"},
        {{{variable, "https://search.example"}}, "https://search.example"},
        {{{variable, "http://127.0.0.1:8080"}}, "http://127.0.0.1:8080"},
        {{{variable, "file:///etc"}}, "https://duckduckgo.com"},
        {{{variable, "javascript:alert(1)"}}, "https://duckduckgo.com"},
        {{{variable, ""}}, "https://duckduckgo.com"},
    };
    for (const auto& [environment, expected] : cases) {
        EXPECT_EQ(WebSearchEndpoint::resolved(environment), expected);
    }
}

} // namespace
} // namespace tessavane
