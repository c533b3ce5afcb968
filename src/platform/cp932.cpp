/*
 * Converts CP932 to and from UTF-8 through iconv, and cuts, stores and checks CP932 text by whole
 * characters. Each conversion builds a Converter for its direction and calls Step again after
 * every failure, once the caller has skipped the character that stopped it. The field helpers rely
 * on Cp932PrefixLength so that a lead byte is never split from its trail.
 */
#include "platform/cp932.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

namespace {

// One conversion direction; iconv descriptors are cheap to keep per call here
// because conversions happen only at the edges.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
    }
    bool Valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts as much as possible; returns false at a sequence the target
    // cannot take (input left pointing at it) or a truncated input.
    bool Step(const char** in, size_t* inLeft, std::string* out) {
        char buffer[256];
        while (*inLeft > 0) {
            char* dst = buffer;
            size_t dstLeft = sizeof buffer;
            char* src = const_cast<char*>(*in);
            // iconv moves src and inLeft past what it converted; copying src back leaves *in on
            // the failing sequence for the caller to skip.
            size_t r = iconv(cd_, &src, inLeft, &dst, &dstLeft);
            *in = src;
            out->append(buffer, sizeof buffer - dstLeft);
            if (r == static_cast<size_t>(-1)) {
                // E2BIG only means the buffer filled; its output is already appended.
                if (errno == E2BIG) continue;
                return false;
            }
        }
        return true;
    }

private:
    iconv_t cd_;
};

// Bytes a UTF-8 lead announces, e.g. 0xE3 gives 3; a stray byte counts as 1 so that a skip always
// advances.
size_t Utf8SequenceLength(uint8_t lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;
}

}  // namespace

std::string Cp932ToUtf8(std::string_view cp932) {
    std::string out;
    Converter conv("UTF-8", "CP932");
    // Without a converter the text comes back unconverted.
    if (!conv.Valid()) return std::string(cp932);
    const char* in = cp932.data();
    size_t left = cp932.size();
    while (!conv.Step(&in, &left, &out)) {
        // Skip the character that does not convert: a lead byte with its
        // trail, or a single byte.
        size_t skip = (IsCp932LeadByte(static_cast<uint8_t>(*in)) && left >= 2) ? 2 : 1;
        out.push_back('?');
        in += skip;
        left -= skip;
    }
    return out;
}

std::string Utf8ToCp932(std::string_view utf8) {
    std::string out;
    Converter conv("CP932", "UTF-8");
    if (!conv.Valid()) return std::string();
    const char* in = utf8.data();
    size_t left = utf8.size();
    while (!conv.Step(&in, &left, &out)) {
        size_t skip = Utf8SequenceLength(static_cast<uint8_t>(*in));
        // A lead announcing more bytes than remain just ends the input.
        if (skip > left) skip = left;
        in += skip;
        left -= skip;
    }
    return out;
}

size_t Cp932PrefixLength(std::string_view text, size_t maxBytes) {
    size_t limit = text.size() < maxBytes ? text.size() : maxBytes;
    size_t i = 0;
    while (i < limit) {
        size_t n = IsCp932LeadByte(static_cast<uint8_t>(text[i])) ? 2 : 1;
        // A double-byte character that would cross the limit stops the walk: 'A' then 0x82 0xA0
        // with maxBytes 2 gives 1.
        if (i + n > limit) break;
        i += n;
    }
    return i;
}

void StoreCp932Field(char* field, size_t width, std::string_view text) {
    if (width == 0) return;
    size_t nul = text.find('\0');
    if (nul != std::string_view::npos) text = text.substr(0, nul);
    // width - 1 keeps room for a NUL: width 4 and 'AB' plus a double-byte character copy 2 bytes
    // and zero 2.
    size_t n = Cp932PrefixLength(text, width - 1);
    std::memcpy(field, text.data(), n);
    std::memset(field + n, 0, width - n);
}

std::string_view Cp932FieldText(const char* field, size_t width) {
    const void* nul = std::memchr(field, 0, width);
    size_t len = nul ? static_cast<size_t>(static_cast<const char*>(nul) - field) : width;
    std::string_view text(field, len);
    // A lead byte ending the field is dropped.
    return text.substr(0, Cp932PrefixLength(text, len));
}

bool IsCp932Text(std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<uint8_t>(text[i]);
        if (IsCp932LeadByte(byte)) {
            if (++i >= text.size()) return false;
            const auto trail = static_cast<uint8_t>(text[i]);
            if (trail < 0x40 || trail == 0x7F || trail > 0xFC) return false;
            continue;
        }
        if (!((byte >= 0x20 && byte <= 0x7E) || (byte >= 0xA1 && byte <= 0xDF))) return false;
    }
    return true;
}
