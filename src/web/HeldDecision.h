#pragma once

#include "GLibOwnership.h"

#include <webkit/webkit.h>

// A policy decision that is answered later. The engine needs exactly one
// answer, so whatever path a caller takes, an unanswered decision is ignored
// when its holder goes away.
class HeldDecision {
public:
    explicit HeldDecision(WebKitPolicyDecision* decision);
    ~HeldDecision();
    HeldDecision(const HeldDecision&) = delete;
    HeldDecision& operator=(const HeldDecision&) = delete;

    void ignore();

private:
    GRefPtr<WebKitPolicyDecision> decision_;
};
