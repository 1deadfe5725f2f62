// The Linux driver of the simulated machine, described by the key "failover".
#pragma once

#include "sim/machine.h"

namespace sim {

// The name of a port's driver module.
std::string DriverModule(const Port& port);

// Fills the device library's instance table.
void PublishInstances(const Machine& machine);

// Gives the sandbox what an installed driver brings, once for each box: the module options file
// and the configuration modules. Files that are already there are kept.
void InstallDriverFiles(const Machine& machine);

}  // namespace sim
