// Builds images from NVRAM definition files.
//
// All results: 0; 1 and 2 when the file cannot be opened or read; 6 when it is shorter than the
// image; 5 for other subsystem ids; 15 for invalid data; 13 when it describes another size; 115;
// 81 when the port's own ids cannot be read, before the file is opened.
// The image is undefined after a failure.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "frame/bytes.h"
#include "nvram/image.h"

namespace kavu {

namespace datfile {
struct Field;
}

struct BuildOptions {
  bool skip_id_check = false;
  // Stamp this serial number into the image; if it is empty, that of the VPD. An invalid one
  // gives 80.
  std::optional<std::string> serial_number = {};
};

// A port's image of 256 or 512 bytes, and the 512 bytes of the global NVRAM.
int updateNvramBuffer(const DeviceRecord& port, const std::string& path, ByteWriter image,
                      const BuildOptions& options = {});
int updateGlobalNvramBuffer(const DeviceRecord& port, const std::string& path, ByteWriter image,
                            const BuildOptions& options = {});
// The iSCSI parameters, which have no ids, serial number or checksum.
int updateIscsiNvramBuffer(const DeviceRecord& port, const std::string& path, ByteWriter image);

enum class NvramChecksum {
  kNone,
  kPort,    // the last byte of a small image; else from two bytes before the "checksum" line
  kGlobal,  // the four bytes that end with the "checksum" line
};

// How the builders differ.
struct NvramBuildRules {
  const char* name;                  // for the trace
  std::optional<NvramIds> ids = {};  // those that the file should have
  BuildOptions options = {};
  bool trims_serial_area = true;  // clear all but its last three bytes
  NvramChecksum checksum = NvramChecksum::kPort;
  // With `ids`, each line must be the field that the port's definition file names at its place.
  bool named = true;
  // Takes what it wants of a field. Without it every field is stored.
  std::function<void(const datfile::Field& field, ByteWriter image)> place = {};
};
int BuildNvramImage(const DeviceRecord& port, const std::string& path, ByteWriter image,
                    const NvramBuildRules& rules);

}  // namespace kavu
