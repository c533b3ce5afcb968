// Writing the generated files: folders, game paths under the root, files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Creates a folder (an existing one is fine); false with a message.
bool MakeFolder(const std::string& path, std::string* error);

// A game path (".\GRAPHIC\ICON\CSR_ICON.BMP") as a file under the root.
std::string FileUnder(const std::string& root, std::string gamePath);

// Writes the whole file, unless it holds these bytes already; false with a
// message naming it.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error);
