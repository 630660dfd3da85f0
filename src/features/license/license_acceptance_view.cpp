/*
 * Shows the agreement with Accept and Decline, and a second page for the time after a decline. The
 * buttons call the session, whose phaseChanged and acceptanceSaveFailedChanged signals bring the
 * outcome back to showPhase() and showSaveFailure(). The review page is built from the outside in,
 * because header, links and footer take m_column as parent and the footer attaches its shortcut to
 * m_review. Without a session the review page shows and Accept does nothing. LicenseReviewSheet
 * stands apart and displays the agreement for reading only.
 */
#include "features/license/license_acceptance_view.h"

#include "features/launch/application_launch_session.h"
#include "services/license/license_agreement.h"
#include "services/license/license_document.h"
#include "services/license/product_legal.h"
#include "services/trust_manifest/trust_public_links.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/brand_text_color.h"
#include "ui/theme/tessavane_color.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <string>

namespace tessavane {
namespace {

constexpr int maximumColumnWidth = 720;

QLabel* wrappingLabel(const QString& contents, const char* objectName, QWidget* parent)
{
    auto* label = new QLabel(contents, parent);
    label->setObjectName(objectName);
    label->setWordWrap(true);
    return label;
}

// Scales the size the widget has now, so a second call compounds: 10 pt times 1.8 gives 18 pt, and
// again 32.4 pt. The font must be sized in points, as pointSizeF() returns -1 for one sized in
// pixels.
void scaleFont(QWidget* widget, double factor, bool bold)
{
    QFont font = widget->font();
    font.setPointSizeF(font.pointSizeF() * factor);
    font.setBold(bold);
    widget->setFont(font);
}

QLabel* logo(QWidget* parent)
{
    auto* mark = new QLabel(QStringLiteral("T"), parent);
    mark->setObjectName("license.logo");
    mark->setFixedSize(72, 72);
    mark->setAlignment(Qt::AlignCenter);
    // Lets a screen reader announce the application's name instead of the single letter.
    mark->setAccessibleName(localizedText("app.name", "Tessavane"));
    mark->setStyleSheet(QStringLiteral("QLabel { background: palette(highlight); color: white; border-radius: 16px; "
                                       "font-size: 36px; font-weight: bold; }"));
    return mark;
}

QPlainTextEdit* agreementViewer(const QString& agreementText, QWidget* parent)
{
    auto* viewer = new QPlainTextEdit(parent);
    viewer->setObjectName("license.agreement");
    viewer->setReadOnly(true);
    viewer->setPlainText(agreementText);
    // Must follow setReadOnly(), which sets interaction flags of its own. Keyboard selection lets
    // the text be read through and copied without a mouse.
    viewer->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    viewer->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewer->document()->setDocumentMargin(18);
    viewer->setAccessibleName(localizedText("license.agreement_title", "End-User License Agreement"));
    return viewer;
}

QLabel* link(const QString& label, const std::string& address, const char* objectName, QWidget* parent)
{
    // Both values are escaped, since a quotation mark in the address would otherwise end the href
    // attribute. Passing them to one arg() call fills both markers in a single pass: an address
    // containing %2F stays intact, where chained calls would take its %2 for the label's marker.
    const QString html = QStringLiteral("<a href=\"%1\">%2</a>")
                             .arg(QString::fromStdString(address).toHtmlEscaped(), label.toHtmlEscaped());
    auto* anchor = new QLabel(html, parent);
    anchor->setObjectName(objectName);
    anchor->setTextFormat(Qt::RichText);
    anchor->setTextInteractionFlags(Qt::TextBrowserInteraction);
    // Qt hands a clicked address to the desktop, so web addresses open in the browser and mailto
    // addresses in the mail program.
    anchor->setOpenExternalLinks(true);
    return anchor;
}

} // namespace

LicenseAcceptanceView::LicenseAcceptanceView(ApplicationLaunchSession* session, const QString& agreementText,
                                             std::function<void()> terminate, QWidget* parent)
    : QWidget(parent)
    , m_session(session)
    , m_terminate(std::move(terminate))
{
    setObjectName("license.screen");
    m_states = new QStackedLayout(this);
    // Has to run before the session is read below: it creates the review page, the column and the
    // failure label that showPhase(), resizeEvent() and showSaveFailure() use.
    buildReviewLayout(agreementText);
    m_declined = buildDeclinedState();
    m_states->addWidget(m_review);
    m_states->addWidget(m_declined);
    if (m_session) {
        connect(m_session, &ApplicationLaunchSession::phaseChanged, this, &LicenseAcceptanceView::showPhase);
        connect(m_session, &ApplicationLaunchSession::acceptanceSaveFailedChanged, this,
                &LicenseAcceptanceView::showSaveFailure);
        // The signal reports changes only, so a view created after a failed save has to fetch the
        // current value once.
        showSaveFailure(m_session->acceptanceSaveFailed());
    }
    showPhase();
}

// Below the maximum, 40 pixels are kept free, which centring splits into 20 on each side. A width
// of 500 gives 460, 719 gives 679, 720 and more give 720, and 30 gives 0 instead of a negative
// width.
int LicenseAcceptanceView::columnWidth(int width)
{
    if (width <= 0) {
        return 0;
    }
    if (width >= maximumColumnWidth) {
        return maximumColumnWidth;
    }
    return std::max(0, width - 40);
}

// The column has a fixed width, so it has to be computed again for each new size; the stretches
// beside it take up the rest.
void LicenseAcceptanceView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_column->setFixedWidth(columnWidth(event->size().width()));
}

void LicenseAcceptanceView::buildReviewLayout(const QString& agreementText)
{
    auto* page = new QWidget(this);
    page->setObjectName("license.review");
    m_review = page;
    auto* centring = new QHBoxLayout(page);
    centring->setContentsMargins(0, 0, 0, 0);
    m_column = new QWidget(page);
    m_column->setObjectName("license.column");
    centring->addStretch();
    centring->addWidget(m_column);
    centring->addStretch();

    auto* column = new QVBoxLayout(m_column);
    column->setContentsMargins(0, 24, 0, 24);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    column->addSpacing(12);
    // The only row with a stretch factor: the agreement text takes the spare height while header
    // and footer keep theirs.
    column->addWidget(agreementViewer(agreementText, m_column), 1);
    column->addSpacing(12);
    column->addWidget(buildFooter());
}

QWidget* LicenseAcceptanceView::buildHeader()
{
    auto* header = new QWidget(m_column);
    header->setObjectName("license.header");
    auto* layout = new QVBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(logo(header), 0, Qt::AlignHCenter);
    auto* title =
        wrappingLabel(localizedText("license.welcome_title", "Welcome to Tessavane"), "license.title", header);
    title->setAlignment(Qt::AlignHCenter);
    scaleFont(title, 1.8, true);
    layout->addWidget(title);
    auto* intro =
        wrappingLabel(localizedText("license.intro",
                                    "Please read the license agreement below. You need to accept it to use Tessavane."),
                      "license.intro", header);
    intro->setAlignment(Qt::AlignHCenter);
    followBrandTextColor(intro, &TessavaneColor::textSecondary);
    layout->addWidget(intro);
    // Joins both texts into one name for assistive technology, with a full stop between title and
    // introduction.
    header->setAccessibleName(title->text() + QStringLiteral(". ") + intro->text());
    return header;
}

QWidget* LicenseAcceptanceView::buildFooter()
{
    auto* footer = new QWidget(m_column);
    footer->setObjectName("license.footer");
    auto* layout = new QVBoxLayout(footer);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(buildLinks());

    auto* acknowledge = wrappingLabel(
        localizedText("license.acknowledge", "By choosing Accept you agree to the terms of this license agreement."),
        "license.acknowledge", footer);
    scaleFont(acknowledge, 0.85, false);
    followBrandTextColor(acknowledge, &TessavaneColor::textSecondary);
    layout->addWidget(acknowledge);

    m_saveFailure =
        wrappingLabel(localizedText("license.save_failed", "Your acceptance could not be saved. Please try again."),
                      "license.saveFailure", footer);
    followBrandTextColor(m_saveFailure, &TessavaneColor::error);
    // Hidden until showSaveFailure(true). The label exists from the start, so a failure only has
    // to toggle it.
    m_saveFailure->hide();
    layout->addWidget(m_saveFailure);

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(12);
    auto* declineButton = new QPushButton(localizedText("license.decline", "Decline"), footer);
    declineButton->setObjectName("license.decline");
    auto* acceptButton = new QPushButton(localizedText("license.accept", "Accept"), footer);
    acceptButton->setObjectName("license.accept");
    acceptButton->setDefault(true);
    buttons->addWidget(declineButton);
    buttons->addWidget(acceptButton);
    buttons->addStretch();
    layout->addLayout(buttons);

    connect(declineButton, &QPushButton::clicked, this, &LicenseAcceptanceView::decline);
    // requestAccept() queues the acceptance, so the click handler returns before the phase can
    // change the page.
    connect(acceptButton, &QPushButton::clicked, this, [this] {
        if (m_session) {
            m_session->requestAccept();
        }
    });
    // Qt gives a default button its Return key handling only inside a QDialog, and this view is a
    // plain QWidget, so an action supplies the keys. Return is the main key and Enter the one on
    // the keypad; Qt treats them as two keys.
    auto* acceptByKey = new QAction(m_review);
    acceptByKey->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    // Limits the keys to focus within the review page, so pressing Return on the declined page
    // does not accept through this action.
    acceptByKey->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // Goes through click(), so the keys follow the same path as the mouse and have no effect while
    // the button is disabled.
    connect(acceptByKey, &QAction::triggered, acceptButton, &QPushButton::click);
    m_review->addAction(acceptByKey);
    return footer;
}

QWidget* LicenseAcceptanceView::buildLinks()
{
    auto* links = new QWidget(m_column);
    links->setObjectName("license.links");
    auto* layout = new QVBoxLayout(links);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    const TrustPublicLinks publicLinks = TrustPublicLinks::builtIn(LicenseDocument::mainResource("app/manifest.json"));
    // The agreement link is present in any case: without an address in the manifest's links, the
    // official one is used.
    layout->addWidget(link(localizedText("license.view_online", "View the license agreement online"),
                           publicLinks.license.value_or(LicenseAgreement::officialURL()), "license.link.viewOnline",
                           links));
    // Leaves out the whole link when there is no address, so no label appears that leads nowhere.
    const auto addOptional = [&](const QString& label, const std::optional<std::string>& address, const char* name) {
        if (address) {
            layout->addWidget(link(label, *address, name, links));
        }
    };
    addOptional(localizedText("trust_release.terms", "Terms of Use"), publicLinks.terms, "license.link.terms");
    addOptional(localizedText("license.privacy_policy", "Privacy Policy"), publicLinks.privacy, "license.link.privacy");
    addOptional(localizedText("license.support", "Support"), publicLinks.support, "license.link.support");
    layout->addWidget(link(localizedText("license.contact_support", "Email support"), ProductContact::supportMailto(),
                           "license.link.supportMail", links));
    layout->addWidget(link(localizedText("license.contact_privacy", "Email privacy questions"),
                           ProductContact::privacyMailto(), "license.link.privacyMail", links));
    return links;
}

QWidget* LicenseAcceptanceView::buildDeclinedState()
{
    auto* page = new QWidget(this);
    page->setObjectName("license.declined");
    auto* outer = new QHBoxLayout(page);
    auto* box = new QWidget(page);
    box->setMaximumWidth(maximumColumnWidth);
    outer->addStretch();
    // With the stretch factor of 1 the box takes the available width up to its maximum, and the
    // stretches on both sides share what is left over.
    outer->addWidget(box, 1);
    outer->addStretch();

    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(24);
    layout->addStretch();
    layout->addWidget(logo(box), 0, Qt::AlignHCenter);
    auto* title =
        wrappingLabel(localizedText("license.declined_title",
                                    "You declined the license agreement. Tessavane cannot be used without it."),
                      "license.declined.title", box);
    title->setAlignment(Qt::AlignHCenter);
    scaleFont(title, 1.6, true);
    layout->addWidget(title);

    auto* buttons = new QVBoxLayout();
    buttons->setSpacing(12);
    auto* review = new QPushButton(localizedText("license.review_agreement", "Review the Agreement"), box);
    review->setObjectName("license.declined.review");
    auto* accept = new QPushButton(localizedText("license.accept", "Accept"), box);
    accept->setObjectName("license.declined.accept");
    buttons->addWidget(review, 0, Qt::AlignHCenter);
    buttons->addWidget(accept, 0, Qt::AlignHCenter);
    layout->addLayout(buttons);
    layout->addStretch();

    connect(review, &QPushButton::clicked, this, [this] {
        if (m_session) {
            m_session->reviewAgreementAgain();
        }
    });
    // Accepting here needs no detour through the review. If the record cannot be saved, the
    // session moves to reviewingLicense, which brings up the page that holds the failure label.
    connect(accept, &QPushButton::clicked, this, [this] {
        if (m_session) {
            m_session->requestAccept();
        }
    });
    return page;
}

// Phases other than licenseDeclined, bootstrapping included, show the review page, and so does a
// missing session.
void LicenseAcceptanceView::showPhase()
{
    const bool declined = m_session && m_session->phase() == ApplicationLaunchSession::Phase::licenseDeclined;
    m_states->setCurrentWidget(declined ? m_declined : m_review);
}

void LicenseAcceptanceView::showSaveFailure(bool failed)
{
    m_saveFailure->setVisible(failed);
}

// The session is told first, so its container is released and the phase is licenseDeclined before
// the callback runs. If the application keeps running, the declined page is already in place.
void LicenseAcceptanceView::decline()
{
    if (m_session) {
        m_session->declineCurrentAgreement();
    }
    if (m_terminate) {
        m_terminate();
    }
}

// Needs no session and loads the agreement text itself, whereas the acceptance view is handed its
// text by the caller.
LicenseReviewSheet::LicenseReviewSheet(std::function<void()> dismiss, QWidget* parent)
    : QWidget(parent)
{
    setObjectName("license.reviewSheet");
    setWindowTitle(localizedText("license.agreement_title", "End-User License Agreement"));
    setMinimumSize(560, 480);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(agreementViewer(QString::fromStdString(LicenseDocument::mainText()), this), 1);
    auto* done = new QPushButton(localizedText("settings.done", "Done"), this);
    done->setObjectName("license.reviewSheet.done");
    layout->addWidget(done, 0, Qt::AlignRight);
    // The sheet does not close itself: Done only runs the callback, so whoever created the sheet
    // decides how it goes away. With an empty callback the button has no effect.
    connect(done, &QPushButton::clicked, this, [dismiss = std::move(dismiss)] {
        if (dismiss) {
            dismiss();
        }
    });
}

} // namespace tessavane
