#pragma once

#include "models/catalog/foil_type.h"
#include "models/portability/collection_export_item.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace tessavane::CollectionImportReader {

// A CSV row's cells as an item, read through the header's column names.
class CSVColumns {
public:
    // Refuses "import-header" a header naming none of "Card Name", "Internal Card ID" and "Catalog Provider ID", or
    // naming one column twice (the same name in any case, blanks around it aside).
    // `decimalComma`: the file writes "1,5" for one and a half (a semicolon file), so quantities are read that way.
    // `defaultLanguageCode`: the language of every copy when the header has no language column, and of a row whose
    // language cell is empty (in our own layout such a copy has none).
    explicit CSVColumns(const std::vector<std::string>& header, bool decimalComma = false,
                        std::optional<std::string> defaultLanguageCode = std::nullopt);
    // A quantity cell that cannot be read gives quantity 0 and marks the item quantityUnreadable; a read cell holding
    // U+FFFD (a stray byte of the file) marks it textDamage "stray-bytes".
    CollectionExportItem item(const std::vector<std::string>& cells);
    const std::vector<std::string>& unreadColumns() const { return m_unread; }
    bool hasLanguageColumn() const;
    // Without one, every row is one copy.
    bool hasQuantityColumn() const;
    // Whether a row read so far was given the default language.
    bool gaveDefaultLanguage() const { return m_gaveDefaultLanguage; }

private:
    // The cells that say how the copy was printed.
    struct PrintingCells {
        std::optional<std::string> finish;
        std::optional<std::string> edition;
        std::optional<std::string> stamp;
        std::optional<std::string> foil;
        std::optional<std::string> reverse;
    };
    // A plain finish as the item's canonical variant; an edition, a stamp or a mixed printing as the item's printing,
    // the cells' words as its variant name; a cell that names no printing as the variant name alone, for review.
    static void readPrinting(CollectionExportItem& item, const PrintingCells& cells);
    // The first of the names whose column the row has and whose cell is not empty.
    const std::string* cell(const std::vector<std::string>& cells, std::initializer_list<int> columns) const;
    bool holdsStrayBytes(const std::vector<std::string>& cells) const;

    std::vector<int> m_columns;
    bool m_decimalComma = false;
    bool m_ownLayout = false;
    std::optional<std::string> m_defaultLanguageCode;
    bool m_gaveDefaultLanguage = false;
    std::vector<std::string> m_unread;
};

} // namespace tessavane::CollectionImportReader
