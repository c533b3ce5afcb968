// vm5-gendata ROOT: writes the game's sample data set into ROOT.
#include <cstdio>
#include <string>

#include "gendata/game_root.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vm5-gendata ROOT\n");
        return 2;
    }
    std::string error;
    if (!GenerateGameRoot(argv[1], &error)) {
        std::fprintf(stderr, "vm5-gendata: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
