#pragma once

#include "foundation/localization/strings_table.h"
#include "foundation/scoped_icu_locale.h"

#include <gtest/gtest.h>
#include <memory>

namespace tessavane::testing {

// English locale and a strings table of the test's own; the embedded table comes back afterwards.
class L10nTest : public ::testing::Test {
protected:
    L10nTest() { useTable(nlohmann::json::object()); }
    ~L10nTest() override { StringsTable::setCurrentForTesting(nullptr); }

    static void useTable(nlohmann::json entries)
    {
        StringsTable::setCurrentForTesting(std::make_shared<const StringsTable>(std::move(entries)));
    }
    static void useEmbeddedTable() { StringsTable::setCurrentForTesting(nullptr); }

private:
    ScopedICULocale m_locale{"en_US"};
};

} // namespace tessavane::testing
