#include "tables/board/iscsi_images.h"

#include "frame/checksum.h"
#include "frame/format.h"
#include "frame/log.h"
#include "frame/wwn.h"

namespace kavu {
namespace {

constexpr uint32_t kSignature = 0x5555AAAA;
constexpr size_t kDefaultsChecksum = 4;
constexpr size_t kDefaultsIds = 24;
constexpr size_t kDefaultsVersion = 28;  // last number first
constexpr size_t kTemplateSize = 256;
constexpr size_t kIqnSize = 224;
constexpr char kNamingAuthority[] = "iqn.2010-01.com.example";
constexpr size_t kTracedSlots = 8;
constexpr size_t kParametersChecksum = 2046;

// Where the things of one port lie.
struct IscsiPort {
  size_t mac_slot;  // in the board configuration; it also ends the port's names
  size_t block_template;
  size_t iqn;
  size_t secondary_iqn;
  size_t control_block;
  size_t parameters_mac;
};
constexpr IscsiPort kPorts[] = {{4, 32, 288, 1056, 0, 464}, {5, 1568, 1824, 2592, 32768, 1488}};

struct Ids {
  uint16_t vendor;
  uint16_t device;
};

Ids IdsAt(ByteView image, size_t offset) {
  return {image.U16(offset).value_or(0), image.U16(offset + sizeof(uint16_t)).value_or(0)};
}

void TraceVersion(ByteView defaults) {
  const auto number = [&](size_t at) { return defaults.U8(kDefaultsVersion + at).value_or(0); };
  Trace("[INFO] Version %u.%u.%u", number(2), number(1), number(0));
}

void PutIqn(ByteWriter defaults, size_t offset, const std::string& iqn) {
  defaults.PutText(offset, kIqnSize, iqn);
  Trace("[INFO] IQN %s", iqn.c_str());
}

}  // namespace

bool HasIscsiDefaultsSignature(ByteView defaults) { return defaults.U32(0) == kSignature; }

bool IsIscsiFactoryDefaultsValid(ByteView defaults, const BoardImage& board, const char* line_end) {
  const uint32_t signature = defaults.U32(0).value_or(0);
  const Ids found = IdsAt(defaults, kDefaultsIds);
  const Ids own = IdsAt(board.bytes, board.form.iscsi_ids);
  Trace("[INFO] Signature %08X Checksum %08X SSDID %04X SSVID %04X", signature,
        defaults.U32(kDefaultsChecksum).value_or(0), found.device, found.vendor);
  TraceVersion(defaults);
  Trace("[INFO] Board SSVID %04X SSDID %04X", own.vendor, own.device);

  if (signature != kSignature) {
    Trace("[ERROR] Invalid Signature %08X%s", signature, line_end);
  } else if (found.vendor != own.vendor) {
    Trace("[ERROR] Invalid SSVID %04X%s", found.vendor, line_end);
  } else if (found.device != own.device) {
    Trace("[ERROR] Invalid SSDID %04X%s", found.device, line_end);
  } else {
    return true;
  }
  return false;
}

void DeriveIqnInfoFromBrdConfig(ByteWriter defaults, const BoardImage& board) {
  PrintMacAddresses(board.form, board.bytes, 0, kTracedSlots, 1);
  TraceVersion(defaults);
  for (const IscsiPort& port : kPorts) {
    const BoardMac mac = MacOfSlot(board.form, board.bytes, port.mac_slot);
    const std::string iqn =
        Format("%s:ktr8214.%s.%zu", kNamingAuthority, HexText(mac).c_str(), port.mac_slot);
    PutIqn(defaults, port.iqn, iqn);
    PutIqn(defaults, port.secondary_iqn, iqn + "s");
  }
}

void ComputeIscsiFactoryDefaultsChecksum(ByteWriter defaults) {
  ComputeChecksum32(defaults.Clip(0, kIscsiDefaultsSize), kDefaultsChecksum, /*write=*/true);
}

uint32_t ValidateIscsiFactoryDefaultsChecksum(ByteView defaults) {
  const uint32_t sum = Sum32(defaults.Clip(0, kIscsiDefaultsSize));
  Trace("ValidateIscsiFactoryDefaultsChecksum: sum=0x%x, negated 0x%x", sum, -sum);
  return sum;
}

void PopulateIFCBfromIscsiFactoryDefaults(ByteView defaults, ByteWriter control_block) {
  control_block.Fill(UINT8_MAX);
  for (const IscsiPort& port : kPorts) {
    control_block.Put(port.control_block, defaults.Clip(port.block_template, kTemplateSize));
  }
}

void DeriveMacIscsiMacAddressesFromBrdConfig(ByteWriter parameters, const BoardImage& board) {
  for (const IscsiPort& port : kPorts) {
    const BoardMac mac = MacOfSlot(board.form, board.bytes, port.mac_slot);
    parameters.Put(port.parameters_mac, mac);
    Trace("[INFO] iSCSI MAC-%zu : %s", port.mac_slot, ColonHex(mac).c_str());
  }
}

void ComputeIscsiParametersChecksum(ByteWriter parameters) {
  ComputeChecksum16(parameters.Clip(0, kIscsiParametersSize), kParametersChecksum, /*write=*/true);
}

uint16_t ValidateIscsiParametersChecksum(ByteView parameters) {
  return Sum16(parameters.Clip(0, kIscsiParametersSize));
}

}  // namespace kavu
