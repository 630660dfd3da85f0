#pragma once

#include "services/recognition/ocr/text_recognizer.h"

#include <memory>

namespace tessavane {

// The text recogniser over Tesseract 5 (LSTM, English). One engine per setting (dictionaries on, off, and on with
// custom words), each created on first use and serving one pass at a time; the custom-words engine is created again
// only when the word list changes. OpenMP runs one thread per engine, so several engines share the cores fairly.
class TesseractTextRecognizer final : public TextRecognizer {
public:
    TesseractTextRecognizer();
    ~TesseractTextRecognizer() override;
    TesseractTextRecognizer(const TesseractTextRecognizer&) = delete;
    TesseractTextRecognizer& operator=(const TesseractTextRecognizer&) = delete;

    // Throws AppError::featureUnavailable when the English language data cannot be loaded.
    std::vector<OCRObservation> recognize(const ImageBitmap& image, const TextRecognitionRequest& request) override;

private:
    struct Engines;
    std::unique_ptr<Engines> m_engines;
};

} // namespace tessavane
