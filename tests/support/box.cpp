#include "support/box.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "sandbox/sandbox.h"

namespace kavu::test {
namespace {

std::string BoxFile(const std::string& name) { return std::getenv("KAVU_BOX") + ("/" + name); }

}  // namespace

void UseMachine(const std::string& name_or_json) {
  if (name_or_json.find('{') == std::string::npos) return sandbox::SelectMachine(name_or_json);
  WriteText(BoxFile("machine.json"), name_or_json);
  sandbox::SelectMachine(BoxFile("machine.json"));
}

void InjectFault(const std::string& fault) { setenv("KAVU_FAULT", fault.c_str(), 1); }

void SetSetting(const std::string& key, const std::string& value) {
  const std::string path = InstalledFile("vospi.properties");
  std::string text;
  for (const std::string& line : Lines(ReadText(path))) {
    if (!line.starts_with(key + "=")) text += line + "\n";
  }
  WriteText(path, text + key + "=" + value + "\n");
}

std::string InstalledFile(const std::string& name) {
  return sandbox::kInstallDirectory + ("/" + name);
}

std::vector<std::string> DeviceCalls(std::string_view prefix) {
  std::vector<std::string> calls = Lines(ReadText(BoxFile("calls.log")));
  std::erase_if(calls, [&](const std::string& call) { return !call.starts_with(prefix); });
  return calls;
}

size_t CallsWith(std::string_view prefix, std::string_view part) {
  size_t count = 0;
  for (const std::string& call : DeviceCalls(prefix)) count += call.find(part) != call.npos;
  return count;
}

void ForgetDeviceCalls() { WriteText(BoxFile("calls.log"), ""); }

std::vector<std::string> ProgramRuns() { return Lines(ReadText(BoxFile("programs.log"))); }

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

std::string ReadText(const std::string& path) {
  std::ostringstream text;
  text << std::ifstream(path, std::ios::binary).rdbuf();
  return text.str();
}

Bytes ReadBytes(const std::string& path) { return ByteView::OfText(ReadText(path)).Copy(); }

void WriteText(const std::string& path, std::string_view text) {
  std::filesystem::create_directories(std::filesystem::absolute(path).parent_path());
  std::ofstream file(path, std::ios::binary);
  if (!(file << text << std::flush)) throw std::runtime_error("cannot write " + path);
}

void WriteBytes(const std::string& path, ByteView bytes) { WriteText(path, bytes.Chars()); }

std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  std::istringstream stream{std::string(text)};
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

size_t Occurrences(std::string_view text, std::string_view part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != text.npos; at = text.find(part, at + 1)) ++count;
  return count;
}

std::string Repeated(std::string_view text, size_t times) {
  std::string all;
  while (times-- > 0) all += text;
  return all;
}

}  // namespace kavu::test
