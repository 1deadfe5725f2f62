#include "flash/versions/version_reports.h"

#include "adapter/flash_regions.h"
#include "adapter/flash_status.h"
#include "flash/image/component_versions.h"
#include "flash/image/nic_components.h"
#include "flash/versions/component_versions.h"
#include "flash/versions/image_versions.h"
#include "flash/versions/memo_block.h"
#include "flash/versions/multiboot_version.h"
#include "flash/versions/pep_board_config.h"
#include "frame/console.h"
#include "frame/format.h"
#include "frame/status.h"
#include "frame/text.h"
#include "inventory/records.h"
#include "report/lines.h"
#include "report/value_text.h"
#include "xml/document.h"
#include "xml/version_info.h"
#include "zdm/regions.h"

namespace kavu {
namespace {

using Emitter = decltype(&XML_EmitDisplayHbaMultibootVersion);

// XML has the version, empty after a failure, whose line then goes to the status block.
int Show(const DeviceRecord& port, Emitter emit, const std::string& version,
         const std::string& line, int status) {
  if (!output.bXmlOutPut) {
    vumoPrint("%s", line.c_str());
    return status;
  }
  xml::Document document;
  if (status != kOk) document.Fail(line);
  emit(port, version, xml::kAdapterOnly);
  return status;
}

std::string Unreadable(const DeviceRecord& port, const char* what,
                       const char* hba = "HBA instance") {
  return Format("Unable to read %s version of %s %u (%s)", what, hba, port.instance,
                port.model().c_str());
}

bool HasNicTrailers(const DeviceRecord& port) {
  const ChipType chip = port.chip_type();
  return chip == kChip8021 || chip == kChip8031 || chip == kChip2031;
}

int ShowUnsupported(const DeviceRecord& port, Emitter emit) {
  const std::string line =
      Format("Command not supported  with HBA %u (%s)", port.instance, port.model().c_str());
  // A chip without the version fails, as -mbiv does for a record a chip does not have.
  return Show(port, emit, "", line, kAdapterUnsupported);
}

std::string Padded(ByteView version) {
  return FormatVersion(version, sizeof(Version3), VersionStyle::kPadded);
}

std::string MultibootUnreadText(const DeviceRecord& port) {
  return Unreadable(port, "MBI", port.chip_type() > kChip2532 ? "HBA instance" : "HBA");
}

}  // namespace

int DisplayMBImageVersionFromFile(const std::string& path) {
  if (path.empty()) return kOk;
  std::string version;
  const int status = RetrieveFirmwareMBImageVersionFromFile(path, version);
  const std::string failure =
      Format("Unable to read multiboot version from image file %s", path.c_str());
  if (output.bXmlOutPut) {
    xml::Document document;
    if (status != kOk) document.Fail(failure);
    XML_EmitDisplayImageMultibootVersion(path, version, false);
  } else {
    vumoPrint("%s", status == kOk ? version.c_str() : failure.c_str());
  }
  return status;
}

Outcome MultibootUnread(const DeviceRecord& port) {
  return Failure(kRegionUnreadable, "%s", MultibootUnreadText(port).c_str());
}

int DisplayMBImageVersionFromAdapter(const DeviceRecord& port) {
  std::string digits;
  const int status = RetrieveMBIVersionFromAdapter(port, digits);
  return Show(port, XML_EmitDisplayHbaMultibootVersion, digits,
              status == kOk ? digits : MultibootUnreadText(port), status);
}

int RetrieveFFVVersionFromAdapter(const DeviceRecord& port, std::string& version, bool check) {
  version.clear();
  if (port.chip_type() < kChip2031) return kMemoBlockInvalid;
  SFlashMemoBlock memo;
  const int status = GetAdapterFlashMemoBlock(port, memo);
  if (status != kOk && status != kMemoBlockInvalid)
    return status == kNoMemory ? status : kLayoutEmpty;
  if (!check) {
    if (status == kOk) version = Padded(memo.ffv);
    return status;
  }

  std::string digits;
  if (const int failure = RetrieveMBIVersionFromAdapter(port, digits)) return failure;
  version = DottedPairs(Cut(digits, kMultibootDigits));
  if (status == kOk && version == Padded(memo.multiboot)) version = Padded(memo.ffv);
  return kOk;
}

int DisplayFFVVersionFromAdapter(const DeviceRecord& port, bool check) {
  if (port.chip_type() < kChip2031) return kOk;
  std::string version;
  const int status = RetrieveFFVVersionFromAdapter(port, version, check);
  return Show(port, XML_EmitDisplayHbaFFVVersion, version,
              status == kOk ? version : Unreadable(port, "FFV"), status);
}

int RetrieveCRBInitVersionFromAdapter(const DeviceRecord& port, std::string& version) {
  version.clear();
  if (isVirtualPortHBA(port)) return kVirtualPortRefused;
  Buffer region;
  if (port.chip_type() < kChip8021 ||
      MeasureAndReadRegion(port, zdm::region::kCrbInit, region) != kOk) {
    return kAdapterNotFound;
  }
  FlashImageVersionRecord versions{};
  const int status = GetAdapterCRBinitVersion(region, versions);
  if (status == kOk) version = VersionTriple(versions.CrbInit.Current);
  return status;
}

int DisplayCRBInitVersionFromAdapter(const DeviceRecord& port) {
  if (!HasNicTrailers(port)) return ShowUnsupported(port, XML_EmitDisplayHbaCRBInitVersion);
  std::string version;
  const int status = RetrieveCRBInitVersionFromAdapter(port, version);
  return Show(port, XML_EmitDisplayHbaCRBInitVersion, version,
              status == kOk ? "CRBInit Version: " + version : Unreadable(port, "CRBInit", "HBA"),
              status);
}

int DisplayPegtuneVersionFromAdapter(const DeviceRecord& port) {
  if (!HasNicTrailers(port)) return ShowUnsupported(port, XML_EmitDisplayHbaPegtuneVersion);
  uint32_t size = 0;
  int status = GetOptionROMRegionSize(port, zdm::region::kPegTune, size);
  if (status != kOk || size == 0) return status;

  Buffer region;
  status = getHBAOptionROMInfos(port, zdm::region::kPegTune, region);
  const Version3 parts = status == kOk ? ReadPegtuneVersion(port, region) : Version3{};
  const std::string version = VersionTriple(parts);
  return Show(port, XML_EmitDisplayHbaPegtuneVersion, version,
              "Pegtune version: " + (parts == Version3{} ? kNotAvailable : version), status);
}

int DisplayPEPBrdCfgVersionFromAdapter(const DeviceRecord& port) {
  // Other chips have no such table, which the CRBInit display's words say, not silence.
  if (port.chip_type() != kChipFenno && port.chip_type() != kChipZolt) {
    return ShowUnsupported(port, XML_EmitDisplayHbaCRBInitVersion);
  }
  std::string version;
  const int status = RetrievePEPBrdCfgVersionFromAdapter(port, version);
  if (status != kOk) {
    return Show(port, XML_EmitDisplayHbaMultibootVersion, version,
                Unreadable(port, "PEP board cfg"), status);
  }
  const std::string line = Format("HBA %u (%s): PEP board cfg version=%s", port.instance,
                                  port.model().c_str(), version.c_str());
  return Show(port, XML_EmitDisplayHbaCRBInitVersion, version, line, status);
}

}  // namespace kavu
