/*
 * Builds widgets under one appearance, draws them, switches the appearance while they are on
 * screen and reads their pixels again for texts that no longer stand out from their ground. A
 * shared list supplies the widgets as factories, so that each run constructs its own after the
 * starting appearance is in force. The theme controller and the feedback center belong to the
 * fixture and outlive the widgets that use them. Events are processed after each switch and each
 * show, before pixels are read. A second check measures a single button by hand, across fonts,
 * sizes and appearances.
 */
#include "features/card_details/card_details_loaded_content.h"
#include "features/card_details/card_details_release_artwork_view.h"
#include "features/catalog_browser/catalog_rows.h"
#include "features/collection/collection_browse_session.h"
#include "features/collection/collection_record_row.h"
#include "features/collection/collection_result_count_label.h"
#include "features/collection/collection_type_tile.h"
#include "features/collection/desktop_collection_area.h"
#include "features/collection/desktop_collection_filter_popover.h"
#include "features/collection/desktop_collection_inspector.h"
#include "features/collection/desktop_collection_page_fixture.h"
#include "features/collection/desktop_collection_toolbar.h"
#include "features/collection/desktop_collection_types_popover.h"
#include "features/collection/desktop_move_sheet.h"
#include "features/collection/desktop_multi_selection_inspector.h"
#include "features/feedback/user_action_feedback_center.h"
#include "features/notices/notice_detail_view.h"
#include "features/owned_copies/owned_copy_row.h"
#include "support/desktop_font_families.h"
#include "support/drawn_contrast.h"
#include "support/manual_timer_source.h"
#include "ui/theme/app_appearance.h"
#include "ui/theme/application_typeface.h"
#include "ui/theme/theme_controller.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QCoroTask>

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace tessavane {
namespace {

// A copy with every line its rows and inspectors show.
CollectionItemRecord appearanceSwitchCopy(int number)
{
    // The number reaches both the base record and the printed number: 3 gives "3/102". The fields
    // set here replace whatever the base record holds.
    CollectionItemRecord copy = testing::numberedRecord(number);
    copy.setName = "Base Set";
    copy.collectorNumber = std::to_string(number) + "/102";
    copy.conditionName = "Near Mint";
    copy.locationPath = "Shelf";
    copy.item.purchaseCurrency = "USD";
    return copy;
}

CardDetailsSnapshot appearanceSwitchOwnedCard()
{
    CardDetailsSnapshot snapshot;
    snapshot.catalog.card.id = CardID("base1-58");
    snapshot.catalog.card.name = "Pikachu";
    snapshot.catalog.card.flavorText = "When several of these Pokémon gather, their electricity can cause storms.";
    snapshot.catalog.set.id = SetID("base1");
    snapshot.catalog.set.name = "Base Set";
    snapshot.catalog.series.name = "Base";
    CollectionItemRecord copy = appearanceSwitchCopy(1);
    // The one copy is stored twice, in the list and as the focused copy, and both counts are 1 to
    // agree with it. Its card ID is set first, since both places receive copies of the record and
    // a later change would reach neither.
    copy.item.cardID = snapshot.catalog.card.id;
    snapshot.copies = {copy};
    snapshot.focusedCopy = copy;
    snapshot.ownedQuantity = 1;
    snapshot.ownedCopyCount = 1;
    return snapshot;
}

// Surfaces that give their texts colours of their own, each built in one appearance and measured on its drawn pixels
// there and after a switch to the other: a colour read once at construction keeps the old scheme's ink on the new
// scheme's ground.
class AppearanceSwitchContrastTest : public testing::DesktopCollectionPageFixture {
protected:
    using Made = std::unique_ptr<QWidget>;
    // Holds a way to build the widget, not the widget itself. One shared widget would be
    // constructed in a single appearance, while the test needs a new one for each starting
    // appearance.
    struct Surface {
        const char* name;
        std::function<Made()> make;
    };

    // The factories that capture this use the fixture's model, session and feedback center, so the
    // list must not outlive the test object. A new entry that depends on the model has to set up
    // its own records and selection, because earlier factories have already changed them.
    std::vector<Surface> surfaces()
    {
        return {
            {"the move sheet",
             [this]() -> Made {
                 auto host = std::make_unique<QWidget>();
                 show({appearanceSwitchCopy(1), appearanceSwitchCopy(2)});
                 selectOnly({1});
                 model->sheets().setShowMove(true);
                 DesktopMoveSheet::present(*model, host.get());
                 return host;
             }},
            {"the collection inspector's hint",
             []() -> Made { return std::make_unique<DesktopCollectionInspectorHint>(); }},
            {"the inspector of several copies",
             [this]() -> Made {
                 show({appearanceSwitchCopy(1), appearanceSwitchCopy(2)});
                 selectOnly({1, 2});
                 return std::make_unique<DesktopMultiSelectionInspector>(*model);
             }},
            {"the collection toolbar",
             [this]() -> Made {
                 show({appearanceSwitchCopy(1), appearanceSwitchCopy(2)});
                 selectOnly({1, 2});
                 return std::make_unique<DesktopCollectionToolbar>(*model, browse);
             }},
            {"the collection's result count",
             []() -> Made { return std::make_unique<CollectionResultCountLabel>(230); }},
            {"the collection's loading text",
             []() -> Made { return std::make_unique<DesktopCollectionLoadingPlaceholder>(); }},
            {"a collection row",
             []() -> Made { return std::make_unique<CollectionRecordRow>(appearanceSwitchCopy(3)); }},
            {"a type tile",
             []() -> Made {
                 return std::make_unique<CollectionTypeTile>(
                     CollectionTypeCount{PokemonTypeClassification::electric, 3, 7});
             }},
            {"an owned copy's row",
             []() -> Made {
                 return std::make_unique<OwnedCopyRow>(appearanceSwitchCopy(4), 0, [](const CollectionItemID&) {});
             }},
            {"the card page of an owned copy",
             [this]() -> Made {
                 CardDetailsContentState state;
                 state.savedDeckCount = 2;
                 CardDetailsPageOperations operations;
                 // A capture-free coroutine that finishes without doing anything. The same one
                 // fills both operations, and it refers to no local that could be gone when the
                 // page calls it.
                 const auto idle = []() -> QCoro::Task<void> { co_return; };
                 operations.duplicate = idle;
                 operations.toggleFavorite = idle;
                 CardDetailsContentEnvironment environment;
                 environment.feedback = &feedback;
                 environment.origin = CardDetailOrigin::collection;
                 return std::make_unique<CardDetailsLoadedContent>(appearanceSwitchOwnedCard(), std::move(state),
                                                                   std::move(operations), std::move(environment));
             }},
            {"the card page's missing artwork",
             []() -> Made { return std::make_unique<CardDetailsMissingArtworkCard>(false, [] {}); }},
            {"a catalog series row",
             []() -> Made {
                 Series series;
                 series.id = SeriesID("base");
                 series.name = "Base";
                 return std::make_unique<CatalogSeriesRow>(series, std::vector<ExpansionSet>{});
             }},
            {"a notice's details",
             []() -> Made {
                 AppNotice notice;
                 notice.id = UUID::random();
                 notice.title = "Catalog update available";
                 notice.shortMessage = "A newer catalog can be installed.";
                 notice.detailMessage = "The catalog of 12 March can be installed from Settings.";
                 notice.severity = AppNoticeSeverity::warning;
                 return std::make_unique<NoticeDetailView>(notice, nullptr, nullptr, nullptr, [] {});
             }},
        };
    }

    // Order matters: members are built from top to bottom and destroyed in reverse, so the folder
    // exists before the store that keeps its file there, the store before the theme controller,
    // and the timers before the feedback center.
    testing::TemporaryDirectory themeFolder;
    PreferenceStore themeDefaults{themeFolder / "defaults.json"};
    ThemeController theme{themeDefaults, nullptr};
    CollectionBrowseSession browse;
    std::shared_ptr<testing::ManualTimerSource> timers = std::make_shared<testing::ManualTimerSource>();
    UserActionFeedbackCenter feedback{timers};
};

TEST_F(AppearanceSwitchContrastTest, EverySurfaceReadsAsDrawnInBothAppearancesAndAfterEachSwitch)
{
    // Each surface takes two runs, light to dark and dark to light, with two readings per run, so
    // it is checked four times for every font family.
    const struct {
        AppAppearance built;
        AppAppearance switched;
    } runs[] = {{AppAppearance::light, AppAppearance::dark}, {AppAppearance::dark, AppAppearance::light}};
    testing::onEachDesktopFamily([&](const char*) {
        for (const auto& surface : surfaces()) {
            for (const auto& [built, switched] : runs) {
                theme.setAppearance(built);
                // Lets events queued by the switch be handled first, so that the widget starts out
                // in the appearance named in its failure message.
                QCoreApplication::processEvents();
                auto widget = surface.make();
                // A widget without a layout has a size hint of -1 by -1, which the lower bounds
                // turn into 640 by 160. A larger hint is kept, so that content is not squeezed: a
                // hint of 700 by 90 gives 700 by 160.
                widget->resize(std::max(widget->sizeHint().width(), 640), std::max(widget->sizeHint().height(), 160));
                widget->show();
                QCoreApplication::processEvents();
                // Comparing with an empty list, not just testing for emptiness, makes a failure
                // print the offending texts, and as an expectation it lets the remaining surfaces
                // run.
                EXPECT_EQ(testing::unreadableTexts(*widget), std::vector<std::string>{})
                    << surface.name << " built in " << storedText(built);
                theme.setAppearance(switched);
                QCoreApplication::processEvents();
                EXPECT_EQ(testing::unreadableTexts(*widget), std::vector<std::string>{})
                    << surface.name << " built in " << storedText(built) << ", then " << storedText(switched);
            }
        }
    });
}

// The card page's way back ("‹ Sets") names the page it returns to in the accent: its words read on their own, the
// chevron beside them left out, in both appearances, in each family and at the small sizes desktops give.
TEST_F(AppearanceSwitchContrastTest, TheCardPagesWayBackReadsAsDrawnBesideItsChevron)
{
    testing::onEachDesktopFamily([&](const char* family) {
        for (const double points : {8.0, 9.0, 10.0}) {
            QFont desktop = testing::desktopFont(family);
            desktop.setPointSizeF(points);
            QApplication::setFont(desktop);
            ApplicationTypeface::install(desktop);
            for (const auto appearance : {AppAppearance::light, AppAppearance::dark}) {
                theme.setAppearance(appearance);
                QCoreApplication::processEvents();
                CardDetailsContentEnvironment environment;
                environment.feedback = &feedback;
                environment.origin = CardDetailOrigin::sets;
                CardDetailsLoadedContent page(appearanceSwitchOwnedCard(), CardDetailsContentState{},
                                              CardDetailsPageOperations{}, std::move(environment));
                page.resize(900, 700);
                page.show();
                QCoreApplication::processEvents();
                auto* back = page.findChild<QAbstractButton*>("cardDetails.back");
                // An assertion inside a lambda returns from the lambda only, so a missing button
                // ends this family's remaining sizes and appearances, not the test function
                // itself.
                ASSERT_NE(back, nullptr);
                // Icon, spacing and words are centred together; the words take the part after the icon.
                const int words = back->fontMetrics().horizontalAdvance(back->text());
                const int icon = back->iconSize().width() + 4;
                // For a button 100 wide with a 12 wide icon and 40 wide words, icon is 16 and the
                // group starts at (100 - 16 - 40) / 2 = 22. The area then begins at 38 and ends at
                // 78, leaving the same 22 on the right.
                const QRect area((back->width() - icon - words) / 2 + icon, 0, words, back->height());
                const auto drawn = testing::drawnColours(*back, area);
                EXPECT_GE(drawn.contrast(), 4.5)
                    << back->text().toStdString() << " at " << points << " pt in " << storedText(appearance) << ": "
                    << drawn.ink.name().toStdString() << " on " << drawn.background.name().toStdString();
            }
        }
    });
}

} // namespace
} // namespace tessavane
