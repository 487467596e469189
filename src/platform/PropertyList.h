#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

// Property lists on libplist: any form is read (XML or binary), XML is
// written.
class PropertyList {
public:
    struct ParseResult {
        std::unique_ptr<PropertyList> document; // empty when parsing failed
        std::string error;
    };
    static ParseResult parse(const std::string& bytes);
    // An XML property list whose root dictionary maps each key to an integer.
    static std::optional<std::string> xmlForIntegerDictionary(const std::map<std::string, std::int64_t>& values);

    ~PropertyList();
    PropertyList(const PropertyList&) = delete;
    PropertyList& operator=(const PropertyList&) = delete;

    bool rootIsDictionary() const;
    // The value under key when the root is a dictionary and the value is an
    // integer (not a real, not a boolean).
    std::optional<std::int64_t> integerForKey(const std::string& key) const;

private:
    explicit PropertyList(void* root) : root_(root) { }
    void* root_; // plist_t, owned
};
