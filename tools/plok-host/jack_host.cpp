#include "plok-host/jack_host.h"

#include "plok-host/gui.h"
#include "plok-host/main_loop.h"
#include "plok-host/signal_pipe.h"

#include <poll.h>

#include <cstdio>
#include <memory>

namespace plok::host {
namespace {

void say(const std::string& message) {
    std::fprintf(stderr, "plok-host: %s\n", message.c_str());
}

void connectPorts(JackClient& client, const JackRunOptions& o) {
    std::string error;
    for (const std::string& port : o.connectIn)
        if (!client.connectIn(port, error)) say(error);
    for (const std::string& port : o.connectOut)
        if (!client.connectOut(port, error)) say(error);
}

// The main thread's loop until the window is closed, a signal, the time is up or the server
// goes away.
void serveUntilEnd(const JackRunOptions& o, JackClient& client, SignalPipe& signals,
                   EditorWindow* editor, MainLoop& loop) {
    const Clock::time_point end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                     std::chrono::duration<double>(o.seconds));
    while (!client.serverGone()) {
        if (editor && !editor->handleEvents()) return;
        const Clock::duration left = end - Clock::now();
        if (o.seconds > 0.0 && left <= Clock::duration::zero()) return;
        pollfd own[] = {{signals.readFd(), POLLIN, 0}, {editor ? editor->fd() : -1, POLLIN, 0}};
        loop.runOnce(own, o.seconds > 0.0 ? left : std::chrono::milliseconds(100));
        if ((own[0].revents & POLLIN) && signals.takeSignal()) return;
    }
}

} // namespace

JackEnd runJack(const JackRunOptions& o, PluginInstance& instance, Host& host, Problems& problems,
                JackStats* stats) {
    // SIGINT and SIGTERM end the run through the pipe; JACK's shutdown callback wakes it there.
    SignalPipe signals;
    if (!signals.open()) return say("cannot make a pipe for the signals"), JackEnd::Failed;
    std::string error;
    auto client = JackClient::open(o.clientName, error);
    if (!client) return say(error), JackEnd::Failed;
    if (client->name() != o.clientName)
        say("JACK named the client " + client->name() + " (" + o.clientName + " is taken)");
    std::unique_ptr<EditorWindow> editor;
    if (o.gui && !(editor = EditorWindow::open(instance, error)))
        return say(error), JackEnd::Failed;
    if (!instance.activate(client->rate(), JackClient::kMaxPeriod))
        return say("activate failed"), JackEnd::Failed;
    if (!client->start(instance, o.bpm, o.transport, signals.writeFd(), error)) {
        instance.deactivate();
        return say(error), JackEnd::Failed;
    }
    connectPorts(*client, o);

    MainLoop loop(host, instance);
    serveUntilEnd(o, *client, signals, editor.get(), loop);
    if (editor && editor->hasWindow() && !o.screenshot.empty() &&
        !editor->saveScreenshot(o.screenshot))
        problems.push_back("cannot save the screenshot");
    client->stop();
    client->reportProblems(problems);
    if (stats) *stats = client->stats();
    instance.deactivate();
    if (!client->serverGone()) return JackEnd::Finished;
    const std::string reason = client->goneReason();
    say("the JACK server went away" + (reason.empty() ? "" : " (" + reason + ")"));
    return JackEnd::ServerGone;
}

} // namespace plok::host
