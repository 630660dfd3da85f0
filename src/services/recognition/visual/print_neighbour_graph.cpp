#include "services/recognition/visual/print_neighbour_graph.h"

#include "foundation/checksum/checksum.h"
#include "foundation/files/atomic_file.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

// hnswlib's prefetches read the link after a list's last one: nothing to the processor, an overflow to the address
// sanitizer, whose builds therefore take hnswlib's plain loops.
#if defined(__SANITIZE_ADDRESS__) && !defined(NO_MANUAL_VECTORIZATION)
#define NO_MANUAL_VECTORIZATION
#endif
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

// A saved graph: hnswlib's own file of the graph, and beside it a file of its cards that also holds the graph file's
// size and SHA-256, so a graph file that does not belong to its cards, or was cut short, is never read.
constexpr char printGraphFileName[] = "print-graph.hnsw";
constexpr char printGraphCardsFileName[] = "print-graph.cards";
constexpr std::string_view printGraphMagic = "TVPGRAPH";
constexpr std::uint32_t printGraphFormat = 1;
// Bounds read before anything is allocated: far above any catalog, far below what a bad file could ask for.
constexpr std::uint64_t printGraphMostCards = 4'000'000;
constexpr std::size_t printGraphLongestCardID = 512;
constexpr std::uint64_t printGraphMostBytesPerCard = 8192;

void printGraphPut(std::string& out, const void* value, std::size_t size)
{
    out.append(static_cast<const char*>(value), size);
}

template <typename Value> void printGraphPut(std::string& out, Value value)
{
    printGraphPut(out, &value, sizeof value);
}

// Reads fixed-size values and byte runs off a buffer; fails at the end instead of reading past it.
class PrintGraphReader {
public:
    explicit PrintGraphReader(std::string_view bytes)
        : m_bytes(bytes)
    {
    }
    template <typename Value> bool take(Value& value)
    {
        if (m_bytes.size() < sizeof value) {
            return false;
        }
        std::memcpy(&value, m_bytes.data(), sizeof value);
        m_bytes.remove_prefix(sizeof value);
        return true;
    }
    bool take(std::string& text, std::size_t size)
    {
        if (m_bytes.size() < size) {
            return false;
        }
        text.assign(m_bytes.substr(0, size));
        m_bytes.remove_prefix(size);
        return true;
    }
    bool atEnd() const { return m_bytes.empty(); }

private:
    std::string_view m_bytes;
};

std::optional<std::string> printGraphReadBounded(const std::filesystem::path& file, std::uint64_t most)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    if (error || size > most) {
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::string bytes(size, '\0');
    if (!in.read(bytes.data(), static_cast<std::streamsize>(size))) {
        return std::nullopt;
    }
    return bytes;
}

} // namespace

struct PrintNeighbourGraph::Graph {
    explicit Graph(std::size_t keyLength)
        : space(keyLength)
        , graph(&space, printGraphFirstCapacity, printGraphLinks, printGraphBuildBreadth, printGraphSeed)
    {
    }
    // Read from a file hnswlib saved, with room for `capacity` keys at least.
    Graph(std::size_t keyLength, const std::filesystem::path& file, std::size_t capacity)
        : space(keyLength)
        , graph(&space, file.string(), false, capacity)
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

void PrintNeighbourGraph::insert(const CardID& card, std::span<const float> key, std::uint64_t tag)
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
        m_tags.push_back(tag);
        m_removed.push_back(false);
    } else if (m_removed[found->second]) {
        // Giving it a key again takes the mark off.
        m_removed[found->second] = false;
        --m_removedCount;
    }
    m_tags[found->second] = tag;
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

std::unordered_map<std::string, std::uint64_t> PrintNeighbourGraph::tags() const
{
    std::unordered_map<std::string, std::uint64_t> tags;
    for (std::size_t label = 0; label < m_cards.size(); ++label) {
        if (!m_removed[label]) {
            tags.emplace(m_cards[label].rawValue(), m_tags[label]);
        }
    }
    return tags;
}

void PrintNeighbourGraph::save(const std::filesystem::path& folder, const std::string& note) const
{
    if (note.size() > noteLimit) {
        throw std::runtime_error("the print graph's note is too long");
    }
    std::filesystem::create_directories(folder);
    const auto graphFile = folder / printGraphFileName;
    {
        // hnswlib writes its file itself; it is put in place whole, then described.
        AtomicFile written(graphFile);
        m_graph->graph.saveIndex(written.temporaryPath().string());
        written.commit();
    }
    const auto graphBytes = static_cast<std::uint64_t>(std::filesystem::file_size(graphFile));
    std::string cards;
    cards.append(printGraphMagic);
    printGraphPut(cards, printGraphFormat);
    printGraphPut(cards, static_cast<std::uint32_t>(m_keyLength));
    printGraphPut(cards, graphBytes);
    cards.append(Checksum::sha256File(graphFile));
    printGraphPut(cards, static_cast<std::uint32_t>(note.size()));
    cards.append(note);
    printGraphPut(cards, static_cast<std::uint64_t>(m_cards.size()));
    for (std::size_t label = 0; label < m_cards.size(); ++label) {
        const auto& id = m_cards[label].rawValue();
        printGraphPut(cards, static_cast<std::uint16_t>(std::min(id.size(), printGraphLongestCardID)));
        cards.append(id.substr(0, printGraphLongestCardID));
        printGraphPut(cards, m_tags[label]);
        printGraphPut(cards, static_cast<std::uint8_t>(m_removed[label] ? 1 : 0));
    }
    AtomicFile::replace(folder / printGraphCardsFileName, cards);
}

std::optional<PrintNeighbourGraph::Saved> PrintNeighbourGraph::load(const std::filesystem::path& folder,
                                                                    std::size_t keyLength)
{
    const auto cards = printGraphReadBounded(folder / printGraphCardsFileName,
                                             printGraphMostCards * (printGraphLongestCardID + 16) + noteLimit + 256);
    if (!cards || !cards->starts_with(printGraphMagic)) {
        return std::nullopt;
    }
    PrintGraphReader reader(std::string_view(*cards).substr(printGraphMagic.size()));
    std::uint32_t format = 0;
    std::uint32_t savedKeyLength = 0;
    std::uint64_t graphBytes = 0;
    std::string digest;
    std::uint32_t noteSize = 0;
    Saved saved;
    std::uint64_t count = 0;
    if (!reader.take(format) || format != printGraphFormat || !reader.take(savedKeyLength) ||
        savedKeyLength != keyLength || !reader.take(graphBytes) || !reader.take(digest, 64) || !reader.take(noteSize) ||
        noteSize > noteLimit || !reader.take(saved.note, noteSize) || !reader.take(count) ||
        count > printGraphMostCards || graphBytes > (count + 1) * (keyLength * 4 + printGraphMostBytesPerCard)) {
        return std::nullopt;
    }
    const auto graphFile = folder / printGraphFileName;
    try {
        const auto checked = Checksum::sha256FileWithin(graphFile, 0, static_cast<std::int64_t>(graphBytes));
        if (!checked || checked->byteCount != static_cast<std::int64_t>(graphBytes) || checked->sha256 != digest) {
            return std::nullopt;
        }
    } catch (const std::filesystem::filesystem_error&) {
        return std::nullopt;
    }
    auto graph = std::make_unique<PrintNeighbourGraph>(keyLength);
    for (std::uint64_t label = 0; label < count; ++label) {
        std::uint16_t idSize = 0;
        std::string id;
        std::uint64_t tag = 0;
        std::uint8_t removed = 0;
        if (!reader.take(idSize) || idSize > printGraphLongestCardID || !reader.take(id, idSize) || !reader.take(tag) ||
            !reader.take(removed) || !graph->m_labels.emplace(id, graph->m_cards.size()).second) {
            return std::nullopt;
        }
        graph->m_cards.emplace_back(id);
        graph->m_tags.push_back(tag);
        graph->m_removed.push_back(removed != 0);
        graph->m_removedCount += removed != 0 ? 1 : 0;
    }
    if (!reader.atEnd()) {
        return std::nullopt;
    }
    // The file is the one its cards describe, whole; its own counts are checked against them before hnswlib sizes
    // anything by them. Deleted keys keep their marks in it.
    std::ifstream header(graphFile, std::ios::binary);
    std::size_t values[4] = {};
    if (!header.read(reinterpret_cast<char*>(values), sizeof values) || values[2] != count || values[1] < count ||
        values[1] > 2 * count + printGraphFirstCapacity || values[3] != graph->m_graph->graph.size_data_per_element_) {
        return std::nullopt;
    }
    try {
        graph->m_graph = std::make_unique<Graph>(keyLength, graphFile, std::max<std::size_t>(count, 1));
    } catch (const std::exception&) {
        return std::nullopt;
    }
    saved.graph = std::move(graph);
    return saved;
}

} // namespace tessavane
