// The library's XML as a consumer's strict parser sees it.
#pragma once

#include <string>
#include <string_view>

namespace kavu::test {

// Why `text` is not exactly one well-formed document; empty when it is.
std::string XmlError(std::string_view text);

// The value of an XPath expression such as "//HBA/@Number" or "count(//Target)".
std::string XPath(std::string_view text, const std::string& expression);

}  // namespace kavu::test
