#include "xml/alias_element.h"

#include "xml/adapter_element.h"
#include "xml/writer.h"

namespace kavu {

void XML_EmitAliasInfo(const DeviceRecord& port, std::string_view alias, bool port_alias,
                       bool with_frame) {
  const xml::PortDocument document(&port, {.document = with_frame}, xml::AdapterStyle::kSpaced);
  const xml::Tag element(port_alias ? "PortAlias" : "HBAAlias");
  xml::Line("\t\t<Alias Name=\"%s\" />", std::string(alias).c_str());
}

}  // namespace kavu
