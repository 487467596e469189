#pragma once

#include "Settings.h"

#include <chrono>
#include <gio/gio.h>
#include <optional>
#include <string>

// Whether the exam service's configuration profile is installed: the profile
// tool (setting profileToolPath) is run with the one argument "show", and
// its output, decoded as UTF-8 with ill-formed bytes replaced, is searched
// for requiredProfileIdentifier (case-sensitive, anywhere). The tool's exit
// status does not matter, only what it printed. Both forms block their
// thread until the tool has ended, for kTimeLimit at the most: a tool that
// takes longer is stopped and counts as one that could not be started.
namespace ProfileCheck {

constexpr std::chrono::seconds kTimeLimit {10};

// The gate's form, run on the main thread. Writes the size of the output
// ("<n> bytes"). Absent when the tool could not be started ("Hata: …"
// written): the gate's isInstalled then keeps its value.
std::optional<bool> checkProfile(const Settings& settings);

// The guards' form, safe on any thread. False when the tool could not be
// started ("Mobil konfigürasyon durumu kontrol edilemedi: …" written).
// Cancelling stops the tool; the answer is then false and nothing is written.
bool isProfileInstalled(const Settings& settings, GCancellable* cancellable = nullptr);

// The search both forms make in the tool's output.
bool outputNamesProfile(const std::string& output, const std::string& identifier);

}
