#include "gendata/output_files.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>

bool MakeFolder(const std::string& path, std::string* error) {
    if (mkdir(path.c_str(), 0777) == 0 || errno == EEXIST) return true;
    *error = "cannot create " + path + ": " + std::strerror(errno);
    return false;
}

std::string FileUnder(const std::string& root, std::string gamePath) {
    if (gamePath.rfind(".\\", 0) == 0) gamePath.erase(0, 2);
    for (char& c : gamePath)
        if (c == '\\') c = '/';
    return root + "/" + gamePath;
}

namespace {

// True when the file at `path` holds exactly `bytes`.
bool HoldsBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    std::streamoff size = in.tellg();
    if (size < 0 || static_cast<uint64_t>(size) != bytes.size()) return false;
    in.seekg(0);
    std::vector<uint8_t> held(bytes.size());
    in.read(reinterpret_cast<char*>(held.data()), static_cast<std::streamsize>(held.size()));
    return in && held == bytes;
}

}  // namespace

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
    // The build runs the generator again after every change to the game; a
    // file that already holds these bytes is left alone, which is far cheaper
    // than writing tens of megabytes of unchanged pictures and sounds again.
    if (HoldsBytes(path, bytes)) return true;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (out) return true;
    *error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
}
