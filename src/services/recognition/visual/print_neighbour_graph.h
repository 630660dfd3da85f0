#pragma once

#include "foundation/ids/typed_id.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace tessavane {

// An approximate nearest-neighbour graph over fixed-length keys, one per card: hnswlib's hierarchical navigable small
// world graph, which finds a key's nearest among tens of thousands in well under a millisecond. Holds its keys in
// memory, each with a tag its owner gives it (what the key was made from). Not safe for concurrent use; its owner
// locks.
class PrintNeighbourGraph {
public:
    explicit PrintNeighbourGraph(std::size_t keyLength);
    ~PrintNeighbourGraph();
    PrintNeighbourGraph(const PrintNeighbourGraph&) = delete;
    PrintNeighbourGraph& operator=(const PrintNeighbourGraph&) = delete;

    std::size_t keyLength() const { return m_keyLength; }
    // The cards the graph holds a key of.
    std::size_t size() const { return m_cards.size() - m_removedCount; }
    // Roughly what the graph and its keys take in memory.
    std::size_t bytes() const;

    // Adds the card with its key and tag, or gives a card already there (or removed) its new ones. A key of another
    // length is ignored.
    void insert(const CardID& card, std::span<const float> key, std::uint64_t tag = 0);
    // The card's key is no longer found; its place is kept for a key it may be given again.
    void remove(const CardID& card);
    // The cards of the `count` keys nearest `key`, nearest first; a wider `breadth` finds them more surely.
    std::vector<CardID> nearest(std::span<const float> key, std::size_t count, std::size_t breadth) const;
    // The tag of every card the graph holds a key of, by card id.
    std::unordered_map<std::string, std::uint64_t> tags() const;

    // Writes the graph, its cards and their tags, and `note` (at most `noteLimit` bytes) into `folder`, replacing what
    // an earlier save left there; throws std::filesystem::filesystem_error or std::runtime_error when it cannot.
    static constexpr std::size_t noteLimit = 4096;
    void save(const std::filesystem::path& folder, const std::string& note) const;
    struct Saved;
    // What `save` wrote into `folder` with keys of `keyLength`; none when nothing is there, or when what is there is
    // not whole, was written for other keys or does not check (its parts are bounded and checksummed before they
    // are read).
    static std::optional<Saved> load(const std::filesystem::path& folder, std::size_t keyLength);

private:
    struct Graph;

    std::size_t m_keyLength;
    std::unique_ptr<Graph> m_graph;
    std::vector<CardID> m_cards;
    std::vector<std::uint64_t> m_tags;
    std::vector<bool> m_removed;
    std::size_t m_removedCount = 0;
    std::unordered_map<std::string, std::size_t> m_labels;
};

struct PrintNeighbourGraph::Saved {
    std::unique_ptr<PrintNeighbourGraph> graph;
    std::string note;
};

} // namespace tessavane
