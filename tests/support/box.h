// The world of one test. Every test starts in a fresh sandbox, on the `lab` machine and the fast
// clock, in an empty working directory. It may read and write /etc and the like as it pleases.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "frame/bytes.h"

namespace kavu::test {

// Chooses the machine: one of platform/machines/, or a description given as JSON text.
// Call it before the first command or device call.
void UseMachine(const std::string& name_or_json);

// Makes device calls fail, as KAVU_FAULT does. An empty text ends the faults.
void InjectFault(const std::string& fault);

// Sets a key of the installation's vospi.properties.
void SetSetting(const std::string& key, const std::string& value);

// The path of a file of the installation directory.
std::string InstalledFile(const std::string& name);

// The logged device calls whose line starts with `prefix`.
std::vector<std::string> DeviceCalls(std::string_view prefix = "");
// How many of those contain `part`.
size_t CallsWith(std::string_view prefix, std::string_view part);
void ForgetDeviceCalls();

// One line for each run of depmod or swanctl, with its arguments.
std::vector<std::string> ProgramRuns();

// A missing file reads as empty; writing creates the folders on the way.
bool Exists(const std::string& path);
std::string ReadText(const std::string& path);
Bytes ReadBytes(const std::string& path);
void WriteText(const std::string& path, std::string_view text);
void WriteBytes(const std::string& path, ByteView bytes);

// The lines of a text, without their line feeds.
std::vector<std::string> Lines(std::string_view text);

// How often `part` stands in `text`, overlapping places included.
size_t Occurrences(std::string_view text, std::string_view part);

// `text`, `times` times over.
std::string Repeated(std::string_view text, size_t times);

}  // namespace kavu::test
