#include "report/value_text.h"

#include "frame/format.h"
#include "frame/text.h"

namespace kavu {

const char* TextOf(std::span<const CodeText> table, uint32_t code, const char* otherwise) {
  for (const CodeText& row : table) {
    if (row.code == code) return row.text;
  }
  return otherwise;
}

std::string VersionTriple(ByteView version) {
  return VersionPair(version) + Format(".%02d", version.U8(2).value_or(0));
}

std::string VersionPair(ByteView version) {
  return Format("%d.%02d", version.U8(0).value_or(0), version.U8(1).value_or(0));
}

bool isFcodeVersion(std::string_view version) { return Split(version, ".").size() >= 3; }

const char* DataRateText(uint32_t speed, uint32_t fastest) {
  static constexpr CodeText kRates[] = {
      {zdm::kSpeed1G, "1 Gbps"},   {zdm::kSpeed2G, "2 Gbps"},     {zdm::kSpeedAuto, "Auto"},
      {zdm::kSpeed4G, "4 Gbps"},   {zdm::kSpeed8G, "8 Gbps"},     {zdm::kSpeed10G, "10 Gbps"},
      {zdm::kSpeed16G, "16 Gbps"}, {zdm::kSpeed20G, "20 Gbps"},   {zdm::kSpeed32G, "32 Gbps"},
      {zdm::kSpeed64G, "64 Gbps"}, {zdm::kSpeed128G, "128 Gbps"}, {zdm::kSpeed256G, "256 Gbps"},
  };
  return speed > fastest ? "Unknown" : TextOf(kRates, speed, "Unknown");
}

const char* GetPCIWidthString(uint16_t code) {
  static constexpr CodeText kWidths[] = {{1, "x1"}, {2, "x2"},   {4, "x4"},
                                         {8, "x8"}, {16, "x16"}, {32, "x32"}};
  return TextOf(kWidths, code, "Unknown Width");
}

const char* GetPCISpeedString(uint16_t code) {
  static constexpr CodeText kSpeeds[] = {
      {1, "2.5 Gtps"}, {2, "5.0 Gtps"}, {3, "8.0 Gtps"}, {4, "16.0 Gtps"}, {5, "32.0 Gtps"}};
  return TextOf(kSpeeds, code, "Unknown Speed");
}

}  // namespace kavu
