/*
 * Saves a variable's earlier value, if it had one, so destruction puts it back or unsets it;
 * copying is forbidden so the restore runs once.
 */
#pragma once

#include <glib.h>
#include <optional>
#include <string>

// Sets an environment variable for as long as it lives.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::string& value) : name_(name)
    {
        if (const char* before = g_getenv(name))
            before_ = before;
        g_setenv(name, value.c_str(), TRUE);
    }
    ~ScopedEnvironment()
    {
        if (before_)
            g_setenv(name_, before_->c_str(), TRUE);
        else
            g_unsetenv(name_);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    // The caller's pointer is kept, not copied, so the name string must outlive this object.
    const char* name_;
    std::optional<std::string> before_;
};
