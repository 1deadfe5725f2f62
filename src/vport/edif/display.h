// The whole encryption configuration as text or XML, and the lines that the views share with it.
#pragma once

#include <cstddef>
#include <string>

#include "vport/edif/entries.h"

namespace kavu {

// 0, or kEDifUnreadable for an empty list. The flags say which ends of an XML document to write.
int DisplayHostEDifConfiguration(const EDifConfigList& list, bool emit_header, bool emit_footer);

// A name between two rules.
void PrintEDifHeading(const std::string& name, size_t rule_width);
// "name: value", with the mark of its mode. A secret is masked.
void PrintEDifMember(const EDifConfigEntry& entry);

}  // namespace kavu
