// One fuzz target for each reader of outside bytes. KAVU_FUZZ_TARGET names the one to run.
#include <kavu/kavu.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>

#include "cli/parser.h"
#include "command/state.h"
#include "diag/tests/rdp.h"
#include "diag/transceiver/edc_file.h"
#include "failover/option_text.h"
#include "flash/image/boot_chain.h"
#include "flash/image/card_types.h"
#include "flash/image/component_report.h"
#include "flash/image/firmware_image.h"
#include "flash/image/flash_layout_table.h"
#include "flash/image/image_validation.h"
#include "flash/image/table_checks.h"
#include "flash/legacy/validation.h"
#include "frame/numbers.h"
#include "frame/properties.h"
#include "frame/text.h"
#include "info/vpd_tools.h"
#include "inventory/vpd.h"
#include "target.h"
#include "vport/edif/reader.h"
#include "vport/edif/writer.h"

namespace kavu::fuzz {
namespace {

// Calls `call` with the argument vector of a host that was given `words`.
template <typename Call>
void WithArguments(std::vector<std::string> words, Call call) {
  // The program name becomes argv[0], so the caller's words start at index 1. It goes in before
  // any pointer is taken, since an insertion moves the strings.
  words.insert(words.begin(), "trevix");
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  // As for main, argv ends with a null pointer that argc leaves out: two words give argc 3 and
  // four pointers.
  argv.push_back(nullptr);
  // The pointers lead into this function's own copy of the words, so they hold only until `call`
  // returns.
  call(static_cast<int>(words.size()), argv.data());
}

// Most results are dropped here, since running the checks over any bytes is the test in itself.
// Only the component validators that report an accepted count are held to a promise, through
// `all_placed`.
void MultibootImage(ByteView image) {
  const SubSystemInfo adapter = {.ssvid = 0x1077, .ssdid = 0x02E2, .fc_device_id = 0x2281};
  for (const auto check :
       {ValidateILTImageHeader, ValidateKesraILTImageHeader, ValidatePavonILTImageHeader,
        ValidateFennoILTImageHeader, ValidateZoltILTImageHeader}) {
    check(adapter.ssdid, adapter.ssvid, image, adapter.chip_revision);
  }
  // One card type serves both the validators and `EntriesForAdapter` below, so that the count and
  // the entries it is compared with are chosen for the same card.
  const uint16_t card_type =
      ILT_KesraCardTypeList_GetMyCardTypeFromCardList(image, adapter.ssdid, adapter.ssvid);
  // Placed exactly or refused: every component of an image that passes lies whole in the file,
  // where its entry says.
  const auto all_placed = [&](int accepted, std::optional<uint16_t> revision) {
    if (accepted <= 0) return;
    const std::vector<ILTRegionEntry> entries = EntriesForAdapter(image, card_type, revision);
    // The entries are held to the promise only when the count covers all of them. With 5 entries,
    // a result of 5 is checked and a result of 4 is not. `std::ssize` keeps the comparison signed,
    // like the count.
    if (accepted != std::ssize(entries)) return;
    for (const ILTRegionEntry& entry : entries) {
      if (!LocateComponent(image, entry)) std::abort();
    }
  };
  // The flag tells whether the entries are picked by chip revision too. Where it is false,
  // `all_placed` gets an empty optional instead of the adapter's revision.
  for (const auto& [validate, by_revision] : {std::pair{&ValidateImageComponents, false},
                                              {&ValidateR7NImageComponents, false},
                                              {&ValidateKesraImageComponents, true},
                                              {&ValidatePavonImageComponents, true},
                                              {&ValidateFennoImageComponents, true}}) {
    FlashImageVersionRecord versions = {};
    all_placed(validate(image, card_type, versions, adapter),
               by_revision ? std::optional(adapter.chip_revision) : std::nullopt);
  }
  // This validator fills another type of version record, so it cannot join the loop above. The
  // same record then goes on to the generic validator and the single components.
  FlashComponentsVersionRecord versions = {};
  all_placed(ValidateZoltImageComponents(image, card_type, versions, adapter),
             adapter.chip_revision);
  ValidateGenericImageComponents(image, versions, adapter);
  // These are the entries of the image itself, not only those for the adapter's card, and they are
  // read whether or not a validator accepted the image.
  for (const ILTRegionEntry& entry : ILTComponentEntries(image)) {
    GetFlashImageComponentVersion(entry, image, versions, adapter);
  }
}

// Whether every image of the chain is where it was and sound as it stands.
bool HoldsSoundImages(ByteView chain, std::optional<size_t> end) {
  // Two empty optionals compare equal, so a chain that had no end before must still have none.
  if (GetBootCodeEnd(chain) != end) return false;
  PciChainWalk walk(chain);
  while (const auto member = walk.Next()) {
    if (CheckImageAsRead(chain, *member) != 0) return false;
  }
  return true;
}

// The end of the boot code is taken from the untouched input, and each changed copy is measured
// against it.
void BootCodeAndFirmware(ByteView image) {
  // Placed exactly or refused: a chain that passes is fitted in place and stays sound.
  const std::optional<size_t> end = GetBootCodeEnd(image);
  for (const uint16_t device_id : {0x2312, 0x2532, 0x8001}) {
    const bool valid = ValidateFCoEPciHeaders(image, device_id);
    ValidateNICPciHeaders(image, device_id);
    // Each device id starts from a fresh copy, so that headers fitted for one do not reach the
    // next.
    Bytes chain = image.Copy();
    const int fitted = UpdateAllPciHeaders(chain, 0x1077, device_id, "MXE2562");
    // A chain is judged only if it was valid before and the update reported success. The check
    // comes before the iSCSI update, which works on the same copy and is not judged.
    if (valid && fitted == 0 && !HoldsSoundImages(chain, end)) std::abort();
    UpdateiSCSIPciHeaders(chain, 0x1077, device_id, "MXE2562");
  }
  // A whole image for the 2322 passes only with sound boot code and whole firmware behind it.
  SubSystemInfo whole = {
      .ssvid = 0x1077, .ssdid = 0x0100, .requested_region = 0xFF, .fc_device_id = 0x2322};
  Bytes file = image.Copy();
  if (IsAcceptedImage(validateUpdateMultibootOptionROM(whole, file)) &&
      (!HoldsSoundImages(file, end) ||
       computeFirmwareChecksum(ByteView(file).Clip(0x80000)) != kFirmwareGood)) {
    std::abort();
  }
  HasLocatorAfterChain(image);
  ValidateFlashLayout2(image);
  validateFirmware(image, "KTR2532");
  validateTolvaFirmware(image, "KTR8432");
  GetTolvaFirmwareVersionFromImage(image);
}

void Vpd(ByteView image) {
  std::string serial;
  getSerialNoFromVPD(image, serial);
  verifyVpdChecksum(image);
  printVdp2(image);
  printTags(image);
  // The input is read-only, so the field update works on a copy, and `parseVPD` then reads that
  // copy, whatever the update returned.
  Bytes copy = image.Copy();
  UpdateVpdField(copy, "V1", "3.62");
  parseVPD(copy);
}

// The same text is read as each kind into a table of its own. The table is written out whatever
// the reading returned, so the writer also meets tables from malformed lines.
void OptionText(ByteView text) {
  for (const StoreKind kind : {StoreKind::kOptionText, StoreKind::kOldLine}) {
    StoreAdapterTable table;
    cvapi_get_data_from_line(text.Chars(), kind, table);
    cvapi_set_data_to_line(table, kind);
  }
}

// What the daemon reads whole, the writer gives back so that it reads whole again, to the same
// values: an edit of one member changes no other.
void EncryptionConfiguration(ByteView text) {
  constexpr char kWritten[] = "/etc/swanctl/written.conf";
  EDifConfigList list;
  const EDifReading reading = ReadEDifConfigFile(list, FileWith(text));
  // The list is written before the reading is judged, so that the writer also runs on what a
  // broken file left in it. The comparison below needs a file read to its end, with no broken line
  // and at least one entry.
  CoreEDifConfigWriteToFile(list, kWritten);
  if (reading.status != kEDifFileDone || reading.broken_line || list.empty()) return;
  EDifConfigList again;
  if (ReadEDifConfigFile(again, kWritten).broken_line) std::abort();
  // Only active members count, as pairs of name and text. The vectors compare in order, so a
  // member that is lost, added, changed or moved stops the run.
  const auto values = [](const EDifConfigList& entries) {
    std::vector<std::pair<std::string, std::string>> members;
    for (const EDifConfigEntry& entry : entries) {
      if (entry.is_member() && entry.active()) members.emplace_back(entry.name, entry.text());
    }
    return members;
  };
  if (values(again) != values(list)) std::abort();
}

// Placed exactly or refused: an accepted file has each data byte in the one record of its block,
// at its own place there. The lines are read again here the plain way, as the format defines them.
void IntelHex(ByteView text) {
  const std::string path = FileWith(text);
  checkVitessEdcHexFile(path);
  Buffer firmware;
  const bool accepted = !ReadEdcFirmware(path, firmware).failed;
  // This runs on refused files too, with whatever the reader left in the buffer.
  ValidateSFPBuffer(firmware);
  if (!accepted) return;

  constexpr size_t kBlock = 64;
  std::map<uint32_t, uint8_t> chip;
  std::set<uint16_t> blocks;
  // Each record holds its block number in bytes 1 and 2, high byte first, and 64 data bytes from
  // byte 3. The byte at index 5 of block 2 thus has the chip address 2 * 64 + 5 = 133.
  for (size_t at = 0; at + kEdcRecordSize <= firmware.size(); at += kEdcRecordSize) {
    const uint16_t block = *firmware.view().Be16(at + 1);
    if (!blocks.insert(block).second) std::abort();  // a block sent twice
    for (size_t i = 0; i < kBlock; ++i) chip[block * kBlock + i] = *firmware.view().U8(at + 3 + i);
  }
  uint32_t base = 0;
  std::string lines(text.Chars());
  std::erase(lines, '\r');  // as the reader drops them
  for (const std::string& line : Split(lines, "\n")) {
    Bytes bytes;
    // Index 0 is the character that starts the line, so the digit pairs begin at 1. A last digit
    // without a partner is left out.
    for (size_t i = 1; i + 1 < line.size(); i += 2) bytes.push_back(BuildHexStr(line.substr(i, 2)));
    const ByteView record(bytes);
    // A line too short for a field reads as zero there, so an empty line becomes a data record of
    // no bytes and checks nothing.
    const uint32_t offset = record.Be16(1).value_or(0);
    const ByteView data = record.Clip(4, record.U8(0).value_or(0));
    const uint8_t type = record.U8(3).value_or(0);
    // Both types set the base for the data lines that follow, until the next such line. A value of
    // 0x1000 in type 2 and a value of 1 in type 4 both give 0x10000.
    if (type == 2 || type == 4) base = uint32_t{data.Be16(0).value_or(0)} << (type == 2 ? 4 : 16);
    // The check runs from the file to the chip: each data byte must be found at its address with
    // its value. Chip bytes that no line gives are not compared.
    for (size_t i = 0; type == 0 && i < data.size(); ++i) {
      const auto placed = chip.find(base + offset + i);
      if (placed == chip.end() || placed->second != data.U8(i)) std::abort();
    }
  }
}

void Properties(ByteView text) {
  const std::string path = FileWith(text);
  DRELPrefGetProperty(DRELOpenPreferenceFile(path), "node.app.core.aen.enable");
  PrefGetProperty(PrefOpenPreferenceFile(path), "node.app.core.aen.enable");
  // Unlike the two lookups above, this works on the text itself and not on the file.
  WithProperty(text.Chars(), "node.app.core.aen.enable", "1");
}

void RdpReply(ByteView reply) {
  bool named_vendor = false;
  ParseRDPDataBuffer(reply, named_vendor);
}

void Arguments(ByteView line) {
  std::vector<std::string> words = Split(line.Text(), " \n");
  // The sandbox covers only some folders, and these words name files to write and to read.
  std::erase_if(words, [](const std::string& word) {
    // The search starts at the second character, so "/x" stays while "/etc/x" and "a/b" go.
    return word.size() > 1 && word.find('/', 1) != std::string::npos;
  });
  // The first character is skipped whatever it is, so "-o" goes. Each word must have at least one
  // character, since `substr(1)` throws on an empty one.
  std::erase_if(words, [](const std::string& word) { return SameWord(word.substr(1), "o"); });
  // One process runs many inputs, so the parameters are set up anew before each parse.
  InitializeParameters();
  WithArguments(words, [](int argc, char** argv) { return ParseArg(argc, argv); });
}

// None of these names a machine, so choosing one leaves KAVU_MACHINE as it is.
constexpr Target kTargets[] = {
    {"arguments", Arguments, nullptr, "ParseArg"},
    {"boot_code", BootCodeAndFirmware, nullptr,
     "GetBootCodeEnd ValidateFCoEPciHeaders ValidateNICPciHeaders UpdateAllPciHeaders "
     "validateUpdateMultibootOptionROM ValidateFlashLayout2 validateFirmware validateTolvaFirmware "
     "CheckImageAsRead"},
    {"encryption", EncryptionConfiguration, nullptr,
     "ReadEDifConfigFile CoreConfigParseString ScanValue ValueOfText CoreEDifConfigWriteToFile"},
    {"intel_hex", IntelHex, nullptr, "checkVitessEdcHexFile ReadEdcFirmware ValidateSFPBuffer"},
    {"multiboot", MultibootImage, nullptr,
     "ValidateILTImageHeader ILT_KesraCardTypeList_GetMyCardTypeFromCardList EntriesForAdapter "
     "ValidateZoltImageComponents ValidateGenericImageComponents GetFlashImageComponentVersion "
     "LocateComponent"},
    {"option_text", OptionText, nullptr, "cvapi_get_data_from_line cvapi_set_data_to_line"},
    {"properties", Properties, nullptr, "DRELPrefGetProperty PrefGetProperty WithProperty"},
    {"rdp", RdpReply, nullptr, "ParseRDPDataBuffer"},
    {"vpd", Vpd, nullptr,
     "getSerialNoFromVPD verifyVpdChecksum printVdp2 printTags UpdateVpdField parseVPD"},
};

}  // namespace

// The pointers to this file's rows stay valid for the whole run, since the list is static.
std::vector<const Target*> AllTargets() {
  std::vector<const Target*> targets = RegisteredTargets();
  for (const Target& listed : kTargets) targets.push_back(&listed);
  return targets;
}

const Target& ChosenTarget() {
  const char* name = std::getenv("KAVU_FUZZ_TARGET");
  const char* machines = std::getenv("KAVU_MACHINES");
  const Target* target = name ? RegisteredTarget(name) : nullptr;
  for (const Target& listed : kTargets) {
    // This comes after the registered lookup, so a row of this file wins over a registered target
    // of the same name.
    if (name != nullptr && listed.name == name) target = &listed;
  }
  // Both variables are needed: without KAVU_MACHINES even a known target ends the process.
  if (target && machines) {
    if (target->machine) {
      // The variable is set before the target first runs, replacing any earlier value. A folder
      // "m" and a machine "a" give "m/a.json".
      setenv("KAVU_MACHINE", (std::string(machines) + "/" + target->machine + ".json").c_str(), 1);
    }
    return *target;
  }
  std::fputs("fuzzer: run it in the sandbox, with a target in KAVU_FUZZ_TARGET\n", stderr);
  std::exit(EXIT_FAILURE);
}

}  // namespace kavu::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The target is chosen at the first input and kept, so later changes to the environment have no
  // effect.
  static const kavu::fuzz::Target& target = kavu::fuzz::ChosenTarget();
  target.run({data, size});
  // A broken promise ends the process instead of showing in this result.
  return 0;
}
