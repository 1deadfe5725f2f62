#include "flash/image/image_validation.h"

#include <optional>
#include <utility>

#include "flash/image/card_types.h"
#include "flash/image/component_rules.h"
#include "flash/image/component_versions.h"
#include "flash/image/image_results.h"
#include "flash/image/layout_table.h"
#include "frame/log.h"

namespace kavu {
namespace {

constexpr uint16_t kFirstTableWithActivationLevel = 5;
constexpr uint8_t kNoActivationLevel = 255;

// One walk over the components of an image.
class Walk {
 public:
  // Without a card type the walk visits every component.
  Walk(const char* name, ByteView image, std::optional<uint16_t> card_type)
      : name_(name), image_(image), card_type_(card_type), header_(ReadILTHeader(image)) {
    if (card_type) {
      Trace("%s: for cardtype %d", name, *card_type);
    } else {
      Trace("%s: Enter...", name);
    }
  }

  const ILTHeader& header() const { return header_; }

  // These trace a field of the header and return it.
  Version3 ImageVersion(const char* label) const {
    TraceVersion(label, header_.image_version);
    return header_.image_version;
  }
  Version4 Ffv() const {
    TraceVersion("FFV Version", header_.ffv);
    return header_.ffv;
  }
  ImageBuildDate BuildDateMonthFirst() const {
    const auto [month, day, year] = header_.build_date;
    Trace("%s: Flash Image Build Date: %02d/%02d/%02d", name_, month, day, year);
    return header_.build_date;
  }
  ImageBuildDate BuildDateYearFirst(const SubSystemInfo& adapter) const {
    const auto [month, day, year] = header_.build_date;
    Trace("%s: adapterChipRev=0x%x", name_, adapter.chip_revision);
    Trace("%s: Flash Image Build Date: %04d%02d%02d", name_, year, month, day);
    return header_.build_date;
  }
  uint16_t TableVersion() const {
    Trace("%s:  ILT table version=%d", name_, header_.table_version);
    return header_.table_version;
  }
  uint8_t ActivationLevel(const char* label) const {
    const bool has_level = header_.table_version >= kFirstTableWithActivationLevel;
    const uint8_t level = has_level ? header_.activation_level : kNoActivationLevel;
    Trace("%s:  ILT %s=%d", name_, label, level);
    return level;
  }

  template <typename Record>
  int Validate(int (*dispatch)(const Component&, Record&, const SubSystemInfo&), Record& versions,
               const SubSystemInfo& adapter, std::optional<uint16_t> chip_revision = {}) const {
    const auto entries = card_type_ ? EntriesForAdapter(image_, *card_type_, chip_revision)
                                    : ILTComponentEntries(image_);
    for (const ILTRegionEntry& entry : entries) {
      // Also a component that no rule knows has to lie whole in the file: one that does not tells
      // of a file cut short.
      if (!LocateComponent(image_, entry)) {
        Trace("%s: Region 0x%x lies past the end of the file!", name_, entry.region);
        return kComponentMissing;
      }
      if (const int failure = dispatch(Component(image_, entry), versions, adapter)) {
        Trace("%s: Validated failed!", name_);
        return failure;
      }
    }
    const int count = std::ssize(entries);
    if (card_type_) {
      Trace("%s: Validated %d images for cardtype %d", name_, count, *card_type_);
    } else {
      Trace("%s: Validated %d images.", name_, count);
    }
    return count;
  }

 private:
  void TraceVersion(const char* label, ByteView version) const {
    Trace("%s: %s: %s", name_, label,
          FormatVersion(version, version.size(), VersionStyle::kPadded).c_str());
  }

  const char* name_;
  ByteView image_;
  std::optional<uint16_t> card_type_;
  ILTHeader header_;
};

void RecordFcVersions(const Walk& walk, FlashComponentsVersionRecord& versions,
                      const SubSystemInfo& adapter) {
  versions.multiboot = walk.ImageVersion("MBI Version");
  versions.ffv = walk.Ffv();
  versions.build_date = walk.BuildDateYearFirst(adapter);
}

}  // namespace

int ValidateImageComponents(ByteView image, uint16_t card_type, FlashImageVersionRecord& versions,
                            const SubSystemInfo& adapter) {
  const Walk walk(__func__, image, card_type);
  StoreVersion(versions.Multiboot.New, walk.header().image_version);
  return walk.Validate(ValidateImages, versions, adapter);
}

int ValidateR7NImageComponents(ByteView image, uint16_t card_type,
                               FlashImageVersionRecord& versions, const SubSystemInfo& adapter) {
  const Walk walk(__func__, image, card_type);
  StoreVersion(versions.Multiboot.New, walk.header().image_version);
  return walk.Validate(ValidateR7NImages, versions, adapter);
}

int ValidateKesraImageComponents(ByteView image, uint16_t card_type,
                                 FlashImageVersionRecord& versions, const SubSystemInfo& adapter) {
  const Walk walk(__func__, image, card_type);
  StoreVersion(versions.Multiboot.New, walk.ImageVersion("Flash Image Version"));
  StoreNewFfv(versions, walk.Ffv());
  versions.BuildDate = walk.BuildDateMonthFirst();
  return walk.Validate(ValidateKesraImages, versions, adapter, adapter.chip_revision);
}

int ValidatePavonImageComponents(ByteView image, uint16_t card_type,
                                 FlashImageVersionRecord& versions, const SubSystemInfo& adapter) {
  const Walk walk(__func__, image, card_type);
  StoreVersion(versions.Multiboot.New, walk.ImageVersion("Flash Image Version"));
  versions.BuildDate = walk.BuildDateMonthFirst();
  return walk.Validate(ValidatePavonImages, versions, adapter, adapter.chip_revision);
}

int ValidateFennoImageComponents(ByteView image, uint16_t card_type,
                                 FlashImageVersionRecord& versions, const SubSystemInfo& adapter) {
  const Walk walk(__func__, image, card_type);
  versions.TableVersion = walk.TableVersion();
  versions.ActivationLevel = walk.ActivationLevel("Activation Compatibility Level");
  StoreVersion(versions.Multiboot.New, walk.ImageVersion("MBI Version"));
  StoreNewFfv(versions, walk.Ffv());
  versions.BuildDate = walk.BuildDateYearFirst(adapter);
  return walk.Validate(ValidateFennoImages, versions, adapter, adapter.chip_revision);
}

int ValidateZoltImageComponents(ByteView image, uint16_t card_type,
                                FlashComponentsVersionRecord& versions,
                                const SubSystemInfo& adapter) {
  const Walk walk(__func__, image, card_type);
  versions.table_version = walk.TableVersion();
  versions.activation_level = walk.ActivationLevel("ActivationCompatibiltyLevel");
  RecordFcVersions(walk, versions, adapter);
  return walk.Validate(ValidateGenericImages, versions, adapter, adapter.chip_revision);
}

int ValidateGenericImageComponents(ByteView image, FlashComponentsVersionRecord& versions,
                                   const SubSystemInfo& adapter) {
  const Walk walk(__func__, image, std::nullopt);
  walk.TableVersion();
  RecordFcVersions(walk, versions, adapter);
  return walk.Validate(ValidateGenericImages, versions, adapter);
}

}  // namespace kavu
