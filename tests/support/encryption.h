// A host with an auth-els.conf.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/box.h"
#include "support/menu.h"

namespace kavu::test {

inline constexpr char kEDifDirectory[] = "/etc/swanctl/conf.d";
inline constexpr char kEDifFile[] = "/etc/swanctl/conf.d/auth-els.conf";

// In the layout that the library writes.
inline const std::string kEDifSample = R"(# Encryption of FC links
auth-els
{
   load = yes
   vmware = no
   disabled_remotes
   {
      remote_1
      {
            wwpn = 21:00:00:24:ff:7e:a1:b2
      }
      remote_2
      {
            # WWPN of remote port
            # wwpn = 2100002412345678
            wwpn_separator = .:-
      }
   }
   rekey_config
   {
      rekey_1
      {
            reauth_time = 86400  # a day
            rekey_time = 28800
            # ike_auth_direct_child = true
            key_size = 256
      }
      rekey_2
      {
            reauth_rekey_jitter = 2000
      }
   }
   algorithm_config
   {
      esp_proposal = aes256gcm16
   }
}
)";

// With the first `from`, which must be there, replaced.
inline std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t position = text.find(from);
  EXPECT_NE(position, text.npos) << from;
  return position == text.npos ? text : text.replace(position, from.size(), to);
}

// The sample with a shared-secret section as its last.
inline std::string SampleWithSecret(const std::string& secret) {
  return Replaced(kEDifSample, "\n}\n", R"(
   shared_secret_config
   {
      shared_secret_1
      {
            # Shared key between initiator and target
            shared_secret = )" + secret + "\n      }\n   }\n}\n");
}

// Installs the file and starts the library, which finds it.
inline void UseEDifFile(const std::string& text = kEDifSample) {
  WriteText(kEDifFile, text);
  SetSetting("node.agent.edif.config.path", kEDifDirectory);
  StartMenus();
}

}  // namespace kavu::test
