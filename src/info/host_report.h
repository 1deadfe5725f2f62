// The report on the host.
#pragma once

namespace kavu {

// Name, OS and library versions. In XML mode a document, which lists the ports as well.
void ShowHostInfo();
// That and the list of ports, whose result is returned.
int DisplayHostAndAdapters();

// The Host element, alone or as a document.
void XML_EmitSysGenInfo(bool with_frame);
// A line for each port, and the number of adapters.
void XML_EmitDisplayCorvaneAdapters();

}  // namespace kavu
