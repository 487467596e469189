#pragma once

#include <cstdint>
#include <string>

// Every value the application is configured with. Built-in defaults point at
// the loopback exam service (tools/exam-service) on its default port.
struct Settings {
    static constexpr std::uint16_t kDefaultExamServicePort = 47650;

    std::string examServiceOrigin;
    std::string clientKey;
    std::string publicAddressEchoURL;
    std::string versionConfigOrigin;
    std::string examUserAgent;
    std::string aesKey;
    std::string aesIV;
    std::string requiredProfileIdentifier;
    // Linux only: where the installed application lives (removed by the
    // uninstall and update actions) and which tool lists installed profiles.
    std::string installedApplicationPath;
    std::string profileToolPath;
    // "true" lets the exam open on a Wayland desktop that is not the kiosk
    // exam session, where nothing can be guarded; "false" (the default)
    // refuses it at the gate.
    std::string allowUnguardedSession;
    // Comma-separated hosts the exam page may be taken to; empty for every
    // host (see AllowedHosts).
    std::string allowedHosts;

    bool unguardedSessionAllowed() const { return allowUnguardedSession == "true"; }

    static Settings defaults();
};
