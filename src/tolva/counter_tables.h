// Where the Tolva chip's blocks of statistics keep each counter. Labels and XML names are what
// scripts match on, slips included.
#pragma once

#include "tolva/fields.h"

namespace kavu {

FieldTable ASICPortStatTable();
FieldTable CPU_LIF_StatTable();
FieldTable EthernetLIFStatTable();
FieldTable EthernetPortStatTable();
FieldTable FCLIFStatTable();
FieldTable FCPortStatTable();
FieldTable NSL_PORT_StatTable();

}  // namespace kavu
