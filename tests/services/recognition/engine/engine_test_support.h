/*
 * Supplies the test doubles and shared fixtures with which engine tests run without real text
 * recognition. The catalog double passes each read on to a real store, after a common step that
 * counts it and may throw in its place. The OCR doubles give scripted or empty answers, so a test
 * decides what was read. The costly photo and symbol classifier are built on first use and then
 * shared by later callers in the process.
 */
#pragma once

#include "data/stores/recognition/recognition_catalog_store.h"
#include "services/recognition/ocr/footer_identity_stage.h"
#include "services/recognition/ocr/ocr_service.h"
#include "services/recognition/ocr/text_recognizer.h"
#include "services/recognition/type_symbols/type_symbol_recognition_service.h"
#include "support/rendered_cards/rendered_card_design.h"
#include "support/rendered_cards/rendered_card_renderer.h"

#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>

namespace tessavane::testing {

// One rendered card photo, made once: rendering is the slow part.
inline const std::vector<std::uint8_t>& engineCardPhoto()
{
    // A function-local static is initialized once even if several threads arrive together, and the
    // returned reference stays valid until the program ends.
    static const auto photo = renderCardJPEG(renderedCardDesign(9101));
    return photo;
}

// The recognition store over a real database, counting each read and failing the ones named in `failing`.
class EngineCountingCatalog final : public RecognitionCatalogRepository {
public:
    explicit EngineCountingCatalog(SQLiteDatabase& database)
        : m_store(database)
    {
    }

    // Holds method names exactly as they are passed to note(); a name spelled otherwise fails
    // nothing. Fill it before other threads start reading, because note() looks here without
    // taking the mutex.
    std::set<std::string> failing;

    // Looks the name up with find, since operator[] would insert an entry and cannot be used in a
    // const method. A read that never happened gives 0.
    int calls(const std::string& read) const
    {
        const std::lock_guard lock(m_mutex);
        const auto found = m_calls.find(read);
        return found == m_calls.end() ? 0 : found->second;
    }
    // Failed reads are included, because note() counts before it throws.
    int totalCalls() const
    {
        const std::lock_guard lock(m_mutex);
        int total = 0;
        for (const auto& [read, count] : m_calls) {
            total += count;
        }
        return total;
    }

    std::vector<std::string> regulationMarkCodes() override
    {
        // Each override calls note() first, so a read named in failing throws before the store is
        // touched. Reads the store makes on itself inside a call do not pass through here and are
        // not counted.
        note("regulationMarkCodes");
        return m_store.regulationMarkCodes();
    }
    CatalogSetCodeIndex catalogSetCodeIndex() override
    {
        note("catalogSetCodeIndex");
        return m_store.catalogSetCodeIndex();
    }
    ExtractedCardMetadata resolveEnergyFooter(ExtractedCardMetadata metadata) override
    {
        note("resolveEnergyFooter");
        return m_store.resolveEnergyFooter(std::move(metadata));
    }
    ExtractedCardMetadata resolveEnergyFooter(ExtractedCardMetadata metadata, const CatalogSetCodeIndex& index) override
    {
        // Shares its name with the overload above: calls("resolveEnergyFooter") gives the sum of
        // both, and failing stops both.
        note("resolveEnergyFooter");
        return m_store.resolveEnergyFooter(std::move(metadata), index);
    }
    std::int64_t setCollectorPrintings(std::string_view setID, std::string_view collectorNumber) override
    {
        note("setCollectorPrintings");
        return m_store.setCollectorPrintings(setID, collectorNumber);
    }
    std::vector<std::string> setCollectorNames(std::string_view setID, std::string_view collectorNumber) override
    {
        note("setCollectorNames");
        return m_store.setCollectorNames(setID, collectorNumber);
    }
    std::vector<std::string> namesNearest(std::string_view name, double minimumSimilarity, std::size_t limit) override
    {
        note("namesNearest");
        return m_store.namesNearest(name, minimumSimilarity, limit);
    }
    std::shared_ptr<const std::vector<CatalogMoveName>> catalogMoveNames() override
    {
        note("catalogMoveNames");
        return m_store.catalogMoveNames();
    }
    std::vector<RecognitionCatalogRow> recognitionRows(const std::vector<CardID>& ids) override
    {
        note("recognitionRows");
        return m_store.recognitionRows(ids);
    }
    RecognitionMatchBreakdown recognitionMatchBreakdown(const ExtractedCardMetadata& metadata) override
    {
        note("recognitionMatchBreakdown");
        return m_store.recognitionMatchBreakdown(metadata);
    }
    std::vector<RecognitionCatalogRow> mergeSameNameSiblings(const ExtractedCardMetadata& metadata,
                                                             std::vector<RecognitionCatalogRow> rows,
                                                             const std::optional<std::string>& setID,
                                                             std::int64_t limit) override
    {
        // Must come before the rows are moved on. When it throws, the rows handed in by value are
        // destroyed with the parameter, so a caller that moved them in does not get them back.
        note("mergeSameNameSiblings");
        return m_store.mergeSameNameSiblings(metadata, std::move(rows), setID, limit);
    }
    RecognitionCandidatePool generalRecognitionPool(const ExtractedCardMetadata& metadata, std::int64_t limit) override
    {
        note("generalRecognitionPool");
        return m_store.generalRecognitionPool(metadata, limit);
    }
    std::vector<RecognitionCatalogRow> recognitionRowsSharingMoves(const std::vector<std::string>& moveNames,
                                                                   std::int64_t limit) override
    {
        note("recognitionRowsSharingMoves");
        return m_store.recognitionRowsSharingMoves(moveNames, limit);
    }
    std::vector<RecognitionCatalogRow> recognitionRowsNumberedWithTotal(std::string_view collectorNumber,
                                                                        std::string_view total,
                                                                        std::int64_t limit) override
    {
        note("recognitionRowsNumberedWithTotal");
        return m_store.recognitionRowsNumberedWithTotal(collectorNumber, total, limit);
    }
    std::vector<RecognitionCatalogRow> recognitionRowsLetteredWithDigits(std::size_t letters, std::string_view digits,
                                                                         std::int64_t limit) override
    {
        note("recognitionRowsLetteredWithDigits");
        return m_store.recognitionRowsLetteredWithDigits(letters, digits, limit);
    }
    std::vector<RecognitionCatalogRow> recognitionRowsCarryingMoves(const std::vector<std::string>& moveNames,
                                                                    const std::optional<std::string>& name,
                                                                    std::optional<std::int64_t> hp,
                                                                    std::int64_t limit) override
    {
        note("recognitionRowsCarryingMoves");
        return m_store.recognitionRowsCarryingMoves(moveNames, name, hp, limit);
    }
    std::vector<RecognitionCatalogRow> recognitionRowsNamedWithHP(const std::string& name, std::int64_t hp,
                                                                  std::int64_t limit) override
    {
        note("recognitionRowsNamedWithHP");
        return m_store.recognitionRowsNamedWithHP(name, hp, limit);
    }
    std::vector<RecognitionCatalogRow> recognitionRowsNamed(std::string_view name, std::int64_t limit) override
    {
        // Names are matched whole, so this count stays apart from that of
        // recognitionRowsNamedWithHP.
        note("recognitionRowsNamed");
        return m_store.recognitionRowsNamed(name, limit);
    }
    RecognitionCandidatePool energyRecognitionPool(const ExtractedCardMetadata& metadata, std::int64_t limit,
                                                   std::optional<PokemonTypeClassification> rankingType) override
    {
        note("energyRecognitionPool");
        return m_store.energyRecognitionPool(metadata, limit, rankingType);
    }

private:
    // Counts the read, then throws if the test asked for it to fail. A test can therefore check
    // that a failing read was attempted, and how often.
    void note(const std::string& read)
    {
        {
            // The inner block releases the lock before the failure check and before the caller
            // goes on to the store, so this mutex does not make parallel reads wait for each
            // other's queries.
            const std::lock_guard lock(m_mutex);
            ++m_calls[read];
        }
        if (failing.contains(read)) {
            // A plain runtime_error stands in for a database failure; the code under test sees it
            // come out of the repository call itself.
            throw std::runtime_error("disk I/O error");
        }
    }

    RecognitionCatalogStore m_store;
    // Guards m_calls only. It is mutable so that the const counters can lock it.
    mutable std::mutex m_mutex;
    std::map<std::string, int> m_calls;
};

// One classifier for every service of the tests: drawing its templates is slow.
inline std::shared_future<std::shared_ptr<const TypeSymbolRecognitionService>> engineTypeSymbols()
{
    // The promise is fulfilled before its future is shared, so get() on the result never waits.
    // The shared state outlives the local promise, and each copy of the future leads to the same
    // classifier.
    static const auto ready = [] {
        std::promise<std::shared_ptr<const TypeSymbolRecognitionService>> built;
        built.set_value(std::make_shared<TypeSymbolRecognitionService>());
        return built.get_future().share();
    }();
    return ready;
}

// A text recogniser that answers every read with the same result.
class EngineScriptedOCR final : public OCRService {
public:
    explicit EngineScriptedOCR(OCRCardResult result)
        : m_result(std::move(result))
    {
    }
    OCRCardResult recognize(std::span<const std::uint8_t>, const CancellationToken& cancellation) override
    {
        // An already cancelled token throws here instead of giving the result, so cancellation can
        // be tested with this double too. The image bytes are ignored.
        cancellation.throwIfCancelled();
        // Returns a copy, which leaves the stored result unchanged for the next read.
        return m_result;
    }

private:
    OCRCardResult m_result;
};

// A recogniser that reads no text at all.
class EngineSilentTextRecognizer final : public TextRecognizer {
public:
    std::vector<OCRObservation> recognize(const ImageBitmap&, const TextRecognitionRequest&) override { return {}; }
};

// A footer stage reading nothing, whose diagnostics come from a queue (none once it is empty).
class EngineScriptedFooterStage final : public FooterIdentityStage {
public:
    // Filled by the test in the order the calls should receive them: each call takes one from the
    // front. Fill it before the stage is in use, as only observeFooterIdentity takes the lock.
    std::deque<FooterOCRDiagnostics> diagnostics;

    FooterIdentityStageOutput observeFooterIdentity(const CardOCRService&, const FooterIdentityStageInput&) override
    {
        // Checking, copying and removing the front must happen as one step, or two parallel calls
        // could take the same entry or pop an empty queue.
        const std::lock_guard lock(m_mutex);
        FooterIdentityStageOutput output;
        if (!diagnostics.empty()) {
            // Copied before pop_front, which destroys the element that front() refers to. The
            // other fields of the output keep their defaults.
            output.diagnostics = diagnostics.front();
            diagnostics.pop_front();
        }
        return output;
    }

private:
    std::mutex m_mutex;
};

} // namespace tessavane::testing
