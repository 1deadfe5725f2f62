// One element of the topology with its ports. One of an unknown type shows nothing.
#pragma once

#include "adapter/fabric/topology.h"

namespace kavu {

void PrintElement(const InterConnectElement& element);
// A `standalone` element is a whole document.
void XML_PrintElement(const InterConnectElement& element, bool standalone = false);

// The short entry of a switch, hub or bridge in a numbered list.
void PrintConnectedSwitch(const InterConnectElement& element, int number);

}  // namespace kavu
