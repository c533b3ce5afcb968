/*
 * Holds the global epilogue links; both initialization and clearing assign a freshly built
 * all-empty copy.
 */
#include "meta/epilogue_links.h"

#include <cstring>

namespace {

EpilogueLinks EmptyLinks() {
    EpilogueLinks links;
    // Byte fill suits the one-byte -1 entries.
    std::memset(links.firstPartner, -1, sizeof links.firstPartner);
    std::memset(links.secondPartner, -1, sizeof links.secondPartner);
    std::memset(links.rememberedTown, kNoRememberedTown, sizeof links.rememberedTown);
    return links;
}

}  // namespace

EpilogueLinks gEpilogueLinks = EmptyLinks();

void ClearEpilogueLinks() { gEpilogueLinks = EmptyLinks(); }
