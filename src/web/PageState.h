#pragma once

#include <optional>
#include <string>

// What the web engine learns about the exam page and the exam screen reads
// when it redraws. Main thread only; one lives for the whole run.
struct PageState {
    // Decrypted from the intro address's token; absent until one decodes.
    std::optional<std::string> identityNumber;
    // The video area of the last measured video page, in CSS pixels.
    std::optional<double> xPosition;
    std::optional<double> yPosition;
    std::optional<double> maxHeight;
    // True after an ordinary page was let through, false while a document
    // download holds the page where it is.
    bool lastNavigationAllowed = false;
    // The address the overlay was last removed on, so that each arrival on a
    // video page removes it once.
    std::string lastOverlayURL;
};
