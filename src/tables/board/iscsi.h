// The iSCSI regions of the converged adapters. The commands report their outcome; those named
// Kesra also serve Pavon.
#pragma once

#include <string>

namespace kavu {

struct DeviceRecord;

// The factory defaults and the firmware control block. Port names come from the board's addresses.
int UpdateAdapterIscsiFactoryDefaultsFromDatFile(const DeviceRecord* port, const std::string& path);
int UpdateKesraAdapterIscsiFactoryDefaultsFromDatFile(const DeviceRecord* port,
                                                      const std::string& path);

// The current parameters. The MAC addresses are the board's.
int UpdateAdapterIscsiParametersFromDatFile(const DeviceRecord* port, const std::string& path);
int UpdateKesraAdapterIscsiParametersFromDatFile(const DeviceRecord* port, const std::string& path);

// Rebuilds a Kesra adapter's control block from the factory defaults in its flash.
int PopulateIscsiFwCtrBlkFromIscsiFactoryDefaults(const DeviceRecord* port);

}  // namespace kavu
