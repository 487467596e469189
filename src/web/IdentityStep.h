#pragma once

#include "PageState.h"
#include "Settings.h"

#include <string_view>

// Recognises the exam service's intro address and decrypts the candidate's
// identity number from its "hash" item into the page state. Runs on every
// update of the page host while the page is on such an address.
class IdentityStep {
public:
    static void run(std::string_view address, const Settings& settings, PageState& state);
};
