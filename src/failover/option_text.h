// The adapter and target items of both stores, to and from a StoreAdapterTable.
#pragma once

#include <string>
#include <string_view>

#include "failover/store_table.h"

namespace kavu {

// Begins the key of every adapter and target item.
inline constexpr std::string_view kAdapterItemPrefix = "scsi-mxa";

// Parses a whole store; a text without such items is an empty one. The result is
// kFoNumericStore, or kFoStoreError at a malformed item, with what preceded it in the table.
int cvapi_get_data_from_line(std::string_view text, StoreKind kind, StoreAdapterTable& table);

// Parses the items of one adapter port from an option text. `adapter` stays free without any.
int cvapi_get_data_from_line_for_wwpn(std::string_view text, StoreAdapterSlot& adapter,
                                      const Wwn& port_name);

// The items of all used slots, as one line with its newline.
std::string cvapi_set_data_to_line(const StoreAdapterTable& table, StoreKind kind);

}  // namespace kavu
