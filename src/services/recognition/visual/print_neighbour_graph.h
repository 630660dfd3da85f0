#pragma once

#include "foundation/ids/typed_id.h"

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace tessavane {

// An approximate nearest-neighbour graph over fixed-length keys, one per card: hnswlib's hierarchical navigable small
// world graph, which finds a key's nearest among tens of thousands in well under a millisecond. Holds its keys in
// memory. Not safe for concurrent use; its owner locks.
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

    // Adds the card with its key, or gives a card already there (or removed) its new key. A key of another length is
    // ignored.
    void insert(const CardID& card, std::span<const float> key);
    // The card's key is no longer found; its place is kept for a key it may be given again.
    void remove(const CardID& card);
    // The cards of the `count` keys nearest `key`, nearest first; a wider `breadth` finds them more surely.
    std::vector<CardID> nearest(std::span<const float> key, std::size_t count, std::size_t breadth) const;

private:
    struct Graph;

    std::size_t m_keyLength;
    std::unique_ptr<Graph> m_graph;
    std::vector<CardID> m_cards;
    std::vector<bool> m_removed;
    std::size_t m_removedCount = 0;
    std::unordered_map<std::string, std::size_t> m_labels;
};

} // namespace tessavane
