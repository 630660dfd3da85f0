#pragma once

#include <QString>

namespace tessavane {

namespace ExplicitSearchDraftSync {

// Whether a field whose applied text went from `previousApplied` to `applied` should show `applied` as its draft:
// only when the user has typed nothing since the old applied text was put in. Ends are trimmed throughout.
bool shouldAdopt(const QString& applied, const QString& previousApplied, const QString& draft);

} // namespace ExplicitSearchDraftSync

} // namespace tessavane
