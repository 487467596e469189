/*
 * Holds a policy decision until ignore() answers it, at most once: either when a caller asks or at
 * destruction.
 */
#include "HeldDecision.h"

HeldDecision::HeldDecision(WebKitPolicyDecision* decision)
    : decision_(decision)
{
}

HeldDecision::~HeldDecision()
{
    ignore();
}

void HeldDecision::ignore()
{
    if (!decision_)
        return;
    webkit_policy_decision_ignore(decision_.get());
    decision_.reset();
}
