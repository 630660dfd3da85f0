/*
 * Builds the card of one evolution family from an evaluation that the card owns: heading, stages
 * with arrows between them, progress lines and, when they apply, the find-mine block and the
 * wishlist button. The widgets are made once, in the constructor. Chain places the stages by hand
 * and shares the stage list, the arrow list and the artwork centre with the card. On a resize it
 * places the stages, reports where their artwork is centred, and then sets the arrows from the
 * value the card stored. A click on a stage ends in press, which picks the handler to call.
 */
#include "features/evolution/evolution_family_card.h"

#include "features/artwork/catalog_image_view.h"
#include "features/evolution/evolution_family_card_presentation.h"
#include "foundation/localization/l10n.h"
#include "models/artwork/catalog_artwork_path.h"
#include "models/catalog/catalog_artwork_paths.h"
#include "ui/components/desktop_brand_label.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/brand_text_color.h"
#include "ui/theme/symbol_icons.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_surface.h"
#include "ui/theme/tessavane_typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tessavane {
namespace {

namespace Presentation = EvolutionFamilyCardPresentation;

constexpr int familyCardPadding = 12;
constexpr int familyCardSpacing = 16;
// Three stages side by side take 3 × 140 + 2 × 28 = 476. The artwork leaves 10 free on either side
// of its stage, and its 120 × 168 is exactly the 5:7 given to the image view.
constexpr int familyStageWidth = 140;
constexpr int familyArtworkWidth = 120;
constexpr int familyArtworkHeight = 168;
constexpr int familyArrowBoxWidth = 28;
// The height kept free between two stages of a column. The arrow's 18 are centred in it, so it
// starts 11 below the upper stage.
constexpr int familyDownArrowHeight = 40;
constexpr int familyArrowGlyph = 18;
constexpr qreal familyArtworkRadius = 8;

// Works on a copy, so the font passed in keeps its own weight.
QFont familyFont(QFont font, QFont::Weight weight)
{
    font.setWeight(weight);
    return font;
}

// A limit above 1 turns word wrap on; with 1 the text stays on one line. The label lets the mouse
// through, so a click on a stage's text reaches the stage button.
QLabel* familyLine(const QString& text, const QFont& font, QColor (*color)(), int maximumLines, QWidget* parent)
{
    auto* label = desktopBrandLabel(text, font, color, parent);
    label->setWordWrap(maximumLines > 1);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// A symbol and a text on one row.
QWidget* familyIconRow(const std::string& symbol, const QString& text, const QFont& font, QColor (*color)(),
                       int maximumLines, QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* icon = new QLabel(row);
    // The icon is as high as one line of the font. Aligned to the top, it stays beside the first
    // line when the text wraps.
    const int size = QFontMetrics(font).height();
    icon->setPixmap(symbolPixmap(symbol, size, color()));
    icon->setFixedSize(size, size);
    icon->setAccessibleName(QString());
    layout->addWidget(icon, 0, Qt::AlignTop);
    layout->addWidget(familyLine(text, font, color, maximumLines, row), 1);
    return row;
}

// The stage's picture or its placeholder, 120 × 168 in a 140-point box, with the stage's border over it.
class EvolutionStageArtwork final : public QWidget {
public:
    // The border is dashed when the stage has no card that is limited to a single species. That
    // includes a stage without cards, as none_of is true for an empty range. Two multi-species
    // cards give a dashed border; adding one that is not multi-species makes it solid.
    EvolutionStageArtwork(const EvolutionStagePresentation& stage, bool emphasized, QWidget* parent)
        : QWidget(parent)
        , m_emphasized(emphasized)
        , m_dashed(std::none_of(stage.cards().begin(), stage.cards().end(),
                                [](const auto* card) { return !card->isMultiSpecies; }))
    {
        setObjectName(QStringLiteral("evolution.stageArtwork"));
        setFixedSize(familyStageWidth, familyArtworkHeight);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Without m_picture, paintEvent draws the placeholder instead. The representative is
        // dereferenced unchecked, so showsArtwork may be true only for a stage that has one.
        if (Presentation::showsArtwork(stage)) {
            m_picture = new CatalogImageView(this);
            m_picture->setObjectName(QStringLiteral("evolution.stagePicture"));
            m_picture->setConfiguration(configuration(*stage.representative()));
            m_picture->setGeometry(pictureRect().toRect());
            m_picture->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        // A widget's own painting lies beneath its children, so a border drawn by this class
        // itself would vanish under the picture. The overlay is a child too, and is created last
        // so that it stacks above the picture.
        m_border = new BorderOverlay(this);
        m_border->setGeometry(rect());
    }

    bool showsPicture() const { return m_picture != nullptr; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (m_picture) {
            return;
        }
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(pictureRect(), familyArtworkRadius, familyArtworkRadius);
        painter.fillPath(path, TessavaneColor::artworkWell());
        const int glyph = QFontMetrics(TessavaneTypography::title2()).height();
        const QPixmap symbol = symbolPixmap("square.dashed", glyph, TessavaneColor::textMuted());
        // Centred in the picture area, whose middle is at (70, 84): a glyph 24 high is drawn from
        // (58, 72).
        painter.drawPixmap(QPointF(pictureRect().center().x() - glyph / 2.0, pictureRect().center().y() - glyph / 2.0),
                           symbol);
    }

private:
    class BorderOverlay final : public QWidget {
    public:
        explicit BorderOverlay(EvolutionStageArtwork* artwork)
            : QWidget(artwork)
            , m_artwork(artwork)
        {
            setAttribute(Qt::WA_TransparentForMouseEvents);
        }

    protected:
        void paintEvent(QPaintEvent*) override
        {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            const qreal width = m_artwork->m_emphasized ? 2 : 1;
            QPen pen(m_artwork->m_emphasized ? TessavaneColor::textPrimary() : TessavaneColor::border(), width);
            // A flat cap ends a dash where the pattern says. A square or round one would add half
            // a pen width at both ends and eat into the gaps.
            pen.setCapStyle(Qt::FlatCap);
            pen.setJoinStyle(Qt::MiterJoin);
            pen.setMiterLimit(10);
            if (m_artwork->m_dashed) {
                // Qt counts dash lengths in pen widths. Dividing by the width keeps dashes of 5
                // and gaps of 4 for both borders: at width 2 the pattern is 2.5 and 2.
                pen.setDashPattern({5 / width, 4 / width});
            }
            painter.setPen(pen);
            // A stroke is centred on its path, so the path moves in by half the width to stay
            // inside the picture area. At width 2 the path measures 118 × 166 and the outer edge
            // of the stroke 120 × 168.
            const QRectF inset = pictureRect().adjusted(width / 2, width / 2, -width / 2, -width / 2);
            painter.drawRoundedRect(inset, familyArtworkRadius, familyArtworkRadius);
        }

    private:
        EvolutionStageArtwork* m_artwork;
    };

    // Shared by the picture, the placeholder and the border. They line up because the overlay
    // covers the whole artwork widget and so has the same origin.
    static QRectF pictureRect()
    {
        return {(familyStageWidth - familyArtworkWidth) / 2.0, 0, familyArtworkWidth, familyArtworkHeight};
    }

    static CatalogImageViewConfiguration configuration(const EvolutionCardRecord& card)
    {
        CatalogImageViewConfiguration configuration;
        configuration.remoteURL = card.imageURL;
        configuration.relativePath = CatalogArtworkPaths::relativePath(card.id, ImageKind::cardSmall);
        configuration.siblingRelativePath = CatalogArtworkPaths::relativePath(card.id, ImageKind::cardLarge);
        // The kind follows from the path; one that does not parse is treated as the small kind it
        // was built for.
        const auto parsed = CatalogArtworkPath::parse(configuration.relativePath);
        configuration.kind = parsed ? parsed->kind : ImageKind::cardSmall;
        configuration.aspectRatio = 5.0 / 7.0;
        configuration.scale = CatalogImageScale::fill;
        configuration.showsUnavailableCaption = false;
        configuration.allowsRemoteFetch = true;
        configuration.fallbackPolicy = CardArtworkFallbackPolicy::catalogOnly;
        configuration.missingPlaceholder = MissingCatalogArtworkPlaceholder::generic();
        configuration.previewMaxPixel = 360;
        configuration.debugScreen = "EvolvedPokemon";
        configuration.requestPriority = CatalogRequestPriority::interactive;
        configuration.fitAlignment = Qt::AlignCenter;
        return configuration;
    }

    // The overlay reads both flags through its artwork pointer each time it paints.
    bool m_emphasized;
    bool m_dashed;
    CatalogImageView* m_picture = nullptr;
    BorderOverlay* m_border = nullptr;
};

QWidget* familyMetaColumn(const EvolutionStagePresentation& stage, const EvolutionCompletionKind& scope,
                          QWidget* parent)
{
    auto* column = new QWidget(parent);
    column->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    using Style = Presentation::MetaRow::Style;
    for (const auto& row : Presentation::metaRows(stage, scope)) {
        const QString text = QString::fromStdString(row.text);
        // Each style except caption dereferences the symbol unchecked, so metaRows has to supply
        // one for those rows.
        switch (row.style) {
        // Both status styles are drawn alike: demi-bold, in the primary text colour and with the
        // row's own line limit.
        case Style::status:
        case Style::plainStatus:
            layout->addWidget(familyIconRow(*row.symbol, text,
                                            familyFont(TessavaneTypography::caption(), QFont::DemiBold),
                                            &TessavaneColor::textPrimary, row.maximumLines, column));
            break;
        // A label row stays on one line; its maximumLines is not consulted.
        case Style::label:
            layout->addWidget(familyIconRow(*row.symbol, text, TessavaneTypography::caption(),
                                            &TessavaneColor::textSecondary, 1, column));
            break;
        case Style::caption:
            layout->addWidget(familyLine(text, TessavaneTypography::caption(), &TessavaneColor::textSecondary,
                                         row.maximumLines, column));
            break;
        }
    }
    return column;
}

// The glyph is centred across whatever width Chain gives the label: 28 for a right arrow, 140 for
// a down arrow. In a column that puts it at 70, under the middle of the artwork.
QLabel* familyArrow(const char* symbol, QWidget* parent)
{
    auto* arrow = new QLabel(parent);
    arrow->setObjectName(QStringLiteral("evolution.arrow"));
    arrow->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    arrow->setPixmap(symbolPixmap(symbol, familyArrowGlyph, TessavaneColor::textSecondary()));
    arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    return arrow;
}

} // namespace

// The same four parts are built first and then arranged in one of two ways. Compact stacks them in
// a fixed width of 140, for a chain laid out in a row. Otherwise the artwork stands on the left
// and the texts take the remaining width, for a chain laid out in a column.
EvolutionStageButton::EvolutionStageButton(const EvolutionFamilyEvaluation& evaluation,
                                           const EvolutionStagePresentation& stage, bool compact, QWidget* parent)
    : QAbstractButton(parent)
    , m_emphasized(Presentation::isEmphasized(evaluation, stage))
{
    setObjectName(QStringLiteral("evolution.stage.") + QString::fromStdString(stage.id().rawValue()));
    setAccessibleName(QString::fromStdString(Presentation::stageAccessibility(evaluation, stage)));
    setCursor(Qt::PointingHandCursor);
    QSizePolicy policy(compact ? QSizePolicy::Fixed : QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The name can wrap onto more lines, so the height of a stage depends on its width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    auto* label = familyLine(QString::fromStdString(Presentation::stageLabel(stage.species().stageLabel)),
                             familyFont(TessavaneTypography::caption(), QFont::DemiBold),
                             &TessavaneColor::textSecondary, 1, this);
    const QFont nameBase = compact ? TessavaneTypography::caption() : TessavaneTypography::body();
    auto* name = familyLine(QString::fromStdString(Presentation::displayName(stage)),
                            familyFont(nameBase, m_emphasized ? QFont::Bold : QFont::DemiBold),
                            &TessavaneColor::textPrimary, 2, this);
    name->setObjectName(QStringLiteral("evolution.stageName"));
    auto* artwork = new EvolutionStageArtwork(stage, m_emphasized, this);
    // Kept so that Chain can measure the middle of the artwork once the stage is laid out.
    m_artworkBox = artwork;
    m_showsPicture = artwork->showsPicture();
    QWidget* meta = familyMetaColumn(stage, evaluation.scoped.kind, this);

    if (compact) {
        setFixedWidth(familyStageWidth);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(6);
        // The label has one line in each stage, so the artwork under it starts at the same height
        // across the row and one arrow position fits them all.
        layout->addWidget(label);
        layout->addWidget(artwork);
        layout->addWidget(name);
        layout->addWidget(meta);
        // Extra height goes below the facts, so the artwork keeps its place in every stage of the row.
        layout->addStretch(1);
        return;
    }
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(artwork, 0, Qt::AlignTop);
    auto* text = new QVBoxLayout();
    text->setSpacing(4);
    text->addWidget(label);
    text->addWidget(name);
    text->addWidget(meta);
    text->addStretch(1);
    layout->addLayout(text, 1);
}

QSize EvolutionStageButton::sizeHint() const
{
    return layout()->sizeHint();
}

QSize EvolutionStageButton::minimumSizeHint() const
{
    return layout()->minimumSize();
}

// Asks the layout, so the wrapped name and the facts count. Chain passes 140 in a row and its own
// full width in a column.
int EvolutionStageButton::heightForWidth(int width) const
{
    return layout()->totalHeightForWidth(width);
}

void EvolutionStageButton::paintEvent(QPaintEvent*)
{
    if (hasFocus()) {
        QPainter painter(this);
        painter.setPen(QPen(TessavaneColor::accent(), 1));
        // With a pen of width 1, the right and bottom lines fall one pixel outside the rectangle
        // passed in. Taking 1 off both keeps all four sides of the focus frame visible.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

// The stages and their arrows, laid out by hand so the right arrows meet the artwork centres.
class EvolutionFamilyCard::Chain final : public QWidget {
public:
    // The stage and arrow lists are still empty at this point. The chain reads them through m_card
    // whenever it measures or places, so it needs no notice when the card fills them.
    explicit Chain(EvolutionFamilyCard* card)
        : QWidget(card)
        , m_card(card)
    {
        setObjectName(QStringLiteral("evolution.chain"));
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    QSize sizeHint() const override
    {
        // A column has no natural width, so three stage widths, 420, serve as the starting value.
        // The false makes arrange measure only.
        const int width = m_card->m_horizontal ? horizontalWidth() : familyStageWidth * 3;
        return {width, arrange(width, false)};
    }
    // A row cannot become narrower, because its stages have a fixed width; a column can shrink to
    // one stage width. The height is left to heightForWidth.
    QSize minimumSizeHint() const override { return {m_card->m_horizontal ? horizontalWidth() : familyStageWidth, 0}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return arrange(width, false); }

protected:
    // The chain has no layout of its own, so this is where its children get their geometry.
    void resizeEvent(QResizeEvent*) override { arrange(width(), true); }

private:
    int horizontalWidth() const
    {
        const auto stages = static_cast<int>(m_card->m_stages.size());
        // The max covers a family without stages, where minus one arrow would give a negative
        // width. One stage gives 140, two give 308 and three give 476.
        return stages * familyStageWidth + std::max(stages - 1, 0) * familyArrowBoxWidth;
    }

    // The height of the chain at `width`; with `apply`, places the stages and arrows and reports the artwork centre.
    int arrange(int width, bool apply) const
    {
        const auto& stages = m_card->m_stages;
        const auto& arrows = m_card->m_arrows;
        int height = 0;
        // In a row the given width plays no part: stages start at 0, 168 and 336, and the arrows
        // fill the gaps at 140 and 308.
        if (m_card->m_horizontal) {
            int x = 0;
            std::optional<double> center;
            for (std::size_t index = 0; index < stages.size(); ++index) {
                const int stageHeight = stages[index]->heightForWidth(familyStageWidth);
                height = std::max(height, stageHeight);
                if (apply) {
                    stages[index]->setGeometry(x, 0, familyStageWidth, stageHeight);
                    // Setting the geometry may leave the stage's inner layout for later.
                    // Activating it now makes the artwork position read next the current one.
                    stages[index]->layout()->activate();
                    const QWidget* box = stages[index]->artworkBox();
                    // Each stage overwrites the value, so the centre of the last one is reported.
                    center = box->y() + box->height() / 2.0;
                }
                x += familyStageWidth;
                if (index + 1 < stages.size()) {
                    x += familyArrowBoxWidth;
                }
            }
            // Has to come before the arrows, whose top is read from m_artworkCenter. A measuring
            // pass reports nothing and works with the centre stored last.
            if (apply && center) {
                m_card->reportArtworkCenter(*center);
            }
            // With the stored centre at 106 the arrows start at 106 − 9 = 97. A centre below 9
            // would give a negative top and is held at 0.
            const int arrowTop = static_cast<int>(std::max(m_card->m_artworkCenter - familyArrowGlyph / 2.0, 0.0));
            int arrowX = familyStageWidth;
            for (QLabel* arrow : arrows) {
                if (apply) {
                    arrow->setGeometry(arrowX, arrowTop, familyArrowBoxWidth, familyArrowGlyph);
                }
                // Counts the arrow's lower edge as well, so an arrow that reaches below the stages
                // still fits into the chain.
                height = std::max(height, arrowTop + familyArrowGlyph);
                arrowX += familyStageWidth + familyArrowBoxWidth;
            }
            return height;
        }
        // In a column each stage gets the full width, followed by 40 for its arrow unless it is
        // the last. If the first stage is 168 high, its arrow starts at 179 and the second stage
        // at 208.
        for (std::size_t index = 0; index < stages.size(); ++index) {
            const int stageHeight = stages[index]->heightForWidth(width);
            if (apply) {
                stages[index]->setGeometry(0, height, width, stageHeight);
            }
            height += stageHeight;
            if (index < arrows.size()) {
                if (apply) {
                    arrows[index]->setGeometry(0, height + (familyDownArrowHeight - familyArrowGlyph) / 2,
                                               familyStageWidth, familyArrowGlyph);
                }
                height += familyDownArrowHeight;
            }
        }
        return height;
    }

    EvolutionFamilyCard* m_card;
};

EvolutionFamilyCard::EvolutionFamilyCard(EvolutionFamilyEvaluation evaluation, bool findMine, bool horizontal,
                                         Actions actions, QWidget* parent)
    : QWidget(parent)
    , m_evaluation(std::move(evaluation))
    , m_findMine(findMine)
    , m_horizontal(horizontal)
    , m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("evolution.familyCard"));
    setAccessibleName(QString::fromStdString(m_evaluation.id()));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // A card without a cap stays free to grow with its container.
    if (const auto widest = maximumCardWidth()) {
        setMaximumWidth(*widest);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(familyCardPadding, familyCardPadding, familyCardPadding, familyCardPadding);
    layout->setSpacing(familyCardSpacing);
    buildHeading(layout);
    // Made before the stages and arrows because it is their parent and so owns them; the two lists
    // hold plain pointers.
    m_chain = new Chain(this);
    for (std::size_t index = 0; index < m_evaluation.stages.size(); ++index) {
        // Built from m_evaluation, because the constructor's parameter has been moved from. A
        // horizontal card asks for compact stages.
        auto* stage = new EvolutionStageButton(m_evaluation, m_evaluation.stages[index], m_horizontal, m_chain);
        // The handler keeps the index rather than the stage, and press looks it up in
        // m_evaluation. The stage list must therefore keep its order and size while the card
        // lives.
        connect(stage, &QAbstractButton::clicked, this, [this, index] { press(index); });
        m_stages.push_back(stage);
        // One arrow fewer than stages: three stages get two and a single stage gets none. The
        // arrow at an index follows the stage of the same index, which arrange relies on in a
        // column.
        if (index + 1 < m_evaluation.stages.size()) {
            m_arrows.push_back(familyArrow(m_horizontal ? "arrow.right" : "arrow.down", m_chain));
        }
    }
    layout->addWidget(m_chain);
    buildProgress(layout);
    if (m_findMine) {
        buildFindMine(layout);
    }
    buildWishlist(layout);
    // Spare height gathers below the last block instead of spreading the blocks apart.
    layout->addStretch(1);
}

// Empty means no cap, which is the case for a column and for a family that is not linear.
std::optional<int> EvolutionFamilyCard::maximumCardWidth() const
{
    if (m_horizontal && m_evaluation.family().isLinear) {
        return EvolutionChainLayout::horizontalCardWidth;
    }
    return std::nullopt;
}

void EvolutionFamilyCard::reportArtworkCenter(double center)
{
    // The arrows use the combined value, which need not be the one just reported. An unchanged
    // result ends here without a write.
    const double combined = EvolutionLayoutPreferences::combinedArtworkCenter(m_artworkCenter, center);
    if (combined == m_artworkCenter) {
        return;
    }
    // The chain places its arrows from this value right after reporting it, in the same layout pass.
    m_artworkCenter = combined;
}

void EvolutionFamilyCard::buildHeading(QLayout* layout)
{
    // Without a heading no label is added, since even an empty one would cost the layout's spacing
    // of 16.
    if (const auto heading = Presentation::heading(m_evaluation)) {
        auto* label =
            familyLine(QString::fromStdString(*heading), familyFont(TessavaneTypography::caption(), QFont::DemiBold),
                       &TessavaneColor::textSecondary, 2, this);
        label->setObjectName(QStringLiteral("evolution.familyHeading"));
        layout->addWidget(label);
    }
}

void EvolutionFamilyCard::buildProgress(QLayout* layout)
{
    auto* block = new QWidget(this);
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    if (m_evaluation.family().source == EvolutionRelationshipSource::userDefined) {
        column->addWidget(familyIconRow("person", localizedText("evolution.user_defined_relationship"),
                                        TessavaneTypography::caption(), &TessavaneColor::textMuted, 1, block));
    }
    // The lines below share one widget so that a single accessible name can speak for all of them.
    auto* progress = new QWidget(block);
    progress->setObjectName(QStringLiteral("evolution.familyProgress"));
    progress->setAccessibleName(QString::fromStdString(Presentation::progressAccessibility(m_evaluation)));
    auto* lines = new QVBoxLayout(progress);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(2);
    lines->addWidget(familyLine(QString::fromStdString(Presentation::progress(m_evaluation)),
                                TessavaneTypography::caption(), &TessavaneColor::textSecondary, 1, progress));
    // There are either two scope lines or none. The loop goes over pointers to the pair's strings,
    // which live until the end of this block.
    if (const auto scope = Presentation::scopeLines(m_evaluation)) {
        for (const std::string* text : {&scope->first, &scope->second}) {
            auto* line = familyLine(QString::fromStdString(*text), TessavaneTypography::caption(),
                                    &TessavaneColor::textSecondary, 2, progress);
            line->setObjectName(QStringLiteral("evolution.scopeLine"));
            lines->addWidget(line);
        }
    }
    column->addWidget(progress);
    layout->addWidget(block);
}

void EvolutionFamilyCard::buildFindMine(QLayout* layout)
{
    // Has to live to the end of the method, because the table of lists below points into it.
    const EvolutionFindMySummary summary(m_evaluation);
    auto* block = new QWidget(this);
    block->setObjectName(QStringLiteral("evolution.findMine"));
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    for (const auto& owned : summary.ownedStages) {
        // The quantity fills the %lld. With the wording given here, a stage named A that is owned
        // twice reads "A — You own 2".
        const std::string line =
            owned.name + " \u2014 " + L10n::resolved("evolution.you_own", "You own %lld", {owned.quantity});
        column->addWidget(familyLine(QString::fromStdString(line), TessavaneTypography::caption(),
                                     &TessavaneColor::textPrimary, 2, block));
    }
    const std::pair<const char*, const std::vector<std::string>*> lists[] = {
        {"evolution.earlier_evolution", &summary.earlierNames},
        {"evolution.next_evolution", &summary.nextNames},
        {"evolution.final_evolution", &summary.finalNames},
    };
    for (const auto& [key, names] : lists) {
        // An empty list drops its title as well, so no title stands without names under it.
        if (names->empty()) {
            continue;
        }
        column->addWidget(familyLine(localizedText(key), familyFont(TessavaneTypography::caption(), QFont::DemiBold),
                                     &TessavaneColor::textSecondary, 1, block));
        for (const std::string& name : *names) {
            column->addWidget(familyIconRow("circle", QString::fromStdString(name), TessavaneTypography::caption(),
                                            &TessavaneColor::textPrimary, 1, block));
        }
    }
    layout->addWidget(block);
}

void EvolutionFamilyCard::buildWishlist(QLayout* layout)
{
    // No button appears without a handler or when no card is missing. The missing cards are looked
    // up once, while the card is being built.
    if (!m_actions.onWishlist || m_evaluation.missingWishlistCardIDs().empty()) {
        return;
    }
    auto* button = new QPushButton(localizedText("evolution.add_missing_wishlist"), this);
    button->setObjectName(QStringLiteral("evolution.addMissingWishlist"));
    connect(button, &QPushButton::clicked, this, [this] {
        if (m_actions.onWishlist) {
            m_actions.onWishlist();
        }
    });
    layout->addWidget(button);
}

// click sends the same signal as a press by the user and so ends in press. An index past the last
// stage is ignored.
void EvolutionFamilyCard::openStage(std::size_t stageIndex)
{
    if (stageIndex < m_stages.size()) {
        m_stages[stageIndex]->click();
    }
}

// The index is not checked here; it comes from the handlers connected in the constructor, which
// are made only for existing stages.
void EvolutionFamilyCard::press(std::size_t stageIndex)
{
    const auto& stage = m_evaluation.stages[stageIndex];
    // openedCard is told whether a card handler exists. onOpenCard is then called without a test
    // of its own, so a card may come back only if that handler is set. Without a card, the stage
    // is opened by its id, if onOpen is set.
    if (const auto card = Presentation::openedCard(stage, static_cast<bool>(m_actions.onOpenCard))) {
        m_actions.onOpenCard(*card);
        return;
    }
    if (m_actions.onOpen) {
        m_actions.onOpen(stage.id());
    }
}

// The layout takes off the padding before it asks the chain: a card 500 wide leaves its chain 476,
// just what three stages in a row need.
int EvolutionFamilyCard::heightForWidth(int width) const
{
    return layout()->totalHeightForWidth(width);
}

QSize EvolutionFamilyCard::sizeHint() const
{
    // Where there is no cap, the same width serves only as a preferred starting value, and the
    // height is worked out to match it.
    const int width = maximumCardWidth().value_or(EvolutionChainLayout::horizontalCardWidth);
    return {width, heightForWidth(width)};
}

// Draws only the surface. The blocks are child widgets and appear on top of it.
void EvolutionFamilyCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintTessavaneSurface(painter, QRectF(rect()), TessavaneColor::surfaceElevated(), 12, false);
}

} // namespace tessavane
