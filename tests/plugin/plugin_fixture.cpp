#include "plugin_fixture.h"

#include "plok-host/note_output.h"

#include <cmath>
#include <stdexcept>

namespace plok::test {

const char* clapPath() {
    return PLOK_CLAP;
}

Session::Session(HostConfig config) : host(config) {
    std::string error;
    library = host::PluginLibrary::open(clapPath(), error);
    if (!library) throw std::runtime_error(error);
    plugin = host::PluginInstance::create(*library, host, "", error);
    if (!plugin) throw std::runtime_error(error);
}

Session::~Session() {
    plugin.reset();
}

void Session::set(clap_id id, double value) {
    InputEvents in;
    addParam(in, id, value);
    OutputEvents out;
    plugin->flush(in, out);
}

void Session::activate(double rate) {
    sampleRate = rate;
    position = 0;
    if (!plugin->activate(rate)) throw std::runtime_error("activate failed");
}

const OutputEvents& Session::block(std::uint32_t frames, const clap_event_transport_t* transport,
                                   const InputEvents& in) {
    out_.clear();
    if (plugin->process(frames, transport, in, out_) != CLAP_PROCESS_CONTINUE)
        problems.push_back("process did not continue");
    host::checkBlockOutput(out_, frames, kParamCount, problems);
    for (std::uint32_t i = 0; i < out_.size(); ++i) {
        host::PlayedNote note;
        if (host::readNote(*out_.get(i), note))
            played.push_back(
                {position + out_.get(i)->time, note.on, note.key, note.velocity, note.channel});
    }
    position += frames;
    return out_;
}

void Session::playTransport(std::int64_t samples, const std::vector<std::uint32_t>& blockSizes,
                            double bpm) {
    for (std::size_t i = 0; position < samples; ++i) {
        const std::uint32_t size = blockSizes[i % blockSizes.size()];
        const auto frames =
            static_cast<std::uint32_t>(std::min<std::int64_t>(size, samples - position));
        const clap_event_transport_t transport = playingAtSample(position, sampleRate, bpm);
        block(frames, &transport);
    }
}

std::vector<Played> Session::notesOn() const {
    std::vector<Played> ons;
    for (const Played& p : played)
        if (p.on) ons.push_back(p);
    return ons;
}

clap_event_transport_t playingAt(double beat, double bpm) {
    clap_event_transport_t t{};
    t.header = {sizeof t, 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0};
    t.flags =
        CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_BEATS_TIMELINE | CLAP_TRANSPORT_IS_PLAYING;
    t.song_pos_beats = std::llround(beat * CLAP_BEATTIME_FACTOR);
    t.tempo = bpm;
    t.tsig_num = 4;
    t.tsig_denom = 4;
    return t;
}

clap_event_transport_t playingAtSample(std::int64_t sample, double sampleRate, double bpm) {
    return playingAt(static_cast<double>(sample) * bpm / 60.0 / sampleRate, bpm);
}

void addNote(InputEvents& in, bool on, int key, std::uint32_t time, int channel, double velocity) {
    clap_event_note_t e{};
    e.header = {sizeof e, time, CLAP_CORE_EVENT_SPACE_ID,
                static_cast<std::uint16_t>(on ? CLAP_EVENT_NOTE_ON : CLAP_EVENT_NOTE_OFF), 0};
    e.note_id = -1;
    e.port_index = 0;
    e.channel = static_cast<std::int16_t>(channel);
    e.key = static_cast<std::int16_t>(key);
    e.velocity = velocity;
    in.add(e);
}

void addMidi(InputEvents& in, std::uint8_t status, std::uint8_t key, std::uint8_t velocity,
             std::uint32_t time) {
    clap_event_midi_t e{};
    e.header = {sizeof e, time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_MIDI, 0};
    e.data[0] = status;
    e.data[1] = key;
    e.data[2] = velocity;
    in.add(e);
}

void addParam(InputEvents& in, clap_id id, double value, std::uint16_t space) {
    in.add(host::paramValueEvent(id, value, space));
}

} // namespace plok::test
