// The commands that read a port's transceiver and show or save what it holds.
#pragma once

#include <string>

namespace kavu {

struct DeviceRecord;

// The ends of the XML document that a report writes itself; neither, inside another's document.
// Text mode ignores them.
struct DocumentEnds {
  bool header = false;
  bool footer = false;
};
inline constexpr DocumentEnds kBothEnds{.header = true, .footer = true};

// Media information and diagnostic values. In XML the adapter element comes with the header.
// 0; 8 for an adapter whose transceiver cannot be asked; 42 when the read fails.
int DisplayDMIGenHBA(DeviceRecord& port, DocumentEnds ends = {});
// Every field of both pages, with the same results. In XML it always has the adapter element.
int DisplayDMIDetailsHBA(DeviceRecord& port, DocumentEnds ends = {});

// The same for every physical port, with the result of the last.
int DisplayDMIGenAllHBAs();
int DisplayDMIDetailsAllHBAs();

// Writes the 512 bytes of both pages to a file.
int SaveSFPDataToFile(const DeviceRecord& port, const std::string& path);
// Either report, of a file that SaveSFPDataToFile wrote.
int DisplayOpticalTransDiagCurrentHBA(DeviceRecord& port, const std::string& path, bool detailed,
                                      DocumentEnds ends = {});

}  // namespace kavu
