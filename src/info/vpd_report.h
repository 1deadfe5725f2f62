// The report of a port's vital product data.
#pragma once

#include "inventory/vpd.h"
#include "xml/adapter_element.h"

namespace kavu {

// The adapter header and a line for each field, or one line that says why not.
int GetHBAVPDData(DeviceRecord& port);
// Ports whose chip has no VPD do not make this one fail.
int GetAllHBAsVPDData();
int XML_EmitHbaVPDInfo(const DeviceRecord& port, xml::Framing framing = xml::kWholeDocument);
int XML_EmitAllHBAsVPDData();

// The fields of an image. Versions that later chips keep elsewhere are left out for those chips,
// and without a port.
void DisplayVpdInfo(const DeviceRecord* port, ByteView image);
// The same as the inner VPD element.
void PrintVdpXML(const DeviceRecord* port, ByteView image);
// The line of one item, or its trace line when it has none in the report.
void printVpdFieldData(const VpdItem& item, bool skip_versions);

// All lines of an image, with those that the report only traces as detail lines.
void printVdp(ByteView image);
void printVpdField(const VpdItem& item);

}  // namespace kavu
