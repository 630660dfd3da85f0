/*
 * Turns the paths into a tree of member names that a reader walks down one member at a time. Nodes
 * are indexes into m_entries with the root at 0, so skipped (-1) has to be ruled out before
 * indexing. An entry without members selects everything under it, which is how the default
 * selection takes every member.
 */
#include "foundation/json/member_selection.h"

namespace tessavane::JSONCoding {

MemberSelection::MemberSelection()
    : m_entries(1)
{
}

MemberSelection::MemberSelection(const std::vector<std::vector<std::string>>& paths)
    : m_entries(1)
{
    for (const auto& path : paths) {
        Node node = root;
        for (const auto& name : path) {
            Node next = skipped;
            for (const auto& [member, child] : m_entries[static_cast<std::size_t>(node)].members) {
                if (member == name) {
                    next = child;
                }
            }
            if (next == skipped) {
                next = static_cast<Node>(m_entries.size());
                m_entries.emplace_back();
                // Indexed afresh, since emplace_back may have moved the entries.
                m_entries[static_cast<std::size_t>(node)].members.emplace_back(name, next);
            }
            node = next;
        }
        // A path that is the start of a longer one still names its member whole.
        m_entries[static_cast<std::size_t>(node)].whole = true;
    }
}

MemberSelection::Node MemberSelection::member(Node node, std::string_view name) const
{
    if (node == skipped) {
        return skipped;
    }
    const auto& entry = m_entries[static_cast<std::size_t>(node)];
    if (entry.whole || entry.members.empty()) {
        // Staying on the node keeps everything deeper selected too.
        return node;
    }
    for (const auto& [member, child] : entry.members) {
        if (member == name) {
            return child;
        }
    }
    return skipped;
}

} // namespace tessavane::JSONCoding
