#pragma once

#include "models/evolution/evolution_browser_records.h"

#include <QAbstractButton>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLabel;

namespace tessavane {

// One stage of a family card: a plain button over the stage's label, artwork, name and facts. Compact (a 140-point
// column) in the horizontal chain, wide (artwork beside the text) in the stacked one.
class EvolutionStageButton : public QAbstractButton {
    Q_OBJECT

public:
    EvolutionStageButton(const EvolutionFamilyEvaluation& evaluation, const EvolutionStagePresentation& stage,
                         bool compact, QWidget* parent = nullptr);

    // The 140 × 168 box of the artwork, for the arrows to line up with.
    QWidget* artworkBox() const { return m_artworkBox; }
    // Whether the stage shows its representative's picture rather than the placeholder.
    bool showsPicture() const { return m_showsPicture; }
    bool isEmphasized() const { return m_emphasized; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_artworkBox = nullptr;
    bool m_showsPicture = false;
    bool m_emphasized = false;
};

// One evaluated evolution family as a tile of the browser: the set heading, the stages as a chain (side by side
// with right arrows that line up with the artwork centres, or stacked with down arrows), the progress with the
// set or series coverage, the optional find-mine summary and wishlist button. Lays its chain out itself.
class EvolutionFamilyCard : public QWidget {
    Q_OBJECT

public:
    struct Actions {
        // Absent: no wishlist button.
        std::function<void()> onWishlist;
        // Absent: every press goes to onOpen.
        std::function<void(const CardID&)> onOpenCard;
        std::function<void(const std::optional<PokemonID>&)> onOpen;
    };

    static constexpr double initialArtworkCenter = 112;

    EvolutionFamilyCard(EvolutionFamilyEvaluation evaluation, bool findMine, bool horizontal, Actions actions,
                        QWidget* parent = nullptr);

    const EvolutionFamilyEvaluation& evaluation() const { return m_evaluation; }
    bool isHorizontal() const { return m_horizontal; }
    const std::vector<EvolutionStageButton*>& stageButtons() const { return m_stages; }
    const std::vector<QLabel*>& arrows() const { return m_arrows; }
    // The vertical centre of the stage artwork in the chain, which the right arrows follow.
    double artworkCenter() const { return m_artworkCenter; }
    // A measured centre; 0 or less leaves the held one.
    void reportArtworkCenter(double center);
    // The card's own widest form: 504 points for a linear family side by side, else the whole offered width.
    std::optional<int> maximumCardWidth() const;

    // Presses the stage's button as the user would.
    void openStage(std::size_t stageIndex);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    class Chain;

    void buildHeading(QLayout* layout);
    void buildProgress(QLayout* layout);
    void buildFindMine(QLayout* layout);
    void buildWishlist(QLayout* layout);
    void press(std::size_t stageIndex);

    EvolutionFamilyEvaluation m_evaluation;
    bool m_findMine;
    bool m_horizontal;
    Actions m_actions;
    Chain* m_chain = nullptr;
    std::vector<EvolutionStageButton*> m_stages;
    std::vector<QLabel*> m_arrows;
    double m_artworkCenter = initialArtworkCenter;
};

} // namespace tessavane
