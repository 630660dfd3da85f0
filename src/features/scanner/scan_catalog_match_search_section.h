#pragma once

#include "models/catalog/catalog_card.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace tessavane {

class CatalogMatchSearchModel;
class PaginationBarModel;
class SettingsRepository;
class TzPaginationBar;

// The block of a scan review in which the user searches the catalog by name and picks the card the scan shows: an
// explanation, the search field, a button that searches for the recognised name, and the paged matches. It edits
// and shows the shared search model, which outlives it; a pick is handed to the caller and changes nothing else.
// Widgets carry "scanMatchSearch.<part>" object names.
class ScanCatalogMatchSearchSection : public QWidget {
    Q_OBJECT

public:
    struct Inputs {
        // The scan's normalized title, else the extracted name.
        std::optional<std::string> recognizedName;
        bool hasAutomaticMatches = false;
        // Called once per click with the row's card, unchanged.
        std::function<void(const CatalogCardSummary&)> onSelect;
        // Told every focus change of the field, and false when the section goes.
        std::function<void(bool)> onSearchFocusChanged;
        // Where a chosen page size is remembered; not remembered when null.
        std::shared_ptr<SettingsRepository> settings;
    };

    ScanCatalogMatchSearchSection(CatalogMatchSearchModel& model, Inputs inputs, QWidget* parent = nullptr);
    ~ScanCatalogMatchSearchSection() override;

    QLineEdit* field() const { return m_field; }
    QPushButton* quickSearchButton() const { return m_quickSearch; }
    TzPaginationBar* paginationBar() const { return m_pagination; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildExplanation(QVBoxLayout* layout);
    void buildResults(QVBoxLayout* layout);
    void editQuery(const QString& text);
    void searchRecognizedName();
    void refresh();
    void rebuildRows();
    void persistPageSize(std::int64_t size);
    void reportFocus(bool focused);

    CatalogMatchSearchModel& m_model;
    Inputs m_inputs;
    QLabel* m_noStrongMatches = nullptr;
    QLabel* m_searchPrompt = nullptr;
    QLabel* m_notSeeingCard = nullptr;
    QLineEdit* m_field;
    QPushButton* m_quickSearch;
    QWidget* m_results;
    QWidget* m_rows;
    QVBoxLayout* m_rowsLayout;
    PaginationBarModel* m_paginationModel;
    TzPaginationBar* m_pagination;
    QProgressBar* m_progress;
    QLabel* m_noResults;
    QLabel* m_tryAnother;
    bool m_fieldFocused = false;
};

} // namespace tessavane
