// Damaged copies of a good file, for the loaders' hostile-input tests: each
// copy has a few bytes flipped, a count or size field blown up, a piece cut
// off or repeated. The same seed gives the same copies, so a failure can be
// replayed.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

class Mutator {
public:
    explicit Mutator(uint32_t seed) : rng_(seed) {}

    std::vector<uint8_t> Mutate(const std::vector<uint8_t>& good) {
        std::vector<uint8_t> bytes = good;
        const int edits = 1 + static_cast<int>(Next(4));
        for (int e = 0; e < edits; ++e) {
            switch (Next(6)) {
            case 0:  // cut the file short
                bytes.resize(bytes.empty() ? 0 : Next(static_cast<uint32_t>(bytes.size())));
                break;
            case 1:  // a random byte
                if (!bytes.empty()) bytes[Next(static_cast<uint32_t>(bytes.size()))] = static_cast<uint8_t>(Next(256));
                break;
            case 2: {  // an extreme 32-bit value, such as a count or a size
                static const uint32_t kValues[] = {0, 1, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu, 0xFFFF, 0x10000};
                uint32_t v = kValues[Next(7)];
                if (bytes.size() >= 4) {
                    size_t at = Next(static_cast<uint32_t>(bytes.size() - 3));
                    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
                }
                break;
            }
            case 3:  // a flipped bit
                if (!bytes.empty()) bytes[Next(static_cast<uint32_t>(bytes.size()))] ^= static_cast<uint8_t>(1u << Next(8));
                break;
            case 4: {  // a piece repeated
                if (bytes.size() < 2) break;
                size_t from = Next(static_cast<uint32_t>(bytes.size()));
                size_t length = 1 + Next(static_cast<uint32_t>(std::min<size_t>(64, bytes.size() - from)));
                std::vector<uint8_t> piece(bytes.begin() + static_cast<long>(from),
                                           bytes.begin() + static_cast<long>(from + length));
                bytes.insert(bytes.begin() + static_cast<long>(Next(static_cast<uint32_t>(bytes.size()))), piece.begin(),
                             piece.end());
                break;
            }
            default:  // garbage appended
                for (uint32_t i = Next(32); i > 0; --i) bytes.push_back(static_cast<uint8_t>(Next(256)));
                break;
            }
        }
        return bytes;
    }

private:
    uint32_t Next(uint32_t bound) { return bound ? static_cast<uint32_t>(rng_() % bound) : 0; }
    std::mt19937 rng_;
};
