#pragma once

#include "features/card_details/catalog_destinations.h"
#include "models/catalog/catalog_browser_request.h"

#include <QWidget>

#include <functional>
#include <vector>

namespace tessavane {

class CatalogBrowserViewModel;
class CatalogSeriesTableHeader;
class CatalogSetTableHeader;
class CatalogVirtualGrid;
class TessavaneFilePanels;
struct CatalogCardSummary;
struct TzCardTileContent;

// A catalog card's tile: its name, number, owned count and artwork; no set name.
TzCardTileContent catalogCardTileContent(const CatalogCardSummary& card);

// Opens a series, set or card chosen in the browser.
using CatalogBrowserOpen = std::function<void(const CatalogBrowserDestination&)>;

// One item of a browser collection: its tile or row, opened by a click or by Return or Space, with the hint of what
// it opens for accessibility.
class CatalogBrowserLink : public QWidget {
    Q_OBJECT

public:
    CatalogBrowserLink(QWidget* label, const char* hintKey, std::function<void()> open, QWidget* parent = nullptr);

    QWidget* label() const { return m_label; }
    void activate();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* m_label;
    std::function<void()> m_open;
};

// The series of one page: tiles filling the width in columns of at least 200 points, or rows under the sortable
// series header, made only while visible.
class CatalogSeriesCollection : public QWidget {
    Q_OBJECT

public:
    static constexpr int minimumColumnWidth = 200;

    CatalogSeriesCollection(CatalogBrowserViewModel& model, std::vector<Series> series, CatalogBrowserOpen open,
                            QWidget* parent = nullptr);

    // Only in list style.
    CatalogSeriesTableHeader* header() const { return m_header; }
    CatalogVirtualGrid* grid() const { return m_grid; }

private:
    CatalogSeriesTableHeader* m_header = nullptr;
    CatalogVirtualGrid* m_grid;
};

// The sets of one page: tiles or rows under the sortable set header, made only while visible. While set editing is
// offered each set has its edit button and a context menu of set actions.
class CatalogSetCollection : public QWidget {
    Q_OBJECT

public:
    static constexpr int minimumColumnWidth = 200;

    // Without panels the replace-image action is not offered.
    CatalogSetCollection(CatalogBrowserViewModel& model, std::vector<ExpansionSet> sets, CatalogBrowserOpen open,
                         TessavaneFilePanels* panels, QWidget* parent = nullptr);

    // Only in list style.
    CatalogSetTableHeader* header() const { return m_header; }
    CatalogVirtualGrid* grid() const { return m_grid; }

    // The set actions of a set, as its context menu offers them; empty while set editing is not offered.
    static std::vector<QAction*> setActions(CatalogBrowserViewModel& model, const ExpansionSet& set,
                                            TessavaneFilePanels* panels, QObject* owner);
    // Reads the chosen picture and hands it to the view model; a cancelled panel or an unreadable file changes
    // nothing.
    static void chooseSetImage(CatalogBrowserViewModel& model, const ExpansionSet& set, TessavaneFilePanels& panels);

private:
    QWidget* makeItem(const ExpansionSet& set);

    CatalogBrowserViewModel& m_model;
    std::vector<ExpansionSet> m_sets;
    CatalogBrowserOpen m_open;
    TessavaneFilePanels* m_panels;
    CatalogSetTableHeader* m_header = nullptr;
    CatalogVirtualGrid* m_grid;
};

// One page of card results: card tiles in columns of 148 to 210 points, or card rows.
class CatalogCardResults : public QWidget {
    Q_OBJECT

public:
    CatalogCardResults(CatalogBrowserViewModel& model, std::vector<CatalogCardSummary> cards, CatalogBrowserOpen open,
                       QWidget* parent = nullptr);

    CatalogVirtualGrid* grid() const { return m_grid; }

private:
    CatalogVirtualGrid* m_grid;
};

} // namespace tessavane
