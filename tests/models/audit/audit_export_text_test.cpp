/*
 * Pins the exact CSV text of the audit report and of the shorter checklist, which takes the first
 * three columns of the same rows. Line endings depend on the content: a header alone ends in a
 * line feed, while text with rows ends right after the last field.
 */
#include "models/audit/audit_export_text.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

TEST(AuditExportText, EmptyExportsAreTheHeaderAndOneLineFeed)
{
    EXPECT_EQ(AuditExportText::report({}), "Location,Slot,Expected Card,Observed Card,Result,Resolution,Date\n");
    EXPECT_EQ(AuditExportText::checklist({}), "Location,Slot,Expected Card\n");
}

TEST(AuditExportText, RowsAreEscapedAndJoinedWithoutATrailingLineFeed)
{
    // The first row needs quotes because of its comma, the second because of its inner quotes,
    // which are doubled. Empty fields stay as nothing between two commas, so the columns keep
    // their places.
    const std::vector<AuditExportRow> rows{
        {"Red Binder", "p3s7", "Pikachu, Promo", "Raichu", "wrongCard", "", "2025-02-01T10:05:00.000Z"},
        {"Red Binder", "", "The \"Best\" Card", "", "missing", "ignored", "2025-02-01T10:06:00.000Z"},
    };
    EXPECT_EQ(AuditExportText::report(rows),
              "Location,Slot,Expected Card,Observed Card,Result,Resolution,Date\n"
              "Red Binder,p3s7,\"Pikachu, Promo\",Raichu,wrongCard,,2025-02-01T10:05:00.000Z\n"
              "Red Binder,,\"The \"\"Best\"\" Card\",,missing,ignored,2025-02-01T10:06:00.000Z");
    EXPECT_EQ(AuditExportText::checklist(rows), "Location,Slot,Expected Card\n"
                                                "Red Binder,p3s7,\"Pikachu, Promo\"\n"
                                                "Red Binder,,\"The \"\"Best\"\" Card\"");
}

} // namespace
} // namespace tessavane
