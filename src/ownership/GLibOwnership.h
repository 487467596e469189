#pragma once

#include <cstddef>
#include <glib-object.h>
#include <memory>
#include <type_traits>
#include <utility>

// Owners for everything the C APIs of GLib, GIO, libsoup and WebKit hand
// out; gtkmm objects use Glib::RefPtr instead.
//
//   GRefPtr<T>        a shared reference to a GObject: copies add references.
//   GUniquePtr<T>     the one owner of a resource that is freed (GError,
//                     strings) or of one reference (GBytes, GVariant, …).
//   GUniqueList<T>    a GList or GSList and the elements it holds.
//   GUniqueOutPtr<T>  an out-parameter that owns what it is given.

// How each type is let go. A type that is not in this table cannot be held.
template<typename T>
struct GPtrDeleter;

#define KORVALIS_G_DELETER(Type, release)                                                                              \
    template<>                                                                                                         \
    struct GPtrDeleter<Type> {                                                                                         \
        void operator()(Type* value) const                                                                             \
        {                                                                                                              \
            if (value)                                                                                                 \
                release(value);                                                                                        \
        }                                                                                                              \
    }
KORVALIS_G_DELETER(GError, g_error_free);
KORVALIS_G_DELETER(gchar, g_free);
KORVALIS_G_DELETER(gchar*, g_strfreev); // a NULL-terminated array of strings
KORVALIS_G_DELETER(GDateTime, g_date_time_unref);
KORVALIS_G_DELETER(GUri, g_uri_unref);
KORVALIS_G_DELETER(GVariant, g_variant_unref);
KORVALIS_G_DELETER(GBytes, g_bytes_unref);
KORVALIS_G_DELETER(GKeyFile, g_key_file_unref);
KORVALIS_G_DELETER(GMainLoop, g_main_loop_unref);
KORVALIS_G_DELETER(GMainContext, g_main_context_unref);
KORVALIS_G_DELETER(GSource, g_source_unref);
KORVALIS_G_DELETER(GList, g_list_free);   // the cells only; see GUniqueList
KORVALIS_G_DELETER(GSList, g_slist_free); // the cells only; see GUniqueList
#undef KORVALIS_G_DELETER

// Boxed types of libsoup and WebKit; let go in the platform library, so that
// this header does not pull in their headers.
struct _SoupCookie;
struct _WebKitUserScript;
struct _WebKitWebsiteData;
template<>
struct GPtrDeleter<_SoupCookie> {
    void operator()(_SoupCookie* cookie) const;
};
template<>
struct GPtrDeleter<_WebKitUserScript> {
    void operator()(_WebKitUserScript* script) const;
};
template<>
struct GPtrDeleter<_WebKitWebsiteData> {
    void operator()(_WebKitWebsiteData* record) const;
};

template<typename T>
using GUniquePtr = std::unique_ptr<T, GPtrDeleter<T>>;

// A shared reference to a GObject. Made from a plain pointer it adds a
// reference of its own; adoptGRef takes over one the caller already owns
// (a *_new() result).
template<typename T>
class GRefPtr {
public:
    GRefPtr() = default;
    GRefPtr(std::nullptr_t) { }
    explicit GRefPtr(T* object) : object_(object)
    {
        if (object_)
            g_object_ref(object_);
    }
    GRefPtr(const GRefPtr& other) : GRefPtr(other.object_) { }
    GRefPtr(GRefPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) { }
    ~GRefPtr() { reset(); }
    GRefPtr& operator=(GRefPtr other) noexcept
    {
        std::swap(object_, other.object_);
        return *this;
    }

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }
    void reset()
    {
        if (auto* object = std::exchange(object_, nullptr))
            g_object_unref(object);
    }

    template<typename U>
    friend GRefPtr<U> adoptGRef(U* object);

private:
    T* object_ = nullptr;
};

template<typename T>
GRefPtr<T> adoptGRef(T* object)
{
    GRefPtr<T> adopted;
    adopted.object_ = object;
    return adopted;
}

// A GList (or GSList) together with its elements, each let go by the
// element type's deleter.
template<typename Element, typename List = GList>
class GUniqueList {
public:
    explicit GUniqueList(List* list) : list_(list) { }
    ~GUniqueList()
    {
        for (List* item = list_; item; item = item->next)
            GPtrDeleter<Element>()(static_cast<Element*>(item->data));
        GPtrDeleter<List>()(list_);
    }
    GUniqueList(const GUniqueList&) = delete;
    GUniqueList& operator=(const GUniqueList&) = delete;

    class Iterator {
    public:
        explicit Iterator(List* item) : item_(item) { }
        Element* operator*() const { return static_cast<Element*>(item_->data); }
        Iterator& operator++()
        {
            item_ = item_->next;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return item_ != other.item_; }

    private:
        List* item_;
    };
    Iterator begin() const { return Iterator(list_); }
    Iterator end() const { return Iterator(nullptr); }
    List* get() const { return list_; }

private:
    List* list_;
};

// Collects an out-parameter into an owner:
//   GUniqueOutPtr<GError> error; call(..., error.outPtr()); if (error) ...
template<typename T>
class GUniqueOutPtr {
public:
    GUniqueOutPtr() = default;
    ~GUniqueOutPtr() { reset(); }
    GUniqueOutPtr(const GUniqueOutPtr&) = delete;
    GUniqueOutPtr& operator=(const GUniqueOutPtr&) = delete;

    // Where the callee writes; whatever was held before is let go.
    T** outPtr()
    {
        reset();
        return &value_;
    }
    T* get() const { return value_; }
    T* operator->() const { return value_; }
    explicit operator bool() const { return value_ != nullptr; }
    GUniquePtr<T> release() { return GUniquePtr<T>(std::exchange(value_, nullptr)); }

    // An error's message, empty when there is no error.
    const char* message() const
        requires std::is_same_v<T, GError>
    {
        return value_ ? value_->message : "";
    }

private:
    void reset() { GPtrDeleter<T>()(std::exchange(value_, nullptr)); }
    T* value_ = nullptr;
};
