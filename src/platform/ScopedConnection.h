#pragma once

#include <sigc++/connection.h>
#include <utility>

// A registration that ends with its holder: whoever registers an observer,
// a monitor or a watch keeps one of these, and the callback is disconnected
// when the holder goes.
class [[nodiscard]] ScopedConnection {
public:
    ScopedConnection() = default;
    ScopedConnection(sigc::connection connection) : connection_(std::move(connection)) { }
    ~ScopedConnection() { connection_.disconnect(); }
    ScopedConnection(ScopedConnection&& other) noexcept : connection_(std::exchange(other.connection_, {})) { }
    ScopedConnection& operator=(ScopedConnection&& other) noexcept
    {
        if (this != &other) {
            connection_.disconnect();
            connection_ = std::exchange(other.connection_, {});
        }
        return *this;
    }
    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;

    bool connected() const { return connection_.connected(); }
    void disconnect() { connection_.disconnect(); }

private:
    sigc::connection connection_;
};
