#pragma once

#include <QLabel>

#include <cstdint>

namespace tessavane {

// "1 result" / "n results" in the caption style and the secondary text colour.
class CollectionResultCountLabel : public QLabel {
    Q_OBJECT

public:
    explicit CollectionResultCountLabel(std::int64_t count, QWidget* parent = nullptr);

    std::int64_t count() const { return m_count; }
    void setCount(std::int64_t count);

private:
    std::int64_t m_count = 0;
};

} // namespace tessavane
