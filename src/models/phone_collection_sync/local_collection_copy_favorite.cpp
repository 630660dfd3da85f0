/*
 * Decides by time whether a copy's favourite mark from the peer or this side's own holds. This
 * side's record is first dated by its card's flag, so that settling compares the peer against the
 * latest change here, and settling then rewrites the received record in place. Its return value is
 * the part left to the caller: the time at which the card itself becomes a favourite.
 */
#include "models/phone_collection_sync/local_collection_copy_favorite.h"

#include "foundation/time/iso8601.h"

namespace tessavane::LocalCollectionCopyFavorite {
namespace {

constexpr const char* favoriteKey = "isFavorite";

std::optional<Timestamp> readTime(const std::string& text)
{
    return text.empty() ? std::nullopt : ISO8601::date(text);
}

std::optional<Timestamp> favoriteTime(const PersonalSyncRecord& copy)
{
    const auto found = copy.fieldModifiedAt.find(favoriteKey);
    return found == copy.fieldModifiedAt.end() ? std::nullopt : readTime(found->second);
}

// The value and time `held` has, or their absence, in `received`.
void keepHeld(PersonalSyncRecord& received, const PersonalSyncRecord& held)
{
    // Value and time move together, and an absent one is erased, so the peer's time cannot stay
    // behind beside this side's value.
    for (const auto& [from, to] :
         {std::pair{&held.fields, &received.fields}, std::pair{&held.fieldModifiedAt, &received.fieldModifiedAt}}) {
        if (const auto found = from->find(favoriteKey); found != from->end()) {
            (*to)[favoriteKey] = found->second;
        } else {
            to->erase(favoriteKey);
        }
    }
}

} // namespace

void dateByCard(PersonalSyncRecord& copy, const std::optional<CardFavoriteFlag>& card)
{
    const auto value = copy.fields.find(favoriteKey);
    // A copy that disagrees with its card did not get its state from the card's last change, so
    // the card's time says nothing about it.
    if (copy.deleted || !card || value == copy.fields.end() || (value->second == "1") != card->isFavorite) {
        return;
    }
    const auto changed = readTime(card->changedAt);
    if (!changed) {
        return;
    }
    if (const auto own = favoriteTime(copy); !own || *changed > *own) {
        copy.fieldModifiedAt[favoriteKey] = ISO8601::string(*changed);
    }
}

std::optional<std::string> settle(PersonalSyncRecord& received, PersonalSyncRecord* held,
                                  const std::optional<CardFavoriteFlag>& card)
{
    const auto value = received.fields.find(favoriteKey);
    if (received.deleted || value == received.fields.end()) {
        return std::nullopt;
    }
    const bool marks = value->second == "1";
    const auto there = favoriteTime(received);
    if (held) {
        const auto mine = held->fields.find(favoriteKey);
        // Both sides agree, so neither record's value or time is touched and the card is left as
        // it is.
        if (mine != held->fields.end() && mine->second == value->second) {
            return std::nullopt;
        }
        const auto here = favoriteTime(*held);
        // A tie goes to this side, and so does a peer's value without a time: sent at 10:00
        // against 10:00 here, the received record takes the held value.
        if (!there || (here && *there <= *here)) {
            keepHeld(received, *held);
            return std::nullopt;
        }
        received.fieldModifiedAt[favoriteKey] = ISO8601::string(*there);
        if (here) {
            held->fieldModifiedAt[favoriteKey] = ISO8601::string(*here);
        }
    } else if (marks && card && !card->isFavorite) {
        const auto changed = readTime(card->changedAt);
        // For a flag cleared here at 12:00, a new copy marked at 11:00, or with no readable time,
        // arrives as "0" dated 12:00; one marked at 13:00 keeps its mark.
        if (changed && !(there && *there > *changed)) {
            value->second = "0";
            received.fieldModifiedAt[favoriteKey] = ISO8601::string(*changed);
            return std::nullopt;
        }
    }
    if (!marks || (card && card->isFavorite)) {
        return std::nullopt;
    }
    if (there) {
        return ISO8601::string(*there);
    }
    // A mark without a time of its own is dated by the record's update, and by the current time
    // when that does not read either.
    const auto updated = readTime(received.updatedAt);
    return updated ? ISO8601::string(*updated) : ISO8601::nowString();
}

} // namespace tessavane::LocalCollectionCopyFavorite
