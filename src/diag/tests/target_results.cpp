#include "diag/tests/target_results.h"

#include "diag/tests/settings_report.h"
#include "diag/tests/test_loop.h"
#include "frame/console.h"
#include "frame/format.h"
#include "inventory/board_type.h"
#include "inventory/records.h"
#include "xml/writer.h"

namespace kavu {
namespace {

constexpr int kXmlRunFailed = -1;
constexpr int kProgressLineWidth = 67;

void PrintTableHead() {
  constexpr char kRule[] =
      "--------- ---------- ---------- ---------- ---------- ---------- ---------------------";
  vumoPrint(kRule);
  vumoPrint("    ID    Data       Link       Sync       Signal     Invalid    Diagnostics ");
  vumoPrint("Port/Loop Miscompare Failure    Loss       Loss       CRC        Status");
  vumoPrint(kRule);
}

void PrintMiscompare(const DiagTestResult& result, const char* indent) {
  vumoDiagnosticsPrint("%sExpected Data: %s\n%sReceived Data: %s\n", indent,
                       ColonHex(result.expected).c_str(), indent,
                       ColonHex(result.received).c_str());
}

void TraceDetail(const DiagTestResult& result) {
  if (!result.detail.empty()) Trace("%s", result.detail.c_str());
}

void PrintTableRow(const DiagTestResult& result) {
  const LinkErrors& errors = result.errors;
  vumoDiagnosticsPrint("%s %11d %10d %10d %10d %10d %s\n", ColonHex(result.port_id).c_str(),
                       result.miscompares, errors.link_failures, errors.sync_losses,
                       errors.signal_losses, errors.invalid_crcs, Trim(result.text).c_str());
  if (result.status == TargetVerdict::kMiscompare) PrintMiscompare(result, "          ");
  TraceDetail(result);
}

const char* TestElementName(TestMode mode) {
  if (mode == kModeFcPing) return "FCPingTest";
  if (mode == kModeCtPing) return "CTPingTest";
  return mode == kModeTraceRoute ? "CTFTRTest" : "RWBufferTest";
}

void EmitTarget(const DiagTestResult& result, bool by_port_id) {
  const xml::Tag target("Target");
  xml::Leaf(xml::kTwoTabs, "WWNN", ColonHex(result.node_name));
  xml::Leaf(xml::kTwoTabs, "WWPN", ColonHex(result.port_name));
  xml::Element element(by_port_id ? "Port" : "Loop");
  element.Add("ID", by_port_id ? ColonHex(result.port_id)
                               : Format("0x%02x", static_cast<uint8_t>(result.target_id)));
  element.AddFormatted("DataMiscompare", "%d", result.miscompares);
  element.AddFormatted("LinkFailure", "%d", result.errors.link_failures);
  element.AddFormatted("LossOfSync", "%d", result.errors.sync_losses);
  element.AddFormatted("LossOfSignal", "%d", result.errors.signal_losses);
  element.AddFormatted("InvalidCRC", "%d", result.errors.invalid_crcs);
  element.Add("Result", result.text);
}

void PrintProgressLine(const DiagTestResult& result, const DiagTable& table, bool by_port_id) {
  const int pass = g_TotalRun - 1;
  const std::string pattern = ColonHex(table.pattern);
  const std::string id = by_port_id ? ColonHex(result.port_id) : Format("0x%02x", result.target_id);
  const char* text = result.text.c_str();

  if (result.status == TargetVerdict::kGood) {
    if (by_port_id) vumoDiagnosticsPrint("%*s\r", kProgressLineWidth, "");
    vumoDiagnosticsPrint("%7d %s  %s\r", pass, pattern.c_str(), text);
  } else if (result.status == TargetVerdict::kMiscompare) {
    vumoDiagnosticsPrint("\n%7u - Error: %s (%s - %d)\n", pass, text, id.c_str(),
                         result.miscompares);
    PrintMiscompare(result, "\t");
    if (by_port_id) debugPrint(kDetailLevel, "%s", result.detail.c_str());
  } else if (result.status != TargetVerdict::kCtFailed) {
    vumoDiagnosticsPrint("\n%7u %s  %s (%s=%s)\n", pass, pattern.c_str(), text,
                         by_port_id ? "PID" : "LID", id.c_str());
    if (!by_port_id) return;
    const bool explained = result.status == TargetVerdict::kNotSupported ||
                           result.status == TargetVerdict::kLinkErrors;
    explained ? vumoPrint("%s", result.detail.c_str()) : TraceDetail(result);
  }
}

}  // namespace

DiagTestResult* FindEntryRWBufferTestResultList(DiagTestResults& results,
                                                const DiagTestResult& like) {
  return FindFirst(results, [&](const DiagTestResult& result) {
    return result.node_name == like.node_name && result.port_name == like.port_name &&
           result.port_id == like.port_id;
  });
}

void AddEntryToRWBufferTestResultList(DiagTestResults& results, DiagTestResult result) {
  DiagTestResult* known = FindEntryRWBufferTestResultList(results, result);
  if (!known) return results.push_back(std::move(result));
  CoreTrace("AddEntryToRWBufferTestResultList: Updating %s", ColonHex(result.port_name).c_str());
  known->miscompares = result.miscompares;
  known->errors = result.errors;
  known->status = result.status;
}

void PrintDiagnosticsReadWriteBufferResult(const DeviceRecord& port, const DiagTestResults& results,
                                           const DiagTable& table, TestMode mode) {
  PrintCurrDiagnosticsParams(&port, table, mode);
  PrintTableHead();
  for (const DiagTestResult& result : results) {
    if (result.port_id == PortId{}) continue;
    PrintTableRow(result);
    if (result.status != TargetVerdict::kGood) ++g_iDiagTotalErrors;
  }
  JudgeRun(kTestFailed);
}

int XML_EmitHBAReadWriteBufferTestResult(const DeviceRecord& port, const DiagTestResults& results,
                                         TestMode mode, xml::Framing framing) {
  xml::PortDocument document(&port, framing);
  int failed = 0;
  {
    const xml::Tag test(TestElementName(mode));
    for (const DiagTestResult& result : results) {
      EmitTarget(result, IsPointToPoint(port));
      if (result.status != TargetVerdict::kGood && result.status != TargetVerdict::kNotSupported) {
        ++failed;
      }
    }
  }
  g_iDiagTotalErrors += failed;
  JudgeRun(kXmlRunFailed);
  // Only the buffer test ends with this verdict; the pings tell theirs target by target.
  if (mode == kModeReadWriteBuffer && g_iDiagResult != kOk) {
    document.Fail(BufferTestFailedText(port, failed));
  }
  return g_iDiagResult;
}

std::string BufferTestFailedText(const DeviceRecord& port, size_t failed_targets) {
  return Format("Diagnostics test failed for %zu target(s) of HBA %u (%s)!", failed_targets,
                port.instance, DisplayModel(port).c_str());
}

void PrintDiagnosticsReadWriteBufferHeader() {
  constexpr char kStars[] = "*****************************";
  vumoPrint(kStars);
  vumoPrint("* Press <Enter> key to Stop *");
  vumoPrint(kStars);
}

void PrintDiagnosticsReadWriteBufferResult2(const DeviceRecord& port,
                                            const DiagTestResults& results,
                                            const DiagTable& table) {
  for (const DiagTestResult& result : results) {
    PrintProgressLine(result, table, IsPointToPoint(port));
  }
}

}  // namespace kavu
