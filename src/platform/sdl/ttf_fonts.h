// Text layer glyphs drawn with SDL_ttf and the IPA fonts (IPA Gothic for the
// gothic styles, IPA Mincho for the mincho one). Works without any SDL video,
// so the window and the headless mode share it.
#pragma once

#include <memory>

#include "platform/font_rasterizer.h"

// Nothing is loaded until Open().
std::unique_ptr<FontRasterizer> CreateTtfFontRasterizer();
