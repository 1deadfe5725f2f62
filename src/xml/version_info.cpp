#include "xml/version_info.h"

#include "inventory/records.h"
#include "xml/writer.h"

namespace kavu {
namespace {

constexpr char kMultibootTag[] = "MBIVersion";

void EmitInfo(const char* subject_tag, std::string_view subject, const char* version_tag,
              std::string_view version) {
  const xml::Tag info("Info");
  xml::Leaf(xml::kTwoTabs, subject_tag, subject);
  xml::Leaf(xml::kTwoTabs, version_tag, version);
}

int EmitPortVersion(const DeviceRecord& port, const char* tag, std::string_view version,
                    xml::Framing framing) {
  const xml::PortDocument document(&port, framing);
  EmitInfo("Model", port.exact_model(), tag, version);
  return 0;
}

}  // namespace

int XML_EmitDisplayHbaMultibootVersion(const DeviceRecord& port, std::string_view version,
                                       xml::Framing framing) {
  return EmitPortVersion(port, kMultibootTag, version, framing);
}

int XML_EmitDisplayHbaCRBInitVersion(const DeviceRecord& port, std::string_view version,
                                     xml::Framing framing) {
  return EmitPortVersion(port, "CRBInitVersion", version, framing);
}

int XML_EmitDisplayHbaFFVVersion(const DeviceRecord& port, std::string_view version,
                                 xml::Framing framing) {
  return EmitPortVersion(port, "FFV", version, framing);
}

int XML_EmitDisplayHbaPegtuneVersion(const DeviceRecord& port, std::string_view version,
                                     xml::Framing framing) {
  return EmitPortVersion(port, "PegtuneVersion", version, framing);
}

int XML_EmitDisplayImageMultibootVersion(std::optional<std::string_view> file_name,
                                         std::string_view version, bool document) {
  const xml::Document frame(document);
  EmitInfo("MBIFile", file_name.value_or("N/A"), kMultibootTag, file_name ? version : "0.00.00");
  return 0;
}

}  // namespace kavu
