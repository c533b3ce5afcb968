#include "platform/sdl/ttf_fonts.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/cp932.h"
#include "platform/surface.h"

namespace {

struct FontFile {
    const char* debianPath;
    const char* family;    // for fontconfig
    const char* fileName;  // what fontconfig must answer with
    const char* package;   // named when the file is missing
};

const FontFile kGothicFile = {"/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf", "IPAGothic", "ipag.ttf",
                              "fonts-ipafont-gothic"};
const FontFile kMinchoFile = {"/usr/share/fonts/opentype/ipafont-mincho/ipam.ttf", "IPAMincho", "ipam.ttf",
                              "fonts-ipafont-mincho"};

bool IsFile(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The Debian path, else wherever fontconfig keeps the same file. fc-match
// always answers with some font, so only the expected file name counts.
std::string FindFontFile(const FontFile& font) {
    if (IsFile(font.debianPath)) return font.debianPath;
    std::string command = std::string("fc-match -f '%{file}' '") + font.family + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {};
    std::string path;
    char buffer[512];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) path.append(buffer, n);
    pclose(pipe);
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return name == font.fileName && IsFile(path) ? path : std::string();
}

// Control bytes have no glyph (and the font would draw a box for them).
bool IsControl(std::string_view cp932Char) { return cp932Char.size() == 1 && static_cast<uint8_t>(cp932Char[0]) < 0x20; }

class TtfFontRasterizer : public FontRasterizer {
public:
    ~TtfFontRasterizer() override {
        for (auto& entry : fonts_) TTF_CloseFont(entry.second);
        if (initialised_) TTF_Quit();
    }

    bool Open(std::string* error) override {
        std::string missing;
        gothicPath_ = FindFontFile(kGothicFile);
        minchoPath_ = FindFontFile(kMinchoFile);
        if (gothicPath_.empty()) missing = kGothicFile.package;
        if (minchoPath_.empty()) missing += (missing.empty() ? "" : " and ") + std::string(kMinchoFile.package);
        if (!missing.empty()) {
            if (error)
                *error = "the IPA fonts are missing (" + std::string(kGothicFile.debianPath) + ", " +
                         kMinchoFile.debianPath + "); install " + missing;
            return false;
        }
        if (!initialised_) {
            if (TTF_Init() != 0) {
                if (error) *error = std::string("SDL_ttf cannot start: ") + TTF_GetError();
                return false;
            }
            initialised_ = true;
        }
        // Load both faces now, so that a broken file shows up here and not as
        // text that silently never appears.
        for (const char* face : {kFontFaceGothic, kFontFaceMincho}) {
            FontStyle probe{11, 0, 0, face, 0, 0, 0};
            if (!FontFor(probe, FontCharHeight(probe.points))) {
                if (error) *error = "cannot load the font " + PathFor(probe) + ": " + TTF_GetError();
                return false;
            }
        }
        open_ = true;
        return true;
    }

    void DrawText(Surface* target, int x, int y, const FontStyle& style, std::string_view line, int fullWidth,
                  int charHeight, uint16_t colour, int charSpacing) override {
        if (!open_ || !target || !target->Valid()) return;
        TTF_Font* font = FontFor(style, charHeight);
        if (!font) return;
        int characters = 0;
        for (size_t i = 0; i < line.size(); ++characters) {
            const size_t length =
                IsCp932LeadByte(static_cast<uint8_t>(line[i])) && i + 1 < line.size() ? 2 : 1;
            std::string_view cp932Char = line.substr(i, length);
            const int cellX = x + static_cast<int>(i) * fullWidth / 2 + characters * charSpacing;
            i += length;
            if (IsControl(cp932Char) || cp932Char == " ") continue;
            DrawGlyph(target, GlyphFor(font, cp932Char), cellX, y, charHeight, colour);
        }
    }

private:
    static bool IsMincho(const FontStyle& style) {
        return style.face && std::strcmp(style.face, kFontFaceMincho) == 0;
    }
    std::string PathFor(const FontStyle& style) const { return IsMincho(style) ? minchoPath_ : gothicPath_; }

    // One open font per face, pixel height and weight, kept until the end.
    TTF_Font* FontFor(const FontStyle& style, int pixelHeight) {
        const bool bold = style.weight >= 600;
        const auto key = std::make_tuple(IsMincho(style), pixelHeight, bold);
        auto it = fonts_.find(key);
        if (it != fonts_.end()) return it->second;
        // At 72 dots per inch a point is a pixel: the em is the line height.
        TTF_Font* font = TTF_OpenFont(PathFor(style).c_str(), pixelHeight);
        if (!font) return nullptr;
        TTF_SetFontHinting(font, TTF_HINTING_MONO);
        TTF_SetFontStyle(font, (bold ? TTF_STYLE_BOLD : 0) | (style.italic ? TTF_STYLE_ITALIC : 0));
        fonts_[key] = font;
        return font;
    }

    // A character's glyph as the font renders it alone: which pixels are set
    // in its box. Rendered at its first use and kept, so a text that changes
    // every frame costs no font work for characters seen before.
    struct Glyph {
        bool known = false;  // rendered (a character the font cannot render stays empty)
        int width = 0;
        int height = 0;
        std::vector<uint8_t> set;  // width x height, 1 where the glyph is
        int firstRow = 0;          // the first and last rows with a set pixel
        int lastRow = -1;
    };

    const Glyph& GlyphFor(TTF_Font* font, std::string_view cp932Char) {
        uint32_t code = static_cast<uint8_t>(cp932Char[0]);
        if (cp932Char.size() > 1) code = code << 8 | static_cast<uint8_t>(cp932Char[1]);
        Glyph& glyph = glyphs_[{font, code}];
        if (glyph.known) return glyph;
        glyph.known = true;
        const SDL_Color white = {255, 255, 255, 255};
        SDL_Surface* rendered = TTF_RenderUTF8_Solid(font, Cp932ToUtf8(cp932Char).c_str(), white);
        if (!rendered) return glyph;
        // Solid rendering: palette index 0 is the background.
        if (rendered->format->BytesPerPixel == 1 && SDL_LockSurface(rendered) == 0) {
            glyph.width = rendered->w;
            glyph.height = rendered->h;
            glyph.set.resize(static_cast<size_t>(rendered->w) * rendered->h);
            const auto* pixels = static_cast<const uint8_t*>(rendered->pixels);
            for (int gy = 0; gy < rendered->h; ++gy)
                for (int gx = 0; gx < rendered->w; ++gx)
                    glyph.set[static_cast<size_t>(gy) * rendered->w + gx] =
                        pixels[static_cast<size_t>(gy) * rendered->pitch + gx] != 0;
            SDL_UnlockSurface(rendered);
            for (int gy = 0; gy < glyph.height; ++gy) {
                const auto row = glyph.set.begin() + static_cast<std::ptrdiff_t>(gy) * glyph.width;
                if (std::find(row, row + glyph.width, 1) == row + glyph.width) continue;
                if (glyph.lastRow < 0) glyph.firstRow = gy;
                glyph.lastRow = gy;
            }
        }
        SDL_FreeSurface(rendered);
        return glyph;
    }

    // The glyph with its box's top-left at (x, y); only set pixels are
    // written. A glyph that reaches below its cell of `charHeight` rows (the
    // full-width low line does, by a row) is lifted into it as far as its
    // blank top rows allow: below the cell the text layer has no room, and
    // the mark would never show.
    static void DrawGlyph(Surface* target, const Glyph& glyph, int x, int y, int charHeight, uint16_t colour) {
        if (glyph.lastRow >= charHeight) y -= std::min(glyph.lastRow - (charHeight - 1), glyph.firstRow);
        for (int gy = 0; gy < glyph.height; ++gy) {
            const int ty = y + gy;
            if (ty < 0 || ty >= target->Height()) continue;
            const uint8_t* row = glyph.set.data() + static_cast<size_t>(gy) * glyph.width;
            uint16_t* out = target->Pixels() + static_cast<size_t>(ty) * target->Pitch();
            for (int gx = 0; gx < glyph.width; ++gx) {
                const int tx = x + gx;
                if (row[gx] != 0 && tx >= 0 && tx < target->Width()) out[tx] = colour;
            }
        }
    }

    bool initialised_ = false;
    bool open_ = false;
    std::string gothicPath_;
    std::string minchoPath_;
    std::map<std::tuple<bool, int, bool>, TTF_Font*> fonts_;
    std::map<std::pair<TTF_Font*, uint32_t>, Glyph> glyphs_;
};

}  // namespace

std::unique_ptr<FontRasterizer> CreateTtfFontRasterizer() { return std::make_unique<TtfFontRasterizer>(); }
