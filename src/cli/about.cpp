/*
 * Prints the version data as XML, and the list of exit codes as XML or as text. Both listings get
 * their rows from one parser, which reads the whole file before the first row is shown, and both
 * word an unreadable file the same way. The text listing hands over to the XML one when XML output
 * is switched on.
 */
#include "cli/about.h"

#include "cli/help/help.h"
#include "frame/console.h"
#include "frame/files.h"
#include "frame/log.h"
#include "frame/numbers.h"
#include "frame/paths.h"
#include "frame/status.h"
#include "frame/text.h"
#include "frame/version.h"
#include "report/lines.h"
#include "report/outcome.h"
#include "xml/document.h"
#include "xml/writer.h"

namespace kavu {
namespace {

constexpr size_t kMaxLineLength = 255;
constexpr size_t kHeaderRuleWidth = 79;

struct ExitCode {
  int code;
  std::string name;
  std::string description;
};

// Lines of the form "code=NAME, description". Nothing when the file cannot be opened.
std::optional<std::vector<ExitCode>> ReadExitCodes() {
  const File file = OpenFile(DRELGetExitCodesFileName(), "r");
  if (!file) return std::nullopt;
  std::vector<ExitCode> codes;
  while (const auto line = ReadLine(file.get(), kMaxLineLength)) {
    const std::string text = TrimSpace(*line);
    // Blank lines, remarks and ruled lines are passed over. The test for '-' means that a line
    // with a negative code would be passed over too.
    if (text.empty() || text[0] == '#' || text[0] == '-') continue;
    const std::vector<std::string> fields = Split(text, "=,\r\n");
    // "8=NAME, Some text" gives 8, "NAME" and "Some text". A line with only two fields gets an
    // empty description, since its last field is the name already taken.
    codes.push_back({.code = fields.empty() ? 0 : LeadingInteger(fields[0]),
                     .name = fields.size() > 1 ? Trim(fields[1]) : "",
                     .description = fields.size() > 2 ? Trim(fields.back()) : ""});
  }
  return codes;
}

Outcome UnreadableFile() {
  return Failure(kCannotOpenFile, "Unable to open file '%s' for reading!",
                 DRELGetExitCodesFileName().c_str());
}

}  // namespace

void XML_EmitAppBuildInfo(bool with_frame) {
  // Locals are destroyed in reverse order, so the element ends before the document that surrounds
  // it.
  const xml::Document document(with_frame);
  const xml::Tag element("VersionInfo", "    ");
  xml::Leaf(xml::kTab, "Name", kAppName);
  xml::Line("\t<Version>v%d.%d.%d Build %d %s</Version>", kAppMajor, kAppMinor, kAppSubVersion,
            kAppBuild, kAppBuildSuffix);
  xml::Leaf(xml::kTab, "CopyRight", kAppLegalNotice);
  xml::Leaf(xml::kTab, "Desc", kAppDescription);
  xml::Leaf(xml::kTab, "BuildType", kAppBuildType);
  xml::Leaf(xml::kTab, "BuildDate", AppBuildDate());
}

int XML_DisplayAppExitCodes() {
  xml::Document document;
  // The document is already open here, so the version element must come without a frame of its
  // own.
  XML_EmitAppBuildInfo(false);
  const auto codes = ReadExitCodes();
  if (!codes) {
    // The version element has been written by now, so the failure goes into the document already
    // begun. The list below is not opened in that case.
    document.Fail(UnreadableFile().message);
    return kCannotOpenFile;
  }
  const xml::Tag list("AppReturnCodes", xml::kTab);
  for (const ExitCode& row : *codes) {
    xml::Line("\t\t<ReturnCode Number=\"%d\" Name=\"%s\"  Description=\"%s\"/>", row.code,
              row.name.c_str(), row.description.c_str());
  }
  return 0;
}

int DisplayAppExitCodes() {
  if (output.bXmlOutPut) return XML_DisplayAppExitCodes();
  PrintRule(kHeaderRuleWidth);
  vumoPrint("Return");
  vumoPrint("Code    Name                    \t\tDescription");
  PrintRule(kHeaderRuleWidth);
  Trace("DisplayAppExitCodes: file=%s\n", DRELGetExitCodesFileName().c_str());
  const auto codes = ReadExitCodes();
  // The column headings are already on the screen when this failure is reported.
  if (!codes) return Report(UnreadableFile());
  // Made after the headings, so the pager is told of the rows only.
  Pager pager(output.bMenu);
  for (const ExitCode& row : *codes) {
    pager.BeforeLine();
    vumoPrint("%d\t%-39s %s", row.code, row.name.c_str(), row.description.c_str());
  }
  return 0;
}

}  // namespace kavu
