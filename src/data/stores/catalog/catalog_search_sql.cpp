#include "data/stores/catalog/catalog_search_sql.h"

#include <algorithm>

namespace tessavane {

void CatalogSearchSQL::bindText(std::string value)
{
    const int index = m_index++;
    m_binds.emplace_back([value = std::move(value), index](SQLiteStatement& statement) {
        statement.bind(std::string_view(value), index);
    });
}

void CatalogSearchSQL::bindInteger(std::int64_t value)
{
    const int index = m_index++;
    m_binds.emplace_back([value, index](SQLiteStatement& statement) { statement.bind(value, index); });
}

void CatalogSearchSQL::bindPage(std::int64_t limit, std::int64_t offset)
{
    const int index = m_index;
    m_index += 2;
    m_binds.emplace_back([limit = std::max<std::int64_t>(limit, 1), offset = std::max<std::int64_t>(offset, 0),
                          index](SQLiteStatement& statement) {
        statement.bind(limit, index);
        statement.bind(offset, index + 1);
    });
}

void CatalogSearchSQL::bindAll(SQLiteStatement& statement) const
{
    for (const auto& bind : m_binds) {
        bind(statement);
    }
}

namespace CatalogSearchText {

std::string escapedForLike(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char character : text) {
        if (character == '#' || character == '%' || character == '_') {
            escaped.push_back('#');
        }
        escaped.push_back(character);
    }
    return escaped;
}

std::string asciiLowercased(std::string_view text)
{
    std::string lowered(text);
    for (char& character : lowered) {
        if (character >= 'A' && character <= 'Z') {
            character = static_cast<char>(character - 'A' + 'a');
        }
    }
    return lowered;
}

} // namespace CatalogSearchText

} // namespace tessavane
