// The results of the loopback test, as text and as XML.
#include <cstdio>

#include "diag/tests/loopback.h"
#include "diag/tests/target_results.h"
#include "diag/tests/test_loop.h"
#include "frame/console.h"
#include "frame/format.h"
#include "inventory/board_type.h"
#include "inventory/records.h"
#include "report/lines.h"

namespace kavu {
namespace {

constexpr size_t kTitleRuleWidth = 34;
constexpr size_t kHintRuleWidth = 45;

void PrintHeader(const char* columns, const char* underlines) {
  PrintRule(kTitleRuleWidth);
  vumoPrint("Diagnostics - Loopback Test Result");
  PrintRule(kTitleRuleWidth);
  vumoPrint("Press <Enter> to abort");
  PrintRule(kHintRuleWidth);
  vumoPrint("%s", columns);
  vumoPrint("%s", underlines);
}

std::string ResultLine(const DiagTable& table, const LoopbackTestResult& result) {
  const char* name = PatternName(table.pattern_kind);
  const std::string start =
      name ? Format("%15s %19s %5d", name, result.text.c_str(), result.crc_errors)
           : Format(" %s %10s %9d", ColonHex(table.pattern).c_str(), result.text.c_str(),
                    result.crc_errors);
  return Format("%2d %s %9d %11d", table.instance, start.c_str(), result.disparity_errors,
                result.frame_length_errors);
}

}  // namespace

void PrintDiagnosticsLoopbackHeader() {
  PrintHeader("HBA Test Data Pattern          Status    CRC       Disparity FrameLength",
              "--- -----------------------  ----------- --------- --------- -----------");
}

void PrintWindowsDiagnosticsLoopbackHeader() {
  PrintHeader("HBA Test Data Pattern          Status    CRC  Disparity FrameLength  Active",
              "--- -----------------------  ----------- ---- --------- -----------  ------");
}

void PrintDiagnosticsLoopBackResult(const DiagTable& table, const LoopbackTestResult& result) {
  const char edge = result.result_code == 0 ? '\r' : '\n';
  vumoDiagnosticsPrint("%c%s%c", edge, ResultLine(table, result).c_str(), edge);
  std::fflush(stdout);
}

int XML_EmitHBALoopbackTestResult(const DeviceRecord& port, const LoopbackTestResult& result,
                                  xml::Framing framing) {
  xml::PortDocument document(&port, framing);
  {
    xml::Element element(IsPointToPoint(port) ? "Port" : "Loop");
    element.Add("ID", ColonHex(port.port_id()));
    element.AddFormatted("CRCError", "%d", result.crc_errors);
    element.AddFormatted("DisparityError", "%d", result.disparity_errors);
    element.AddFormatted("FrameLengthError", "%d", result.frame_length_errors);
    element.Add("Result", result.text);
  }
  if (result.result_code != 0) {
    document.Fail(Format("Loopback test failed on HBA %u (%s): %s", port.instance,
                         DisplayModel(port).c_str(), result.text.c_str()));
  }
  return g_iDiagResult = result.result_code;
}

}  // namespace kavu
