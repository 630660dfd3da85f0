#pragma once

namespace tessavane {

// How the score fusion blends a candidate's metadata and visual scores and lowers contradicted candidates. Fixed at
// start-up; nothing changes them at run time.
struct FusionWeights {
    // The weights of the metadata score and of the visual score.
    struct Blend {
        double metadata = 0;
        double visual = 0;
    };

    Blend strongMetadata;
    Blend moderateMetadata;
    Blend weakMetadata;
    // For a candidate whose reasons show an exact catalog identity.
    Blend identityMetadata;
    // The visual score assumed for a candidate that has none.
    double missingVisualPrior = 0;
    // Kept with the record's defaults; the fusion does not read it.
    Blend defaultBlend;
    // Factors multiplying the fused score of a candidate that contradicts what was read.
    double collectorContradiction = 1;
    // Kept with the record's defaults; the fusion does not read it.
    double regulationContradiction = 1;
    double hpContradiction = 1;
    double stageContradiction = 1;

    // The defaults every fusion service is built with; every blend sums to 1.
    static const FusionWeights& standard();
};

// The weights of the region similarities that make one visual score. There is no shared default: each service
// that builds a fusion gives its own six values. The perceptual hash has no weight.
struct VisualScoringWeights {
    double artwork = 0;
    double wholeCard = 0;
    double footer = 0;
    double header = 0;
    double setSymbol = 0;
    double edition = 0;
};

} // namespace tessavane
