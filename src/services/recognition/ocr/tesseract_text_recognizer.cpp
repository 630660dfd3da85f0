#include "services/recognition/ocr/tesseract_text_recognizer.h"

#include "foundation/errors/app_error.h"
#include "foundation/text/text_folding.h"
#include "services/recognition/ocr/blur_spread.h"
#include "services/recognition/ocr/grey_over_white.h"
#include "services/recognition/ocr/recognized_text_lines.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <omp.h>
#include <opencv2/imgproc.hpp>
#include <string>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>
#include <unistd.h>

// Leptonica's own header defines macros that would leak into the sources built with this one; this one function is
// all that is needed of it.
extern "C" int setMsgSeverity(int severity);

namespace tessavane {

namespace {

// Leptonica's L_SEVERITY_NONE.
constexpr int tesseractLeptonicaSilent = 6;

// Cards are read as if they were this many pixels high: small pictures are enlarged so body text reaches the height
// the line finder works best at, large ones reduced so a pass costs the same whatever the camera. On rendered cards
// 1400 read the most lines exactly; 1100 read fewer, and 1800 or 2200 read fewer and took longer.
constexpr double tesseractWorkingCardHeight = 1400;
constexpr double tesseractLargestEnlargement = 3;
// A crop enlarged by its caller is read as given, unless it is still lower than this: a footer crop of a small photo.
constexpr double tesseractSmallestCropHeight = 260;
// A photo's blur, enlarged with the text, spreads wider than the line finder follows: a caller's crop whose edges
// are blurred over at least this many of its pixels is read at this share of its size, never lower than the smaller
// height (footers of blurred photos read at two thirds of twice their size more often than at twice).
constexpr double tesseractWideBlurSigma = 3.0;
constexpr double tesseractBlurredCropShare = 0.675;
constexpr double tesseractSmallestBlurredCropHeight = 130;
// One pass never reads more pixels than this, whatever the picture's shape.
constexpr double tesseractLargestPassPixels = 16.0 * 1024 * 1024;
constexpr int tesseractSourceResolution = 300;

enum class TesseractEngineSetting { dictionaries, noDictionaries, customWords };

struct TesseractPixelRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
};

TesseractPixelRect tesseractPassRect(const ImageBitmap& image, const std::optional<NormalizedRect>& region)
{
    const TesseractPixelRect whole{0, 0, image.width(), image.height()};
    if (!region) {
        return whole;
    }
    const double width = image.width();
    const double height = image.height();
    TesseractPixelRect rect{
        static_cast<int>(std::floor(region->x * width)), static_cast<int>(std::floor(region->y * height)),
        static_cast<int>(std::ceil(region->maxX() * width)), static_cast<int>(std::ceil(region->maxY() * height))};
    rect.left = std::clamp(rect.left, whole.left, whole.right);
    rect.top = std::clamp(rect.top, whole.top, whole.bottom);
    rect.right = std::clamp(rect.right, rect.left, whole.right);
    rect.bottom = std::clamp(rect.bottom, rect.top, whole.bottom);
    return rect;
}

double tesseractPassScale(const ImageBitmap& image, const TesseractPixelRect& rect, TextRecognitionSizing sizing,
                          const cv::Mat& grey)
{
    const bool blurredCrop =
        sizing == TextRecognitionSizing::asGiven && BlurSpread::sigma(grey) >= tesseractWideBlurSigma;
    const double wantedHeight = sizing == TextRecognitionSizing::card ? tesseractWorkingCardHeight
                                : blurredCrop                         ? tesseractSmallestBlurredCropHeight
                                                                      : tesseractSmallestCropHeight;
    double scale = std::min(wantedHeight / image.height(), tesseractLargestEnlargement);
    if (sizing == TextRecognitionSizing::asGiven) {
        scale = std::max(scale, blurredCrop ? tesseractBlurredCropShare : 1.0);
    }
    const double pixels = static_cast<double>(rect.width()) * rect.height() * scale * scale;
    if (pixels > tesseractLargestPassPixels) {
        scale *= std::sqrt(tesseractLargestPassPixels / pixels);
    }
    return scale;
}

cv::Mat tesseractScaled(const cv::Mat& grey, double scale)
{
    if (std::abs(scale - 1) < 1e-6) {
        return grey;
    }
    cv::Mat scaled;
    const cv::Size size(std::max(1, static_cast<int>(std::lround(grey.cols * scale))),
                        std::max(1, static_cast<int>(std::lround(grey.rows * scale))));
    cv::resize(grey, scaled, size, 0, 0, scale > 1 ? cv::INTER_CUBIC : cv::INTER_AREA);
    return scaled;
}

// Tesseract wants a file; it is read during initialisation and removed right after.
class TesseractUserWordsFile {
public:
    explicit TesseractUserWordsFile(const std::vector<std::string>& words)
    {
        static std::atomic<unsigned> counter{0};
        m_path = std::filesystem::temp_directory_path() /
                 ("tessavane-words-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".txt");
        std::ofstream file(m_path, std::ios::trunc);
        for (const auto& word : words) {
            file << word << '\n';
        }
    }
    ~TesseractUserWordsFile()
    {
        std::error_code ignored;
        std::filesystem::remove(m_path, ignored);
    }
    TesseractUserWordsFile(const TesseractUserWordsFile&) = delete;
    TesseractUserWordsFile& operator=(const TesseractUserWordsFile&) = delete;

    std::string path() const { return m_path.string(); }

private:
    std::filesystem::path m_path;
};

// Tesseract's word lists hold single words: blanks around a word are dropped and words with inner blanks skipped.
std::vector<std::string> tesseractDictionaryWords(const std::vector<std::string>& customWords)
{
    std::vector<std::string> words;
    for (const auto& word : customWords) {
        auto trimmedWord = Text::trimmed(word);
        if (!trimmedWord.empty() && trimmedWord.find_first_of(" \t\r\n") == std::string::npos) {
            words.push_back(std::move(trimmedWord));
        }
    }
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    return words;
}

void tesseractLimitThreads()
{
    // Tesseract's parallel loops name their own thread counts, which outrank omp_set_num_threads; allowing no active
    // parallel level keeps each engine on the thread that runs its pass. Tesseract is the process's only OpenMP user.
    omp_set_num_threads(1);
    omp_set_max_active_levels(0);
}

std::unique_ptr<tesseract::TessBaseAPI> tesseractCreateEngine(TesseractEngineSetting setting,
                                                              const std::vector<std::string>& words)
{
    tesseractLimitThreads();
    std::vector<std::string> names{"debug_file"};
    std::vector<std::string> values{"/dev/null"};
    if (setting == TesseractEngineSetting::noDictionaries) {
        // The LSTM decoder uses the language's word lists only when it loads the ratings matrix.
        for (const char* name : {"lstm_use_matrix", "load_system_dawg", "load_freq_dawg", "load_punc_dawg",
                                 "load_number_dawg", "load_unambig_dawg", "load_bigram_dawg"}) {
            names.emplace_back(name);
            values.emplace_back("0");
        }
    }
    std::optional<TesseractUserWordsFile> wordsFile;
    if (setting == TesseractEngineSetting::customWords) {
        wordsFile.emplace(words);
        names.emplace_back("user_words_file");
        values.push_back(wordsFile->path());
    }
    // Leptonica reports odd boxes of ordinary pictures on standard error; our callers get results, not chatter.
    setMsgSeverity(tesseractLeptonicaSilent);
    auto engine = std::make_unique<tesseract::TessBaseAPI>();
    if (engine->Init(nullptr, "eng", tesseract::OEM_LSTM_ONLY, nullptr, 0, &names, &values, false) != 0) {
        throw AppError::featureUnavailable();
    }
    // Automatic layout read cleaner than sparse text or one block on rendered cards: no stray marks read at
    // artwork edges.
    engine->SetPageSegMode(tesseract::PSM_AUTO);
    return engine;
}

std::vector<std::vector<RecognizedWord>> tesseractLines(tesseract::TessBaseAPI& engine)
{
    std::vector<std::vector<RecognizedWord>> lines;
    std::unique_ptr<tesseract::ResultIterator> iterator(engine.GetIterator());
    if (!iterator) {
        return lines;
    }
    constexpr auto word = tesseract::RIL_WORD;
    do {
        if (iterator->Empty(word)) {
            continue;
        }
        if (lines.empty() || iterator->IsAtBeginningOf(tesseract::RIL_TEXTLINE)) {
            lines.emplace_back();
        }
        const std::unique_ptr<char[]> text(iterator->GetUTF8Text(word));
        RecognizedWord recognized{.text = text ? text.get() : "", .confidence = iterator->Confidence(word)};
        iterator->BoundingBox(word, &recognized.left, &recognized.top, &recognized.right, &recognized.bottom);
        lines.back().push_back(std::move(recognized));
    } while (iterator->Next(word));
    return lines;
}

tesseract::PageSegMode tesseractPageSegMode(TextRecognitionLayout layout)
{
    switch (layout) {
    case TextRecognitionLayout::automatic:
        break;
    case TextRecognitionLayout::oneBlock:
        return tesseract::PSM_SINGLE_BLOCK;
    case TextRecognitionLayout::singleColumn:
        return tesseract::PSM_SINGLE_COLUMN;
    }
    return tesseract::PSM_AUTO;
}

// One engine of one setting; a pass holds the slot's lock while it reads, never longer.
struct TesseractEngineSlot {
    std::mutex lock;
    std::unique_ptr<tesseract::TessBaseAPI> engine;
    std::vector<std::string> words;
};

std::vector<std::vector<RecognizedWord>> tesseractReadLines(TesseractEngineSlot& slot, TesseractEngineSetting setting,
                                                            std::vector<std::string> words, const cv::Mat& passImage,
                                                            TextRecognitionLayout layout)
{
    const std::lock_guard guard(slot.lock);
    if (!slot.engine || (setting == TesseractEngineSetting::customWords && slot.words != words)) {
        slot.engine.reset();
        slot.engine = tesseractCreateEngine(setting, words);
        slot.words = std::move(words);
    }
    tesseractLimitThreads();
    auto& engine = *slot.engine;
    engine.SetPageSegMode(tesseractPageSegMode(layout));
    engine.SetImage(passImage.data, passImage.cols, passImage.rows, 1, static_cast<int>(passImage.step));
    engine.SetSourceResolution(tesseractSourceResolution);
    const bool recognized = engine.Recognize(nullptr) == 0;
    auto lines = recognized ? tesseractLines(engine) : std::vector<std::vector<RecognizedWord>>{};
    // Lets go of the pass's picture and results at once; the engine itself stays loaded.
    engine.Clear();
    if (!recognized) {
        throw AppError::featureUnavailable();
    }
    return lines;
}

std::vector<OCRObservation> tesseractLineObservations(const std::vector<std::vector<RecognizedWord>>& lines,
                                                      const RecognizedImagePlacement& placement,
                                                      float minimumTextHeight)
{
    std::vector<OCRObservation> observations;
    for (const auto& line : lines) {
        for (const auto& segment : RecognizedTextLines::segments(line)) {
            auto observation = RecognizedTextLines::observation(segment, placement);
            if (observation.height >= static_cast<double>(minimumTextHeight)) {
                observations.push_back(std::move(observation));
            }
        }
    }
    return observations;
}

} // namespace

struct TesseractTextRecognizer::Engines {
    TesseractEngineSlot dictionaries;
    TesseractEngineSlot noDictionaries;
    TesseractEngineSlot customWords;

    TesseractEngineSlot& slot(TesseractEngineSetting setting)
    {
        switch (setting) {
        case TesseractEngineSetting::dictionaries:
            return dictionaries;
        case TesseractEngineSetting::noDictionaries:
            return noDictionaries;
        case TesseractEngineSetting::customWords:
            break;
        }
        return customWords;
    }
};

TesseractTextRecognizer::TesseractTextRecognizer()
    : m_engines(std::make_unique<Engines>())
{
}

TesseractTextRecognizer::~TesseractTextRecognizer() = default;

std::vector<OCRObservation> TesseractTextRecognizer::recognize(const ImageBitmap& image,
                                                               const TextRecognitionRequest& request)
{
    const auto rect = tesseractPassRect(image, request.region);
    if (rect.width() < 1 || rect.height() < 1) {
        return {};
    }
    const cv::Mat grey = GreyOverWhite::rect(image, rect.left, rect.top, rect.width(), rect.height());
    const double scale = tesseractPassScale(image, rect, request.sizing, grey);
    const cv::Mat passImage = tesseractScaled(grey, scale);

    auto words =
        request.languageCorrection ? tesseractDictionaryWords(request.customWords) : std::vector<std::string>{};
    const auto setting = !request.languageCorrection ? TesseractEngineSetting::noDictionaries
                         : words.empty()             ? TesseractEngineSetting::dictionaries
                                                     : TesseractEngineSetting::customWords;
    const auto lines =
        tesseractReadLines(m_engines->slot(setting), setting, std::move(words), passImage, request.layout);

    const RecognizedImagePlacement placement{.cardWidth = image.width(),
                                             .cardHeight = image.height(),
                                             .left = static_cast<double>(rect.left),
                                             .top = static_cast<double>(rect.top),
                                             .scale = scale};
    return tesseractLineObservations(lines, placement, request.minimumTextHeight);
}

} // namespace tessavane
