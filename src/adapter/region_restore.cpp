#include "adapter/region_restore.h"

#include <iterator>
#include <vector>

#include "adapter/flash_regions.h"
#include "frame/log.h"

namespace kavu {

CheckedWrite WriteRestoring(ByteView image, ByteView old, const VerifiedStep& write,
                            const ReadBackStep& holds, const TakeEffectStep& take_effect) {
  CheckedWrite done = {write(image)};
  // A write that went out but could not be read back is made to take effect, as a clean write
  // is, and left as it is unless that step fails outright: then it is put back as a stored one.
  const bool went_out = done.stored() || done.status == kWrittenNotVerified;
  if (went_out && take_effect) done.effect = take_effect();
  const bool unverified_left = done.status == kWrittenNotVerified && !done.effect_failed();
  if (done.in_effect() || (done.stored() && !done.effect_failed()) || old.empty() ||
      done.status == zdm::kNoMemory || unverified_left) {
    return done;
  }
  // A refused write may have stored part of its bytes before it failed.
  if (!done.stored() && !done.damaged() && holds(old) == ReadBack::kSame) return done;
  Trace("WriteRestoring: Writing the previous contents back (0x%x, 0x%x)", done.status,
        done.effect);
  done.put_back = true;
  const zdm::Status put_back = write(old);
  done.restored = IsHeld(put_back);
  if (done.restored) return done;
  // A damaged put-back was read back already, and one that could not be was tried.
  const ReadBack found = put_back == zdm::kCopyError       ? ReadBack::kDiffers
                         : put_back == kWrittenNotVerified ? ReadBack::kUnreadable
                                                           : holds(old);
  done.restored = found == ReadBack::kSame;
  done.put_back_unverified = found == ReadBack::kUnreadable;
  // A refused put-back over a first write that was refused but went through whole leaves the new
  // bytes in force, which is not damage. One that read back damaged cannot have left them.
  const bool refused = put_back != zdm::kCopyError && put_back != kWrittenNotVerified;
  done.new_held =
      refused && !done.damaged() && found == ReadBack::kDiffers && holds(image) == ReadBack::kSame;
  if (done.new_held) {
    Trace("WriteRestoring: The put-back was refused, and the new contents are in force (0x%x)",
          put_back);
  } else if (done.put_back_unverified) {
    Trace("WriteRestoring: The contents could not be read back after the put-back (0x%x)",
          put_back);
  } else if (!done.restored) {
    Trace("WriteRestoring: The contents are left damaged (0x%x)", put_back);
  }
  return done;
}

CheckedWrite WriteRegionRestoring(const DeviceRecord& port, uint32_t region, ByteView image,
                                  ByteView old, const RegionWriter& write) {
  return WriteRestoring(
      image, old,
      [&](ByteView bytes) {
        return WriteAndCheckRegion(port, bytes, region, [&] { return write(bytes); });
      },
      [&](ByteView expected) { return CompareRegion(port, region, expected); });
}

CheckedWrite PutRegionBack(const DeviceRecord& port, uint32_t region, ByteView old, ByteView now,
                           const RegionWriter& write) {
  CheckedWrite done = WriteRegionRestoring(port, region, old, old, write);
  // Refused with the old bytes in place: WriteRestoring found them there and left them.
  const bool left = !done.put_back && !done.written() && done.status != zdm::kNoMemory;
  done.restored = done.restored || done.stored() || left;
  done.new_held = !done.restored && !now.empty() && !done.put_back_unverified && !done.damaged() &&
                  done.status != kWrittenNotVerified && done.status != zdm::kNoMemory &&
                  CompareRegion(port, region, now) == ReadBack::kSame;
  if (done.new_held) {
    Trace("PutRegionBack: Region 0x%x still holds the new contents (0x%x)", region, done.status);
  }
  return done;
}

const char* PutSeriesBack(const DeviceRecord& port, std::span<const ReplacedRegion> replaced,
                          const CheckedWrite& failed, bool failed_last) {
  std::vector<CheckedWrite> earlier;
  for (auto it = replaced.rbegin(); it != replaced.rend(); ++it) {
    earlier.push_back(PutRegionBack(port, it->region, it->old, it->now, it->write));
    Trace("PutSeriesBack: Region 0x%x put back (0x%x)", it->region, earlier.back().status);
  }
  return InForceAfterSeries(failed, earlier, failed_last);
}

// In the order of Held.
constexpr const char* kHeldWords[] = {
    "",
    kPreviousKeptText,
    kPreviousRestoredText,
    kDamageLeftText,
    kUnverifiedText,
    kPutBackUnverifiedText,
    kNewSettingsInForceText,
    kPartOfNewText,
    kNewImageInForceText,
    kInForceUnknownText,
};
static_assert(std::size(kHeldWords) == static_cast<size_t>(Held::kUnknown) + 1);

const char* HeldText(Held held) { return kHeldWords[static_cast<size_t>(held)]; }

Held HeldByReadBack(std::optional<bool> new_found) {
  if (!new_found) return Held::kUnknown;
  return *new_found ? Held::kNewInForce : Held::kPreviousKept;
}

std::string InForce::Text() const {
  std::string text = HeldText(held);
  if (!moved.empty()) text += (text.empty() ? "" : " ") + moved;
  return text;
}

Held CheckedWrite::held() const {
  if (!put_back) {
    if (status == kWrittenNotVerified) return Held::kUnverified;
    return damaged() ? Held::kDamaged : Held::kUnsaid;
  }
  if (restored) return Held::kPreviousRestored;
  if (new_held) return Held::kNewInForce;
  return put_back_unverified ? Held::kPutBackUnverified : Held::kDamaged;
}

const char* InForceAfter(const CheckedWrite& write) { return HeldText(write.held()); }

Held HeldAfterSeries(const CheckedWrite& failed, std::span<const CheckedWrite> earlier,
                     bool failed_last) {
  const auto left_damaged = [](const CheckedWrite& done) {
    return !done.restored && !done.new_held;
  };
  bool damaged = failed.put_back && left_damaged(failed);
  bool new_held = false;
  // A region of the series may hold other bytes than the new: one never written, or the failed one
  // unless it kept the new bytes whole.
  bool old_held = !failed_last || !failed.new_held;
  for (const CheckedWrite& done : earlier) {
    damaged |= left_damaged(done);
    new_held |= done.new_held;
    old_held |= done.restored;
  }
  if (damaged) return Held::kDamaged;
  if (new_held) return old_held ? Held::kPartOfNew : Held::kNewImage;
  // An unverified write is said in the failure's own words.
  const bool put_back = failed.put_back || !earlier.empty();
  return put_back && failed.status != kWrittenNotVerified ? Held::kPreviousRestored : Held::kUnsaid;
}

const char* InForceAfterSeries(const CheckedWrite& failed, std::span<const CheckedWrite> earlier,
                               bool failed_last) {
  return HeldText(HeldAfterSeries(failed, earlier, failed_last));
}

}  // namespace kavu
