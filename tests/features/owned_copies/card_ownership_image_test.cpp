/*
 * Checks which picture of a card is shown, the owner's photo or the catalog artwork, first in the
 * model and then in the widget. The model is built from a copy's record, a catalog detail or both,
 * and settles which sources are offered and which is preferred. A model and a source together give
 * the content to load: path, address, placeholder and whether the network may be used. The widget
 * passes that content to its image view and updates it when the source is switched by a click or
 * by its host. No photo or artwork file is created here, so the checks concern the configuration
 * and not loaded pixels.
 */
#include "features/artwork/catalog_image_view.h"
#include "features/owned_copies/card_ownership_image_model.h"
#include "features/owned_copies/card_ownership_image_view.h"
#include "ui/localization/localized_text.h"

#include <QAbstractButton>
#include <QLabel>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

// A record without an address is a case of its own: the image is known to the catalog, but there
// is nowhere to fetch it from.
CardImageRecord image(ImageKind kind, std::optional<std::string> url)
{
    CardImageRecord record;
    record.kind = kind;
    record.remoteURL = std::move(url);
    return record;
}

// A copy counts as having a photo once it carries an image identifier; no file is needed. The
// supertype is set so that the placeholder taken from the record can be told apart from the
// generic one.
CollectionItemRecord copy(bool photo, std::optional<std::string> smallImageURL = std::nullopt)
{
    CollectionItemRecord record;
    record.item.id = CollectionItemID("item-1");
    record.item.cardID = CardID("card.tcgdex.base1-4");
    if (photo) {
        record.item.userPhotoImageID = ImageID("photo-1");
    }
    record.smallImageURL = std::move(smallImageURL);
    record.supertype = "Trainer";
    return record;
}

// The order of the images is kept, and it matters, because the choice of address depends on which
// one comes first.
CatalogCardDetail detail(std::vector<CardImageRecord> images)
{
    CatalogCardDetail catalog;
    catalog.card.id = CardID("card.tcgdex.base1-4");
    catalog.images = std::move(images);
    return catalog;
}

// Two results are checked together because one follows from the other: in these cases the catalog
// is preferred as soon as it has an address, even when a photo exists.
TEST(CardOwnershipImageModelTest, TheCatalogAddressAndThePreferredSourceFollowTheImages)
{
    struct Case {
        const char* name;
        bool photo;
        std::optional<CatalogCardDetail> catalog;
        std::optional<std::string> smallImageURL;
        std::optional<std::string> url;
        CardOwnershipImageSource preferred;
    };
    const Case cases[] = {
        {"a large image with an address wins over the photo", true,
         detail({image(ImageKind::cardSmall, "https://s"), image(ImageKind::cardLarge, "https://l")}), std::nullopt,
         "https://l", CardOwnershipImageSource::catalog},
        {"no images and no small image: the photo", true, detail({}), std::nullopt, std::nullopt,
         CardOwnershipImageSource::myCard},
        {"small with an address, large without: the small one's", true,
         detail({image(ImageKind::cardSmall, "https://a"), image(ImageKind::cardLarge, std::nullopt),
                 image(ImageKind::cardLarge, "https://later")}),
         std::nullopt, "https://a", CardOwnershipImageSource::catalog},
        {"no large image: the first image's", false,
         detail({image(ImageKind::setLogo, "https://first"), image(ImageKind::cardSmall, "https://second")}),
         std::nullopt, "https://first", CardOwnershipImageSource::catalog},
        {"no detail: the record's small image", true, std::nullopt, "https://record", "https://record",
         CardOwnershipImageSource::catalog},
    };
    // The case's name is added to each failure message, since all the cases share these lines.
    for (const Case& testCase : cases) {
        const auto model =
            CardOwnershipImageModel::from(copy(testCase.photo, testCase.smallImageURL), testCase.catalog);
        EXPECT_EQ(model.catalogRemoteURL, testCase.url) << testCase.name;
        EXPECT_EQ(model.preferredSource(), testCase.preferred) << testCase.name;
        EXPECT_EQ(model.collectionItemID, CollectionItemID("item-1")) << testCase.name;
    }
    // Without a detail the record's placeholder stands in.
    EXPECT_EQ(CardOwnershipImageModel::from(copy(false), std::nullopt).missingPlaceholder,
              MissingCatalogArtworkPlaceholder::trainer());
}

// The photo's path is built from the copy's identifier, so a photo flag without an identifier
// leads nowhere.
TEST(CardOwnershipImageModelTest, APhotoWithoutACopyOffersOnlyTheCatalog)
{
    auto model = CardOwnershipImageModel::from(detail({}));
    EXPECT_FALSE(model.collectionItemID);
    EXPECT_FALSE(model.hasUserPhoto);
    // Set by hand to separate the two conditions: from here on the missing identifier is the one
    // thing that rules the photo out.
    model.hasUserPhoto = true;
    EXPECT_EQ(model.availableSources(), std::vector{CardOwnershipImageSource::catalog});
    EXPECT_EQ(model.preferredSource(), CardOwnershipImageSource::catalog);
    EXPECT_EQ(cardOwnershipImageContent(model, CardOwnershipImageSource::myCard, "").relativePath, "");

    // Equality has to include the placeholder, or a model that differs in nothing else would pass
    // for unchanged.
    auto other = model;
    other.missingPlaceholder = MissingCatalogArtworkPlaceholder::trainer();
    EXPECT_FALSE(other == model);
}

// Pins the strings, so renaming an enumerator must not change them. Parsing respects case, and an
// unknown word gives none instead of a default.
TEST(CardOwnershipImageModelTest, TheSourcesKeepTheirRawValuesAndTitles)
{
    EXPECT_EQ(rawValue(CardOwnershipImageSource::myCard), "myCard");
    EXPECT_EQ(cardOwnershipImageSource("catalog"), CardOwnershipImageSource::catalog);
    EXPECT_EQ(cardOwnershipImageSource("Catalog"), std::nullopt);
    EXPECT_EQ(titleKey(CardOwnershipImageSource::myCard), "card.my_card_image");
    EXPECT_EQ(titleKey(CardOwnershipImageSource::catalog), "card.catalog_artwork");
}

TEST(CardOwnershipImageModelTest, ThePhotoLoadsOnlyFromItsOwnFolderAndNeverFromTheNetwork)
{
    // The copy has a photo and a catalog address at once, so an address that slipped into the
    // photo's content would show up here.
    const auto model = CardOwnershipImageModel::from(copy(true, "https://record"), std::nullopt);
    const auto photo = cardOwnershipImageContent(model, CardOwnershipImageSource::myCard, "token");
    EXPECT_EQ(photo.relativePath, "Images/Collection/item-1/front.jpg");
    EXPECT_FALSE(photo.remoteURL);
    EXPECT_FALSE(photo.allowsRemoteFetch);
    EXPECT_EQ(photo.kind, ImageKind::collectionPhoto);
    // The copy is a trainer card, yet a missing photo gets the generic placeholder. The card's own
    // placeholder is for artwork.
    EXPECT_EQ(photo.missingPlaceholder, MissingCatalogArtworkPlaceholder::generic());
    EXPECT_EQ(photo.reloadToken, "token");

    // The same model with the other source: the paths now come from the card's identifier instead
    // of the copy's, and fetching is allowed.
    const auto artwork = cardOwnershipImageContent(model, CardOwnershipImageSource::catalog, "token");
    EXPECT_EQ(artwork.relativePath, "Images/Cards/card.tcgdex.base1-4/large.webp");
    EXPECT_EQ(artwork.siblingRelativePath, "Images/Cards/card.tcgdex.base1-4/small.webp");
    EXPECT_EQ(artwork.remoteURL, "https://record");
    EXPECT_TRUE(artwork.allowsRemoteFetch);
    EXPECT_EQ(artwork.fallbackPolicy, CardArtworkFallbackPolicy::catalogOnly);

    // An identifier from sync or import that is no folder name names no file at all.
    for (const char* id : {"../x", "a/b", ""}) {
        // The three names fail in different ways: "../x" climbs out of the folder, "a/b" adds a
        // level, and the empty one would leave the photo directly in the collection folder. The
        // path and the content built from it are both checked.
        auto hostile = model;
        hostile.collectionItemID = CollectionItemID(id);
        EXPECT_EQ(hostile.personalPhotoPath(), "") << id;
        EXPECT_EQ(cardOwnershipImageContent(hostile, CardOwnershipImageSource::myCard, "").relativePath, "") << id;
    }
}

class CardOwnershipImageViewTest : public ::testing::Test {
protected:
    // The widget is sized and shown before it is returned, so that the positions of its parts can
    // be compared.
    std::unique_ptr<CardOwnershipImageView> pane(const CardOwnershipImageModel& model, CardOwnershipImageSource source,
                                                 CardOwnershipImageView::Options options)
    {
        auto view = std::make_unique<CardOwnershipImageView>(model, source, std::move(options));
        view->resize(240, 400);
        view->show();
        return view;
    }
};

// The picker needs two sources and the host's consent. When a photo exists but the picker is left
// out, a caption says which picture is shown; without a photo neither is needed.
TEST_F(CardOwnershipImageViewTest, ThePickerShowsWithBothSourcesElseTheCaptionForAPhoto)
{
    struct Case {
        const char* name;
        CardOwnershipImageModel model;
        bool showsPicker;
        bool picker;
        bool caption;
    };
    // Keeps the photo flag but drops the identifier, so just one source remains while the model
    // still reports a photo.
    auto withoutCopy = CardOwnershipImageModel::from(copy(true), std::nullopt);
    withoutCopy.collectionItemID.reset();
    const Case cases[] = {
        {"photo, picker offered", CardOwnershipImageModel::from(copy(true), std::nullopt), true, true, false},
        {"photo, picker not offered", CardOwnershipImageModel::from(copy(true), std::nullopt), false, false, true},
        {"photo without a copy", withoutCopy, true, false, true},
        {"no photo", CardOwnershipImageModel::from(copy(false), std::nullopt), true, false, false},
    };
    for (const Case& testCase : cases) {
        CardOwnershipImageView::Options options;
        options.showsSourcePicker = testCase.showsPicker;
        const auto view = pane(testCase.model, CardOwnershipImageSource::catalog, options);
        EXPECT_EQ(view->findChild<QWidget*>("cardOwnershipImage.sourcePicker") != nullptr, testCase.picker)
            << testCase.name;
        auto* caption = view->findChild<QLabel*>("cardOwnershipImage.caption");
        EXPECT_EQ(caption != nullptr, testCase.caption) << testCase.name;
        if (caption) {
            // The view was opened on the catalog, so the caption names the artwork even though the
            // caption is there because of the photo.
            EXPECT_EQ(caption->text(), localizedText("card.catalog_artwork")) << testCase.name;
        }
        // The options leave enlarging at its default, which must not add the button.
        EXPECT_EQ(view->findChild<QWidget*>("cardOwnershipImage.enlarge"), nullptr) << testCase.name;
    }
}

// A click changes the view and is reported; a change made by the host is shown but not reported.
TEST_F(CardOwnershipImageViewTest, ThePickerReportsTheSwitchAndTheImageFollowsTheHostsSource)
{
    CardOwnershipImageView::Options options;
    const auto view = pane(CardOwnershipImageModel::from(copy(true, "https://record"), std::nullopt),
                           CardOwnershipImageSource::catalog, options);
    auto* mine = view->findChild<QAbstractButton*>("cardOwnershipImage.source.myCard");
    auto* catalog = view->findChild<QAbstractButton*>("cardOwnershipImage.source.catalog");
    ASSERT_TRUE(mine && catalog);
    EXPECT_EQ(mine->text(), localizedText("card.my_card_image"));
    EXPECT_TRUE(catalog->isChecked());
    // The photo's segment comes first.
    EXPECT_LT(mine->x(), catalog->x());
    // Taken before the click, so that the later change of kind is known to come from the switch.
    EXPECT_EQ(view->image()->configuration().kind, ImageKind::cardLarge);

    QSignalSpy switched(view.get(), &CardOwnershipImageView::selectedSourceChanged);
    // All the checks below run without waiting, so the source, the picture and the picker's
    // accessible name must be up to date when click() returns.
    mine->click();
    ASSERT_EQ(switched.count(), 1);
    EXPECT_EQ(view->selectedSource(), CardOwnershipImageSource::myCard);
    EXPECT_EQ(view->image()->configuration().kind, ImageKind::collectionPhoto);
    EXPECT_EQ(view->image()->configuration().relativePath, "Images/Collection/item-1/front.jpg");
    EXPECT_EQ(view->findChild<QWidget*>("cardOwnershipImage.sourcePicker")->accessibleName(),
              localizedText("card.my_card_image"));

    // The host's choice is shown but not reported back.
    view->setSelectedSource(CardOwnershipImageSource::catalog);
    // Still the one signal from the click. Reporting the host's own choice back to it could set
    // off a loop of updates.
    EXPECT_EQ(switched.count(), 1);
    EXPECT_TRUE(catalog->isChecked());
}

// The button's name depends on the source being shown, and its action is optional.
TEST_F(CardOwnershipImageViewTest, TheEnlargeButtonNamesTheSourceAndCallsTheHostWhenItHasAnAction)
{
    int enlarged = 0;
    CardOwnershipImageView::Options options;
    options.allowsEnlarge = true;
    // Captures the counter by reference, so the counter is declared before the view that keeps the
    // action.
    options.onEnlarge = [&enlarged] { ++enlarged; };
    const auto view =
        pane(CardOwnershipImageModel::from(copy(true), std::nullopt), CardOwnershipImageSource::myCard, options);
    auto* enlarge = view->findChild<QAbstractButton*>("cardOwnershipImage.enlarge");
    ASSERT_NE(enlarge, nullptr);
    EXPECT_EQ(enlarge->accessibleName(), localizedText("card.enlarge_photo"));
    enlarge->click();
    EXPECT_EQ(enlarged, 1);
    view->setSelectedSource(CardOwnershipImageSource::catalog);
    // Read through the pointer found earlier: switching the source must rename the existing
    // button, not replace it.
    EXPECT_EQ(enlarge->accessibleName(), localizedText("card.enlarge_image"));

    // The button is allowed but no action is set. It still appears, even for a copy without a
    // photo, and a click on it must do nothing instead of calling an empty function.
    CardOwnershipImageView::Options silent;
    silent.allowsEnlarge = true;
    const auto quiet =
        pane(CardOwnershipImageModel::from(copy(false), std::nullopt), CardOwnershipImageSource::catalog, silent);
    quiet->findChild<QAbstractButton*>("cardOwnershipImage.enlarge")->click();
    // Still 1 from the first view.
    EXPECT_EQ(enlarged, 1);
}

} // namespace
} // namespace tessavane
