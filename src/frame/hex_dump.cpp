#include "frame/hex_dump.h"

#include "frame/console.h"
#include "frame/format.h"
#include "frame/text.h"
#include "frame/wwn.h"

namespace kavu {
namespace {

constexpr size_t kRowSize = 16;
constexpr char kHeader[] = "          00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e ";
constexpr char kLastColumn[] = "0f ";

void PrintRows(ByteView bytes, void (*print)(const std::string&)) {
  size_t offset = 0;
  for (; offset < bytes.size(); offset += kRowSize) {
    const ByteView row = bytes.Clip(offset, kRowSize);
    std::string line = Format("%08zx  %s ", offset, HexText(row, " ").c_str());
    line.append(kRowSize + 1 - row.size(), ' ');
    for (const char c : row.Chars()) line += IsPrintable(c) || c == '\x7f' ? c : '.';
    print(line + "\n");
  }
  print(Format("%06zX  \n", offset));
}

}  // namespace

void HexDump(ByteView bytes) {
  vumoDiagnosticsPrint("%s", kHeader);
  vumoPrint("%s", kLastColumn);
  PrintRows(bytes, [](const std::string& row) { vumoDiagnosticsPrint("%s", row.c_str()); });
}

void CoreHexDump(ByteView bytes) {
  CorePrint(kLogDebug, "        \n%s%s\n", kHeader, kLastColumn);
  PrintRows(bytes, [](const std::string& row) { CorePrint(kLogDebug, "%s", row.c_str()); });
}

}  // namespace kavu
