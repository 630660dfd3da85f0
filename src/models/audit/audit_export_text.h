#pragma once

#include "models/audit/audit_records.h"

#include <string>
#include <vector>

namespace tessavane {

// The comma-separated texts of an audit: the header line and one line feed, then the rows joined by line feeds with
// no line feed after the last one.
namespace AuditExportText {

// "Location,Slot,Expected Card,Observed Card,Result,Resolution,Date" and the seven fields of each row.
std::string report(const std::vector<AuditExportRow>& rows);
// "Location,Slot,Expected Card" and the first three fields of each row.
std::string checklist(const std::vector<AuditExportRow>& rows);

} // namespace AuditExportText

} // namespace tessavane
