/*
 * Typed readers for X11 window properties. Each public function asks read for one property of one
 * expected type, then turns the raw reply into windows, a number, atom names or text. read answers
 * nothing when the property name has no atom, the request fails or the reply has another type. The
 * reply buffer is owned by RawProperty, so it is released on every path. Format-32 replies go
 * through longs, and text and WM_CLASS pass through validUtf8.
 */
#include "X11WindowProperties.h"

#include "GLibOwnership.h"
#include "X11Handles.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace X11WindowProperties {
namespace {
// Far more than any client list or type list holds, in 32-bit units.
constexpr long kMaximumLength = 1 << 16;

struct RawProperty {
    X11FreePtr<unsigned char> data;
    unsigned long count = 0;
    int format = 0;
};

std::optional<RawProperty> read(Display* display, Window window, const char* property, Atom type)
{
    // A property nobody ever set has no atom yet; do not create one.
    const Atom name = XInternAtom(display, property, True);
    if (name == None)
        return std::nullopt;
    Atom actualType = None;
    int actualFormat = 0;
    unsigned long count = 0;
    unsigned long bytesAfter = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, window, name, 0, kMaximumLength, False, type, &actualType,
                                          &actualFormat, &count, &bytesAfter, &data);
    // The buffer is wrapped before the checks, so a reply that is then refused is still released.
    RawProperty raw{X11FreePtr<unsigned char>(data), count, actualFormat};
    if (status != Success || actualType != type || !raw.data)
        return std::nullopt;
    return raw;
}

// Format-32 data comes as an array of long, whatever the size of long.
std::vector<unsigned long> longs(const RawProperty& raw)
{
    // A reply in 8- or 16-bit units is not a list of IDs or numbers, so it reads as empty.
    if (raw.format != 32)
        return {};
    const auto* values = reinterpret_cast<const unsigned long*>(raw.data.get());
    return std::vector<unsigned long>(values, values + raw.count);
}

std::string validUtf8(const char* bytes, std::size_t length)
{
    // Ill-formed sequences become U+FFFD, so the returned text is valid UTF-8.
    GUniquePtr<gchar> valid(g_utf8_make_valid(bytes, static_cast<gssize>(length)));
    return valid.get();
}
}

std::vector<Window> windows(Display* display, Window window, const char* property)
{
    auto raw = read(display, window, property, XA_WINDOW);
    if (!raw)
        return {};
    auto values = longs(*raw);
    return std::vector<Window>(values.begin(), values.end());
}

std::optional<unsigned long> cardinal(Display* display, Window window, const char* property)
{
    auto raw = read(display, window, property, XA_CARDINAL);
    if (!raw)
        return std::nullopt;
    auto values = longs(*raw);
    // A CARDINAL property with zero items counts as absent; with several items, only the first is
    // taken.
    if (values.empty())
        return std::nullopt;
    return values.front();
}

std::vector<std::string> atomNames(Display* display, Window window, const char* property)
{
    auto raw = read(display, window, property, XA_ATOM);
    if (!raw)
        return {};
    std::vector<std::string> names;
    for (auto atom : longs(*raw)) {
        X11FreePtr<char> name(XGetAtomName(display, atom));
        // An atom the server cannot name is left out rather than reported as an empty name.
        if (name)
            names.emplace_back(name.get());
    }
    return names;
}

std::optional<std::string> text(Display* display, Window window, const char* property)
{
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    auto raw = read(display, window, property, utf8);
    // An empty string reads as absent, and so does text stored in 16- or 32-bit units.
    if (!raw || raw->format != 8 || raw->count == 0)
        return std::nullopt;
    return validUtf8(reinterpret_cast<const char*>(raw->data.get()), raw->count);
}

std::optional<std::string> windowClass(Display* display, Window window)
{
    XClassHint hint{};
    if (!XGetClassHint(display, window, &hint))
        return std::nullopt;
    // Both strings are taken over so that both are released, though only the class is returned.
    X11FreePtr<char> name(hint.res_name);
    X11FreePtr<char> windowClass(hint.res_class);
    if (!windowClass || !*windowClass)
        return std::nullopt;
    // Meant to be Latin-1, often UTF-8 in practice; it ends up in a dialog.
    return validUtf8(windowClass.get(), std::char_traits<char>::length(windowClass.get()));
}

}
