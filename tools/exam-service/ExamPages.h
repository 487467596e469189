#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The HTML the service serves. Every page is self-contained (inline style and
// script, no outside resources) so the locked-down browser can load it with
// nothing else reachable.
class ExamPages {
public:
    // introTarget is the address of the intro page carrying the token; with
    // autoStart the page goes there on its own, so tests need no click.
    // With goOnAfterMs the page goes to its target by itself after that long.
    // With loadBeacon the page requests that address once it has loaded.
    static std::string login(std::string_view serial, std::string_view introTarget, std::optional<int> goOnAfterMs,
                             const std::optional<std::string>& loadBeacon = std::nullopt);
    static std::string intro(std::optional<int> goOnAfterMs);
    // withPlayerWrapper=false leaves out the player's wrapper element, which
    // is how the browser's video handling meets a page it does not recognise.
    // With goOnAfterMs the page goes on to the documents by itself.
    static std::string video(bool withPlayerWrapper, std::optional<int> goOnAfterMs);
    // A page with a focused text field that records the keys it receives.
    static std::string answerSheet();
    // The last stop of a walk.
    static std::string finished();
    // pdfSize, when given, is the exact byte length of the #pdf document.
    // With offerAfterMs the page offers its PDF by itself after that long.
    static std::string documents(std::optional<std::size_t> pdfSize, std::optional<int> offerAfterMs);

private:
    static std::string page(std::string_view title, std::string_view style, std::string_view body);
    static std::string escaped(std::string_view text);
};
