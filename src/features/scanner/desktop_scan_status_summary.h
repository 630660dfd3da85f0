#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace tessavane {

class DesktopScanImportViewModel;
class TzSectionHeader;

// The four live counts at the top of the queue column (completed this session, needs review, unidentified,
// remaining) under a section header that counts every job while there is one.
class DesktopScanStatusSummary : public QWidget {
    Q_OBJECT

public:
    // `model` may be null: every count is 0 and the header has no accessory.
    explicit DesktopScanStatusSummary(DesktopScanImportViewModel* model, QWidget* parent = nullptr);

    // "Scanning 4 Images" for four jobs; none without a job.
    static std::optional<QString> scanningText(std::int64_t jobCount);

    TzSectionHeader* sectionHeader() const { return m_header; }
    // The value shown in a row, by its title key ("desktop.completed", ...).
    std::int64_t shownValue(const char* titleKey) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Row {
        const char* titleKey;
        QWidget* row;
        QLabel* value;
    };

    void sync();
    void replaceHeader(std::optional<QString> accessory);

    QPointer<DesktopScanImportViewModel> m_model;
    QVBoxLayout* m_layout = nullptr;
    TzSectionHeader* m_header = nullptr;
    QWidget* m_rows = nullptr;
    std::vector<Row> m_rowWidgets;
};

} // namespace tessavane
