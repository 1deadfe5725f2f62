// The XML reports of one version of a port's flash, or of an image file. Each returns 0.
#pragma once

#include <optional>
#include <string_view>

#include "xml/adapter_element.h"

namespace kavu {

int XML_EmitDisplayHbaMultibootVersion(const DeviceRecord& port, std::string_view version,
                                       xml::Framing framing = xml::kWholeDocument);
int XML_EmitDisplayHbaCRBInitVersion(const DeviceRecord& port, std::string_view version,
                                     xml::Framing framing = xml::kWholeDocument);
int XML_EmitDisplayHbaFFVVersion(const DeviceRecord& port, std::string_view version,
                                 xml::Framing framing = xml::kWholeDocument);
int XML_EmitDisplayHbaPegtuneVersion(const DeviceRecord& port, std::string_view version,
                                     xml::Framing framing = xml::kWholeDocument);

// Without a file the report has "N/A" and the version 0.00.00.
int XML_EmitDisplayImageMultibootVersion(std::optional<std::string_view> file_name,
                                         std::string_view version, bool document = true);

}  // namespace kavu
