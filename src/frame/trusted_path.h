// Whether root may take what it reads from a place that it found by itself: only root or this user
// may change it, nor rename or remove anything on the way to it.
#pragma once

#include <optional>
#include <span>
#include <string>

namespace kavu {

// The places that the library finds by itself and reads as root. Every read from one goes through
// TrustPlace with its row, and the tests plant an untrusted thing in each row.
enum class Place {
  // The installation directory and all in it: settings, lists, templates, definition files.
  kInstallation,
  // A board's payload file, x<SSVID>x<SSDID>/<name>, under the installation or the working folder.
  kPayload,
  // auth-els.conf in the folder that the agent's settings name.
  kEDifConfig,
  // An image that the installation's flash control file names, from the working folder or not.
  kFlashImage,
  // /etc/agent.properties, and what merges into it.
  kAgentSettings,
  // A file of the driver's option store: /etc/<module>.conf, the module options files, the
  // configuration modules under /lib/modules/<release>/, and their backups.
  kDriverFile,
  // A program that the library runs.
  kProgram,
  // The folder of driver installer archives that a caller names, which root unpacks and runs
  // from, and everything in it.
  kDriverInstaller,
  // The undo file that a store update writes, which the next start applies to the driver's files.
  kStoreUndo,
};

struct PlaceRule {
  Place place;
  const char* name;   // what a refusal calls it
  bool whole_folder;  // everything in the folder, at any depth, is held to the rule as well
};

inline constexpr PlaceRule kPlaces[] = {
    {.place = Place::kInstallation, .name = "installation directory", .whole_folder = true},
    {.place = Place::kPayload, .name = "payload file", .whole_folder = false},
    {.place = Place::kEDifConfig, .name = "encryption configuration", .whole_folder = false},
    {.place = Place::kFlashImage, .name = "flash image", .whole_folder = false},
    {.place = Place::kAgentSettings, .name = "agent settings file", .whole_folder = false},
    {.place = Place::kDriverFile, .name = "driver file", .whole_folder = false},
    {.place = Place::kProgram, .name = "program", .whole_folder = false},
    {.place = Place::kDriverInstaller, .name = "driver installer folder", .whole_folder = true},
    {.place = Place::kStoreUndo, .name = "store undo file", .whole_folder = false},
};

const PlaceRule& RuleOf(Place place);

// The first thing on the way that another user could change, and why ("belongs to another user",
// "may be written by others", "holds too many entries", "lies too deep", "leads back into itself").
struct Untrusted {
  std::string path;
  std::string reason;
};

// What a check found. `path` is the name to read through: absolute, without links, and reached
// only through folders and links that root or this user may change. Nothing when it is missing.
struct Trust {
  std::optional<std::string> path;
  std::optional<Untrusted> untrusted;

  bool refused() const { return untrusted.has_value(); }
};

// The thing, every folder above it and every link that leads there may be changed only by root or
// this user: they belong to root or this user; a folder above that others may write has its sticky
// bit; the thing itself (a folder, or a regular file) nobody else may write. A link that another
// user owns is not followed, wherever it stands. A relative name is taken from the working folder.
Trust CheckTrusted(const std::string& path);
// The same for a folder and everything in it, at any depth: at most 10,000 entries and 16 folders
// deep, and no link back into a folder on the way. A missing folder holds nothing.
Trust CheckTrustedFolder(const std::string& folder);
// The check of a place by its row.
Trust TrustPlace(Place place, const std::string& path);

// "<culprit> <reason>", as a refusal says it.
std::string UntrustedText(const Untrusted& untrusted);
// "The <place> <path> is not used: <culprit> <reason>!", with no line end.
std::string RefusalText(Place place, const std::string& path, const Untrusted& untrusted);

}  // namespace kavu
