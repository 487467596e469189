/*
 * Gives the run's one PageState, built on first use.
 */
#include "PageState.h"

PageState& PageState::shared()
{
    static PageState state;
    return state;
}
