#include "engine/sheet.h"

#include "engine/library.h"
#include "engine/params.h"
#include "support/own_rudiment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace plok {
namespace {

using test::ownRudiment;

// The sheet of one loop of a notation text.
Sheet sheetOfText(const char* text, std::int32_t perBeat = 4, double rate = 1.0,
                  Keys keys = Keys{}) {
    SheetInfo info;
    info.title = "test";
    info.rate = rate;
    info.keys = keys;
    return writeSheet({*ownRudiment(text, perBeat)}, info);
}

std::string first(const std::string& text, const std::string& pattern) {
    std::smatch match;
    return std::regex_search(text, match, std::regex(pattern)) ? match[1].str() : "";
}

int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// The rhythm of a sheet, one word a note: "g" for a grace, "+" for a note of a chord, n (note)
// or r (rest) with the value (4 a quarter, 8 an eighth, ...) and its dots, "/3:2" for a tuplet's
// ratio; "|" between measures, "~" before the feet's layer, and each new time signature; "^N"
// where loop N is marked to start ("^N@D" D divisions after the next note's start), ":" for a
// dashed barline.
std::string rhythm(const std::string& xml) {
    static const std::regex kElement(
        R"(<measure number|<time><beats>(\d+)</beats><beat-type>(\d+)<|<backup>|<note>(.*?)</note>)"
        R"(|<words font-size="8">loop (\d+)</words></direction-type>(?:<offset>(\d+)</offset>)?)"
        R"(|<bar-style>dashed</bar-style>)");
    static const char* const kTypes[][2] = {{"whole", "1"},  {"half", "2"},    {"quarter", "4"},
                                            {"eighth", "8"}, {"16th", "16"},   {"32nd", "32"},
                                            {"64th", "64"},  {"128th", "128"}, {"256th", "256"}};
    std::string out;
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), kElement);
         it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        const std::string whole = m[0].str();
        std::string word;
        if (whole.rfind("<measure", 0) == 0) {
            word = out.empty() ? "" : "|";
        } else if (m[1].matched) {
            word = m[1].str() + "/" + m[2].str();
        } else if (whole == "<backup>") {
            word = "~";
        } else if (m[4].matched) {
            word = "^" + m[4].str() + (m[5].matched ? "@" + m[5].str() : "");
        } else if (whole.find("dashed") != std::string::npos) {
            word = ":";
        } else {
            const std::string note = m[3].str();
            if (note.find("<grace") != std::string::npos) word += "g";
            if (note.find("<chord/>") != std::string::npos) word += "+";
            word += note.find("<rest/>") != std::string::npos ? "r" : "n";
            const std::string type = first(note, "<type>([^<]*)</type>");
            for (const auto& [name, digits] : kTypes)
                if (type == name) word += digits;
            for (int d = count(note, "<dot/>"); d > 0; --d)
                word += ".";
            const std::string actual = first(note, "<actual-notes>(\\d+)<");
            if (!actual.empty()) word += "/" + actual + ":" + first(note, "<normal-notes>(\\d+)<");
        }
        if (word.empty()) continue;
        out += (out.empty() ? "" : " ") + word;
    }
    return out;
}

TEST(Sheet, MeasuresAndValuesFollowTheLoop) {
    struct Case {
        const char* text;
        std::int32_t perBeat;
        double rate;
        const char* rhythm;
    };
    const Case cases[] = {
        {"R L R L", 4, 1.0, "1/4 n16 n16 n16 n16"},
        {"R - - L", 4, 1.0, "1/4 n8. n16"},
        {"- R - -", 4, 1.0, "1/4 r16 n8."},
        {"- - - R", 4, 1.0, "1/4 r8. n16"},
        {"- - R -", 4, 1.0, "1/4 r8 n8"},
        {"- - - -", 4, 1.0, "1/4 r4"},
        {"R - - - - L - R", 4, 1.0, "2/4 n4 r16 n8 n16"},
        {"R L", 2, 1.0, "1/4 n8 n8"},
        {"R", 1, 1.0, "1/4 n4"},
        {"R L R L R L R L", 8, 1.0, "1/4 n32 n32 n32 n32 n32 n32 n32 n32"},
        {"R L R L", 4, 2.0, "1/8 n32 n32 n32 n32"},
        {"R L", 4, 0.5, "1/4 n8 n8"},
        // Loops that end off the beat: the smallest denominator that counts them.
        {"R L R", 2, 1.0, "3/8 n8 n8 n8"},
        {"R L R L R", 4, 1.0, "5/16 n16 n16 n16 n16 n16"},
        {"R", 8, 1.0, "1/32 n32"},
        {"R", 16, 1.0, "1/64 n64"},
        // Split steps as the smaller values.
        {"RL R. .L R", 4, 1.0, "1/4 n32 n32 n16. n32 n16"},
        {"RLR", 1, 1.0, "1/4 n8/3:2 n8/3:2 n8/3:2"},
    };
    for (const Case& c : cases) {
        const Sheet sheet = sheetOfText(c.text, c.perBeat, c.rate);
        ASSERT_EQ(sheet.error, "") << c.text;
        EXPECT_EQ(rhythm(sheet.xml), c.rhythm) << c.text << " at " << c.perBeat;
    }
}

TEST(Sheet, LongLoopsAreFourFourMeasuresAndTheRest) {
    // A time signature is written where it changes.
    const struct {
        int beats;
        const char* measures;
    } cases[] = {{1, "1/4"},         {7, "7/4"},      {8, "4/4 |"},
                 {9, "4/4 | | 1/4"}, {12, "4/4 | |"}, {14, "4/4 | | | 2/4"}};
    for (const auto& c : cases) {
        std::string text;
        for (int beat = 0; beat < c.beats; ++beat)
            text += "R ";
        const Sheet sheet = sheetOfText(text.c_str(), 1);
        ASSERT_EQ(sheet.error, "");
        EXPECT_EQ(std::regex_replace(rhythm(sheet.xml), std::regex(" n4"), ""), c.measures)
            << c.beats;
    }
}

TEST(Sheet, StepsPerBeatBecomePlainValuesTripletsOrTuplets) {
    const struct {
        std::int32_t perBeat;
        const char* firstNote;
        int brackets; // tuplet brackets in one beat
    } cases[] = {
        {1, "n4", 0},        {2, "n8", 0},        {3, "n8/3:2", 1},    {4, "n16", 0},
        {5, "n16/5:4", 1},   {6, "n16/3:2", 2},   {7, "n16/7:4", 1},   {8, "n32", 0},
        {9, "n32/9:8", 1},   {10, "n32/10:8", 1}, {11, "n32/11:8", 1}, {12, "n32/3:2", 4},
        {13, "n32/13:8", 1}, {15, "n32/15:8", 1}, {16, "n64", 0},
    };
    for (const auto& c : cases) {
        std::string text;
        for (int step = 0; step < c.perBeat; ++step)
            text += step % 2 ? "L " : "R ";
        const Sheet sheet = sheetOfText(text.c_str(), c.perBeat);
        ASSERT_EQ(sheet.error, "") << c.perBeat;
        const std::string r = rhythm(sheet.xml);
        EXPECT_EQ(r.substr(4, r.find(' ', 4) - 4), c.firstNote) << c.perBeat << ": " << r;
        EXPECT_EQ(count(sheet.xml, "<tuplet type=\"start\""), c.brackets) << c.perBeat;
        EXPECT_EQ(count(sheet.xml, "<tuplet type=\"stop\""), c.brackets) << c.perBeat;
    }
}

TEST(Sheet, AStrokeAloneInATripletIsAPlainValue) {
    // Two strokes a beat at six steps to the beat: eighths, no bracket.
    EXPECT_EQ(rhythm(sheetOfText("R - - L - -", 6).xml), "1/4 n8 n8");
    // A triplet half with a stroke on its start only is a plain eighth.
    EXPECT_EQ(rhythm(sheetOfText("R - - L R L", 6).xml), "1/4 n8 n16/3:2 n16/3:2 n16/3:2");
}

// Loops no measure can end with run on across barlines in whole beats: 4/4, or the meter a few
// loops fill exactly, each loop's start marked, the last measure filled up with rests.
TEST(Sheet, LoopsThatEndOffTheMeasuresRunAcrossBarlines) {
    const struct {
        const char* text;
        std::int32_t perBeat;
        int loops;
        const char* rhythm;
    } cases[] = {
        // Three loops of 2/3 beat: two beats, the loops' starts inside the triplets.
        {"R L", 3, 3, "2/4 n8/3:2 n8/3:2 ^2 n8/3:2 n8/3:2 ^3 n8/3:2 n8/3:2"},
        // Eight triplet steps three times: exactly two 4/4 measures.
        {"R L R R L R L L", 3, 3,
         "4/4 n8/3:2 n8/3:2 n8/3:2 n8/3:2 n8/3:2 n8/3:2 n8/3:2 n8/3:2 ^2 n8/3:2 n8/3:2 n8/3:2 "
         "n8/3:2 | n8/3:2 n8/3:2 n8/3:2 n8/3:2 ^3 n8/3:2 n8/3:2 n8/3:2 n8/3:2 n8/3:2 n8/3:2 "
         "n8/3:2 n8/3:2"},
        // Twice: 5 1/3 beats, the last beat's stroke a third of it, then rests.
        {"R L R R L R L L", 3, 2,
         "4/4 n8/3:2 n8/3:2 n8/3:2 n8/3:2 n8/3:2 n8/3:2 n8/3:2 n8/3:2 ^2 n8/3:2 n8/3:2 n8/3:2 "
         "n8/3:2 | 2/4 n8/3:2 n8/3:2 n8/3:2 n8/3:2 r8/3:2 r8/3:2"},
        // Five loops of 3/5 beat fill three beats: 3/4.
        // A stroke's value ends at the beat: the next beat starts with a rest.
        {"R - L", 5, 5,
         "3/4 n8/5:4 n16/5:4 ^2 n8/5:4 n16/5:4 ^3 n8/5:4 n16/5:4 ^4 n16/5:4 r16/5:4 n16/5:4 ^5 "
         "n8/5:4 n16/5:4"},
        // A loop that starts on a barline: the barline dashed, no number.
        {"R L R L", 3, 4,
         "4/4 n8/3:2 n8/3:2 n8/3:2 n8/3:2 ^2 n8/3:2 n8/3:2 n8/3:2 n8/3:2 ^3 n8/3:2 n8/3:2 n8/3:2 "
         "n8/3:2 : | 2/4 n8/3:2 n8/3:2 n8/3:2 n8/3:2 r8/3:2 r8/3:2"},
        // A loop that starts on a rest: the note before it ends there, and the mark sits on the
        // rest; in a beat with no stroke it is placed inside the beat's rest.
        {"- R L R", 3, 2, "3/4 r8/3:2 n8/3:2 n8/3:2 n8/3:2 ^2 r8/3:2 n8/3:2 n8/3:2 n8/3:2 r8/3:2"},
        {"- - - - R - -", 3, 2, "4/4 r4 r8/3:2 n4/3:2 ^2@1 r4 r4/3:2 n8/3:2 | 1/4 r4"},
        // A loop of a 64th of a beat.
        {"R", 64, 2, "1/4 n256 ^2 n256 r128 r64 r32 r16 r8"},
    };
    for (const auto& c : cases) {
        const std::vector<Pattern> loops(static_cast<std::size_t>(c.loops),
                                         *ownRudiment(c.text, c.perBeat));
        const Sheet sheet = writeSheet(loops, SheetInfo{});
        ASSERT_EQ(sheet.error, "") << c.text;
        EXPECT_EQ(rhythm(sheet.xml), c.rhythm) << c.text << " at " << c.perBeat;
    }
}

// Loops of different grids run on one time line: a triplet loop chained to a straight one.
TEST(Sheet, LoopsOfDifferentGridsShareTheMeasures) {
    const Sheet sheet =
        writeSheet({*ownRudiment("R L R L", 3), *ownRudiment("R L", 4), *ownRudiment("R L R L", 3)},
                   SheetInfo{});
    ASSERT_EQ(sheet.error, "");
    // Beat 2: the triplet loop's last stroke, then the straight loop's 16ths at 1/3 and 7/12
    // and the third loop's start at 5/6: 32nd triplets; its strokes go on in 16th triplets.
    EXPECT_EQ(rhythm(sheet.xml),
              "4/4 n8/3:2 n8/3:2 n8/3:2 n16 r32/3:2 ^2 n16/3:2 r32/3:2 n16/3:2 r32/3:2 ^3 "
              "n16/3:2 r16/3:2 n8/3:2 n8/3:2 n16/3:2 r4");
}

TEST(Sheet, RhythmsItCannotWriteAreErrors) {
    EXPECT_EQ(writeSheet({}, SheetInfo{}).error, "the pattern has no steps to write");
    // Tuplets of 5, 7, 11, 13, 17, 19 and 23 in one sheet: a count of 37182145 per quarter.
    // Each beat holds one stroke on the second of its n parts.
    std::string text;
    for (int n : {5, 7, 11, 13, 17, 19, 23})
        text.append(".R").append(static_cast<std::size_t>(n - 2), '.').append(" ");
    const Sheet tuplets = sheetOfText(text.c_str(), 1);
    EXPECT_EQ(tuplets.error, "its beats split into so many different tuplets that no common "
                             "count of a quarter note holds them all");
}

TEST(Sheet, GracesComeBeforeTheirStrokeAndTheStickingNamesThem) {
    const Sheet sheet = sheetOfText("lR rrL >R (L)", 4);
    ASSERT_EQ(sheet.error, "");
    EXPECT_EQ(rhythm(sheet.xml), "1/4 gn8 n16 gn16 gn16 n16 n16 n16");
    EXPECT_EQ(count(sheet.xml, "<grace slash=\"yes\"/>"), 3);
    // Graces carry no duration.
    EXPECT_EQ(first(sheet.xml, "<grace slash=\"yes\"/>.*?(<duration>|</note>)"), "</note>");
    std::vector<std::string> lyrics;
    const std::regex lyric("<text>([^<]*)</text>");
    for (auto it = std::sregex_iterator(sheet.xml.begin(), sheet.xml.end(), lyric);
         it != std::sregex_iterator(); ++it)
        lyrics.push_back((*it)[1].str());
    EXPECT_EQ(lyrics, (std::vector<std::string>{"lR", "rrL", "R", "L"}));
    EXPECT_EQ(count(sheet.xml, "<accent/>"), 1);
    EXPECT_EQ(count(sheet.xml, "<notehead parentheses=\"yes\">normal</notehead>"), 1);
}

TEST(Sheet, AGraceIntoAKickLeadsIntoTheFeetsLayer) {
    // A blend may give a kick a hand's flam: it goes before the kick in the second voice.
    const Sheet sheet = sheetOfText("lK R", 2);
    ASSERT_EQ(sheet.error, "");
    EXPECT_EQ(rhythm(sheet.xml), "1/4 r8 n8 ~ gn8 n4");
    EXPECT_EQ(first(sheet.xml, "<grace slash=\"yes\"/>.*?<voice>(\\d)<"), "2");
}

TEST(Sheet, KicksAreTheSecondVoiceWithStemsDownAndNoSticking) {
    const Sheet sheet = sheetOfText("R+K L K R~", 4);
    ASSERT_EQ(sheet.error, "");
    EXPECT_EQ(rhythm(sheet.xml), "1/4 n16 n8 n16 ~ n8 n8");
    EXPECT_EQ(count(sheet.xml, "<voice>2</voice><type>eighth</type><stem>down</stem>"), 2);
    EXPECT_EQ(count(sheet.xml, "<lyric"), 3);
    EXPECT_EQ(count(sheet.xml, "<tremolo type=\"single\">3</tremolo>"), 1);
    // The backup returns to the measure's start.
    EXPECT_EQ(first(sheet.xml, "<backup><duration>(\\d+)<"),
              first(sheet.xml, "<divisions>(\\d+)<"));
}

// A buzz is three slashes on its note's stem and a "z" after its hand in the sticking.
TEST(Sheet, BuzzesAreSlashedAndStickedWithAZ) {
    const struct {
        const char* text;
        int slashed; // notes with the slashes
        std::vector<std::string> sticking;
    } cases[] = {
        {"R~ L~ R L", 2, {"Rz", "Lz", "R", "L"}},
        {"lR~ rrL~ >R~ (L~)", 4, {"lRz", "rrLz", "Rz", "Lz"}},
        {"R~+L~ R+L~", 2, {"R+Lz", "R+Lz"}},
        {"K~ R K+L~", 2, {"R", "Lz"}}, // the kick's buzz is slashed, with no sticking
    };
    for (const auto& c : cases) {
        const Sheet sheet = sheetOfText(c.text, 4);
        ASSERT_EQ(sheet.error, "") << c.text;
        EXPECT_EQ(count(sheet.xml, "<tremolo type=\"single\">3</tremolo>"), c.slashed) << c.text;
        EXPECT_EQ(count(sheet.xml, "<tremolo"), c.slashed) << c.text;
        std::vector<std::string> lyrics;
        const std::regex lyric("<text>([^<]*)</text>");
        for (auto it = std::sregex_iterator(sheet.xml.begin(), sheet.xml.end(), lyric);
             it != std::sregex_iterator(); ++it)
            lyrics.push_back((*it)[1].str());
        EXPECT_EQ(lyrics, c.sticking) << c.text;
    }
}

TEST(Sheet, EveryKeyIsAnInstrumentWithItsOwnPlace) {
    struct Case {
        Keys keys;
        const char* text;
        std::vector<std::string> instruments; // "KEY+1 NAME"
    };
    const std::vector<Case> cases = {
        {Keys{{38, 38, 36, 78}}, "R L R+L K", {"37 Bass Drum 1", "39 Acoustic Snare"}},
        {Keys{{48, 45, 36, 78}},
         "R L @ K",
         {"37 Bass Drum 1", "46 Low Tom", "49 Hi-Mid Tom", "79 Mute Cuica"}},
        {Keys{{63, 64, 36, 78}}, "R L", {"64 Open Hi Conga", "65 Low Conga"}},
        {Keys{{38, 37, 36, 78}}, "R L", {"38 Side Stick", "39 Acoustic Snare"}},
        {Keys{{38, 40, 36, 78}}, "R L", {"39 Acoustic Snare", "41 Electric Snare"}},
    };
    for (const Case& c : cases) {
        const Sheet sheet = sheetOfText(c.text, 4, 1.0, c.keys);
        ASSERT_EQ(sheet.error, "");
        std::vector<std::string> instruments;
        const std::regex instrument(
            R"re(<score-instrument id="P1-I(\d+)"><instrument-name>([^<]*)<)re");
        for (auto it = std::sregex_iterator(sheet.xml.begin(), sheet.xml.end(), instrument);
             it != std::sregex_iterator(); ++it) {
            const std::string id = (*it)[1].str();
            instruments.push_back(id + " " + (*it)[2].str());
            EXPECT_EQ(count(sheet.xml, "<midi-unpitched>" + id + "</midi-unpitched>"), 1);
        }
        std::sort(instruments.begin(), instruments.end());
        EXPECT_EQ(instruments, c.instruments) << c.text;
        // Each instrument's notes share one place on the staff, and no two instruments share
        // a place and a notehead.
        const std::regex note(R"re(<display-step>(\w)</display-step><display-octave>(\d)<)re"
                              R"re(.*?<instrument id="P1-I(\d+)")re"
                              R"re(.*?(<notehead[^>]*>(\S+?)</notehead>|</note>))re");
        std::map<std::string, std::string> placeOf;
        for (auto it = std::sregex_iterator(sheet.xml.begin(), sheet.xml.end(), note);
             it != std::sregex_iterator(); ++it) {
            const std::string place = (*it)[1].str() + (*it)[2].str() + " " + (*it)[5].str();
            auto [at, inserted] = placeOf.emplace((*it)[3].str(), place);
            EXPECT_EQ(at->second, place) << c.text;
        }
        std::set<std::string> distinct;
        for (const auto& [id, place] : placeOf)
            distinct.insert(place);
        EXPECT_EQ(distinct.size(), placeOf.size()) << c.text;
    }
}

TEST(Sheet, StickingOfBothHandsOnOneKeyIsOneNote) {
    const Sheet sheet = sheetOfText("R+L", 1);
    EXPECT_EQ(rhythm(sheet.xml), "1/4 n4");
    EXPECT_EQ(first(sheet.xml, "<text>([^<]*)</text>"), "R+L");
    const Sheet twoKeys = sheetOfText("R+L", 1, 1.0, Keys{{48, 45, 36, 78}});
    EXPECT_EQ(rhythm(twoKeys.xml), "1/4 n4 +n4");
}

TEST(Sheet, TitleTempoAndSwingAreWritten) {
    SheetInfo info;
    info.title = "A & <B>";
    info.bpm = 93.5;
    info.swing = 0.3;
    const Sheet sheet = writeSheet({*ownRudiment("R L")}, info);
    EXPECT_EQ(first(sheet.xml, "<movement-title>([^<]*)<"), "A &amp; &lt;B&gt;");
    EXPECT_EQ(first(sheet.xml, "<per-minute>([^<]*)<"), "93.5");
    EXPECT_EQ(first(sheet.xml, "<sound tempo=\"([^\"]*)\""), "93.5");
    EXPECT_EQ(first(sheet.xml, "<words>([^<]*)<"),
              "Swing 30 %: every 2nd step late by 30 % of a step");
    info.swing = 0.0;
    EXPECT_EQ(count(writeSheet({*ownRudiment("R L")}, info).xml, "<words>"), 0);
}

// Swing delays every second step of each loop: the instruction says when some of them are on
// the beat.
TEST(Sheet, SwingSaysWhenItDelaysAStepOnTheBeat) {
    const struct {
        const char* text;
        std::int32_t perBeat;
        int loops;
        const char* words;
    } cases[] = {
        {"R L R L", 4, 1, "Swing 26.5 %: every 2nd step late by 26.5 % of a step"},
        {"R L R L R", 4, 2, "Swing 26.5 %: every 2nd step late by 26.5 % of a step"},
        {"R L R L R L", 3, 1,
         "Swing 26.5 %: every 2nd step of each loop late by 26.5 % of a step, some of them on "
         "the beat"},
        {"R L", 1, 1,
         "Swing 26.5 %: every 2nd step of each loop late by 26.5 % of a step, some of them on "
         "the beat"},
        // Loops across barlines: of seven steps, the second loop's sixth step is on beat 3; of
        // eight, every second step of every loop is off the beat.
        {"R L R L R L R", 6, 2,
         "Swing 26.5 %: every 2nd step of each loop late by 26.5 % of a step, some of them on "
         "the beat"},
        {"R L R L R L R L", 6, 3, "Swing 26.5 %: every 2nd step late by 26.5 % of a step"},
    };
    SheetInfo info;
    info.swing = 0.265;
    for (const auto& c : cases) {
        const std::vector<Pattern> loops(static_cast<std::size_t>(c.loops),
                                         *ownRudiment(c.text, c.perBeat));
        const Sheet sheet = writeSheet(loops, info);
        EXPECT_EQ(first(sheet.xml, "<words>([^<]*)<"), c.words) << c.text << " at " << c.perBeat;
    }
}

// A loop longer than a beat starts a new measure; loops of a beat or less share measures, each
// loop's start marked.
TEST(Sheet, LoopsOfABeatOrLessShareMeasures) {
    const struct {
        std::vector<std::string> texts;
        const char* rhythm;
    } cases[] = {
        {{"R L R L R L", "L R L R L R"}, "3/8 n16 n16 n16 n16 n16 n16 | n16 n16 n16 n16 n16 n16"},
        {{"R L R", "L - R"}, "2/4 n16 n16 n16 ^2 n16 r16 n16 r8"},
        {{"R L R L", "L R L R", "R L R L", "L R L R", "R L R L"},
         "4/4 n16 n16 n16 n16 ^2 n16 n16 n16 n16 ^3 n16 n16 n16 n16 ^4 n16 n16 n16 n16 : | 1/4 n16 "
         "n16 n16 n16"},
        {{"R L"}, "1/8 n16 n16"}, // one short loop: its own measure
    };
    for (const auto& c : cases) {
        std::vector<Pattern> loops;
        for (const std::string& text : c.texts)
            loops.push_back(*ownRudiment(text.c_str()));
        EXPECT_EQ(rhythm(writeSheet(loops, SheetInfo{}).xml), c.rhythm) << c.texts[0];
    }
}

TEST(SheetOf, CompilesEachLoopWithTheParameters) {
    Params params;
    applyParam(params, kParamBlend, kBlendA);
    applyParam(params, kParamRate, 2); // x2: steps half as long
    const Sheet sheet = sheetOf(params, params.settings(), 120.0, 3);
    ASSERT_EQ(sheet.error, "");
    // Eight steps at four to the beat, twice as fast: three loops of a beat of 32nd notes.
    EXPECT_EQ(count(sheet.xml, "<measure number"), 1);
    EXPECT_EQ(rhythm(sheet.xml).substr(0, 8), "3/4 n32 ");
    EXPECT_EQ(count(sheet.xml, ">loop "), 2);
    EXPECT_EQ(first(sheet.xml, "<movement-title>([^<]*)<"), "Single Paradiddle");
    // A preset's name leads the title, escaped as any text of the sheet.
    const Sheet named = sheetOf(params, params.settings(), 120.0, 1, "Clave & Co");
    EXPECT_EQ(first(named.xml, "<movement-title>([^<]*)<"),
              "Clave &amp; Co \u2014 Single Paradiddle");
}

// A long sheet goes out in pieces that join into the whole text; the writer stops when the
// taker does, and a sheet it cannot write hands over nothing.
TEST(SheetOf, HandsALongSheetOverInPieces) {
    Params params;
    applyParam(params, kParamBlend, kBlendA);
    const Settings settings = params.settings();
    const std::string whole = sheetOf(params, settings, 120.0, 64).xml;
    ASSERT_GT(whole.size(), 150'000u);

    std::vector<std::string> pieces;
    const auto keep = [&pieces](std::string_view piece) {
        pieces.emplace_back(piece);
        return true;
    };
    ASSERT_EQ(sheetOf(params, settings, 120.0, 64, keep), "");
    ASSERT_GT(pieces.size(), 2u);
    std::string joined;
    for (const std::string& piece : pieces) {
        EXPECT_LT(piece.size(), 100'000u); // never the whole text at once
        joined += piece;
    }
    EXPECT_EQ(joined, whole);

    int taken = 0;
    EXPECT_EQ(
        sheetOf(params, settings, 120.0, 64, [&taken](std::string_view) { return ++taken < 2; }),
        "");
    EXPECT_EQ(taken, 2);

    taken = 0;
    Settings tooFine = settings; // tuplets of 5 to 23 to the beat: too many for one count
    std::string text;
    for (int n : {5, 7, 11, 13, 17, 19, 23})
        text += ".R" + std::string(static_cast<std::size_t>(n - 2), '.') + " ";
    tooFine.customA = ownRudiment(text.c_str(), 1);
    const auto count = [&taken](std::string_view) { return ++taken > 0; };
    EXPECT_NE(sheetOf(params, tooFine, 120.0, 4, count), "");
    EXPECT_EQ(taken, 0);
}

} // namespace
} // namespace plok
