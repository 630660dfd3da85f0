#pragma once

#include "models/catalog/pokemon_type_classification.h"
#include "models/taxonomy/taxonomy_records.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// What to draw when a card has no picture: the symbol of its energy type, the trainer placeholder or the neutral one.
class MissingCatalogArtworkPlaceholder {
public:
    enum class Kind {
        typeSymbol,
        trainer,
        generic,
    };

    MissingCatalogArtworkPlaceholder() = default;
    static MissingCatalogArtworkPlaceholder typeSymbol(PokemonTypeClassification type)
    {
        return {Kind::typeSymbol, type};
    }
    static MissingCatalogArtworkPlaceholder trainer() { return {Kind::trainer, std::nullopt}; }
    static MissingCatalogArtworkPlaceholder generic() { return {Kind::generic, std::nullopt}; }

    // First that answers: trainer family; the first classified type; a primary type code that is exactly a
    // classification's code; for energy cards the type named in the name; otherwise generic.
    static MissingCatalogArtworkPlaceholder resolved(const std::optional<std::string>& supertype,
                                                     const std::optional<std::string>& name,
                                                     const std::vector<TCGType>& types,
                                                     const std::optional<std::string>& primaryTypeCode);

    Kind kind() const { return m_kind; }
    // The type of a typeSymbol placeholder.
    std::optional<PokemonTypeClassification> type() const { return m_type; }

    friend bool operator==(const MissingCatalogArtworkPlaceholder&, const MissingCatalogArtworkPlaceholder&) = default;

private:
    MissingCatalogArtworkPlaceholder(Kind kind, std::optional<PokemonTypeClassification> type)
        : m_kind(kind)
        , m_type(type)
    {
    }

    Kind m_kind = Kind::generic;
    std::optional<PokemonTypeClassification> m_type;
};

// The picture a view wants of a card: local catalog file, its other size, download address, the user's photo and
// the placeholder. Paths are relative to the storage root.
struct CardArtworkRef {
    std::optional<std::string> catalogRemoteURL;
    // A download is stored here.
    std::string catalogRelativePath;
    // The same card in the other size, shown while the wanted file is missing.
    std::optional<std::string> siblingCatalogRelativePath;
    std::optional<std::string> userRelativePath;
    MissingCatalogArtworkPlaceholder missingPlaceholder;

    friend bool operator==(const CardArtworkRef&, const CardArtworkRef&) = default;
};

// One source an artwork load tries.
struct CardArtworkLoadStep {
    enum class Kind {
        catalogLocal,
        catalogRemote,
        userLocal,
        userBytes,
    };

    Kind kind = Kind::catalogLocal;
    std::string path;
    std::string url;

    static CardArtworkLoadStep catalogLocal(std::string path) { return {Kind::catalogLocal, std::move(path), {}}; }
    static CardArtworkLoadStep catalogRemote(std::string url, std::string path)
    {
        return {Kind::catalogRemote, std::move(path), std::move(url)};
    }
    static CardArtworkLoadStep userLocal(std::string path) { return {Kind::userLocal, std::move(path), {}}; }
    static CardArtworkLoadStep userBytes() { return {Kind::userBytes, {}, {}}; }

    friend bool operator==(const CardArtworkLoadStep&, const CardArtworkLoadStep&) = default;
};

enum class CardArtworkFallbackPolicy {
    catalogOnly,
    // The user's own image once every catalog source is exhausted.
    catalogThenUser,
};

std::string_view toString(CardArtworkFallbackPolicy policy);
std::optional<CardArtworkFallbackPolicy> cardArtworkFallbackPolicyFromString(std::string_view text);

// What one artwork request has to try, in order.
struct CardArtworkLoadRequest {
    CardArtworkRef reference;
    CardArtworkFallbackPolicy policy = CardArtworkFallbackPolicy::catalogOnly;
    bool allowsRemoteFetch = true;
    bool hasUserImageBytes = false;
};

// The steps of a request, given a check whether a stored file exists and decodes. Empty: nothing to load.
std::vector<CardArtworkLoadStep>
cardArtworkLoadSteps(const CardArtworkLoadRequest& request,
                     const std::function<bool(const std::string& relativePath)>& isUsableFile);

// The load state of one image view.
enum class CatalogArtworkAvailability {
    idle,
    loading,
    available,
    // The last attempt failed in a way that may pass.
    transientFailure,
    // Permanent failure or nothing to try.
    unavailable,
};

// What an image view draws.
struct CatalogImagePresentation {
    enum class Kind {
        typeFallback,
        image,
        trainer,
        genericPlaceholder,
        loading,
    };

    Kind kind = Kind::genericPlaceholder;
    std::optional<PokemonTypeClassification> type;

    static CatalogImagePresentation resolved(bool hasDecodedImage, CatalogArtworkAvailability availability,
                                             bool isVisible, const MissingCatalogArtworkPlaceholder& placeholder);

    friend bool operator==(const CatalogImagePresentation&, const CatalogImagePresentation&) = default;
};

// The class of a failed artwork fetch; only permanent marks a card's artwork as not to be had.
enum class CatalogArtworkFetchFailure {
    permanent,
    transient,
    cancelled,
};

} // namespace tessavane
