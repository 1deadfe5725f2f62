/*
 * Loads the list of supported boards and looks boards up in it by their subsystem ids.
 * LoadSupportedAdapters first takes the file as encrypted: it is read whole, decrypted, cut into
 * lines and split into rows. If that gives nothing, the file is read again as plain text. The two
 * readers therefore differ in what they return: no list lets the plain reader try, while an empty
 * list is final.
 */
#include "inventory/supported_adapters.h"

#include <algorithm>

#include "frame/blowfish.h"
#include "frame/console.h"
#include "frame/files.h"
#include "frame/format.h"
#include "frame/log.h"
#include "frame/paths.h"
#include "frame/settings.h"
#include "frame/text.h"
#include "inventory/record_list.h"

namespace kavu {
namespace {

constexpr char kKeySetting[] = "node.app.adapters.key";
constexpr char kDefaultKey[] = "Wd5hTq8Yx3Mb7Rk2Vn9Pc4Lf6Gs1Jz0Ew8";
// The list in either form.
constexpr size_t kMaxListSize = 262'136;

constexpr size_t kMaxLineLength = 2047;
constexpr size_t kPlainFields = 5;
constexpr size_t kEncryptedFields = 6;
// A plain line is a row when it has its commas within so many characters.
constexpr size_t kCommaWindow = 255;

// Ties a place in the line to a member of the row and to the longest text kept for it.
struct Column {
  std::string SubSystemIdEntry::*field;
  size_t max_length;
};
// The order is that of the fields in a line, so moving an entry changes which field a member is
// read from.
constexpr Column kColumns[] = {
    {&SubSystemIdEntry::ssdid, 19},    {&SubSystemIdEntry::ssvid, 19},
    {&SubSystemIdEntry::chip, 9},      {&SubSystemIdEntry::description, 127},
    {&SubSystemIdEntry::supported, 9}, {&SubSystemIdEntry::sixth, 9},
    {&SubSystemIdEntry::seventh, 9}};

// Each with its line feed, and up to its first zero byte. A long line comes in pieces.
std::vector<std::string> LinesOf(ByteView text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const ByteView piece = text.Clip(0, kMaxLineLength);
    // Without a line feed, find gives npos and the minimum picks the last position, so the whole
    // piece is taken. "ab\ncd" gives lengths 3 and then 2. The length is at least 1, so the loop
    // advances each time.
    const size_t length = std::min(piece.Chars().find('\n'), piece.size() - 1) + 1;
    lines.push_back(piece.Text(0, length));
    text = text.Clip(length);
  }
  return lines;
}

std::optional<SubSystemIdEntry> SplitRow(std::string_view line, size_t required_fields) {
  const std::vector<std::string> fields = Split(line, ",");
  if (fields.size() < required_fields) return std::nullopt;
  SubSystemIdEntry row;
  // Fields beyond the seventh are ignored. A row with only five leaves `sixth` and `seventh` at
  // their "FALSE".
  for (size_t i = 0; i < std::min(fields.size(), std::size(kColumns)); ++i) {
    row.*kColumns[i].field = Cut(fields[i], kColumns[i].max_length);
  }
  return row;
}

std::optional<SubSystemIdEntry> PopulateSubSystemData(std::string_view line) {
  auto row = SplitRow(line, kEncryptedFields);
  if (!row) Trace("PopulateSubSystemData: Unable to build adapter subsystem entry!");
  return row;
}

// A plain file decrypts to noise, which now and then has enough commas for a row.
bool IsNoise(const SubSystemIdEntry& row) { return !AllOf(row.ssdid + row.ssvid, IsPrintable); }

std::optional<Buffer> ReadList(const char* reader, const std::string& path) {
  FileContent file = ReadWholeFile(path, kMaxListSize);
  if (file) return std::move(file.bytes);
  // A file that cannot be opened is only traced, whereas one that opens but cannot be read is
  // logged as an error.
  if (file.error == FileError::kOpen) {
    Trace("%s: Cannot open the adapter properties file %s !", reader, path.c_str());
  } else {
    DRELLogMessage(kLogError, "%s: Failed to read the %s file!", reader, path.c_str());
  }
  return std::nullopt;
}

std::optional<Buffer> Decrypt(ByteView encrypted, std::string_view key) {
  // Rounds up to whole blocks of 8 bytes: 20 bytes take (20 + 7) / 8 = 3 blocks, a buffer of 24.
  const size_t blocks = (encrypted.size() + kBlowfishBlockSize - 1) / kBlowfishBlockSize;
  std::optional<Buffer> text = Buffer::Allocate(blocks * kBlowfishBlockSize);
  if (!text) {
    Trace("BuildSubSystemListFromEncryptedFile: Unable to allocate %d for encrypted buffer!",
          static_cast<int>(blocks * kBlowfishBlockSize));
    return std::nullopt;
  }
  // Decryption works in place, so the encrypted bytes are first copied into the buffer that will
  // hold the text.
  text->writer().Put(0, encrypted);
  BlowfishDecryptBuffer(BlowfishInit(ByteView::OfText(key)), text->writer(), text->view());
  return text;
}

}  // namespace

SubSystemList LoadSupportedAdapters() {
  const std::string path = InstallationFile(kAdapterListFileName);
  auto list = BuildSubSystemListFromEncryptedFile(path, GetTextSetting(kKeySetting, kDefaultKey));
  // An empty list from the encrypted reader still counts as a list here, so a cut encrypted file
  // is not parsed as plain text.
  if (!list) list = BuildSubSystemListFromFile(path);
  // Every adapter would be refused as unsupported, and the refusals do not name the file.
  if ((!list || list->empty()) && isFileExists(path)) {
    DrelPrint(kLogError, "The adapter list %s is damaged or names no adapter!\n", path.c_str());
  }
  return std::move(list).value_or(SubSystemList{});
}

std::optional<SubSystemList> BuildSubSystemListFromEncryptedFile(const std::string& path,
                                                                 std::string_view key) {
  const std::optional<Buffer> file = ReadList(__func__, path);
  if (!file) return std::nullopt;
  const std::optional<Buffer> text = Decrypt(file->view(), key);
  if (!text) return std::nullopt;
  SubSystemList list;
  for (const std::string& line : LinesOf(text->view())) {
    const auto row = PopulateSubSystemData(line);
    // The noise test applies only until a first row is accepted; after that, having enough fields
    // suffices.
    if (row && !(list.empty() && IsNoise(*row))) {
      list.push_back(*row);
      continue;
    }
    Trace("BuildSubSystemListFromEncryptedFile: Error encountered when reading buffer!");
    // A bad first line means that the file is not in encrypted form, or that the key is not its
    // own. Once there is a row, a bad line is merely traced and skipped.
    if (list.empty()) return std::nullopt;
  }
  // The list is encrypted in whole blocks, so one that is cut is damaged, whatever rows it still
  // gives: no board is taken as supported from it.
  if (file->size() % kBlowfishBlockSize != 0) {
    DRELLogMessage(kLogError, "%s: The adapter properties file %s is cut short!", __func__,
                   path.c_str());
    // Returning no list instead would make LoadSupportedAdapters try the file as plain text.
    return SubSystemList{};
  }
  return list;
}

std::optional<SubSystemList> BuildSubSystemListFromFile(const std::string& path) {
  const std::optional<Buffer> file = ReadList(__func__, path);
  if (!file) return std::nullopt;
  SubSystemList list;
  int number = 0;
  for (const std::string& line : LinesOf(file->view())) {
    ++number;
    // Lines with too few fields, such as blank ones, are passed over without a trace. Unlike in
    // the encrypted reader, a bad first line does not end the reading, so a readable file gives a
    // list, if perhaps an empty one.
    if (SplitFields(Cut(line, kCommaWindow), ',').size() < kPlainFields) continue;
    if (const auto row = SplitRow(line, kPlainFields)) {
      list.push_back(*row);
    } else {
      Trace(
          "BuildSubSystemListFromFile: Failed to build adapter subsystem list from file %s line "
          "%d!",
          path.c_str(), number);
    }
  }
  return list;
}

// The result points into `list`, so it holds only while the list exists and is not changed.
const SubSystemIdEntry* FindSubSystemInSubSystemList(const SubSystemList& list, uint16_t ssdid,
                                                     uint16_t ssvid) {
  // Ids are compared as text: 0x2E3 becomes "0x02E3", and a row that spells it "0x02e3" or "0x2E3"
  // does not match.
  const std::string device = Format("0x%04X", ssdid);
  const std::string vendor = Format("0x%04X", ssvid);
  return FindFirst(list, [&](const SubSystemIdEntry& row) {
    return row.ssdid == device && row.ssvid == vendor;
  });
}

void PrintSubSystemIDList(const SubSystemList& list) {
  int number = 0;
  for (const SubSystemIdEntry& row : list) {
    Trace("Entry %d: %s %s %s %s %s %s", ++number, row.ssdid.c_str(), row.ssvid.c_str(),
          row.chip.c_str(), row.description.c_str(), row.supported.c_str(), row.sixth.c_str());
  }
}

int CoreCheckConfigFile(const std::string& path) {
  return isFileExists(path) && !isDirExists(path) ? 0 : -1;
}

}  // namespace kavu
