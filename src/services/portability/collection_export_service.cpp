/*
 * Turns collection rows read through the stores into an export document, and writes JSON or CSV
 * either to a string or to a file. The JSON path goes through a document held in memory; exportCSV
 * instead passes rows from the store's callback straight to the file writer. Both CSV file paths
 * share one buffered writer, so their header, separators and flushing agree. File output goes
 * through AtomicFile and counts only once commit is reached, so an exception on the way skips it.
 */
#include "services/portability/collection_export_service.h"

#include "data/stores/owned_variants/owned_variant_store.h"
#include "data/stores/portability/portability_store.h"
#include "foundation/files/atomic_file.h"
#include "foundation/time/iso8601.h"
#include "models/portability/collection_csv.h"
#include "models/portability/collection_csv_layouts.h"

#include <chrono>

namespace tessavane {

CollectionExportDocument CollectionExportService::document(const CollectionExportMode& mode, bool includePurchase,
                                                           bool includeEstimates, const std::string& appVersion)
{
    PortabilityStore store(m_db);
    CollectionExportDocument document;
    document.collectionItems = store.collectionExportRows(mode, includePurchase, includeEstimates);
    // Each item is moved out and assigned back in place, so the rows keep their order and no
    // second list is built.
    for (auto& item : document.collectionItems) {
        item = std::move(item).withCanonicalVariant();
    }
    if (mode.is<CollectionExportMode::FullCollection>()) {
        document.locations = store.exportLocations();
        document.wishlist = store.exportWishlist();
        auto variants = OwnedVariantStore(m_db).exportCatalogEnrichmentDocument(std::chrono::system_clock::now());
        // With no records the field stays as the document was constructed, rather than being set
        // to an empty list.
        if (!variants.records.empty()) {
            document.enrichedVariants = std::move(variants.records);
        }
    } else if (mode.is<CollectionExportMode::WishlistEntries>()) {
        document.wishlist = store.exportWishlist();
    }
    document.exportedAt = ISO8601::nowString();
    document.appVersion = appVersion;
    return document;
}

std::string CollectionExportService::jsonData(const CollectionExportDocument& document)
{
    return CollectionExportCoding::documentText(document);
}

std::string CollectionExportService::csv(const CollectionExportMode& mode,
                                         const std::vector<CollectionExportItem>& items)
{
    return CollectionCSVLayouts::text(mode, items);
}

void CollectionExportService::writeJSON(const CollectionExportDocument& document, const std::filesystem::path& file)
{
    // Written as it is built, so the disk writes the first pieces while the rest are encoded.
    AtomicFile output(file);
    CollectionExportCoding::writeDocumentText(document, [&output](std::string_view piece) { output.write(piece); });
    output.commit();
}

namespace {

// The CSV rows through one buffer into the file, so a large collection is never held whole as text.
class CSVFileWriter {
public:
    CSVFileWriter(const CollectionExportMode& mode, const std::filesystem::path& file)
        : m_mode(mode)
        , m_file(file)
    {
        // The size is tested after a row is added, so the buffer can pass the 1,048,576 byte limit
        // by one row. The extra eighth, 131,072 bytes, takes that overshoot without a
        // reallocation.
        m_text.reserve(flushBytes + flushBytes / 8);
        CollectionCSV::appendRow(m_text, CollectionCSVLayouts::header(mode));
    }

    void add(const CollectionExportItem& item)
    {
        // The line feed goes before the row because the header was added without one; two items
        // give header, feed, row, feed, row.
        m_text += '\n';
        CollectionCSVLayouts::appendRow(m_text, item, m_mode);
        if (m_text.size() >= flushBytes) {
            m_file.write(m_text);
            m_text.clear();
        }
    }

    void commit()
    {
        // Writes what is left below the flush limit; with no items that is the header alone.
        m_file.write(m_text);
        m_file.commit();
    }

private:
    static constexpr std::size_t flushBytes = 1 << 20;

    // Held by reference, so the caller's mode must outlive the writer.
    const CollectionExportMode& m_mode;
    AtomicFile m_file;
    std::string m_text;
};

} // namespace

void CollectionExportService::writeCSV(const CollectionExportMode& mode, const std::vector<CollectionExportItem>& items,
                                       const std::filesystem::path& file)
{
    CSVFileWriter writer(mode, file);
    for (const auto& item : items) {
        writer.add(item);
    }
    writer.commit();
}

void CollectionExportService::exportCSV(const CollectionExportMode& mode, bool includePurchase, bool includeEstimates,
                                        const std::filesystem::path& file)
{
    CSVFileWriter writer(mode, file);
    // The rows as read: the CSV's finish label resolves the variant as the canonical fields would name it.
    PortabilityStore(m_db).forEachCollectionExportRow(mode, includePurchase, includeEstimates,
                                                      [&writer](CollectionExportItem&& item) { writer.add(item); });
    writer.commit();
}

} // namespace tessavane
