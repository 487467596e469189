/*
 * Decides the SessionKind from the toolkit's default display. X11 is taken as it is, and anything
 * other than Wayland is unguarded. On Wayland, the compositor's process is looked up and judged by
 * KioskSessionRule. The expectation compares the compositor's parent with korvalis-session in this
 * program's own directory, and headless backends pass only in builds that set the kiosk headless
 * flag.
 */
#include "SessionDetection.h"

#include "CompositorPeer.h"
#include "Diagnostics.h"
#include "KioskSessionRule.h"
#include "ProcessRecord.h"

#include <unistd.h>

namespace SessionDetection {
namespace {
#if KORVALIS_KIOSK_ACCEPTS_HEADLESS
constexpr bool kHeadlessAccepted = true;
#else
constexpr bool kHeadlessAccepted = false;
#endif

KioskSessionRule::Expectation expectation()
{
    KioskSessionRule::Expectation expected;
    // When this process's own executable cannot be read, sessionExecutable stays empty and no
    // compositor passes as the kiosk session.
    if (const auto ownExecutable = ProcessRecord::executable(getpid()))
        expected.sessionExecutable = ownExecutable->parent_path() / "korvalis-session";
    expected.headlessAccepted = kHeadlessAccepted;
    return expected;
}

KioskSessionRule::CompositorFacts factsOf(pid_t compositor)
{
    KioskSessionRule::CompositorFacts facts;
    facts.executable = ProcessRecord::executable(compositor);
    facts.startingEnvironment = ProcessRecord::startingEnvironment(compositor);
    // Without a known parent, parentExecutable stays absent, which KioskSessionRule reports as not
    // started by korvalis-session.
    if (const auto parent = ProcessRecord::parent(compositor))
        facts.parentExecutable = ProcessRecord::executable(*parent);
    return facts;
}

Result waylandSession()
{
    const auto compositor = CompositorPeer::waylandCompositorPid();
    if (!compositor)
        return {SessionKind::UnguardedDesktop, "the compositor's process is not known"};
    if (auto reason = KioskSessionRule::whyNotKiosk(factsOf(*compositor), expectation()))
        return {SessionKind::UnguardedDesktop, *reason};
    return {SessionKind::KioskSession, {}};
}
}

Result detect()
{
    Result result;
    switch (CompositorPeer::defaultDisplayKind()) {
    case CompositorPeer::DisplayKind::X11:
        result = {SessionKind::X11Desktop, {}};
        writeDiagnosticLine("Session: X11 desktop");
        // X11 writes its own line and returns before the shared reporting below.
        return result;
    case CompositorPeer::DisplayKind::Wayland:
        result = waylandSession();
        break;
    case CompositorPeer::DisplayKind::Other:
    case CompositorPeer::DisplayKind::Absent:
        result = {SessionKind::UnguardedDesktop, "neither X11 nor Wayland"};
        break;
    }
    if (result.kind == SessionKind::KioskSession)
        writeDiagnosticLine("Session: kiosk exam session");
    else
        writeDiagnosticLine("Session: not the kiosk exam session: " + result.reason);
    return result;
}

}
