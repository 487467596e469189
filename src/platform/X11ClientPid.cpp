/*
 * Asks the X server's XRes extension for the pid of the client that owns a window, with a small
 * holder that releases the array the query returns.
 */
#include "X11ClientPid.h"

#include <X11/extensions/XRes.h>
#include <memory>

namespace {
// XResQueryClientIds hands out an array that only XResClientIdsDestroy
// releases, and that needs the count.
class ClientIdValues {
public:
    ~ClientIdValues()
    {
        // Nothing to release when the query filled in no array.
        if (values_)
            XResClientIdsDestroy(count_, values_);
    }
    long* countOut() { return &count_; }
    XResClientIdValue** valuesOut() { return &values_; }
    long count() const { return count_; }
    XResClientIdValue* at(long index) const { return &values_[index]; }

private:
    long count_ = 0;
    XResClientIdValue* values_ = nullptr;
};
}

std::optional<int> x11ClientPid(Display* display, Window window)
{
    int eventBase = 0;
    int errorBase = 0;
    if (!XResQueryExtension(display, &eventBase, &errorBase))
        return std::nullopt;
    // One spec, asking only for the pid of the client behind this window.
    XResClientIdSpec spec{window, XRES_CLIENT_ID_PID_MASK};
    ClientIdValues values;
    if (XResQueryClientIds(display, 1, &spec, values.countOut(), values.valuesOut()) != Success)
        return std::nullopt;
    // The first positive pid among the returned values wins; none gives no pid.
    for (long i = 0; i < values.count(); ++i) {
        const pid_t pid = XResGetClientPid(values.at(i));
        if (pid > 0)
            return pid;
    }
    return std::nullopt;
}
