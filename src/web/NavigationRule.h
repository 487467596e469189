#pragma once

#include "AllowedHosts.h"

#include <optional>
#include <string>

// Which navigations the exam page is never let through, whatever frame they
// are for: file addresses (a file dropped on the window, a link to one)
// always, and addresses with a host that the allowed hosts do not cover.
// Addresses without a host (about:, data:, blob:) are not this rule's
// business.
class NavigationRule {
public:
    NavigationRule() = default;
    explicit NavigationRule(AllowedHosts allowedHosts) : allowedHosts_(std::move(allowedHosts)) { }

    // The address as the refusal is reported, scheme, host and path only
    // (queries can carry tokens), when the navigation is refused; absent when
    // it may go on.
    std::optional<std::string> refusal(const std::string& address) const;

private:
    AllowedHosts allowedHosts_;
};
