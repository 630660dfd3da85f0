/*
 * Wraps identifier text in a separate type for each kind of record, so the compiler rejects one
 * kind where another is expected. The tag is only a template argument and takes no space in the
 * object. Text enters through the constructors or from_json and leaves through the accessors;
 * streaming, JSON and hashing all go through rawValue() and so agree on it. Nothing here checks
 * the text, so an empty or malformed identifier is accepted as it is.
 */
#pragma once

#include <functional>
#include <ostream>
#include <string>

namespace tessavane {

// An identifier typed by the kind of record it names; at run time and in storage it is exactly its text.
template <typename Tag> class TypedID {
public:
    // Holds empty text and equals an identifier made from an empty string; there is no separate
    // unset state.
    TypedID() = default;
    // Explicit, so a run-time string becomes an identifier only where the code names the kind.
    explicit TypedID(std::string rawValue)
        : m_rawValue(std::move(rawValue))
    {
    }
    // Literal identifiers ("loc-main") convert implicitly, as fixed keys are written that way.
    template <std::size_t N>
    TypedID(const char (&literal)[N])
        : m_rawValue(literal)
    {
    }

    // These three return the same string by reference; it lives only as long as this object, so
    // copy it when the identifier is a temporary.
    const std::string& rawValue() const { return m_rawValue; }
    const std::string& id() const { return m_rawValue; }
    const std::string& description() const { return m_rawValue; }

    // Compares the exact text, so "a1" and "A1" differ. Both sides need the same tag, though a
    // literal converts to fit. No ordering is declared here, so an ordered container needs its own
    // comparator.
    friend bool operator==(const TypedID&, const TypedID&) = default;

private:
    std::string m_rawValue;
};

template <typename Tag> std::ostream& operator<<(std::ostream& stream, const TypedID<Tag>& id)
{
    return stream << id.rawValue();
}

// Generic over the JSON type, so this header needs none of the JSON library: the codec that converts an
// identifier includes it.
template <typename BasicJSON, typename Tag> void to_json(BasicJSON& json, const TypedID<Tag>& id)
{
    // The kind is not written, so the reader must name the right type: text stored from a SetID
    // would load as a CardID without complaint.
    json = id.rawValue();
}

template <typename BasicJSON, typename Tag> void from_json(const BasicJSON& json, TypedID<Tag>& id)
{
    // The text is fetched before the assignment, so `id` keeps its old value if get() throws.
    id = TypedID<Tag>(json.template get<std::string>());
}

// TESSAVANE_ID_TAG(CardIDTag, CardID) declares an empty struct CardIDTag and makes CardID an alias
// of TypedID<CardIDTag>. Each alias needs a tag of its own: two sharing one would be the same type
// and mix freely. The macro is undefined after the list, so a new kind has to be added above that
// point.
#define TESSAVANE_ID_TAG(Tag, Alias)                                                                                   \
    struct Tag {};                                                                                                     \
    using Alias = TypedID<Tag>;

// Catalog
TESSAVANE_ID_TAG(CardIDTag, CardID)
TESSAVANE_ID_TAG(CardVariantIDTag, CardVariantID)
TESSAVANE_ID_TAG(SetIDTag, SetID)
TESSAVANE_ID_TAG(SeriesIDTag, SeriesID)
TESSAVANE_ID_TAG(SubsetIDTag, SubsetID)
TESSAVANE_ID_TAG(RarityIDTag, RarityID)
TESSAVANE_ID_TAG(ArtistIDTag, ArtistID)
TESSAVANE_ID_TAG(RegulationMarkIDTag, RegulationMarkID)
TESSAVANE_ID_TAG(MechanicIDTag, MechanicID)
TESSAVANE_ID_TAG(AttackIDTag, AttackID)
TESSAVANE_ID_TAG(AbilityIDTag, AbilityID)
TESSAVANE_ID_TAG(TCGTypeIDTag, TCGTypeID)
TESSAVANE_ID_TAG(PokemonIDTag, PokemonID)
TESSAVANE_ID_TAG(SpeciesTypeIDTag, SpeciesTypeID)
TESSAVANE_ID_TAG(ImageIDTag, ImageID)
TESSAVANE_ID_TAG(VariantAttributeIDTag, VariantAttributeID)
TESSAVANE_ID_TAG(PendingCatalogLinkIDTag, PendingCatalogLinkID)
// Reference data
TESSAVANE_ID_TAG(ConditionIDTag, ConditionID)
TESSAVANE_ID_TAG(LanguageIDTag, LanguageID)
TESSAVANE_ID_TAG(GradingCompanyIDTag, GradingCompanyID)
TESSAVANE_ID_TAG(MarketplaceIDTag, MarketplaceID)
TESSAVANE_ID_TAG(MarketplaceProductIDTag, MarketplaceProductID)
TESSAVANE_ID_TAG(CurrencyRateIDTag, CurrencyRateID)
// Collection
TESSAVANE_ID_TAG(CollectionItemIDTag, CollectionItemID)
TESSAVANE_ID_TAG(LocationIDTag, LocationID)
TESSAVANE_ID_TAG(WishlistItemIDTag, WishlistItemID)
TESSAVANE_ID_TAG(SetGoalIDTag, SetGoalID)
TESSAVANE_ID_TAG(MasterSetProfileIDTag, MasterSetProfileID)
TESSAVANE_ID_TAG(ImportSessionIDTag, ImportSessionID)
TESSAVANE_ID_TAG(CollectionValuationSnapshotIDTag, CollectionValuationSnapshotID)
TESSAVANE_ID_TAG(PriceSnapshotIDTag, PriceSnapshotID)
// Audits
TESSAVANE_ID_TAG(AuditSessionIDTag, AuditSessionID)
TESSAVANE_ID_TAG(AuditExpectedItemIDTag, AuditExpectedItemID)
TESSAVANE_ID_TAG(AuditObservationIDTag, AuditObservationID)
TESSAVANE_ID_TAG(AuditResolutionIDTag, AuditResolutionID)
// Scanning and condition
TESSAVANE_ID_TAG(ScanIDTag, ScanID)
TESSAVANE_ID_TAG(ConditionAnalysisIDTag, ConditionAnalysisID)
TESSAVANE_ID_TAG(ConditionAnalysisImageIDTag, ConditionAnalysisImageID)
TESSAVANE_ID_TAG(ConditionDefectIDTag, ConditionDefectID)
// Decks
TESSAVANE_ID_TAG(BattleDeckIDTag, BattleDeckID)
TESSAVANE_ID_TAG(BattleDeckCardIDTag, BattleDeckCardID)
TESSAVANE_ID_TAG(BattleFormatIDTag, BattleFormatID)
TESSAVANE_ID_TAG(CompetitiveArchetypeIDTag, CompetitiveArchetypeID)
TESSAVANE_ID_TAG(GameplayIdentityIDTag, GameplayIdentityID)
// Synchronization
TESSAVANE_ID_TAG(SyncOutboxIDTag, SyncOutboxID)
TESSAVANE_ID_TAG(SyncConflictIDTag, SyncConflictID)
TESSAVANE_ID_TAG(SyncRunIDTag, SyncRunID)

#undef TESSAVANE_ID_TAG

} // namespace tessavane

// Lets identifiers be keys of unordered containers; equal text gives an equal hash, as operator==
// requires.
template <typename Tag> struct std::hash<tessavane::TypedID<Tag>> {
    std::size_t operator()(const tessavane::TypedID<Tag>& id) const noexcept
    {
        return std::hash<std::string>{}(id.rawValue());
    }
};
