// Image versions, the analysis of image files, and the active image set (-mbiv).
#include "adapter/image_status.h"
#include "cli/family.h"
#include "flash/active_set.h"
#include "flash/analysis.h"
#include "flash/legacy/rom_tools.h"
#include "flash/versions/memo_report.h"
#include "flash/versions/version_reports.h"

namespace kavu {
namespace {

constexpr SubWord kOperations[] = {
    {"--crbinit /crbinit", Operation::kCrbInitVersion, 3},
    {"--pegtune /pegtune", Operation::kPegtuneVersion, 3},
    {"--info /info", Operation::kActiveRegions, 3},
    {"--mbi /mbi", Operation::kMemoImageVersion, 3},
    {"--ffv /ffv", Operation::kMemoFamilyVersion, 3},
    {"--rec /rec", Operation::kMemoRecord, 3},
    {"--oup /oup", Operation::kOemPackageVersion, 3},
    {"--prim /prim", Operation::kActivatePrimary, 3},
    {"--sec /sec", Operation::kActivateSecondary, 3},
    {"--fbcprim", Operation::kActivatePrimaryBoardConfig, 3},
    {"--fbcsec", Operation::kActivateSecondaryBoardConfig, 3},
    {"--nvrprim", Operation::kActivatePrimaryNvram, 3},
    {"--nvrsec", Operation::kActivateSecondaryNvram, 3},
    {"--chk /chk", Operation::kCheckImageFile, 4, true},
    {"--rpt /rpt", Operation::kReportImageFile, 4, true},
    {"--sc /sc", Operation::kScanImageFile, 4, true},
};

// A wrong count has the last word, also over a refused adapter.
ParseResult ParseVersionWord(const Words& words) {
  int code = ParseOneHBAId(words[1]);
  if (words.count() > 4) return Refuse(kRefuseOption);
  if (words.count() == 2) command.g_CmdOperation = Operation::kAdapterImageVersion;
  if (SelectOperation(kOperations, words, 2, code) || words.count() != 3) return code;
  command.g_CmdOperation = Operation::kFileImageVersion;
  const int file_code = TakeFileName(words[2]);
  return file_code != 0 ? file_code : code;
}

constexpr CommandWord kWords[] = {
    {.forms = "-mbiv /mbiv",
     .flag = &CommandState::bGetMBIVesionInfo,
     .min_count = 2,
     .bad_count = kRefuseOption,
     .tail = ParseVersionWord},
};

template <MemoView kView>
int ShowMemo(const DeviceRecord& port) {
  return DisplayAdapterFlashMemoBlock(&port, kView);
}

template <bool kDetail>
int Analyze(const DeviceRecord& port) {
  return AnalyzeFlashImageFile(port, command.FileName, kDetail);
}

template <uint8_t kSet, uint8_t kComponent = kWholeImageSet>
int Activate(const DeviceRecord& port) {
  return SetAdapterActiveRegion(port, kSet, kComponent);
}

using zdm::kPrimaryActive, zdm::kSecondaryActive;

constexpr Action kActions[] = {
    {.operation = Operation::kMemoImageVersion, .port = ShowMemo<MemoView::kMultibootVersion>},
    {.operation = Operation::kMemoFamilyVersion, .port = ShowMemo<MemoView::kFamilyVersion>},
    {.operation = Operation::kMemoRecord, .port = ShowMemo<MemoView::kWholeBlock>},
    {.operation = Operation::kAdapterImageVersion, .port = DisplayMBImageVersionFromAdapter},
    {.operation = Operation::kFileImageVersion,
     .port = [](const DeviceRecord&) { return DisplayMBImageVersionFromFile(command.FileName); }},
    {.operation = Operation::kCrbInitVersion, .port = DisplayCRBInitVersionFromAdapter},
    {.operation = Operation::kPegtuneVersion, .port = DisplayPegtuneVersionFromAdapter},
    {.operation = Operation::kOemPackageVersion,
     .port = [](const DeviceRecord& port) { return DisplayFFVVersionFromAdapter(port, true); }},
    {.operation = Operation::kCheckImageFile, .port = Analyze<false>},
    {.operation = Operation::kReportImageFile, .port = Analyze<true>},
    {.operation = Operation::kScanImageFile,
     .port = [](const DeviceRecord&) { return scanOptionROMFile(command.FileName); }},
    {.operation = Operation::kActiveRegions, .port = DisplayAdapterActiveRegions},
    {.operation = Operation::kActivatePrimary, .port = Activate<kPrimaryActive>},
    {.operation = Operation::kActivateSecondary, .port = Activate<kSecondaryActive>},
    {.operation = Operation::kActivatePrimaryBoardConfig,
     .port = Activate<kPrimaryActive, kAuxBoardConfig>},
    {.operation = Operation::kActivateSecondaryBoardConfig,
     .port = Activate<kSecondaryActive, kAuxBoardConfig>},
    {.operation = Operation::kActivatePrimaryNvram, .port = Activate<kPrimaryActive, kAuxVpdNvram>},
    {.operation = Operation::kActivateSecondaryNvram,
     .port = Activate<kSecondaryActive, kAuxVpdNvram>},
};

constexpr Branch kBranches[] = {
    {.flag = &CommandState::bGetMBIVesionInfo,
     .guards = {NeedsPhysicalPort},
     .actions = kActions,
     .otherwise = EndUnhandled},
};

const CommandFamily family(kWords, kBranches);

}  // namespace
}  // namespace kavu
