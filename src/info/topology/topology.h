// The report on the switches that the host's adapters see, and on what is attached to them.
#pragma once

#include <optional>
#include <string>

#include "adapter/fabric/topology.h"

namespace kavu {

// Scans the fabric and reports on it. 0, or 9 after naming the ports that discovery could not read.
int ShowHostTopology();

// Switches, hubs and bridges, as opposed to adapters and elements of unknown type.
bool IsFabricElement(const InterConnectElement& element);
// "Switch", "Hub" or "Bridge", for one of those.
const char* FabricElementName(const InterConnectElement& element);
// Whether a port name is of the kind that adapters have.
bool LooksLikeAdapter(const Wwn& port_name);
// The host in the element's first management address; nothing when it has none.
std::optional<std::string> GetSwitchIP(const InterConnectElement& element);
// The first of `list` with the name of `element`, or null.
const InterConnectElement* FindElementInInterConnectElementList(const InterConnectElement& element,
                                                                const Topology& list);

// The display list takes the elements of all adapters, or of one. It has each switch only once.
void CopyHostTopology();
void BuildHostTopology(const Topology& view);
void AddElementToInterConnectElementList(const InterConnectElement& element);
enum class TopologyForm { kText, kXml, kXml2 };
// kXml keeps the format that the command line chose. Then the ports that discovery could not read
// are named: 9 when there is one, else 0.
int PrintInterConnectElementList(TopologyForm form);
void FreeInterConnectElementList();

// Release the view that is kept between reports, or any other.
void CleanupTopology();
void CleanupTopologyList(Topology& view);

}  // namespace kavu
