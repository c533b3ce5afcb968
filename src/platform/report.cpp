/*
 * Prints each distinct message to standard error once per run; repeats return false silently.
 */
#include "platform/report.h"

#include <cstdio>
#include <set>

bool ReportOnce(const std::string& message) {
    static std::set<std::string> reported;
    // insert's second is false when the message is already in the set.
    if (!reported.insert(message).second) return false;
    std::fprintf(stderr, "vm5: %s\n", message.c_str());
    return true;
}
