#include "platform/path_resolver.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <vector>

#include "platform/cp932.h"

namespace {

std::string gGameRoot = ".";
GameRootAccess gRootAccess = ROOT_READ_WRITE;

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    return true;
}

// Splits a game path into its components. A backslash separates only where
// it is a character of its own, not the trail byte of a double-byte one.
std::vector<std::string> SplitComponents(std::string_view path) {
    std::vector<std::string> parts;
    std::string current;
    for (size_t i = 0; i < path.size(); ++i) {
        char c = path[i];
        if (IsCp932LeadByte(static_cast<uint8_t>(c)) && i + 1 < path.size()) {
            current += c;
            current += path[++i];
            continue;
        }
        if (c == '\\' || c == '/') {
            if (!current.empty() && current != ".") parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty() && current != ".") parts.push_back(current);
    return parts;
}

// The name in `dir` that matches `name`: the exact name when it exists, else
// the first entry equal but for ASCII case, else `name` itself.
std::string MatchEntry(const std::string& dir, const std::string& name) {
    if (name == "..") return name;
    std::string exact = dir + "/" + name;
    struct stat st;
    if (stat(exact.c_str(), &st) == 0) return name;
    DIR* d = opendir(dir.c_str());
    if (!d) return name;
    std::string found = name;
    while (dirent* e = readdir(d)) {
        if (EqualsIgnoringAsciiCase(e->d_name, name)) {
            found = e->d_name;
            break;
        }
    }
    closedir(d);
    return found;
}

// With createFolders, *ok turns false at the first folder that cannot be
// made, and errno then holds why.
std::string Resolve(const std::string& base, std::string_view gamePath, bool createFolders, bool* ok) {
    *ok = true;
    int firstError = 0;
    bool absolute = !gamePath.empty() && gamePath[0] == '/';
    std::vector<std::string> parts = SplitComponents(gamePath);
    std::string path = absolute ? std::string() : base;
    if (!absolute && path.empty()) path = ".";
    for (size_t i = 0; i < parts.size(); ++i) {
        std::string dir = path.empty() ? "/" : path;
        path += "/" + MatchEntry(dir, parts[i]);
        bool isFolder = i + 1 < parts.size();
        if (isFolder && createFolders && *ok && mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) {
            *ok = false;
            firstError = errno;
        }
    }
    if (path.empty()) path = "/";
    if (!*ok) errno = firstError;
    return path;
}

}  // namespace

void SetGameRoot(std::string root, GameRootAccess access) {
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    gGameRoot = root.empty() ? "." : std::move(root);
    gRootAccess = access;
}

const std::string& GetGameRoot() { return gGameRoot; }

bool IsGameRootReadOnly() { return gRootAccess == ROOT_READ_ONLY; }

std::string ResolveGamePath(std::string_view gamePath) {
    bool ok;
    return Resolve(gGameRoot, gamePath, false, &ok);
}

std::string ResolveGamePathForWrite(std::string_view gamePath) {
    if (gRootAccess == ROOT_READ_ONLY) {
        errno = EROFS;
        return std::string();
    }
    bool ok;
    std::string path = Resolve(gGameRoot, gamePath, true, &ok);
    return ok ? path : std::string();
}

std::string ResolvePathUnder(std::string folder, std::string_view relative) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (folder.empty()) folder = ".";
    bool ok;
    return Resolve(folder, relative, false, &ok);
}
