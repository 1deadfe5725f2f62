#include "adapter/mpi_config_header.h"

#include "adapter/word_sums.h"
#include "frame/checksum.h"
#include "frame/log.h"

namespace kavu {
namespace {

constexpr size_t kHeaderSizeField = 8;
constexpr size_t kDataSizeField = 12;
constexpr size_t kPort0Field = 16;
constexpr size_t kPort1Field = 20;
constexpr size_t kSsvidField = 24;
constexpr size_t kSsdidField = 26;
constexpr size_t kVersionField = 28;
constexpr size_t kHeaderSize = 32;

}  // namespace

std::optional<MpiCfgParamsHeader> GetMpiCfgParamsHeader(ByteView region) {
  CoreTrace("GetMpiCfgParamsHeader: mpiCfg struct size=0x%zx", kHeaderSize);
  if (!region.Has(0, kHeaderSize)) return std::nullopt;
  const uint32_t version = *region.U32(kVersionField);
  return MpiCfgParamsHeader{
      .signature = *region.U32(0),
      .checksum = *region.U32(kMpiCfgChecksumField),
      .header_size = *region.U32(kHeaderSizeField),
      .data_size = *region.U32(kDataSizeField),
      .port0_offset = *region.U32(kPort0Field),
      .port1_offset = *region.U32(kPort1Field),
      .ssvid = *region.U16(kSsvidField),
      .ssdid = *region.U16(kSsdidField),
      .version = {HLPR_GetByte2(version), HLPR_GetByte1(version), HLPR_GetByte0(version)}};
}

void PrintMpiCfgParamsHeaderInfo(const MpiCfgParamsHeader& header) {
  CoreTrace("PrintMpiCfgParamsHeaderInfo: Signature   : %x", header.signature);
  CoreTrace("PrintMpiCfgParamsHeaderInfo: Checksum    : %x", header.checksum);
  CoreTrace("PrintMpiCfgParamsHeaderInfo: header size : %x", header.header_size);
  CoreTrace("PrintMpiCfgParamsHeaderInfo: data size   : %x", header.data_size);
  CoreTrace("PrintMpiCfgParamsHeaderInfo: Port 0 offset: %x", header.port0_offset);
  CoreTrace("PrintMpiCfgParamsHeaderInfo: port 1 offset: %x", header.port1_offset);
  CoreTrace("PrintMpiCfgParamsHeaderInfo: ssvid : %x", header.ssvid);
  CoreTrace("PrintMpiCfgParamsHeaderInfo: ssdid : %x", header.ssdid);
  CoreTrace("PrintMpiCfgParamsHeaderInfo: MPI Version : %d.%d.%d", header.version[0],
            header.version[1], header.version[2]);
}

bool VerifyMpiCfgParamsHeaderChkSum(ByteView region, const MpiCfgParamsHeader& header) {
  std::array<uint8_t, kMpiCfgSummedSize> copy{};
  const ByteWriter summed(copy);
  summed.Put(0, region.Clip(0, summed.size()));
  CoreTrace("VerifyMpiCfgParamsHeaderChkSum: signature=0x%x", *summed.U32(0));
  Trace("VerifyMpiCfgParamsHeaderChkSum: Mpi buffer checksum=0x%x",
        *summed.U32(kMpiCfgChecksumField));
  CoreTrace("VerifyMpiCfgParamsHeaderChkSum: Mpi Cfg header checksum=0x%x", header.checksum);
  summed.PutU32(kMpiCfgChecksumField, 0);
  const uint32_t checksum = -Sum32(summed);
  Trace("VerifyMpiCfgParamsHeaderChkSum: MPI buffer (calculated) checksum =0x%x", checksum);
  return header.checksum == checksum;
}

}  // namespace kavu
