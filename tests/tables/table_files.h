// Cards and data files for the tests of the configuration tables.
#pragma once

#include <gtest/gtest.h>
#include <kavu/kavu.h>

#include <string>

#include "datfile/render.h"
#include "frame/format.h"
#include "frame/paths.h"
#include "inventory/device_list.h"
#include "support/box.h"
#include "support/device.h"
#include "support/run.h"

namespace kavu::test {

// A machine of one card. `more` continues its description, as in R"("ports": 2)".
inline void UseCard(const std::string& device, const std::string& more = "") {
  UseMachine(R"({"cards": [{"device": ")" + device + '"' + (more.empty() ? "" : ", ") + more +
             "}]}");
}

// Discovers the machine in this process.
inline void Discover() {
  ASSERT_EQ(Capture([] { return KAVU_Initialize(kDefaultInstallationDir); }).result, 0);
}

inline const DeviceRecord& Port(uint32_t instance = 0) {
  return *FindDeviceInDeviceListByDeviceNumber(instance);
}

// `file` with another value in the first line that starts with `label`.
inline std::string Edited(std::string file, const std::string& label, const std::string& value) {
  const size_t line = file.find('\n' + label + ' ');
  EXPECT_NE(line, std::string::npos) << label;
  const size_t start = file.find('=', line) + 2;
  return file.replace(start, file.find_first_of("\r\n", start) - start, value);
}

inline std::string Template(const std::string& name) {
  return ReadText(InstalledFile("nvramdefs/" + name));
}

// An image as a save writes it through the template `name`, each line the field it names.
inline std::string SavedThrough(const std::string& name, ByteView image) {
  const datfile::Rendering saved = datfile::Render(Template(name), datfile::kMpiDialect, image);
  EXPECT_EQ(saved.status, 0) << name;
  return saved.text;
}

// The template `name` with its major file version one higher. The file must carry its own
// checksum, which is lowered by what the edit adds.
inline std::string NextVersion(const std::string& name, const std::string& checksum) {
  const std::string file = Template(name);
  const auto value = [&](const std::string& label) {
    return static_cast<uint32_t>(
        std::stoul(file.substr(file.find('=', file.find(label)) + 2), 0, 16));
  };
  const std::string major = "File Version Major";
  return Edited(Edited(file, major, Format("%X", value(major) + 1)), checksum,
                Format("%X", value(checksum) - (1 << 24)));
}

inline size_t FlashWrites() { return DeviceCalls("ZDUpdateOptionRom").size(); }

// The offsets at which two images of one size differ, apart from the checksums at `ignored`.
inline std::vector<size_t> Differences(const Bytes& one, const Bytes& other,
                                       std::vector<size_t> ignored = {}) {
  std::vector<size_t> offsets;
  for (size_t i = 0; i < one.size(); ++i) {
    if (one[i] != other[i] && std::count(ignored.begin(), ignored.end(), i / 4 * 4) == 0) {
      offsets.push_back(i);
    }
  }
  return offsets;
}

}  // namespace kavu::test
