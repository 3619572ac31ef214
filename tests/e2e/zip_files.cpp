// Zips files for the end-to-end runs, which need books but no zip program:
//   zip_files <archive> <name in archive>=<file> ...
#include <zip.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: zip_files <archive> <name>=<file>...\n");
    return 2;
  }
  int error = 0;
  zip_t* archive = zip_open(argv[1], ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!archive) return 1;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    const auto eq = arg.find('=');
    if (eq == std::string::npos) return 2;
    zip_source_t* source = zip_source_file(archive, arg.substr(eq + 1).c_str(), 0, -1);
    if (!source || zip_file_add(archive, arg.substr(0, eq).c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
      std::fprintf(stderr, "cannot add %s: %s\n", arg.c_str(), zip_strerror(archive));
      return 1;
    }
  }
  return zip_close(archive) == 0 ? 0 : 1;
}
