#pragma once

#include <QFont>

#include <optional>
#include <utility>

namespace tessavane {

// What the text styles follow: the application's font and the primary screen's logical resolution.
struct ApplicationFontKey {
    QFont font;
    qreal dpi = 0;

    static ApplicationFontKey current();
    bool operator==(const ApplicationFontKey& other) const { return font == other.font && dpi == other.dpi; }
};

// A value worked out from the text styles, which every widget of a page would otherwise work out again: made once,
// and again whenever the application's font or resolution has changed since.
template <typename Value> class ApplicationFontKept {
public:
    template <typename Make> const Value& value(Make&& make)
    {
        ApplicationFontKey key = ApplicationFontKey::current();
        if (!m_value || !(m_key == key)) {
            m_value.emplace(std::forward<Make>(make)());
            m_key = std::move(key);
        }
        return *m_value;
    }

private:
    ApplicationFontKey m_key;
    std::optional<Value> m_value;
};

} // namespace tessavane
