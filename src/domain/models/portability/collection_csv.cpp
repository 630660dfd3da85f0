/*
 * Joins cells into one line of comma-separated text, quoting just the cells that would otherwise
 * break it.
 */
#include "domain/models/portability/collection_csv.h"

namespace tessavane::CollectionCSV {

std::string escape(std::string_view cell)
{
    if (cell.find_first_of(",\"\n\r") == std::string_view::npos) {
        return std::string(cell);
    }
    std::string quoted = "\"";
    for (const char character : cell) {
        // The extra quote goes in front of the inner one, so the cell 3" foil becomes "3"" foil".
        if (character == '"') {
            quoted += '"';
        }
        quoted += character;
    }
    quoted += '"';
    return quoted;
}

std::string row(const std::vector<std::string>& cells)
{
    std::string joined;
    for (std::size_t index = 0; index < cells.size(); ++index) {
        if (index > 0) {
            joined += ',';
        }
        joined += escape(cells[index]);
    }
    return joined;
}

} // namespace tessavane::CollectionCSV
