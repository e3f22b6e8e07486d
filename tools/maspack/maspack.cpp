// maspack: builds a MAS archive from files, or lists one.
//
//   maspack <archive.mas> [-c | -p] <file>...   pack; files after -c are stored
//                                               compressed, after -p plain (the default)
//   maspack -l <archive.mas>                    list the entries
//
// Each file is stored under its name without folders.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "foundation/archives/masfile.h"
#include "foundation/archives/maswriter.h"
#include "platform/paths.h"

namespace {

// Returns 2 so that main can hand it straight on as the exit status, apart from the 1 of a failed
// run.
int Usage() {
  std::fprintf(stderr,
               "usage: maspack <archive.mas> [-c | -p] <file>...\n"
               "       maspack -l <archive.mas>\n"
               "  -c  store the following files zlib-compressed\n"
               "  -p  store the following files plain (the default)\n");
  return 2;
}

bool ReadFile(const std::string& name, std::string& contents) {
  if (!platform::FileExists(name)) return false;
  std::ifstream in(platform::ResolvePath(name), std::ios::binary);
  if (!in) return false;
  std::ostringstream bytes;
  // An empty file sets the failure bit on `bytes`, not on `in`, so it still counts as read and
  // gives empty contents.
  bytes << in.rdbuf();
  contents = bytes.str();
  return !in.bad();
}

int List(const char* name) {
  MASFile archive;
  if (archive.Open(name) != 0) {
    std::fprintf(stderr, "maspack: cannot open %s\n", name);
    return 1;
  }
  for (const MasDirectoryEntry& entry : archive.directory) {
    std::printf("%-40s %10u %10u%s\n", entry.name.c_str(), entry.size, entry.storedSize,
                entry.Compressed() ? " compressed" : "");
  }
  return 0;
}

// Walks the arguments once, in order, and stops at the first file that cannot be read or added.
// The output path goes to the writer only after the loop, so such a stop comes before Write is
// called.
int Pack(int argc, char** argv) {
  const std::string output = argv[1];
  MASWriter writer;
  bool compress = false;
  for (int i = 2; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "-c" || argument == "-p") {
      // The switch holds until the next one: in `a.mas x -c y z -p w`, y and z are compressed, x
      // and w plain.
      compress = argument == "-c";
      continue;
    }
    std::string contents;
    if (!ReadFile(argument, contents)) {
      std::fprintf(stderr, "maspack: cannot read %s\n", argument.c_str());
      return 1;
    }
    if (!writer.Add(argument, contents, compress)) {
      std::fprintf(stderr, "maspack: cannot store %s (name of 1 to 235 characters, archive below 2 GiB)\n",
                   argument.c_str());
      return 1;
    }
  }
  if (!writer.Write(output)) {
    std::fprintf(stderr, "maspack: cannot write %s\n", output.c_str());
    return 1;
  }
  std::printf("maspack: %s holds %d files\n", output.c_str(), writer.Count());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "-l") return List(argv[2]);
  // `-l` with too few or too many arguments ends here, because an archive name may not begin with
  // '-'.
  if (argc < 2 || argv[1][0] == '-') return Usage();
  return Pack(argc, argv);
}
