/*
 * Makes the benchmark's test pictures and the list of right answers that goes with them. The face
 * number decides by arithmetic alone which rendered card is shown, in which condition and with
 * which seeds, so a run can be repeated. The answers are put together first on one thread, the
 * pictures are then rendered in parallel from the same face numbers, and truth.json is written
 * when all workers are done.
 */
#include "data/database/sqlite_database.h"
#include "data/stores/catalog/catalog_row_keys.h"
#include "data/stores/catalog/catalog_store.h"
#include "foundation/logging/app_logger.h"
#include "recognition_fixture_artwork.h"
#include "recognition_fixture_plan.h"
#include "support/rendered_cards/card_image_degradation.h"
#include "support/rendered_cards/card_photo_scene.h"
#include "support/rendered_cards/rendered_card_design.h"
#include "support/rendered_cards/rendered_card_renderer.h"

#include <array>
#include <fmt/format.h>
#include <fstream>
#include <nlohmann/json.hpp>

namespace tessavane::bench {

// ---- Artwork, prints and faces ----

void fixtureWrite(const std::filesystem::path& file, const Bytes& bytes)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

namespace {

RecognitionFaceCondition fixtureFaceCondition(std::size_t face)
{
    // The conditions repeat every 12 faces: remainder 0 is clean, 1 is degraded, and remainder 2
    // walks through the four photo kinds. Face 5 is a photo, and 5 / 3 = 1 picks the second,
    // `photo12MPHEIC`.
    if (face % 3 != 2) {
        return face % 3 == 0 ? RecognitionFaceCondition::clean : RecognitionFaceCondition::degraded;
    }
    constexpr std::array photos{RecognitionFaceCondition::photo12MPJPEG, RecognitionFaceCondition::photo12MPHEIC,
                                RecognitionFaceCondition::photo1080pJPEG, RecognitionFaceCondition::photo1080pHEIC};
    return photos[(face / 3) % photos.size()];
}

Bytes fixtureFaceBytes(const RenderedCardDesign& design, RecognitionFaceCondition condition, std::size_t face)
{
    switch (condition) {
    case RecognitionFaceCondition::clean:
        return renderCardPNG(design);
    case RecognitionFaceCondition::degraded: {
        // The four steps raise all settings together: scale 0.4 to 0.7, blur 0.5 to 1.25, noise
        // 2.0 to 6.5 and JPEG quality 65 to 89. A higher step is thus larger and less compressed,
        // but blurrier and noisier. Faces 1, 4, 7 and 10 use steps 1, 0, 3 and 2.
        const auto step = static_cast<double>(face % 4);
        return degraded(renderCardPNG(design), {.scale = 0.4 + 0.1 * step,
                                                .blurSigma = 0.5 + 0.25 * step,
                                                .noiseSigma = 2.0 + 1.5 * step,
                                                .noiseSeed = recognitionFixtureFirstNoiseSeed + face,
                                                .jpegQuality = 65 + 8 * static_cast<int>(face % 4)});
    }
    default: {
        const bool fullHD = condition == RecognitionFaceCondition::photo1080pJPEG ||
                            condition == RecognitionFaceCondition::photo1080pHEIC;
        auto photo =
            cardPhoto(renderCardJPEG(design), cardPhotoScene(recognitionFixtureFirstSceneSeed + face, fullHD)).jpeg;
        const bool heic = condition == RecognitionFaceCondition::photo12MPHEIC ||
                          condition == RecognitionFaceCondition::photo1080pHEIC;
        // The HEIC photo is made from the JPEG one, so both kinds share the same path up to here.
        return heic ? heicCopy(photo) : photo;
    }
    }
}

const char* fixtureFaceExtension(RecognitionFaceCondition condition)
{
    switch (condition) {
    case RecognitionFaceCondition::clean:
        return "png";
    case RecognitionFaceCondition::photo12MPHEIC:
    case RecognitionFaceCondition::photo1080pHEIC:
        return "heic";
    default:
        return "jpg";
    }
}

} // namespace

const char* fixtureEraName(RenderedCardFooterEra era)
{
    switch (era) {
    case RenderedCardFooterEra::scarletViolet:
        return "scarlet-violet";
    case RenderedCardFooterEra::swordShield:
        return "sword-shield";
    case RenderedCardFooterEra::trainerGallery:
        return "trainer-gallery";
    case RenderedCardFooterEra::classic:
        return "classic";
    }
    return "classic";
}

// The faces spread over the rendered cards: 1,009 is prime to the 2,000 cards and to the 20-card era cycle.
void fixtureMakeFaces(const std::filesystem::path& folder, const FixturePlan& plan, const std::vector<CardID>& ids,
                      std::size_t faceCount)
{
    // File names contain the condition, and a run may have fewer faces than the last, so old
    // photos could otherwise remain without an entry in the new list.
    std::filesystem::remove_all(folder / "photos");
    nlohmann::json truth = nlohmann::json::array();
    for (std::size_t face = 0; face < faceCount; ++face) {
        // With 2,000 cards, faces 0, 1 and 2 show cards 0, 1009 and 18. The plan must have at
        // least one rendered card, and the worker below repeats this formula, so the two must
        // change together.
        const auto card = (face * 1009) % plan.rendered.size();
        const auto condition = fixtureFaceCondition(face);
        const auto file = fmt::format("photos/face-{:04}-{}.{}", face, recognitionFaceConditionName(condition),
                                      fixtureFaceExtension(condition));
        truth.push_back({{"photo", file},
                         {"card_id", ids[card].rawValue()},
                         {"condition", recognitionFaceConditionName(condition)},
                         {"family", recognitionFamilyName(plan.rendered[card].design.family)},
                         {"era", fixtureEraName(plan.rendered[card].design.era)},
                         {"design_seed", recognitionFixtureFirstDesignSeed + card}});
    }
    // `truth` already has an entry for every face, so the workers only read from it, each its own
    // entry.
    recognitionFixtureParallel(faceCount, [&](std::size_t face) {
        const auto card = (face * 1009) % plan.rendered.size();
        const auto condition = fixtureFaceCondition(face);
        fixtureWrite(folder / truth[face]["photo"].get<std::string>(),
                     fixtureFaceBytes(plan.rendered[card].design, condition, face));
    });
    std::ofstream(folder / "truth.json") << truth.dump(1);
}

} // namespace tessavane::bench
