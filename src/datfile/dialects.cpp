#include "datfile/dialects.h"

namespace kavu::datfile {
namespace {

constexpr KeyWord kNvramKeys[] = {
    {"checksum", Key::kChecksum},
    {"serial number", Key::kSerial},
    {"subsystem vendor ID", Key::kVendorId},
    {"subsystem device ID", Key::kDeviceId},
};

constexpr KeyWord kFwAreaKeys[] = {
    {"checksum", Key::kChecksum},
    {"serial number", Key::kSerial},
    {"length (dwords)", Key::kLength},
    {"subsystem vendor id", Key::kVendorId},
    {"subsystem device id", Key::kDeviceId},
    {"signature", Key::kSignature},
    {"file version minor", Key::kVersionMinor},
    {"file version minor_submin", Key::kVersionMinor},
    {"file version major", Key::kVersionMajor},
    {"file version subminor", Key::kVersionSubminor},
    {"No of Serdes Entries", Key::kSerdesEntries},
    {"Training Optical Local FEC Enable", Key::kHostFecSupport},
    {"HostFECsupport", Key::kHostFecSupport},
    {"Training enable", Key::kFecTrainingEnable},
    {"16G Training enable", Key::kFecTrainingEnable},
    {"BB_SC_N enable", Key::kBbScnEnable},
    {"BB_SC_N", Key::kBbScn},
};

constexpr KeyWord kBoardConfigKeys[] = {
    {"checksum", Key::kChecksum},
    {"version", Key::kVersion},
    {"feature_exclusive", Key::kFeatureExclusive},
    {"subsystem vendor ID", Key::kVendorId},
    {"subsystem device id", Key::kDeviceId},
    {"Signature", Key::kSignature},
    {"Minor Version Number", Key::kVersionMinor},
    {"Test Version Number", Key::kVersionTest},
    {"Major Version Number", Key::kVersionMajor},
    {"SubMinor Version Number", Key::kVersionSubminor},
};

constexpr KeyWord kJumpTableKeys[] = {
    {"checksum", Key::kChecksum},
    {"subsystem vendor ID", Key::kVendorId},
    {"subsystem device id", Key::kDeviceId},
    {"FJT Signature ", Key::kSignature},
    {"Minor Version Number", Key::kVersionMinor},
    {"Test Version Number", Key::kVersionTest},
    {"Major Version Number", Key::kVersionMajor},
    {"SubMinor Version Number", Key::kVersionSubminor},
};

constexpr KeyWord kFeatureCfgKeys[] = {
    {"checksum", Key::kChecksum},
    {"Personality Control", Key::kPersonalityControl},
    {"subsystem vendor ID", Key::kVendorId},
    {"subsystem device ID", Key::kDeviceId},
    {"FCFG Signature ", Key::kSignature},
    {"Minor Version", Key::kVersionMinor},
    {"Update version", Key::kVersionUpdate},
    {"Major version", Key::kVersionMajor},
    {"Subminor Version", Key::kVersionSubminor},
};

constexpr KeyWord kUserInfoKeys[] = {
    {"Checksum", Key::kChecksum},
    {"Subsystem vendor ID", Key::kVendorId},
    {"Subsystem device ID", Key::kDeviceId},
    {"Signature ", Key::kSignature},
    {"File Version Minor", Key::kVersionMinor},
    {"File Version Major", Key::kVersionMajor},
    {"File Version Subminor", Key::kVersionSubminor},
};

constexpr KeyWord kActiveCfgKeys[] = {
    {"Signature ", Key::kSignature},          {"Checksum", Key::kChecksum},
    {"Config Bit Mask", Key::kConfigBitMask}, {"Port Number", Key::kPortNumber},
    {"Max Bandwidth", Key::kMaxBandwidth},    {"Min Bandwidth", Key::kMinBandwidth},
    {"NPAR VLAN Tag", Key::kNparVlanTag},
};

constexpr KeyWord kMpiKeys[] = {
    {"Checksum", Key::kChecksum},
    {"Signature", Key::kSignature},
    {"Version", Key::kVersion},
    {"subsystem vendor id", Key::kVendorId},
    {"subsystem device id", Key::kDeviceId},
};

constexpr KeyWord kDcbxKeys[] = {
    {"Port Number", Key::kPortNumber},       {"subsystem vendor id", Key::kVendorId},
    {"subsystem device id", Key::kDeviceId}, {"Checksum", Key::kChecksum},
    {"Signature", Key::kSignature},          {"Version", Key::kVersion},
};

}  // namespace

constexpr Dialect kNvramDialect = {
    .notation = Notation::kNvram, .largest_file = kLargestNvramFile, .key_words = kNvramKeys};
constexpr Dialect kFwAreaDialect = {.key_words = kFwAreaKeys};
constexpr Dialect kBoardConfigDialect = {.key_words = kBoardConfigKeys};
constexpr Dialect kJumpTableDialect = {.key_words = kJumpTableKeys};
constexpr Dialect kHex32Dialect = {};
constexpr Dialect kFeatureCfgDialect = {.key_words = kFeatureCfgKeys};
constexpr Dialect kUserInfoDialect = {.key_words = kUserInfoKeys};
constexpr Dialect kR7NUserInfoDialect = {.key_words = kUserInfoKeys, .skips_text = true};
constexpr Dialect kActiveCfgDialect = {.key_words = kActiveCfgKeys};
constexpr Dialect kMpiDialect = {.key_words = kMpiKeys};
constexpr Dialect kDcbxDialect = {.key_words = kDcbxKeys};

namespace {

constexpr DialectEntry kDialects[] = {
    {"NVRAM", kNvramDialect},
    {"firmware area", kFwAreaDialect},
    {"board config", kBoardConfigDialect},
    {"jump table", kJumpTableDialect},
    {"hex32", kHex32Dialect},
    {"feature config", kFeatureCfgDialect},
    {"user info", kUserInfoDialect},
    {"R7N user info", kR7NUserInfoDialect},
    {"active config", kActiveCfgDialect},
    {"MPI", kMpiDialect},
    {"DCBX", kDcbxDialect},
};

}  // namespace

std::span<const DialectEntry> Dialects() { return kDialects; }

}  // namespace kavu::datfile
