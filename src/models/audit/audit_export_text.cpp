/*
 * Builds the full audit report and the shorter checklist as comma-separated text, both through one
 * helper that differs only in the header and in the function picking a row's cells.
 */
#include "models/audit/audit_export_text.h"

#include "models/portability/collection_csv.h"

namespace tessavane::AuditExportText {
namespace {

// `cells` must return as many fields as `header` has, in the same order; nothing here checks it.
template <typename Cells>
std::string lines(const std::vector<std::string>& header, const std::vector<AuditExportRow>& rows, Cells cells)
{
    std::string text = CollectionCSV::row(header) + "\n";
    for (std::size_t index = 0; index < rows.size(); ++index) {
        // The header already ended its own line, so only later rows need a separator. Without rows
        // the text is the header and its line feed.
        if (index > 0) {
            text += '\n';
        }
        text += CollectionCSV::row(cells(rows[index]));
    }
    return text;
}

} // namespace

std::string report(const std::vector<AuditExportRow>& rows)
{
    return lines({"Location", "Slot", "Expected Card", "Observed Card", "Result", "Resolution", "Date"}, rows,
                 [](const AuditExportRow& row) {
                     return std::vector<std::string>{row.locationName, row.slot,   row.expectedCard,
                                                     row.observedCard, row.result, row.resolution,
                                                     row.date};
                 });
}

std::string checklist(const std::vector<AuditExportRow>& rows)
{
    return lines({"Location", "Slot", "Expected Card"}, rows, [](const AuditExportRow& row) {
        return std::vector<std::string>{row.locationName, row.slot, row.expectedCard};
    });
}

} // namespace tessavane::AuditExportText
