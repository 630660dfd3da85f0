/*
 * Gathers a collection into an export document and turns it into JSON or CSV, as text or straight
 * into a file. The document is built first from the stores, and its items then feed either format;
 * the writing methods do not go back to the database. JSON is formed whole before it is written,
 * while CSV goes out in pieces.
 */
#include "domain/services/portability/collection_export_service.h"

#include "data/stores/owned_variants/owned_variant_store.h"
#include "data/stores/portability/portability_store.h"
#include "domain/models/portability/collection_csv.h"
#include "domain/models/portability/collection_csv_layouts.h"
#include "foundation/files/atomic_file.h"
#include "foundation/time/iso8601.h"

#include <chrono>

namespace tessavane {

CollectionExportDocument CollectionExportService::document(const CollectionExportMode& mode, bool includePurchase,
                                                           bool includeEstimates, const std::string& appVersion)
{
    PortabilityStore store(m_db);
    CollectionExportDocument document;
    document.collectionItems = store.collectionExportRows(mode, includePurchase, includeEstimates);
    // Each item is moved out and replaced by its canonical form, so JSON and CSV made from this
    // document agree on variants.
    for (auto& item : document.collectionItems) {
        item = std::move(item).withCanonicalVariant();
    }
    // Only a full export carries locations and enriched variants. A wishlist export adds just the
    // wishlist, and other modes hold items alone.
    if (mode.is<CollectionExportMode::FullCollection>()) {
        document.locations = store.exportLocations();
        document.wishlist = store.exportWishlist();
        auto variants = OwnedVariantStore(m_db).exportCatalogEnrichmentDocument(std::chrono::system_clock::now());
        // With no records the field stays as the new document had it.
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
    AtomicFile::replace(file, jsonData(document));
}

void CollectionExportService::writeCSV(const CollectionExportMode& mode, const std::vector<CollectionExportItem>& items,
                                       const std::filesystem::path& file)
{
    // Row by row through one buffer, so a large collection is never held twice as text.
    static constexpr std::size_t flushBytes = 1 << 20;
    AtomicFile output(file);
    // The header starts the buffer, so an empty collection still gives a file with its header
    // line.
    std::string buffer = CollectionCSV::row(CollectionCSVLayouts::header(mode));
    for (const auto& item : items) {
        // The break goes before each row, so none is added here after the last one.
        buffer += '\n';
        buffer += CollectionCSV::row(CollectionCSVLayouts::fields(item, mode));
        // Tested after a whole row is added, so a piece may exceed 1 MiB by part of a row but
        // never splits one.
        if (buffer.size() >= flushBytes) {
            output.write(buffer);
            buffer.clear();
        }
    }
    output.write(buffer);
    // Reached only when every row was formed and written without an exception.
    output.commit();
}

} // namespace tessavane
