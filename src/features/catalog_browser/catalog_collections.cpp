/*
 * Builds the series, set and card lists of the browser page as virtual grids, shown as tiles or as
 * rows. Each constructor picks the grid options for the view style, measures a height from a probe
 * widget where the content decides it, and gives the grid a callback that makes the widget for an
 * index. A cell is a link around a tile or row, and activating it hands a destination to the
 * page's open callback. Set cells also get an edit button and a context menu while set editing is
 * available. Header and grid options are fixed at construction, so another view style needs a new
 * collection.
 */
#include "features/catalog_browser/catalog_collections.h"

#include "features/artwork/catalog_logo_artwork.h"
#include "features/catalog/set_row.h"
#include "features/catalog_browser/catalog_browse_tile.h"
#include "features/catalog_browser/catalog_browser_view_model.h"
#include "features/catalog_browser/catalog_rows.h"
#include "features/catalog_browser/catalog_table_headers.h"
#include "features/catalog_browser/catalog_virtual_grid.h"
#include "models/artwork/catalog_artwork_path.h"
#include "models/catalog/catalog_artwork_paths.h"
#include "ui/components/tz_card_tile.h"
#include "ui/concurrency/detached.h"
#include "ui/localization/localized_text.h"
#include "ui/platform/tessavane_file_panels.h"

#include <QAction>
#include <QBoxLayout>
#include <QFile>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

#include <algorithm>
#include <memory>

namespace tessavane {
namespace {

// Used for both the grid and the table header above it, so that the header's edges line up with
// the rows.
constexpr int listPadding = 20;
// Counted into the measured row height and also set as the margins of each series or set row. The
// two uses must agree, or the rows are clipped or gain empty space.
constexpr int rowVerticalPadding = 8;

// Tiles of the browse tile's height, or rows of one measured height.
CatalogVirtualGrid::Options fillWidthGrid(CollectionViewStyle style, int minimumColumnWidth, int listRowHeight)
{
    CatalogVirtualGrid::Options options;
    options.horizontalPadding = listPadding;
    // The width passed in is ignored: both styles have one height that does not depend on the
    // column width.
    options.cellHeight = [style, listRowHeight](int) {
        return style == CollectionViewStyle::grid ? CatalogBrowseTile::tileHeight : listRowHeight;
    };
    if (style == CollectionViewStyle::grid) {
        options.minimumColumnWidth = minimumColumnWidth;
    } else {
        // Rows carry their own vertical padding, so the grid adds no space between them.
        options.rowSpacing = 0;
    }
    return options;
}

// A row's height: the taller of its content and its fixed parts, with the row's vertical padding.
int catalogCollectionsRowHeight(QWidget& row)
{
    // The probe is never shown, so it must be polished by hand for its style and font to count in
    // the size hint.
    row.ensurePolished();
    // The probe has no row margins set, so they are added here: a hint of 44 gives a row of 60.
    return row.sizeHint().height() + 2 * rowVerticalPadding;
}

QVBoxLayout* stackLayout(QWidget* owner)
{
    // Passing the owner installs the layout on it, so the caller adds widgets without setting it.
    auto* stack = new QVBoxLayout(owner);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    return stack;
}

QWidget* paddedHeader(QWidget* header, QWidget* parent)
{
    auto* holder = new QWidget(parent);
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(listPadding, 0, listPadding, 0);
    // The header comes without a parent; adding it to the layout makes the holder its parent and
    // owner.
    layout->addWidget(header);
    return holder;
}

TzCardTileContent cardTileContent(const CatalogCardSummary& card)
{
    TzCardTileContent content = catalogCardTileContent(card);
    content.setName = card.setName;
    // Results mix sets: identical names ("Farfetch'd") are told apart by their set.
    content.showsSetName = true;
    return content;
}

// What a link runs: the page opens the destination, when it can open anything.
std::function<void()> openingDestination(const CatalogBrowserOpen& open, CatalogBrowserDestination destination)
{
    // Both are captured by value, since the link runs this long after the arguments are gone. An
    // empty open callback leaves a link that does nothing.
    return [open, destination = std::move(destination)] {
        if (open) {
            open(destination);
        }
    };
}

} // namespace

TzCardTileContent catalogCardTileContent(const CatalogCardSummary& card)
{
    TzCardTileContent content;
    content.name = card.name;
    content.collectorNumber = card.collectorNumber;
    // The quantity stays unset for a card that is not owned, instead of carrying a zero.
    if (card.ownedQuantity >= 1) {
        content.quantity = card.ownedQuantity;
    }
    // The large image's address stands in when the card has no small one; with neither, the
    // address stays empty.
    content.imageURL = card.smallImageURL ? card.smallImageURL : card.largeImageURL;
    content.imagePath = CatalogArtworkPaths::relativePath(card.id, ImageKind::cardSmall);
    content.siblingImagePath = CatalogArtworkPaths::relativePath(card.id, ImageKind::cardLarge);
    // The kind is read back from the path just built, so the two agree. A path that cannot be
    // parsed counts as a small card image.
    const auto parsed = CatalogArtworkPath::parse(content.imagePath);
    content.imageKind = parsed ? parsed->kind : ImageKind::cardSmall;
    content.owned = card.ownedQuantity > 0;
    content.missingArtworkPlaceholder = card.missingArtworkPlaceholder();
    return content;
}

CatalogBrowserLink::CatalogBrowserLink(QWidget* label, const char* hintKey, std::function<void()> open, QWidget* parent)
    : QWidget(parent)
    , m_label(label)
    , m_open(std::move(open))
{
    // Strong focus lets the link be reached with Tab as well as by a click; without focus the key
    // handler below would not be called.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleDescription(localizedText(hintKey));
    auto* layout = stackLayout(this);
    label->setParent(this);
    layout->addWidget(label);
}

// The single way in for mouse and keyboard, so both behave the same. A link made without a
// callback ignores it.
void CatalogBrowserLink::activate()
{
    if (m_open) {
        m_open();
    }
}

void CatalogBrowserLink::mouseReleaseEvent(QMouseEvent* event)
{
    // The link opens on release and only inside its own area, so a press can be taken back by
    // dragging out before letting go. Other buttons go on to the base class.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        activate();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void CatalogBrowserLink::keyPressEvent(QKeyEvent* event)
{
    // Return, the keypad's Enter and Space all open the link, as they would a button; other keys
    // are left to the base class.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        activate();
        return;
    }
    QWidget::keyPressEvent(event);
}

CatalogSeriesCollection::CatalogSeriesCollection(CatalogBrowserViewModel& model, std::vector<Series> series,
                                                 CatalogBrowserOpen open, QWidget* parent)
    : QWidget(parent)
{
    setObjectName("catalogBrowser.seriesCollection");
    auto* stack = stackLayout(this);
    const CollectionViewStyle style = model.controls().viewStyle();
    if (style == CollectionViewStyle::list) {
        // The callback holds the model by reference, so the model must outlive the header. The
        // same holds for the header of the set collection.
        m_header = new CatalogSeriesTableHeader([&model](CatalogSeriesSort sort) { model.selectSeriesSort(sort); });
        m_header->setSort(model.controls().seriesSort(), model.controls().seriesAscending());
        stack->addWidget(paddedHeader(m_header, this));
    }
    int listRowHeight = 0;
    // The first series is measured for all rows. An empty list has nothing to measure, and its
    // height of 0 goes unused because the grid gets no cells.
    if (style == CollectionViewStyle::list && !series.empty()) {
        CatalogSeriesRow probe(series.front(), model.catalogSets());
        listRowHeight = catalogCollectionsRowHeight(probe);
    }
    m_grid = new CatalogVirtualGrid(fillWidthGrid(style, minimumColumnWidth, listRowHeight), this);
    stack->addWidget(m_grid);
    // The grid calls back for cells after this constructor has returned, so the records move into
    // shared storage that the callback keeps alive. They are moved only after the probe has read
    // the first one. The sets are a copy, so cells keep showing the catalog as it was at
    // construction.
    auto shared = std::make_shared<std::vector<Series>>(std::move(series));
    const auto sets = std::make_shared<std::vector<ExpansionSet>>(model.catalogSets());
    m_grid->setCells(static_cast<int>(shared->size()), [shared, sets, style, open](int index) -> QWidget* {
        const Series& record = (*shared)[static_cast<std::size_t>(index)];
        QWidget* label = nullptr;
        if (style == CollectionViewStyle::grid) {
            label = new CatalogSeriesTile(record, *sets);
        } else {
            label = new CatalogSeriesRow(record, *sets);
            // Gives the row the padding that was counted into the measured height.
            label->setContentsMargins(0, rowVerticalPadding, 0, rowVerticalPadding);
        }
        return new CatalogBrowserLink(label, "sets.result_type_series",
                                      openingDestination(open, CatalogBrowserDestination::series(record.id)));
    });
}

CatalogSetCollection::CatalogSetCollection(CatalogBrowserViewModel& model, std::vector<ExpansionSet> sets,
                                           CatalogBrowserOpen open, TessavaneFilePanels* panels, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_sets(std::move(sets))
    , m_open(std::move(open))
    , m_panels(panels)
{
    setObjectName("catalogBrowser.setCollection");
    auto* stack = stackLayout(this);
    const CollectionViewStyle style = model.controls().viewStyle();
    if (style == CollectionViewStyle::list) {
        m_header = new CatalogSetTableHeader([&model](CatalogSetSort sort) { model.selectSetSort(sort); });
        m_header->setSort(model.controls().setSort(), model.controls().setAscending());
        stack->addWidget(paddedHeader(m_header, this));
    }
    int listRowHeight = 0;
    // The probe reads m_sets, as the parameter was already moved from in the initializer list.
    if (style == CollectionViewStyle::list && !m_sets.empty()) {
        // Rows share one height: the probe carries every optional line a row may show.
        ExpansionSet tallest = m_sets.front();
        tallest.hasLocalOverrides = true;
        SetOfflineArtworkStatus counted;
        counted.cardCount = 1;
        SetRow probe(tallest, counted);
        listRowHeight = catalogCollectionsRowHeight(probe);
    }
    m_grid = new CatalogVirtualGrid(fillWidthGrid(style, minimumColumnWidth, listRowHeight), this);
    stack->addWidget(m_grid);
    // The callback may hold this because the grid is a child of the collection and goes with it.
    // Each cell is made from m_sets, whose order gives the index.
    m_grid->setCells(static_cast<int>(m_sets.size()),
                     [this](int index) { return makeItem(m_sets[static_cast<std::size_t>(index)]); });
}

// Runs when the grid asks for a cell, so the offline status and the availability of editing are
// those of that moment, not of construction.
QWidget* CatalogSetCollection::makeItem(const ExpansionSet& set)
{
    const bool grid = m_model.controls().viewStyle() == CollectionViewStyle::grid;
    const auto status = m_model.offlineStatuses().find(set.id);
    // A set without an entry gets no status at all, which the tile or row can tell from a status
    // with a count of zero.
    const std::optional<SetOfflineArtworkStatus> offline =
        status == m_model.offlineStatuses().end() ? std::nullopt : std::optional(status->second);
    QWidget* label = nullptr;
    if (grid) {
        label = new CatalogSetTile(set, offline);
    } else {
        label = new SetRow(set, offline);
        label->setContentsMargins(0, rowVerticalPadding, 0, rowVerticalPadding);
    }
    auto* link = new CatalogBrowserLink(label, "sets.result_type_set",
                                        openingDestination(m_open, CatalogBrowserDestination::set(set.id)));
    // Without set editing the link itself is the cell; the wrapper below exists just to hold the
    // edit button and the menu.
    if (!m_model.setActions().setEditingAvailable()) {
        return link;
    }

    auto* item = new QWidget;
    item->setObjectName("catalogBrowser.setItem");
    auto* layout = new QGridLayout(item);
    layout->setContentsMargins(0, 0, 0, 0);
    // Link and button share grid cell 0, 0. The button is created later and so lies above the
    // link: a click on it edits the set, and a click on the link beside it opens the set.
    layout->addWidget(link, 0, 0);
    // The button's callback checks this pointer, so a click after the model is gone does nothing.
    // The set is captured by value and does not depend on m_sets.
    const QPointer<CatalogBrowserViewModel> model(&m_model);
    auto* edit = new CatalogSetEditButton(
        [model, set] {
            if (model) {
                model->setActions().presentEditor(set);
            }
        },
        item);
    edit->setObjectName("catalogBrowser.setEditButton");
    if (grid) {
        // A grid layout has no margin for a single item, so a holder widget keeps the button 8
        // pixels from the tile's edges.
        auto* corner = new QWidget(item);
        auto* padding = new QHBoxLayout(corner);
        padding->setContentsMargins(8, 8, 8, 8);
        padding->addWidget(edit);
        layout->addWidget(corner, 0, 0, Qt::AlignTop | Qt::AlignTrailing);
    } else {
        layout->addWidget(edit, 0, 0, Qt::AlignVCenter | Qt::AlignTrailing);
    }
    item->setContextMenuPolicy(Qt::CustomContextMenu);
    // The actions are built anew at each opening, so a resync that has begun since the last one
    // shows as disabled. The menu owns them, and they go when the handler ends. With the item as
    // context, the connection ends with it.
    connect(item, &QWidget::customContextMenuRequested, item, [this, item, set](const QPoint& position) {
        QMenu menu(item);
        for (QAction* action : setActions(m_model, set, m_panels, &menu)) {
            menu.addAction(action);
        }
        menu.exec(item->mapToGlobal(position));
    });
    return item;
}

// Gives the set's menu in display order: edit, resync, a divider, replace image and, for a set
// with its own logo, remove image. The owner is the parent of each action and the context of its
// connection, so it decides how long they live. Without set editing the list is empty.
std::vector<QAction*> CatalogSetCollection::setActions(CatalogBrowserViewModel& model, const ExpansionSet& set,
                                                       TessavaneFilePanels* panels, QObject* owner)
{
    if (!model.setActions().setEditingAvailable()) {
        return {};
    }
    // The actions can outlive the model, so each handler checks this pointer before it uses it.
    const QPointer<CatalogBrowserViewModel> guarded(&model);
    std::vector<QAction*> actions;

    auto* edit = new QAction(localizedText("sets.edit_set"), owner);
    edit->setObjectName("sets.edit_set");
    QObject::connect(edit, &QAction::triggered, owner, [guarded, set] {
        if (guarded) {
            guarded->setActions().presentEditor(set);
        }
    });
    actions.push_back(edit);

    auto* resync = new QAction(localizedText("sets.resync_from_tcgdex"), owner);
    resync->setObjectName("sets.resync_from_tcgdex");
    // Decided once, when the action is made: an action kept longer does not follow a resync that
    // starts or ends later.
    resync->setEnabled(!model.setActions().resyncingSetIDs().contains(set.id));
    QObject::connect(resync, &QAction::triggered, owner, [guarded, set] {
        if (guarded) {
            detached(guarded->setActions().resync(set), "resync a set");
        }
    });
    actions.push_back(resync);

    auto* divider = new QAction(owner);
    divider->setSeparator(true);
    actions.push_back(divider);

    auto* replace = new QAction(localizedText("sets.replace_image"), owner);
    replace->setObjectName("sets.replace_image");
    replace->setEnabled(panels != nullptr);
    // The panels are held as a plain pointer, so they must outlive the action; the check covers
    // just the case where none were given.
    QObject::connect(replace, &QAction::triggered, owner, [guarded, set, panels] {
        if (guarded && panels) {
            chooseSetImage(*guarded, set, *panels);
        }
    });
    actions.push_back(replace);

    // There is something to remove only when the set has a local logo, so the action is left out
    // otherwise instead of being disabled.
    if (set.hasLocalLogoOverride()) {
        auto* remove = new QAction(localizedText("sets.remove_local_image"), owner);
        remove->setObjectName("sets.remove_local_image");
        QObject::connect(remove, &QAction::triggered, owner, [guarded, set] {
            if (guarded) {
                detached(guarded->setActions().removeLocalImage(set), "remove a set's custom logo");
            }
        });
        actions.push_back(remove);
    }
    return actions;
}

// Asks for a file, reads it whole and starts the import in the background. Cancelling the panel,
// or a file that cannot be opened or read, ends the call before the import starts and leaves the
// set as it was.
void CatalogSetCollection::chooseSetImage(CatalogBrowserViewModel& model, const ExpansionSet& set,
                                          TessavaneFilePanels& panels)
{
    const auto chosen = panels.openFile({FileContentType::png, FileContentType::jpeg, FileContentType::webp,
                                         FileContentType::heic, FileContentType::image},
                                        false);
    if (!chosen) {
        return;
    }
    QFile file(QString::fromStdString(chosen->string()));
    if (!file.open(QIODevice::ReadOnly)) {
        return;
    }
    const QByteArray bytes = file.readAll();
    // readAll() does not report errors itself, so the file is asked afterwards; without this a
    // file read in part would be imported as if complete.
    if (file.error() != QFileDevice::NoError) {
        return;
    }
    std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
    // The path's extension comes with its dot, which is dropped: "logo.PNG" gives "PNG", with its
    // case kept. A file without an extension gives an empty string.
    std::string extension = chosen->extension().string();
    if (!extension.empty() && extension.front() == '.') {
        extension.erase(0, 1);
    }
    // Bytes and extension are moved into the call, so the import does not depend on the locals of
    // this function.
    detached(model.setActions().importLogo(set, std::move(data), std::move(extension)), "import a set logo");
}

CatalogCardResults::CatalogCardResults(CatalogBrowserViewModel& model, std::vector<CatalogCardSummary> cards,
                                       CatalogBrowserOpen open, QWidget* parent)
    : QWidget(parent)
{
    setObjectName("catalogBrowser.cardResults");
    auto* stack = stackLayout(this);
    const CollectionViewStyle style = model.controls().viewStyle();
    CatalogVirtualGrid::Options options;
    options.horizontalPadding = listPadding;
    if (style == CollectionViewStyle::grid) {
        // The width limits let the column width vary between 148 and 210, which is why the tile
        // height below is worked out per width.
        options.minimumColumnWidth = 148;
        options.maximumColumnWidth = 210;
        // One tile measures the height every tile has at a width.
        TzCardTileContent probeContent;
        // Must match cardTileContent(), which shows the set name on each tile; a probe without it
        // could measure too small a height.
        probeContent.showsSetName = true;
        // The height callback shares ownership of the probe and keeps it alive as long as the grid
        // may ask. A std::function needs a copyable capture, which a unique pointer is not.
        auto probe = std::make_shared<TzCardTile>(probeContent);
        options.cellHeight = [probe](int width) { return probe->heightForWidth(width); };
    } else {
        options.rowSpacing = 0;
        // No padding is added here, unlike for series and set rows, because the card rows below
        // are made without extra margins.
        int height = 0;
        if (!cards.empty()) {
            CatalogCardSearchRow probe(cards.front(), model.catalogSets());
            probe.ensurePolished();
            height = probe.sizeHint().height();
        }
        options.cellHeight = [height](int) { return height; };
    }
    m_grid = new CatalogVirtualGrid(std::move(options), this);
    stack->addWidget(m_grid);
    // The first card was needed by the row probe, so the list moves into shared storage only now.
    // The callback then owns what it reads when a cell is made later.
    auto shared = std::make_shared<std::vector<CatalogCardSummary>>(std::move(cards));
    const auto sets = std::make_shared<std::vector<ExpansionSet>>(model.catalogSets());
    m_grid->setCells(static_cast<int>(shared->size()), [shared, sets, style, open](int index) -> QWidget* {
        const CatalogCardSummary& card = (*shared)[static_cast<std::size_t>(index)];
        QWidget* label = nullptr;
        if (style == CollectionViewStyle::grid) {
            label = new TzCardTile(cardTileContent(card));
        } else {
            label = new CatalogCardSearchRow(card, *sets);
        }
        return new CatalogBrowserLink(label, "sets.result_type_card",
                                      openingDestination(open, CatalogBrowserDestination::card(card.id)));
    });
}

} // namespace tessavane
