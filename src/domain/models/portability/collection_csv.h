#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// The comma-separated text of the collection's exports and the audit reports.
namespace CollectionCSV {

// The cell as given unless it holds a comma, a double quote, a line feed or a carriage return; then in double quotes
// with every inner double quote doubled.
std::string escape(std::string_view cell);
// The escaped cells joined by ","; no line end.
std::string row(const std::vector<std::string>& cells);

} // namespace CollectionCSV

} // namespace tessavane
