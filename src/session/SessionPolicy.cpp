/*
 * Turns a SessionKind into a SessionPolicy by changing only defaults: X11 keeps them, the kiosk
 * session stops starting other programs, and an unguarded session refuses the exam unless that is
 * allowed.
 */
#include "SessionPolicy.h"

SessionPolicy SessionPolicy::forSession(SessionKind kind, bool unguardedSessionAllowed)
{
    SessionPolicy policy;
    policy.kind = kind;
    switch (kind) {
    case SessionKind::X11Desktop:
        break;
    case SessionKind::KioskSession:
        policy.startsOtherPrograms = false;
        break;
    case SessionKind::UnguardedDesktop:
        if (!unguardedSessionAllowed)
            policy.examRefusal = kUnguardedSessionRefusal;
        break;
    }
    return policy;
}
