// What the DCBX report and the general FCoE report share.
#pragma once

#include "frame/console.h"
#include "inventory/board_type.h"
#include "inventory/records.h"
#include "report/outcome.h"

namespace kavu {

inline constexpr size_t kConvergedRuleWidth = 54;

inline Outcome CnaDataUnreadable(const DeviceRecord& port, int result) {
  return Failure(result, "Error getting DCBX parameters for CNA %u (%s)!", port.instance,
                 DisplayModel(port).c_str());
}

// Reports a failure. In XML the document is opened and closed only as the flags say.
inline int ReportInFrame(const Outcome& failure, bool header, bool footer) {
  if (!output.bXmlOutPut) return Report(failure);
  XML_EmitStatusMessage(xml::kStatusFailed, failure.message, 0, header, footer);
  return failure.result;
}

}  // namespace kavu
