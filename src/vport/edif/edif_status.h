// The results of the encryption configuration's operations.
#pragma once

namespace kavu {

inline constexpr int kEDifNothingFound = 1;
inline constexpr int kEDifBadWwpn = 130;
inline constexpr int kEDifRefused = 225;
inline constexpr int kEDifNotApplied = 226;
inline constexpr int kEDifUnreadable = 227;

// Of the reader and the writer.
inline constexpr int kEDifFileDone = 1;
inline constexpr int kEDifListEmpty = 0;
inline constexpr int kEDifFileError = -1;
inline constexpr int kEDifFileMissing = -2;

// Of the proposals and the option checks.
inline constexpr int kEDifBadValue = -1;
inline constexpr int kEDifTooManyAlgorithms = -2;

// Texts that commands, views and menus share.
inline constexpr char kEDifNotUpdatedText[] = "Unable to update config!";
inline constexpr char kEDifUnreadableText[] = "Unable to read config file. Command aborted!";
inline constexpr char kEDifNoDataText[] = "Config data not available. Command aborted!";
inline constexpr char kEDifReadErrorFormat[] = "Error reading confile file (%s)!";
inline constexpr char kEDifReloadedText[] = "Configuration updated. System reboot not required.";
inline constexpr char kEDifRestartText[] =
    "Please reboot the system or restart strongswan service for the change to take effect.";

}  // namespace kavu
