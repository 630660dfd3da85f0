/*
 * Builds the review window around a model it does not own: a fixed upper part with the alert,
 * summary and replace-all button, and a scrolled list with one section per candidate. Buttons
 * start model operations and change nothing here themselves. When the model signals a change,
 * rebuild renews the texts and recreates all sections from the current candidates, so no section
 * has to be updated in place.
 */
#include "features/catalog/catalog_release_review_view.h"

#include "features/catalog/catalog_release_review_artwork.h"
#include "features/catalog/catalog_release_review_model.h"
#include "foundation/localization/l10n.h"
#include "ui/concurrency/detached.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/tessavane_typography.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tessavane {

namespace {

QLabel* reviewCaption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(TessavaneTypography::caption());
    label->setWordWrap(true);
    return label;
}

// Looks up a text that takes no arguments; the fallback is passed along with the key.
QString reviewText(std::string_view key, std::string_view fallback)
{
    return QString::fromStdString(L10n::resolved(key, fallback, {}));
}

} // namespace

// The model is held by reference and must outlive the view, whose buttons call it directly. The
// dismiss callback may be empty; the button then does nothing.
CatalogReleaseReviewView::CatalogReleaseReviewView(CatalogReleaseReviewModel& model, std::function<void()> dismiss,
                                                   QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_summary(new QLabel(this))
    , m_replaceAll(new QPushButton(reviewText("catalog_release.replace_all", "Replace all exact matches"), this))
    , m_alert(new QWidget(this))
    , m_alertText(new QLabel(m_alert))
{
    setObjectName(QStringLiteral("catalog.release.review"));
    setWindowTitle(reviewText("catalog_release.review_title", "Official catalog matches"));
    auto* layout = new QVBoxLayout(this);
    auto* done = new QPushButton(localizedText("settings.done"), this);
    done->setObjectName(QStringLiteral("catalog.release.review.done"));
    connect(done, &QPushButton::clicked, this, [dismiss] {
        if (dismiss) {
            dismiss();
        }
    });
    layout->addWidget(done, 0, Qt::AlignRight);

    auto* alertLayout = new QVBoxLayout(m_alert);
    m_alertText->setObjectName(QStringLiteral("text"));
    auto* alertDone = new QPushButton(localizedText("settings.done"), m_alert);
    // Dismissing signals a change and so runs rebuild during this click. That is possible because
    // the alert lies outside the sections, which rebuild deletes at once.
    connect(alertDone, &QPushButton::clicked, this, [this] { m_model.dismissMessage(); });
    alertLayout->addWidget(m_alertText);
    alertLayout->addWidget(alertDone, 0, Qt::AlignLeft);
    m_alert->setObjectName(QStringLiteral("catalog.release.review.alert"));
    layout->addWidget(m_alert);

    m_summary->setWordWrap(true);
    m_summary->setObjectName(QStringLiteral("summary"));
    layout->addWidget(m_summary);
    layout->addWidget(
        reviewCaption(reviewText("catalog_release.preserved",
                                 "Quantity, photos, scans, acquisition dates, notes, decks, and sync state "
                                 "stay with your collection."),
                      this));
    layout->addWidget(reviewCaption(reviewText("catalog_release.replaced",
                                               "Official name, set, collector number, and catalog artwork references "
                                               "replace the provisional catalog metadata."),
                                    this));
    m_replaceAll->setObjectName(QStringLiteral("catalog.release.replace_all"));
    connect(m_replaceAll, &QPushButton::clicked, this,
            [this] { detached(m_model.replaceAll(), "replace all exact catalog matches"); });
    layout->addWidget(m_replaceAll, 0, Qt::AlignLeft);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    auto* content = new QWidget(scroll);
    m_sections = new QVBoxLayout(content);
    // This stretch stays the last item for the life of the view and keeps short lists at the top;
    // rebuild counts on it.
    m_sections->addStretch(1);
    scroll->setWidget(content);
    layout->addWidget(scroll, 1);

    // Connected before the load starts, so its result cannot be missed. The direct rebuild shows
    // what the model already holds, as a load that finds the same candidates sends no signal.
    connect(&model, &CatalogReleaseReviewModel::changed, this, &CatalogReleaseReviewView::rebuild);
    rebuild();
    detached(model.reload(), "load the catalog matches");
}

// Draws everything from the model, so it can run at any time and in any number.
void CatalogReleaseReviewView::rebuild()
{
    // Counts exact matches only. With three candidates of which two are exact, the text says 2
    // while three sections are listed; with none exact, the replace-all button disappears but the
    // sections stay.
    m_summary->setText(QString::fromStdString(L10n::resolved(
        "catalog_release.available", "New official catalog data is available for %lld cards in your collection.",
        {m_model.exactCount()})));
    m_replaceAll->setVisible(m_model.exactCount() > 0);
    m_alert->setVisible(m_model.message().has_value());
    m_alertText->setText(QString::fromStdString(m_model.message().value_or("")));
    // Stops at one item to spare the stretch. With two old sections the count is 3, so two passes
    // remove them. A layout item does not own its widget, hence the two deletions; deleting the
    // widget also removes its buttons and their connections.
    while (m_sections->count() > 1) {
        auto* item = m_sections->takeAt(0);
        delete item->widget();
        delete item;
    }
    // Inserting at the candidate's own index keeps the model's order and leaves the stretch behind
    // the last section.
    for (int index = 0; index < static_cast<int>(m_model.candidates().size()); ++index) {
        m_sections->insertWidget(index, candidateSection(index));
    }
}

// Builds one candidate's section without a parent; inserting it into the layout gives it one. The
// index must be valid for the model's current list.
QWidget* CatalogReleaseReviewView::candidateSection(int index)
{
    const auto& candidate = m_model.candidates()[static_cast<std::size_t>(index)];
    auto* section = new QWidget;
    section->setObjectName(QString::fromStdString("catalog.release.candidate." + candidate.sourceCardID));
    auto* layout = new QVBoxLayout(section);
    layout->addWidget(new QLabel(reviewText("catalog_release.current", "Current card") + QStringLiteral(": ") +
                                     QString::fromStdString(CatalogReleaseReviewModel::currentLine(candidate)),
                                 section));
    // The buttons need their own copy of the id: the candidate reference points into the model's
    // list, which a reload replaces.
    const std::string id = candidate.sourceCardID;
    // Captures by reference, which holds because it is called only while this method runs. The
    // action is taken by value and is what the connection keeps.
    const auto button = [&](std::string_view key, std::string_view fallback, const char* name, auto action) {
        auto* pressed = new QPushButton(reviewText(key, fallback), section);
        pressed->setObjectName(QString::fromLatin1(name));
        connect(pressed, &QPushButton::clicked, this, action);
        layout->addWidget(pressed, 0, Qt::AlignLeft);
    };
    if (candidate.isExact) {
        layout->addWidget(new QLabel(reviewText("catalog_release.official", "Official catalog") + QStringLiteral(": ") +
                                         QString::fromStdString(CatalogReleaseReviewModel::officialLine(candidate)),
                                     section));
        // The artwork widget requires a candidate with an address, so an exact match without one
        // shows only its text line.
        if (CatalogReleaseReviewArtwork::artworkAddress(candidate)) {
            layout->addWidget(new CatalogReleaseReviewArtwork(candidate, section));
        }
        button("catalog_release.replace", "Replace", "replace",
               [this, id] { detached(m_model.replace(id), "replace a card by its official match"); });
    } else {
        // An ambiguous match gets this explanation in place of a replace button, which leaves
        // keeping or putting off as its choices.
        layout->addWidget(reviewCaption(reviewText("catalog_release.ambiguous",
                                                   "More than one official printing matches this card. It will not be "
                                                   "replaced automatically."),
                                        section));
    }
    // Offered for exact and ambiguous matches alike. Both buttons take the same path through the
    // model and differ only in the decision text, which must match what the store expects.
    button("catalog_release.skip", "Keep current data", "skip",
           [this, id] { detached(m_model.decide(id, "skipped"), "keep a card's current data"); });
    button("catalog_release.later", "Later", "later",
           [this, id] { detached(m_model.decide(id, "deferred"), "put off a catalog match"); });
    return section;
}

} // namespace tessavane
