/*
 * Keeps an in-memory index of the collection's locations, by id and by lower-cased path, so
 * imported copies can be placed without asking the store for each row. The constructor loads the
 * index, adoptDocumentLocations records what each location id of the document stands for, and
 * resolve consults that record before the index, so adoption has to come before the rows are
 * resolved. Each location made on the way goes through create, which writes it to the store and
 * updates both maps, so later rows find it instead of making it again.
 */
#include "services/portability/import_location_resolver.h"

#include "data/stores/portability/portability_store.h"
#include "foundation/ids/uuid.h"
#include "foundation/text/text_folding.h"
#include "models/collection/collection_location.h"

namespace tessavane {
namespace {

constexpr std::string_view chevron = " > ";
constexpr std::string_view arrow = " \u2192 ";

// Returns at least one name: an empty path gives a single empty name, which locationAtPath refuses
// as blank.
std::vector<std::string> pathNames(const std::string& path)
{
    // One separator serves the whole path, the chevron where both occur: "Shelf → A > Box" splits
    // into "Shelf → A" and "Box".
    const auto separator = path.find(chevron) != std::string::npos ? chevron : arrow;
    std::vector<std::string> names;
    std::size_t start = 0;
    while (true) {
        const auto end = path.find(separator, start);
        names.push_back(path.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) {
            return names;
        }
        start = end + separator.size();
    }
}

} // namespace

ImportLocationResolver::ImportLocationResolver(SQLiteDatabase& database)
    : m_store(database)
    , m_byPath(PortabilityStore(database).locationPathIndex())
{
    for (const auto& location : m_store.allLocations()) {
        std::string path;
        for (const auto& name : location.pathNames) {
            path += (path.empty() ? "" : std::string(chevron)) + name;
        }
        m_pathOf.emplace(location.id.rawValue(), path);
    }
}

void ImportLocationResolver::adoptDocumentLocations(const std::vector<CollectionExportLocation>& locations)
{
    // Parents first: each pass settles the locations whose parent is settled; a pass that settles none leaves the
    // rest (a parent missing from the document, a cycle) unresolved.
    std::vector<std::size_t> pending(locations.size());
    for (std::size_t index = 0; index < pending.size(); ++index) {
        pending[index] = index;
    }
    while (!pending.empty()) {
        std::vector<std::size_t> waiting;
        for (const std::size_t index : pending) {
            const auto& location = locations[index];
            // An id listed twice keeps the result of its first settled entry.
            if (m_documentIDs.contains(location.id)) {
                continue;
            }
            // A location already known here by id or path needs no parent, so it never waits for
            // one.
            if (location.parentID && !m_pathOf.contains(location.id) &&
                !m_byPath.contains(Text::lowercased(location.path)) && !m_documentIDs.contains(*location.parentID) &&
                !m_pathOf.contains(*location.parentID)) {
                waiting.push_back(index);
                continue;
            }
            // The sort order is the place in the document, not the pass: with a child at 0 and its
            // parent at 1, the first pass settles the parent with order 1 and the second the child
            // with order 0.
            m_documentIDs.emplace(location.id, createdDocumentLocation(location, static_cast<std::int64_t>(index)));
        }
        if (waiting.size() == pending.size()) {
            for (const std::size_t index : waiting) {
                // Recorded as none rather than left out, so resolve refuses the copies that name
                // this id instead of falling back to their path.
                m_documentIDs.emplace(locations[index].id, std::nullopt);
            }
            return;
        }
        pending = std::move(waiting);
    }
}

std::optional<LocationID> ImportLocationResolver::createdDocumentLocation(const CollectionExportLocation& location,
                                                                          std::int64_t sortOrder)
{
    // The id is tried before the path, so a location that has another name or place here is still
    // recognised and stays as it is.
    if (m_pathOf.contains(location.id)) {
        return LocationID(location.id);
    }
    if (const auto found = m_byPath.find(Text::lowercased(location.path)); found != m_byPath.end()) {
        return found->second;
    }
    if (location.id.empty() || location.name.empty()) {
        return std::nullopt;
    }
    std::optional<LocationID> parent;
    if (location.parentID) {
        const auto mapped = m_documentIDs.find(*location.parentID);
        // A parent the document did not map is one of this collection's own:
        // adoptDocumentLocations holds the location back otherwise. A parent mapped to none makes
        // its children none as well.
        parent = mapped != m_documentIDs.end() ? mapped->second : std::optional(LocationID(*location.parentID));
        if (!parent) {
            return std::nullopt;
        }
    }
    return create(LocationID(location.id), parent, location.name,
                  locationKindFromString(location.kind).value_or(LocationKind::custom), sortOrder);
}

std::optional<LocationID> ImportLocationResolver::resolve(const CollectionExportItem& item)
{
    const bool hasPath = item.locationPath && !item.locationPath->empty();
    if (item.locationID && !item.locationID->empty()) {
        // The document's mapping goes first because an id it carries may stand for a location with
        // a different id here, matched by path.
        if (const auto mapped = m_documentIDs.find(*item.locationID); mapped != m_documentIDs.end()) {
            if (!mapped->second) {
                throw ImportRowRefusal("location-unresolved: " + item.locationPath.value_or(*item.locationID));
            }
            return mapped->second;
        }
        if (m_pathOf.contains(*item.locationID)) {
            return LocationID(*item.locationID);
        }
        if (!hasPath) {
            throw ImportRowRefusal("unknown-location: " + *item.locationID);
        }
    }
    if (hasPath) {
        return locationAtPath(*item.locationPath);
    }
    // The path is present but empty here, which differs from no path at all: the first gives no
    // location, the second the main one.
    if (item.locationPath) {
        return std::nullopt;
    }
    return CollectionLocation::mainID;
}

LocationID ImportLocationResolver::locationAtPath(const std::string& path)
{
    if (const auto found = m_byPath.find(Text::lowercased(path)); found != m_byPath.end()) {
        return found->second;
    }
    std::optional<LocationID> parent;
    std::string walked;
    // Walks down from the top and creates only the missing levels: with "Shelf" known, "Shelf >
    // Box > Row 2" adds "Box" under it and then "Row 2" under "Box".
    for (const auto& name : pathNames(path)) {
        if (Text::isBlank(name)) {
            throw ImportRowRefusal("location-unresolved: " + path);
        }
        walked += (walked.empty() ? "" : std::string(chevron)) + name;
        if (const auto found = m_byPath.find(Text::lowercased(walked)); found != m_byPath.end()) {
            parent = found->second;
            continue;
        }
        parent = create(LocationID(UUID::random().lowercasedString()), parent, name, LocationKind::custom, 0);
    }
    // Set by now, since pathNames gives at least one name and each name either sets the parent or
    // throws.
    return *parent;
}

// The parent must already be in m_pathOf, or the lookup of its path throws; callers therefore
// settle parents first.
LocationID ImportLocationResolver::create(const LocationID& id, const std::optional<LocationID>& parentID,
                                          const std::string& name, LocationKind kind, std::int64_t sortOrder)
{
    CollectionLocation location;
    location.id = id;
    location.parentID = parentID;
    location.name = name;
    location.kind = kind;
    location.sortOrder = sortOrder;
    m_store.insertLocation(location, true);
    const auto parentPath = parentID ? m_pathOf.at(parentID->rawValue()) : std::string();
    remember(id, parentPath.empty() ? name : parentPath + std::string(chevron) + name);
    return id;
}

void ImportLocationResolver::remember(const LocationID& id, const std::string& path)
{
    m_pathOf.emplace(id.rawValue(), path);
    m_byPath.emplace(Text::lowercased(path), id);
    auto arrows = path;
    // The search resumes behind the arrow just written, which is longer in bytes than the chevron
    // it replaced.
    for (auto at = arrows.find(chevron); at != std::string::npos; at = arrows.find(chevron, at + arrow.size())) {
        arrows.replace(at, chevron.size(), arrow);
    }
    // For a top-level name both keys are equal and this insert does nothing. An existing key keeps
    // its location, here as above.
    m_byPath.emplace(Text::lowercased(arrows), id);
}

} // namespace tessavane
