/*
 * Applies the checks in a fixed order and returns the first failing reason: the executable must be
 * known and equal the expected cage, the environment must be known and pass, and the parent must
 * be known and equal the session executable.
 */
#include "KioskSessionRule.h"

#include "KioskEnvironmentRule.h"

namespace KioskSessionRule {

std::optional<std::string> whyNotKiosk(const CompositorFacts& facts, const Expectation& expectation)
{
    if (!facts.executable)
        return "the compositor's executable is not known";
    if (*facts.executable != expectation.compositorExecutable)
        return "the compositor is not " + expectation.compositorExecutable.string();
    if (!facts.startingEnvironment)
        return "the compositor's environment is not known";
    if (auto nested = KioskEnvironmentRule::whyNotKiosk(*facts.startingEnvironment, expectation.headlessAccepted))
        return "the compositor's environment: " + *nested;
    // An empty expected session executable makes every compositor fail here.
    if (!facts.parentExecutable || expectation.sessionExecutable.empty()
        || *facts.parentExecutable != expectation.sessionExecutable)
        return "the compositor was not started by " + expectation.sessionExecutable.string();
    return std::nullopt;
}

}
