// A verified region write that, when the adapter holds other bytes than were sent, gives the
// region back what this run read of it, so that the old contents stay in force.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "adapter/verified_write.h"
#include "frame/bytes.h"
#include "zdm/status.h"

namespace kavu {

struct DeviceRecord;

// What the adapter holds after a damaged write, for the message that reports it.
inline constexpr char kPreviousKeptText[] = "The previous settings remain in force.";
inline constexpr char kPreviousRestoredText[] =
    "The previous contents have been written back and remain in force.";
inline constexpr char kDamageLeftText[] =
    "The previous contents could not be written back: the adapter holds a damaged copy.";
inline constexpr char kUnverifiedText[] =
    "The change was written, but could not be read back to verify it.";
inline constexpr char kPutBackUnverifiedText[] =
    "The previous contents were written back, but could not be read back to verify them.";
// After a store whose failure came once the new contents were in use, or a put-back that was
// refused over a write that went through whole.
inline constexpr char kNewSettingsInForceText[] =
    "The adapter holds the new settings nonetheless, and they are in force.";

// After a series of region writes that failed, where a region could not be given its old bytes
// back and holds the new ones, while the others hold their old bytes or the new.
inline constexpr char kPartOfNewText[] =
    "The adapter holds only part of the new image: the previous contents could not be written back "
    "to every region.";

// The same, where every region holds the new bytes: what runs after an update of the chips with
// one image failed once every region was written.
inline constexpr char kNewImageInForceText[] = "The new image is in force.";

// What the adapter holds could not be read after the failure.
inline constexpr char kInForceUnknownText[] =
    "Which settings are in force could not be read from the adapter.";

// What the adapter holds after a write that failed, as the writer found it: the one value from
// which the words are made.
enum class Held {
  kUnsaid,            // nothing to add to the failure's own words
  kPreviousKept,      // the write was refused, and the old contents are as they were
  kPreviousRestored,  // written back, and read back as they were
  kDamaged,
  kUnverified,         // written, and could not be read back
  kPutBackUnverified,  // written back, and could not be read back
  kNewInForce,         // the new contents all the same
  kPartOfNew,          // of a series: some regions the new, some the old
  kNewImage,           // of a series: every region the new
  kUnknown,            // what the adapter holds could not be read
};

// The sentence for `held`; empty for kUnsaid.
const char* HeldText(Held held);

// What holds after a change that the adapter refused, by a read that found the new state (true) or
// the old one (false), or that could not be made (nothing).
Held HeldByReadBack(std::optional<bool> new_found);

// What holds after a failed write, and the sentence that names the copy in use when a failed
// switch moved it.
struct InForce {
  Held held = Held::kUnsaid;
  std::string moved;

  // Both, as one text.
  std::string Text() const;
};

struct CheckedWrite {
  zdm::Status status;  // as VerifiedWrite answers
  // The old bytes were written back: the write read back damaged, or was refused and the region
  // then held neither the old bytes nor the new.
  bool put_back = false;
  bool restored = false;  // and they read back as they were
  // The put-back was not proven either way: what the region holds could not be read.
  bool put_back_unverified = false;
  // The adapter refused the put-back, and the region holds the new bytes whole: the first write,
  // refused too, went through all the same, or the step that makes them take effect failed after
  // they were stored, and the new contents are in force.
  bool new_held = false;
  // After a stored write, the answer of the step that makes it take effect, as VerifiedWrite
  // answers; zdm::kOk when there is none.
  zdm::Status effect = zdm::kOk;

  bool stored() const { return IsHeld(status); }
  // Stored, and made to take effect.
  bool in_effect() const { return stored() && IsHeld(effect); }
  // Stored, or written without the read-back that proves it, but the step that makes it take
  // effect failed outright.
  bool effect_failed() const {
    const bool went_out = stored() || status == kWrittenNotVerified;
    return went_out && !IsHeld(effect) && effect != kWrittenNotVerified;
  }
  bool damaged() const { return status == zdm::kCopyError; }
  // Taken by the adapter, whatever the read-back found.
  bool written() const { return stored() || damaged() || status == kWrittenNotVerified; }
  // What is in force after a write that failed but was taken, in part or whole; kUnsaid for any
  // other.
  Held held() const;
};

// Hands these bytes to the device API for the region.
using RegionWriter = std::function<zdm::Status(ByteView bytes)>;
// Writes and reads back, answering as VerifiedWrite.
using VerifiedStep = std::function<zdm::Status(ByteView bytes)>;
// Makes what was stored take effect, such as the switch to the copy that holds it, answering as
// VerifiedWrite: kWrittenNotVerified when it was made but could not be read back.
using TakeEffectStep = std::function<zdm::Status()>;

// The one put-back rule. Writes `image` through `write`. When the adapter then holds other bytes,
// or refused the write but `holds` finds that the write tore the old bytes, `old` (what this run
// read) is written back once through `write`. A put-back that the adapter refuses may have
// written all or part of it too, and `holds` decides whether the old bytes are back; when they are
// not, and the first write was refused rather than damaged, whether the new bytes are. A write that
// could not be read back is written, not verified, and is left as it is; so is everything when
// `old` is empty. With `take_effect`, a stored write, or one that could not be read back, is then
// made to take effect; when that fails outright, `old` is written back as after a damaged write,
// since what holds the new bytes may be in use all the same. One that was made but could not be
// read back is left as it is.
CheckedWrite WriteRestoring(ByteView image, ByteView old, const VerifiedStep& write,
                            const ReadBackStep& holds, const TakeEffectStep& take_effect = {});

// WriteRestoring for a whole region, read back with CoreCheckOptionRomData.
CheckedWrite WriteRegionRestoring(const DeviceRecord& port, uint32_t region, ByteView image,
                                  ByteView old, const RegionWriter& write);

// Gives a region of a series that holds `now`, written whole, the bytes `old` back by the one
// put-back rule. `restored` says that the region then holds `old`, also when the adapter refused
// the write and left them; `new_held` that it still holds `now` whole. Neither: it is damaged, or
// with `put_back_unverified` could not be read.
CheckedWrite PutRegionBack(const DeviceRecord& port, uint32_t region, ByteView old, ByteView now,
                           const RegionWriter& write);

// A region of a series that this run wrote whole, or whose put-back left the new bytes whole:
// what it held, what it holds now, and how it is written.
struct ReplacedRegion {
  uint32_t region;
  ByteView old;
  ByteView now;
  RegionWriter write;
};

// After `failed`, the write of a series that failed and went through WriteRestoring, gives each
// region of `replaced` its old bytes back by PutRegionBack, the last first, and says what then
// holds, as InForceAfterSeries words it.
const char* PutSeriesBack(const DeviceRecord& port, std::span<const ReplacedRegion> replaced,
                          const CheckedWrite& failed, bool failed_last = false);

// The words of CheckedWrite::held().
const char* InForceAfter(const CheckedWrite& write);

// What is in force after a series of region writes stopped at `failed`, written by the put-back
// rule, and the regions written before it were given their old bytes back with PutRegionBack,
// which answered `earlier`; `failed` is among them when its put-back was refused and left it new.
// A region left holding the new bytes whole makes the adapter hold part of the new image, or all
// of it when every region does and `failed_last`, the failed write was the series' last. kUnsaid
// when nothing was put back, or when `failed` could not be read back and its own words say so.
Held HeldAfterSeries(const CheckedWrite& failed, std::span<const CheckedWrite> earlier,
                     bool failed_last = false);
// Its words.
const char* InForceAfterSeries(const CheckedWrite& failed, std::span<const CheckedWrite> earlier,
                               bool failed_last = false);

}  // namespace kavu
