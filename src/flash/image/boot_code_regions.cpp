#include "flash/image/boot_code_regions.h"

#include "flash/image/boot_chain.h"
#include "flash/image/boot_versions.h"
#include "flash/image/flash_layout_table.h"
#include "flash/image/pci_functions.h"
#include "frame/log.h"

namespace kavu {
namespace {

// In place of a device id: that of the adapter's FC function.
constexpr uint16_t kAdaptersOwn = 0;

bool Refuse(const char* name, const char* why) {
  Trace("%s: %s", name, why);
  return false;
}

}  // namespace

struct BootCodeRule {
  struct {
    const char* name;
    const char* bad_headers;
    const char* bad_versions;
  } texts;
  uint16_t device_id;
  bool (*check_headers)(ByteView chain, uint16_t device_id);
  int (*record_versions)(ByteView chain, FlashImageVersionRecord&, uint16_t device_id);
  bool has_locator = false;
  bool traces_device = false;
};

const BootCodeRule kFirstCnaFcoeBootCode = {
    .texts = {"ValidateBootCode", "ValidateAllPciHeaders Failed!", "GetImageVersions Failed!"},
    .device_id = kFirstCnaFcoeFunction,
    .check_headers = ValidateFCoEPciHeaders,
    .record_versions = GetImageVersions,
    .has_locator = true,
};
const BootCodeRule kFirstCnaNicBootCode = {
    .texts = {"ValidateNICBootCode", "ValidateNICPciHeaders Failed!", "GetImageVersions Failed!"},
    .device_id = kFirstCnaNicFunction,
    .check_headers = ValidateNICPciHeaders,
    .record_versions = GetImageVersions,
    .has_locator = true,
};
const BootCodeRule kR7NFcoeBootCode = {
    .texts = {"ValidateR7NFCoEBootCode", "ValidateFCoEPciHeaders Failed!",
              "GetR7NImageVersions Failed!"},
    .device_id = kR7NFcoeFunction,
    .check_headers = ValidateFCoEPciHeaders,
    .record_versions = GetR7NImageVersions,
    .has_locator = true,
};
const BootCodeRule kR7NIscsiBootCode = {
    .texts = {"ValidateR7NiSCSIBootCode", "ValidateAllPciHeaders Failed!",
              "GetR7NImageVersions Failed!"},
    .device_id = kR7NIscsiFunction,
    .check_headers = ValidateiSCSIPciHeaders,
    .record_versions = GetR7NImageVersions,
    .has_locator = true,
};
const BootCodeRule kR7NNicBootCode = {
    .texts = {"ValidateR7NNICBootCode", "ValidateNICPciHeaders Failed!",
              "GetR7NImageVersions Failed!"},
    .device_id = kR7NNicFunction,
    .check_headers = ValidateNICPciHeaders,
    .record_versions = GetR7NImageVersions,
    .has_locator = true,
};
const BootCodeRule kR7NNicPartition = {
    .texts = {"ValidateR7NNICPartition", "ValidateAllPciHeaders Failed!",
              "GetR7NImageVersions Failed!"},
    .device_id = kR7NNicPartitionFunction,
    .check_headers = ValidateNICPartitionPciHeaders,
    .record_versions = GetR7NImageVersions,
};
const BootCodeRule kKesraFcBootCode = {
    .texts = {"ValidateKesraFCBootCode", "ValidateFCoEPciHeaders Failed!",
              "GetKesraImageVersions Failed!"},
    .device_id = kKesraFcFunction,
    .check_headers = ValidateFCoEPciHeaders,
    .record_versions = GetKesraImageVersions,
};
const BootCodeRule kKesraFcoeBootCode = {
    .texts = {"ValidateKesraFCoEBootCode", "ValidateFCoEPciHeaders Failed!",
              "GetKesraImageVersions Failed!"},
    .device_id = kKesraFcoeFunction,
    .check_headers = ValidateFCoEPciHeaders,
    .record_versions = GetKesraImageVersions,
};
const BootCodeRule kKesraIscsiBootCode = {
    .texts = {"ValidateKesraiSCSIBootCode", "ValidateAllPciHeaders Failed!",
              "GetKesraImageVersions Failed!"},
    .device_id = kKesraIscsiFunction,
    .check_headers = ValidateiSCSIPciHeaders,
    .record_versions = GetKesraImageVersions,
};
const BootCodeRule kKesraNicBootCode = {
    .texts = {"ValidateKesraNICBootCode", "ValidateNICPciHeaders Failed!",
              "GetKesraImageVersions Failed!"},
    .device_id = kKesraNicFunction,
    .check_headers = ValidateNICPciHeaders,
    .record_versions = GetKesraImageVersions,
    .traces_device = true,
};
const BootCodeRule kPavonNicBootCode = {
    .texts = {"ValidatePavonNICBootCode", "ValidateNICPciHeaders Failed!",
              "GetPavonImageVersions Failed!"},
    .device_id = kPavonNicFunction,
    .check_headers = ValidateNICPciHeaders,
    .record_versions = GetPavonImageVersions,
    .traces_device = true,
};
const BootCodeRule kPavonFcoeBootCode = {
    .texts = {"ValidatePavonFCoEBootCode", "Failed!", "Failed!"},
    .device_id = kPavonFcoeFunction,
    .check_headers = ValidateFCoEPciHeaders,
    .record_versions = GetPavonImageVersions,
};
const BootCodeRule kPavonIscsiBootCode = {
    .texts = {"ValidatePavoniSCSIBootCode", "ValidateAllPciHeaders Failed!",
              "GetKesraImageVersions Failed!"},
    .device_id = kPavonIscsiFunction,
    .check_headers = ValidateiSCSIPciHeaders,
    .record_versions = GetPavonImageVersions,
};
const BootCodeRule kFennoFcBootCode = {
    .texts = {"ValidateFennoFCBootCode", "ValidateFCoEPciHeaders Failed!",
              "GetFennoImageVersions Failed!"},
    .device_id = kAdaptersOwn,
    .check_headers = ValidateFCoEPciHeaders,
    .record_versions = GetFennoImageVersions,
};

bool ValidateBootCode(const BootCodeRule& rule, ByteView boot_code,
                      FlashImageVersionRecord& versions, uint16_t fc_device_id) {
  const auto& [name, bad_headers, bad_versions] = rule.texts;
  const uint16_t device_id = rule.device_id == kAdaptersOwn ? fc_device_id : rule.device_id;
  if (rule.traces_device) Trace("%s: deviceID=0x%x", name, device_id);
  if (!rule.check_headers(boot_code, device_id)) return Refuse(name, bad_headers);
  if (rule.record_versions(boot_code, versions, device_id) != 0) return Refuse(name, bad_versions);
  if (rule.has_locator && !HasLocatorAfterChain(boot_code)) {
    return Refuse(name, "Unable to validate FLTDS.");
  }
  return true;
}

bool ValidateZoltFCBootCode(ByteView boot_code, BootCodeVersions& versions, uint16_t fc_device_id) {
  if (!ValidateFCoEPciHeaders(boot_code, fc_device_id)) {
    return Refuse(__func__, "ValidateFCoEPciHeaders Failed!");
  }
  if (GetImageBootCodesVersion(boot_code, versions, fc_device_id) != 0) {
    return Refuse(__func__, "GetImageBootCodesVersion Failed!");
  }
  return true;
}

}  // namespace kavu
