// The ports as the HBA API knows them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "frame/wwn.h"
#include "hbaapi/hbaapi.h"

namespace kavu {

// The name of the adapter with this index, when the API gives one.
std::optional<std::string> HbaAdapterName(uint32_t index);

// An adapter that is open for a scope.
class HbaAdapter {
 public:
  explicit HbaAdapter(const std::string& name) : handle_(HBA_OpenAdapter(name.c_str())) {}
  HbaAdapter(const HbaAdapter&) = delete;
  HbaAdapter& operator=(const HbaAdapter&) = delete;
  ~HbaAdapter() {
    if (handle_ != 0) HBA_CloseAdapter(handle_);
  }

  // False when it could not be opened.
  explicit operator bool() const { return handle_ != 0; }
  hba::Handle handle() const { return handle_; }

  // Each is nothing when it cannot be read.
  std::optional<hba::PortAttributes> Port() const;
  std::optional<std::string> SerialNumber() const;

 private:
  hba::Handle handle_;
};

// The index of the adapter whose port has this name; nothing, and an error message, without one.
std::optional<uint32_t> ZDGetHBAAPIIndexUsingZDMIndex(const Wwn& port_name);

}  // namespace kavu
