/*
 * Tells boards apart by comparing a port's subsystem vendor and device ids with tables written
 * into the code; some families also need the right chip device id. Is does the matching, IsOwn
 * limits it to kVendor, and the public predicates are mostly single lookups on top of them.
 * Functions that return a number or a kind go through several tables and leave at the first match.
 * Nothing is cached, and only updateModelStrForSingleBIOSHBA changes the record.
 */
#include "inventory/board_type.h"

#include <algorithm>
#include <initializer_list>

#include "frame/log.h"
#include "frame/text.h"
#include "inventory/records.h"
#include "zdm/pci_ids.h"

namespace kavu {
namespace {

using namespace zdm::pci;

constexpr size_t kMaxModelLength = 31;

// The subsystem device ids of some boards of one subsystem vendor.
struct Boards {
  uint16_t ssvid;
  // This is a view that does not own its ids. They live only as long as the braced list they were
  // written in, so a row must not be stored beyond the call or function that spells it out.
  std::initializer_list<uint16_t> ssdids;
};

bool IsOneOf(uint16_t id, std::initializer_list<uint16_t> ids) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Vendor and device id must match in the same row, because a device id means nothing alone: 0x0170
// under 0x1028 is the board of isOrvyTirvalaneHBA, while under kVendor it is one that isPLVHBA
// answers with 2.
bool Is(const DeviceRecord& port, std::initializer_list<Boards> boards) {
  return AnyOf(boards, [&](const Boards& row) {
    return port.ssvid() == row.ssvid && IsOneOf(port.ssdid(), row.ssdids);
  });
}

// One of the maker's own boards.
bool IsOwn(const DeviceRecord& port, std::initializer_list<uint16_t> ssdids) {
  return Is(port, {{kVendor, ssdids}});
}

// Gives the text for the trace in isMezzHBA, which also takes null to mean that the board is no
// mezzanine. A new board therefore needs only a row here.
const char* MezzanineKind(const DeviceRecord& port) {
  if (Is(port, {{kVendor,
                 {0x0234, 0x0240, 0x0255, 0x0261, 0x028B, 0x0297, 0x02B4, 0x02B7, 0x02B8, 0x02B9,
                  0x02BE}},
                {0x103C, {0x1939}},
                {0xDF23, {0x19E5}},
                {0x1590, {0x022D, 0x02BC}}})) {
    return "16 Gb mezzanine CNA/HBA";
  }
  if (Is(port, {{0x193D, {0x100D}}})) return "16 Gb FC mezzanine HBA";
  if (Is(port, {{kVendor,
                 {0x0165, 0x0166, 0x0167, 0x0168, 0x0175, 0x0176, 0x017F, 0x0191, 0x0211, 0x0216,
                  0x0259, 0x025D}},
                {0x103C, {0x3261, 0x336F, 0x3377, 0x337D, 0x337E, 0x338E}},
                {0x1137, {0x0069, 0x0075}},
                {0x1028, {0x1F64}}})) {
    return "8 Gb mezzanine CNA/HBA";
  }
  if (Is(port, {{0x1028, {0x0170, 0x018A, 0x045F}}})) return "Orvy 8 Gb mezzanine";
  if (Is(port, {{kVendor, {0x0135, 0x0136, 0x0139, 0x0144, 0x014C, 0x014D, 0x0152, 0x0153, 0x015B}},
                {0x0E11, {0x0102, 0x0105, 0x0109}},
                {0x103C, {0x1329, 0x1705}}})) {
    return "Pillatre mezzanine";
  }
  if (IsOwn(port, {0x011A, 0x011B, 0x011C})) return "Orvy Carnwick platform motherboard 2 Gb";
  return nullptr;
}

// The 16 Gb answer is looked at first, but the two cannot both be true: each 32 Gb predicate
// excludes what its 16 Gb counterpart accepts.
int SpeedClass(bool is_16gb, bool is_32gb) { return is_16gb ? 1 : is_32gb ? 2 : 0; }

}  // namespace

bool isCobrantAdapter(const DeviceRecord& port) {
  return Is(port, {{0x0E11, {0x0103, 0x0104, 0x0105}}});
}
bool isNoxserverRacklaneHBA(const DeviceRecord& port) {
  return IsOwn(port, {0x0135, 0x0136, 0x014C, 0x014D, 0x0176, 0x017F, 0x027D, 0x02FB});
}
bool isOrvyBladdIzuvizHBA(const DeviceRecord& port) {
  return Is(port,
            {{0x1028, {0x018A, 0x0170}}, {kVendor, {0x011A, 0x011B, 0x011C, 0x0139, 0x015B}}});
}
bool isOrvyTirvalaneHBA(const DeviceRecord& port) { return Is(port, {{0x1028, {0x0170}}}); }
bool isEbrintoMezzHBA(const DeviceRecord& port) {
  return IsOwn(port, {0x0255}) || isSandrixHBA(port);
}
bool is16GN4FCOnlyHBA(const DeviceRecord& port) { return isEbrintoMezzHBA(port); }
bool isMXQ4GAdapter(const DeviceRecord& port) { return IsOwn(port, {0x0139}); }
bool isTavroHBA(const DeviceRecord& port) { return IsOwn(port, {0x0175}); }
bool isSandrixHBA(const DeviceRecord& port) { return Is(port, {{0x103C, {0x1939}}}); }
bool isPlimsoHBA(const DeviceRecord& port) { return Is(port, {{0x103C, {0x8002}}}); }
bool isMezz16GHBA(const DeviceRecord& port) { return IsOwn(port, {0x02B8}); }
bool isMezz32GHBA(const DeviceRecord& port) { return IsOwn(port, {0x02B9}); }
bool isVTK32GbHBA(const DeviceRecord& port) { return IsOwn(port, {0x02ED}); }
bool isVitesseEDCUpdateSupported(const DeviceRecord& port) { return IsOwn(port, {0x0176}); }
// The board id alone is not enough; the chip must be a kKtr8432 too.
bool isOstinelHBA(const DeviceRecord& port) {
  return port.device_id() == kKtr8432 && IsOwn(port, {0x010E});
}
bool isEDCUpdateSupported(const DeviceRecord& port) {
  return isGlennorHBA(port) && IsOwn(port, {0x017B, 0x017C, 0x017D, 0x017E, 0x0189, 0x018A, 0x018B,
                                            0x018C, 0x020D, 0x020E});
}
bool isTargetModeWQ(const DeviceRecord& port) {
  return IsOwn(port, {0x02F9, 0x02FA, 0x0300, 0x0301, 0x030D, 0x030E, 0x030F});
}
bool isBrocadeFeatureUnSupportedAdapters(const DeviceRecord& port) {
  return IsOwn(port, {0x0240, 0x0255, 0x0261, 0x0297}) || isSandrixHBA(port);
}

bool isMezzHBA(const DeviceRecord& port) {
  const char* kind = MezzanineKind(port);
  if (kind) Trace("isMezzHBA: HBA %u is a %s", port.instance, kind);
  return kind != nullptr;
}

// The two lists share no id, so their order does not matter. WithPlvSuffix treats both non-zero
// results alike.
int isPLVHBA(const DeviceRecord& port) {
  if (IsOwn(port, {0x0106, 0x0107, 0x0108, 0x010A, 0x010B, 0x011C, 0x0132, 0x0140, 0x0141, 0x0143,
                   0x0149, 0x014B, 0x014E})) {
    return 1;
  }
  if (IsOwn(port,
            {0x0170, 0x0171, 0x0181, 0x0182, 0x0183, 0x0184, 0x0189, 0x018A, 0x018B, 0x018C})) {
    return 2;
  }
  return 0;
}

// The result is the row's position plus one, so the rows must keep their order. A kVendor board
// with 0x0176 matches the fourth row, at index 3, and gives 4.
int isVTK8GMezzHBA(const DeviceRecord& port) {
  // The first model is known under any vendor.
  const Boards models[] = {{port.ssvid(), {0x0165}}, {kVendor, {0x0166}}, {kVendor, {0x0168}},
                           {kVendor, {0x0176}},      {kVendor, {0x017F}}, {0x1014, {0x03AF}},
                           {kVendor, {0x0175}}};
  const Boards* model = FindFirst(models, [&](const Boards& row) { return Is(port, {row}); });
  return model ? static_cast<int>(model - models) + 1 : 0;
}

// A board found in none of the tables counts as having its own chip. Vendor 0x8086 shows why both
// ids matter: 0x34BA gives kSharedBiosFirstPort, 0x34BC gives kSharedBiosSecondPort.
SingleBiosKind hasSingleBIOSChip(const DeviceRecord& port) {
  if (Is(port, {{0x1014, {0x027D, 0x02FB}}, {0x8086, {0x34BA, 0x34A0}}, {0x1749, {0x0102}}})) {
    return kSharedBiosFirstPort;
  }
  if (Is(port, {{0x1028, {0x0170}}, {0x8086, {0x34BC}}})) return kSharedBiosSecondPort;
  if (Is(port, {{kVendor,
                 {0x0134, 0x0135, 0x0136, 0x0138, 0x0139, 0x013B, 0x013C, 0x013D, 0x0140, 0x0141,
                  0x0142, 0x0143, 0x0144, 0x0145, 0x0146, 0x0147, 0x0148}},
                {0x103C, {0x12D7, 0x7041, 0x1705}},
                {0x0E11, {0x0109}}})) {
    return kSharedBiosOther;
  }
  return kOwnBiosChip;
}

// This table is separate from those of hasSingleBIOSChip, so a board added to one is not known to
// the other.
int isSingleBIOSChipOEM(const DeviceRecord& port) {
  const bool is_blade = Is(port, {{0x1014, {0x027D, 0x02FB}},
                                  {0x1734, {0x1051}},
                                  {0x8086, {0x34BA}},
                                  {0x1749, {0x0102}},
                                  {0x1028, {0x0170, 0x018A}}});
  return is_blade ? kSingleBiosOem : 0;
}

bool isFenno16GHBA(const DeviceRecord& port) {
  // These board ids count with this one chip only: 0x0296 is a 16 Gb board on kKtr2971 but not on
  // kKtr2071. A kKtr2971 port that fails here still gets its chance in the wider list below.
  if (port.device_id() == kKtr2971 &&
      IsOwn(port, {0x0296, 0x0298, 0x029D, 0x029F, 0x02A9, 0x02AA, 0x02D5, 0x02D6})) {
    return true;
  }
  return IsOneOf(port.device_id(), {kKtr2071, kKtr2171, kKtr2271, kKtr2371, kKtr2971}) &&
         IsOwn(port, {0x0292, 0x0294, 0x0295, 0x0297, 0x02A2, 0x02A3, 0x02A4, 0x02A5, 0x02A7,
                      0x02A8, 0x02C3, 0x02C6, 0x02C8, 0x02D2, 0x02DC, 0x02E5, 0x0993, 0x0995});
}

// Found by elimination: a Fenno board that isFenno16GHBA does not list is taken for 32 Gb. A new
// 16 Gb board must therefore be added there, or it is reported with the wrong speed.
bool isFenno32GHBA(const DeviceRecord& port) {
  return CoreIsFenno(port) && !CoreIsBrantle(port) && !isFenno16GHBA(port);
}

bool isBrantle16GHBA(const DeviceRecord& port) {
  // The chip selects which board list applies, so 0x02BF counts with kKtr2061 and not with
  // kKtr2261.
  switch (port.device_id()) {
    case kKtr2261:
      return Is(port,
                {{kVendor, {0x029B, 0x029C, 0x02A7, 0x02A8, 0x02AE, 0x02AF, 0x02B0, 0x02B1, 0x02B4,
                            0x02B5, 0x02B7, 0x02B8, 0x02C4, 0x02C5, 0x02C7, 0x02CA, 0x02CB, 0x02DE,
                            0x02DF, 0x02E7, 0x02F9, 0x02FA, 0x0302, 0x0303, 0x0307, 0x0308}},
                 {0x1590, {0x00F9, 0x00FA, 0x02BC}},
                 {0x19E5, {0xDF23}},
                 {0x193D, {0x100D}}});
    case kKtr2061:
      return IsOwn(port, {0x02BF});
    case kKtr2B61:
      return IsOwn(port, {0x02D7});
    default:
      return false;
  }
}

// Again what is left over after the 16 Gb test. kKtr2A61 has no 16 Gb list, so its boards all land
// here; kKtr2B61 is not among these chips, so a board of it other than 0x02D7 is neither, and
// isBrantleHBA gives 0.
bool isBrantle32GHBA(const DeviceRecord& port) {
  return IsOneOf(port.device_id(), {kKtr2261, kKtr2061, kKtr2A61}) && !isBrantle16GHBA(port);
}

int isFennoHBA(const DeviceRecord& port) {
  return SpeedClass(isFenno16GHBA(port), isFenno32GHBA(port));
}
int isBrantleHBA(const DeviceRecord& port) {
  return SpeedClass(isBrantle16GHBA(port), isBrantle32GHBA(port));
}

std::string WithPlvSuffix(const DeviceRecord& port, std::string model) {
  model = Cut(model, kMaxModelLength);
  // The suffix is looked for anywhere in the text, and after the cut, so one that lay beyond the
  // 31st character does not count.
  if (isPLVHBA(port) == 0 || Contains(model, kPlvModelSuffix)) return model;
  // Room is made before appending: a PLV model of 30 characters is cut to 29, and the two of the
  // suffix bring it to 31.
  return Cut(model, kMaxModelLength - kPlvModelSuffix.size()).append(kPlvModelSuffix);
}

std::string DisplayModel(const DeviceRecord& port) {
  // The blanks go first; otherwise they would end up between the model and the suffix.
  return WithPlvSuffix(port, StripEndWhiteSpace(port.exact_model()));
}

bool updateModelStrForSingleBIOSHBA(DeviceRecord& port) {
  // Only this board gets a new model. The result below is true for three more ids, so it does not
  // tell whether the record was changed.
  if (Is(port, {{0x1014, {0x027D}}})) port.DeviceNodeProperty.model = {"TRIV-2312"};
  return Is(port, {{0x1014, {0x02FB, 0x027D, 0x34BA, 0x1051}}});
}

}  // namespace kavu
