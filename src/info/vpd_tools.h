// Tools for looking at a raw VPD image. The listings go straight to standard output.
#pragma once

#include <string>

#include "inventory/vpd.h"

namespace kavu {

// Each item with its tag or keyword, and its value.
void printVdp2(ByteView image);
void printField(const VpdItem& item);
// The identifier string and the sections with their lengths, then the end tag.
void printTags(ByteView image);
// The bytes in hex, sixteen to a line.
void DumpVpd(ByteView image);

// 0; 1 when the file cannot be opened; -1 when nothing was written.
int SaveBufferToFile(ByteView image, const std::string& path);

// Rewrites the version keywords as dotted pairs of digits. kVpdInvalid at an item that it does not
// expect, which includes the read-write section.
int parseVPD(ByteWriter image);

}  // namespace kavu
