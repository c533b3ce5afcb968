#include "worldgen/katakana_names.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "platform/game_rand.h"

namespace {

// A character as its two Shift-JIS bytes, lead byte in the high half.
using Kana = uint16_t;

constexpr Kana kLongVowel = 0x815B;  // ー
constexpr Kana kN = 0x8393;          // ン
constexpr Kana kU = 0x8345;          // ウ
constexpr Kana kMa = 0x837D;         // マ

constexpr int kRowCount = 6;
constexpr int kColumnCount = 16;
constexpr int kColumnDraws = 30;

// Allowed columns per syllable row: mode 0 at every position, mode 1 before
// the last position, mode 1 at the last position. Bit v allows column v.
constexpr uint16_t kRowMasks[3][kRowCount] = {
    {0x0ABF, 0x1058, 0x83D0, 0x5123, 0x807C, 0x1000},
    {0x2000, 0x0000, 0x0030, 0x1003, 0x807C, 0x1000},
    {0x2000, 0x0000, 0x0030, 0x0003, 0x8040, 0x1000},
};

// Row u, column v: a window of 16 katakana counted down from the row's top;
// rows from 4 on step over trail byte 0x7F, which is no character.
Kana SyllableAt(int u, int v) {
    const int trail = (u < 4 ? 0x4E : 0x4F) + 16 * u - v;
    return static_cast<Kana>(0x8300 | trail);
}

struct Sound {
    Kana first;
    Kana second;
};
// ファ フォ フォ フィ ディ トゥ ドゥ ヴェ シェ ジェ キャ シャ リャ リュ キュ シュ
constexpr Sound kSounds[16] = {
    {0x8374, 0x8340}, {0x8374, 0x8348}, {0x8374, 0x8348}, {0x8374, 0x8342},
    {0x8366, 0x8342}, {0x8367, 0x8344}, {0x8368, 0x8344}, {0x8394, 0x8346},
    {0x8356, 0x8346}, {0x8357, 0x8346}, {0x834C, 0x8383}, {0x8356, 0x8383},
    {0x838A, 0x8383}, {0x838A, 0x8385}, {0x834C, 0x8385}, {0x8356, 0x8385},
};

// The function has no natural bound on redone positions: each row but row 1
// of mode 1 allows a column, so a position comes out in a few draws. The
// bound only keeps a broken stream from hanging the build; a name that
// reaches it is finished with "ア".
constexpr int kMaxRedos = 100000;
constexpr Kana kFallback = 0x8341;  // ア

void Put(char* out, int i, Kana k) {
    out[2 * i] = static_cast<char>(k >> 8);
    out[2 * i + 1] = static_cast<char>(k & 0xFF);
}

}  // namespace

void BuildRandomKatakanaName(char* out, int mode, int n) {
    if (mode > 1 || mode < 0) mode = 0;
    Kana written[64];
    auto prev = [&](int i) { return i > 0 ? written[(i - 1) % 64] : Kana{0}; };
    auto write = [&](int i, Kana k) {
        written[i % 64] = k;
        Put(out, i, k);
    };
    int redos = 0;
    int i = 0;
    while (i < n) {
        if (++redos > kMaxRedos) {
            write(i++, kFallback);
            continue;
        }
        // A two-character sound, never at the last position. Only a
        // syllable is taken back for repeating the character before it: a
        // sound is written as drawn ("キキャ").
        if (i < n - 1 && Rand() % 100 > (n == 2 ? 95 : 75)) {
            const Sound& s = kSounds[mode == 0 ? Rand() % 16 : Rand() % 5];
            write(i, s.first);
            write(i + 1, s.second);
            i += 2;
            continue;
        }
        if (i > 0 && Rand() % 10 >= 8 && prev(i) != kLongVowel && prev(i) != kN) {
            write(i++, kLongVowel);
            continue;
        }
        const int u = Rand() % kRowCount;
        const int column = mode == 0 ? 0 : (i >= n - 1 ? 2 : 1);
        const uint16_t mask = kRowMasks[column][u];
        int v = -1;
        for (int draw = 0; draw < kColumnDraws; ++draw) {
            const int c = Rand() % kColumnCount;
            if (mask & (1u << c)) {
                v = c;
                break;
            }
        }
        if (v < 0) continue;  // no column came up: the position is redone
        const Kana k = SyllableAt(u, v);
        if ((k == kN && i == 0) || k == prev(i) || (k == kN && (prev(i) == kU || prev(i) == kMa))) continue;
        write(i++, k);
    }
}

std::string MakeRandomKatakanaName(int mode, int n) {
    if (n <= 0) return {};
    std::string name(static_cast<size_t>(2 * n), '\0');
    BuildRandomKatakanaName(name.data(), mode, n);
    return name;
}

namespace {

// Everyday words the syllable tables can spell: loan words, animals, food,
// things, and a few rude ones. Narrow literals are Shift-JIS.
const char* const kCommonWords[] = {
    // Two letters.
    "キー", "オー", "ウー", "ミー", "カー", "エロ", "カス", "ガス", "ガム", "パン", "ペン", "ビル", "ビン", "ミス",
    "キス", "ダム", "ラム", "リス", "イス", "ウニ", "トラ", "クマ", "イカ", "エビ", "カニ", "ダニ", "セミ", "マス",
    "コイ", "トロ", "ナン", "ラマ", "ニラ", "ビラ", "キロ", "ミリ", "ドル", "テロ", "コマ", "ガキ", "オス", "パス",
    "ロス", "アマ", "ミニ", "ファン", "ドコ", "コレ", "ドレ", "ダレ", "ナニ", "イマ", "ウマ", "トリ", "カミ", "テキ",
    "カゼ", "ウミ", "マド", "イエ", "ムラ", "クニ", "クロ", "キン", "ギン", "ドク", "ゼロ", "テン", "オレ", "カレ",
    "ドウ", "オニ",
    // Three letters and more.
    "コンマ", "コイン", "ガイド", "テスト", "ミルク", "マスク", "マイク", "リスク", "ダンス", "パンダ", "トマト",
    "ドリル", "イルカ", "ビール", "プール", "ルール", "カレー", "スキー", "テニス", "デスク", "コード", "ロード",
    "ガード", "カード", "カート", "ドラマ", "ドライ", "ライト", "ペダル", "ダイス", "スイカ", "クラス", "ガラス",
    "ドレス", "マリン", "プリン", "セロリ", "ミント", "スープ", "ライス", "ライム", "ルビー", "パール", "オイル",
    "ロープ", "ランプ", "テント", "トイレ", "ドラム", "テレビ", "ビデオ", "マウス", "インク", "ペンキ", "キリン",
    "ラクダ", "カラス", "オウム", "インコ", "カエル", "ミカン", "コーラ", "ゼリー", "イクラ", "マロン", "アルミ",
    "マニア", "エラー", "ビーム", "レース", "マスト", "コース", "エース", "デート", "ルーム", "ランド", "ドクロ",
    "ミイラ", "リスト", "セール", "ビキニ", "イエス", "スプーン", "フォーク", "ペンギン", "ライオン", "カマキリ",
    "アラーム", "フィルム", "ディナー", "ファイル", "ディスコ", "キャンプ", "スーパー", "デパート", "クリーム",
    "カーテン", "ウイルス", "テキスト", "カクテル", "スカート", "キャンディ", "ファミリー", "フォーラム", "カガミ",
    "コトリ", "ミドリ", "カミナリ", "オトコ", "ムスコ",
};

}  // namespace

bool ReadsAsCommonWord(std::string_view katakana) {
    return std::any_of(std::begin(kCommonWords), std::end(kCommonWords),
                       [&](const char* word) { return katakana == word; });
}
