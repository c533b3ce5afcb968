// Every line the sample data shows fits the window that shows it, so that
// each break stands where the data put it (between phrases) and never where
// a window's wrap cuts a word. Each text is expanded as the game expands it,
// with every name at the longest it can be and every speech mark in each
// manner of speech; the window's own wrap must then add no break, and no
// line that holds a name at its longest may run past the window's
// characters (a closing mark the wrap lets hang past a full line stands
// outside them: "見張り台から降りてきた老騎士　エリドゥゼが、話しかけてきた。"
// was 30 characters in a window of 29): the
// message window (its size chosen from the text, or the tavern's large
// one), the letters, the journal of rumours heard, the prologue and the
// ending's rolls, the chronicle, the item detail panel (the weapon and item
// descriptions). Texts shown without a wrap (the staff roll, the collections'
// and the encyclopedia's lines) fit their fields and their roll.
//
// Each source of texts is a row of kSources; a new source is a new row.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "events/script_language.h"
#include "gamedata/rand_msg.h"
#include "gendata/chara_data.h"
#include "gendata/collection_data.h"
#include "gendata/event_data.h"
#include "gendata/item_data.h"
#include "gendata/rand_msg_data.h"
#include "gendata/scenario_data.h"
#include "meta/chronicle.h"
#include "meta/collection_records.h"
#include "meta/name_entry.h"
#include "platform/cp932.h"
#include "platform/word_wrap.h"
#include "script_reading.h"
#include "support/test_support.h"
#include "ui/list_pages.h"
#include "ui/message_window.h"
#include "ui/speech_marks.h"
#include "worldgen/event_table.h"
#include "worldgen/scenario.h"

namespace {

// --- The longest names --------------------------------------------------------------

// A name of `bytes` bytes of full-width characters.
std::string NameOf(size_t bytes) {
    std::string name;
    while (name.size() + 2 <= bytes) name += "〇";
    return name;
}

// The hero's name as the name entry takes it; every other name the world
// build makes is as long at most: a character's (its name field), a town's
// (seven characters and "の町"), a dungeon's (six, "の" and a word of two),
// a land's (six and a word of three).
const std::string kLongestName = NameOf(kNameMaxBytes);
static_assert(kNameMaxBytes == 18);
// An occasion's name ("エリア進入（１→２）").
const std::string kLongestOccasion = NameOf(20);

// A kingdom's name as the sample writes it, its mark (①-④ seven random
// characters, ⑤-⑧ nine) given its longest.
std::string KingdomName(const char* field, size_t size) {
    std::string name(Cp932FieldText(field, size));
    static const char* const kMarks[8] = {"①", "②", "③", "④", "⑤", "⑥", "⑦", "⑧"};
    for (int m = 0; m < 8; ++m)
        for (size_t at = name.find(kMarks[m]); at != std::string::npos; at = name.find(kMarks[m]))
            name.replace(at, 2, NameOf(m < 4 ? 14 : 18));
    return name;
}

// What the names of a sample stand for at their longest.
struct SampleNames {
    std::string land[kScenarioPlaceCount];    // $nm_lnd, ○n: the map's name
    std::string second[kScenarioPlaceCount];  // $nm_are, □n
    std::string castle;                       // $nm_csl, ■
    std::vector<std::string> evidence;        // $nm_itm
};

SampleNames NamesOf(const Scenario& s) {
    SampleNames names;
    for (int w = 0; w < kScenarioPlaceCount; ++w) {
        const SinaPlaceHead& head = s.places[w].head;
        names.land[w] = KingdomName(head.name, sizeof head.name) + "王国";
        names.second[w] = KingdomName(head.secondName, sizeof head.secondName);
    }
    names.castle = KingdomName(s.places[0].head.name, sizeof s.places[0].head.name) + "城";
    for (const SinaEvidence& e : s.events.evidence) names.evidence.emplace_back(Cp932FieldText(e.name, sizeof e.name));
    return names;
}

// What a script's variables stand for: a sample's names, and every other
// name the world build makes (the hero's, a place's, a character's) as
// long as `name`.
struct Expansion {
    const SampleNames* sample = nullptr;
    std::string name;
};

ScriptNames NamesFor(const Expansion* e) {
    ScriptNames names;
    names.context = const_cast<Expansion*>(e);
    names.stepPlace = [](void* c, int, std::string* out) { out->append(static_cast<const Expansion*>(c)->name); };
    names.stepOccurrence = [](void*, int, std::string* out) { out->append(kLongestOccasion); };
    names.actorName = [](void* c, int, int, std::string* out) { out->append(static_cast<const Expansion*>(c)->name); };
    names.memberName = [](void* c, int, std::string* out) { out->append(static_cast<const Expansion*>(c)->name); };
    names.worldName = [](void* context, ScriptVariable variable, int argument, std::string* out) {
        const auto* e = static_cast<const Expansion*>(context);
        const SampleNames* s = e->sample;
        const int w = std::clamp(argument - 1, 0, kScenarioPlaceCount - 1);
        switch (variable) {
        case VAR_NM_LND: out->append(s ? s->land[w] : e->name); break;
        case VAR_NM_ARE: out->append(s ? s->second[w] : e->name); break;
        case VAR_NM_CSL: out->append(s ? s->castle : e->name); break;
        case VAR_NM_ITM:
            out->append(s && argument >= 1 && argument <= static_cast<int>(s->evidence.size())
                            ? s->evidence[static_cast<size_t>(argument - 1)]
                            : NameOf(22));
            break;
        default: out->append(e->name); break;
        }
    };
    return names;
}

// Every name at its longest, and at its shortest (a window's size is chosen
// from the whole text: a shorter one may be drawn narrower).
std::vector<Expansion> Expansions(const SampleNames* sample) { return {{sample, kLongestName}, {sample, NameOf(2)}}; }

// The text said in each manner of speech (narration: the first), with the
// leader's name; ⑥ also as a heroine is called.
std::vector<std::string> Spoken(const std::string& text, bool speaker, const std::string& leader = kLongestName) {
    std::vector<std::string> out;
    const int styles = speaker ? kSpeechStyleCount : 1;
    for (int style = 1; style <= styles; ++style)
        for (bool sister : {false, true}) {
            std::string said;
            for (size_t i = 0; i < text.size(); i += IsCp932LeadByte(static_cast<uint8_t>(text[i])) ? 2 : 1) {
                if (!IsSpeechMark(text.c_str() + i)) {
                    said.append(text, i, IsCp932LeadByte(static_cast<uint8_t>(text[i])) ? 2 : 1);
                    continue;
                }
                const int mark = SpeechMarkIndex(text.c_str() + i);
                if (mark == kLeaderNameMark) said += leader;
                else if (mark == kPlayerAddressMark && sister) said += SisterWords[style - 1];
                else said += SpeechStyleWords[style - 1][mark - 1];
            }
            out.push_back(said);
        }
    return out;
}

// --- The windows ----------------------------------------------------------------------

enum class Window {
    Message,  // the message window, its size chosen from the text
    Tavern,   // the message window at its large size
    Letter,   // a letter's body: 40 bytes a line
    Journal,  // the journal of rumours heard: the speaker, then 40 bytes a line
    Prologue, // 48 bytes a line, a closing mark kept on its line
    Roll,     // the ending's rolls: 48 bytes a line
    Panel,    // the item detail panel's description
};

const char* WindowName(Window w) {
    switch (w) {
    case Window::Message: return "the message window";
    case Window::Tavern: return "the tavern's message window";
    case Window::Letter: return "a letter";
    case Window::Journal: return "the journal";
    case Window::Prologue: return "the prologue";
    case Window::Roll: return "the ending's roll";
    case Window::Panel: return "the item detail panel";
    }
    return "";
}

size_t Breaks(std::string_view text) {
    while (text.ends_with("\r\n")) text.remove_suffix(2);
    size_t n = 0;
    for (size_t at = text.find("\r\n"); at != std::string_view::npos; at = text.find("\r\n", at + 2)) ++n;
    return n;
}

// The text as the window shows it.
std::string Shown(const std::string& text, Window w) {
    switch (w) {
    case Window::Message: return MessageWindowText(text.c_str(), MESSAGE_SIZE_AUTO);
    case Window::Tavern: return MessageWindowText(text.c_str(), MESSAGE_SIZE_LARGE);
    case Window::Letter: return WrapTextString(text, 40);
    case Window::Journal: {
        const size_t split = text.find("\r\n");
        if (split == std::string::npos) return "(no speaker: the journal shows nothing) " + text;
        return text.substr(0, split + 2) + WrapTextString(text.substr(split + 2), 40);
    }
    case Window::Prologue: return WrapTextKeepingClosingMarks(text, 48);
    case Window::Roll: return WrapTextString(text, 48);
    case Window::Panel: return WrapTextString(text, kItemDescriptionLineBytes);
    }
    return text;
}

// The bytes a line holds in the window.
size_t LineBytes(const std::string& text, Window w) {
    switch (w) {
    case Window::Message: return static_cast<size_t>(MessageWindowWrapBytes(text.c_str(), MESSAGE_SIZE_AUTO));
    case Window::Tavern: return 58;
    case Window::Letter:
    case Window::Journal: return 40;
    case Window::Prologue:
    case Window::Roll: return 48;
    case Window::Panel: return kItemDescriptionLineBytes;
    }
    return 0;
}

// The longest line as shown that holds a name at its longest, in bytes: a
// closing mark the wrap lets hang past the line's end counts (it stands
// outside the window's characters).
size_t LongestNamedLine(std::string_view shown) {
    size_t longest = 0;
    for (;;) {
        const size_t at = shown.find("\r\n");
        const std::string_view line = shown.substr(0, at);
        if (line.find(kLongestName) != std::string_view::npos) longest = std::max(longest, line.size());
        if (at == std::string_view::npos) return longest;
        shown.remove_prefix(at + 2);
    }
}

// Empty when the window shows the text with its own breaks only and every
// line that holds a name at its longest within the window's characters;
// else the text as shown.
std::string BreakFault(const std::string& text, Window w) {
    const std::string shown = Shown(text, w);
    const size_t from = w == Window::Journal && shown.find("\r\n") != std::string::npos ? shown.find("\r\n") + 2 : 0;
    if (Breaks(shown) == Breaks(text) && shown.rfind("(no speaker", 0) != 0 &&
        LongestNamedLine(std::string_view(shown).substr(from)) <= LineBytes(text, w))
        return "";
    std::string lines = Cp932ToUtf8(shown);
    for (size_t at = lines.find("\r\n"); at != std::string::npos; at = lines.find("\r\n")) lines.replace(at, 2, " / ");
    return lines;
}

// --- The texts ------------------------------------------------------------------------

struct ShownText {
    std::string where;
    std::string text;
    Window window;
};

struct Collected {
    std::vector<ShownText> texts;
    std::vector<std::string> faults;  // texts that do not even expand
};

// Every message of a script, expanded and said in each manner of speech.
void AddScript(const std::string& script, const ScriptPolicy& policy, const SampleNames* sample,
               const std::string& where, Collected* out) {
    ScriptLines lines;
    lines.Load(script, policy);
    for (int i = 0; i < lines.Count(); ++i) {
        const ScriptCommand c = lines.Command(i);
        if (c != CMD_MS && c != CMD_LT) continue;
        const std::string& line = lines.Line(i);
        ScriptMessageArgs args;
        const std::string_view after = std::string_view(line).substr(3);
        if (!(c == CMD_MS ? ParseMessageArgs(after, policy, &args, nullptr)
                          : ParseLetterArgs(after, policy, &args, nullptr)))
            continue;  // the script tests say so
        for (const Expansion& e : Expansions(sample)) {
            std::string text, why;
            if (!ExpandMessage(policy, args.message, NamesFor(&e), &text, &why)) {
                out->faults.push_back(where + ": " + Cp932ToUtf8(line) + ": " + why);
                break;
            }
            const bool speaker = c == CMD_LT || args.who != 0;
            for (const std::string& said : Spoken(text, speaker, e.name))
                out->texts.push_back({where, said, c == CMD_MS ? Window::Message : Window::Letter});
        }
    }
}

void SideEvents(Collected* out) {
    const std::vector<EventRecord> table = BuildEventTable();
    for (size_t n = 0; n < table.size(); ++n)
        for (int k = 0; k < table[n].head.stepCount; ++k) {
            const EventEntry& step = table[n].steps[static_cast<size_t>(k)];
            const std::string where = "event " + std::to_string(n) + " step " + std::to_string(k + 1);
            AddScript(step.script1, kSideScriptPolicy, nullptr, where, out);
            AddScript(step.script2, kSideScriptPolicy, nullptr, where + " (second script)", out);
        }
}

void ScenarioLines(Collected* out) {
    for (int n = 0; n < kSampleScenarioCount; ++n) {
        const Scenario s = BuildSampleScenario(n);
        const SampleNames names = NamesOf(s);
        for (int k = 0; k < kScenarioEventListCount; ++k)
            for (const SinaGroup& event : s.events.lists[k])
                for (size_t i = 0; i < event.steps.size(); ++i) {
                    const std::string where = "scenario " + std::to_string(n) + " line " + std::to_string(k) +
                                              " step " + std::to_string(i + 1);
                    AddScript(event.steps[i].script1, kEventScriptPolicy, &names, where, out);
                    AddScript(event.steps[i].script2, kEventScriptPolicy, &names, where + " (second script)", out);
                }
    }
}

// The marks of the scenario's texts (the intro keeps ★ for the prologue
// screen, which puts the hero's name there), at their longest.
std::string ExpandTextMarksLongest(std::string text, const SampleNames& names) {
    auto replace = [&](const std::string& mark, const std::string& name) {
        for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + name.size()))
            text.replace(at, mark.size(), name);
    };
    static const char* const kDigits[4] = {"１", "２", "３", "４"};
    for (int w = 0; w < 4; ++w) replace(std::string("○") + kDigits[w], names.land[w]);
    for (int w = 0; w < 4; ++w) replace(std::string("□") + kDigits[w], names.second[w]);
    replace("■", names.castle);
    for (const char* mark : {"△", "▽", "▲", "▼", "①", "②", "③", "④", "⑤", "⑥", "⑦", "⑧", "⑨", "⑩", "⑪", "⑫", "⑬",
                             "★", "●"})
        replace(mark, kLongestName);
    replace("○", "達");
    return text;
}

void ScenarioTexts(Collected* out) {
    for (int n = 0; n < kSampleScenarioCount; ++n) {
        const Scenario s = BuildSampleScenario(n);
        const SampleNames names = NamesOf(s);
        const std::string where = "scenario " + std::to_string(n);
        out->texts.push_back({where + " intro", ExpandTextMarksLongest(s.intro, names), Window::Prologue});
        for (size_t i = 0; i < s.texts.size(); ++i)
            out->texts.push_back({where + " text " + std::to_string(i), ExpandTextMarksLongest(s.texts[i], names),
                                  Window::Roll});
        // The chronicle's entries of the roads the lines open, with the
        // kingdoms' names.
        for (int k = 0; k < kScenarioEventListCount; ++k)
            for (const SinaGroup& event : s.events.lists[k])
                for (const SinaEventEntry& step : event.steps) {
                    static const struct {
                        const char* command;
                        int entry;
                    } kRoads[] = {{"\\eap_mnt(", 11}, {"\\eap_brc(", 12}, {"\\eap_shr(", 13}, {"\\eap_brg(", 14}};
                    for (const auto& road : kRoads) {
                        const size_t at = step.script1.find(road.command);
                        if (at == std::string::npos) continue;
                        std::string entry = std::string("暦") + NameOf(40) + "\r\n" + kChronicleTemplates[road.entry];
                        const int code = std::atoi(step.script1.c_str() + at + std::strlen(road.command));
                        const int a = code / 3, b = code % 3 < a ? code % 3 : code % 3 + 1;
                        for (const auto& [mark, w] : {std::pair{"●", a}, std::pair{"×", b}})
                            for (size_t m = entry.find(mark); m != std::string::npos; m = entry.find(mark))
                                entry.replace(m, 2, names.land[std::clamp(w, 0, 3)]);
                        out->texts.push_back({where + " line " + std::to_string(k) + " chronicle", entry, Window::Roll});
                    }
                }
    }
}

// The rumours of each side event, filled for its slot: the tavern's, told by
// a patron in its manner of speech; the three story lines also in the
// journal; the words of the event's character met on the road; a letter.
// An event no slot draws is never told of, and its record is empty.
void Rumours(Collected* out) {
    const std::vector<RandMsgRecord> table = BuildRandMsgTable();
    for (size_t n = 0; n < table.size(); ++n)
        for (int line = 0; line < kRandMsgTexts && IsSampleEventDrawn(static_cast<int>(n)); ++line) {
            const std::string where = "rumour " + std::to_string(n) + " line " + std::to_string(line);
            const std::string raw(Cp932FieldText(table[n].texts[line], kRandMsgTextSize));
            for (const Expansion& e : Expansions(nullptr)) {
                std::string text, why;
                if (!ExpandMessage(kSideScriptPolicy, raw + ")", NamesFor(&e), &text, &why)) {
                    out->faults.push_back(where + ": " + Cp932ToUtf8(raw) + ": " + why);
                    break;
                }
                for (const std::string& said : Spoken(text, true, e.name)) {
                    if (line <= 7) out->texts.push_back({where, said, Window::Tavern});
                    if (line >= 5 && line <= 7) out->texts.push_back({where, said, Window::Journal});
                    if (line == 8) out->texts.push_back({where, said, Window::Message});
                    if (line == 9) out->texts.push_back({where, said, Window::Letter});
                }
            }
        }
}

// The descriptions of the weapon and item tables, in the detail panel.
void Descriptions(Collected* out) {
    for (const WeaponRecord& w : BuildWeaponTable())
        out->texts.push_back({"weapon " + std::to_string(w.number),
                              std::string(Cp932FieldText(w.description, sizeof w.description)), Window::Panel});
    for (const ItemRecord& r : BuildItemTable())
        out->texts.push_back({"item " + std::to_string(r.number),
                              std::string(Cp932FieldText(r.description, sizeof r.description)), Window::Panel});
}

using Source = void (*)(Collected*);
const struct {
    const char* name;
    Source collect;
} kSources[] = {
    {"the side events", SideEvents},
    {"the scenarios' event lines", ScenarioLines},
    {"the scenarios' texts and chronicle", ScenarioTexts},
    {"the rumours", Rumours},
    {"the weapon and item descriptions", Descriptions},
};

TEST(SampleTextWidths, EveryLineFitsTheWindowThatShowsIt) {
    for (const auto& source : kSources) {
        Collected c;
        source.collect(&c);
        EXPECT_FALSE(c.texts.empty()) << source.name;
        for (const std::string& fault : c.faults) ADD_FAILURE() << source.name << ": " << fault;
        int broken = 0;
        std::set<std::pair<std::string, Window>> seen;
        for (const ShownText& t : c.texts) {
            if (!seen.insert({t.text, t.window}).second) continue;
            const std::string fault = BreakFault(t.text, t.window);
            if (fault.empty()) continue;
            if (++broken <= 12) ADD_FAILURE() << t.where << " in " << WindowName(t.window) << ": " << fault;
        }
        EXPECT_EQ(broken, 0) << source.name << ": texts broken by their window's wrap";
    }
}

// --- Texts shown without a wrap -------------------------------------------------------

// The staff roll is centred on its first line: every line is as wide.
TEST(SampleTextWidths, TheStaffRollIsCentredOnLinesOfOneWidth) {
    std::ifstream in(std::filesystem::path(GeneratedGameRootPath()) / "Data" / "Stuff.dat", std::ios::binary);
    ASSERT_TRUE(in);
    const std::string roll((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(roll.ends_with("\r\n"));
    size_t width = std::string::npos;
    for (size_t start = 0, end; (end = roll.find("\r\n", start)) != std::string::npos; start = end + 2) {
        if (width == std::string::npos) width = end - start;
        EXPECT_EQ(end - start, width) << Cp932ToUtf8(roll.substr(start, end - start));
    }
}

// The collections' lines stand one to a row, each whole in its field: the
// event footprints', and the encyclopedia's description, place and activity.
TEST(SampleTextWidths, TheCollectionsLinesFitTheirFields) {
    const std::vector<CharaTemplate> templates = BuildCharaTemplates();
    for (const ZukanRecord& record : BuildZukanRecords(templates)) {
        const std::string name(Cp932FieldText(record.name, sizeof record.name));
        const auto whole = [&](const std::string& text) {
            // Stored cut at the field's end, it would fill the field.
            return text.size() + 1 < kZukanLineSize && text.find("\r\n") == std::string::npos;
        };
        for (int k = 0; k < kZukanLineCount; ++k)
            EXPECT_TRUE(whole(std::string(Cp932FieldText(record.lines[k], kZukanLineSize))))
                << Cp932ToUtf8(name) << " line " << k;
        EXPECT_LT(Cp932FieldText(record.place, sizeof record.place).size() + 1, sizeof record.place) << Cp932ToUtf8(name);
        EXPECT_LT(Cp932FieldText(record.activity, sizeof record.activity).size() + 1, sizeof record.activity)
            << Cp932ToUtf8(name);
    }
    for (int n = 0; n < kEventRecordCount; ++n) {
        const EventFootprintText text = DescribeSampleEvent(n);
        EXPECT_LT(text.name.size(), sizeof(EvFtMkRecord::name)) << n;
        for (const std::string& line : text.lines) {
            EXPECT_LT(line.size(), size_t{kEvFtMkLineSize}) << n << ": " << Cp932ToUtf8(line);
            EXPECT_EQ(line.find("\r\n"), std::string::npos) << n;
        }
    }
}

}  // namespace
