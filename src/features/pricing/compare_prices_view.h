#pragma once

#include "features/pricing/compare_prices_view_model.h"
#include "ui/platform/external_link_opener.h"

#include <QWidget>

#include <vector>

class QAbstractButton;
class QCheckBox;
class QVBoxLayout;

namespace tessavane {

// The page that sets one card's stored prices side by side: a reference card per marketplace that prices (or has a
// snapshot anyway) with its figures and its product or search link, the listings with a raw and a graded filter,
// and a search-link row per marketplace with listings. Loads each time it comes on screen. Links open only http and
// https addresses, through the one external opener.
class ComparePricesView : public QWidget {
    Q_OBJECT

public:
    ComparePricesView(CardID cardID, std::optional<PricingScreenDependencies> dependencies,
                      ExternalLinkOpener openLink = desktopLinkOpener(), QWidget* parent = nullptr);

    ComparePricesViewModel& model() const { return *m_model; }
    QString navigationTitle() const;
    // The links in page order: the reference cards', the listings', then the search-link rows'.
    std::vector<QAbstractButton*> links() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuildReferences();
    void rebuildListings();
    QAbstractButton* linkButton(const QString& text, const std::string& url, QWidget* parent);

    ComparePricesViewModel* m_model;
    ExternalLinkOpener m_openLink;
    QWidget* m_references = nullptr;
    QWidget* m_listings = nullptr;
    QWidget* m_searchLinks = nullptr;
    QCheckBox* m_raw = nullptr;
    QCheckBox* m_graded = nullptr;
};

} // namespace tessavane
