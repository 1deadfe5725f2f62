// The report on the host.
#pragma once

#include "report/port_walk.h"

namespace kavu {

// Name, OS and library versions. In XML mode a document, which lists the ports as well, and whose
// result is returned.
int ShowHostInfo();
// That and the list of ports, whose result is returned.
int DisplayHostAndAdapters();

// The Host element, alone or as a document, which then fails for a port that could not be read.
int XML_EmitSysGenInfo(bool with_frame);
// A line for each port, and the number of adapters. A port that could not be read has no line: the
// walk names it in its failures.
WalkResult XML_EmitDisplayCorvaneAdapters();

}  // namespace kavu
