#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessavane::JSONCoding {

// Which members of an element's objects are built; the others are read past, checked, and never held.
class MemberSelection {
public:
    // Every member.
    MemberSelection();
    // Only the members the paths name, each path going from a member of the element into the members of its value;
    // the last member of a path is built whole. An array passes the selection it is under on to its elements.
    MemberSelection(const std::vector<std::vector<std::string>>& paths);

    using Node = int;
    static constexpr Node root = 0;
    static constexpr Node skipped = -1;
    // The selection under the member `name` of an object read under `node`; `skipped` when it is not built.
    Node member(Node node, std::string_view name) const;

private:
    struct Entry {
        std::vector<std::pair<std::string, Node>> members;
        // Named whole by a path of its own, though longer paths go through it.
        bool whole = false;
    };
    std::vector<Entry> m_entries;
};

} // namespace tessavane::JSONCoding
