/*
 * Builds set rows from one plain set and reads their labels back. The set is shown bare, then with
 * a release date, local edits and an untouched status, then with counted artwork. Each variation
 * gets its own row, because the data goes in through the constructor.
 */
#include "features/artwork/catalog_logo_artwork.h"
#include "features/catalog/set_row.h"
#include "features/catalog_browser/catalog_text_line.h"
#include "features/catalog_browser/offline_artwork_set_row_badge.h"
#include "foundation/localization/l10n.h"
#include "foundation/time/date_display_format.h"
#include "foundation/time/iso8601.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

// Leaves the release date, the override flag and its time unset, so a test adds just the part it
// checks.
ExpansionSet setRowSet()
{
    ExpansionSet set;
    set.id = SetID("set.tcgdex.base1");
    set.name = "Base Set";
    set.seriesName = "Base";
    set.localCardCount = 102;
    return set;
}

TEST(SetRowTest, ShowsItsLinesAndNotesOnlyWhatTheSetHas)
{
    const SetRow bare(setRowSet(), std::nullopt);
    EXPECT_EQ(bare.nameLabel()->text(), QStringLiteral("Base Set"));
    EXPECT_EQ(bare.seriesLine()->text(), QStringLiteral("Base"));
    EXPECT_EQ(bare.releaseLine()->text().toStdString(), L10n::text("catalog.unknown_release"));
    EXPECT_EQ(bare.localEditsLine(), nullptr);
    EXPECT_TRUE(bare.offlineBadge()->isEmpty());
    EXPECT_EQ(bare.cardCountLine()->text(), QStringLiteral("102"));
    EXPECT_EQ(bare.logo()->configuration().reloadToken, "");

    ExpansionSet edited = setRowSet();
    edited.releaseDate = ISO8601::date("1999-01-09T00:00:00Z");
    edited.hasLocalOverrides = true;
    edited.overrideUpdatedAt = ISO8601::date("2024-02-01T00:00:00.000Z");
    // A status with its counts left alone keeps the badge as empty as no status does, while 40
    // cached of 102 below fills it.
    SetOfflineArtworkStatus empty;
    const SetRow withEdits(edited, empty);
    EXPECT_EQ(withEdits.releaseLine()->text().toStdString(), DateDisplayFormat::abbreviatedDate(*edited.releaseDate));
    ASSERT_NE(withEdits.localEditsLine(), nullptr);
    EXPECT_EQ(withEdits.localEditsLine()->text().toStdString(), L10n::text("sets.local_edits"));
    EXPECT_TRUE(withEdits.offlineBadge()->isEmpty());
    // The time of the local edit becomes the logo's reload token, which is why the bare row has an
    // empty one.
    EXPECT_EQ(withEdits.logo()->configuration().reloadToken, ISO8601::string(*edited.overrideUpdatedAt));

    SetOfflineArtworkStatus counted;
    counted.cardCount = 102;
    counted.artworkCached = 40;
    EXPECT_FALSE(SetRow(setRowSet(), counted).offlineBadge()->isEmpty());
}

} // namespace
} // namespace tessavane
