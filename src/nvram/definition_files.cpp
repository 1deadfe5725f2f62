#include "nvram/definition_files.h"

#include <algorithm>

#include "datfile/bits.h"
#include "datfile/render.h"
#include "datfile/source.h"
#include "frame/console.h"
#include "frame/files.h"
#include "frame/format.h"
#include "frame/numbers.h"
#include "frame/paths.h"
#include "frame/status.h"
#include "frame/text.h"
#include "nvram/chip_set.h"
#include "nvram/dump_file.h"
#include "zdm/pci_ids.h"

namespace kavu {
namespace {

using namespace datfile;

struct DefinitionNames {
  ChipSet chips;
  const char* of_board;
  const char* by_default = of_board;
};

// The first row that has the chip decides.
constexpr DefinitionNames kNames[] = {
    {{kChip2100}, "nvram21.dat"},
    {{kChip2200}, "nvram22.dat"},
    {kChipsUpTo2Gb, "nvram23.dat"},
    {{kChip5422, kChip2422}, "nvram24.dat", "nvram24a.dat"},
    {{kChip5432, kChip2432}, "nvram24.dat", "nvram24b.dat"},
    {{kChip8432}, "nvram24.dat", "nvram84.dat"},
    {{kChip2532}, "nvram25.dat"},
    {{kChip8001}, "nvram25.dat", "nvram80.dat"},
    {{kChip8021}, "nvram25.dat", "nvram82.dat"},
    {{kChip8031}, kKesraFcoeDefinitions},
    {{kChip2031}, kKesraFcDefinitions},
    {{kChipPavon}, "nvram84fe.dat"},
    {kEveryChip, "nvram20fc.dat"},
};

constexpr size_t kLongestValueLine = 100;
constexpr size_t kBytesPerTraceLine = 16;

// In XML mode the caller's status block tells of the failure.
int CannotOpen(const std::string& path, const char* purpose) {
  if (!output.bXmlOutPut) vumoPrint("Unable to open file '%s' for %s!", path.c_str(), purpose);
  return kCannotOpenFile;
}

int CheckIds(const Line& line, const NvramIds& ids) {
  const auto in_file = static_cast<uint16_t>(line.value.value_or(0));
  const bool vendor = line.Is(Key::kVendorId);
  if (!vendor && !line.Is(Key::kDeviceId)) return kOk;
  const uint32_t wanted = vendor ? ids.ssvid : ids.ssdid;
  if (in_file == wanted) return kOk;
  Trace("BuildPrefixStringFromFile: %s mismatched (file=0x%04x HBA=0x%04x)!",
        vendor ? "SSVID" : "SSDID", in_file, wanted);
  return kInvalidData;
}

void TraceBadLine(std::string_view definitions, size_t number) {
  std::string_view source;
  for (size_t taken = 0; taken < number; ++taken) source = TakeLine(definitions);
  Trace("BuildPrefixStringFromFile: invalid data - source line number %zu!", number);
  const Line line = ParseLine(source, kNvramDialect);
  if (line.kind != Kind::kNumber) return;
  if (line.width == 0) {
    Trace("Error: source file is corrupted - bits %d!", 0);
  } else if (!line.value) {
    Trace("BuildPrefixStringFromFile: Source file has invalid data - bytes %d!", -1);
  } else {
    const std::string_view range = source.substr(source.find('[') + 1);
    Trace("BuildPrefixStringFromFile: lowRange=%d highRange=%d!", LeadingInteger(range),
          LeadingInteger(range.substr(range.find('-') + 1)));
  }
}

std::optional<std::string_view> TakeFieldLine(DefinitionCursor& cursor) {
  while (!cursor.definitions.empty()) {
    const std::string_view line = TakeLine(cursor.definitions);
    ++cursor.line_number;
    const std::string content = TrimSpace(line);
    if (!content.empty() && content.front() != ';') return line;
    cursor.copied += line;
  }
  return std::nullopt;
}

std::nullopt_t RefuseLine(const DefinitionCursor& cursor) {
  vumoPrint("Error: Invalid source line number %u", cursor.line_number);
  return std::nullopt;
}

}  // namespace

std::string NvramDefinitionPath(std::string_view folder, std::string_view name) {
  return InstallationFile(std::string("nvramdefs/").append(folder).append("/").append(name));
}

DefinitionFile FindNVRAMDir(const DeviceRecord& port, const NvramIds& ids) {
  const DefinitionNames& names = *std::ranges::find_if(
      kNames, [&](const DefinitionNames& row) { return row.chips.Has(port); });
  const std::string folder = ids.ssvid == zdm::pci::kVendor
                                 ? Format("x%04x", ids.ssdid)
                                 : Format("x%04xx%04x", ids.ssvid, ids.ssdid);
  const std::string of_board = NvramDefinitionPath(folder, names.of_board);
  // Whatever stands at the board's name is its file, so that one that cannot be read is told of.
  if (IsAnythingAt(of_board)) return {.path = of_board};
  return {.path = NvramDefinitionPath(kDefaultDefinitionFolder, names.by_default),
          .is_default = true};
}

int DumpNVRAMtoFile(ByteView image, const std::string& definition_path,
                    const std::string& output_path, const std::optional<NvramIds>& ids) {
  const Source definitions = Load(definition_path, kNvramDialect);
  if (definitions.status == kNoMemory) {
    Trace("DumpNVRAMtoFile: Unable to allocated memory for buffer!");
    return kNoMemory;
  }
  if (definitions.status != kOk) return CannotOpen(definition_path, "reading");

  const Rendering copy = Render(definitions.text(), kNvramDialect, image,
                                [&](const Line& line) { return ids ? CheckIds(line, *ids) : kOk; });
  // A definition file that stops the walk gives no file, and an older one is kept.
  if (copy.status != kOk) {
    TraceBadLine(definitions.text(), std::ranges::count(copy.text, '\n') + 1);
    return copy.status;
  }
  if (ReplaceFile(output_path, copy.text) != FileError::kNone) return kFileNotWritten;
  return copy.status;
}

std::optional<FieldPrefix> BuildPreFixStringFromDefFile(DefinitionCursor& cursor) {
  const auto line = TakeFieldLine(cursor);
  if (!line) return std::nullopt;
  const auto range = FindDataRange(*line, Notation::kNvram);
  const size_t equals = range ? line->find('=', range->equals_from) : line->npos;
  if (equals == line->npos) return RefuseLine(cursor);
  const size_t bits = std::min(range->width * (range->is_text ? kBitsInByte : 1), kWidestNumber);
  return FieldPrefix{.text = std::string(line->substr(0, equals + 1)) + ' ',
                     .mask = static_cast<uint32_t>((uint64_t{1} << bits) - 1)};
}

std::optional<uint32_t> BuildSuffixStringFromDefFile(DefinitionCursor& cursor) {
  const auto source = TakeFieldLine(cursor);
  if (!source) return std::nullopt;
  if (source->size() > kLongestValueLine) {
    vumoPrint("Error: Source %u too long. Line exceeds 100 characters", cursor.line_number);
    return std::nullopt;
  }
  const Line line = ParseLine(*source, kNvramDialect);
  if (line.kind == Kind::kNumber && line.value) return line.value;
  if (line.text.empty()) return RefuseLine(cursor);
  const ByteView characters = ByteView::OfText(line.text).Clip(0, sizeof(uint32_t));
  return static_cast<uint32_t>(*characters.Number(0, characters.size(), Endian::kLittle));
}

uint32_t GetBitMask(std::string_view text) { return LeadingInteger(text); }

int NVRAMFileCheck(ByteView image, const std::string& path) {
  const int status = DumpToFile(image, path);
  if (status == kCannotOpenFile) return CannotOpen(path, "writing");
  for (size_t at = 0; at < image.size(); at += kBytesPerTraceLine) {
    Trace("%s", HexText(image.Clip(at, kBytesPerTraceLine), " ").c_str());
  }
  return status == kOk ? kOk : kCannotOpenFile;
}

}  // namespace kavu
