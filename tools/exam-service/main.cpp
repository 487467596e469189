// Loopback exam service: serves the demo exam and acts as the fixture the
// browser's tests talk to. Prints its address once listening and runs until
// SIGTERM or SIGINT.

#include "ExamService.h"
#include "ExamServiceOptions.h"
#include "GLibOwnership.h"
#include "IdentityToken.h"

#include <csignal>
#include <glib-unix.h>
#include <iostream>

namespace {
gboolean quitLoop(gpointer loop)
{
    g_main_loop_quit(static_cast<GMainLoop*>(loop));
    return G_SOURCE_CONTINUE;
}
}

int main(int argc, char** argv)
{
    std::string error;
    const auto options = ExamServiceOptions::fromCommandLine(argc, argv, error);
    if (!options) {
        std::cerr << "korvalis-exam-service: " << error << '\n';
        return 2;
    }
    // Refuse a bad key now rather than serving login pages with broken links.
    if (!IdentityToken::make(options->identity, options->aesKey, options->aesIV)) {
        std::cerr << "korvalis-exam-service: --aes-key must be 32 bytes and --aes-iv 16 bytes\n";
        return 2;
    }

    ExamService service(*options);
    const auto port = service.listen(options->port, error);
    if (!port) {
        std::cerr << "korvalis-exam-service: cannot listen on 127.0.0.1:" << options->port << ": " << error << '\n';
        return 1;
    }

    const GUniquePtr<GMainLoop> loop(g_main_loop_new(nullptr, FALSE));
    // The watches call back only while the loop runs, which ends before the
    // loop is let go.
    g_unix_signal_add(SIGTERM, quitLoop, loop.get());
    g_unix_signal_add(SIGINT, quitLoop, loop.get());

    // Tests wait for this exact line and read the port from it.
    std::cout << "listening on http://127.0.0.1:" << *port << std::endl;

    g_main_loop_run(loop.get());
    return 0;
}
