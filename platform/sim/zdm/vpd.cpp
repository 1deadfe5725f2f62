#include "zdm/vpd.h"

#include "sim/call.h"
#include "sim/firmware.h"

namespace sim {
namespace {

namespace region = zdm::region;

constexpr uint8_t kNameTag = 0x82;
constexpr uint8_t kReadOnlyTag = 0x90;
constexpr uint8_t kReadWriteTag = 0x91;
constexpr uint8_t kEndTag = 0x78;
constexpr size_t kHeaderSize = 3;  // of a section and of a keyword alike

// What a read returns: the VPD of one port, or of a whole card that its ports share.
constexpr size_t kPortVpdSize = 512;
constexpr size_t kSharedVpdSize = 1024;

using Fields = std::vector<std::pair<std::string, std::string>>;

Fields StandardFields(const Card& card) {
  const auto version = [&](const char* component, size_t length, const char* separator = ".") {
    const auto [major, minor, sub, unused] = FactoryVersion(card, component);
    return Format("%02u%s%02u%s%02u", major, separator, minor, separator, sub).substr(0, length);
  };
  return {
      {"PN", card.model},         {"SN", card.serial_number},  {"EC", "MA2810401-01 B"},
      {"V0", "PW=15W"},           {"V1", version("efi", 5)},   {"V3", version("firmware", 8)},
      {"V4", version("bios", 5)}, {"V5", version("fcode", 5)}, {"RM", version("multiboot", 6, "")}};
}

// The standard fields as changed, removed and added to by the keywords under "vpd".
Fields DescribedFields(const Card& card) {
  Fields fields = StandardFields(card);
  const Value vpd = card.spec["vpd"];
  for (const std::string& keyword : vpd.Keys()) {
    if (keyword.size() != 2) continue;
    auto field = std::ranges::find(fields, keyword, &Fields::value_type::first);
    if (field == fields.end()) field = fields.insert(field, {keyword, ""});
    field->second = vpd[keyword].Text();
    if (!vpd[keyword]) fields.erase(field);
  }
  return fields;
}

void AppendKeyword(Bytes& bytes, std::string_view keyword, std::string_view value) {
  value = value.substr(0, UINT8_MAX);
  Append(bytes, BytesOf(keyword));
  bytes.push_back(value.size());
  Append(bytes, BytesOf(value));
}

void AppendSection(Bytes& image, uint8_t tag, ByteSpan contents) {
  PutLittle(image, image.size(), kHeaderSize, contents.size() << 8 | tag);
  Append(image, contents);
}

Bytes MakeVpd(const Card& card, uint32_t) {
  const Value vpd = card.spec["vpd"];
  if (vpd["image"]) return vpd["image"].Hex();

  const char* kind = card.chip.converged ? "Converged Network Adapter" : "Fibre Channel Adapter";
  Bytes image;
  AppendSection(image, kNameTag, BytesOf(vpd["name"].Text("Corvane " + card.model + " " + kind)));
  Bytes read_only;
  for (const auto& [keyword, value] : DescribedFields(card))
    AppendKeyword(read_only, keyword, value);
  AppendKeyword(read_only, "RV", std::string(1, '\0'));
  AppendSection(image, kReadOnlyTag, read_only);
  Seal(image, image.size() - 1, 1);
  Bytes read_write;
  AppendKeyword(read_write, "RW", std::string(16, '\0'));
  AppendSection(image, kReadWriteTag, read_write);
  image.push_back(kEndTag);
  return image;
}

const FactoryContents kVpd({region::kVpd0, region::kVpd1, region::kVpd2, region::kVpd3,
                            region::kNicVpd0, region::kNicVpd1, region::kAdapterVpd},
                           MakeVpd);

}  // namespace

extern "C" zdm::Status ZDGetVpd(zdm::Handle handle, uint32_t, void* buffer, uint32_t* size) {
  return Serve(__func__, handle, {{"size", *size}}, [&](const Call& call) {
    const Chip& chip = call.card().chip;
    if (chip.family == Family::k2G) return zdm::kNotSupported;
    const bool shared = chip.converged && chip.family >= Family::kR7n;
    const uint32_t code = shared ? region::kAdapterVpd : kVpdRegions[(call.port().number - 1) % 4];
    const Flash flash(call.port());
    const size_t length = shared ? kSharedVpdSize : kPortVpdSize;
    *size = CopyOut(flash.Read(flash.ActiveCopy(code), length), buffer, *size);
    return zdm::kOk;
  });
}

}  // namespace sim
