// Merges the files of the MPI configuration table and of the E-port parameters. The results are
// those of tables/fw_builders.h.
#pragma once

#include <string>

#include "frame/buffer.h"
#include "tables/builder.h"

namespace kavu {

int updateMpiBuffer(const DeviceRecord& port, const std::string& path, ByteWriter image);
// The same into a new, zeroed `image` of `size` bytes.
int PopulateMpiBufferReadFromFile(const DeviceRecord& port, size_t size, const std::string& path,
                                  Buffer& image);
// Readies an image to be saved: it gets the template's character fields and the port's ids.
int ValidateMpiBufferForSaveToFileOperation(const DeviceRecord& port,
                                            const std::string& template_path, ByteWriter image);
// No part of the table belongs to the individual board.
inline int PreserveMpiData() { return 0; }
// Ends a walk over an MPI configuration table: seals its three sections and judges the signature.
int FinishMpiTable(ByteWriter image, const Build& build, const BuildRules& rules);

// An E-port file has one section for each port, and each port a region for its own.
inline constexpr size_t kEPortSectionSize = 1024;
inline constexpr size_t kEPortSections = 4;

// The three sections of an MPI configuration table, and the sections of E-port parameters: each
// has its checksum in its second word, and an E-port section begins with its signature.
const TableLayout& MpiTableLayout();
const TableLayout& EPortTableLayout();
// The region of a port, counted from 0; empty for a port that has none.
std::optional<uint32_t> EPortRegionOf(size_t access_port);
// Where the section of `region` lies in a buffer of all ports. Any other region has the first.
size_t EPortSectionOffset(uint32_t region);

// Merges the section of `region`, and those after it, into a buffer of all ports and seals it.
int UpdateKesraEPortParametersBuffer(const DeviceRecord& port, const std::string& path,
                                     ByteWriter all_ports, uint32_t region);
// The same, but from the file's first section on.
int UpdateR7NEPortParametersBuffer(const DeviceRecord& port, const std::string& path,
                                   ByteWriter all_ports, uint32_t region);

}  // namespace kavu
