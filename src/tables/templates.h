// The installed templates of the tables, and saving a table through one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "tables/builder.h"

namespace kavu {

// The path of the board's own template of that name, or else of the common one. A command that
// finds neither gives 194.
std::optional<std::string> FindFWAreaTemplateDir(SubsystemIds ids, std::string_view name);
// The template of that name that names the fields of a table: the board's own, by the ids that
// the load read, else the common one.
std::optional<std::string> FindNamingTemplate(std::optional<SubsystemIds> ids,
                                              std::string_view name);
// The template of the serdes table with so many entries, and that through which a port's serdes
// table or FC board config is saved.
const char* SerdesTableTemplateName(size_t entries);
const char* SerdesTemplateName(const DeviceRecord& port, ByteView image);

// The templates of the board configs of the converged adapters.
inline constexpr char kR7NBoardConfigTemplate[] = "brdcfg.dat";
inline constexpr char kKesraBoardConfigTemplate[] = "default/bcf_cna_kesra.dat";
// The templates of the MPI configuration table and of a chip's DCBX section.
inline constexpr char kMpiTemplateName[] = "mpicfg1.dat";
const char* DcbxTemplateName(ChipType chip);
// The template of a chip's MPI configuration table or DCBX section.
std::optional<std::string> FindMpiTemplateDir(ChipType chip);

// Write an image as a data file. 0; 1 when either file cannot be opened; 3 when the output cannot
// be written; 11 for a bad template, in which case the file ends before the line at fault.
int WriteFwAreaBufferToFile(ByteView image, const std::string& template_path,
                            const std::string& output_path, SubsystemIds ids);
int WriteMpiBufferToFile(ByteView image, const std::string& template_path,
                         const std::string& output_path, SubsystemIds ids);

}  // namespace kavu
