#include "frame/trusted_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <vector>

#include "frame/files.h"
#include "frame/format.h"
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

constexpr char kOthersMayWrite[] = "others may write to it";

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
  if (!owners.Trusted(status.st_uid)) return "it belongs to another user";
  const bool others_write = (status.st_mode & (S_IWGRP | S_IWOTH)) != 0;
  if (others_write && !(on_the_way && (status.st_mode & S_ISVTX) != 0)) return kOthersMayWrite;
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
  std::optional<Untrusted> untrusted;
  std::optional<std::string> resolved;  // nothing when it is missing
  bool folder = false;
};

Walked Refuse(std::string path, std::string reason) {
  return {.untrusted = Untrusted{std::move(path), std::move(reason)}, .resolved = {}};
}

// Follows the path one part at a time, as the kernel would, and looks at each folder, link target
// and the last part on the way.
Walked Walk(const std::string& path, const Owners& owners) {
  std::vector<std::string> parts;
  std::string at = "/";
  if (!path.starts_with('/')) {
    const auto working = WorkingDirectory();
    if (!working) return Refuse(path, "the working folder cannot be read");
    PushParts(parts, path);
    std::vector<std::string> above;
    PushParts(above, *working);
    parts.insert(parts.end(), above.begin(), above.end());
  } else {
    PushParts(parts, path);
  }
  struct stat status;
  if (stat("/", &status) != 0) return Refuse("/", std::strerror(errno));
  if (const auto reason = Changeable(status, !parts.empty(), owners)) return Refuse("/", *reason);
  int links = 0;
  bool folder = true;
  while (!parts.empty()) {
    const std::string part = parts.back();
    parts.pop_back();
    if (part == "..") {
      at = Parent(at);  // every part of `at` is a folder, not a link
      continue;
    }
    const std::string next = Joined(at, part);
    if (lstat(next.c_str(), &status) != 0) {
      if (errno == ENOENT) return {};
      return Refuse(next, Format("it cannot be looked at (%s)", std::strerror(errno)));
    }
    if (S_ISLNK(status.st_mode)) {
      std::vector<char> target(static_cast<size_t>(status.st_size) + 1);
      const ssize_t length = readlink(next.c_str(), target.data(), target.size());
      if (length < 0 || static_cast<size_t>(length) >= target.size()) {
        return Refuse(next, "the link cannot be read");
      }
      if (++links > kMostLinks) return Refuse(next, "too many links lead on");
      const std::string to(target.data(), static_cast<size_t>(length));
      PushParts(parts, to);
      if (to.starts_with('/')) at.assign(1, '/');
      continue;
    }
    folder = S_ISDIR(status.st_mode);
    if (!folder && !parts.empty()) return Refuse(next, "it is not a folder");
    if (!folder && !S_ISREG(status.st_mode)) return Refuse(next, "it is not a regular file");
    if (const auto reason = Changeable(status, !parts.empty(), owners))
      return Refuse(next, *reason);
    at = next;
  }
  return {.untrusted = {}, .resolved = at, .folder = folder};
}

struct FolderWalk {
  Owners owners = FindOwners();
  size_t entries = 0;
};

std::optional<Untrusted> FindInFolder(const std::string& path, FolderWalk& walk, int depth) {
  const Walked walked = Walk(path, walk.owners);
  if (walked.untrusted || !walked.resolved || !walked.folder) return walked.untrusted;
  if (depth > kMostDepth) return Untrusted{path, "it lies too deep"};
  const auto names = ListDirectory(*walked.resolved);
  if (!names) return Untrusted{path, "it cannot be read"};
  for (const std::string& name : *names) {
    if (name == "." || name == "..") continue;
    if (++walk.entries > kMostEntries) return Untrusted{path, "it holds too many files"};
    // By the name it was reached through, so that what is said is what the user sees.
    if (auto found = FindInFolder(Joined(path, name), walk, depth + 1)) return found;
  }
  return std::nullopt;
}

}  // namespace

std::optional<Untrusted> FindUntrustedInFolder(const std::string& folder) {
  FolderWalk walk;
  return FindInFolder(folder, walk, 0);
}

}  // namespace kavu
