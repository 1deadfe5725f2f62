// Whether the user has asked, in a menu, for the adapters to be discovered again.
#pragma once

namespace kavu {

inline bool g_bRefreshAdapterListRequired = false;

inline void SetRefreshAdapterListOption(bool required) { g_bRefreshAdapterListRequired = required; }
inline bool isRefreshAdapterListRequired() { return g_bRefreshAdapterListRequired; }

}  // namespace kavu
