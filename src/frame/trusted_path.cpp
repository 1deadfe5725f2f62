#include "frame/trusted_path.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <vector>

#include "frame/files.h"
#include "frame/format.h"
#include "frame/scope_guard.h"
#include "frame/text.h"

namespace kavu {
namespace {

// As the kernel, which gives up on a path after so many links.
constexpr int kMostLinks = 40;
// Folders inside the folder that are looked into; a deeper one, or a loop of links, is refused.
constexpr int kMostDepth = 16;
// An installation holds some hundred files; one far larger is no installation, and is refused
// before the whole of it is looked at.
constexpr size_t kMostEntries = 10'000;
constexpr char kOverflowUidFile[] = "/proc/sys/kernel/overflowuid";
constexpr char kUidMapFile[] = "/proc/self/uid_map";
constexpr uid_t kDefaultOverflowUid = 65534;

// The causes of a refusal, said after the name of what is wrong.
constexpr char kAnotherOwner[] = "belongs to another user";
constexpr char kOthersWrite[] = "may be written by others";
constexpr char kLinkOfAnother[] = "is a link of another user";
constexpr char kTooManyEntries[] = "holds too many entries";
constexpr char kTooDeep[] = "lies too deep";
constexpr char kLoop[] = "leads back into itself";
constexpr char kTooManyLinks[] = "leads through too many links";

// Who may own what is trusted. In a user namespace a file of an owner from outside it shows the
// overflow id; nobody inside can change such a file but as its mode allows.
struct Owners {
  uid_t user = geteuid();
  std::optional<uid_t> outsider;

  bool Trusted(uid_t owner) const { return owner == 0 || owner == user || owner == outsider; }
};

std::optional<uid_t> ReadNumber(std::string_view text) {
  uid_t number = 0;
  const std::string digits = Trim(text);
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return number;
}

// Whether a line "<inside> <outside> <count>" of the map gives `id` a number in this namespace.
bool IsMapped(std::string_view map, uid_t id) {
  for (const std::string& line : Split(map, "\n")) {
    std::vector<uid_t> numbers;
    for (const std::string& field : Split(line, " \t")) {
      if (const auto number = ReadNumber(field)) numbers.push_back(*number);
    }
    if (numbers.size() == 3 && id >= numbers[0] && id - numbers[0] < numbers[2]) return true;
  }
  return false;
}

Owners FindOwners() {
  Owners owners;
  const auto map = ReadTextFile(kUidMapFile);
  const auto overflow = ReadTextFile(kOverflowUidFile);
  const uid_t outsider =
      overflow ? ReadNumber(*overflow).value_or(kDefaultOverflowUid) : kDefaultOverflowUid;
  // Without a map, or with one that gives the overflow id to somebody, it is a user like others.
  if (map && !IsMapped(*map, outsider)) owners.outsider = outsider;
  return owners;
}

// Why another user could change what `status` describes. In a sticky folder on the way nobody
// renames or removes what is not his; the folder itself and what it holds nobody else may write.
std::optional<std::string> Changeable(const struct stat& status, bool on_the_way,
                                      const Owners& owners) {
  if (!owners.Trusted(status.st_uid)) return kAnotherOwner;
  const bool others_write = (status.st_mode & (S_IWGRP | S_IWOTH)) != 0;
  if (others_write && !(on_the_way && (status.st_mode & S_ISVTX) != 0)) return kOthersWrite;
  return std::nullopt;
}

std::string Joined(const std::string& folder, const std::string& name) {
  std::string joined = folder;
  if (!joined.ends_with('/')) joined += '/';
  joined += name;
  return joined;
}

std::string Parent(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

// Pushes the parts of `path` so that the first comes off the back first.
void PushParts(std::vector<std::string>& parts, const std::string& path) {
  const std::vector<std::string> more = Split(path, "/");
  for (auto part = more.rbegin(); part != more.rend(); ++part) {
    if (!part->empty() && *part != ".") parts.push_back(*part);
  }
}

// Where a path leads, once every folder and link on the way has been found trusted.
struct Walked {
  Trust trust;
  struct stat status = {};  // of what it leads to, when it is there
};

Walked Refuse(std::string path, std::string reason) {
  return {.trust = {.path = {}, .untrusted = Untrusted{std::move(path), std::move(reason)}}};
}

// Follows the path one part at a time, as the kernel would, and looks at each folder, link and the
// last part on the way. A ".." after a link leaves what the link led to, as the kernel's does. A
// relative path starts in `trusted`, a folder by its name without links that has been found
// trusted with all above it, or else in the working folder.
Walked Walk(const std::string& path, const Owners& owners, const std::string& trusted = "") {
  std::vector<std::string> parts;
  std::string at = "/";
  PushParts(parts, path);
  struct stat status;
  if (!path.starts_with('/') && !trusted.empty()) {
    at = trusted;
  } else {
    if (!path.starts_with('/')) {
      const auto working = WorkingDirectory();
      if (!working) return Refuse(path, "lies in a working folder that cannot be read");
      PushParts(parts, *working);
    }
    if (stat("/", &status) != 0) return Refuse("/", std::strerror(errno));
    if (const auto reason = Changeable(status, !parts.empty(), owners)) {
      return Refuse("/", *reason);
    }
  }
  int links = 0;
  bool looked_at = false;  // `status` is that of `at`, looked at as the thing itself
  while (!parts.empty()) {
    const std::string part = parts.back();
    parts.pop_back();
    looked_at = false;
    if (part == "..") {
      at = Parent(at);  // every part of `at` is a folder, not a link
      continue;
    }
    const std::string next = Joined(at, part);
    if (lstat(next.c_str(), &status) != 0) {
      if (errno == ENOENT) return {};
      return Refuse(next, Format("cannot be looked at (%s)", std::strerror(errno)));
    }
    if (S_ISLNK(status.st_mode)) {
      // Whoever owns a link may point it elsewhere at any time.
      if (!owners.Trusted(status.st_uid)) return Refuse(next, kLinkOfAnother);
      std::vector<char> target(static_cast<size_t>(status.st_size) + 1);
      const ssize_t length = readlink(next.c_str(), target.data(), target.size());
      if (length < 0 || static_cast<size_t>(length) >= target.size()) {
        return Refuse(next, "is a link that cannot be read");
      }
      if (++links > kMostLinks) return Refuse(next, kTooManyLinks);
      const std::string to(target.data(), static_cast<size_t>(length));
      PushParts(parts, to);
      if (to.starts_with('/')) at.assign(1, '/');
      continue;
    }
    const bool folder = S_ISDIR(status.st_mode);
    if (!folder && !parts.empty()) return Refuse(next, "is not a folder");
    if (!folder && !S_ISREG(status.st_mode)) return Refuse(next, "is not a regular file");
    if (const auto reason = Changeable(status, !parts.empty(), owners)) {
      return Refuse(next, *reason);
    }
    at = next;
    looked_at = parts.empty();
  }
  // A name that ends in ".." or in a link to "." leads to a folder that was looked at only as one
  // on the way.
  if (!looked_at) {
    if (lstat(at.c_str(), &status) != 0) return Refuse(at, std::strerror(errno));
    if (const auto reason = Changeable(status, false, owners)) return Refuse(at, *reason);
  }
  return {.trust = {.path = at, .untrusted = {}}, .status = status};
}

struct FolderWalk {
  Owners owners = FindOwners();
  size_t entries = 0;
  // The folders on the way down, by device and inode, so that a link back into one is a loop.
  std::vector<std::pair<dev_t, ino_t>> open = {};

  bool IsOpen(const struct stat& status) const {
    return std::ranges::find(open, std::pair(status.st_dev, status.st_ino)) != open.end();
  }
};

std::optional<Untrusted> FindInFolder(const std::string& resolved, const std::string& shown,
                                      FolderWalk& walk);

// One entry of a folder found trusted, as `status` describes it. What is not a link is looked at
// in place; a link is walked from that folder, or from the top when it leads there.
std::optional<Untrusted> FindInEntry(const std::string& folder, const std::string& name,
                                     struct stat status, FolderWalk& walk,
                                     const std::string& shown) {
  std::string target = Joined(folder, name);
  if (S_ISLNK(status.st_mode)) {
    const Walked walked = Walk(name, walk.owners, folder);
    if (walked.trust.untrusted) return walked.trust.untrusted;
    if (!walked.trust.path) return std::nullopt;  // a link that leads nowhere gives nothing
    target = *walked.trust.path;
    status = walked.status;
  } else if (S_ISDIR(status.st_mode) || S_ISREG(status.st_mode)) {
    if (const auto reason = Changeable(status, false, walk.owners)) {
      return Untrusted{shown, *reason};
    }
  } else {
    return Untrusted{shown, "is not a regular file"};
  }
  if (!S_ISDIR(status.st_mode)) return std::nullopt;
  if (walk.IsOpen(status)) return Untrusted{shown, kLoop};
  walk.open.emplace_back(status.st_dev, status.st_ino);
  auto found = FindInFolder(target, shown, walk);
  walk.open.pop_back();
  return found;
}

// Everything in a folder that has been found trusted itself, looked at through the open folder.
std::optional<Untrusted> FindInFolder(const std::string& resolved, const std::string& shown,
                                      FolderWalk& walk) {
  // The folder itself is the first on the way down.
  if (walk.open.size() - 1 > kMostDepth) return Untrusted{shown, kTooDeep};
  const int opened = open(resolved.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  DIR* const folder = opened < 0 ? nullptr : fdopendir(opened);
  if (folder == nullptr) {
    if (opened >= 0) close(opened);
    return Untrusted{shown, "cannot be read"};
  }
  const ScopeGuard close_folder([&] { closedir(folder); });
  while (const dirent* entry = readdir(folder)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (++walk.entries > kMostEntries) return Untrusted{shown, kTooManyEntries};
    // By the name it was reached through, so that what is said is what the user sees.
    const std::string seen = Joined(shown, entry->d_name);
    struct stat status;
    if (fstatat(dirfd(folder), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT) continue;  // gone since it was listed
      return Untrusted{seen, Format("cannot be looked at (%s)", std::strerror(errno))};
    }
    if (auto found = FindInEntry(resolved, entry->d_name, status, walk, seen)) return found;
  }
  return std::nullopt;
}

}  // namespace

const PlaceRule& RuleOf(Place place) {
  return *std::ranges::find(kPlaces, place, &PlaceRule::place);
}

Trust CheckTrusted(const std::string& path) { return Walk(path, FindOwners()).trust; }

Trust CheckTrustedFolder(const std::string& folder) {
  FolderWalk walk;
  const Walked walked = Walk(folder, walk.owners);
  if (walked.trust.untrusted || !walked.trust.path || !S_ISDIR(walked.status.st_mode)) {
    return walked.trust;
  }
  walk.open.emplace_back(walked.status.st_dev, walked.status.st_ino);
  if (auto found = FindInFolder(*walked.trust.path, folder, walk)) {
    return {.path = {}, .untrusted = std::move(found)};
  }
  return walked.trust;
}

Trust TrustPlace(Place place, const std::string& path) {
  return RuleOf(place).whole_folder ? CheckTrustedFolder(path) : CheckTrusted(path);
}

std::string UntrustedText(const Untrusted& untrusted) {
  return untrusted.path + " " + untrusted.reason;
}

std::string RefusalText(Place place, const std::string& path, const Untrusted& untrusted) {
  return Format("The %s %s is not used: %s!", RuleOf(place).name, path.c_str(),
                UntrustedText(untrusted).c_str());
}

}  // namespace kavu
