// The note-name extension through the built plok.clap: a name for each key the voices play, and
// the host told when the keys change, whoever changed them.
#include "plugin_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace plok::test {
namespace {

using Names = std::vector<std::pair<int, std::string>>;

Names namesOf(const Session& s) {
    Names names;
    for (const clap_note_name_t& n : s.plugin->noteNames()) {
        EXPECT_EQ(n.port, -1);
        EXPECT_EQ(n.channel, -1);
        names.push_back({n.key, n.name});
    }
    return names;
}

// What the host's main loop does after a flush or a block: the plug-in's callback.
void serve(Session& s) {
    OutputEvents out;
    s.plugin->serveMainThread(out);
}

TEST(NoteNames, NameEveryKeyTheVoicesPlay) {
    struct Case {
        const char* what;
        std::vector<std::pair<clap_id, double>> settings;
        Names names;
    };
    const Case cases[] = {
        {"the default Snare voicing: both hands on one key",
         {},
         {{38, "Acoustic Snare (R, L)"}, {36, "Bass Drum 1 (K)"}, {78, "Mute Cuica (@)"}}},
        {"Bongos, kick silenced",
         {{kParamVoicing, 9}, {kParamKickNote, -1}},
         {{60, "Hi Bongo (R)"}, {61, "Low Bongo (L)"}, {78, "Mute Cuica (@)"}}},
        {"Custom: Note R and Note L, a key General MIDI names no drum, the call on the kick",
         {{kParamVoicing, 16}, {kParamNoteR, 40}, {kParamNoteL, 90}, {kParamCallNote, 36}},
         {{40, "Electric Snare (R)"}, {90, "Key 90 (L)"}, {36, "Bass Drum 1 (K, @)"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s;
        for (const auto& [id, value] : c.settings)
            s.set(id, value);
        EXPECT_EQ(namesOf(s), c.names);
        EXPECT_TRUE(s.host.violations.empty());
    }
}

TEST(NoteNames, TheHostHearsWhenTheKeysChange) {
    Session s;
    s.set(kParamVoicing, 9); // Bongos, from the host's flush
    serve(s);
    EXPECT_EQ(s.host.noteNameChanges, 1);

    // Note R does not choose a key while a voicing other than Custom plays.
    s.set(kParamNoteR, 50);
    serve(s);
    EXPECT_EQ(s.host.noteNameChanges, 1);
    s.set(kParamVoicing, 16);
    serve(s);
    EXPECT_EQ(s.host.noteNameChanges, 2);
    EXPECT_EQ(namesOf(s).front(), (std::pair<int, std::string>{50, "High Tom (R)"}));

    // A kick note change inside a block, on the audio thread: told on the main thread after.
    s.activate();
    InputEvents in;
    addParam(in, kParamKickNote, 35, 0);
    s.block(64, nullptr, in);
    EXPECT_EQ(s.host.noteNameChanges, 2);
    serve(s);
    EXPECT_EQ(s.host.noteNameChanges, 3);

    // A loaded state with other keys is told at once; the same keys again are not.
    Session other;
    other.set(kParamVoicing, 10); // Congas
    std::string state;
    ASSERT_TRUE(other.plugin->saveState(state));
    ASSERT_TRUE(s.plugin->loadState(state));
    EXPECT_EQ(s.host.noteNameChanges, 4);
    ASSERT_TRUE(s.plugin->loadState(state));
    serve(s);
    EXPECT_EQ(s.host.noteNameChanges, 4);
    EXPECT_EQ(namesOf(s).front(), (std::pair<int, std::string>{63, "Open Hi Conga (R)"}));
    EXPECT_TRUE(s.host.violations.empty());
}

TEST(NoteNames, AHostWithoutTheExtensionIsNeverCalled) {
    HostConfig config;
    config.noteNameExtension = false;
    Session s(config);
    s.set(kParamVoicing, 9);
    serve(s);
    EXPECT_EQ(s.host.noteNameChanges, 0);
    EXPECT_EQ(namesOf(s).size(), 4u); // the plug-in still answers: R, L, K and @
}

} // namespace
} // namespace plok::test
