/*
 * Draws two parts of the card page: the row of logo links, and the notice shown when the artwork
 * is not on disk. The row makes one button per planned mark; each button has no size until its
 * logo's load controller reports a change and the logo can be shown. The notice is built either
 * for downloading or for offering the download, and chooses between one row and a stack whenever
 * its width changes. Neither widget loads or navigates by itself: clicks go to the callbacks given
 * at construction.
 */
#include "features/card_details/card_details_release_artwork_view.h"

#include "features/artwork/catalog_image_view.h"
#include "features/artwork/catalog_logo_artwork.h"
#include "ui/layout/card_detail_containers.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/brand_text_color.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace tessavane {
namespace {

constexpr int logoWidth = 108;
constexpr int logoHeight = 66;

// Looks only at the mark's artwork, while the click target comes from its destination. The two are
// read separately, so a link may show one logo and open the other's page.
CatalogLogoArtworkConfiguration logoConfiguration(const CatalogCardDetail& catalog,
                                                  CardDetailsReleaseMark::Artwork artwork)
{
    CatalogLogoArtworkConfiguration configuration;
    if (artwork == CardDetailsReleaseMark::Artwork::set) {
        configuration.remoteURL = catalog.set.logoRemoteURL;
        configuration.relativePath = catalog.set.artworkRelativePath();
        configuration.kind = ImageKind::setLogo;
    } else {
        configuration.remoteURL = catalog.series.logoRemoteURL;
        // The series path is put together here, while the set supplies its own: a series id of
        // "abc" gives "Images/Series/abc/logo.png".
        configuration.relativePath = "Images/Series/" + catalog.series.id.rawValue() + "/logo.png";
        configuration.kind = ImageKind::seriesLogo;
    }
    // Opening a card page never starts a logo download; the link's own label speaks for the logo.
    configuration.allowsRemoteFetch = false;
    configuration.decorative = true;
    configuration.showsChrome = false;
    configuration.accessibilityLabel = "accessibility.set_logo";
    return configuration;
}

} // namespace

// The catalog reference is needed only during construction: the marks, labels and destinations are
// all worked out here, and the widget has no way to take another card later.
CardDetailsReleaseArtwork::CardDetailsReleaseArtwork(const CatalogCardDetail& catalog,
                                                     CatalogNavigationClient navigation, QWidget* parent,
                                                     std::shared_ptr<const CatalogImageLoading> loading)
    : QWidget(parent)
    , m_marks(CardDetailsReleaseArtworkPlan::marks(catalog.set.name, catalog.series.name, catalog.set.logoRemoteURL,
                                                   catalog.series.logoRemoteURL))
{
    setObjectName(QStringLiteral("cardDetails.releaseArtwork"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    for (const CardDetailsReleaseMark& mark : m_marks) {
        const bool opensSet = mark.destination == CardDetailsReleaseMark::Destination::set;
        auto* link = new QPushButton(this);
        link->setObjectName(opensSet ? QStringLiteral("cardDetails.set") : QStringLiteral("cardDetails.series"));
        link->setFlat(true);
        link->setFocusPolicy(Qt::NoFocus);
        // No size until its logo is on hand: the link stays shown, so the logo loads, but a logo that is not on disk
        // (the page never downloads one) leaves no empty frame.
        link->setFixedSize(0, 0);
        link->setAccessibleName(QString::fromStdString(CardDetailsReleaseArtworkPlan::accessibilityLabel(
            catalog.set.name, catalog.series.name, mark.destination)));
        link->setToolTip(localizedText(opensSet ? "card.view_set" : "card.view_series"));
        auto* logo = new CatalogLogoArtwork(link, loading);
        logo->setConfiguration(logoConfiguration(catalog, mark.artwork));
        // The logo fills the button through the frame layout, so without this the mouse press
        // would land on the logo instead of the link.
        logo->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The link is the connection's context, so the handler goes away with it. It runs on each
        // reported change and can also shrink the link back to nothing if the logo is no longer
        // shown.
        connect(&logo->imageView()->controller(), &CatalogImageLoadController::changed, link,
                [link, logo] { link->setFixedSize(logo->showsLogo() ? QSize(logoWidth, logoHeight) : QSize(0, 0)); });
        auto* frame = new QHBoxLayout(link);
        frame->setContentsMargins(0, 0, 0, 0);
        frame->addWidget(logo);
        // Worked out now and captured by value, so a click never reaches back to the catalog
        // reference passed to the constructor.
        const CatalogBrowserDestination destination = opensSet ? CatalogBrowserDestination::set(catalog.set.id)
                                                               : CatalogBrowserDestination::series(catalog.series.id);
        connect(link, &QPushButton::clicked, this, [navigation, destination] {
            // An empty navigation callback makes the click do nothing; calling an empty
            // std::function would throw.
            if (navigation.open) {
                navigation.open(destination);
            }
        });
        row->addWidget(link, 0, Qt::AlignVCenter);
        // One link is added per mark, so links()[i] belongs to marks()[i].
        m_links.push_back(link);
    }
}

// isDownloading decides for the widget's whole life whether the action is a progress bar or a
// button. When the download starts or ends, the owner has to build a new card.
CardDetailsMissingArtworkCard::CardDetailsMissingArtworkCard(bool isDownloading, std::function<void()> onDownload,
                                                             QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("cardDetails.missingArtwork"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* content = new QWidget;
    m_arrangement = new QBoxLayout(QBoxLayout::LeftToRight, content);
    m_arrangement->setContentsMargins(0, 0, 0, 0);

    const QString title = localizedText("offline_artwork.missing_artwork");
    auto* heading = new QLabel(title, content);
    heading->setObjectName(QStringLiteral("cardDetails.missingArtwork.title"));
    heading->setTextFormat(Qt::PlainText);
    heading->setWordWrap(true);
    heading->setFont(TessavaneTypography::headline());
    followBrandTextColor(heading, &TessavaneColor::textSecondary);
    heading->setAccessibleName(title);
    m_heading = heading;

    if (isDownloading) {
        auto* progress = new QProgressBar(content);
        progress->setObjectName(QStringLiteral("cardDetails.missingArtwork.progress"));
        // Equal minimum and maximum turn the bar into a busy indicator, as no download progress is
        // passed in here.
        progress->setRange(0, 0);
        progress->setTextVisible(false);
        progress->setMaximumWidth(120);
        followBrandColor(progress, QPalette::Highlight, &TessavaneColor::accent);
        progress->setAccessibleName(localizedText("ui.loading"));
        m_action = progress;
    } else {
        const QString buttonTitle = localizedText("offline_artwork.download_missing");
        auto* button = new QPushButton(buttonTitle, content);
        button->setObjectName(QStringLiteral("cardDetails.missingArtwork.download"));
        button->setAccessibleName(buttonTitle);
        button->setToolTip(buttonTitle);
        button->setFocusPolicy(Qt::StrongFocus);
        connect(button, &QPushButton::clicked, this, [onDownload = std::move(onDownload)] {
            if (onDownload) {
                onDownload();
            }
        });
        m_download = button;
        m_action = button;
    }
    m_arrangement->addWidget(m_heading);
    m_arrangement->addWidget(m_action);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new CardChrome(content, 8, this));
    // Gives the notice an arrangement before its first resize event, so isSingleRow() already
    // answers from a measured width.
    chooseArrangement(width());
}

bool CardDetailsMissingArtworkCard::isSingleRow() const
{
    return m_arrangement->direction() == QBoxLayout::LeftToRight;
}

void CardDetailsMissingArtworkCard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    chooseArrangement(width());
}

// Picks the row when heading, gap and action fit inside the padding. With a heading of 120 and an
// action of 90, the row needs 120 + 8 + 90 = 218, so a width of 234 leaves exactly enough and 233
// switches to the stack.
void CardDetailsMissingArtworkCard::chooseArrangement(int width)
{
    // Takes off the padding of 8 on both sides, the same value handed to CardChrome in the
    // constructor; change them together.
    const int available = width - 2 * 8;
    // Measures the text on a single line. The label wraps, so its size hint may describe a
    // wrapped, narrower heading and would let the row win too early.
    const int headingWidth = m_heading->fontMetrics().horizontalAdvance(static_cast<QLabel*>(m_heading)->text());
    const bool fitsOneRow = headingWidth + 8 + m_action->sizeHint().width() <= available;
    // The row keeps a flexible gap of at least 8 between heading and action; the stack puts one above the other.
    while (m_arrangement->count() > 2) {
        // A previous row arrangement left its stretch at index 1, between heading and action. It
        // is removed before every choice, or each resize would add one more; takeAt hands over
        // ownership, hence the delete.
        delete m_arrangement->takeAt(1);
    }
    if (fitsOneRow) {
        m_arrangement->setDirection(QBoxLayout::LeftToRight);
        m_arrangement->setSpacing(8);
        m_arrangement->insertStretch(1, 1);
        m_arrangement->setAlignment(m_heading, Qt::AlignVCenter);
        m_arrangement->setAlignment(m_action, Qt::AlignVCenter);
    } else {
        m_arrangement->setDirection(QBoxLayout::TopToBottom);
        m_arrangement->setSpacing(6);
        m_arrangement->setAlignment(m_heading, Qt::AlignLeft);
        m_arrangement->setAlignment(m_action, Qt::AlignLeft);
    }
}

} // namespace tessavane
