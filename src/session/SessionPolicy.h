#pragma once

#include "SessionKind.h"

#include <optional>
#include <string>

// What Korvalis does differently in each kind of session.
struct SessionPolicy {
    static inline const std::string kUnguardedSessionRefusal
        = "Sınav bu oturumda açılamaz. Oturumu kapatıp giriş ekranında \"Korvalis Sınav Oturumu\"nu seçin.";

    SessionKind kind = SessionKind::X11Desktop;
    // Whether Korvalis starts other programs: the file manager, the browser,
    // the administrator's prompt. In the kiosk session each would be a second
    // program on a screen that shows one, and a way out of the exam.
    bool startsOtherPrograms = true;
    // Why the exam cannot be opened in this session (the gate's red line).
    std::optional<std::string> examRefusal;

    // unguardedSessionAllowed: the operator's allowUnguardedSession.
    static SessionPolicy forSession(SessionKind kind, bool unguardedSessionAllowed);
};
