// The NVRAM definition files of the installation, and saving an image in their form.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "nvram/image.h"

namespace kavu {

struct DefinitionFile {
  std::string path;
  bool is_default = false;  // the board has no file of its own; this one may not exist either
};

// The definition file for a chip on the board with these ids.
DefinitionFile FindNVRAMDir(const DeviceRecord& port, const NvramIds& ids);

// The path of a file in a folder of nvramdefs.
std::string NvramDefinitionPath(std::string_view folder, std::string_view name);
inline constexpr std::string_view kDefaultDefinitionFolder = "default";
inline constexpr char kKesraFcDefinitions[] = "nvram83fc.dat";
inline constexpr char kKesraFcoeDefinitions[] = "nvram83fe.dat";

// Writes a copy of the definition file that has the image's values. 0; 1 when the definition file
// cannot be opened; 3 when the copy cannot be written; 115; 15 when a bad line, or ids other than
// `ids`, cut the copy short.
int DumpNVRAMtoFile(ByteView image, const std::string& definition_path,
                    const std::string& output_path, const std::optional<NvramIds>& ids);

// Each takes the next field line from `definitions`, and appends the comments and blank lines
// before it to `copied`. Empty at the end and, after a message, for a bad line.
struct DefinitionCursor {
  std::string_view definitions;
  std::string copied = {};
  unsigned line_number = 0;
};
struct FieldPrefix {
  std::string text;  // up to and with the "=", and a blank
  uint32_t mask;     // a bit for each of the field's
};
std::optional<FieldPrefix> BuildPreFixStringFromDefFile(DefinitionCursor& cursor);
// The first characters of a text make a little-endian number.
std::optional<uint32_t> BuildSuffixStringFromDefFile(DefinitionCursor& cursor);

// The decimal number that a text starts with.
uint32_t GetBitMask(std::string_view text);

// Writes an image to a file, traces it and reads it back. 0 or 1.
int NVRAMFileCheck(ByteView image, const std::string& path);

}  // namespace kavu
