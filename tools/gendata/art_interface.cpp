// Windows, buttons, icons, HUD bars, backdrops and the other pieces of the
// interface. Text the game prints over a picture (window texts, button
// labels, the bars' values) lands on a calm, dark area of it.
#include <algorithm>
#include <cmath>

#include "battle/battle_grid.h"
#include "gendata/cell_art.h"

namespace {

using namespace art;

bool In(int v, int lo, int hi) { return v >= lo && v <= hi; }

// ---------------------------------------------------------------------------
// Backgrounds: large flat areas with a few shapes (they compress well).

void Stars(Painter& p, int x0, int y0, int x1, int y1, int count, uint32_t seed) {
    for (int i = 0; i < count; ++i) {
        const uint32_t h = Hash(seed, static_cast<uint32_t>(i));
        const int x = x0 + static_cast<int>(h % static_cast<uint32_t>(x1 - x0));
        const int y = y0 + static_cast<int>((h >> 12) % static_cast<uint32_t>(y1 - y0));
        const Rgb c = Grey(150 + static_cast<int>(h >> 26) * 3);
        p.Dot(x, y, c);
        if ((h >> 8) % 9 == 0) {
            p.Dot(x - 1, y, Shade(c, 60));
            p.Dot(x + 1, y, Shade(c, 60));
            p.Dot(x, y - 1, Shade(c, 60));
            p.Dot(x, y + 1, Shade(c, 60));
        }
    }
}

// A ridge of hills across the picture: its height at each x from a few
// summed waves.
void Ridge(Painter& p, int y0, int amplitude, uint32_t seed, Rgb colour, int y1) {
    std::vector<Point> pts{{0, y1}};
    for (int x = 0; x <= p.w; x += 8) {
        double v = 0;
        for (int k = 1; k <= 3; ++k)
            v += std::sin(x * 0.004 * k * (1 + (Hash(seed, k) % 100) / 100.0) + (Hash(seed, k, 7) % 628) / 100.0) / k;
        pts.push_back({x, y0 + static_cast<int>(v * amplitude)});
    }
    pts.push_back({p.w, y1});
    p.Polygon(pts, colour);
}

void Castle(Painter& p, int x, int base, int scale, Rgb colour) {
    auto r = [&](int u0, int v0, int u1, int v1) { p.Fill(x + u0 * scale, base - v1 * scale, x + u1 * scale, base - v0 * scale, colour); };
    r(0, 0, 40, 14);
    r(4, 14, 12, 26);
    r(28, 14, 36, 26);
    r(15, 14, 25, 34);
    for (int i = 0; i < 3; ++i) {
        r(4 + 3 * i, 26, 5 + 3 * i, 28);
        r(28 + 3 * i, 26, 29 + 3 * i, 28);
    }
    p.Triangle({x + 14 * scale, base - 34 * scale}, {x + 26 * scale, base - 34 * scale}, {x + 20 * scale, base - 44 * scale}, colour);
    p.Fill(x + 20 * scale, base - 50 * scale, x + 20 * scale + scale, base - 44 * scale, colour);
    const Rgb light{250, 210, 120};
    for (int i = 0; i < 4; ++i) p.Fill(x + (7 + 8 * i) * scale, base - 9 * scale, x + (8 + 8 * i) * scale, base - 7 * scale, light);
    p.Fill(x + 19 * scale, base - 28 * scale, x + 21 * scale, base - 25 * scale, light);
}

// A calm panel behind text: a dark body with a thin gold line.
void TextPanel(Painter& p, int x0, int y0, int x1, int y1, Rgb body) {
    p.RoundRect(x0, y0, x1, y1, 10, kGoldDark);
    p.RoundRect(x0 + 2, y0 + 2, x1 - 2, y1 - 2, 8, body);
}

void TitleBackground(Painter& p, int which) {
    if (which == 0) {
        p.Gradient(0, 0, p.w, 520, Rgb{10, 14, 44}, Rgb{70, 50, 96}, 24);
        p.Fill(0, 520, p.w, p.h, Rgb{20, 24, 40});
        Stars(p, 0, 0, p.w, 380, 180, 15);
        p.Disc(780, 130, 46, Rgb{244, 236, 200});
        p.Disc(796, 120, 40, Rgb{36, 30, 72});  // a crescent
        Ridge(p, 360, 40, 1, Rgb{44, 40, 86}, 560);
        Ridge(p, 430, 26, 2, Rgb{30, 30, 60}, 620);
        Castle(p, 90, 430, 3, Rgb{24, 22, 46});
        Ridge(p, 520, 18, 3, Rgb{18, 22, 38}, p.h);
        // The emblem: a sword over two wings.
        const Rgb gold{226, 190, 100}, goldDark{150, 110, 50};
        p.Polygon({{512, 120}, {380, 210}, {430, 214}, {470, 186}, {512, 240}}, goldDark);
        p.Polygon({{512, 120}, {644, 210}, {594, 214}, {554, 186}, {512, 240}}, goldDark);
        p.Polygon({{512, 128}, {396, 204}, {436, 206}, {474, 180}, {512, 228}}, gold);
        p.Polygon({{512, 128}, {628, 204}, {588, 206}, {550, 180}, {512, 228}}, gold);
        p.Fill(505, 90, 519, 250, Rgb{214, 220, 236});
        p.Fill(511, 90, 513, 250, Rgb{250, 250, 255});
        p.Polygon({{505, 250}, {519, 250}, {512, 266}}, Rgb{214, 220, 236});
        p.Fill(476, 92, 548, 104, gold);
        p.Fill(506, 56, 518, 92, Rgb{120, 70, 40});
        p.Disc(512, 52, 9, gold);
        p.Disc(512, 52, 4, Rgb{200, 40, 60});
        // One panel holds the menus (from y 460) and the name entry's
        // lines (from y 300).
        TextPanel(p, 312, 280, 712, 668, Rgb{16, 18, 42});
    } else {
        // The set-up screens: a starry dusk over a road into the hills.
        const Rgb top = which == 1 ? Rgb{12, 20, 40} : Rgb{20, 14, 40};
        p.Gradient(0, 0, p.w, 560, top, which == 1 ? Rgb{40, 70, 90} : Rgb{80, 50, 80}, 24);
        Stars(p, 0, 0, p.w, 400, 140, 16 + which);
        Ridge(p, 520, 30, 4 + which, Rgb{26, 40, 50}, p.h);
        Ridge(p, 600, 20, 6 + which, Rgb{18, 28, 34}, p.h);
        p.Polygon({{500, 560}, {524, 560}, {640, 768}, {384, 768}}, Rgb{70, 62, 50});
        // The scenario list's heading stands at y 128 and its rows go down
        // to 612; the questions' lines lie between 200 and 450.
        TextPanel(p, 150, 112, 874, 630, Shade(top, 120));
    }
}

// ---------------------------------------------------------------------------
// Windows and strips.

// A speech balloon's tail, 32 x 24, drawn over the balloon's frame where the
// two overlap: the window places a downward tail 16 rows above the frame's
// bottom edge (its rows 13-15 lie on the frame's 3-pixel border, the rows
// below hang under the balloon) and an upward tail 16 rows above the frame's
// top edge (rows 16-18 on the border). The tail's body opens the border
// where it joins and its rim carries the border's on to the tip; the rows
// over the frame's inside stay clear, so nothing of the tail shows within
// the balloon.
void BalloonTail(Painter& p, int cell) {
    constexpr int kBorder = 3;          // the frame's ink, rim and rim-shade rows
    constexpr int kDownJoin = 16 - kBorder;  // the first row on the frame's bottom border
    constexpr int kUpJoin = 16 + kBorder;    // the row after the frame's top border
    const bool down = cell <= 5;
    const int column = (cell - 3) % 3;  // 0 left, 1 middle, 2 right
    const int tip = column == 0 ? 6 : column == 1 ? 16 : 26;
    if (down) {
        p.Triangle({4, kDownJoin}, {28, kDownJoin}, {tip, p.h}, kInk);
        p.Triangle({6, kDownJoin}, {26, kDownJoin}, {tip, p.h - 2}, kGold);
        p.Triangle({8, kDownJoin}, {24, kDownJoin}, {tip, p.h - 4}, kNavy);
    } else {
        p.Triangle({4, kUpJoin}, {28, kUpJoin}, {tip, 0}, kInk);
        p.Triangle({6, kUpJoin}, {26, kUpJoin}, {tip, 2}, kGold);
        p.Triangle({8, kUpJoin}, {24, kUpJoin}, {tip, 4}, kNavy);
    }
}

void StripPiece(Painter& p, int piece) {  // 30 x 32: left end, middle, right end
    const int x0 = piece == 0 ? 4 : 0, x1 = piece == 2 ? p.w - 4 : p.w;
    p.Fill(x0, 2, x1, p.h - 2, kInk);
    p.Fill(x0, 3, x1, 5, kGold);
    p.Fill(x0, p.h - 5, x1, p.h - 3, kGold);
    p.Fill(x0, 5, x1, p.h - 5, kNavy);
    p.Fill(x0, 5, x1, 6, Shade(kNavy, 140));
    if (piece != 1) {
        const int cx = piece == 0 ? 8 : p.w - 9;
        p.Fill(piece == 0 ? 2 : cx, 4, piece == 0 ? cx + 1 : p.w - 2, p.h - 4, kInk);
        p.Fill(piece == 0 ? 3 : cx, 5, piece == 0 ? cx + 1 : p.w - 3, p.h - 5, kGold);
        p.Fill(piece == 0 ? 5 : cx, 7, piece == 0 ? cx + 1 : p.w - 5, p.h - 7, kNavy);
        p.Disc(piece == 0 ? 9 : p.w - 10, p.h / 2, 3, kGold);
    }
}

// ---------------------------------------------------------------------------
// Buttons: a key cap at the left, with the key digit when it has one; the
// rest of the button stays clear.

struct ButtonStyle {
    Rgb cap, rim, digit;
};
ButtonStyle ButtonLookOf(int state) {  // 0 normal, 1 selected, 2 lit
    switch (state) {
    case 1: return {Rgb{30, 110, 120}, Rgb{110, 230, 240}, Rgb{230, 255, 255}};
    case 2: return {Rgb{200, 150, 40}, Rgb{255, 236, 130}, Rgb{40, 24, 8}};
    default: return {Rgb{40, 58, 130}, Rgb{170, 180, 220}, Rgb{250, 250, 255}};
    }
}

void KeyDigit(Painter& p, int digit, int cx, int cy, Rgb colour) {
    static const char* kDigits[10][9] = {
        {" ### ", "## ##", "## ##", "## ##", "## ##", "## ##", "## ##", "## ##", " ### "},
        {"  ## ", " ### ", "#### ", "  ## ", "  ## ", "  ## ", "  ## ", "  ## ", "#####"},
        {" ### ", "## ##", "   ##", "   ##", "  ## ", " ##  ", "##   ", "##   ", "#####"},
        {"#### ", "   ##", "   ##", " ### ", "   ##", "   ##", "   ##", "   ##", "#### "},
        {"   ##", "  ###", " ####", "## ##", "## ##", "#####", "   ##", "   ##", "   ##"},
        {"#####", "##   ", "##   ", "#### ", "   ##", "   ##", "   ##", "## ##", " ### "},
        {" ### ", "##   ", "##   ", "#### ", "## ##", "## ##", "## ##", "## ##", " ### "},
        {"#####", "   ##", "   ##", "  ## ", "  ## ", " ##  ", " ##  ", " ##  ", " ##  "},
        {" ### ", "## ##", "## ##", " ### ", "## ##", "## ##", "## ##", "## ##", " ### "},
        {" ### ", "## ##", "## ##", "## ##", " ####", "   ##", "   ##", "   ##", " ### "},
    };
    const uint8_t ink = p.Ink(colour);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 5; ++x)
            if (kDigits[digit][y][x] == '#') p.DotIndex(cx - 2 + x, cy - 4 + y, ink);
}

void CommandButton(Painter& p, int state, int digit) {
    const ButtonStyle s = ButtonLookOf(state);
    // The cap, clear of the 32 px where the battle's command rows begin
    // their labels (the menus begin theirs at 46).
    p.RoundRect(1, 3, 29, p.h - 3, 5, kInk);
    p.RoundRect(2, 4, 28, p.h - 4, 4, s.rim);
    p.RoundRect(3, 5, 27, p.h - 5, 3, s.cap);
    p.HLine(6, 24, 6, Shade(s.cap, 140));
    if (digit >= 0) {
        KeyDigit(p, digit, 15, p.h / 2, s.digit);
    } else {
        p.Triangle({11, 9}, {11, p.h - 10}, {20, p.h / 2}, s.digit);  // a plain marker
    }
    // Nothing else: the label (or a text lying under the button, as the
    // slot rows' second lines do) reads on the screen beside the cap,
    // however long it is.
}

void RoundButton(Painter& p, Rgb body, Rgb rim) {
    p.Disc(13, 13, 13, kInk);
    p.Disc(13, 13, 12, rim);
    p.Disc(13, 13, 10, body);
}

// A ring around the party's feet (or a door) with a small badge at its
// lower right: the figure inside the ring stays in sight.
void RingButton(Painter& p, Rgb body, Rgb rim) {
    p.Ring(13, 13, 13, 4, kInk);
    p.Ring(13, 13, 12, 2, rim);
    p.Disc(20, 20, 7, kInk);
    p.Disc(20, 20, 6, body);
    p.Ring(20, 20, 6, 1, rim);
}

void FieldButton(Painter& p, int cell) {
    const bool lit = cell == 2937 || cell == 2938 || cell == 2940 || cell == 2946;
    const Rgb body = lit ? Rgb{200, 150, 40} : Rgb{40, 58, 130};
    const Rgb rim = lit ? Rgb{255, 236, 130} : Rgb{170, 180, 220};
    const Rgb glyph = lit ? Rgb{60, 36, 10} : Rgb{236, 236, 246};
    switch (cell) {
    case 2935: case 2937: case 2936: case 2938: {  // stairs: an arrow up or down
        RingButton(p, body, rim);
        const bool up = cell == 2935 || cell == 2937;
        if (up) p.Triangle({16, 20}, {24, 20}, {20, 15}, glyph), p.Fill(19, 20, 22, 24, glyph);
        else p.Triangle({16, 20}, {24, 20}, {20, 25}, glyph), p.Fill(19, 16, 22, 20, glyph);
        break;
    }
    case 2939: case 2940:  // a site to enter: a doorway
        RingButton(p, body, rim);
        p.Fill(17, 16, 24, 25, glyph);
        p.Fill(19, 18, 22, 25, body);
        break;
    case 2945: case 2946:  // leave the town
        RoundButton(p, body, rim);
        DrawSymbol(p, Symbol::ArrowN, 5, 4, 18, 100);
        break;
    case 2941:  // the pointer over the party: the camp
        DrawSymbol(p, Symbol::Tent, 4, 4, 20);
        p.Outline(0, 0, p.w, p.h, kInk);
        break;
    case 2943:  // the pointer aiming at a place to walk to
        DrawSymbol(p, Symbol::Target, 2, 2, 24);
        p.Outline(0, 0, p.w, p.h, kInk);
        break;
    case 2942:  // the route's end
        DrawSymbol(p, Symbol::Flag, 4, 2, 22);
        p.Outline(0, 0, p.w, p.h, kInk);
        break;
    case 2944:  // a waypoint
        p.Disc(13, 17, 6, kInk);
        p.Disc(13, 17, 5, Rgb{255, 220, 90});
        p.Disc(13, 17, 2, Rgb{200, 90, 30});
        break;
    default: break;
    }
}

// ---------------------------------------------------------------------------
// HUD bars. Member panels stand at x = 24 + 200 n and 60 pixels down the
// party bars (28 on the top strip). A gauge is its full fill (the frame
// picture) with a cover (the bar picture) slid over what is missing; a full
// gauge's cover rests beyond the gauge, over the next plate: the cover has
// the plates' colour, and the plates are one band, so it never shows.

const Rgb kBarBody{26, 30, 64}, kWell{12, 14, 30}, kHpFill{90, 200, 100}, kMpFill{80, 140, 240};

void BarBackground(Painter& p, int panelY) {
    p.Gradient(0, 0, p.w, p.h, Rgb{36, 40, 84}, Rgb{20, 22, 48}, 8);
    p.Fill(0, 0, p.w, 3, kGoldDark);
    p.Fill(0, 1, p.w, 2, kGold);
    // The band of the member plates, a groove between plates except where
    // the gauges' covers pass.
    const int top = panelY - 24, bottom = std::min(p.h - 2, panelY + 96);
    p.Fill(0, top, p.w, bottom, kInk);
    p.Fill(0, top + 1, p.w, bottom - 1, kBarBody);
    for (int n = 0; n < 5; ++n) {
        const int x = 24 + 200 * n;
        p.Fill(x - 6, panelY - 20, x + 182, panelY - 19, Shade(kBarBody, 150));
        if (n == 0) continue;
        for (int y = top + 1; y < bottom - 1; ++y) {
            if ((y >= panelY + 20 && y < panelY + 32) || (y >= panelY + 44 && y < panelY + 56)) continue;
            p.Dot(x - 13, y, Shade(kBarBody, 60));
            p.Dot(x - 12, y, Shade(kBarBody, 130));
        }
    }
}

void TopInfoBar(Painter& p) {
    p.Gradient(0, 0, p.w, p.h, Rgb{40, 44, 92}, Rgb{22, 24, 52}, 6);
    p.Fill(0, p.h - 3, p.w, p.h, kGoldDark);
    p.Fill(0, p.h - 2, p.w, p.h - 1, kGold);
    // Small diamonds before each field of the line.
    for (int x : {44, 252, 508, 764}) {
        p.Triangle({x, 16}, {x + 5, 11}, {x + 10, 16}, kGold);
        p.Triangle({x, 16}, {x + 5, 21}, {x + 10, 16}, kGoldDark);
    }
}

// The gauges of a member panel. The frame holds the full fills of HP
// (top) and MP (24 pixels lower); the game slides a cover (the bar) along
// each to hide what is missing. The morale tube stands beside the face;
// a bead (the morale bar) rises in it with morale.
void Gauge(Painter& p, int cell) {
    switch (cell) {
    case 48030:
        for (int row : {0, 24}) {
            const Rgb fill = row == 0 ? kHpFill : kMpFill;
            p.Fill(0, row, 80, row + 12, Shade(fill, 45));
            p.Fill(0, row + 1, 80, row + 11, fill);
            p.Fill(0, row + 2, 80, row + 4, Shade(fill, 135));
            p.Fill(0, row + 9, 80, row + 11, Shade(fill, 70));
        }
        break;
    case 48031:
        p.Fill(0, 0, p.w, p.h, kBarBody);
        break;
    case 46231:  // the tube, with a mark every fifth of the way
        p.Fill(0, 0, 10, p.h, kInk);
        p.Fill(1, 1, 9, p.h - 1, kGoldDark);
        p.Fill(2, 2, 8, p.h - 2, kWell);
        for (int y = 8; y < p.h - 4; y += 16) p.HLine(2, 4, y, kGoldDark);
        break;
    case 46232:  // 3 pixels left of the tube: the bead lies in its columns 5-10,
                 // short enough to stay in the tube at the lowest morale
        p.Fill(5, 0, 11, 6, Rgb{230, 110, 50});
        p.Fill(6, 1, 8, 5, Rgb{255, 200, 120});
        for (int y = 6; y < 12; ++y)
            for (int x = 5; x < 11; ++x)
                if ((x + y) % 2 == 0 && (y < 9 || (x + y) % 4 == 0)) p.Dot(x, y, Rgb{170, 80, 40});
        break;
    default: break;
    }
}

void ClockIcon(Painter& p) {  // 48 x 16
    p.Disc(8, 8, 7, kInk);
    p.Disc(8, 8, 6, kGold);
    p.Disc(8, 8, 4, Rgb{250, 244, 220});
    p.VLine(8, 4, 9, kInk);
    p.HLine(8, 11, 8, kInk);
    SmallText(p, "TIME", 18, 4, kGold);
}

// The sky at the i-th 32nd of the day. The day begins in the morning (its
// first two phases are day, the last two night): the sun rises from the
// left, then the moon.
void TimeOfDay(Painter& p, int i) {
    const double hour = std::fmod(6 + i * 24.0 / 32, 24);
    const bool day = hour >= 6 && hour < 18;
    Rgb sky = day ? Rgb{110, 170, 236} : Rgb{16, 20, 60};
    if ((hour >= 5 && hour < 7) || (hour >= 17 && hour < 19)) sky = Rgb{230, 130, 90};
    p.RoundRect(0, 0, p.w, p.h, 6, kInk);
    p.RoundRect(1, 1, p.w - 1, p.h - 1, 5, kGoldDark);
    p.RoundRect(2, 2, p.w - 2, p.h - 2, 4, sky);
    const double t = day ? (hour - 6) / 12 : std::fmod(hour + 6, 24) / 12;
    const int x = 8 + static_cast<int>(t * (p.w - 16));
    const int y = p.h - 6 - static_cast<int>(std::sin(t * 3.14159) * (p.h - 14));
    if (day) {
        p.Disc(x, y, 5, Rgb{255, 230, 90});
        p.Disc(x, y, 3, Rgb{255, 250, 200});
    } else {
        p.Disc(x, y, 5, Rgb{236, 236, 210});
        p.Disc(x + 2, y - 1, 4, sky);
        Stars(p, 4, 4, p.w - 4, p.h - 8, 6, static_cast<uint32_t>(i));
    }
    p.Fill(2, p.h - 6, p.w - 2, p.h - 2, day ? Rgb{70, 130, 60} : Rgb{20, 40, 30});
}

// Title plates of the camp and facility screens: a gold-rimmed plate with
// the screen's name.
void TitlePlate(Painter& p, int index, const ArtContext& context) {
    static const char* const kNames[18] = {"キャンプ", "ステータス", "装備", "持ち物", "使う", "作戦",
                                           "設定", "旅の記録", "買う", "売る", "掘り出し物", "手紙",
                                           "預かり所", "解雇", "酒場", "持ち物", "道具を使う", "魔法を使う"};
    WindowPanel(p, 0, 4, p.w, p.h - 4, kNavy, kGold, 8);
    p.Triangle({10, p.h / 2}, {16, p.h / 2 - 6}, {22, p.h / 2}, kGold);
    p.Triangle({10, p.h / 2}, {16, p.h / 2 + 6}, {22, p.h / 2}, kGold);
    p.Triangle({p.w - 22, p.h / 2}, {p.w - 16, p.h / 2 - 6}, {p.w - 10, p.h / 2}, kGold);
    p.Triangle({p.w - 22, p.h / 2}, {p.w - 16, p.h / 2 + 6}, {p.w - 10, p.h / 2}, kGold);
    Caption(p, context, kNames[index], 24, 4, p.w - 24, p.h - 4, kWhite, 18);
}

// Battle popup buttons, 74 x 23: normal, lit and locked, with the caption.
void PopupButton(Painter& p, int group, int state, const ArtContext& context) {
    static const char* const kCaptions[18] = {"行動", "全体命令", "環境設定", "持物確認", "攻撃", "防御",
                                              "撤退", "自主判断", "集中攻撃", "北", "西", "東",
                                              "南", "魔法", "移動", "防衛", "持替", "道具"};
    const Rgb body = state == 1 ? Rgb{200, 150, 40} : state == 2 ? Rgb{70, 70, 80} : Rgb{40, 58, 130};
    const Rgb rim = state == 1 ? Rgb{255, 236, 130} : state == 2 ? Rgb{120, 120, 130} : Rgb{170, 180, 220};
    const Rgb text = state == 1 ? Rgb{40, 24, 8} : state == 2 ? Rgb{150, 150, 156} : kWhite;
    p.RoundRect(0, 0, p.w, p.h, 4, kInk);
    p.RoundRect(1, 1, p.w - 1, p.h - 1, 3, rim);
    p.RoundRect(2, 2, p.w - 2, p.h - 2, 2, body);
    p.HLine(3, p.w - 3, 2, Shade(body, 140));
    Caption(p, context, kCaptions[group], 2, 1, p.w - 2, p.h - 1, text, 12);
}

// ---------------------------------------------------------------------------
// Icons.

void DifficultyIcon(Painter& p, int level) {  // 1 easy, 2 normal, 3 hard
    const Rgb colours[3] = {{90, 200, 100}, {240, 200, 60}, {230, 70, 60}};
    p.Disc(7, 7, 7, kInk);
    p.Disc(7, 7, 6, colours[level - 1]);
    for (int i = 0; i < level; ++i) p.Fill(4 + 3 * i - (level - 1), 6, 6 + 3 * i - (level - 1), 9, kInk);
}

void ItemIcon(Painter& p, int cell) {
    using S = Symbol;
    if (cell <= 2985) {
        static const S kTypes[23] = {S::Fist, S::Claw, S::Dagger, S::Sword, S::GreatSword, S::Hammer, S::Axe, S::Spear,
                                     S::Halberd, S::Rod, S::Staff, S::Mace, S::Flail, S::Boomerang, S::Needle,
                                     S::Blowpipe, S::Sling, S::Bow, S::Crossbow, S::Whip, S::Armour, S::Shield, S::Ring};
        DrawSymbol(p, kTypes[cell - 2963], 0, 0, 32);
    } else {
        S s = S::Gem;
        switch (cell) {
        case 2986: s = S::Orb; break;
        case 2987: s = S::Coins; break;
        case 2988: s = S::SpellBook; break;
        case 2989: s = S::Letter; break;
        case 2990: s = S::Key; break;
        case 2991: s = S::Potion; break;
        case 2992: s = S::Tool; break;
        case 2993: s = S::Harp; break;
        case 2994: s = S::Map; break;
        case 2995: s = S::Scroll; break;
        default: break;
        }
        DrawSymbol(p, s, 0, 0, 32);
    }
    p.Outline(0, 0, p.w, p.h, kInk);
}

// The mouse pointer, 16 x 16: an arrow, the four step arrows and the wait
// mark, each with a light that runs along it.
void Pointer(Painter& p, int cell) {
    const int frame = cell >= 3036 ? cell - 3036 : (cell - 2996) % 8;
    const Rgb glint = Mix(kWhite, Rgb{255, 220, 90}, frame % 4 * 30);
    if (cell >= 3036) {
        p.Polygon({{1, 1}, {1, 13}, {4, 10}, {7, 15}, {9, 14}, {6, 9}, {11, 9}}, kWhite);
        p.Polygon({{2, 3}, {2, 10}, {5, 8}}, glint);
        p.Outline(0, 0, p.w, p.h, kInk);
        return;
    }
    if (cell >= 3028) {  // wait for a click: a turning ring of dots
        for (int i = 0; i < 8; ++i) {
            const double a = (i + frame) * 3.14159 / 4;
            const int x = 8 + static_cast<int>(std::lround(5 * std::cos(a))), y = 8 + static_cast<int>(std::lround(5 * std::sin(a)));
            p.Fill(x - 1, y - 1, x + 1, y + 1, i == 0 ? Rgb{255, 220, 90} : Grey(120 + 16 * i));
        }
        p.Outline(0, 0, p.w, p.h, kInk);
        return;
    }
    static const Symbol kArrows[4] = {Symbol::ArrowW, Symbol::ArrowN, Symbol::ArrowE, Symbol::ArrowS};
    const int dir = (cell - 2996) / 8;
    const int bob = frame < 4 ? frame / 2 : (8 - frame) / 2;
    const int dx = dir == 0 ? -bob : dir == 2 ? bob : 0, dy = dir == 1 ? -bob : dir == 3 ? bob : 0;
    DrawSymbol(p, kArrows[dir], 2 + dx, 2 + dy, 12, 100);
    p.Outline(0, 0, p.w, p.h, kInk);
}

void ConditionIcon(Painter& p, int cell) {
    using S = Symbol;
    static const S kIcons[9] = {S::Zz, S::Bolt, S::Drop, S::Swirl, S::Rock, S::Skull, S::Heart, S::Bottle, S::Lock};
    DrawSymbol(p, kIcons[cell - 3051], 0, 0, 16);
    p.Outline(0, 0, p.w, p.h, kInk);
}

void CommandIcon(Painter& p, int cell) {
    using S = Symbol;
    // Idle slots are dim, ordered commands bright.
    struct Icon {
        S symbol;
        int tone;
    };
    static const Icon kIcons[25] = {
        {S::Sword, 75},    {S::Sword, 120},  {S::Bow, 75},     {S::Bow, 120},    {S::Shield, 60},
        {S::Shield, 120},  {S::Star, 40},    {S::Shield, 110}, {S::Ring, 100},   {S::Potion, 110},
        {S::Star, 60},     {S::Star, 120},   {S::Swap, 55},    {S::Swap, 110},   {S::Boot, 60},
        {S::Boot, 120},    {S::ArrowN, 110}, {S::ArrowW, 110}, {S::ArrowE, 110}, {S::ArrowS, 110},
        {S::Sword, 100},   {S::Bow, 100},    {S::Shield, 100}, {S::Armour, 100}, {S::Ring, 100},
    };
    const Icon icon = kIcons[cell - 3060];
    if (cell == 3066) return;  // free
    DrawSymbol(p, icon.symbol, 0, 0, 16, icon.tone);
    if (cell == 3067) p.Fill(6, 11, 10, 15, Rgb{255, 220, 90});  // guarding: a flag on the shield
    p.Outline(0, 0, p.w, p.h, kInk);
}

void FontIcon(Painter& p, int cell) {
    if (cell <= 3087) {  // compare: better, worse, equal
        if (cell == 3085) p.Triangle({8, 2}, {15, 12}, {1, 12}, Rgb{90, 230, 110});
        if (cell == 3086) p.Triangle({8, 14}, {15, 4}, {1, 4}, Rgb{240, 80, 70});
        if (cell == 3087) p.Fill(2, 5, 14, 7, Grey(200)), p.Fill(2, 9, 14, 11, Grey(200));
        p.Outline(0, 0, p.w, p.h, kInk);
        return;
    }
    if (cell <= 3089) return;  // spare
    if (cell <= 3093) {  // labels: HP, MP, LV, condition
        static const char* const kLabels[4] = {"HP", "MP", "LV", "ST"};
        static const Rgb kColours[4] = {{120, 230, 130}, {120, 180, 255}, {255, 220, 110}, {230, 170, 240}};
        SmallText(p, kLabels[cell - 3090], 5, 4, kColours[cell - 3090]);
        p.Outline(0, 0, p.w, p.h, kInk);
        return;
    }
    // Radar axis markers: a small triangle pointing out along the axis.
    const int dir = cell - 3094;
    const double a = dir * 3.14159 / 4;
    const int cx = 8 + static_cast<int>(std::lround(4 * std::sin(a))), cy = 8 - static_cast<int>(std::lround(4 * std::cos(a)));
    const int bx = 8 - static_cast<int>(std::lround(3 * std::sin(a))), by = 8 + static_cast<int>(std::lround(3 * std::cos(a)));
    const int px = static_cast<int>(std::lround(4 * std::cos(a))), py = static_cast<int>(std::lround(4 * std::sin(a)));
    p.Triangle({cx, cy}, {bx + px, by + py}, {bx - px, by - py}, kGold);
    p.Outline(0, 0, p.w, p.h, kInk);
}

void MapMarker(Painter& p, int cell) {  // 24 x 24
    if (cell <= 3047) {
        const int f = cell - 3042;
        const int bob = f < 3 ? f : 6 - f;
        DrawSymbol(p, Symbol::Flag, 2, 1 - bob / 2, 20);
        p.Ellipse(12, 21, 5, 2, Rgb{40, 40, 40});
    } else {
        const int f = cell - 3048;
        p.Ring(12, 12, 6 + 2 * f, 2, Rgb{255, 220, 90});
        p.Disc(12, 12, 3, Rgb{255, 120, 60});
    }
    p.Outline(0, 0, p.w, p.h, kInk);
}

// The pointing hand that waits for a click: keys-on (gold) and mouse-only
// (silver), bobbing.
void NextCursor(Painter& p, int cell) {
    const int f = (cell - 46190) % 8;
    const int dx = f < 4 ? f : 8 - f;
    const Rgb skin = cell < 46198 ? Rgb{255, 226, 150} : Rgb{230, 230, 240};
    p.RoundRect(6 + dx, 10, 22 + dx, 24, 4, skin);
    p.RoundRect(14 + dx, 11, 30 + dx, 15, 2, skin);
    p.Fill(9 + dx, 23, 19 + dx, 28, Shade(skin, 80));
    p.HLine(10 + dx, 20 + dx, 15, Shade(skin, 75));
    p.HLine(10 + dx, 20 + dx, 19, Shade(skin, 75));
    p.Outline(0, 0, p.w, p.h, kInk);
}

// The level-up flash, 160 x 144, stands 24 right of and 44 below a member
// panel's corner, over the lower face and the gauges; on the party bar only
// its top 56 rows show. Sparkles rise over a light band and the words.
void LevelUpFlash(Painter& p, int frame) {
    const Rgb colour = Mix(Rgb{255, 240, 140}, Rgb{255, 255, 255}, frame * 12);
    const uint8_t band = p.Ink(Rgb{255, 236, 150});
    for (int y = 8; y < 40; ++y)
        for (int x = (y + frame) % 4; x < 150; x += 4) p.DotIndex(x, y, band);
    for (int i = 0; i < 12; ++i) {
        const uint32_t h = Hash(46206, static_cast<uint32_t>(i));
        const int x = 6 + static_cast<int>(h % 148);
        const int y = 52 - static_cast<int>((h >> 10) % 40 + frame * 5) % 50;
        const int r = 2 + static_cast<int>((h >> 20) % 3) + (frame + i) % 2;
        p.Fill(x - r, y, x + r + 1, y + 1, colour);
        p.Fill(x, y - r, x + 1, y + r + 1, colour);
    }
    SmallText(p, "LEVEL UP", 30, 14 - frame % 4, Rgb{255, 220, 90}, 2);
    p.Outline(0, 0, p.w, p.h, Rgb{120, 60, 20});
}

void WardIcon(Painter& p, int which) {  // 24 x 24 over the face
    static const Rgb kColours[3] = {{120, 200, 255}, {255, 200, 90}, {200, 120, 255}};
    p.Ring(12, 12, 10, 2, kColours[which]);
    DrawSymbol(p, which == 0 ? Symbol::Shield : which == 1 ? Symbol::Star : Symbol::Swirl, 6, 6, 12);
    p.Outline(0, 0, p.w, p.h, kInk);
}

// A treasure chest opening over six frames; 46225- is the ornate one.
void Chest(Painter& p, int frame, bool ornate) {
    const Rgb wood = ornate ? Rgb{150, 40, 50} : Rgb{150, 96, 48};
    const Rgb band = ornate ? Rgb{236, 196, 72} : Rgb{120, 120, 130};
    p.Ellipse(48, 86, 36, 6, Rgb{30, 30, 34});
    p.Fill(14, 48, 82, 84, kInk);
    p.Fill(16, 50, 80, 82, wood);
    p.Fill(16, 76, 80, 82, Shade(wood, 75));
    p.Fill(16, 56, 80, 60, band);
    p.Fill(26, 50, 30, 82, band);
    p.Fill(66, 50, 70, 82, band);
    // The lid rises and tips back.
    const int open = frame * 7;
    if (frame >= 1) {
        p.Fill(18, 44, 78, 52, Rgb{20, 14, 10});
        for (int i = 0; i < frame; ++i) p.Disc(38 + 9 * (i % 3), 48 - i, 3, Rgb{255, 220, 90});
    }
    const int lidTop = 28 - open, lidBottom = 50 - open / 2;
    p.RoundRect(14, lidTop, 82, lidBottom, 10, kInk);
    p.RoundRect(16, lidTop + 2, 80, lidBottom - 1, 9, Shade(wood, 115));
    p.Fill(26, lidTop + 2, 30, lidBottom - 1, band);
    p.Fill(66, lidTop + 2, 70, lidBottom - 1, band);
    if (frame == 0) p.Fill(44, 48, 52, 58, band), p.Fill(47, 52, 49, 56, kInk);  // the lock
    if (frame >= 4)
        for (int i = 0; i < 6; ++i) p.Line(48, 44, 48 + (i - 3) * 10, 10 + (i % 2) * 6, Rgb{255, 240, 160}, 1);
}

// The saving mark: a book that opens, is written in and closes.
void SaveAnimation(Painter& p, int cell) {
    const int phase = (cell - 18) / 8, f = (cell - 18) % 8;
    int open = phase == 0 ? f : phase == 1 ? 8 : 8 - f;
    const Rgb cover{120, 40, 60}, page{244, 236, 210};
    p.Ellipse(48, 82, 30, 5, Rgb{30, 30, 34});
    const int spread = 4 + open * 4;
    p.Polygon({{48, 30}, {48 - spread, 34}, {48 - spread, 78}, {48, 74}}, Shade(cover, 80));
    p.Polygon({{48, 30}, {48 + spread, 34}, {48 + spread, 78}, {48, 74}}, cover);
    if (open > 1) {
        p.Polygon({{48, 33}, {50 - spread, 36}, {50 - spread, 74}, {48, 71}}, page);
        p.Polygon({{48, 33}, {46 + spread, 36}, {46 + spread, 74}, {48, 71}}, Shade(page, 92));
        for (int line = 0; line < (phase == 1 ? f + 1 : phase == 2 ? 8 : 0); ++line)
            p.HLine(52, 52 + std::min(spread - 10, 24), 40 + 4 * line, Rgb{90, 80, 120});
    }
    if (phase == 1) {  // the quill and a sparkle
        const int qx = 56 + f * 2, qy = 38 + f * 4;
        p.Line(qx, qy, qx + 16, qy - 22, Rgb{240, 240, 250}, 2);
        p.Disc(qx + 16, qy - 22, 2, Rgb{255, 220, 90});
    }
    p.Outline(0, 0, p.w, p.h, kInk);
}

// Damage (2098-) and recovery (2118-) digits, 11 x 16: a bold digit with a
// dark rim; the alternate of each blinks in another colour.
void NumberDigit(Painter& p, int cell) {
    const bool recovery = cell >= 2118;
    const int k = cell - (recovery ? 2118 : 2098);
    const int digit = k / 2;
    const bool alternate = k % 2 == 1;
    const Rgb colour = recovery ? (alternate ? Rgb{200, 255, 220} : Rgb{90, 230, 130})
                                : (alternate ? Rgb{255, 240, 120} : Rgb{255, 255, 255});
    KeyDigit(p, digit, 5, 8, colour);
    // Thicken: the digit again one pixel lower in a deeper tone.
    p.Outline(0, 0, p.w, p.h, recovery ? Rgb{20, 70, 40} : Rgb{150, 20, 20});
}

// Backdrops of the menus: deep blue with a border and a faint pattern.
void Backdrop(Painter& p, Rgb base) {
    // Flat: shades this dark fall between the 5-6-5 steps and band in tints.
    p.Fill(0, 0, p.w, p.h, base);
    for (int y = 24; y < p.h; y += 48)
        for (int x = (y / 48 % 2) * 24 + 12; x < p.w; x += 48) p.Dot(x, y, Shade(base, 140));
    p.Frame(0, 0, p.w, p.h, kInk);
    p.Frame(2, 2, p.w - 2, p.h - 2, kGoldDark);
}

void PrologueBand(Painter& p, int cell) {
    const Rgb dark{10, 10, 24};
    p.Fill(0, 0, p.w, p.h, dark);
    if (cell == 46220) {  // a frame around the movie (300 x 168 at (212, 112)), stars about
        p.Frame(206, 106, 518, 286, kGoldDark);
        p.Frame(208, 108, 516, 284, kGold);
        Stars(p, 0, 0, 200, p.h, 30, 46220);
        Stars(p, 530, 0, p.w, p.h, 60, 46221);
    } else if (cell == 46221) {
        p.Fill(0, 0, p.w, p.h, Rgb{20, 18, 34});  // plain: the text scrolls over it
    } else {
        p.Fill(0, 0, p.w, 2, kGoldDark);
    }
}

void GameOver(Painter& p) {
    p.Gradient(0, 0, p.w, p.h, Rgb{8, 4, 10}, Rgb{70, 10, 20}, 24);
    Ridge(p, 560, 20, 9, Rgb{20, 8, 12}, p.h);
    // A sword in a grave mound.
    p.Ellipse(512, 600, 120, 30, Rgb{34, 16, 20});
    p.Fill(506, 420, 518, 590, Rgb{120, 120, 130});
    p.Fill(480, 440, 544, 452, Rgb{110, 90, 60});
    p.Fill(508, 400, 516, 440, Rgb{80, 50, 30});
}

void Plate(Painter& p, int x0, int y0, int x1, int y1) { WindowPanel(p, x0, y0, x1, y1, kNavy, kGold, 6); }

// The formation panel (placed at (216, 191)): the battle grid's central 8 x 8
// cells in their perspective, 96 px above the battle's, where the tactics
// screen stands each member, so that every figure stands inside the cell
// drawn for it and the pointer picks the cell it is over.
void FormationGrid(Painter& p) {
    constexpr int kPanelX = 216, kPanelY = 191, kLift = 96, kFirst = 4, kLast = 12;
    Backdrop(p, Rgb{26, 32, 70});
    auto at = [&](int r, int c) {
        const ScreenPoint s = GridPoint(r, c);
        return Point{s.x - kPanelX, s.y - kLift - kPanelY};
    };
    const Rgb cells[2] = {Rgb{40, 50, 96}, Rgb{52, 64, 112}};
    for (int r = kFirst; r < kLast; ++r)
        for (int c = kFirst; c < kLast; ++c)
            p.Polygon({at(r, c), at(r, c + 1), at(r + 1, c + 1), at(r + 1, c)}, cells[(r + c) % 2]);
    const Rgb line = Shade(kGold, 90);
    for (int r = kFirst; r <= kLast; ++r) p.HLine(at(r, kFirst).x, at(r, kLast).x + 1, at(r, kFirst).y, line);
    for (int c = kFirst; c <= kLast; ++c)
        for (int r = kFirst; r < kLast; ++r) p.Line(at(r, c).x, at(r, c).y, at(r + 1, c).x, at(r + 1, c).y, line);
}

}  // namespace

int DrawInterfaceArt(Painter& p, int cell, const ArtContext& context) {
    if (cell <= 2 || cell == 46214) {
        Plate(p, 0, 0, p.w, p.h);
        return 1;
    }
    if (In(cell, 3, 8)) return BalloonTail(p, cell), 1;
    if (In(cell, 9, 11)) return DifficultyIcon(p, cell - 8), 1;
    if (In(cell, 12, 14)) {
        DrawSymbol(p, cell == 12 ? Symbol::Star : cell == 13 ? Symbol::Gem : Symbol::Heart, 0, 0, 16);
        p.Outline(0, 0, p.w, p.h, kInk);
        return 1;
    }
    if (In(cell, 15, 17)) return TitleBackground(p, cell - 15), 1;
    if (In(cell, 18, 41)) return SaveAnimation(p, cell), 1;
    if (In(cell, 2098, 2137)) return NumberDigit(p, cell), 1;
    if (In(cell, 2898, 2930)) {
        const int state = cell >= 2920 ? 2 : cell >= 2909 ? 1 : 0;
        const int first = state == 2 ? 2920 : state == 1 ? 2909 : 2898;
        CommandButton(p, state, cell == first ? -1 : cell - first - 1);
        return 1;
    }
    if (In(cell, 2931, 2934)) {
        const bool lit = cell >= 2933;
        RoundButton(p, lit ? Rgb{200, 150, 40} : Rgb{40, 58, 130}, lit ? Rgb{255, 236, 130} : Rgb{170, 180, 220});
        const bool previous = cell % 2 == 1;
        DrawSymbol(p, previous ? Symbol::ArrowN : Symbol::ArrowS, 6, 6, 16, lit ? 30 : 100);
        return 1;
    }
    if (In(cell, 2935, 2946)) return FieldButton(p, cell), 1;
    if (In(cell, 2947, 2950)) return Backdrop(p, cell == 2949 ? Rgb{40, 30, 24} : Rgb{26, 32, 70}), 1;
    if (cell == 2951) {  // letter paper
        p.Fill(4, 4, p.w - 4, p.h - 4, Rgb{232, 216, 176});
        p.Frame(4, 4, p.w - 4, p.h - 4, Rgb{150, 120, 70});
        p.Fill(0, 0, p.w, 10, Rgb{200, 176, 126}), p.Fill(0, p.h - 10, p.w, p.h, Rgb{200, 176, 126});
        p.Fill(0, 2, p.w, 4, Rgb{160, 130, 80}), p.Fill(0, p.h - 4, p.w, p.h - 2, Rgb{160, 130, 80});
        return 1;
    }
    if (cell == 2952) return BarBackground(p, 28), 1;
    if (cell == 2953 || cell == 2955) return BarBackground(p, 60), 1;
    if (cell == 2954) return TopInfoBar(p), 1;
    if (In(cell, 2956, 2958)) return StripPiece(p, cell - 2956), 1;
    if (In(cell, 2959, 2960)) return Backdrop(p, Rgb{40, 30, 24}), 1;
    if (cell == 2961) return Plate(p, 0, 0, p.w, p.h), 1;
    if (cell == 2962) return FormationGrid(p), 1;
    if (In(cell, 2963, 2995)) return ItemIcon(p, cell), 1;
    if (In(cell, 2996, 3041)) return Pointer(p, cell), 1;
    if (In(cell, 3042, 3050)) return MapMarker(p, cell), 1;
    if (In(cell, 3051, 3059)) return ConditionIcon(p, cell), 1;
    if (In(cell, 3060, 3084)) return CommandIcon(p, cell), 1;
    if (In(cell, 3085, 3101)) return FontIcon(p, cell), 1;
    if (In(cell, 3132, 3185)) return PopupButton(p, (cell - 3132) / 3, (cell - 3132) % 3, context), 1;
    if (In(cell, 3186, 3191)) return Chest(p, cell - 3186, false), 1;
    if (In(cell, 46225, 46230)) return Chest(p, cell - 46225, true), 1;
    if (In(cell, 46187, 46189)) return WardIcon(p, cell - 46187), 1;
    if (In(cell, 46190, 46205)) return NextCursor(p, cell), 1;
    if (In(cell, 46206, 46213)) return LevelUpFlash(p, cell - 46206), 1;
    if (cell == 48436) return 1;  // spare: empty
    if (In(cell, 46215, 46216) || cell == 46223) return p.Fill(0, 0, p.w, p.h, Rgb{16, 16, 24}), 1;  // opaque spares: dark
    if (In(cell, 46217, 46219)) return Backdrop(p, Rgb{30, 40, 40}), 1;
    if (In(cell, 46220, 46222)) return PrologueBand(p, cell), 1;
    if (cell == 46224) return GameOver(p), 1;
    if (In(cell, 46231, 46232) || In(cell, 48030, 48031)) return Gauge(p, cell), 1;
    if (cell == 47997) return ClockIcon(p), 1;
    if (In(cell, 47998, 48029)) return TimeOfDay(p, cell - 47998), 1;
    if (In(cell, 48032, 48049)) return TitlePlate(p, cell - 48032, context), 1;
    return 0;
}
