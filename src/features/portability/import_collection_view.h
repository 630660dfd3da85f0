#pragma once

#include "features/portability/portability_presentation.h"
#include "features/portability/portability_services.h"
#include "models/portability/import_preview.h"

#include <QCoroTask>
#include <QWidget>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace tessavane {

class ImportViewModel;

// The import section of the import and export page: the collision policy with its explanation, the file button,
// then the preview's counts with the import button, the last import's counts (failed rows among them), the rows
// left for review or not imported, and the last error line. The import
// ends with a banner of its summary; a preview shows its outcome in place. Without services the picker stays on
// incrementing compatible copies and a chosen file is not read.
class ImportCollectionView : public QWidget {
    Q_OBJECT

public:
    struct PolicyOption {
        ImportCollisionPolicy policy;
        const char* titleKey;
        const char* detailKey;
    };
    static const std::vector<PolicyOption>& policyOptions();

    ImportCollisionPolicy shownPolicy() const;

    ImportCollectionView(PortabilityPresentation presentation, PortabilityScreenEnvironment environment,
                         QWidget* parent = nullptr);

    ImportViewModel* model() const { return m_model; }
    QComboBox* policyPicker() const { return m_policy; }
    QPushButton* chooseFileButton() const { return m_chooseFile; }
    QPushButton* importButton() const { return m_import; }
    // The preview's counts, the encoding its text was read in and the columns it did not read, and the result's four
    // counts, as shown; empty while absent.
    QStringList previewLines() const;
    QStringList resultLines() const;
    // A title, then the rows a preview leaves for review or, after an import, the rows it did not take (failed or
    // left for review): row, card and reason each; empty when there are none.
    QStringList issueLines() const;
    // The matched rows a preview took on trust (a near name, a condition word of another scale), titled.
    QStringList checkLines() const;
    QLabel* errorLabel() const { return m_error; }

    void chooseFile();
    // The import button's press: the commit, then its banner.
    QCoro::Task<void> runImport();

private:
    void render();
    void showPolicyDetail();

    PortabilityScreenEnvironment m_environment;
    bool m_embedded;
    ImportViewModel* m_model = nullptr;
    QComboBox* m_policy;
    QLabel* m_policyDetail = nullptr;
    QPushButton* m_chooseFile;
    QProgressBar* m_progress;
    QWidget* m_previewLines;
    QPushButton* m_import;
    QWidget* m_resultLines;
    QWidget* m_issueLines;
    QWidget* m_checkLines;
    QLabel* m_error;
};

} // namespace tessavane
