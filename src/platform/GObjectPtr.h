#pragma once

#include <glib-object.h>
#include <memory>

// Owning holders for plain GLib/GObject resources (the C APIs of WebKit,
// libsoup and GIO). gtkmm objects use Glib::RefPtr instead.
struct GObjectDeleter {
    void operator()(gpointer object) const
    {
        if (object)
            g_object_unref(object);
    }
};
template<typename T>
using GObjectPtr = std::unique_ptr<T, GObjectDeleter>;

// Takes over a reference the caller already owns (a *_new() result).
template<typename T>
GObjectPtr<T> adoptGObject(T* object)
{
    return GObjectPtr<T>(object);
}

// Adds a reference of our own to an object somebody else owns.
template<typename T>
GObjectPtr<T> retainGObject(T* object)
{
    return GObjectPtr<T>(object ? static_cast<T*>(g_object_ref(object)) : nullptr);
}

struct GErrorDeleter {
    void operator()(GError* error) const { g_error_free(error); }
};
using GErrorPtr = std::unique_ptr<GError, GErrorDeleter>;

struct GCharDeleter {
    void operator()(gchar* text) const { g_free(text); }
};
using GCharPtr = std::unique_ptr<gchar, GCharDeleter>;

struct GVariantDeleter {
    void operator()(GVariant* variant) const { g_variant_unref(variant); }
};
using GVariantPtr = std::unique_ptr<GVariant, GVariantDeleter>;

struct GBytesDeleter {
    void operator()(GBytes* bytes) const { g_bytes_unref(bytes); }
};
using GBytesPtr = std::unique_ptr<GBytes, GBytesDeleter>;

struct GUriDeleter {
    void operator()(GUri* uri) const { g_uri_unref(uri); }
};
using GUriPtr = std::unique_ptr<GUri, GUriDeleter>;

// Collects a GError out-parameter into an owning holder:
//   GErrorOut error; call(..., error.out()); if (error) ...
class GErrorOut {
public:
    GError** out() { return &raw_; }
    explicit operator bool() const { return raw_ != nullptr; }
    const GError* get() const { return raw_; }
    const char* message() const { return raw_ ? raw_->message : ""; }
    ~GErrorOut()
    {
        if (raw_)
            g_error_free(raw_);
    }
    GErrorOut() = default;
    GErrorOut(const GErrorOut&) = delete;
    GErrorOut& operator=(const GErrorOut&) = delete;

private:
    GError* raw_ = nullptr;
};
