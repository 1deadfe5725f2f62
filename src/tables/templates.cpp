#include "tables/templates.h"

#include "datfile/render.h"
#include "datfile/source.h"
#include "frame/files.h"
#include "frame/format.h"
#include "frame/log.h"
#include "frame/paths.h"
#include "frame/status.h"
#include "tables/layouts.h"
#include "tables/versions.h"
#include "zdm/pci_ids.h"

namespace kavu {
namespace {

std::string TemplatePath(std::string_view name) {
  return InstallationFile("nvramdefs/" + std::string(name));
}

struct Writer {
  const char* name;
  const char* line_source;  // opens the trace of the ids
  const datfile::Dialect& dialect;
};

int WriteThroughTemplate(const Writer& writer, ByteView image, const std::string& template_path,
                         const std::string& output_path, SubsystemIds ids) {
  const datfile::Source source = datfile::Load(template_path, writer.dialect);
  if (source.status != 0) {
    Trace("%s: Unable to open template file %s", writer.name, template_path.c_str());
    return source.status;
  }
  const auto trace_ids = [&](const datfile::Line& line) {
    if (line.Is(datfile::Key::kVendorId)) {
      Trace("%s:HBA SSVID=0x%04x File SSVID=0x%04x", writer.line_source, ids.vendor, *line.value);
    } else if (line.Is(datfile::Key::kDeviceId)) {
      Trace("%s:HBA SSDID=0x%04x File SSDID=0x%04x", writer.line_source, ids.device, *line.value);
    }
    return 0;
  };
  const datfile::Rendering saved = datfile::Render(source.text(), writer.dialect, image, trace_ids);
  // A template that stops the walk gives no file: a part of one would stand for the whole table.
  // The ids are only traced, so what stopped it is a line of the template.
  if (saved.status != 0) {
    Trace("%s: returns (%d).", writer.name, saved.status);
    return kInvalidData;
  }
  // The output is no template: its failure is the save's own, not that of a file read.
  if (saveBufferToFile(ByteView::OfText(saved.text), output_path) != 0) {
    Trace("%s: Unable to open output file %s", writer.name, output_path.c_str());
    return kFileNotWritten;
  }
  Trace("%s: returns (%d).", writer.name, saved.status);
  return saved.status;
}

constexpr size_t kSmallSerdesTableEntries = 16;

}  // namespace

const char* SerdesTableTemplateName(size_t entries) {
  return entries <= kSmallSerdesTableEntries ? "serdes_table.dat" : kLargestSerdesTemplate;
}

const char* SerdesTemplateName(const DeviceRecord& port, ByteView image) {
  RetrieveSerdesVersion(port, image, VersionSide::kAdapter);
  const size_t entries = GetSerdesVersion()->entries;
  FreeSerdesVersion();
  const BoardConfigLayout* layout = FindBoardConfigLayout(port.chip_type());
  return layout != nullptr ? layout->template_name : SerdesTableTemplateName(entries);
}

std::optional<std::string> FindFWAreaTemplateDir(SubsystemIds ids, std::string_view name) {
  const std::string board = ids.vendor == zdm::pci::kVendor
                                ? Format("x%04x/", ids.device)
                                : Format("x%04x/x%04x/", ids.vendor, ids.device);
  std::string path = TemplatePath(board + std::string(name));
  // Whatever stands at the board's name is its template, so that one that cannot be read fails.
  if (!IsAnythingAt(path)) path = TemplatePath(name);
  if (isFileExists(path)) return path;
  Trace("FindFWAreaTemplateDir: Missing template file (%s)", path.c_str());
  return std::nullopt;
}

std::optional<std::string> FindNamingTemplate(std::optional<SubsystemIds> ids,
                                              std::string_view name) {
  if (ids) return FindFWAreaTemplateDir(*ids, name);
  std::string path = TemplatePath(name);
  if (isFileExists(path)) return path;
  return std::nullopt;
}

const char* DcbxTemplateName(ChipType chip) {
  return chip == kChip8021 ? "r7ncfg1.dat" : "kesracfg1.dat";
}

std::optional<std::string> FindMpiTemplateDir(ChipType chip) {
  const std::string path =
      TemplatePath(chip == kChip8001 ? kMpiTemplateName : DcbxTemplateName(chip));
  if (!isFileExists(path)) return std::nullopt;
  return path;
}

int WriteFwAreaBufferToFile(ByteView image, const std::string& template_path,
                            const std::string& output_path, SubsystemIds ids) {
  return WriteThroughTemplate(
      {"WriteFwAreaBufferToFile", "BuildFwAreaPrefixStringFromFile", datfile::kFwAreaDialect},
      image, template_path, output_path, ids);
}

int WriteMpiBufferToFile(ByteView image, const std::string& template_path,
                         const std::string& output_path, SubsystemIds ids) {
  return WriteThroughTemplate(
      {"WriteMpiBufferToFile", "BuildMpiPrefixStringFromFile", datfile::kMpiDialect}, image,
      template_path, output_path, ids);
}

}  // namespace kavu
