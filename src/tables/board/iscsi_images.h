// The images in the iSCSI regions, and what each takes from the board configuration.
#pragma once

#include <cstddef>

#include "tables/board/board_image.h"

namespace kavu {

// The bytes of each region that mean something here.
inline constexpr size_t kIscsiDefaultsSize = 6176;
inline constexpr size_t kIscsiControlBlockSize = 33024;
inline constexpr size_t kIscsiParametersSize = 2048;

// A board configuration and its form.
struct BoardImage {
  const BoardForm& form;
  ByteView bytes;
};

bool HasIscsiDefaultsSignature(ByteView defaults);
// Whether they also have the board's subsystem ids. `line_end` closes the traces of a mismatch.
bool IsIscsiFactoryDefaultsValid(ByteView defaults, const BoardImage& board, const char* line_end);
// Names both ports after their addresses.
void DeriveIqnInfoFromBrdConfig(ByteWriter defaults, const BoardImage& board);
// Seals the defaults.
void ComputeIscsiFactoryDefaultsChecksum(ByteWriter defaults);
// The sum of their words: 0 means intact.
uint32_t ValidateIscsiFactoryDefaultsChecksum(ByteView defaults);
// Erases the control block, and gives it the templates of both ports.
void PopulateIFCBfromIscsiFactoryDefaults(ByteView defaults, ByteWriter control_block);

// Gives both ports their addresses.
void DeriveMacIscsiMacAddressesFromBrdConfig(ByteWriter parameters, const BoardImage& board);
// Seals the parameters.
void ComputeIscsiParametersChecksum(ByteWriter parameters);
// The sum of their words: 0 means intact.
uint16_t ValidateIscsiParametersChecksum(ByteView parameters);

}  // namespace kavu
