#pragma once

#include "models/personal_data/personal_data_purge_records.h"

class QWidget;

namespace tessavane {

class PersonalDataPurgeCard;
class PersonalDataPurgeViewModel;

// The sections of the erase screen, each a whole card (or a column of cards) that follows the model while it lives
// and writes back only the fields its controls own.
namespace PersonalDataPurgeSections {

// The four optional categories and "select all"; a click writes the flag and refreshes the preview.
PersonalDataPurgeCard* options(PersonalDataPurgeViewModel& model, QWidget* parent);
// This computer, or the cloud and this computer, with the chosen one's detail.
PersonalDataPurgeCard* scope(PersonalDataPurgeViewModel& model, QWidget* parent);
// What will be removed, following the choices at once, and what will be kept.
QWidget* review(PersonalDataPurgeViewModel& model, QWidget* parent);
// Make a backup first; it cannot be undone.
PersonalDataPurgeCard* warnings(QWidget* parent);
// The acknowledgement, the working row, the last failure and the confirm button, enabled exactly when the model can
// purge.
PersonalDataPurgeCard* confirmation(PersonalDataPurgeViewModel& model, QWidget* parent);
// The outcome of a purge that committed, and the files left behind with their retry; `detailsExpanded` keeps the
// list's disclosure across rebuilds.
QWidget* result(PersonalDataPurgeViewModel& model, const PersonalDataPurgeResult& result, bool* detailsExpanded,
                QWidget* parent);

} // namespace PersonalDataPurgeSections

} // namespace tessavane
