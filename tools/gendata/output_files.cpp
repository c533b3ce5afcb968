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

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (out) return true;
    *error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
}
