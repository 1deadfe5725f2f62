#include "vport/edif/display.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "frame/console.h"
#include "frame/status.h"
#include "frame/text.h"
#include "report/lines.h"
#include "vport/edif/edif_status.h"
#include "vport/edif/syntax.h"
#include "vport/edif/writer.h"
#include "xml/document.h"

namespace kavu {
namespace {

constexpr size_t kHeadingWidth = 35;

std::string MarkedValue(const EDifConfigEntry& entry, const EDifMarks& marks) {
  if (entry.active() || !entry.is_member()) return entry.shown_text();
  return entry.shown_text() +
         (entry.mode == EDifMode::kReadOnly ? marks.read_only : marks.commented);
}

// The file may have names that no element can.
std::string ElementName(std::string name) {
  std::ranges::replace_if(
      name, [](char c) { return !IsAlphanumeric(c) && c != '-' && c != '.'; }, '_');
  return name.empty() || !(IsLetter(name.front()) || name.front() == '_') ? "_" + name : name;
}

std::string Tabs(size_t count) { return std::string(count, '\t'); }

// Sections and groups become elements, which are closed even when the file leaves them open.
class XmlForm {
 public:
  ~XmlForm() {
    while (!open_.empty()) Close(open_.back().kind);
  }

  void Emit(const EDifConfigEntry& entry) {
    const EDifKindRule& rule = RuleOf(entry.group);
    if (entry.is_header()) {
      header_ = rule.xml_tabs == 0 ? "" : ElementName(entry.name);
    } else if (entry.opens()) {
      if (!header_.empty()) xml::Line("%s<%s>", Tabs(rule.xml_tabs).c_str(), header_.c_str());
      open_.push_back({std::exchange(header_, {}), entry.group});
    } else if (entry.closes()) {
      if (!open_.empty()) Close(entry.group);
    } else if (entry.is_member()) {
      const auto& form = entry.type == EDifType::kInteger ? rule.xml_integer : rule.xml_string;
      xml::Leaf(Tabs(form.tabs), ElementName(entry.name), MarkedValue(entry, form.marks));
    }
  }

 private:
  struct Block {
    std::string element;  // empty when it has none
    EDifKind kind;
  };

  void Close(EDifKind kind) {
    const std::string& element = open_.back().element;
    if (!element.empty())
      xml::Line("%s</%s>", Tabs(RuleOf(kind).xml_tabs).c_str(), element.c_str());
    open_.pop_back();
  }

  const xml::Tag root_{kAuthElsName, xml::kTab};
  std::string header_;
  std::vector<Block> open_;
};

void PrintEntry(const EDifConfigEntry& entry) {
  if (entry.is_header()) PrintEDifHeading(entry.name, kHeadingWidth);
  if (entry.is_member()) PrintEDifMember(entry);
}

template <typename Show>
void ShowEntries(const EDifConfigList& list, Show show) {
  for (const EDifConfigEntry& entry : list) {
    Trace("DisplayHostEDifConfiguration: name=%s group=%d cfgmode=%d", entry.shown_name().c_str(),
          static_cast<int>(entry.group), static_cast<int>(entry.mode));
    Trace("%s", TracedLine(entry).c_str());
    // A member that a later one sets again is not what the daemon holds.
    if (entry.group != EDifKind::kPreamble && !entry.superseded) show(entry);
  }
}

}  // namespace

int DisplayHostEDifConfiguration(const EDifConfigList& list, bool emit_header, bool emit_footer) {
  constexpr char kNotFound[] = "Quillane config file not found!";
  if (!output.bXmlOutPut) {
    if (list.empty()) vumoPrint(kNotFound);
    ShowEntries(list, PrintEntry);
    return list.empty() ? kEDifUnreadable : kOk;
  }

  if (emit_header) XML_EmitMainHeader();
  if (list.empty()) {
    XML_EmitStatusMessage(xml::kStatusFailed, kNotFound, 0, false, true);
    return kEDifUnreadable;
  }
  {
    XmlForm form;
    ShowEntries(list, [&](const EDifConfigEntry& entry) { form.Emit(entry); });
  }
  XML_EmitStatusMessage(xml::kStatusGood, std::nullopt, 0, false, emit_footer);
  return kOk;
}

// Names and values come from the file, which anyone who could write it may fill with control bytes.
void PrintEDifHeading(const std::string& name, size_t rule_width) {
  PrintRule(rule_width);
  vumoPrint("%s", ShownText(name).c_str());
  PrintRule(rule_width);
}

void PrintEDifMember(const EDifConfigEntry& entry) {
  vumoPrint("%s: %s", ShownText(entry.shown_name()).c_str(),
            ShownText(MarkedValue(entry, kSpacedMarks)).c_str());
}

}  // namespace kavu
