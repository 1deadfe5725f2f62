/*
 * Parses a string with libxml2 and answers with the parser's complaint or with an expression's
 * string value. Both entry points go through Parse, whose options silence libxml2, so the reason
 * comes from xmlGetLastError. A malformed document makes XPath return that reason as its value.
 */
#include "support/xml.h"

#include <libxml/parser.h>
#include <libxml/xpath.h>

#include <memory>

namespace kavu::test {
namespace {

template <typename T>
using Owned = std::unique_ptr<T, void (*)(T*)>;

Owned<xmlDoc> Parse(std::string_view text) {
  constexpr int kOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
  return {xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr, kOptions),
          xmlFreeDoc};
}

}  // namespace

std::string XmlError(std::string_view text) {
  if (Parse(text)) return "";
  const xmlError* error = xmlGetLastError();
  if (error == nullptr) return "no document";
  return "line " + std::to_string(error->line) + ": " + error->message;
}

std::string XPath(std::string_view text, const std::string& expression) {
  const Owned<xmlDoc> document = Parse(text);
  if (!document) return XmlError(text);
  const Owned<xmlXPathContext> context(xmlXPathNewContext(document.get()), xmlXPathFreeContext);
  // string() gives the text of a node set's first node, and a number as text: count(//Status)
  // yields "1".
  const std::string as_text = "string(" + expression + ")";
  const Owned<xmlXPathObject> value(xmlXPathEval(BAD_CAST as_text.c_str(), context.get()),
                                    xmlXPathFreeObject);
  return value ? reinterpret_cast<const char*>(value->stringval) : "bad expression";
}

}  // namespace kavu::test
