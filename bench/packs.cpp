// Packed-file lookup: reading every entry of a 1,000-entry archive through the packed-file search,
// against minizip's own unzLocateFile (a scan of the central directory) for each entry. Both
// sides locate the entry by its name without regard to case, inflate it and read it whole.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <unzip.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/ResourceReader.h"

namespace {

namespace fs = std::filesystem;

constexpr int kEntries = 1000;

struct TPackFixture {
  fs::path folder;
  std::vector<std::string> names;  // entry names inside the archive

  TPackFixture() {
    folder = fs::temp_directory_path() / ("vc-bench-packs-" + std::to_string(getpid()));
    fs::remove_all(folder);
    const fs::path source = folder / "src";
    for (int i = 0; i < kEntries; ++i) {
      char name[64];
      std::snprintf(name, sizeof name, "screens%02d/widget_%04d.xml", i % 20, i);
      names.push_back(name);
      fs::create_directories((source / name).parent_path());
      std::ofstream out(source / name, std::ios::binary);
      out << "<widget name=\"w" << i << "\" type=\"button\" x=\"" << i * 3 << "\" y=\"" << i * 7
          << "\"><text>entry " << i << "</text></widget>\n";
    }
    vc::PackFolder(source.string(), (folder / "data.qdf").string());
  }
  ~TPackFixture() { fs::remove_all(folder); }
};

TPackFixture& Fixture() {
  static TPackFixture fixture;
  return fixture;
}

void PackLookupOurs(benchmark::State& state) {
  TPackFixture& f = Fixture();
  const fs::path old = fs::current_path();
  fs::current_path(f.folder);
  vc::TResourceSearch search({}, ".qdf");
  std::vector<std::string> paths;
  for (const std::string& name : f.names) paths.push_back("data/" + name);
  size_t bytes = 0;
  for (auto _ : state) {
    // Each round opens the archive once, as the first file of a run does.
    search.ClearCache();
    for (const std::string& path : paths) {
      std::optional<std::string> data = search.ReadBytes(path);
      if (!data) state.SkipWithError("entry not found");
      bytes += data ? data->size() : 0;
    }
  }
  benchmark::DoNotOptimize(bytes);
  fs::current_path(old);
}

void PackLookupMinizip(benchmark::State& state) {
  TPackFixture& f = Fixture();
  const std::string archive = (f.folder / "data.qdf").string();
  std::vector<char> buffer(1 << 16);
  size_t bytes = 0;
  for (auto _ : state) {
    unzFile zip = unzOpen64(archive.c_str());
    for (const std::string& name : f.names) {
      if (unzLocateFile(zip, name.c_str(), 2) != UNZ_OK || unzOpenCurrentFile(zip) != UNZ_OK) {
        state.SkipWithError("entry not found");
        break;
      }
      std::string data;
      for (int n; (n = unzReadCurrentFile(zip, buffer.data(), unsigned(buffer.size()))) > 0;) {
        data.append(buffer.data(), size_t(n));
      }
      unzCloseCurrentFile(zip);
      bytes += data.size();
    }
    unzClose(zip);
  }
  benchmark::DoNotOptimize(bytes);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("BM_PackLookupAll/1000/ours", PackLookupOurs)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_PackLookupAll/1000/minizip", PackLookupMinizip)
      ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
