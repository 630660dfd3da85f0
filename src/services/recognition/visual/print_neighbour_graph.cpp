#include "services/recognition/visual/print_neighbour_graph.h"

#include <algorithm>
#include <hnswlib/hnswlib.h>

namespace tessavane {
namespace {

// Links per key and the breadth of the search while linking: hnswlib's usual values, which keep recall near
// complete at this size.
constexpr std::size_t printGraphLinks = 16;
constexpr std::size_t printGraphBuildBreadth = 100;
constexpr std::size_t printGraphFirstCapacity = 1024;
// A fixed seed: the same keys added in the same order give the same graph.
constexpr std::size_t printGraphSeed = 151;

} // namespace

struct PrintNeighbourGraph::Graph {
    explicit Graph(std::size_t keyLength)
        : space(keyLength)
        , graph(&space, printGraphFirstCapacity, printGraphLinks, printGraphBuildBreadth, printGraphSeed)
    {
    }

    hnswlib::L2Space space;
    hnswlib::HierarchicalNSW<float> graph;
};

PrintNeighbourGraph::PrintNeighbourGraph(std::size_t keyLength)
    : m_keyLength(keyLength)
    , m_graph(std::make_unique<Graph>(keyLength))
{
}

PrintNeighbourGraph::~PrintNeighbourGraph() = default;

std::size_t PrintNeighbourGraph::bytes() const
{
    // Per key: the key, its label and the first layer's links; the upper layers hold few.
    const std::size_t perKey = m_keyLength * sizeof(float) + sizeof(hnswlib::labeltype) +
                               (2 * printGraphLinks + 1) * sizeof(hnswlib::tableint) + sizeof(CardID);
    return m_graph->graph.max_elements_ * perKey;
}

void PrintNeighbourGraph::insert(const CardID& card, std::span<const float> key)
{
    if (key.size() != m_keyLength) {
        return;
    }
    auto& graph = m_graph->graph;
    const auto [found, added] = m_labels.try_emplace(card.rawValue(), m_cards.size());
    if (added) {
        if (graph.cur_element_count >= graph.max_elements_) {
            graph.resizeIndex(graph.max_elements_ * 2);
        }
        m_cards.push_back(card);
        m_removed.push_back(false);
    } else if (m_removed[found->second]) {
        // Giving it a key again takes the mark off.
        m_removed[found->second] = false;
        --m_removedCount;
    }
    graph.addPoint(key.data(), found->second);
}

void PrintNeighbourGraph::remove(const CardID& card)
{
    const auto found = m_labels.find(card.rawValue());
    if (found == m_labels.end() || m_removed[found->second]) {
        return;
    }
    m_graph->graph.markDelete(found->second);
    m_removed[found->second] = true;
    ++m_removedCount;
}

std::vector<CardID> PrintNeighbourGraph::nearest(std::span<const float> key, std::size_t count,
                                                 std::size_t breadth) const
{
    std::vector<CardID> cards;
    if (key.size() != m_keyLength || count == 0 || size() == 0) {
        return cards;
    }
    auto& graph = m_graph->graph;
    graph.setEf(std::max(breadth, count));
    auto found = graph.searchKnn(key.data(), std::min(count, size()));
    // Farthest first out of the queue.
    cards.resize(found.size());
    for (auto slot = cards.size(); slot > 0; --slot) {
        cards[slot - 1] = m_cards[found.top().second];
        found.pop();
    }
    return cards;
}

} // namespace tessavane
